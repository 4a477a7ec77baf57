/*
 * Playback slots circulate between a free list and a ready list: the producer queues a slot, a
 * device block takes the oldest, mixes it into the outputs and gives it back, which zeroes its
 * status word and may wake the producer. Record buffers travel one way, from a lock-free stack
 * through the callback to the relay. The engine mutex guards the playback lists and the plain
 * fields, while atomics carry the fade handshake and the failure flag. StartStreaming has to come
 * before QueuePlaybackBuffer and SetRecordTarget, because a stopped engine ignores queued buffers
 * and a record start clears the target. The free functions at the end forward to one global engine
 * and fall back to fixed answers while it does not exist.
 */
#include "source/devices/TKestroStreamingEngine.h"

#include "core/runtime/PlatformServices.h"
#include "core/runtime/TTimeMetrics.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/StreamingServices.h"
#include "source/devices/TAbstractKestroEngine.h"
#include "source/devices/TRecordRelay.h"
#include "source/documents/base/AppLogCategories.h"

#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <chrono>

// Created by GetStreamingEngine and deleted by DestroyStreamingEngine; the free functions below
// test it for null.
TKestroStreamingEngine* g_streamingEngine = nullptr;
bool (*g_isApplicationShuttingDown)() = nullptr;
std::atomic<int32_t> g_streamingPreparations{0};
std::atomic<uint32_t> g_lastPreparationStart{0};

namespace
{
// How long the callback keeps trying the engine mutex before it gives a silent block.
constexpr std::chrono::microseconds kEngineMutexSpin{5};

// On true the caller owns the mutex and must unlock it. The loop spins instead of sleeping, since
// a sleep could cost the device its block. The first attempt comes before the first look at the
// clock, so a free mutex is tried at least once.
bool TryLockBriefly(QMutex& mutex)
{
  auto const until = std::chrono::steady_clock::now() + kEngineMutexSpin;
  do
  {
    if (mutex.tryLock())
      return true;
  } while (std::chrono::steady_clock::now() < until);
  return false;
}

void Zero(float* buffer, int32_t frames)
{
  // The count goes in as bytes: 512 frames are 2048 bytes. All-zero bytes are 0.0f.
  FastZeroEx(buffer, frames * static_cast<int>(sizeof(float)));
}

void WriteStatus(int32_t* word)
{
  // The release store makes everything the engine did with the buffer visible to a producer that
  // reads the 0 with acquire order. A null word means that nobody is to be told.
  if (word)
    __atomic_store_n(word, 0, __ATOMIC_RELEASE);
}
} // namespace

TKestroStreamingEngine::TKestroStreamingEngine() : m_relay(new TRecordRelay) {}

TKestroStreamingEngine::~TKestroStreamingEngine()
{
  // The relay goes while the mutexes and lists still exist, because members are destroyed after
  // this body.
  delete m_relay;
}

// With openOnly set, outputs marked done keep their content; without it, each output that has a
// buffer is cleared.
void TKestroStreamingEngine::ZeroOutputs(TKestroIoBlock& block, bool openOnly)
{
  for (int32_t i = 0; i < block.outputCount; ++i)
    if (block.outputs[i].buffer && !(openOnly && block.outputs[i].done))
      Zero(block.outputs[i].buffer, block.blockSize);
}

// The caller holds the engine mutex and has already detached the buffer from the ready list, so it
// counts once in the sum below.
void TKestroStreamingEngine::GiveBack(TKestroQueuedBuffer* buffer)
{
  // From here the slot can be queued again, and the zero status word tells the producer that its
  // samples are no longer read.
  m_freeBuffers.Append(buffer);
  WriteStatus(buffer->statusWord);
  // The producer is woken once half of the buffers are free and then fills them in one go: one
  // wake-up per batch rather than one per device block, with half the ring still queued meanwhile.
  int const free = m_freeBuffers.GetCount();
  // With four buffers the first return gives 1 free of 4, below the threshold of 2, and the second
  // one sets the event. With a single buffer the half rounds down to 0, so max raises the
  // threshold to 1 and that one return is enough.
  if (free >= std::max(1, (free + m_readyBuffers.GetCount()) / 2))
    m_freeBufferEvent.Set(true);
}

void TKestroStreamingEngine::StreamIoBuffers(TKestroIoBlock& block)
{
  // Collects the reasons to wake the relay, so that it is woken once per block and after the
  // mutexes are released.
  bool wake = false;
  // The exchange comes first in the condition, so the start is used up by the first block even
  // when diagnostics are off.
  if (!m_startLogged.exchange(true, std::memory_order_relaxed) && g_diagAudioStreaming)
  {
    m_relay->Log(TRecordRelay::kLogExecuting);
    wake = true;
  }
  if (g_playbackProblemTime.exchange(0) != 0 && g_diagAudioStreaming)
  {
    m_relay->Log(TRecordRelay::kLogNoMoreProblem);
    wake = true;
  }
  // The failure flag is tested before the lock attempt, so this branch never holds the streaming
  // mutex and has nothing to unlock.
  if (m_failed.load(std::memory_order_relaxed) || !m_streamingMutex.tryLock())
  {
    ZeroOutputs(block, false);
    if (wake)
      m_relay->Wake();
    return;
  }
  // The engine mutex is tried last: whenever this branch is taken it was not obtained, and only
  // the streaming mutex has to be released. The order, streaming before engine, is the one a
  // device preparation uses.
  if (!g_kestroEngine || g_kestroEngine->startedWord.load(std::memory_order_acquire) == 0 ||
      !TryLockBriefly(m_engineMutex))
  {
    ZeroOutputs(block, false);
    m_streamingMutex.unlock();
    if (wake)
      m_relay->Wake();
    return;
  }
  // Read once for the whole block. A request that arrives later in the block is neither faded nor
  // acknowledged until the next one.
  int32_t const fade = m_fadeWord.load(std::memory_order_acquire);
  bool acknowledge = true;
  // An exception must not leave either mutex locked, so it is caught here and both unlocks below
  // still run.
  try
  {
    for (int32_t i = 0; i < block.outputCount; ++i)
      block.outputs[i].done = false;
    for (int32_t i = 0; i < block.inputCount; ++i)
      block.inputs[i].done = false;
    if (m_silentBlocks > 0)
    {
      ZeroOutputs(block, true);
      --m_silentBlocks;
    }
    if (m_playbackOn && !m_recordOn && m_playedBlocks == 0 && m_readyBuffers.IsEmpty())
    {
      // Waiting for the first buffer: nothing advances and a fade request waits.
      ZeroOutputs(block, true);
      acknowledge = false;
    }
    else
    {
      // Catching up: one queued buffer is dropped for every block that had to stay silent.
      bool play = false;
      if (!m_readyBuffers.IsEmpty() && !m_holdPlayback)
        for (;;)
        {
          // With 2 missed blocks and 4 queued buffers, two are dropped and the third plays, so
          // playback is back on the device's time line. With 3 missed and 1 queued, that one is
          // dropped, the list is empty, and this block stays silent and raises the count from 2 to
          // 3 again.
          if (m_missedBlocks == 0)
          {
            play = true;
            break;
          }
          --m_missedBlocks;
          GiveBack(m_readyBuffers.Detach(m_readyBuffers.GetHead()));
          if (m_readyBuffers.IsEmpty())
            break;
        }
      if (play)
        RecordMonitorPlay(block, fade);
      else
      {
        if (m_playbackOn)
          ++m_missedBlocks;
        // Clears the outputs before RecordMonitorPlay, which may still write monitored inputs over
        // the silence.
        ZeroOutputs(block, true);
        if (m_recordOn)
        {
          if (m_notify)
            m_notify(2, 0);
          RecordMonitorPlay(block, fade);
        }
        else
          m_devicePosition = block.samplePosition;
      }
      // The relay runs only for what the block gave it: a playback block alone wakes nobody.
      wake = wake || m_relay->HasWork();
    }
  }
  catch (...)
  {
    // Later blocks are silent from now on, until ClearFailure resets the flag.
    m_failed.store(true);
    m_relay->Log(TRecordRelay::kLogFailed);
    wake = true;
  }
  // A silent block acknowledges too, since the waiter only needs to know that the sound has ended.
  // The value 2 stays until playback is started or stopped, and mapped playback is silenced
  // meanwhile.
  if (fade == 1 && acknowledge)
    m_fadeWord.exchange(2);
  m_engineMutex.unlock();
  m_streamingMutex.unlock();
  // Woken after both unlocks, so that the relay does not run into mutexes this thread still holds.
  if (wake)
    m_relay->Wake();
}

void TKestroStreamingEngine::RecordMonitorPlay(TKestroIoBlock& block, int32_t fade)
{
  int32_t const frames = block.blockSize;
  m_devicePosition = block.samplePosition;
  if (m_holdPlayback && m_readyBuffers.GetCount() == m_bufferCount.load(std::memory_order_relaxed))
  {
    m_holdPlayback = false;
    m_missedBlocks = 0;
  }
  TKestroQueuedBuffer* playBuffer = nullptr;
  if (m_playbackOn && !m_readyBuffers.IsEmpty())
    playBuffer = m_readyBuffers.Detach(m_readyBuffers.GetHead());
  // Room in the relay is checked before a buffer leaves the stack, because the Push at the end
  // must be able to hand it on.
  wavehdr_tag* recordBuffer = nullptr;
  if (m_recordOn && m_recordTarget && m_relay->HasRoom())
  {
    recordBuffer = m_recordNodes.load(std::memory_order_acquire);
    // A failed exchange reloads the head, for instance after the recorder pushed another buffer,
    // and the loop tries again with that one. It ends with null when the stack is empty. Reading
    // next is sound because buffers are taken off by one thread at a time.
    while (recordBuffer &&
           !m_recordNodes.compare_exchange_weak(recordBuffer, recordBuffer->next, std::memory_order_acquire))
    {
    }
    // Cuts the link into the stack before the header is handed on.
    if (recordBuffer)
      recordBuffer->next = nullptr;
  }

  int32_t const channels = m_recordChannels;
  // Computed in 64 bits so that channels times frames cannot overflow. Two channels of 512 frames
  // need 4096 bytes.
  int64_t const wantedBytes = int64_t(channels) * frames * 4;
  // With two channels a buffer of 1004 bytes is too small for 512 frames: it holds 125 whole
  // frames of 8 bytes, which are written as zeros and reported as 1000 bytes.
  bool const tooSmall = recordBuffer && recordBuffer->bufferLength < wantedBytes;
  int32_t const frameBytes = channels * 4;
  // A short buffer records its whole frames, as zeros.
  int32_t const recordFrames =
      !recordBuffer || channels == 0
          ? 0
          : (tooSmall ? std::max(0, recordBuffer->bufferLength) / frameBytes : frames);
  if (recordBuffer)
  {
    if (tooSmall)
      RaiseStreamingProblem(1);
    // The map turns a device port into a record channel, and a negative entry means not recorded.
    // With the map {-1, 0, 1}, port 2 is channel 1 of 2 and its sample k lands at index k * 2 + 1.
    for (int32_t i = 0; i < block.inputCount; ++i)
    {
      TKestroPortBuffer const& input = block.inputs[i];
      int32_t const port = input.portIndex;
      if (port < 0 || port >= static_cast<int32_t>(m_inputPortMap.size()))
        continue;
      int32_t const ch = m_inputPortMap[static_cast<size_t>(port)];
      if (ch < 0 || ch >= channels)
        continue;
      float* out = recordBuffer->data;
      if (out)
      {
        if (tooSmall)
          for (int32_t k = 0; k < recordFrames; ++k)
            out[k * channels + ch] = 0.0f;
        else
          for (int32_t k = 0; k < frames; ++k)
            out[k * channels + ch] = input.buffer[k];
      }
      // Monitoring sits inside the record branch, so it happens in blocks that obtained a record
      // buffer.
      if (!m_monitorOn || ch >= static_cast<int32_t>(m_activeMonitorPorts.size()))
        continue;
      int32_t const monitorPort = m_activeMonitorPorts[static_cast<size_t>(ch)];
      int32_t const position = monitorPort < 0 ? -1 : block.OutputPosition(monitorPort);
      if (position < 0 || position >= block.outputCount)
        continue;
      TKestroPortBuffer& output = block.outputs[position];
      if (output.done || !output.buffer)
        continue;
      for (int32_t k = 0; k < frames; ++k)
        output.buffer[k] = input.buffer[k] * m_speakerGain;
      output.filled = true;
      // Without mixing the monitored input owns this output: done keeps later inputs and the
      // playback buffer away from it. With mixing, playback is added on top.
      output.done = !m_monitorMix;
    }
  }

  // Makes the block count once, however many outputs it feeds.
  bool counted = false;
  for (int32_t i = 0; i < block.outputCount; ++i)
  {
    TKestroPortBuffer& output = block.outputs[i];
    if (!output.buffer)
      continue;
    // Outputs that no input was monitored on are cleared, as playback may not reach them.
    if (m_monitorOn && !output.filled && !output.done)
      Zero(output.buffer, frames);
    if (!playBuffer || !m_playbackOn)
      continue;
    int32_t const port = output.portIndex;
    if (port < 0 || port >= static_cast<int32_t>(m_activeOutputPortMap.size()))
      continue;
    int32_t const c = m_activeOutputPortMap[static_cast<size_t>(port)];
    if (c < 0)
      continue;
    // A buffer of another size is not played in part. It is reported, its outputs stay silent
    // unless a monitor filled them, and it is still given back below.
    if (playBuffer->frames != frames)
    {
      RaiseStreamingProblem(0);
      m_relay->LogBlockSizeProblem(frames, playBuffer->frames);
      if (!output.filled && !output.done)
        Zero(output.buffer, frames);
    }
    else if (c >= playBuffer->channels)
    {
      // The map names a channel that the buffer lacks: a mono buffer under the map {0, 1} leaves
      // port 1 silent.
      if (!output.filled && !output.done)
        Zero(output.buffer, frames);
    }
    else if (!output.done)
    {
      // In a buffer of 512 frames, channel 1 starts at sample 512.
      float const* source = playBuffer->samples + int64_t(c) * playBuffer->frames;
      float const gain = m_speakerGain;
      if (output.filled)
      {
        if (gain == 1.0f)
          for (int32_t k = 0; k < frames; ++k)
            output.buffer[k] += source[k];
        else
          for (int32_t k = 0; k < frames; ++k)
            output.buffer[k] += gain * source[k];
      }
      else
        for (int32_t k = 0; k < frames; ++k)
          output.buffer[k] = gain * source[k];
      output.filled = true;
      if (fade == 1)
      {
        // Bounded by the block, so a short block fades over its whole length.
        int32_t const n =
            std::min(static_cast<int32_t>(FramesFromMilliseconds(10, m_sampleRate.load())), frames);
        float const step = n > 0 ? 1.0f / static_cast<float>(n) : 0.0f;
        float factor = 1.0f;
        for (int32_t k = 0; k < n; ++k)
        {
          // Stepping before multiplying brings the last sample to about zero. With 441 fade frames
          // in a block of 512, frames 71 to 511 are scaled from 440/441 down.
          factor -= step;
          output.buffer[frames - n + k] *= factor;
        }
      }
      else if (fade >= 2)
        Zero(output.buffer, frames);
    }
    if (!counted)
    {
      counted = true;
      // The origin is the device position of the first block that reaches a mapped output, not the
      // moment of the start call.
      if (m_playedBlocks == 0)
        m_startPosition = m_devicePosition;
      ++m_playedBlocks;
    }
  }
  // Given back only after the last output has read it, because the zero status word lets the
  // producer reuse the samples.
  if (playBuffer)
    GiveBack(playBuffer);
  if (recordBuffer)
  {
    recordBuffer->bytesRecorded = static_cast<uint32_t>(int64_t(recordFrames) * frameBytes);
    m_relay->Push(m_recordTarget, *recordBuffer);
  }
}

// Returns 0 on success, also for a part that is already running, and -1 when the device engine is
// absent or does not start.
int TKestroStreamingEngine::StartStreaming(bool startRecord, bool startPlayback)
{
  // The device engine's calls block on "Kestro Commands": they are made without the engine mutex, so
  // that a device block arriving meanwhile is not held up behind them.
  TAbstractKestroEngine* engine = g_kestroEngine;
  if (startPlayback)
  {
    bool on = false;
    {
      QMutexLocker const lock(&m_engineMutex);
      on = m_playbackOn;
      // Makes the first block that plays set a new start position.
      if (!on)
        m_playedBlocks = 0;
    }
    if (!on)
    {
      if (engine && engine->IsStarted())
      {
        // Started by the device preparation: its block size is read here all the same, or the latency
        // and the played position would count no block.
        int32_t const frames = engine->GetProcessBlockSize();
        QMutexLocker const lock(&m_engineMutex);
        m_startPosition = m_devicePosition;
        m_blockFrames = frames;
      }
      else
      {
        {
          QMutexLocker const lock(&m_engineMutex);
          m_silentBlocks = 2;
        }
        if (!engine || !engine->StartEngine())
        {
          QMutexLocker const lock(&m_engineMutex);
          m_startPosition = 0;
          qCWarning(LogAudioStreaming()) << "ASIOStart #1 error";
          return -1;
        }
        int32_t const frames = engine->GetProcessBlockSize();
        QMutexLocker const lock(&m_engineMutex);
        m_missedBlocks = 0;
        m_startPosition = 0;
        m_devicePosition = 0;
        m_blockFrames = frames;
      }
      QMutexLocker const lock(&m_engineMutex);
      // A 2 left over from an earlier fade would silence each new playback block, so it is cleared
      // before playback is switched on.
      m_fadeWord.exchange(0);
      m_playbackOn = true;
    }
  }
  if (startRecord)
  {
    bool on = false;
    {
      QMutexLocker const lock(&m_engineMutex);
      on = m_recordOn;
      // A new recording begins without a target, and the callback takes no record buffer until
      // SetRecordTarget supplies one.
      if (!on)
        m_recordTarget = nullptr;
    }
    if (!on)
    {
      m_relay->SetTarget(nullptr);
      if (!engine || !engine->IsStarted())
      {
        if (!engine || !engine->StartEngine())
        {
          qCWarning(LogAudioStreaming()) << "ASIOStart #2 error";
          return -1;
        }
      }
      {
        int32_t const frames = engine->GetProcessBlockSize();
        QMutexLocker const lock(&m_engineMutex);
        m_blockFrames = frames;
      }
      QMutexLocker const lock(&m_engineMutex);
      // Set last, when the device is running and the block size is known.
      m_recordOn = true;
    }
  }
  return 0;
}

// Switches the engine's own parts off and leaves the device running. Parts that are already off
// are skipped.
void TKestroStreamingEngine::StopStreaming(bool stopRecord, bool stopPlayback)
{
  QMutexLocker const lock(&m_engineMutex);
  if (stopPlayback && m_playbackOn)
  {
    // Locks the engine mutex a second time, which works because it is recursive. The flush zeroes
    // the status words of the buffers still queued.
    FlushStreaming(false);
    m_playbackOn = false;
    m_fadeWord.exchange(0);
    m_missedBlocks = 0;
  }
  if (stopRecord && m_recordOn)
  {
    // Forgets the waiting record buffers without deleting them.
    m_recordNodes.store(nullptr, std::memory_order_relaxed);
    m_recordOn = false;
    m_recordTarget = nullptr;
    m_monitorOn = false;
    m_relay->SetTarget(nullptr);
  }
}

void TKestroStreamingEngine::FlushStreaming(bool resetOrigin)
{
  QMutexLocker const lock(&m_engineMutex);
  // GiveBack releases each buffer as if it had played, so the producer finds its status word at 0.
  while (TKestroQueuedBuffer* buffer = m_readyBuffers.GetHead())
    GiveBack(m_readyBuffers.Detach(buffer));
  // A flush ends the producer's wait at once.
  if (!m_freeBuffers.IsEmpty())
    m_freeBufferEvent.Set(true);
  // Otherwise the next buffers queued would be dropped to make up for silence before the flush.
  m_missedBlocks = 0;
  if (resetOrigin)
    m_startPosition = m_devicePosition;
}

// Only the pointers are stored. The samples and the status word must stay valid until the engine
// has written 0 to the word.
void TKestroStreamingEngine::QueuePlaybackBuffer(float* samples, int32_t* statusWord, int32_t channels,
                                                 int32_t frames)
{
  QMutexLocker const lock(&m_engineMutex);
  if (!m_playbackOn)
    return;
  TKestroQueuedBuffer* buffer = m_freeBuffers.GetHead();
  if (buffer)
  {
    m_freeBuffers.Detach(buffer);
    buffer->samples = samples;
    buffer->statusWord = statusWord;
    buffer->channels = channels;
    buffer->frames = frames;
    m_readyBuffers.Append(buffer);
  }
  // With four slots the event stays set after the first three queues and is cleared by the fourth.
  // The producer then waits until GiveBack has freed half of them.
  m_freeBufferEvent.Set(!m_freeBuffers.IsEmpty());
}

bool TKestroStreamingEngine::WaitForFreeAudioPlaybackBuffer()
{
  if (m_freeBufferEvent.WaitForIt(2000))
    return true;
  {
    // The device stopped giving buffers back before half of them were free: a free one still counts.
    QMutexLocker const lock(&m_engineMutex);
    if (!m_freeBuffers.IsEmpty())
      return true;
  }
  qCWarning(LogAudioStreaming()) << "WaitForFreeAudioPlaybackBuffer time out";
  return false;
}

int32_t TKestroStreamingEngine::GetStreamingState()
{
  // The state is the number of buffers queued and not yet taken by the callback.
  QMutexLocker const lock(&m_engineMutex);
  return m_readyBuffers.GetCount();
}

int32_t TKestroStreamingEngine::GetStreamingLatencyFrames(int32_t buffers) const
{
  // A count of 0 or less stands for the configured one: 4 buffers of 512 frames give 2048.
  return m_blockFrames.load(std::memory_order_relaxed) *
         (buffers > 0 ? buffers : m_bufferCount.load(std::memory_order_relaxed));
}

int64_t TKestroStreamingEngine::GetStreamingPosition(bool reset)
{
  QMutexLocker const lock(&m_engineMutex);
  // Before the first played block there is no valid origin to measure from.
  if (m_playedBlocks == 0)
    return 0;
  if (reset)
  {
    m_startPosition = m_devicePosition;
    m_playedBlocks = 0;
    return 0;
  }
  // One block is subtracted because the device position is that of the newest block. With a start
  // at 10000, blocks of 512 and a device position of 12048, the result is 1536. During the first
  // block the difference is -512, which max turns into 0.
  return std::max<int64_t>(0, m_devicePosition - m_startPosition - m_blockFrames.load());
}

// Asks the callback to fade out and waits for at most about 200 ms: 19 sleeps of 10 ms and a last
// one. The caller must not hold the engine mutex, or the callback could not lock it and would
// never acknowledge.
void TKestroStreamingEngine::WaitStreamingCallbackIdle()
{
  int32_t expected = 0;
  // Only 0 may become 1. If a fade is already requested or finished, the call returns without
  // waiting.
  if (!m_fadeWord.compare_exchange_strong(expected, 1))
    return;
  if (m_fadeWord.load() == 2)
    return;
  for (int i = 0; i < 19; ++i)
  {
    QThread::msleep(10);
    if (m_fadeWord.load() == 2)
      return;
  }
  QThread::msleep(10);
}

// The header must not be in the stack already, as linking it again would close the list into a
// ring.
void TKestroStreamingEngine::PushRecordBuffer(wavehdr_tag* header)
{
  if (!header)
    return;
  wavehdr_tag* head = m_recordNodes.load(std::memory_order_relaxed);
  do
    header->next = head;
  // The release order publishes the header and its next link to the callback's acquire load. A
  // failed exchange puts the current head into head, and the link is written anew.
  while (!m_recordNodes.compare_exchange_weak(head, header, std::memory_order_release,
                                              std::memory_order_relaxed));
}

void TKestroStreamingEngine::SetRecordTarget(QObject* target, bool monitorOn, bool monitorMix)
{
  // The engine's target and the relay's change under one lock, so no device block sees them
  // differ.
  QMutexLocker const lock(&m_engineMutex);
  m_recordTarget = target;
  m_monitorOn = monitorOn;
  m_monitorMix = monitorMix;
  m_relay->SetTarget(target);
}

void TKestroStreamingEngine::SetRecordFlags(bool monitorOn, bool monitorMix)
{
  QMutexLocker const lock(&m_engineMutex);
  m_monitorOn = monitorOn;
  m_monitorMix = monitorMix;
}

int32_t TKestroStreamingEngine::GetStreamingSpeakerSet(float* gain)
{
  QMutexLocker const lock(&m_engineMutex);
  if (gain)
    *gain = m_speakerGain;
  return m_speakerSet;
}

void TKestroStreamingEngine::SetStreamingSpeakerGain(int32_t set, float gain)
{
  QMutexLocker const lock(&m_engineMutex);
  // A negative gain or set leaves that value as it is, so either can be changed alone.
  if (gain >= 0.0f)
    m_speakerGain = gain;
  if (set >= 0)
    m_speakerSet = set;
  // The stored set is never negative, which makes the cast valid. A set beyond the stored maps is
  // remembered, but the active maps stay as they were.
  size_t const index = static_cast<size_t>(m_speakerSet);
  if (index < m_outputPortMaps.size())
    m_activeOutputPortMap = m_outputPortMaps[index];
  if (index < m_monitorPortLists.size())
    m_activeMonitorPorts = m_monitorPortLists[index];
}

// Replaces the stored maps only. The active output and monitor maps are copies, which
// SetStreamingSpeakerGain refreshes.
void TKestroStreamingEngine::SetPortMaps(std::vector<int32_t> const& inputPortMap,
                                         std::vector<std::vector<int32_t>> const& monitorPortLists,
                                         std::vector<std::vector<int32_t>> const& outputPortMaps)
{
  SetInputPortMap(inputPortMap, monitorPortLists);
  SetOutputPortMaps(outputPortMaps);
}

void TKestroStreamingEngine::SetInputPortMap(std::vector<int32_t> const& inputPortMap,
                                             std::vector<std::vector<int32_t>> const& monitorPortLists)
{
  QMutexLocker const lock(&m_engineMutex);
  m_inputPortMap = inputPortMap;
  m_monitorPortLists = monitorPortLists;
}

void TKestroStreamingEngine::SetOutputPortMaps(std::vector<std::vector<int32_t>> const& outputPortMaps)
{
  QMutexLocker const lock(&m_engineMutex);
  m_outputPortMaps = outputPortMaps;
}

void TKestroStreamingEngine::SetPlaybackBufferCount(int32_t count)
{
  QMutexLocker const lock(&m_engineMutex);
  m_bufferCount.store(std::max(0, count));
  // With a count of 4, 1 free and 3 ready, the free one is deleted, four new ones are made and the
  // ready ones are deleted below. The lists own their items.
  if (m_freeBuffers.GetCount() != m_bufferCount.load())
  {
    m_freeBuffers.DeleteAll();
    while (m_freeBuffers.GetCount() < m_bufferCount.load())
      m_freeBuffers.Append(new TKestroQueuedBuffer);
  }
  m_readyBuffers.DeleteAll();
  m_freeBufferEvent.Set(true);
}

void TKestroStreamingEngine::UpdateRecordChannels()
{
  QMutexLocker const lock(&m_engineMutex);
  // Gaps are not counted: the map {0, 2} gives two channels, and RecordMonitorPlay then skips the
  // port mapped to channel 2.
  m_recordChannels = static_cast<int32_t>(
      std::count_if(m_inputPortMap.begin(), m_inputPortMap.end(), [](int32_t c) { return c >= 0; }));
}

void TKestroStreamingEngine::WaitRelayIdle()
{
  m_relay->Drain();
}

int32_t TKestroStreamingEngine::GetMissedBlocks()
{
  QMutexLocker const lock(&m_engineMutex);
  return m_missedBlocks;
}

// The free functions

TKestroStreamingEngine* GetStreamingEngine(int64_t (*notify)(int32_t, int64_t))
{
  if (!g_streamingEngine)
    g_streamingEngine = new TKestroStreamingEngine;
  // A null callback keeps the one set earlier, so callers can fetch the engine without disturbing
  // it.
  if (notify)
    g_streamingEngine->SetNotify(notify);
  return g_streamingEngine;
}

void DestroyStreamingEngine()
{
  TKestroStreamingEngine* engine = g_streamingEngine;
  // Cleared before the delete, so that the free functions already take their no-engine path.
  g_streamingEngine = nullptr;
  // The processor must not hand a later block to a deleted engine.
  if (g_proxyProcessor && g_proxyProcessor->GetBufferStreamer() == engine)
    g_proxyProcessor->SetBufferStreamer(nullptr);
  delete engine;
}

void NotifyStreamingStart()
{
  if (g_streamingEngine)
    g_streamingEngine->NotifyStreamingStart();
}

int StartStreaming(bool startRecord, bool startPlayback)
{
  // Without an engine this reports 0, the same as a successful start.
  return g_streamingEngine ? g_streamingEngine->StartStreaming(startRecord, startPlayback) : 0;
}

void StopStreaming(bool stopRecord, bool stopPlayback)
{
  if (g_streamingEngine)
    g_streamingEngine->StopStreaming(stopRecord, stopPlayback);
}

void FlushStreaming(bool resetOrigin)
{
  if (g_streamingEngine)
    g_streamingEngine->FlushStreaming(resetOrigin);
}

void QueuePlaybackBuffer(float* samples, int32_t* statusWord, int32_t channels, int32_t frames)
{
  if (g_streamingEngine)
    g_streamingEngine->QueuePlaybackBuffer(samples, statusWord, channels, frames);
}

bool WaitForFreeAudioPlaybackBuffer()
{
  // False without an engine, and at once rather than after the time out.
  return g_streamingEngine && g_streamingEngine->WaitForFreeAudioPlaybackBuffer();
}

int32_t GetStreamingState()
{
  return g_streamingEngine ? g_streamingEngine->GetStreamingState() : 0;
}

int32_t GetStreamingLatencyFrames(int32_t buffers)
{
  // The fallback of 4410 frames is 100 ms at the fallback rate of 44100.
  return g_streamingEngine ? g_streamingEngine->GetStreamingLatencyFrames(buffers) : 4410;
}

int64_t GetStreamingPosition(bool reset)
{
  return g_streamingEngine ? g_streamingEngine->GetStreamingPosition(reset) : 0;
}

int32_t GetStreamingSampleRate()
{
  return g_streamingEngine ? g_streamingEngine->GetStreamingSampleRate() : 44100;
}

void WaitStreamingCallbackIdle()
{
  if (g_streamingEngine)
    g_streamingEngine->WaitStreamingCallbackIdle();
}

int32_t PushRecordBuffer(wavehdr_tag* header)
{
  if (g_streamingEngine)
    g_streamingEngine->PushRecordBuffer(header);
  return 0;
}

int32_t SetRecordTarget(QObject* target, bool monitorOn, bool monitorMix)
{
  if (g_streamingEngine)
    g_streamingEngine->SetRecordTarget(target, monitorOn, monitorMix);
  return 0;
}

void SetRecordFlags(bool monitorOn, bool monitorMix)
{
  if (g_streamingEngine)
    g_streamingEngine->SetRecordFlags(monitorOn, monitorMix);
}

int32_t GetStreamingSpeakerSet(float* gain)
{
  if (g_streamingEngine)
    return g_streamingEngine->GetStreamingSpeakerSet(gain);
  // Without an engine the gain is 1.0, which leaves samples unchanged.
  if (gain)
    *gain = 1.0f;
  return 0;
}

void SetStreamingSpeakerGain(int32_t set, float gain)
{
  if (g_streamingEngine)
    g_streamingEngine->SetStreamingSpeakerGain(set, gain);
}

// A callback that ignores its arguments; its signature fits what GetStreamingEngine accepts.
int64_t OnStreamingNotify(int32_t, int64_t)
{
  return 0;
}

void OpenDeviceControlPanel(int loadedDevice)
{
  if (g_kestroEngine)
    g_kestroEngine->OpenControlPanel(loadedDevice);
}

void ReleaseStreamingDevice()
{
  if (g_kestroEngine)
    g_kestroEngine->ReleaseAudioDevice();
}

// Needs no engine and pays no heed to done, so monitored outputs are cleared too.
void SilenceBlockOutputs(TKestroIoBlock& block)
{
  for (int32_t i = 0; i < block.outputCount; ++i)
    if (block.outputs[i].buffer)
      Zero(block.outputs[i].buffer, block.blockSize);
}
