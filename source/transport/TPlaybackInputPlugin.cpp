/*
 * Feeds the playback queue with blocks pulled from the playback engine and decides when a pass is
 * over. A pass starts in OnStartProcessing, which prepares the engine's input, resets the counters
 * and takes over the source's format. Process then reads block by block; once the source gives
 * nothing more, Tail supplies silence until the engine reports the end or a stop. OnStopProcessing
 * finishes the engine's input. The remaining methods answer format questions, from the main
 * thread's document where they can and otherwise from the stored format.
 */
#include "source/transport/TPlaybackInputPlugin.h"

#include "core/runtime/NumericUtilities.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "core/runtime/TThread.h"
#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TPrePlaybackPlugin.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TAudioObject.h"
#include "source/transport/TPlaybackEngine.h"

#include <algorithm>
#include <cstring>

std::atomic<bool> g_playbackInputEndOfPass{false};
std::atomic<int64_t> g_playbackEndFrames{0};

namespace
{
constexpr int kMaxRate = 48000;
constexpr int kDefaultRate = 44100;
constexpr int kSilentEndBlock = 1024;
constexpr int kErrRead = -1019;
// Enough for the dry ring beyond the latency: one block of the playback queue.
constexpr int kDryRingReserve = 2048;
constexpr int kMaxChannels = 8;
// The main thread answers a format question within this, or the stored format stays.
constexpr unsigned long kRefreshWaitMs = 2000;

// The document being played, else the active one.
TAudioObject* DocumentOfPlayback(bool activeFallback)
{
  if (g_playbackEngine)
  {
    if (TAudioObject* document = g_playbackEngine->GetPlayingDocument())
      return document;
  }
  return activeFallback ? GetActiveAudioObject() : nullptr;
}
} // namespace

void SetPlaybackInputEndOfPass(bool flag)
{
  g_playbackInputEndOfPass.store(flag);
}

TPluginRef const& PlaybackInputPluginRef()
{
  static TPluginRef const ref("File Real-time Reader", 2);
  return ref;
}

TPlaybackInputPlugin::TPlaybackInputPlugin(CBQueueDispatcher callback, void* userData)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(PlaybackInputPluginRef());
  g_playbackInput.store(this);
}

TPlaybackInputPlugin::~TPlaybackInputPlugin()
{
  std::lock_guard<std::recursive_mutex> lock(formatMutex);
  TPlaybackInputTaps* mine = this;
  // Clears the global pointer only if it still names this object, so a reader constructed later
  // stays registered when an older one is destroyed.
  g_playbackInput.compare_exchange_strong(mine, nullptr);
}

int TPlaybackInputPlugin::Dispatcher(int opcode, void* ptr, int value, void* extra)
{
  // The document is consulted on the main thread only; other threads get the base class's answer.
  // The question also updates the stored rate or channel count, so it is not a pure read.
  if ((opcode == EOpGetOutputRate || opcode == EOpGetOutputChannels) && IsMainThread() && g_playbackEngine)
  {
    if (TAudioObject* document = DocumentOfPlayback(true))
    {
      if (opcode == EOpGetOutputRate)
      {
        inputSampleRate = outputSampleRate = document->m_sampleRate;
        return outputSampleRate;
      }
      inputChannels = outputChannels = document->m_channelCount;
      return outputChannels;
    }
  }
  return TAbstractAudioQueueElement::Dispatcher(opcode, ptr, value, extra);
}

int TPlaybackInputPlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  int rate = kDefaultRate;
  inputChannels = 2;
  TAudioObject* document = IsMainThread() ? DocumentOfPlayback(true) : nullptr;
  if (document)
  {
    rate = document->m_sampleRate;
    int const c = document->m_channelCount;
    outputChannels = c;
    // Anything but mono or stereo is offered to the queue as stereo, so 6 channels become 2. The
    // rate is limited in the same way: 96000 becomes 48000, and 0 becomes 44100.
    inputChannels = (c <= 0 || c > 2) ? 2 : c;
    if (rate < 1)
      rate = kDefaultRate;
    else if (rate > kMaxRate)
      rate = kMaxRate;
  }
  outputSampleRate = rate;
  outputChannels = inputChannels;
  sampleRate = rate;
  channels = inputChannels;
  reserved = 0;
  return 0;
}

// Reports limited values and leaves the stored format alone: with 6 channels stored, the caller is
// told 2.
int TPlaybackInputPlugin::OnFormatChange(int, int* outputChannelsOut, int* sampleRate, int* reserved, int*)
{
  std::lock_guard<std::recursive_mutex> lock(formatMutex);
  if (outputChannelsOut)
    *outputChannelsOut = (outputChannels == 1 || outputChannels == 2) ? outputChannels : 2;
  if (sampleRate)
    *sampleRate = outputSampleRate <= 0 ? kDefaultRate : std::min(outputSampleRate, kMaxRate);
  if (reserved)
    *reserved = 0;
  return 0;
}

void TPlaybackInputPlugin::OnRefreshFormat()
{
  TSamplePattern format;
  // Captures nothing, because it is passed as a plain function with its argument. With neither
  // active playback nor an active document, the default format stays in place.
  auto read = [](void* argument) -> int
  {
    auto* out = static_cast<TSamplePattern*>(argument);
    if (g_playbackEngine && g_playbackEngine->IsPlaybackActive())
      *out = g_playbackEngine->GetSourcePattern();
    else if (TAudioObject* active = GetActiveAudioObject())
      *out = *active;
    return 1;
  };
  bool executed = false;
  if (IsMainThread())
    read(&format);
  else if (ExecuteMainThreadProc(read, &format, kRefreshWaitMs, &executed) == 0 || !executed)
    return;
  channelLayout = format.GetStreamLayoutFlags();
  inputSampleRate = outputSampleRate = format.m_sampleRate;
  // The gains and taps hold eight channels.
  outputChannels = inputChannels = std::min(format.m_channelCount, kMaxChannels);
}

int TPlaybackInputPlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  std::lock_guard<std::recursive_mutex> lock(formatMutex);
  // Must come first: the source pattern read below is set by PrepareInput.
  if (!g_playbackEngine || !g_playbackEngine->PrepareInput())
    return -1;
  sourceFrames = 0;
  g_playbackEndFrames.store(0);
  TSamplePattern const s = g_playbackEngine->GetSourcePattern();
  int32_t const layout = s.GetStreamLayoutFlags();
  int result = 0;
  // The format of the previous pass is compared too. If OnRefreshFormat has already stored the new
  // rate, the members match the source, yet the queue is still rearranged because sourceFormat
  // holds the old one.
  bool const same = outputSampleRate == s.m_sampleRate && inputChannels == s.m_channelCount &&
                    sourceFormat.m_sampleRate == s.m_sampleRate &&
                    sourceFormat.m_channelCount == s.m_channelCount && layout == channelLayout;
  if (!same)
  {
    int const oldRate = outputSampleRate;
    int const oldChannels = inputChannels;
    // The new format is stored before the queue is asked to rearrange; if that returns 0, rate and
    // channel counts are put back and the start fails.
    inputSampleRate = outputSampleRate = s.m_sampleRate;
    outputChannels = inputChannels = s.m_channelCount;
    channelLayout = layout;
    if (CallQueue(EQueueRearrange) == 0)
    {
      inputSampleRate = outputSampleRate = oldRate;
      inputChannels = outputChannels = oldChannels;
      result = -1;
    }
  }
  // Tells Process to fetch the queue's latency at the first block of the pass.
  tailFrames = -1;
  sourceFormat = s;
  return result;
}

int TPlaybackInputPlugin::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  if (g_playbackEngine)
    g_playbackEngine->FinishInput();
  return 0;
}

void TPlaybackInputPlugin::CopyToDryRing(float* const* channels, int frames)
{
  TDryRing* ring = dryTap.load();
  if (!ring || !ring->channels || ring->capacity <= 0)
    return;
  int const n = std::min(frames, ring->capacity);
  for (int c = 0; c < ring->channelCount; ++c)
  {
    // Every channel starts at the shared write position, which moves only after the last channel
    // is copied. With capacity 2148, position 2000 and 512 frames, 148 go to the end, 364 to the
    // front, and the position becomes 364.
    int position = ring->writePosition;
    int done = 0;
    while (done < n)
    {
      int const chunk = std::min(n - done, ring->capacity - position);
      std::memcpy(ring->channels[c] + position, channels[c] + done, size_t(chunk) * sizeof(float));
      done += chunk;
      position = (position + chunk) % ring->capacity;
    }
  }
  ring->writePosition = (ring->writePosition + n) % ring->capacity;
  ring->fill = std::min(ring->capacity, ring->fill + n);
}

int TPlaybackInputPlugin::Tail(float* const* channels, int n)
{
  auto silence = [&](int frames)
  {
    for (int c = 0; c < outputChannels; ++c)
      std::memset(channels[c], 0, size_t(frames) * sizeof(float));
  };
  // A latency of 3000 with blocks of 2048 yields 2048 frames, then 952. The whole block is cleared
  // even when fewer frames are reported.
  if (tailFrames > 0)
  {
    int const t = std::min(n, tailFrames);
    silence(n);
    tailFrames -= t;
    return t;
  }
  // Computed once per pass from the frames really read, without the tail: 96000 source frames at
  // ratio 2.0 give 48000.
  if (g_playbackEndFrames.load() == 0)
  {
    TDelaySummary summary;
    if (CallQueue(EQueueDelaySummary, &summary) != 0 && summary.ratio > 0.0)
      g_playbackEndFrames.store(RoundToClosestInteger64(double(sourceFrames) / summary.ratio));
  }
  // An empty source or an unavailable ratio leaves the end unknown, so the pass ends here instead
  // of sending silence without limit.
  if (g_playbackEndFrames.load() == 0)
    return 0;
  silence(n);
  return std::min(n, kSilentEndBlock);
}

int TPlaybackInputPlugin::Process(TElementBuffers* block, int)
{
  // The exchange consumes the request, so it ends one pass only.
  if (g_playbackInputEndOfPass.exchange(false))
    return EResEndOfPass;
  // Asked to stop, or the writer has played everything out.
  if (!g_playbackEngine || g_playbackEngine->IsStopRequested() || g_playbackEngine->IsEndReached())
    return EResEndOfPass;
  float* const* channels = block->outPtrs ? block->outPtrs : block->inPtrs;
  int const n = block->frames;
  if (tailFrames == -1)
  {
    // Clamped to 0, since a stored -1 would make the next block repeat this setup.
    tailFrames = std::max(0, int(CallQueue(EQueueTotalLatency)));
    TDryRing* ring = dryTap.load();
    int* armed = dryTapArmed.load();
    if (ring && armed)
    {
      int const capacity = tailFrames + kDryRingReserve;
      // The ring's buffers are reused while channel count and capacity match; position and fill
      // restart with each pass.
      if (!ring->channels || ring->channelCount != inputChannels || ring->capacity != capacity)
      {
        ring->buffers.Resize(inputChannels, capacity, false);
        ring->channels = ring->buffers.GetChannels();
        ring->channelCount = inputChannels;
        ring->capacity = capacity;
      }
      ring->writePosition = 0;
      ring->fill = 0;
      *armed = 1;
    }
  }
  timer = TTimer(TTimer::EMilliseconds, true, TTimer::EHighResolutionCounter);
  int b = g_playbackEngine->ReadSourceBlock(channels, n);
  if (b == TPlaybackEngine::kNoPlaybackSource)
    b = -1;
  else
    block->sourceStamp = g_playbackEngine->GetSourceStamp();
  if (b > 0)
    sourceFrames += b;
  else if (b == 0)
    b = Tail(channels, n);
  // Tail silence enters the ring as well, so its content keeps step with the frames returned.
  if (b > 0)
    CopyToDryRing(channels, b);
  block->SetFrameCount(std::max(b, 0));
  block->readerTime = float(timer.GetElapsedTime());
  block->auxWord = 0;
  block->auxFlag = 0;
  block->chainTimer.Resume();
  if (b < 0)
    return kErrRead;
  // No frames means the tail is finished too, which ends the pass.
  return b == 0 ? EResEndOfPass : b;
}

TPlugin* CreatePlaybackInputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes*)
{
  return &(new TPlaybackInputPlugin(callback, userData))->handle;
}
