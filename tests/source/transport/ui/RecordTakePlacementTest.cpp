// A finished take, written by the output task as a recording writes it, lands in a new audio file
// window, in the active audio file or is handed over for a montage; the file on disk is judged with
// sox.
#include "source/transport/ui/RecordTakePlacement.h"

#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/ui/RecordWindowRecorder.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "support/ScopedFlacModule.h"
#include "support/SoxRead.h"
#include "support/TestSignal.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The takes, the target files and the montages share this rate, so a placed take is compared frame
// by frame with no rate conversion between.
constexpr int kRate = 48000;

// The take's signal, which a 24-bit file holds exactly.
float Sample(int64_t k, int c)
{
  return GridSine(k, c, kRate);
}

// The take as the recorder leaves it: a named 24-bit stereo Wave (or FLAC) still open in its task.
std::unique_ptr<TFileOutputTask> WriteTake(TFileName const& name, int64_t frames, bool flac = false)
{
  // The file format: two channels of 24-bit little-endian integers. The task is fed float samples
  // instead, described by the separate input pattern below, and converts them as it writes.
  TSamplePattern const pcm(EFormat24Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, 2,
                           true, kRate);
  TAudioFileFormatConfig format(pcm, 0);
  // A FLAC take starts from the same PCM format and changes only the type, the extension and the
  // encoder settings. Refresh comes last, when all the fields it may look at are set.
  if (flac)
  {
    format.m_fileType = format.m_formatKind = 33;
    format.m_extension = "flac";
    format.SetEncoderSettings(TFlacEncoderSettings().ToBlock());
    format.Refresh();
  }
  TSamplePattern const input(EFormatFloat32, 2, false, kRate);
  auto task = std::make_unique<TFileOutputTask>(format, nullptr, nullptr, input, frames, &name, nullptr,
                                                nullptr, TSamplerSettingsRef());
  std::vector<float> left(512), right(512);
  // Blocks of 512 frames, the last one shorter: 48300 frames make 94 full blocks (48128 frames)
  // and one of 172. Counting on by 512 after the short block still ends the loop, as done is then
  // past frames.
  for (int64_t done = 0; done < frames; done += 512)
  {
    int const n = int(std::min<int64_t>(512, frames - done));
    for (int k = 0; k < n; ++k)
    {
      // Counting from done keeps the signal running on across block borders, so a frame's expected
      // value depends on its place in the take alone and the tests can ask Sample for it directly.
      left[size_t(k)] = Sample(done + k, 0);
      right[size_t(k)] = Sample(done + k, 1);
    }
    float const* channels[2] = {left.data(), right.data()};
    // A failed write is recorded as a test failure but does not end the loop, since a helper that
    // returns a value cannot use the fatal ASSERT form.
    EXPECT_TRUE(task->WriteSamples(channels, n));
  }
  return task;
}

// Finds the audio file document whose name equals the path exactly, or null. Montages fail the
// cast and are passed over. The tests use it both ways: a document found means the take got a
// document of its own, null means it did not.
TWave* ProjectWaveOn(QString const& file)
{
  for (TDocument* document : GetProject().GetDocuments())
    if (auto* wave = qobject_cast<TWave*>(document); wave && wave->GetFileName().qString() == file)
      return wave;
  return nullptr;
}

// Gives each test an installed take placer and montage hook, and leaves the project empty behind
// it. The folder belongs to the fixture object and not to SetUp, so it outlives a TearDown and
// SetUp called by hand in the middle of a test; file names therefore need an index for each case.
class RecordTakePlacementTest : public testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(m_dir.isValid());
    InstallRecordTakePlacement();
    // As the main window puts new montages into the project.
    SetMontageShowHook([](TMontage& montage, int, TFilePlacement const& placement)
                       { return GetProject().InsertDoc(&montage, TProject::kHidden, placement, 0); });
  }
  void TearDown() override
  {
    // The placer and the hook go before the documents, so neither can act on a project that is
    // being emptied.
    SetRecordTakePlacer(nullptr);
    SetMontageShowHook({});
    // Montages first: their clips use the audio file documents.
    QList<TDocument*> documents = GetProject().GetDocuments();
    // The list is a copy, so deleting documents cannot disturb the loop over it. The partition
    // brings the montages to the front and keeps the order otherwise; its result is not needed
    // because the whole list is deleted anyway.
    std::stable_partition(documents.begin(), documents.end(),
                          [](TDocument const* document) { return qobject_cast<TMontage const*>(document); });
    for (TDocument* document : documents)
      delete document;
    // With no view active the next test starts without an active audio file, which the fallback
    // case of ATakeWithoutAWindowStaysACompleteFile depends on. The files marked for deletion go
    // last, after the documents that may still use them.
    g_waveSignaler.ActivateView(nullptr);
    DeleteAudioFilesMarkedForDeletion();
  }
  QTemporaryDir m_dir;
};
} // namespace

TEST_F(RecordTakePlacementTest, ATakeOpensInANewWindowAndReadsBackExactly)
{
  QString const file = m_dir.filePath(QStringLiteral("take.wav"));
  // 48300 frames: neither a whole second nor a multiple of the 512-frame block, so a lost or
  // padded last block would show in the length.
  int64_t const frames = kRate + 300;
  std::unique_ptr<TFileOutputTask> task = WriteTake(TFileName(file), frames);
  TRecordFinishing finishing;
  finishing.framesSinceStart = frames;
  finishing.namedFile = true;
  finishing.markers = std::make_unique<TWaveMarkerSequence>();
  finishing.markers->Insert(new TMarker(1000, QStringLiteral("1"), QString(), 0, 0, 0));
  ASSERT_TRUE(PlaceRecordedTake(*task, finishing));
  // The task is destroyed before the file is examined, so sox reads what is finally on disk and
  // not a file still being written.
  task.reset();

  TWave* const document = ProjectWaveOn(file);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->GetLength(), frames);
  EXPECT_EQ(document->GetMarkers()->GetCount(), 1);
  ASSERT_EQ(GetViewsOf(document).size(), 1);
  EXPECT_NE(qobject_cast<TWaveView*>(GetViewsOf(document).first()), nullptr);

  EXPECT_EQ(Soxi("-r", file), QString::number(kRate));
  EXPECT_EQ(Soxi("-c", file), QStringLiteral("2"));
  EXPECT_EQ(Soxi("-b", file), QStringLiteral("24"));
  EXPECT_EQ(Soxi("-s", file), QString::number(frames));
  // The null test: the file minus the recorded signal is silence.
  std::vector<int32_t> const words = SoxWords(file);
  // One word for each channel of each frame, 48300 * 2 = 96600. This must hold before the
  // comparison walks that many words.
  ASSERT_EQ(int64_t(words.size()), frames * 2);
  EXPECT_EQ(WorstWordError(words, frames, 2, [](int64_t k, int c) { return GridSineWord(k, c, kRate); }), 0);
}

TEST_F(RecordTakePlacementTest, ATakeGoesIntoTheActiveAudioFileAtThePositionOrTheEnd)
{
  struct TCase
  {
    char const* what;
    int64_t insertPosition;
    bool moveCursor;
    int64_t expectedCursor;
    bool flac;
  };
  int64_t constexpr kTake = 4000;
  int64_t constexpr kTarget = 10000;
  // With moveCursor the cursor lands behind the take and the offset: 2500 + 4000 + 10 = 6510.
  // Without it the cursor stays at 0, where the new target has it. An insert position of -1 means
  // the end of the target, frame 10000.
  TCase const cases[] = {
      {"at the captured cursor, the cursor after the take", 2500, true, 2500 + kTake + 10, false},
      {"split parts after the first at the end", -1, false, 0, false},
      {"a FLAC take: its decoded audio", 2500, false, 0, true},
  };
  // The FLAC module as the program registers it at start-up.
  TScopedFlacModule const flac;
  ASSERT_TRUE(BindFlacLibrary()) << "the FLAC wrapper library";
  int index = 0;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // The target holds 10000 frames in the take's rate, channel count and bit depth. It is
    // inserted visibly because the take finds its destination through the active view, which has
    // to exist first.
    auto* target = new TWave(TFileName(), TFileName(), 0, kTarget, 2, kRate, 24);
    ASSERT_TRUE(GetProject().InsertDoc(target, TProject::kVisible, TFilePlacement::DefaultValid(), 1));
    // A false result from ActivateView is accepted as long as some view is active afterwards.
    ASSERT_TRUE(g_waveSignaler.ActivateView(qobject_cast<TWaveView*>(GetViewsOf(target).first())) ||
                g_waveSignaler.GetActiveView() != nullptr);
    QString const file =
        m_dir.filePath(QStringLiteral("part%1.%2").arg(index++).arg(c.flac ? "flac" : "wav"));
    std::unique_ptr<TFileOutputTask> task = WriteTake(TFileName(file), kTake, c.flac);
    TRecordFinishing finishing;
    finishing.destination = 1;
    finishing.insertPosition = c.insertPosition;
    finishing.moveCursor = c.moveCursor;
    finishing.cursorOffset = 10;
    ASSERT_TRUE(PlaceRecordedTake(*task, finishing));
    task.reset();
    // The take is inserted and overwrites nothing: 10000 + 4000 = 14000 frames, at the cursor as
    // well as at the end.
    EXPECT_EQ(target->GetLength(), kTarget + kTake);
    EXPECT_TRUE(target->IsChanged());
    EXPECT_EQ(target->GetCursorPosition(), c.expectedCursor);
    // No window of its own: the take is part of the active file, and stays complete on disk.
    EXPECT_EQ(ProjectWaveOn(file), nullptr);
    EXPECT_EQ(Soxi("-s", file), QString::number(kTake));
    // The take's signal, exactly, where it went in.
    int64_t const at = c.insertPosition < 0 ? kTarget : c.insertPosition;
    TSampleReadOptions options;
    std::unique_ptr<TWaveSampleReadAgent> agent(
        CreateReadAgent(*target, TChannelSet(2, target->GetChannelMask(), 0, 0), options));
    std::vector<float> left(static_cast<size_t>(kTake)), right(static_cast<size_t>(kTake));
    float* rows[2] = {left.data(), right.data()};
    // The document is locked just for the read, and the agent made for it is released before the
    // target is deleted.
    target->Lock();
    ReadFloatBlock(*target, *agent, rows, 0, at, kTake, true, options, 0, false);
    target->Unlock();
    agent.reset();
    double worst = 0;
    for (int64_t k = 0; k < kTake; ++k)
      for (int ch = 0; ch < 2; ++ch)
        worst = std::max(worst, std::fabs(double(rows[ch][k]) - double(Sample(k, ch))));
    // One step of a 24-bit sample is 2^-23, about 1.2e-7, so this allows about eight steps. A take
    // shifted by a single frame would miss it by far.
    EXPECT_LT(worst, 1e-6);
    // Each case removes its own target, so the next one makes and activates a fresh file of 10000
    // frames.
    delete target;
  }
}

TEST_F(RecordTakePlacementTest, ATakeWithoutAWindowStaysACompleteFile)
{
  struct TCase
  {
    char const* what;
    int destination;
    bool doNotOpen;
    bool opens;
  };
  // The second case sets doNotOpen as well and still gets a window: without an active file the
  // take falls back to a document of its own, and the flag does not hold that back. No view is
  // activated in this test, so destination 1 has nothing to insert into.
  TCase const cases[] = {
      {"asked not to open", 0, true, false},
      {"into the active file, but none is active: a window of its own", 1, true, true},
  };
  int index = 0;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    QString const file = m_dir.filePath(QStringLiteral("kept%1.wav").arg(index++));
    std::unique_ptr<TFileOutputTask> task = WriteTake(TFileName(file), 2000);
    TRecordFinishing finishing;
    finishing.destination = c.destination;
    finishing.doNotOpen = c.doNotOpen;
    ASSERT_TRUE(PlaceRecordedTake(*task, finishing));
    task.reset();
    EXPECT_EQ(ProjectWaveOn(file) != nullptr, c.opens);
    EXPECT_EQ(Soxi("-s", file), QStringLiteral("2000"));
  }
}

TEST_F(RecordTakePlacementTest, ATakeForAMontageGoesToTheCapturedActiveOrANewMontageAndIsNeverLost)
{
  struct TCase
  {
    char const* what;
    bool captured;
  };
  TCase const cases[] = {{"no montage: a new one at the take's format", false},
                         {"the captured montage", true}};
  int index = 0;
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TMontage* captured = nullptr;
    // In the first case the target stays null and placing the take has to make a montage. In the
    // second a 16-bit montage is already in the project and must be the one used.
    if (c.captured)
    {
      captured = new TMontage(TSamplePattern(EFormatInt16, 2, true, kRate), 0, "Captured");
      ASSERT_TRUE(GetProject().InsertDoc(captured, TProject::kHidden, TFilePlacement::DefaultValid(), 0));
    }
    // Counted after the captured montage went in, so the later check expects one more document
    // only where a new montage is made.
    int const before = GetProject().GetDocuments().size();
    QString const file = m_dir.filePath(QStringLiteral("montage-take%1.wav").arg(index++));
    int64_t constexpr kTake = 4000;
    std::unique_ptr<TFileOutputTask> task = WriteTake(TFileName(file), kTake);
    TRecordFinishing finishing;
    finishing.destination = 2;
    finishing.target = captured;
    finishing.insertPosition = 1200;
    finishing.framesSinceStart = kTake;
    ASSERT_TRUE(PlaceRecordedTake(*task, finishing));
    task.reset();

    QList<TMontage*> montages;
    for (TDocument* document : GetProject().GetDocuments())
      if (auto* montage = qobject_cast<TMontage*>(document))
        montages << montage;
    // One montage in both cases: the new one, or the captured one with no second beside it.
    ASSERT_EQ(montages.size(), 1);
    TMontage* const montage = montages.first();
    if (captured)
      EXPECT_EQ(montage, captured);
    else
    {
      EXPECT_EQ(montage->m_sampleRate, kRate);
      ASSERT_EQ(montage->GetTrackCount(), 1);
      EXPECT_EQ(montage->GetTrack(0)->m_channelCount, 2);
    }
    // The take is complete on disk and either a clip of the montage or a document of its own.
    EXPECT_EQ(Soxi("-s", file), QString::number(kTake));
    // Either outcome keeps the take within reach. A montage without clips is accepted only if the
    // file is open as a document of its own.
    bool const asClip = !montage->GetClips().empty();
    EXPECT_TRUE(asClip || ProjectWaveOn(file) != nullptr);
    EXPECT_GE(GetProject().GetDocuments().size(), before + (captured ? 0 : 1));
    // Empties the project between cases, or the first case's montage would break the count of one
    // in the second. The SetUp after it also leaves the fixture installed for the TearDown that
    // the test framework runs at the end.
    TearDown();
    SetUp();
  }
}

TEST_F(RecordTakePlacementTest, ADiscardedOrEmptyTakeLeavesNoFileAndNoWindow)
{
  struct TCase
  {
    char const* title;
    bool discard;
    int64_t framesSinceStart;
  };
  // Each case has one reason to drop the take: the first has a full second of frames but is
  // discarded, the second is not discarded but reports no frames. The file holds 48000 frames both
  // times, so the reported count decides and not the file's content.
  for (TCase const& c : {TCase{"discarded", true, kRate}, TCase{"nothing recorded", false, 0}})
  {
    QString const file = m_dir.filePath(QStringLiteral("%1.wav").arg(QLatin1String(c.title)));
    std::unique_ptr<TFileOutputTask> task = WriteTake(TFileName(file), kRate);
    TRecordFinishing finishing;
    finishing.framesSinceStart = c.framesSinceStart;
    finishing.markers = std::make_unique<TWaveMarkerSequence>();
    // The task is passed as a plain pointer and stays owned by the test, which destroys it
    // afterwards. The markers are taken out of finishing even though no document is there to
    // receive them.
    CloseRecordingTask(task.get(), c.discard, finishing);
    task.reset();
    EXPECT_FALSE(finishing.markers) << c.title;
    EXPECT_FALSE(QFileInfo::exists(file)) << c.title;
    EXPECT_EQ(ProjectWaveOn(file), nullptr) << c.title;
  }

  // Without a task there is nothing to close: the call reports success and still clears the
  // markers.
  TRecordFinishing none;
  none.markers = std::make_unique<TWaveMarkerSequence>();
  EXPECT_TRUE(CloseRecordingTask(nullptr, false, none));
  EXPECT_FALSE(none.markers);
}
