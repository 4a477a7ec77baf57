// A document started from the transport bar's Play reaches the device through the workspace, the
// "Playback Commands" thread and the engine's own loop; stop, move and the natural end reach the
// document from the main thread and from a worker.
#include "source/transport/PlaybackTestSupport.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/WorkspaceTransport.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstring>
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
  int PlayDocument(int) override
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
  template<typename F> bool PumpUntil(F condition)
  {
    for (int i = 0; i < 200000 && !condition(); ++i)
      PumpWhenDue();
    return condition();
  }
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
  m_bar->GetUi().m_play->click();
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
    m_bar->GetUi().m_play->click();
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
      m_bar->GetUi().m_stop->click();
    ASSERT_TRUE(PumpUntil([&] { return Idle(); })) << worker;
    ASSERT_TRUE(PumpUntil([&] { return Stopped(); })) << worker;
    EXPECT_FALSE(m_document.stops.back().endReached) << worker;
    EXPECT_GE(m_document.stops.back().lastPosition, 20000) << worker;
    EXPECT_LT(m_document.stops.back().lastPosition, kFrames) << worker;
  }
}
