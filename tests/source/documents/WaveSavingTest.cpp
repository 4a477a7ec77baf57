// Saving audio file documents: in place through a file written beside the old one, with a reader
// reading all along; a failed replacement leaves the original and its peak file as they were; what
// is written is judged by sox and sndfile-info; encoded copies by flac, wvunpack and ffprobe.
#include "source/documents/WaveSaving.h"

#include "../audiofile/WaveTestSupport.h"
#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TSaveMode.h"
#include "platform/ambrel/TScopedProgressBar.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/MetaDataChunkFields.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/Mp3EncoderBinding.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/codecs/wavpack/WavPackModule.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/WaveRangeStreams.h"
#include "source/documents/WaveUndo.h"
#include "source/metadata/id3/Id3TagWriting.h"
#include "support/FileBytes.h"
#include "support/ReplacedFiles.h"
#include "support/SmallTmpfs.h"
#include "support/SoxRead.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace
{
QStringList s_warnings;

void RecordWarning(TException const& exception, bool)
{
  s_warnings << QString::fromUtf16(exception.GetMessage());
}

int16_t SampleAt(int frame, int channel)
{
  return int16_t(((frame * 7 + channel * 1000) % 20000) - 10000);
}

// A 16-bit Wave file of the test samples.
void WriteTestFile(QString const& path, int channels, int frames)
{
  QByteArray samples(frames * channels * 2, '\0');
  auto* at = reinterpret_cast<int16_t*>(samples.data());
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      at[i * channels + c] = SampleAt(i, c);
  WriteTestWave(path, MakePattern(EFormatInt16, channels), samples);
}

// The document's samples as 16-bit values, read the way playback reads them.
std::vector<int16_t> ReadDocument(TWave& document)
{
  int const channels = document.m_channelCount;
  frame_t const length = document.GetLength();
  TSampleReadOptions options;
  TChannelSet const set(channels, document.m_channelMask, 0, 0);
  std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(document, set, options));
  std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(size_t(length), 0.0f));
  std::vector<float*> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());
  document.Lock();
  ReadFloatBlock(document, *agent, pointers.data(), 0, 0, length, true, options, 0, false);
  document.Unlock();
  std::vector<int16_t> values;
  for (frame_t i = 0; i < length; ++i)
    for (int c = 0; c < channels; ++c)
      values.push_back(int16_t(std::lround(rows[size_t(c)][size_t(i)] * 32768.0f)));
  return values;
}

TAudioFileFormatConfig WaveFormat(int resolution = 16)
{
  TAudioFileFormatConfig format;
  format.m_fileType = format.m_formatKind = EFileTypeWave;
  format.m_resolution = resolution;
  format.m_channelMode = EChannelMatchInput;
  format.m_metaDataMode = 0;
  return format;
}

class WaveSavingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(folder.isValid());
    name = TFileName(folder.filePath("take.wav"));
    WriteTestFile(name.qString(), 2, 20000);
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(name, &isNew, false, true);
    ASSERT_NE(file, nullptr);
    document = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    s_warnings.clear();
    SetWarnUserCallback(&RecordWarning);
  }
  void TearDown() override
  {
    SetWarnUserCallback(nullptr);
    SetReplaceStepHook(nullptr);
    document.reset();
    DeleteCondemnedAudioFiles();
  }

  // Silences frames 1000..2999 of both channels: the edit that the save must carry.
  void Edit()
  {
    document->Lock();
    for (TVirtualWave& channel : document->GetChannels())
      channel.ReplaceWithSilence(1000, 2999);
    document->Unlock();
    document->_SetChangedStatus(true);
  }

  bool SaveInPlace()
  {
    TAudioFileFormatConfig format = WaveFormat();
    TFileName target = name;
    TSaveMode mode(1);
    return document->SaveToFile(nullptr, &format, target, mode, QString());
  }

  QTemporaryDir folder;
  TFileName name;
  std::unique_ptr<TWave> document;
};
} // namespace

TEST_F(WaveSavingTest, OpenEditSaveInPlaceAndReopen)
{
  TAudioFile* const before = document->GetAudioFile(0);
  QString const peak = GetPeakFileName(-1, name).qString();
  ASSERT_EQ(before->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  ASSERT_TRUE(QFile::exists(peak));
  Edit();
  std::vector<int16_t> const edited = ReadDocument(*document);
  // While the file is replaced the old object draws from its peak file moved aside with it.
  static TAudioFile* s_before;
  static QString s_peak;
  static bool s_drawsAside;
  s_before = before;
  s_peak = peak;
  s_drawsAside = false;
  SetReplaceStepHook(
      [](int step)
      {
        if (step != EReplaceRenameIntoPlace)
          return;
        TPeakData const& record = s_before->GetPeakData(-1);
        s_drawsAside = record.IsAvailable() && record.file && record.file->GetName().qString() != s_peak &&
                       QFile::exists(record.file->GetName().qString());
      });
  ASSERT_TRUE(SaveInPlace()) << s_warnings.join('\n').toStdString();
  EXPECT_TRUE(s_drawsAside);
  EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
  EXPECT_FALSE(document->IsChanged());
  EXPECT_NE(document->GetAudioFile(0), before);
  EXPECT_EQ(document->GetAudioFile(0)->GetFileName().qString(), name.qString());
  EXPECT_EQ(ReadDocument(*document), edited);

  // The file is plain 16-bit PCM with its samples at byte 44; both tools read what the document holds.
  QByteArray const bytes = ReadAll(name.qString());
  EXPECT_EQ(bytes.size(), 44 + 20000 * 4);
  EXPECT_EQ(SoxSamples<int16_t>(name.qString()), edited);
  TToolRun const info = RunTool("sndfile-info", QStringList() << name.qString());
  EXPECT_TRUE(info.out.contains("Frames      : 20000")) << info.out.constData();
  // Only the saved file and its peak file are left in the folder once the old object is gone.
  DeleteCondemnedAudioFiles();
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList() << "take.wav"
                                                                      << "take.wav.gpk");

  // The peak file written with the file is valid and used as it is, by the document and on reopening.
  QByteArray const peakBytes = ReadAll(peak);
  QDateTime const peakTime = QFileInfo(peak).lastModified();
  EXPECT_EQ(
      document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr),
      1);
  EXPECT_TRUE(document->GetAudioFile(0)->GetPeakData(-1).IsAvailable());
  bool isNew = false;
  TAudioFile* const reopened = GetOrOpenAudioFile(name, &isNew, false, true);
  ASSERT_NE(reopened, nullptr);
  TWave again(reopened, TFileName(), true, TWaveMementoRef());
  EXPECT_EQ(ReadDocument(again), edited);
  EXPECT_EQ(reopened->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr), 1);
  EXPECT_TRUE(reopened->GetPeakData(-1).IsAvailable());
  EXPECT_EQ(ReadAll(peak), peakBytes);
  EXPECT_EQ(QFileInfo(peak).lastModified(), peakTime);
  // The peaks describe the edit: the silenced frames 1000..2999 give level-0 entries of zero.
  TPeakLevel const& level0 = reopened->GetPeakData(-1).levels[0];
  ASSERT_GT(level0.count, 11);
  for (int entry = 4; entry < 11; ++entry)
    for (int half = 0; half < 4; ++half)
      EXPECT_EQ(level0.entries[entry * 4 + half] & 0x7FFF, 0) << entry << " " << half;
}

TEST_F(WaveSavingTest, AReaderKeepsReadingTheSameAudioWhileTheFileIsReplaced)
{
  Edit();
  std::vector<int16_t> const edited = ReadDocument(*document);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::atomic<int> mismatches{0};
  std::thread reader(
      [&]
      {
        TSampleReadOptions options;
        TChannelSet const set(2, 3, 0, 0);
        std::vector<float> left(512), right(512);
        float* rows[2] = {left.data(), right.data()};
        while (!stop.load())
        {
          for (frame_t start = 0; start + 512 <= 20000 && !stop.load(); start += 4096)
          {
            document->Lock();
            std::unique_ptr<TWaveSampleReadAgent> agent(CreateReadAgent(*document, set, options));
            ReadFloatBlock(*document, *agent, rows, 0, start, 512, true, options, 0, false);
            agent.reset();
            document->Unlock();
            for (int i = 0; i < 512; ++i)
              if (int16_t(std::lround(left[size_t(i)] * 32768.0f)) != edited[size_t((start + i) * 2)] ||
                  int16_t(std::lround(right[size_t(i)] * 32768.0f)) != edited[size_t((start + i) * 2 + 1)])
                ++mismatches;
            ++blocks;
          }
        }
      });
  for (int i = 0; i < 3; ++i)
  {
    int const seen = blocks.load();
    ASSERT_TRUE(SaveInPlace()) << s_warnings.join('\n').toStdString();
    DeleteCondemnedAudioFiles();
    // The reader went on reading across the replacement.
    for (int wait = 0; blocks.load() < seen + 5 && wait < 60000; ++wait)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  stop = true;
  reader.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_GT(blocks.load(), 0);
  EXPECT_EQ(SoxSamples<int16_t>(name.qString()), edited);
}

class WaveSavingFailureTest : public WaveSavingTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(WaveSavingFailureTest, AFailedReplacementLeavesTheOriginalAndItsPeakFileAsTheyWere)
{
  QString const peak = GetPeakFileName(-1, name).qString();
  ASSERT_EQ(
      document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr),
      1);
  QByteArray const original = ReadAll(name.qString());
  QByteArray const originalPeak = ReadAll(peak);
  Edit();
  std::vector<int16_t> const edited = ReadDocument(*document);
  static int s_failingStep;
  s_failingStep = GetParam();
  SetReplaceStepHook(
      [](int step)
      {
        if (step == s_failingStep)
          throw TException("injected failure");
      });
  EXPECT_FALSE(SaveInPlace());
  EXPECT_EQ(s_warnings, QStringList() << "injected failure");
  EXPECT_EQ(ReadAll(name.qString()), original);
  EXPECT_EQ(ReadAll(peak), originalPeak);
  QStringList expected = QStringList() << "take.wav"
                                       << "take.wav.gpk";
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), expected);
  // The document still shows its unsaved edit, read from the original file.
  EXPECT_TRUE(document->IsChanged());
  EXPECT_EQ(ReadDocument(*document), edited);
  EXPECT_EQ(document->GetAudioFile(0)->GetFileName().qString(), name.qString());
  // It draws from its own peak file again, under its own name.
  TPeakData const& record = document->GetAudioFile(0)->GetPeakData(-1);
  EXPECT_TRUE(record.IsAvailable());
  ASSERT_NE(record.file, nullptr);
  EXPECT_EQ(record.file->GetName().qString(), peak);

  // The next save works, and its peak file replaces the old one.
  SetReplaceStepHook(nullptr);
  ASSERT_TRUE(SaveInPlace());
  EXPECT_EQ(SoxSamples<int16_t>(name.qString()), edited);
  EXPECT_EQ(ReadAll(peak).right(8), QByteArray("WAVEPEAK"));
  EXPECT_EQ(
      document->GetAudioFile(0)->LoadOrBuildPeaks(nullptr, -1, 0, nullptr, nullptr, false, false, nullptr),
      1);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, WaveSavingFailureTest,
                         ::testing::Values(EReplaceMoveAside, EReplaceBackUpDestination,
                                           EReplaceRenameIntoPlace, EReplaceTakeFile));

TEST_F(WaveSavingTest, AWriteProtectedDestinationIsRefusedBeforeAnythingIsWritten)
{
  TFileName const other(folder.filePath("locked.wav"));
  WriteAll(other.qString(), "locked");
  QFile::setPermissions(other.qString(), QFile::ReadOwner);
  TAudioFileFormatConfig format = WaveFormat();
  TFileName target = other;
  TSaveMode mode(2);
  EXPECT_FALSE(document->SaveToFile(nullptr, &format, target, mode, QString()));
  EXPECT_EQ(s_warnings, QStringList() << WriteProtectedText().arg(other.qString()));
  EXPECT_EQ(ReadAll(other.qString()), "locked");
}

TEST_F(WaveSavingTest, SavingAsAuAndOneChannelWritesCopiesThatSoxReads)
{
  std::vector<int16_t> const samples = ReadDocument(*document);
  TAudioFileFormatConfig au = WaveFormat();
  au.m_fileType = au.m_formatKind = EFileTypeAu;
  au.m_extension = "au";
  TFileName target(folder.filePath("copy.au"));
  TSaveMode copy(4);
  ASSERT_TRUE(document->SaveToFile(nullptr, &au, target, copy, QString()))
      << s_warnings.join('\n').toStdString();
  EXPECT_EQ(ReadAll(target.qString()).left(4), ".snd");
  EXPECT_EQ(SoxSamples<int16_t>(target.qString()), samples);
  // A copy leaves the document on its own file.
  EXPECT_EQ(document->GetAudioFile(0)->GetFileName().qString(), name.qString());

  TFileName right(folder.filePath("right.wav"));
  TSaveMode channel(4, 2);
  TAudioFileFormatConfig wave = WaveFormat();
  ASSERT_TRUE(document->SaveToFile(nullptr, &wave, right, channel, QString()));
  std::vector<int16_t> const read = SoxSamples<int16_t>(right.qString());
  ASSERT_EQ(read.size(), samples.size() / 2);
  for (size_t i = 0; i < read.size(); ++i)
    ASSERT_EQ(read[i], samples[i * 2 + 1]) << i;
}

// The sampler loops and cue points of a copy written at another rate sit where the same audio is in
// the written file, as a RIFF walk of the file finds them; the document keeps its own positions.
TEST_F(WaveSavingTest, MarkersOfACopyAtAnotherRateMoveWithTheAudio)
{
  // A loop over frames 1000..4000 and a cue point at 8000.
  TWaveMarkerSequence& markers = document->GetWaveMarkers();
  markers.Insert(new TMarker(1000, "Loop", QString(), EMarkerLoopStart, 0, 0));
  markers.Insert(new TMarker(4001, "Loop end", QString(), EMarkerLoopEnd, 0, 0));
  markers.Insert(new TMarker(8000, "Cue", QString(), EMarkerGeneric, 0, 0));
  markers.UpdateRegions();
  static constexpr char kWalk[] = R"(import struct, sys
d=open(sys.argv[1],'rb').read(); p=12
while p+8<=len(d):
  i=d[p:p+4]; n=struct.unpack('<I',d[p+4:p+8])[0]; b=d[p+8:p+8+n]
  if i==b'fmt ': print('rate', struct.unpack('<I',b[4:8])[0])
  if i==b'cue ': print('cue', *sorted(struct.unpack('<I',b[24*j+24:24*j+28])[0] for j in range(struct.unpack('<I',b[:4])[0])))
  if i==b'smpl':
    for j in range(struct.unpack('<I',b[28:32])[0]): print('loop', *struct.unpack('<II',b[44+24*j:52+24*j]))
  p+=8+n+(n&1)
)";
  struct TCase
  {
    int rate;
    char const* expected;
  };
  TCase const cases[] = {
      {44100, "rate 44100\ncue 1000 8000\nloop 1000 4000\n"},
      {22050, "rate 22050\ncue 500 4000\nloop 500 1999\n"},
      {88200, "rate 88200\ncue 2000 16000\nloop 2000 8001\n"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.rate);
    TAudioFileFormatConfig format = WaveFormat();
    format.m_sampleRate = c.rate;
    format.m_matchSampleRate = false;
    format.m_metaDataMode = 2;
    TFileName target(folder.filePath(QString("loops%1.wav").arg(c.rate)));
    TSaveMode copy(4);
    ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, copy, QString()))
        << s_warnings.join('\n').toStdString();
    TToolRun const walk = RunTool("/usr/bin/python3", {"-c", kWalk, target.qString()});
    ASSERT_TRUE(walk.Ok());
    EXPECT_EQ(walk.out.toStdString(), c.expected);
  }
}

// A save that makes the written file the document's own rebuilds the channels from it and ends the
// history; a copy (of the whole document or of one channel) leaves the document, undo steps
// included, as it was. Only the first tells that the document was saved, and of a new name only when
// the name changed.
TEST_F(WaveSavingTest, OnlyASaveThatMakesTheFileTheDocumentsOwnEndsItsHistory)
{
  struct Case
  {
    int mode;
    int channel;
    char const* file;
    bool keepsHistory;
    int renames;
  };
  Case const cases[] = {{4, 0, "copy.wav", true, 0},
                        {4, 1, "left.wav", true, 0},
                        {2, 0, "other.wav", false, 1},
                        {1, 0, "other.wav", false, 0}};
  for (Case const& c : cases)
  {
    QSignalSpy saved(document.get(), &TDocument::SignalSaved);
    QSignalSpy renamed(document.get(), &TDocument::SignalNewFileName);
    {
      TWaveUndoTransaction transaction(*document, kUndoAudio, "Silence");
      Edit();
      ASSERT_TRUE(transaction.Commit());
    }
    ASSERT_FALSE(document->GetUndoList().IsEmpty()) << c.file;
    TAudioFileFormatConfig format = WaveFormat();
    TFileName target(folder.filePath(c.file));
    TSaveMode mode(c.mode, c.channel);
    ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, mode, QString()))
        << c.file << s_warnings.join('\n').toStdString();
    EXPECT_EQ(!document->GetUndoList().IsEmpty(), c.keepsHistory) << c.file;
    EXPECT_EQ(saved.count(), c.keepsHistory ? 0 : 1) << c.file;
    EXPECT_EQ(renamed.count(), c.renames) << c.file;
    if (c.keepsHistory)
    {
      EXPECT_TRUE(document->UndoCurrentState()) << c.file;
    }
  }
}

TEST_F(WaveSavingTest, APairOfMonoFilesSavedIntoOneFileBecomesOneInterleavedFile)
{
  std::vector<int16_t> const samples = ReadDocument(*document);
  TSamplePattern const pair(EFormatInt16, 2, false, 44100);
  std::unique_ptr<TWave> dualMono(NewWave(pair, "pair"));
  ASSERT_EQ(dualMono->GetFileCount(), 2);
  CopyChannelsInto(*dualMono, 0, 3, *document, 0);
  ASSERT_EQ(dualMono->GetLength(), 20000);

  TFileName target(folder.filePath("joined.wav"));
  TAudioFileFormatConfig format = WaveFormat();
  format.m_channelMode = EChannelStereo;
  TSaveMode mode(2);
  ASSERT_TRUE(dualMono->SaveToFile(nullptr, &format, target, mode, QString()))
      << s_warnings.join('\n').toStdString();
  EXPECT_EQ(dualMono->GetFileCount(), 1);
  EXPECT_TRUE(dualMono->m_interleaved);
  EXPECT_EQ(dualMono->GetAudioFile(0)->GetFileName().qString(), target.qString());
  EXPECT_EQ(SoxSamples<int16_t>(target.qString()), samples);
  EXPECT_EQ(ReadDocument(*dualMono), samples);
}

// A Dual Mono format keeps the document's files only in mode 1 and only for a document made of two
// mono files; in a stereo format a document of two files keeps them as one of one file does (each
// mode's own answer is judged through the save dialog's notice).
TEST_F(WaveSavingTest, OnlyTheOwnFormatOfTwoMonoFilesKeepsThemAsDualMono)
{
  std::unique_ptr<TWave> pair(NewWave(TSamplePattern(EFormatInt16, 2, false, 44100), "pair"));
  ASSERT_EQ(pair->GetFileCount(), 2);
  ASSERT_EQ(document->GetFileCount(), 1);
  TAudioFileFormatConfig stereo;
  ASSERT_TRUE(MakeFactoryAudioFileFormat("Wave 24 bit", stereo));
  TAudioFileFormatConfig dualMono = stereo;
  dualMono.m_channelMode = EChannelDualMono;
  for (int mode = 0; mode <= 8; ++mode)
  {
    EXPECT_EQ(CanKeepDocumentFile(*pair, TSaveMode(mode), stereo),
              CanKeepDocumentFile(*document, TSaveMode(mode), stereo))
        << mode;
    EXPECT_EQ(CanKeepDocumentFile(*pair, TSaveMode(mode), dualMono), mode == 1) << mode;
    EXPECT_FALSE(CanKeepDocumentFile(*document, TSaveMode(mode), dualMono)) << mode;
  }
}

TEST_F(WaveSavingTest, AScanDeliversTheRangeBlockByBlockAndEndsOnce)
{
  struct TScan
  {
    std::vector<float> left;
    int ends = 0;
    size_t failAt = 0;
  } scan;
  auto callback = [](void* context, TSampleFifo& block, int kind) -> int
  {
    auto& s = *static_cast<TScan*>(context);
    if (kind == kBlockEnd)
    {
      ++s.ends;
      return kBlockDone;
    }
    s.left.insert(s.left.end(), block.channels[0], block.channels[0] + block.first);
    return s.failAt && s.left.size() > s.failAt ? kBlockFailed : kBlockContinue;
  };
  ASSERT_TRUE(
      ScanWaveRange(*document, nullptr, 3, 100, 4099, 0, callback, &scan, 0, "Scan", nullptr, nullptr, 1));
  EXPECT_EQ(scan.ends, 1);
  ASSERT_EQ(scan.left.size(), 4000u);
  for (int i = 0; i < 4000; ++i)
    ASSERT_EQ(int16_t(std::lround(scan.left[size_t(i)] * 32768.0f)), SampleAt(100 + i, 0)) << i;
  // The callback's failure ends the scan.
  scan = TScan();
  scan.failAt = 6000;
  EXPECT_FALSE(
      ScanWaveRange(*document, nullptr, 1, 0, 19999, 0, callback, &scan, 0, "Scan", nullptr, nullptr, 1));
  EXPECT_EQ(scan.ends, 0);
}

namespace
{
QStringList s_messages;
bool s_answer = true;
} // namespace

TEST_F(WaveSavingTest, DestinationNamesAreCheckedBeforeAnythingIsWritten)
{
  SetMessCallbacks([](QString const& text, QString const&) { s_messages << text; },
                   [](QString const& text, QString const&)
                   {
                     s_messages << text;
                     return s_answer;
                   },
                   nullptr);
  QStringList existing;
  for (int i = 0; i < 17; ++i)
  {
    existing << folder.filePath(QStringLiteral("out%1.wav").arg(i));
    WriteAll(existing.last(), "x");
  }
  QString const fresh = folder.filePath("fresh.wav");
  struct TCase
  {
    int mode;
    QStringList names;
    bool answer;
    bool result;
    QString messageStart; // empty: no message
  };
  TCase const cases[] = {
      {0,
       {fresh, existing[0], fresh},
       true,
       false,
       "The following destination file name is used twice in the process"},
      {1, {fresh, fresh}, true, false, QString()},
      {0, {fresh}, true, true, QString()},
      {0, {existing[0]}, false, false, "The following file already exists. It will be overwritten."},
      {0, existing, true, true, "The following files already exist. They will be overwritten."},
      {1, existing, true, true, QString()},
  };
  for (TCase const& c : cases)
  {
    s_messages.clear();
    s_answer = c.answer;
    TOutputNameCheck check;
    check.mode = c.mode;
    EXPECT_EQ(CheckOutputFileNames(check, c.names, nullptr, 0), c.result) << c.mode;
    if (c.messageStart.isEmpty())
      EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
    else
    {
      ASSERT_EQ(s_messages.size(), 1);
      EXPECT_TRUE(s_messages[0].startsWith(c.messageStart)) << s_messages[0].toStdString();
    }
  }
  // Seventeen existing files: sixteen names, then the ellipsis.
  s_messages.clear();
  TOutputNameCheck ask;
  ASSERT_TRUE(CheckOutputFileNames(ask, existing, nullptr, 0));
  EXPECT_TRUE(s_messages[0].contains(existing[15]));
  EXPECT_FALSE(s_messages[0].contains(existing[16]));
  EXPECT_TRUE(s_messages[0].endsWith("...\n"));
  // Mode 2 collects the existing names instead of asking.
  s_messages.clear();
  TOutputNameCheck collect;
  collect.mode = 2;
  EXPECT_TRUE(CheckOutputFileNames(collect, QStringList() << fresh << existing[3], nullptr, 0));
  EXPECT_EQ(collect.existing, QStringList() << existing[3]);
  EXPECT_TRUE(s_messages.isEmpty());
  SetMessCallbacks(nullptr, nullptr, nullptr);
}

TEST_F(WaveSavingTest, ACancelledSaveLeavesTheFileAndNoPartialCopy)
{
  struct TCancellingDisplay : TScopedProgressBar::TDisplay
  {
    void Show(QObject*, QString const& text, int64_t, int, bool) override { shown = text; }
    bool Advance(int64_t position) override { return position < 8192; }
    void Hide() override {}
    QString shown;
  } display;
  QByteArray const original = ReadAll(name.qString());
  Edit();
  TScopedProgressBar::InstallDisplay(&display);
  EXPECT_FALSE(SaveInPlace());
  TScopedProgressBar::InstallDisplay(nullptr);
  EXPECT_EQ(display.shown, WritingFileText().arg("take.wav (" + QDir(folder.path()).absolutePath() + ")"));
  EXPECT_TRUE(s_warnings.isEmpty()) << s_warnings.join('\n').toStdString();
  EXPECT_EQ(ReadAll(name.qString()), original);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList() << "take.wav");
  EXPECT_TRUE(document->IsChanged());

  // A caller's progress callback that says stop does the same.
  TAudioFileFormatConfig format = WaveFormat();
  QSharedPointer<TAudioFileFormatConfig> const shared(new TAudioFileFormatConfig(format));
  TFileName target = name;
  TSaveMode mode(1);
  auto stop = [](void*, int, int, double fraction) { return fraction < 0.5; };
  EXPECT_FALSE(SaveAudioDocument(*document, nullptr, shared, target, mode, stop, nullptr, false));
  EXPECT_EQ(ReadAll(name.qString()), original);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList() << "take.wav");
}

TEST_F(WaveSavingTest, WithPaddingOnTheSamplesOfASavedFileStartOnAPage)
{
  struct TRestore
  {
    bool const old = g_audioFileOptions.PadAudioFiles;
    ~TRestore() { g_audioFileOptions.PadAudioFiles = old; }
  } const restore;
  std::vector<int16_t> const samples = ReadDocument(*document);
  for (bool pad : {false, true})
  {
    g_audioFileOptions.PadAudioFiles = pad;
    TAudioFileFormatConfig format = WaveFormat();
    format.m_metaDataMode = 3;
    TFileName target(folder.filePath(pad ? "padded.wav" : "plain.wav"));
    TSaveMode copy(4);
    ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, copy, QString()))
        << s_warnings.join('\n').toStdString();
    // Where the "data" chunk's samples begin, walking the chunks.
    QByteArray const bytes = ReadAll(target.qString());
    int64_t offset = -1;
    for (int64_t at = 12; at + 8 <= bytes.size();)
    {
      uint32_t size = 0;
      std::memcpy(&size, bytes.constData() + at + 4, 4);
      if (bytes.mid(int(at), 4) == "data")
      {
        offset = at + 8;
        break;
      }
      at += 8 + size + (size & 1);
    }
    if (pad)
      EXPECT_EQ(offset, 4096);
    else
      EXPECT_EQ(offset, 44);
    EXPECT_EQ(SoxSamples<int16_t>(target.qString()), samples);
  }
}

TEST_F(WaveSavingTest, AWriteProtectedPeakFileOfTheDestinationRefusesTheSave)
{
  QString const peak = GetPeakFileName(-1, name).qString();
  WriteAll(peak, "peaks");
  QFile::setPermissions(peak, QFile::ReadOwner);
  QByteArray const original = ReadAll(name.qString());
  Edit();
  EXPECT_FALSE(SaveInPlace());
  EXPECT_EQ(s_warnings, QStringList() << WriteProtectedText().arg(name.qString()));
  EXPECT_EQ(ReadAll(name.qString()), original);
  QFile::setPermissions(peak, QFile::ReadOwner | QFile::WriteOwner);
}

// The delivered save formats on a 16-bit stereo file, saved under a new name: sox, numpy and
// sndfile-info judge the files; a mono mix does not hold the document's audio and stays a copy.
TEST_F(WaveSavingTest, FactoryFormatsSaveUnderANewName)
{
  std::vector<int16_t> const source = ReadDocument(*document);
  QFile raw(folder.filePath("source.s16"));
  ASSERT_TRUE(raw.open(QIODevice::WriteOnly));
  raw.write(reinterpret_cast<char const*>(source.data()), qint64(source.size() * 2));
  raw.close();
  struct TCase
  {
    char const* format;
    char const* file;
    char const* bits;
    char const* infoText;
    bool takesName;
  };
  TCase const cases[] = {
      {"Wave 24 bit", "take 24.wav", "24", "WAVE_FORMAT_PCM", true},
      {"AIFF 16 bit", "take 16.aif", "16", "AIFF", true},
      {"Wave 16 bit mono mix", "take mono.wav", "16", "Channels    : 1", false},
  };
  for (TCase const& test : cases)
  {
    TFileName const before = document->GetFileName(0);
    TAudioFileFormatConfig format;
    ASSERT_TRUE(MakeFactoryAudioFileFormat(QString::fromUtf8(test.format), format));
    TFileName target(folder.filePath(QString::fromUtf8(test.file).section('.', 0, 0) + ".xyz"));
    TSaveMode mode(2);
    document->AdaptFileNameToFormat(target, format, mode);
    EXPECT_EQ(target.qString(), folder.filePath(QString::fromUtf8(test.file))) << test.format;
    EXPECT_EQ(FormatKeepsTheAudio(*document, format), test.takesName) << test.format;
    ASSERT_TRUE(document->SaveToFile(nullptr, &format, target, mode, QString())) << test.format;
    QString const path = folder.filePath(QString::fromUtf8(test.file));
    EXPECT_EQ(document->GetFileName(0).qString(), test.takesName ? path : before.qString()) << test.format;
    EXPECT_EQ(Soxi("-b", path), QString::fromUtf8(test.bits)) << test.format;
    TToolRun const info = RunTool("sndfile-info", QStringList() << path);
    EXPECT_TRUE(info.out.contains(test.infoText)) << test.format << info.out.constData();
    if (!test.takesName)
    {
      EXPECT_EQ(mode.mode, 4);
      EXPECT_EQ(Soxi("-c", path), "1");
      continue;
    }
    EXPECT_EQ(mode.mode, 2);
    if (QByteArray(test.bits) == "16")
      EXPECT_EQ(SoxSamples<int16_t>(path), source) << test.format;
    else
    {
      // Every 24-bit sample is the 16-bit one shifted by 8 bits, read by numpy from the data chunk.
      TToolRun const check =
          RunTool("/usr/bin/python3",
                  {"-c",
                   QStringLiteral(
                       "import numpy as np, sys, wave\n"
                       "w=wave.open(sys.argv[1]); raw=np.frombuffer(w.readframes(w.getnframes()),np.uint8)\n"
                       "b=raw.reshape(-1,3).astype(np.int32)\n"
                       "v=(b[:,0]|(b[:,1]<<8)|(b[:,2]<<16)); v=np.where(v>=1<<23,v-(1<<24),v)\n"
                       "s=np.frombuffer(open(sys.argv[2],'rb').read(),np.int16).astype(np.int32)\n"
                       "print('same' if w.getsampwidth()==3 and np.array_equal(v,s*256) else 'differ')\n"),
                   path, folder.filePath("source.s16")});
      EXPECT_EQ(check.out.trimmed(), QByteArray("same")) << check.err.constData();
    }
  }
}

namespace
{
// The codec modules as the program registers them, for the length of a test.
struct TCodecModules
{
  TCodecModules()
  {
    RegisterMp3Plugin();
    RegisterOggVorbisPlugin();
    RegisterFlacPlugin();
    RegisterWavPackPlugin();
  }
  ~TCodecModules() { DestroyFioPlugins(); }
  TCodecModules(TCodecModules const&) = delete;
  TCodecModules& operator=(TCodecModules const&) = delete;
};

TAudioFileFormatConfig CodecFormat(int32_t kind, char const* extension)
{
  TAudioFileFormatConfig format = WaveFormat();
  format.m_fileType = format.m_formatKind = kind;
  format.m_extension = extension;
  format.Refresh();
  return format;
}

// A stereo 16-bit file made by sox (repeatable, undithered), opened as a document.
std::unique_ptr<TWave> OpenSoxDocument(QString const& path)
{
  TToolRun const made = RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", path, "synth",
                                        "1.5", "sine", "440", "sine", "660", "gain", "-6"});
  EXPECT_EQ(made.exitCode, 0) << made.err.constData();
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
  if (!file)
    return nullptr;
  return std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
}

// Stream facts of an encoded file by ffprobe, and its samples decoded by ffmpeg.
QString Probe(QString const& path, char const* entry)
{
  TToolRun const probe =
      RunTool("ffprobe", {"-v", "error", "-select_streams", "a:0", "-show_entries",
                          QStringLiteral("stream=%1").arg(entry), "-of", "default=nw=1:nk=1", path});
  return QString::fromUtf8(probe.out).trimmed();
}

int64_t DecodedFrames(QString const& path)
{
  TToolRun const decoded = RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-ac", "2", "-"});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err.constData();
  return decoded.out.size() / 4;
}

bool StopAtHalf(void*, int, int, double fraction)
{
  return fraction < 0.5;
}
} // namespace

// Each save mode driven through its save of an edited document under another name: the document goes
// on reading its own file, edit and history kept, exactly in the modes whose save dialog says "A copy
// will be saved. The active audio file will remain unchanged." (0, 4, 6, and 7, which the save itself
// sets when it writes an encoded copy); in the others the written file becomes the document's own.
// Either way the written file holds the edited audio, and the document's own file is not touched.
TEST_F(WaveSavingTest, OnlyTheModesThatSayACopyIsSavedLeaveTheDocumentOnItsOwnFile)
{
  TCodecModules const modules;
  for (int mode = 0; mode <= 8; ++mode)
  {
    SCOPED_TRACE(mode);
    bool const copy = mode == 0 || mode == 4 || mode == 6 || mode == 7;
    // Mode 7 is no request: a save as under new name in a codec format ends in it.
    bool const encoded = mode == 7;
    QString const own = folder.filePath(QString("own-%1.wav").arg(mode));
    ASSERT_TRUE(QFile::copy(name.qString(), own));
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(own), &isNew, false, true);
    ASSERT_NE(file, nullptr);
    auto saved = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    QByteArray const ownBytes = ReadAll(own);
    {
      TWaveUndoTransaction transaction(*saved, kUndoAudio, "Silence");
      saved->Lock();
      for (TVirtualWave& channel : saved->GetChannels())
        channel.ReplaceWithSilence(1000, 2999);
      saved->Unlock();
      saved->_SetChangedStatus(true);
      ASSERT_TRUE(transaction.Commit());
    }
    std::vector<int16_t> const edited = ReadDocument(*saved);
    TAudioFileFormatConfig format = encoded ? CodecFormat(33, "flac") : WaveFormat();
    TFileName target(folder.filePath(QString("saved-%1.%2").arg(mode).arg(encoded ? "flac" : "wav")));
    TSaveMode saveMode(encoded ? 2 : mode);
    ASSERT_TRUE(saved->SaveToFile(nullptr, &format, target, saveMode, QString()))
        << s_warnings.join('\n').toStdString();
    EXPECT_EQ(saveMode.mode, mode);
    EXPECT_EQ(SoxSamples<int16_t>(target.qString()), edited);
    EXPECT_EQ(ReadDocument(*saved), edited);
    ASSERT_NE(saved->GetAudioFile(0), nullptr);
    EXPECT_EQ(saved->GetAudioFile(0)->GetFileName().qString().toStdString(),
              (copy ? own : target.qString()).toStdString());
    EXPECT_EQ(ReadAll(own), ownBytes) << "a save elsewhere never writes the document's own file";
    EXPECT_EQ(saved->IsChanged(), copy);
    EXPECT_EQ(saved->GetUndoList().IsEmpty(), !copy);
    saved.reset();
    DeleteCondemnedAudioFiles();
  }
}

// Save As in each codec format writes an encoded copy that the format's own tools accept; the
// document keeps its file and remembers the copy.
TEST_F(WaveSavingTest, SavingAsACodecFormatWritesAnEncodedCopy)
{
  TCodecModules const modules;
  QString const source = folder.filePath("sox.wav");
  std::unique_ptr<TWave> made = OpenSoxDocument(source);
  ASSERT_NE(made, nullptr);
  QByteArray const original = ReadAll(source);
  std::vector<int16_t> const samples = SoxSamples<int16_t>(source);
  frame_t const frames = made->GetLength();
  ASSERT_EQ(frames, 66150);
  struct TCase
  {
    int32_t kind;
    char const* extension;
    char const* tool;
    bool lossless;
  };
  TCase const cases[] = {{33, "flac", "flac", true},
                         {EFileTypeWavPack, "wv", "wvunpack", true},
                         {EFileTypeMpeg3, "mp3", "ffprobe", false},
                         {EFileTypeOggVorbis, "ogg", "ffprobe", false}};
  for (TCase const& test : cases)
  {
    SCOPED_TRACE(test.extension);
    ASSERT_NE(FindFioPlugin(test.kind), nullptr);
    s_warnings.clear();
    TAudioFileFormatConfig format = CodecFormat(test.kind, test.extension);
    TFileName target(folder.filePath(QStringLiteral("copy.") + test.extension));
    TSaveMode mode(2);
    ASSERT_TRUE(made->SaveToFile(nullptr, &format, target, mode, QString()))
        << s_warnings.join('\n').toStdString();
    EXPECT_EQ(mode.mode, 7);
    EXPECT_EQ(made->GetFileName(0).qString(), source);
    EXPECT_EQ(made->GetAudioFile(0)->GetFileName().qString(), source);
    EXPECT_EQ(ReadAll(source), original);
    ASSERT_TRUE(made->GetSaveAsFormat());
    EXPECT_EQ(made->GetSaveAsFormat()->m_formatKind, test.kind);
    QString const path = target.qString();
    if (test.lossless)
    {
      QString const decoded = folder.filePath(QStringLiteral("decoded-%1.wav").arg(test.extension));
      if (QByteArray(test.tool) == "flac")
      {
        TToolRun const check = RunTool("flac", {"-t", "-s", path});
        EXPECT_EQ(check.exitCode, 0) << check.err.constData();
        TToolRun const decode = RunTool("flac", {"-d", "-s", "-f", "-o", decoded, path});
        ASSERT_EQ(decode.exitCode, 0) << decode.err.constData();
      }
      else
      {
        TToolRun const decode = RunTool("wvunpack", {"-q", "-y", path, "-o", decoded});
        ASSERT_EQ(decode.exitCode, 0) << decode.err.constData();
      }
      EXPECT_EQ(SoxSamples<int16_t>(decoded), samples);
    }
    else
    {
      EXPECT_EQ(Probe(path, "sample_rate"), "44100");
      EXPECT_EQ(Probe(path, "channels"), "2");
      // A lossy coder may pad its last frame; it never loses audio.
      int64_t const decoded = DecodedFrames(path);
      EXPECT_GE(decoded, frames);
      EXPECT_LE(decoded, frames + 2 * 1152);
    }
  }
  made.reset();
  DeleteCondemnedAudioFiles();
}

namespace
{
// Interleaved 16-bit samples of a file as ffmpeg or lame decodes it, in the source's channels.
std::vector<int16_t> FfmpegSamples(QString const& path, int channels)
{
  TToolRun const decoded =
      RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-ac", QString::number(channels), "-"});
  EXPECT_EQ(decoded.exitCode, 0) << decoded.err.constData();
  std::vector<int16_t> values(size_t(decoded.out.size()) / 2);
  std::memcpy(values.data(), decoded.out.constData(), values.size() * 2);
  return values;
}

// The shift of the decoded signal against the source with the highest correlation (channel 0).
int BestLag(std::vector<int16_t> const& source, std::vector<int16_t> const& decoded, int channels)
{
  int64_t const frames = int64_t(std::min(source.size(), decoded.size())) / channels;
  int best = 0;
  double bestScore = -1;
  for (int lag = -2400; lag <= 2400; ++lag)
  {
    double dot = 0;
    double a = 0;
    double b = 0;
    for (int64_t k = 4096; k < std::min<int64_t>(frames, 4096 + 8192); ++k)
    {
      int64_t const j = k + lag;
      if (j < 0 || j >= frames)
        continue;
      double const x = source[size_t(k * channels)];
      double const y = decoded[size_t(j * channels)];
      dot += x * y;
      a += x * x;
      b += y * y;
    }
    double const score = a > 0 && b > 0 ? dot / std::sqrt(a * b) : 0;
    if (score > bestScore)
    {
      bestScore = score;
      best = lag;
    }
  }
  EXPECT_GT(bestScore, 0.95);
  return best;
}
} // namespace

// An MP3 copy, constant rate or variable, decodes to exactly the document's frames with its first
// sample in place, in ffmpeg, lame and the program itself: the first frame carries the header that
// tells the decoders the encoder's delay and padding.
TEST_F(WaveSavingTest, Mp3CopiesDecodeToTheSourcesFramesInPlace)
{
  TCodecModules const modules;
  struct TCase
  {
    char const* name;
    int encoder;
    bool constant;
    int bitRate;
    int rate;
    int channels;
    char const* header;
  } const cases[] = {
      {"lame-cbr-128", KMp3EncoderLame, true, 128000, 44100, 2, "Info"},
      {"lame-cbr-192", KMp3EncoderLame, true, 192000, 44100, 2, "Info"},
      {"mpfh-cbr-192", KMp3EncoderMpfh, true, 192000, 44100, 2, "Info"},
      {"lame-vbr", KMp3EncoderLame, false, 128000, 44100, 2, "Xing"},
      {"lame-cbr-mono-22050", KMp3EncoderLame, true, 64000, 22050, 1, "Info"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    s_warnings.clear();
    QString const source = folder.filePath(QStringLiteral("%1.wav").arg(c.name));
    // An odd length, not a whole number of MP3 frames.
    TToolRun const made =
        RunTool("sox", {"-R", "-D", "-n", "-r", QString::number(c.rate), "-c", QString::number(c.channels),
                        "-b", "16", source, "synth", "3.65", "sine", "300-1200", "gain", "-6"});
    ASSERT_EQ(made.exitCode, 0) << made.err.constData();
    std::vector<int16_t> const samples = SoxSamples<int16_t>(source);
    int64_t const frames = int64_t(samples.size()) / c.channels;
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(source), &isNew, false, true);
    ASSERT_NE(file, nullptr);
    auto wave = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    ASSERT_EQ(wave->GetLength(), frames);
    TAudioFileFormatConfig format = CodecFormat(EFileTypeMpeg3, "mp3");
    TMp3EncoderSettings settings;
    settings.encoder = c.encoder;
    settings.constantBitRate = c.constant ? 1 : 0;
    settings.bitRate = c.bitRate;
    settings.vbrQuality = c.constant ? 100 : 70;
    settings.sampleRate = c.rate;
    settings.channels = c.channels;
    settings.stereoMode = c.channels == 1 ? 1 : 3;
    format.SetEncoderSettings(settings.ToBlock());
    format.Refresh();
    TFileName target(folder.filePath(QStringLiteral("%1.mp3").arg(c.name)));
    TSaveMode mode(2);
    ASSERT_TRUE(wave->SaveToFile(nullptr, &format, target, mode, QString()))
        << s_warnings.join('\n').toStdString();
    QString const path = target.qString();
    QByteArray const bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 200);
    EXPECT_EQ(uint8_t(bytes[0]), 0xFF);
    EXPECT_GE(bytes.left(200).indexOf(c.header), 0) << bytes.left(64).toHex().toStdString();

    std::vector<int16_t> const byFfmpeg = FfmpegSamples(path, c.channels);
    EXPECT_EQ(int64_t(byFfmpeg.size()) / c.channels, frames);
    EXPECT_EQ(BestLag(samples, byFfmpeg, c.channels), 0);
    QString const byLame = folder.filePath(QStringLiteral("%1-lame.wav").arg(c.name));
    TToolRun const lame = RunTool("lame", {"--quiet", "--decode", path, byLame});
    ASSERT_EQ(lame.exitCode, 0) << lame.err.constData();
    std::vector<int16_t> const lameSamples = SoxSamples<int16_t>(byLame);
    EXPECT_EQ(int64_t(lameSamples.size()) / c.channels, frames);
    EXPECT_EQ(BestLag(samples, lameSamples, c.channels), 0);

    // Opened as the user opens a document, right after the save: the save's own object on the file
    // is not the one read.
    TWaveFactory factory;
    std::unique_ptr<TWave> reopenedDocument(static_cast<TWave*>(
        factory.CreateFromFile(nullptr, target, nullptr, false, 0, false, nullptr, nullptr, false)));
    ASSERT_NE(reopenedDocument, nullptr) << s_warnings.join('\n').toStdString();
    {
      EXPECT_TRUE(reopenedDocument->GetAudioFile()->IsDecodedCopy());
      EXPECT_EQ(reopenedDocument->GetLength(), frames);
      EXPECT_EQ(reopenedDocument->m_channelCount, c.channels);
      EXPECT_EQ(BestLag(samples, ReadDocument(*reopenedDocument), c.channels), 0);
    }
  }
  DeleteCondemnedAudioFiles();
}

// Save As between FLAC and Ogg Vorbis with "Inherit from Source File" keeps the comments, in order and
// repeats included, judged by metaflac and vorbiscomment; a Wave target takes their fields as INFO.
TEST_F(WaveSavingTest, SavingAsBetweenFlacAndOggInheritsTheComments)
{
  TCodecModules const modules;
  QString const flac = folder.filePath("tagged.flac");
  TToolRun const made = RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", flac, "synth",
                                        "1", "sine", "440", "gain", "-6"});
  ASSERT_EQ(made.exitCode, 0) << made.err.constData();
  QStringList const comments = {"TITLE=Café del Mar", "ARTIST=Sängerin",   "ARTIST=Zweite Stimme",
                                "ALBUM=Ünïcode ✓",    "DATE=2024",         "GENRE=Ambient",
                                "TRACKNUMBER=3",      "COMMENT=first line"};
  QStringList setting = {"--remove-all-tags"};
  for (QString const& comment : comments)
    setting << "--set-tag=" + comment;
  setting << flac;
  TToolRun const tagged = RunTool("metaflac", setting);
  ASSERT_EQ(tagged.exitCode, 0) << tagged.err.constData();
  auto const listed = [](TToolRun const& result)
  {
    EXPECT_EQ(result.exitCode, 0) << result.err.constData();
    return QString::fromUtf8(result.out).trimmed().toStdString();
  };
  ASSERT_EQ(listed(RunTool("metaflac", {"--export-tags-to=-", flac})), comments.join('\n').toStdString());
  // Every comment goes along, a repeated name's values included, in the source's order.
  std::string const expected = comments.join('\n').toStdString();

  struct TStep
  {
    QString source;
    int32_t kind;
    char const* extension;
  };
  TStep const steps[] = {{flac, EFileTypeOggVorbis, "ogg"}, {folder.filePath("tagged.ogg"), 33, "flac"}};
  for (TStep const& step : steps)
  {
    SCOPED_TRACE(step.extension);
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(step.source), &isNew, false, true);
    ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
    auto wave = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    QSharedPointer<TAudioFileFormatConfig> format(
        new TAudioFileFormatConfig(CodecFormat(step.kind, step.extension)));
    format->m_metaDataMode = 2;
    TAudioFileFormatConfig::ResolveMatchSource(*format, wave.get(), true);
    TFileName target(folder.filePath(QStringLiteral("tagged.") + step.extension));
    if (step.kind == 33)
      target = TFileName(folder.filePath("back.flac"));
    TSaveMode mode(2);
    ASSERT_TRUE(SaveAudioDocument(*wave, nullptr, format, target, mode, nullptr, nullptr, false))
        << s_warnings.join('\n').toStdString();
    if (step.kind == 33)
      EXPECT_EQ(listed(RunTool("metaflac", {"--export-tags-to=-", target.qString()})), expected);
    else
      EXPECT_EQ(listed(RunTool("vorbiscomment", {"-l", target.qString()})), expected);
  }

  // FLAC to Wave: the comments block is not a Wave's; its fields become the Wave's INFO list, a
  // repeated name by its first value, COMMENT as the comment when there is no DESCRIPTION.
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(flac), &isNew, false, true);
  ASSERT_NE(file, nullptr);
  auto wave = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
  TAudioFileFormatConfig toWave = WaveFormat();
  toWave.m_metaDataMode = 2;
  TAudioFileFormatConfig::ResolveMatchSource(toWave, wave.get(), true);
  QByteArray const list = FindMetaDataChunk(toWave.GetMetaData(), "LIST", "INFO");
  EXPECT_EQ(MakeMetaDataChunk(list, "LIST", "INFO"), toWave.GetMetaData());
  QMap<QByteArray, QByteArray> info;
  ParseInfoList(list, info);
  QMap<QByteArray, QByteArray> const expectedInfo = {
      {"INAM", "Café del Mar"}, {"IART", "Sängerin"}, {"IPRD", "Ünïcode ✓"}, {"ICRD", "2024"},
      {"IGNR", "Ambient"},      {"ITRK", "3"},        {"ICMT", "first line"}};
  EXPECT_EQ(info, expectedInfo);
  wave.reset();
  DeleteCondemnedAudioFiles();
}

// An encoder that cannot write, or a save cancelled half-way, reports failure and leaves no file.
TEST_F(WaveSavingTest, AFailedEncodingLeavesNoFile)
{
  TCodecModules const modules;
  QByteArray const original = ReadAll(name.qString());
  // A folder that cannot be made, even by the superuser: its parent is a plain file.
  QFile plain(folder.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  TAudioFileFormatConfig format = CodecFormat(33, "flac");
  TFileName blocked(folder.filePath("plain/copy.flac"));
  TSaveMode mode(2);
  EXPECT_FALSE(document->SaveToFile(nullptr, &format, blocked, mode, QString()));
  EXPECT_FALSE(s_warnings.isEmpty());
  EXPECT_EQ(mode.mode, 2);

  TFileName cancelled(folder.filePath("cancelled.flac"));
  QSharedPointer<TAudioFileFormatConfig> shared(new TAudioFileFormatConfig(format));
  TSaveMode again(2);
  EXPECT_FALSE(SaveAudioDocument(*document, nullptr, shared, cancelled, again, &StopAtHalf, nullptr, false));
  EXPECT_FALSE(QFile::exists(cancelled.qString()));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList() << "plain"
                                                                                             << "take.wav");
  EXPECT_EQ(ReadAll(name.qString()), original);
  EXPECT_EQ(document->GetFileName(0).qString(), name.qString());
}

// Over an existing file the encoder writes beside it: a cancelled encoding leaves the old file whole,
// a finished one replaces it, and nothing is left beside.
TEST_F(WaveSavingTest, AnEncodingOverAnExistingFileReplacesItOnlyWhenDone)
{
  TCodecModules const modules;
  QSharedPointer<TAudioFileFormatConfig> shared(new TAudioFileFormatConfig(CodecFormat(33, "flac")));
  // As the save hook resolves it before it saves.
  TAudioFileFormatConfig::ResolveMatchSource(*shared, document.get(), true);
  TFileName existing(folder.filePath("existing.flac"));
  TSaveMode first(2);
  ASSERT_TRUE(SaveAudioDocument(*document, nullptr, shared, existing, first, nullptr, nullptr, false))
      << s_warnings.join('\n').toStdString();
  QByteArray const encoded = ReadAll(existing.qString());
  ASSERT_FALSE(encoded.isEmpty());
  TSaveMode stopped(2);
  EXPECT_FALSE(SaveAudioDocument(*document, nullptr, shared, existing, stopped, &StopAtHalf, nullptr, false));
  EXPECT_EQ(ReadAll(existing.qString()), encoded);
  QStringList const kept = QStringList() << "existing.flac"
                                         << "take.wav";
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), kept);
  TSaveMode replaced(2);
  EXPECT_TRUE(SaveAudioDocument(*document, nullptr, shared, existing, replaced, nullptr, nullptr, false));
  EXPECT_EQ(RunTool("flac", {"-t", "-s", existing.qString()}).exitCode, 0);
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), kept);
}

// A pair of mono files encoded into one file gives up its second file and still plays both channels.
TEST_F(WaveSavingTest, APairOfMonoFilesEncodedKeepsItsAudioAndOneFile)
{
  TCodecModules const modules;
  std::vector<int16_t> const samples = ReadDocument(*document);
  TSamplePattern const pair(EFormatInt16, 2, false, 44100);
  std::unique_ptr<TWave> dualMono(NewWave(pair, "pair"));
  ASSERT_EQ(dualMono->GetFileCount(), 2);
  CopyChannelsInto(*dualMono, 0, 3, *document, 0);
  TAudioFileFormatConfig format = CodecFormat(33, "flac");
  TFileName target(folder.filePath("pair.flac"));
  TSaveMode mode(2);
  ASSERT_TRUE(dualMono->SaveToFile(nullptr, &format, target, mode, QString()))
      << s_warnings.join('\n').toStdString();
  EXPECT_EQ(mode.mode, 7);
  EXPECT_EQ(dualMono->GetFileCount(), 1);
  EXPECT_EQ(dualMono->GetAudioFile(1), nullptr);
  EXPECT_EQ(ReadDocument(*dualMono), samples);
  QString const decoded = folder.filePath("pair-decoded.wav");
  TToolRun const decode = RunTool("flac", {"-d", "-s", "-f", "-o", decoded, target.qString()});
  ASSERT_EQ(decode.exitCode, 0) << decode.err.constData();
  EXPECT_EQ(SoxSamples<int16_t>(decoded), samples);
}

namespace
{
int s_settingsAsked = 0;
bool s_settingsAccepted = false;

bool FakeFlacEncodingDialog(quintptr, QByteArray* settings)
{
  ++s_settingsAsked;
  if (!s_settingsAccepted)
    return false;
  TFlacEncoderSettings chosen;
  chosen.level = 8;
  *settings = chosen.ToBlock();
  return true;
}
} // namespace

// A save under the document's own name in a codec format asks the module for its encoder settings:
// a cancelled dialog cancels the save before anything is written, accepted settings encode the copy.
TEST_F(WaveSavingTest, ASaveUnderTheOwnNameInACodecFormatAsksForTheEncoderSettings)
{
  TCodecModules const modules;
  auto const previous = CodecDialogs().runFlacEncodingDialog;
  CodecDialogs().runFlacEncodingDialog = &FakeFlacEncodingDialog;
  s_settingsAsked = 0;
  TAudioFileFormatConfig format = CodecFormat(33, "flac");
  TFileName target(folder.filePath("take.flac"));
  for (bool const accepted : {false, true})
  {
    SCOPED_TRACE(accepted);
    s_settingsAccepted = accepted;
    TSaveMode mode(1);
    EXPECT_EQ(document->SaveToFile(nullptr, &format, target, mode, QString()), accepted)
        << s_warnings.join('\n').toStdString();
    EXPECT_EQ(QFile::exists(target.qString()), accepted);
    EXPECT_EQ(mode.mode, accepted ? 7 : 1);
  }
  CodecDialogs().runFlacEncodingDialog = previous;
  EXPECT_EQ(s_settingsAsked, 2);
  ASSERT_TRUE(document->GetSaveAsFormat());
  EXPECT_EQ(TFlacEncoderSettings::FromBlock(document->GetSaveAsFormat()->GetEncoderSettings()).level, 8);
  EXPECT_EQ(RunTool("flac", {"-t", "-s", target.qString()}).exitCode, 0);
  EXPECT_EQ(document->GetFileName(0).qString(), name.qString());
}

// The rows every replacement of a user's file meets, through the audio save (Save As over the file):
// mode, owner, group and link kept, a hard link's other name on the old file, a write-protected file
// and a folder that takes no new file refused with their message, the file as it was.
TEST_F(WaveSavingTest, ASaveOverAFileKeepsWhatTheFileWas)
{
  std::vector<int32_t> const fresh = SndfileWords(name.qString());
  ASSERT_FALSE(fresh.empty());
  TSmallTmpfs const disk(folder.filePath("other"), QStringLiteral("4m"));
  for (TReplacedRow const& row : ReplacedRows())
  {
    SCOPED_TRACE(row.title);
    // A document of its own for each row: a Save As gives it the new name.
    QString const source = folder.filePath(QString("source-%1.wav").arg(int(row.kind)));
    ASSERT_TRUE(QFile::copy(name.qString(), source));
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(source), &isNew, false, true);
    ASSERT_NE(file, nullptr);
    auto saved = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    TReplacedFile replaced(row, folder.filePath("rows"), disk.IsMounted() ? disk.GetPath() : QString());
    if (!replaced.Skip().isEmpty())
    {
      ASSERT_FALSE(qgetenv("CI") == "true" && ::geteuid() == 0) << replaced.Skip().toStdString();
      continue;
    }
    s_warnings.clear();
    TAudioFileFormatConfig format = WaveFormat();
    TFileName target(replaced.Name());
    TSaveMode mode(2);
    bool const ok = saved->SaveToFile(nullptr, &format, target, mode, QString());
    replaced.Expect(ok, s_warnings, fresh, {QFileInfo(GetPeakFileName(-1, target).qString()).fileName()});
    saved.reset();
    DeleteCondemnedAudioFiles();
  }
}

namespace
{
// The text tags an outside tool lists of a file, as "field=text" lines under one set of field names
// (title, artist, album, comment, genre, date, track, composer, isrc), sorted: metaflac for FLAC,
// vorbiscomment for Ogg Vorbis, ffprobe for Wave's INFO, mutagen (mid3v2) for MP3's ID3v2.
QStringList ListedTags(int32_t kind, QString const& path)
{
  struct TName
  {
    char const* field;
    char const* vorbis;
    char const* info;
    char const* id3;
  };
  static TName const names[] = {
      {"title", "TITLE", "title", "TIT2"},       {"artist", "ARTIST", "artist", "TPE1"},
      {"album", "ALBUM", "album", "TALB"},       {"comment", "DESCRIPTION", "comment", "COMM==eng"},
      {"genre", "GENRE", "genre", "TCON"},       {"date", "DATE", "date", "TDRC"},
      {"track", "TRACKNUMBER", "track", "TRCK"}, {"composer", "COMPOSER", "IMUS", "TCOM"},
      {"isrc", "ISRC", "ISRC", "TSRC"},          {"date", nullptr, nullptr, "TYER"},
      {"comment", "COMMENT", nullptr, nullptr},
  };
  TToolRun listed;
  if (kind == 33)
    listed = RunTool("metaflac", {"--export-tags-to=-", path});
  else if (kind == EFileTypeOggVorbis)
    listed = RunTool("vorbiscomment", {"-l", path});
  else if (kind == EFileTypeWave)
    listed = RunTool("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", path});
  else
    listed = RunTool("mid3v2", {"-l", path});
  EXPECT_EQ(listed.exitCode, 0) << listed.err.constData();
  bool const vorbis = kind == 33 || kind == EFileTypeOggVorbis;
  QStringList lines;
  for (QString line : QString::fromUtf8(listed.out).split('\n', Qt::SkipEmptyParts))
  {
    if (line.startsWith(QLatin1String("TAG:")))
      line = line.mid(4);
    for (TName const& name : names)
    {
      char const* const own = vorbis ? name.vorbis : kind == EFileTypeWave ? name.info : name.id3;
      if (!own)
        continue;
      QString const prefix = QLatin1String(own) + '=';
      // Vorbis comment names are compared ignoring case.
      if (line.startsWith(prefix, vorbis ? Qt::CaseInsensitive : Qt::CaseSensitive))
        lines.append(QLatin1String(name.field) + '=' + line.mid(prefix.size()));
    }
  }
  lines.sort();
  return lines;
}
} // namespace

// Save As to another kind with "Inherit from Source File", from an MP3 (ID3v2.3 by lame, ID3v2.4 by
// mid3v2), a Wave with INFO (ffmpeg) or a FLAC file (metaflac; its comment in DESCRIPTION, or in
// COMMENT alone), to FLAC, Ogg Vorbis, Wave and MP3:
// every field of the source reaches the output in the output's own form, non-Latin letters included,
// judged by metaflac, vorbiscomment, ffprobe and mutagen; a title of 100,000 letters goes whole; the
// audio is what the same save without meta-data writes.
TEST_F(WaveSavingTest, SavingAsAnotherKindCarriesTheTextTags)
{
  TCodecModules const modules;
  QString const wave = folder.filePath("plain.wav");
  TToolRun const made = RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth",
                                        "1", "sine", "440", "gain", "-6"});
  ASSERT_EQ(made.exitCode, 0) << made.err.constData();
  QString const title = QStringLiteral("Café 夜曲 Ωμέγα");
  QString const artist = QStringLiteral("Σοφία Ünal");
  QString const comment = QStringLiteral("注释 und Kommentar");
  QString const longTitle(100000, QLatin1Char('x'));

  auto const tool = [](char const* name, QStringList const& arguments)
  {
    TToolRun const result = RunTool(name, arguments);
    EXPECT_EQ(result.exitCode, 0) << name << ": " << result.err.constData();
    return result.exitCode == 0;
  };
  QString const v23 = folder.filePath("v23.mp3");
  ASSERT_TRUE(
      tool("lame", {"--quiet", "--id3v2-only", "--id3v2-utf16", "--tt", title, "--ta", artist, "--tl",
                    "Album ✓", "--ty", "2024", "--tn", "3", "--tg", "Ambient", "--tc", comment, wave, v23}));
  QString const v24 = folder.filePath("v24.mp3");
  ASSERT_TRUE(tool("lame", {"--quiet", wave, v24}));
  ASSERT_TRUE(tool("mid3v2", {"--delete-all", v24}));
  ASSERT_TRUE(
      tool("mid3v2", {"-t", title, "-a", artist, "-A", "Album ✓", "-y", "2024", "-T", "3", "-g", "Ambient",
                      "-c", comment, "--TCOM", "Komponist", "--TSRC", "DEA123456789", v24}));
  QString const info = folder.filePath("info.wav");
  ASSERT_TRUE(
      tool("ffmpeg", {"-v", "error", "-i", wave, "-metadata", "title=" + title, "-metadata",
                      "artist=" + artist, "-metadata", "comment=" + comment, "-metadata", "album=Album ✓",
                      "-metadata", "genre=Ambient", "-metadata", "date=2024", "-c", "copy", info}));
  QString const huge = folder.filePath("huge.mp3");
  ASSERT_TRUE(tool("lame", {"--quiet", wave, huge}));
  ASSERT_TRUE(tool("mid3v2", {"--delete-all", huge}));
  ASSERT_TRUE(tool("mid3v2", {"-t", longTitle, "-a", artist, huge}));
  QString const flac = folder.filePath("comments.flac");
  ASSERT_TRUE(tool("flac", {"-s", "-f", "-o", flac, wave}));
  ASSERT_TRUE(tool("metaflac", {"--set-tag=TITLE=" + title, "--set-tag=ARTIST=" + artist,
                                "--set-tag=ALBUM=Album ✓", "--set-tag=DESCRIPTION=" + comment,
                                "--set-tag=GENRE=Ambient", "--set-tag=DATE=2024", "--set-tag=TRACKNUMBER=3",
                                "--set-tag=COMPOSER=Komponist", "--set-tag=ISRC=DEA123456789", flac}));
  // The comment as most taggers write it, without DESCRIPTION.
  QString const commented = folder.filePath("commented.flac");
  ASSERT_TRUE(tool("flac", {"-s", "-f", "-o", commented, wave}));
  ASSERT_TRUE(tool("metaflac", {"--set-tag=TITLE=" + title, "--set-tag=COMMENT=" + comment, commented}));

  QStringList const common = {"title=" + title, "artist=" + artist,   "genre=Ambient",
                              "date=2024",      "comment=" + comment, "album=Album ✓"};
  QStringList const all = common + QStringList{"track=3", "composer=Komponist", "isrc=DEA123456789"};
  struct TSource
  {
    char const* what;
    int32_t kind;
    QString path;
    QStringList expected;
  };
  TSource const sources[] = {
      {"ID3v2.3", EFileTypeMpeg3, v23, common + QStringList{"track=3"}},
      {"ID3v2.4", EFileTypeMpeg3, v24, all},
      {"INFO", EFileTypeWave, info, common},
      {"a long title", EFileTypeMpeg3, huge, {"title=" + longTitle, "artist=" + artist}},
      {"Vorbis comments", 33, flac, all},
      {"a COMMENT comment", 33, commented, {"title=" + title, "comment=" + comment}},
  };
  struct TTarget
  {
    int32_t kind;
    char const* extension;
  };
  TTarget const targets[] = {
      {33, "flac"}, {EFileTypeOggVorbis, "ogg"}, {EFileTypeWave, "wav"}, {EFileTypeMpeg3, "mp3"}};
  for (TSource const& source : sources)
    for (TTarget const& target : targets)
    {
      if (source.kind == target.kind)
        continue;
      SCOPED_TRACE(std::string(source.what) + " to " + target.extension);
      bool isNew = false;
      TAudioFile* const file = GetOrOpenAudioFile(TFileName(source.path), &isNew, false, true);
      ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
      auto document = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
      auto const format = [&](int mode)
      {
        QSharedPointer<TAudioFileFormatConfig> config(new TAudioFileFormatConfig(
            target.kind == EFileTypeWave ? WaveFormat() : CodecFormat(target.kind, target.extension)));
        config->m_metaDataMode = mode;
        TAudioFileFormatConfig::ResolveMatchSource(*config, document.get(), true);
        return config;
      };
      TFileName saved(
          folder.filePath(QFileInfo(source.path).completeBaseName() + "-out." + target.extension));
      TSaveMode mode(2);
      ASSERT_TRUE(SaveAudioDocument(*document, nullptr, format(2), saved, mode, nullptr, nullptr, false))
          << s_warnings.join('\n').toStdString();
      QStringList expected = source.expected;
      expected.sort();
      EXPECT_EQ(ListedTags(target.kind, saved.qString()).join('\n').toStdString(),
                expected.join('\n').toStdString());
      // The audio is what the same save without meta-data writes.
      TFileName bareName(folder.filePath(QStringLiteral("bare.") + target.extension));
      TSaveMode bareMode(2);
      ASSERT_TRUE(
          SaveAudioDocument(*document, nullptr, format(1), bareName, bareMode, nullptr, nullptr, false));
      auto const decoded = [](QString const& path) {
        return RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-ac", "2", "-"}).out;
      };
      QByteArray const samples = decoded(saved.qString());
      EXPECT_GT(samples.size(), 40000 * 4);
      EXPECT_TRUE(samples == decoded(bareName.qString()));
      document.reset();
    }
  DeleteCondemnedAudioFiles();
}

namespace
{
// The md5 of the first embedded picture's bytes as an outside reader gives them: metaflac for a FLAC
// file's PICTURE block, mutagen for an Ogg Vorbis file's METADATA_BLOCK_PICTURE comment and for the
// APIC frame of an MP3's or a Wave's ID3v2 tag; empty when none.
QByteArray PictureMd5(int32_t kind, QString const& path)
{
  if (kind == 33)
  {
    TToolRun const exported = RunTool("metaflac", {"--export-picture-to=-", path});
    return exported.exitCode == 0 && !exported.out.isEmpty()
               ? QCryptographicHash::hash(exported.out, QCryptographicHash::Md5).toHex()
               : QByteArray();
  }
  QString const python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
  TToolRun const read = RunTool(
      python,
      {"-c",
       "import sys, base64, hashlib, mutagen, mutagen.flac\n"
       "f = mutagen.File(sys.argv[1])\n"
       "if sys.argv[2] == 'ogg':\n"
       "    blocks = f.tags.get('metadata_block_picture', []) if f and f.tags else []\n"
       "    data = [mutagen.flac.Picture(base64.b64decode(b)).data for b in blocks]\n"
       "    print(hashlib.md5(data[0]).hexdigest() if data else '')\n"
       "    sys.exit(0)\n"
       "pictures = [f.tags[k] for k in (f.tags.keys() if f and f.tags else []) if k.startswith('APIC')]\n"
       "print(hashlib.md5(pictures[0].data).hexdigest() if pictures else '')\n",
       path, kind == EFileTypeOggVorbis ? "ogg" : "id3"});
  EXPECT_EQ(read.exitCode, 0) << read.err.constData();
  return read.out.trimmed();
}

// A PNG image of the size given (its pixels a fixed pattern), or those bytes padded past it to a
// length, so that a picture of any size stays a picture by its header.
QByteArray PictureBytes(int side, int length = 0)
{
  QImage image(side, side, QImage::Format_RGB32);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      image.setPixel(x, y, qRgb(x * 7 & 255, y * 13 & 255, (x + y) & 255));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  if (bytes.size() < length)
    bytes.append(QByteArray(length - bytes.size(), char(0x5A)));
  return bytes;
}

// An ID3v2.3 tag from its frames, each given as id and body.
QByteArray Id3v23Tag(QList<QPair<QByteArray, QByteArray>> const& frames, int64_t claimedExtra = 0)
{
  QByteArray body;
  for (int i = 0; i < frames.size(); ++i)
  {
    uint32_t const size = uint32_t(frames[i].second.size() + (i == frames.size() - 1 ? claimedExtra : 0));
    body.append(frames[i].first);
    char const header[6] = {char(size >> 24), char(size >> 16), char(size >> 8), char(size), 0, 0};
    body.append(header, 6);
    body.append(frames[i].second);
  }
  uint32_t const n = uint32_t(body.size());
  char const header[10] = {
      'I',           'D', '3', 3, 0, 0, char((n >> 21) & 0x7F), char((n >> 14) & 0x7F), char((n >> 7) & 0x7F),
      char(n & 0x7F)};
  return QByteArray(header, 10) + body;
}
} // namespace

// An MP3's picture goes with "Inherit from Source File" to a FLAC file as its PICTURE block, to an Ogg
// Vorbis file as its picture comment and to a Wave's ID3 chunk, and from that Wave on to a FLAC file and an
// MP3; a FLAC file's PICTURE block (metaflac) goes to an MP3's APIC frame, an Ogg Vorbis file's picture
// comment, another FLAC file and a Wave's ID3 chunk, and from that Ogg file on to an MP3; an Ogg file's
// picture comment named in lower case (mutagen) to a FLAC PICTURE block and an MP3; its bytes equal
// (metaflac, mutagen). Damaged or oversized tags give what fits the output: texts cut at
// a zero byte, a picture of 20 MB that no FLAC block holds left out, a frame that claims more bytes than its
// tag holds dropped with what follows; the save succeeds and the audio (sox, ffmpeg) is that of a save
// without meta-data.
TEST_F(WaveSavingTest, SavingAsAnotherKindCarriesThePictureAndWhatFitsOfDamagedTags)
{
  TCodecModules const modules;
  QString const wave = folder.filePath("plain.wav");
  ASSERT_TRUE(RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wave, "synth", "1",
                              "sine", "440", "gain", "-6"})
                  .Ok());
  QString const bare = folder.filePath("bare.mp3");
  ASSERT_TRUE(RunTool("lame", {"--quiet", wave, bare}).Ok());
  QByteArray const audio = ReadAll(bare);
  auto const mp3 = [&](char const* name, QByteArray const& tag)
  {
    QString const path = folder.filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(tag + audio);
    return path;
  };
  auto const text = [](QString const& value) { return QByteArray(1, 1) + EncodeId3Text(value, 1); };
  QByteArray const png = PictureBytes(48);
  QByteArray const hugePng = PictureBytes(48, 20 * 1024 * 1024);
  QByteArray const md5 = QCryptographicHash::hash(png, QCryptographicHash::Md5).toHex();
  QByteArray const hugeMd5 = QCryptographicHash::hash(hugePng, QCryptographicHash::Md5).toHex();
  QString const title = QStringLiteral("Nachtstück 夜曲");

  QString const pictured =
      mp3("pictured.mp3",
          Id3v23Tag({{"APIC", BuildId3PictureBody("image/png", 3, "Front", png)}, {"TIT2", text(title)}}));
  QString const huge =
      mp3("huge.mp3",
          Id3v23Tag({{"APIC", BuildId3PictureBody("image/png", 3, "", hugePng)}, {"TIT2", text(title)}}));
  QString const zeros = mp3("zeros.mp3", Id3v23Tag({{"TIT2", text(title) + QByteArray(2, 0) + "hidden"},
                                                    {"TPE1", QByteArray("\0\0Nobody", 8)}}));
  QString const overlong =
      mp3("overlong.mp3", Id3v23Tag({{"TIT2", text(title)}, {"TPE1", text("Cut")}}, 1000000));
  QString const pngFile = folder.filePath("front.png");
  {
    QFile out(pngFile);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(png);
  }
  QString const flacPictured = folder.filePath("flacpictured.flac");
  ASSERT_TRUE(RunTool("flac", {"-s", "-f", "-o", flacPictured, wave}).Ok());
  ASSERT_TRUE(RunTool("metaflac", {"--set-tag=TITLE=" + title,
                                   "--import-picture-from=3|image/png|Vorne||" + pngFile, flacPictured})
                  .Ok());
  ASSERT_EQ(PictureMd5(33, flacPictured), md5);
  // mutagen names an Ogg file's picture comment in lower case.
  QString const oggPictured = folder.filePath("oggpictured.ogg");
  ASSERT_TRUE(RunTool("oggenc", {"-Q", "-o", oggPictured, wave}).Ok());
  QString const python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
  TToolRun const tagged =
      RunTool(python, {"-c",
                       "import sys, base64, mutagen.oggvorbis, mutagen.flac\n"
                       "f = mutagen.oggvorbis.OggVorbis(sys.argv[1])\n"
                       "p = mutagen.flac.Picture()\n"
                       "p.type, p.mime, p.desc = 3, 'image/png', 'Vorne'\n"
                       "p.data = open(sys.argv[2], 'rb').read()\n"
                       "f['metadata_block_picture'] = [base64.b64encode(p.write()).decode()]\n"
                       "f['title'] = [sys.argv[3]]\n"
                       "f.save()\n",
                       oggPictured, pngFile, title});
  ASSERT_TRUE(tagged.Ok()) << tagged.err.constData();
  ASSERT_TRUE(RunTool("vorbiscomment", {"-l", oggPictured}).out.startsWith("metadata_block_picture="));

  struct TRow
  {
    char const* what;
    QString source;
    int32_t kind;
    char const* extension;
    QStringList tags;
    QByteArray picture;
  };
  QString const pictureWave = folder.filePath("pictured-out.wav");
  QString const pictureOgg = folder.filePath("flacpictured-out.ogg");
  TRow const rows[] = {
      {"picture to FLAC", pictured, 33, "flac", {"title=" + title}, md5},
      {"picture to Ogg", pictured, EFileTypeOggVorbis, "ogg", {"title=" + title}, md5},
      {"picture to Wave", pictured, EFileTypeWave, "wav", {"title=" + title}, md5},
      {"picture from that Wave to MP3", pictureWave, EFileTypeMpeg3, "mp3", {"title=" + title}, md5},
      {"picture from that Wave to FLAC", pictureWave, 33, "flac", {"title=" + title}, md5},
      {"FLAC picture to MP3", flacPictured, EFileTypeMpeg3, "mp3", {"title=" + title}, md5},
      {"FLAC picture to Ogg", flacPictured, EFileTypeOggVorbis, "ogg", {"title=" + title}, md5},
      {"FLAC picture to FLAC", flacPictured, 33, "flac", {"title=" + title}, md5},
      {"FLAC picture to Wave", flacPictured, EFileTypeWave, "wav", {"title=" + title}, md5},
      {"picture from that Ogg to MP3", pictureOgg, EFileTypeMpeg3, "mp3", {"title=" + title}, md5},
      {"a lower-case Ogg picture to FLAC", oggPictured, 33, "flac", {"title=" + title}, md5},
      {"a lower-case Ogg picture to MP3", oggPictured, EFileTypeMpeg3, "mp3", {"title=" + title}, md5},
      {"20 MB picture to FLAC", huge, 33, "flac", {"title=" + title}, QByteArray()},
      {"20 MB picture to Wave", huge, EFileTypeWave, "wav", {"title=" + title}, QByteArray()},
      {"zero bytes to FLAC", zeros, 33, "flac", {"title=" + title}, QByteArray()},
      {"zero bytes to Ogg", zeros, EFileTypeOggVorbis, "ogg", {"title=" + title}, QByteArray()},
      {"zero bytes to Wave", zeros, EFileTypeWave, "wav", {"title=" + title}, QByteArray()},
      {"an overlong frame to FLAC", overlong, 33, "flac", {"title=" + title}, QByteArray()},
      {"an overlong frame to Wave", overlong, EFileTypeWave, "wav", {"title=" + title}, QByteArray()},
  };
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.what);
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(row.source), &isNew, false, true);
    ASSERT_NE(file, nullptr) << s_warnings.join('\n').toStdString();
    auto document = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
    auto const format = [&](int mode)
    {
      QSharedPointer<TAudioFileFormatConfig> config(new TAudioFileFormatConfig(
          row.kind == EFileTypeWave ? WaveFormat() : CodecFormat(row.kind, row.extension)));
      config->m_metaDataMode = mode;
      TAudioFileFormatConfig::ResolveMatchSource(*config, document.get(), true);
      return config;
    };
    TFileName saved(folder.filePath(QFileInfo(row.source).completeBaseName() + "-out." + row.extension));
    TSaveMode mode(2);
    ASSERT_TRUE(SaveAudioDocument(*document, nullptr, format(2), saved, mode, nullptr, nullptr, false))
        << s_warnings.join('\n').toStdString();
    EXPECT_EQ(ListedTags(row.kind, saved.qString()).join('\n').toStdString(),
              row.tags.join('\n').toStdString());
    EXPECT_EQ(PictureMd5(row.kind, saved.qString()), row.picture);
    EXPECT_NE(PictureMd5(row.kind, saved.qString()), hugeMd5);
    TFileName bareName(folder.filePath(QStringLiteral("bare-out.") + row.extension));
    TSaveMode bareMode(2);
    ASSERT_TRUE(
        SaveAudioDocument(*document, nullptr, format(1), bareName, bareMode, nullptr, nullptr, false));
    if (row.kind == EFileTypeMpeg3 || row.kind == EFileTypeOggVorbis)
    {
      auto const decoded = [](QString const& path) {
        return RunTool("ffmpeg", {"-v", "error", "-i", path, "-f", "s16le", "-ac", "2", "-"}).out;
      };
      QByteArray const samples = decoded(saved.qString());
      EXPECT_GT(samples.size(), 40000 * 4);
      EXPECT_TRUE(samples == decoded(bareName.qString()));
    }
    else
    {
      std::vector<int32_t> const samples = SoxWords(saved.qString());
      EXPECT_GT(samples.size(), 80000u);
      EXPECT_TRUE(samples == SoxWords(bareName.qString()));
    }
    document.reset();
  }
  DeleteCondemnedAudioFiles();
}
