// The markers of an audio file document: taken from the Wave file's cue chunks and from the marker file
// beside it, written back beside it, and the loops of the sampler record.
#include "source/documents/WaveMarkerFile.h"
#include "source/audiofile/MarkerChunks.h"
#include "source/audiofile/RiffChunk.h"
#include "source/documents/support/WaveFixture.h"
#include "source/markers/MarkerFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace
{
// Builds small Wave files on disk and documents in memory, and checks that markers survive the
// trip between a document, the chunks of its audio file and the marker file beside it. WaveWith
// makes a mono 16-bit file at 44100 Hz with extra chunks after the samples; Open puts a document
// on such a file, and the test then calls the loader it checks. The last tests work on the marker
// sequence of a document directly: CD tracks placed on whole CD frames, and a move refused while
// the document is processed.
QByteArray WaveWith(QList<QByteArray> const& chunks, int frames)
{
  QByteArray fmt;
  Riff::AppendU16(fmt, 1);
  Riff::AppendU16(fmt, 1);
  Riff::AppendU32(fmt, 44100);
  Riff::AppendU32(fmt, 88200);
  // One 16-bit channel makes a frame of 2 bytes, and 44100 * 2 gives the 88200 bytes per second
  // above. The size of the data chunk uses the same factor, so these values must change together.
  Riff::AppendU16(fmt, 2);
  Riff::AppendU16(fmt, 16);
  QByteArray body = "WAVE" + ChunkBytes(Riff::FourCC("fmt "), fmt) +
                    ChunkBytes(Riff::FourCC("data"), QByteArray(frames * 2, '\0'));
  for (QByteArray const& chunk : chunks)
    body.append(chunk);
  QByteArray file = "RIFF";
  // The RIFF size counts what follows the size field: the 4 bytes of WAVE and the chunks, but not
  // the first 8 bytes of the file.
  Riff::AppendU32(file, uint32_t(body.size()));
  return file + body;
}

class WaveMarkerFileTest : public WaveFixture
{
protected:
  // Each call creates its own TAudioFile, so opening a path a second time does not share the first
  // object. The documents are held through pointers, so the returned reference stays good when a
  // later call adds another one.
  TWave& Open(QString const& path)
  {
    auto* file = new TAudioFile();
    file->Open(TFileName(path), false);
    files.push_back(file);
    documents.push_back(std::make_unique<TWave>(file, TFileName(path), true, TWaveMementoRef()));
    return *documents.back();
  }
};
} // namespace

TEST_F(WaveMarkerFileTest, MarkersComeFromTheChunksAndTheMarkerFile)
{
  QTemporaryDir dir;
  QString const path = dir.filePath("take.wav");
  TMarkerSequence inFile;
  inFile.Insert(new TMarker(1000, "Intro", QString(), EMarkerGeneric, 0, 0));
  inFile.Insert(new TMarker(20000, "Loop", "x|y", EMarkerLoopStart, 0, 0));
  inFile.Insert(new TMarker(30000, "Loop end", QString(), EMarkerLoopEnd, 0, 2));
  {
    // The inner scope closes the file, which writes out the buffered bytes before Open reads them.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(WaveWith(WriteCueMarkerChunks(inFile), 44100));
  }

  TWave& wave = Open(path);
  ASSERT_EQ(wave.GetLength(), 44100);
  wave.LoadMarkerFile();
  TWaveMarkerSequence& markers = wave.GetWaveMarkers();
  ASSERT_EQ(markers.GetCount(), 3);
  EXPECT_TRUE(markers.IsEqualTo(inFile));
  EXPECT_TRUE(markers.IsLoaded());
  EXPECT_FALSE(markers.HasChangedSinceSaved());
  // The loop start at 20000 and the loop end at 30000 pair up into one region.
  EXPECT_EQ(markers.GetCachedRegions(TMarkerSequence::ELoops).size(), 1);

  // A marker added by the user goes to the marker file beside the audio file and is read back.
  markers.AddMarker(&wave, new TMarker(40000, "Outro", QString(), EMarkerGeneric, 0, 0));
  markers.SetChangedSinceSaved(true);
  ASSERT_TRUE(TWave::SaveMarkerFile(&markers, TFileName(path), false, false, nullptr));
  // The marker file takes the base name of the audio file: the suffix wav is replaced, not
  // extended.
  EXPECT_TRUE(QFile::exists(dir.filePath("take.mrk")));

  TWave& again = Open(path);
  again.LoadMarkerFile();
  // The chunks on disk still hold three markers, so the fourth can come only from the marker file.
  // A count of 4 also shows that markers known from both sources are not entered twice.
  ASSERT_EQ(again.GetWaveMarkers().GetCount(), 4);
  EXPECT_TRUE(again.GetWaveMarkers().IsEqualTo(markers));
}

TEST_F(WaveMarkerFileTest, LoopsOfTheSamplerRecord)
{
  TWave& wave = NewWave(100000);
  auto record = QSharedPointer<TSamplerSettings>::create();
  record->loops[0].start = 1000;
  // This end lies far beyond the 100000 frames of the document. It must be neither clipped nor
  // dropped, as the checks on 17000000 below show.
  record->loops[0].end = 17000000;
  record->loops[0].repeat = 0;
  record->loops[0].name = "A";
  record->loops[1].start = 50;
  record->loops[1].end = 90;
  record->loops[1].repeat = -5;
  wave.GetWaveMarkers().SetVisibleTypes(kAllMarkerTypes);
  LoadLoopMarkers(wave, record, 0);
  EXPECT_TRUE(wave.GetFlags() & TWave::kHasLoopMarkers);
  TWaveMarkerSequence const& markers = wave.GetWaveMarkers();
  // Each loop gives two markers, one for its start and one for its end.
  ASSERT_EQ(markers.GetCount(), 4);
  // The repeat value travels as the extra value of the end marker and is normalized on the way: 0
  // becomes 1, and the -5 of the other loop becomes -1.
  EXPECT_EQ(markers.FindAt(17000000, MarkerTypeBit(EMarkerLoopEnd))->GetExtra(), 1);
  EXPECT_EQ(markers.FindAt(90, MarkerTypeBit(EMarkerLoopEnd))->GetExtra(), -1);

  TSamplerSettingsRef const back = BuildSamplerRecord(wave, nullptr, 1.0f);
  ASSERT_TRUE(back);
  // The loop table is in the order the loops close.
  EXPECT_EQ(back->loops[0].start, 50);
  // The loop ending at 90 closes before the one ending at 17000000, so it moves from slot 1 to
  // slot 0.
  EXPECT_EQ(back->loops[0].end, 90);
  // The way back keeps the normalized value; the -5 first given is not restored.
  EXPECT_EQ(back->loops[0].repeat, -1);
  EXPECT_EQ(back->loops[1].start, 1000);
  EXPECT_EQ(back->loops[1].end, 17000000);
  EXPECT_EQ(back->loops[1].repeat, 1);
}

TEST_F(WaveMarkerFileTest, SavingScalesAndTheMarkerChunkCarriesTheText)
{
  QTemporaryDir dir;
  QString const path = dir.filePath("rate.wav");
  TWave& wave = NewWave(100000);
  wave.GetWaveMarkers().Insert(new TMarker(3, "a", QString(), EMarkerGeneric, 0, 0));
  wave.GetWaveMarkers().Insert(new TMarker(3, "b", QString(), EMarkerLoopEnd, 0, 0));
  wave.GetWaveMarkers().Insert(new TMarker(1000, "c", QString(), EMarkerGeneric, 0, 0));

  // The caller owns the returned chunk. Building it at ratio 2.0 leaves the document's own
  // positions alone: the later save at 0.5 turns 3 into 2, where an already doubled 6 would give
  // 3.
  std::unique_ptr<Riff::Chunk> chunk(BuildMarkerChunk(wave, 2.0));
  ASSERT_TRUE(chunk);
  EXPECT_EQ(chunk->id, Riff::FourCC("pgmk"));
  QByteArray const data = chunk->DataBytes();
  EXPECT_TRUE(data.startsWith("Markers\r\n{"));
  EXPECT_TRUE(data.contains("Pos=2000"));
  // The text ends with a zero byte that counts as part of the chunk's data.
  EXPECT_EQ(data.at(data.size() - 1), '\0');

  // Here the markers in the document are scaled too. 1000 * 0.5 gives 500, and 3 * 0.5 = 1.5 is
  // rounded to 2 rather than cut to 1.
  ASSERT_TRUE(SaveMarkersAfterSaving(wave, TFileName(path), true, false, true, 0.5));
  TWaveMarkerSequence const& markers = wave.GetWaveMarkers();
  ASSERT_EQ(markers.GetCount(), 3);
  EXPECT_EQ(markers.At(0)->GetPosition(), 2);
  // Two markers of different types that fall on one position both stay, in their old order.
  EXPECT_EQ(markers.At(1)->GetPosition(), 2);
  EXPECT_EQ(markers.At(2)->GetPosition(), 500);
  EXPECT_TRUE(wave.GetSavedWaveMarkers().IsEqualTo(markers));
  EXPECT_TRUE(QFile::exists(dir.filePath("rate.mrk")));
  // A ratio that is not a number still saves with success but must not touch the positions. The
  // reference taken above shows the current state.
  EXPECT_TRUE(SaveMarkersAfterSaving(wave, TFileName(path), true, false, false, std::nan("")));
  EXPECT_EQ(markers.At(2)->GetPosition(), 500);
}

TEST_F(WaveMarkerFileTest, FilesOfTypeThirteenTakeTheirMarkersFromTheirChunk)
{
  QTemporaryDir dir;
  TWave& source = NewWave(100000);
  source.GetWaveMarkers().Insert(new TMarker(1000, "Intro", "a=b", EMarkerGeneric, 0, 0));
  source.GetWaveMarkers().Insert(new TMarker(44100, QString(), QString(), EMarkerRegionStart, 0, 0));
  std::unique_ptr<Riff::Chunk> chunk(BuildMarkerChunk(source, 1.0));
  ASSERT_TRUE(chunk);
  QByteArray const pgmk = ChunkBytes(Riff::FourCC("pgmk"), chunk->DataBytes());

  struct TCase
  {
    char const* name;
    QByteArray bytes;
    bool markerFile;
    int expected;
  } const cases[] = {
      {"chunk.wav", WaveWith({pgmk}, 50000), true, 2},
      // Without the chunk nothing is taken, not even the marker file.
      {"plain.wav", WaveWith({}, 50000), true, 0},
      // A file whose chunks cannot be read again gives nothing and keeps what it holds.
      {"cut.wav", WaveWith({pgmk}, 50000).left(60), false, 0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const path = dir.filePath(c.name);
    {
      QFile out(path);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(WaveWith({pgmk}, 50000));
    }
    // The document is opened on the complete file, so only the later reading by
    // LoadMarkersFromChunk meets the bytes of the case.
    TWave& wave = Open(path);
    {
      QFile out(path);
      // Opening for writing empties the file first. The cut case thus leaves exactly 60 bytes: 44
      // of headers and 16 of samples, while the data chunk still announces 100000.
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(c.bytes);
    }
    if (c.markerFile)
    {
      TMarkerSequence beside;
      beside.Insert(new TMarker(5, "beside", QString(), EMarkerGeneric, 0, 0));
      ASSERT_TRUE(SaveMarkerFileFor(&beside, path, true, false, nullptr));
    }
    TAudioFile* file = wave.GetAudioFile(0);
    file->SetFileTypeAndKind(EFileTypeLossless, 0);
    file->SetMetaDataBlock(QByteArray("meta"));
    LoadMarkersFromChunk(wave);
    TWaveMarkerSequence const& markers = wave.GetWaveMarkers();
    ASSERT_EQ(markers.GetCount(), c.expected);
    // The checks below need the two markers of the source, so the cases that expect none stop
    // here.
    if (c.expected == 0)
      continue;
    EXPECT_TRUE(markers.IsEqualTo(source.GetWaveMarkers()));
    // The chunk stores its entries as text such as Pos=2000, so an equals sign inside a comment
    // must not split it.
    EXPECT_EQ(markers.At(0)->GetComment(), "a=b");
    EXPECT_FALSE(markers.HasChangedSinceSaved());
    EXPECT_EQ(file->GetChunkList().Find(Riff::FourCC("pgmk")), nullptr) << "the chunk is taken out";
  }
}

TEST_F(WaveMarkerFileTest, CdTracks)
{
  TWave& wave = NewWave(100000);
  TWaveMarkerSequence& markers = wave.GetWaveMarkers();
  markers.SetVisibleTypes(0x1);
  // Whole CD frames (588 audio frames) from the start: the aligned end stays where it is put.
  frame_t start = 1176;
  // The range includes its last frame. The end marker goes one frame further, to 7056 = 12 * 588,
  // which is a whole CD frame.
  frame_t end = 7055;
  int index = CreateCdTrack(markers, &wave, start, end, "Track", "End", false, true);
  ASSERT_EQ(markers.GetCount(), 2);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(markers.At(0)->GetType(), EMarkerCdTrackStart);
  EXPECT_EQ(markers.At(0)->GetName(), "Track");
  EXPECT_EQ(markers.At(1)->GetType(), EMarkerCdTrackEnd);
  EXPECT_EQ(markers.At(1)->GetPosition(), 7056);
  EXPECT_TRUE(markers.At(1)->HasFlag(EMarkerCdAligned));
  EXPECT_TRUE(markers.IsVisibleType(EMarkerCdTrackEnd));
  EXPECT_TRUE(markers.HasChangedSinceSaved());
  // The call has also selected the track, with the inclusive end 7055 and not the marker's 7056.
  EXPECT_EQ(wave.GetSelectionStart(), 1176);
  EXPECT_EQ(wave.GetSelectionEnd(), 7055);

  // A track right after it: the end becomes a splice and the new track starts there.
  start = 7056;
  end = 12935;
  index = CreateCdTrack(markers, &wave, start, end, "Next", "Last", false, false);
  // Three markers and not four: the end at 7056 is turned into the splice, so no separate start is
  // added there.
  ASSERT_EQ(markers.GetCount(), 3);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(markers.At(1)->GetType(), EMarkerCdTrackSplice);
  EXPECT_EQ(markers.At(2)->GetType(), EMarkerCdTrackEnd);
  EXPECT_EQ(markers.At(2)->GetPosition(), 12936);

  // An existing track is found again; a range across a track boundary is refused.
  start = 1176;
  end = 7055;
  // The range is that of the first track, so its index 0 comes back and the new names create
  // nothing.
  EXPECT_EQ(CreateCdTrack(markers, &wave, start, end, "x", "y", false, false), 0);
  EXPECT_EQ(markers.GetCount(), 3);
  // The range from 5000 to 10000 runs across the splice at 7056; the answer is -1 and the sequence
  // stays as it was.
  start = 5000;
  end = 10000;
  EXPECT_EQ(CreateCdTrack(markers, &wave, start, end, "x", "y", false, false), -1);
  EXPECT_EQ(markers.GetCount(), 3);
}

TEST_F(WaveMarkerFileTest, MarkersStayWhileTheDocumentIsProcessed)
{
  TWave& wave = NewWave(100000);
  TWaveMarkerSequence& markers = wave.GetWaveMarkers();
  auto* marker = new TMarker(100, "m", QString(), EMarkerGeneric, 0, 0);
  markers.Insert(marker);
  wave.BeginProcessing();
  // The refusal must show in the result and leave the position at 100. The same move succeeds once
  // EndProcessing has been called.
  EXPECT_FALSE(markers.MoveMarker(&wave, marker, 500));
  EXPECT_EQ(marker->GetPosition(), 100);
  wave.EndProcessing();
  EXPECT_TRUE(markers.MoveMarker(&wave, marker, 500));
  EXPECT_EQ(markers.At(0)->GetPosition(), 500);
}
