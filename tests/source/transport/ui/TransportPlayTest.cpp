// A document started from the transport bar's Play reaches the device through the workspace, the
// "Playback Commands" thread and the engine's own loop; stop, move and the natural end reach the
// document from the main thread and from a worker.
#include "source/transport/PlaybackTestSupport.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/AsyncSlotCalls.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/support/WaveFiles.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TransportPlaySettings.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceTransport.h"
#include "support/ProcessUntil.h"
#include "support/SndfileRead.h"
#include "tests/source/transport/ui/TransportBarControls.h"

#include <QAction>
#include <QApplication>

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QProcess>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace
{
int64_t constexpr kFrames = 30000;

float Source(int64_t frame, int channel)
{
  return 0.125f + 0.0625f * float(channel) + float(frame % 65536) / 65536.0f;
}

class TMemorySource : public TSampleReadSource
{
public:
  std::recursive_mutex& GetReadMutex() override { return m_mutex; }
  uint64_t GetChannelMask() const override { return 3; }
  TSampleReadAgent* CreateReadAgent(uint64_t, int channelCount, TSampleReadOptions const&) override
  {
    return new TSampleReadAgent(channelCount);
  }
  int ReadThroughAgent(TSampleReadAgent* agent, float** buffers, int offset, int64_t position, int frames,
                       bool, TSampleReadOptions const&, bool, int, bool) override
  {
    for (int c = 0; c < agent->GetChannelCount(); ++c)
      for (int k = 0; k < frames; ++k)
        buffers[c][offset + k] = position + k < kFrames ? Source(position + k, c) : 0.0f;
    return frames;
  }

private:
  std::recursive_mutex m_mutex;
};

class TMemoryAgent : public TPlaybackAgent
{
public:
  explicit TMemoryAgent(TMemorySource* source) : TPlaybackAgent(0), m_source(source) {}
  TObject* CreateClone(void*) const override { return new TMemoryAgent(m_source); }
  TSampleCollector* CreateCollector(TAudioObject*, uint64_t mask, uint32_t, TPlayRegion const&, frame_t,
                                    frame_t start, int64_t*, bool, void*, int32_t) override
  {
    auto* collector = new TSampleCollector(false, m_source, EFormatFloat32, mask, TSampleReadOptions());
    collector->SetRange(start, kFrames, false, false, 0);
    return collector;
  }

private:
  TMemorySource* m_source;
};

// The document's own play operation stands in here for the audio file document's: the request of a
// play from the cursor with the fade-in and a muted lead-in.
class TPlayedDocument : public TAudioObject
{
public:
  TPlayedDocument()
      : TAudioObject(TSamplePattern(EFormatFloat32, 2, true, 44100), nullptr, nullptr, QString())
  {
  }
  int PlayDocument(int, frame_t, frame_t, QObject*) override
  {
    TPlaybackRequest request(new TMemoryAgent(&source));
    request.document = this;
    request.samplePattern = *this;
    request.startPosition = GetCursorPosition();
    request.fadeIn = true;
    request.mutedLeadIn = kMuted;
    return StartPlayback(request) ? 1 : 0;
  }
  void DoAfterStopCommand(frame_t, frame_t stop, bool, bool, bool endReached, bool) override
  {
    stops.push_back({stop, endReached});
  }
  static constexpr uint32_t kMuted = 500;
  TMemorySource source;
  struct TStop
  {
    frame_t lastPosition;
    bool endReached;
  };
  std::vector<TStop> stops;
};

TPlayedDocument* s_active = nullptr;

// The warm-up's source: nothing.
class TEmptyReader : public TPlaybackSourceReader
{
public:
  int Read(float* const*, int) override { return 0; }
  TSamplePattern GetSamplePattern() const override { return TSamplePattern(EFormatFloat32, 2, true, 44100); }
};

class TransportPlayTest : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    m_engine = StartPumpedPlayback();
    m_workspace = std::make_unique<TMainWorkspace>();
    AttachWorkspaceTransport(*m_workspace);
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    SetActiveAudioObjectQuery([]() -> TAudioObject* { return s_active; });
    s_active = &m_document;
    m_bar = m_workspace->findChild<TTransportBar*>();
    ASSERT_NE(nullptr, m_bar);
    WarmUp();
  }
  // A first playback brings the device up; the capture is compared from what follows it.
  void WarmUp()
  {
    m_engine->SetFileSource(new TEmptyReader);
    TPlaybackRequest request;
    request.playKind = EPlayKindFile;
    request.samplePattern = TSamplePattern(EFormatFloat32, 2, true, 44100);
    ASSERT_TRUE(StartPlayback(request));
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    for (int i = 0; i < 64; ++i)
      PumpWhenDue();
    m_captureStart = QFile(FilePath("played.raw")).size();
  }
  void TearDown() override
  {
    SetActiveAudioObjectQuery(nullptr);
    s_active = nullptr;
    EndPlaybackCommandThread();
    m_workspace.reset();
    delete m_engine;
    g_mainThreadVitalMessageManager.ExecuteAll();
    DeviceEngineFixture::TearDown();
  }
  void PumpWhenDue() { PumpPlaybackWhenDue(*m_engine); }
  template<typename F> bool PumpUntil(F condition) { return PumpPlaybackUntil(*m_engine, condition); }
  bool Idle() const { return IsPlaybackIdle(*m_engine); }
  // The stop message reaches the document on the main thread.
  bool Stopped()
  {
    QCoreApplication::processEvents();
    g_mainThreadVitalMessageManager.ExecuteAll();
    return !m_document.stops.empty();
  }
  std::vector<float> Captured(int channel)
  {
    return CapturedChannel(FilePath("played.raw"), m_captureStart, channel);
  }

  TPlaybackEngine* m_engine = nullptr;
  qint64 m_captureStart = 0;
  std::unique_ptr<TMainWorkspace> m_workspace;
  TTransportBar* m_bar = nullptr;
  TPlayedDocument m_document;
};
} // namespace

TEST_F(TransportPlayTest, PlayOnTheBarPlaysTheDocumentExactlyAfterTheLeadInAndTheFade)
{
  TTransportBarControls(*m_bar).m_play->click();
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaying(&m_document); }));
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  ASSERT_TRUE(PumpUntil([&] { return Stopped(); }));
  EXPECT_TRUE(m_document.stops.back().endReached);
  EXPECT_EQ(2, m_engine->GetPlaybackNumber()) << "one stream for the warm-up, one for this";

  int constexpr kRamp = 441;
  uint32_t constexpr kMuted = TPlayedDocument::kMuted;
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> const played = Captured(channel);
    // Silent before the signal: the device's start, the lead-in and the first ramp frame (gain 0).
    size_t first = 0;
    while (first < played.size() && played[first] == 0.0f)
      ++first;
    ASSERT_GE(first, size_t(kMuted + 1));
    size_t const start = first - kMuted - 1;
    ASSERT_GE(played.size(), start + size_t(kFrames));
    float gain = 0;
    for (int k = 0; k < kRamp; ++k)
    {
      ASSERT_EQ(Source(kMuted + k, channel) * gain, played[start + kMuted + size_t(k)]) << "ramp frame " << k;
      gain += 1.0f / 441.0f;
    }
    for (int64_t k = kMuted + kRamp; k < kFrames; ++k)
      ASSERT_EQ(Source(k, channel), played[start + size_t(k)]) << "frame " << k << " of channel " << channel;
  }
}

TEST_F(TransportPlayTest, StopAndMoveReachTheDocumentFromTheMainThreadAndAWorker)
{
  for (bool const worker : {false, true})
  {
    m_document.stops.clear();
    TTransportBarControls(*m_bar).m_play->click();
    ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive() && GetPlaybackPosition() > 100; }));
    bool moved = false;
    if (worker)
      std::thread([&] { moved = MovePlaybackTo(20000); }).join();
    else
      moved = MovePlaybackTo(20000);
    EXPECT_TRUE(moved) << worker;
    ASSERT_TRUE(PumpUntil([&] { return GetPlaybackPosition() >= 20000; })) << worker;
    if (worker)
      std::thread([] { StopPlayback(); }).join();
    else
      TTransportBarControls(*m_bar).m_stop->click();
    ASSERT_TRUE(PumpUntil([&] { return Idle(); })) << worker;
    ASSERT_TRUE(PumpUntil([&] { return Stopped(); })) << worker;
    EXPECT_FALSE(m_document.stops.back().endReached) << worker;
    EXPECT_GE(m_document.stops.back().lastPosition, 20000) << worker;
    EXPECT_LT(m_document.stops.back().lastPosition, kFrames) << worker;
  }
}

namespace
{
int constexpr kWaveFrames = 8000;

// Frame f holds f + 1 on the left, its negative on the right: every frame is told apart, none is silent.
void WriteRampWave(QString const& path)
{
  std::vector<int16_t> samples;
  for (int64_t frame = 0; frame < kWaveFrames; ++frame)
  {
    samples.push_back(int16_t(frame + 1));
    samples.push_back(int16_t(-(frame + 1)));
  }
  WriteWave16(path, samples, 2);
}

// An audio file document in its editor view, which has the focus in the workspace.
class GlobalPlayTest : public TransportPlayTest
{
protected:
  void SetUp() override
  {
    TransportPlayTest::SetUp();
    WriteRampWave(FilePath("ramp.wav"));
    m_wave.reset(OpenWaveDocument(FilePath("ramp.wav")));
    ASSERT_NE(nullptr, m_wave);
    ASSERT_EQ(kWaveFrames, m_wave->GetLength());
    m_wave->SetUseMasterSection(false);
    m_view = new TWaveView(m_wave.get());
    m_workspace->setCentralWidget(m_view);
    m_workspace->show();
    QApplication::setActiveWindow(m_workspace.get());
    m_view->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(ProcessUntil([this] { return QApplication::focusWidget() == m_view; }));
    m_settings = GetTransportSettings();
    // The same length whatever modifier the pre-roll finds held.
    GetTransportSettings().shortPreRoll = GetTransportSettings().averagePreRoll =
        GetTransportSettings().longPreRoll = 10;
    GetTransportSettings().averagePostRoll = 20;
  }
  void TearDown() override
  {
    GetTransportSettings() = m_settings;
    m_workspace->takeCentralWidget();
    delete m_view;
    m_wave.reset();
    TransportPlayTest::TearDown();
    DeleteCondemnedAudioFiles();
  }
  // The frames heard, from the values the device played on the left channel.
  std::vector<int64_t> HeardFrames()
  {
    std::vector<int64_t> frames;
    for (float sample : Captured(0))
      if (sample != 0.0f)
        frames.push_back(int64_t(std::lround(sample * 32768.0f)) - 1);
    return frames;
  }

  std::unique_ptr<TWave> m_wave;
  TWaveView* m_view = nullptr;
  TTransportSettings m_settings;
};
} // namespace

TEST_F(GlobalPlayTest, ModifierKeysPlayTheSelectionWithItsRollsOrFromTheCursor)
{
  frame_t constexpr kPre = 441;
  frame_t constexpr kPost = 882;
  frame_t constexpr kCursor = 5000;
  struct Case
  {
    Qt::KeyboardModifiers keys;
    frame_t first; // -1: from the cursor
    frame_t last;
  };
  Case const cases[] = {
      {Qt::NoModifier, -1, -1},
      {Qt::ShiftModifier, 1000, 1999},
      {Qt::ControlModifier, -1, -1},
      {Qt::AltModifier, -1, -1},
      {Qt::ShiftModifier | Qt::ControlModifier, 1000 - kPre, 1999},
      {Qt::ShiftModifier | Qt::AltModifier, 1000, 1999 + kPost},
      {Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, 1000 - kPre, 1999 + kPost},
  };
  auto press = [this](Qt::KeyboardModifiers keys)
  {
    m_wave->SelectRange(1000, 1999, 3, false, false);
    m_wave->SetCursorPosition(kCursor);
    // What a Play key with these modifiers asks of the workspace.
    return CallSlotAsyncArg(m_workspace.get(), "_ActGlobalPlay", ModifierKeysToPlayRangeOptions(keys));
  };

  // What the document asks of playback.
  static std::vector<TDocumentPlayRequest> s_asked;
  s_asked.clear();
  g_documentPlaybackHooks.startPlayback = [](TDocumentPlayRequest const& request)
  {
    s_asked.push_back(request);
    return true;
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "modifiers 0x" << std::hex << int(c.keys));
    s_asked.clear();
    ASSERT_TRUE(press(c.keys));
    ASSERT_TRUE(ProcessUntil([] { return !s_asked.empty(); }));
    TDocumentPlayRequest const& asked = s_asked.back();
    EXPECT_EQ(m_wave.get(), asked.document.data());
    if (c.first >= 0)
    {
      EXPECT_EQ(0, asked.region.mode);
      EXPECT_EQ(c.first, asked.region.start);
      EXPECT_EQ(c.last + 1, asked.region.end);
      EXPECT_EQ(nullptr, asked.caller);
    }
    else
    {
      EXPECT_EQ(kCursor, asked.requestedStart);
      EXPECT_EQ(static_cast<QObject*>(m_view), asked.caller);
    }
  }
  g_documentPlaybackHooks.startPlayback = nullptr;

  // And a range is heard exactly, frame by frame.
  for (Case const& c : cases)
  {
    if (c.first < 0)
      continue;
    SCOPED_TRACE(testing::Message() << "heard with modifiers 0x" << std::hex << int(c.keys));
    m_captureStart = QFile(FilePath("played.raw")).size();
    ASSERT_TRUE(press(c.keys));
    ASSERT_TRUE(ProcessUntil([&] { return !Idle(); }));
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    QCoreApplication::processEvents();
    g_mainThreadVitalMessageManager.ExecuteAll();

    std::vector<int64_t> const heard = HeardFrames();
    ASSERT_EQ(size_t(c.last - c.first + 1), heard.size());
    for (size_t k = 0; k < heard.size(); ++k)
      ASSERT_EQ(c.first + int64_t(k), heard[k]) << "frame " << k;
  }
}

TEST_F(GlobalPlayTest, PlayFromTheCursorAndResumePlayOnToTheEndOfTheFileAndEndThere)
{
  frame_t constexpr kCursor = 1000;
  struct Case
  {
    char const* name;
    std::function<void(TWave&, TMainWorkspace&)> start;
    frame_t first;
  };
  Case const cases[] = {
      {"Play without modifiers",
       [](TWave&, TMainWorkspace& workspace)
       { CallSlotAsyncArg(&workspace, "_ActGlobalPlay", ModifierKeysToPlayRangeOptions(Qt::NoModifier)); },
       kCursor},
      // The whole file lies within a quarter second of its end: the play starts over from its start.
      {"play from the cursor near the end",
       [](TWave& wave, TMainWorkspace&) { wave.PlayDocument(1, -1, 0, nullptr); }, 0},
      {"resume at a position", [](TWave& wave, TMainWorkspace&) { wave.PlayDocument(4, 6000, 0, nullptr); },
       6000},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    m_wave->SelectRange(1, 0, 3, false, false);
    m_wave->SetCursorPosition(kCursor);
    m_captureStart = QFile(FilePath("played.raw")).size();
    c.start(*m_wave, *m_workspace);
    ASSERT_TRUE(ProcessUntil([&] { return !Idle(); }));
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    QCoreApplication::processEvents();
    g_mainThreadVitalMessageManager.ExecuteAll();

    std::vector<int64_t> const heard = HeardFrames();
    ASSERT_EQ(size_t(kWaveFrames - c.first), heard.size());
    for (size_t k = 0; k < heard.size(); ++k)
      ASSERT_EQ(c.first + int64_t(k), heard[k]) << "frame " << k;
    EXPECT_EQ(kWaveFrames, m_engine->GetPlaybackPosition()) << "the end is where the file ends";
    EXPECT_FALSE(m_wave->IsBeingPlayed());
  }
}

TEST_F(GlobalPlayTest, AnEditWhilePlayingToTheEndGoesOnFromThePlayedPosition)
{
  m_wave->SetCursorPosition(0);
  m_wave->PlayDocument(4, 1000, 0, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive() && GetPlaybackPosition() >= 3000; }));
  // The edit re-plans the ranges without a flush: what the device already holds plays out, and what
  // follows comes from where reading was, not from where this playback began.
  m_engine->OnDocumentEdited(m_wave.get(), 0, false, true);
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  std::vector<int64_t> const heard = HeardFrames();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(1000, heard.front());
  EXPECT_EQ(kWaveFrames - 1, heard.back());
  EXPECT_EQ(1, std::count(heard.begin(), heard.end(), int64_t(1000))) << "played from its start once";
  // Nothing read ahead is read again.
  ASSERT_EQ(size_t(kWaveFrames - 1000), heard.size());
  for (size_t k = 0; k < heard.size(); ++k)
    ASSERT_EQ(1000 + int64_t(k), heard[k]) << "frame " << k;
  EXPECT_EQ(kWaveFrames, m_engine->GetPlaybackPosition());
}

// A new range while playing flushes what the device held: reading goes on from the played position,
// so no frame goes missing, up to the new range's end. The device's own block may be heard again.
TEST_F(GlobalPlayTest, ANewRangeWhilePlayingGoesOnFromThePlayedPosition)
{
  TPlayRegion whole;
  whole.mode = 2;
  whole.subMode = 1;
  whole.loopCount = 0;
  m_captureStart = QFile(FilePath("played.raw")).size();
  ASSERT_EQ(1, m_wave->PlayRegion(&whole));
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive() && GetPlaybackPosition() >= 2000; }));
  // The range lies ahead of the played position: playing goes on to its end.
  TPlayRegion range;
  range.mode = 1;
  range.subMode = 0;
  range.start = 7000;
  range.end = 7500;
  m_engine->SetPlayRegion(&range);
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  std::vector<int64_t> const heard = HeardFrames();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(0, heard.front());
  EXPECT_EQ(7499, heard.back());
  std::vector<int> times(size_t(kWaveFrames), 0);
  for (int64_t frame : heard)
  {
    ASSERT_GE(frame, 0);
    ASSERT_LT(frame, 7500);
    ++times[size_t(frame)];
  }
  for (int64_t frame = 0; frame < 7500; ++frame)
    ASSERT_GE(times[size_t(frame)], 1) << "frame " << frame << " was never heard";
}

// Moving the selection while "Skip selection" plays re-plans through the document's own edit
// notice: the skip already passed stays as heard, and reading goes on where it was.
TEST_F(GlobalPlayTest, ASelectionChangeWhileSkippingTheSelectionGoesOnWithoutARepeat)
{
  m_wave->SelectRange(1000, 1099, 3, false, false);
  TPlayRegion region;
  region.mode = 2;
  region.subMode = 1;
  region.skipMode = 1;
  region.loopCount = 0;
  m_captureStart = QFile(FilePath("played.raw")).size();
  ASSERT_EQ(1, m_wave->PlayRegion(&region));
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive() && GetPlaybackPosition() >= 2000; }));
  // Behind what was read: the new skip changes nothing that is still to come.
  m_wave->SelectRange(100, 199, 3, false, false);
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  std::vector<int64_t> expected;
  for (int64_t frame = 0; frame < kWaveFrames; ++frame)
    if (frame < 1000 || frame >= 1100)
      expected.push_back(frame);
  std::vector<int64_t> const heard = HeardFrames();
  ASSERT_EQ(expected.size(), heard.size());
  for (size_t k = 0; k < heard.size(); ++k)
    ASSERT_EQ(expected[k], heard[k]) << "frame " << k;
}

namespace
{
TAudioObject* s_rangeDocument = nullptr;
} // namespace

// The bar's range plays frame-exact once, and "Play 3 Times" three passes back to back: the request
// the document hands to playback and what the device heard.
TEST_F(GlobalPlayTest, PlayRangeOfTheBarPlaysTheSelectionExactlyOnceOrThreeTimes)
{
  s_rangeDocument = m_wave.get();
  SetActiveAudioObjectQuery([]() { return s_rangeDocument; });
  TTransportConfig& config = m_bar->GetCurrentConfig();
  TTransportConfig const saved = config;
  m_wave->SelectRange(1000, 1999, 3, false, false);
  // The selection, frame by frame, once per pass.
  auto playAndCheck = [&](std::function<void()> const& play, int passes)
  {
    m_captureStart = QFile(FilePath("played.raw")).size();
    play();
    ASSERT_TRUE(ProcessUntil([&] { return !Idle(); }));
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    QCoreApplication::processEvents();
    g_mainThreadVitalMessageManager.ExecuteAll();
    std::vector<int64_t> const heard = HeardFrames();
    ASSERT_EQ(size_t(1000 * passes), heard.size());
    for (size_t k = 0; k < heard.size(); ++k)
      ASSERT_EQ(1000 + int64_t(k % 1000), heard[k]) << "frame " << k;
  };
  auto playRangeAndCheck = [&](int passes) { playAndCheck([&] { m_bar->_PlayRange(); }, passes); };
  playRangeAndCheck(1);

  static std::vector<TDocumentPlayRequest> s_asked;
  s_asked.clear();
  g_documentPlaybackHooks.startPlayback = [](TDocumentPlayRequest const& request)
  {
    s_asked.push_back(request);
    return true;
  };
  // Once: the explicit range, its end exclusive, flags 0, endless loop count (unused without a loop).
  m_bar->_PlayRange();
  ASSERT_EQ(s_asked.size(), size_t(1));
  TPlayRegion const once = s_asked[0].region;
  EXPECT_EQ(once.mode, 0);
  EXPECT_EQ(once.subMode, 0);
  EXPECT_EQ(once.skipMode, 0);
  EXPECT_EQ(once.loopCount, TPlayRegion::kEndlessLoops);
  EXPECT_EQ(once.start, 1000);
  EXPECT_EQ(once.end, 2000);
  EXPECT_EQ(once.fromTransportRange, 1);
  g_documentPlaybackHooks.startPlayback = nullptr;
  // The engine plays flags 0 and flags 1 of an explicit range alike: the same frames, once.
  TPlayRegion withFlagsOne = once;
  withFlagsOne.subMode = 1;
  playAndCheck([&] { m_wave->PlayRegion(&withFlagsOne); }, 1);

  s_asked.clear();
  g_documentPlaybackHooks.startPlayback = [](TDocumentPlayRequest const& request)
  {
    s_asked.push_back(request);
    return true;
  };
  config.loop = true;
  TransportLoopEntry(*m_bar, 3)->trigger();
  m_bar->_PlayRange();
  ASSERT_EQ(s_asked.size(), size_t(1));
  EXPECT_EQ(s_asked[0].region.start, 1000);
  EXPECT_EQ(s_asked[0].region.end, 2000);
  EXPECT_EQ(s_asked[0].region.subMode, 8);
  EXPECT_EQ(s_asked[0].region.loopCount, 2);
  EXPECT_EQ(s_asked[0].region.fromTransportRange, 1);
  g_documentPlaybackHooks.startPlayback = nullptr;

  playRangeAndCheck(3);
  EXPECT_FALSE(m_wave->IsBeingPlayed());
  config = saved;
  s_rangeDocument = nullptr;
}

// A range changed while the bar's range plays "Play 3 Times": the document asks the transport for its
// play region through the hook the program installs at start-up, and the engine goes on with the new
// range and the bar's loop count.
TEST_F(GlobalPlayTest, ARangeChangedWhilePlayingReachesTheEngineWithTheBarsLoopCount)
{
  s_rangeDocument = m_wave.get();
  SetActiveAudioObjectQuery([]() { return s_rangeDocument; });
  TTransportConfig& config = m_bar->GetCurrentConfig();
  TTransportConfig const saved = config;
  config.loop = true;
  TransportLoopEntry(*m_bar, 3)->trigger();
  m_wave->SelectRange(1000, 1999, 3, false, false);
  m_captureStart = QFile(FilePath("played.raw")).size();
  m_bar->_PlayRange();
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaybackActive() && GetPlaybackPosition() >= 1000; }));
  // What the selection gestures do when the user drags a new range while the loop plays.
  m_wave->SelectRange(5000, 5499, 3, false, false);
  m_wave->UpdatePlayRangeWhilePlaying(TFrameRange{5000, 5499});
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  // Whatever the device played of the old range before the change, then the new one three times.
  std::vector<int64_t> const heard = HeardFrames();
  size_t constexpr kNewPasses = 3 * 500;
  ASSERT_GE(heard.size(), kNewPasses);
  size_t const before = heard.size() - kNewPasses;
  for (size_t k = 0; k < before; ++k)
    ASSERT_EQ(1000 + int64_t(k), heard[k]) << "frame " << k;
  for (size_t k = 0; k < kNewPasses; ++k)
    ASSERT_EQ(5000 + int64_t(k % 500), heard[before + k]) << "frame " << k << " of the new range";
  config = saved;
  s_rangeDocument = nullptr;
}

// The view's play/stop toggle: from the cursor while nothing plays, the speaker on its tab while it
// plays, and a stop of whatever plays, wherever the playback stands.
TEST_F(GlobalPlayTest, PlayToggleOfTheViewPlaysItsDocumentFromTheCursorAndStopsIt)
{
  TActionRegistry& registry = m_workspace->GetActionRegistry();
  frame_t constexpr kCursor = 2000;
  m_wave->SelectRange(1, 0, 3, false, false);
  m_wave->SetCursorPosition(kCursor);

  ASSERT_TRUE(registry.ExecuteSlot(m_view, "_ActPlayToggle"));
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaying(m_wave.get()); }));
  EXPECT_TRUE(m_wave->IsBeingPlayed());
  EXPECT_EQ(GetTabSpeakerIcon().cacheKey(), m_view->TabIcon().cacheKey());
  // The device only moves when pumped: the stop lands well before the file's end.
  ASSERT_TRUE(PumpUntil([&] { return GetPlaybackPosition() >= kCursor + 1000; }));

  ASSERT_TRUE(registry.ExecuteSlot(m_view, "_ActPlayToggle"));
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_FALSE(m_wave->IsBeingPlayed());
  EXPECT_NE(GetTabSpeakerIcon().cacheKey(), m_view->TabIcon().cacheKey());

  std::vector<int64_t> const heard = HeardFrames();
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(kCursor, heard.front());
  EXPECT_LT(heard.back(), kWaveFrames - 1) << "stopped, not played to the end";
  for (size_t k = 0; k < heard.size(); ++k)
    ASSERT_EQ(kCursor + int64_t(k), heard[k]) << "frame " << k;

  // Once stopped, the next toggle plays again.
  m_captureStart = QFile(FilePath("played.raw")).size();
  ASSERT_TRUE(registry.ExecuteSlot(m_view, "_ActPlayToggle"));
  ASSERT_TRUE(ProcessUntil([&] { return !Idle(); }));
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  std::vector<int64_t> const again = HeardFrames();
  ASSERT_FALSE(again.empty());
  EXPECT_EQ(kWaveFrames - 1, again.back());
}

namespace
{
struct TPlannedPlay
{
  char const* name;
  TPlayRegion region;
  std::vector<std::pair<int64_t, int64_t>> heard; // runs [first, end) of frames, in the order played
};

TPlayRegion PlanRequest(int mode, int subMode, int skipMode, int32_t loopCount)
{
  TPlayRegion region;
  region.mode = mode;
  region.subMode = subMode;
  region.skipMode = skipMode;
  region.loopCount = loopCount;
  return region;
}
} // namespace

// The planner's ranges reach the device frame by frame: the selection [1000, 1099] looped three
// times (then on to the end), skipped, the exclusion region [2000, 2499] skipped, and the loop region
// [3000, 3199] looped once (an end marker stands on the first frame after its region); the selection loop's
// three passes are what sox makes of the file.
TEST_F(GlobalPlayTest, ThePlannedRangesReachTheDeviceFrameByFrame)
{
  m_wave->SelectRange(1000, 1099, 3, false, false);
  TMarkerSequence& markers = m_wave->GetWaveMarkers();
  markers.Insert(new TMarker(2000, "cut", QString(), EMarkerExclusionStart, 0, 0));
  markers.Insert(new TMarker(2500, "cut", QString(), EMarkerExclusionEnd, 0, 0));
  markers.Insert(new TMarker(3000, "again", QString(), EMarkerLoopStart, 0, 0));
  markers.Insert(new TMarker(3200, "again", QString(), EMarkerLoopEnd, 0, 0));
  markers.UpdateRegions();
  TPlannedPlay const plays[] = {
      {"the selection loops three times",
       PlanRequest(3, 6, 0, 2),
       {{1000, 1100}, {1000, 1100}, {1000, kWaveFrames}}},
      {"skip the selection", PlanRequest(2, 1, 1, 0), {{0, 1000}, {1100, kWaveFrames}}},
      {"skip the exclusion region", PlanRequest(2, 1, 2, 0), {{0, 2000}, {2500, kWaveFrames}}},
      {"the loop region loops once", PlanRequest(2, 7, 0, 1), {{0, 3200}, {3000, kWaveFrames}}},
  };
  for (TPlannedPlay const& play : plays)
  {
    SCOPED_TRACE(play.name);
    m_captureStart = QFile(FilePath("played.raw")).size();
    TPlayRegion region = play.region;
    ASSERT_EQ(1, m_wave->PlayRegion(&region));
    ASSERT_TRUE(ProcessUntil([&] { return !Idle(); }));
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    QCoreApplication::processEvents();
    g_mainThreadVitalMessageManager.ExecuteAll();
    std::vector<int64_t> expected;
    for (auto const& run : play.heard)
      for (int64_t frame = run.first; frame < run.second; ++frame)
        expected.push_back(frame);
    std::vector<int64_t> const heard = HeardFrames();
    ASSERT_EQ(expected.size(), heard.size());
    for (size_t k = 0; k < heard.size(); ++k)
      ASSERT_EQ(expected[k], heard[k]) << "frame " << k;
  }

  // sox's own reading of the three passes, sample for sample on both channels.
  QString const reference = FilePath("passes.wav");
  ASSERT_EQ(0, QProcess::execute(
                   "sox", {"-D", FilePath("ramp.wav"), reference, "trim", "1000s", "100s", "repeat", "2"}));
  int channels = 0;
  std::vector<int32_t> const words = SndfileWords(reference, &channels);
  ASSERT_EQ(2, channels);
  ASSERT_EQ(size_t(600), words.size());
  m_captureStart = QFile(FilePath("played.raw")).size();
  TPlayRegion loop = plays[0].region;
  ASSERT_EQ(1, m_wave->PlayRegion(&loop));
  ASSERT_TRUE(ProcessUntil([&] { return !Idle(); }));
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> const played = Captured(channel);
    auto const first = std::find_if(played.begin(), played.end(), [](float v) { return v != 0.0f; });
    ASSERT_GE(played.end() - first, 300);
    for (size_t k = 0; k < 300; ++k)
      ASSERT_EQ(double(words[2 * k + size_t(channel)]) / 2147483648.0, double(first[long(k)]))
          << "channel " << channel << " frame " << k;
  }
}

namespace
{
TWave* s_queriedWave = nullptr;
TAudioObject* QueriedWave()
{
  return s_queriedWave;
}
} // namespace

// With no view that takes the play, the play key plays the active file and a second press stops it;
// the start command starts it, the stop command stops it.
TEST_F(GlobalPlayTest, WithoutAViewThePlayKeyTogglesAndTheStartAndStopCommandsDoWhatTheySay)
{
  QLineEdit elsewhere(m_workspace.get());
  elsewhere.show();
  elsewhere.setFocus(Qt::OtherFocusReason);
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::focusWidget() == &elsewhere; }));
  s_queriedWave = m_wave.get();
  TActiveAudioObjectQuery const previous = SetActiveAudioObjectQuery(&QueriedWave);
  m_wave->SetCursorPosition(0);

  m_workspace->_ActGlobalPlay(0);
  ASSERT_TRUE(PumpUntil([&] { return m_engine->IsPlaying(m_wave.get()) && GetPlaybackPosition() > 1000; }));
  m_workspace->_ActGlobalPlay(0);
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  QCoreApplication::processEvents();
  g_mainThreadVitalMessageManager.ExecuteAll();
  std::vector<int64_t> const heard = HeardFrames();
  ASSERT_FALSE(heard.empty());
  EXPECT_LT(heard.back(), kWaveFrames - 1) << "stopped, not played to the end";

  // Stopped, the start command plays from the cursor.
  m_captureStart = QFile(FilePath("played.raw")).size();
  m_workspace->_ActGlobalPlayStart();
  ASSERT_TRUE(ProcessUntil([&] { return !Idle(); }));
  m_workspace->_ActGlobalPlayStop();
  ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
  SetActiveAudioObjectQuery(previous);
  s_queriedWave = nullptr;
}
