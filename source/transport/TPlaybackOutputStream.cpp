/*
 * Cuts float blocks of varying length into the device's fixed buffers and follows them until they
 * are played. Open lays out one record per device buffer; WriteBlock runs Fill, which passes full
 * records to CompleteBuffer, and QueueReady gives them to the streaming engine and waits for a
 * free one. A record goes from free to filling, ready, queued and back to free, its in-use word
 * being the mark shared with the device thread. Flush interrupts this through m_flushing, while
 * Drain plays out the rest and ends in Close.
 */
#include "source/transport/TPlaybackOutputStream.h"

#include "core/runtime/MemoryAllocation.h"
#include "core/runtime/TException.h"
#include "core/runtime/TTimer.h"
#include "source/audiofile/SampleConversion.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/devices/TKestroStreamingEngine.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/meters/TAudioMeterManager.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QThread>

#include <algorithm>
#include <cstring>

std::atomic<int32_t> g_playbackOffsetPending{0};
std::atomic<int32_t> g_playbackOffsetApplied{0};
std::atomic<bool> g_restartPlayback{false};
std::atomic<bool> g_stopAllStreaming{false};
std::atomic<bool> g_audioConnectionsInvalid{false};

namespace
{
constexpr int32_t kBytesPerSample = 4;

bool HasOutputPorts()
{
  for (TPortVector const& ports : g_outputPortMaps)
    for (int32_t port : ports)
      if (port >= 0)
        return true;
  return false;
}

// The device's buffer slot is written by the streaming engine on the device thread.
int32_t LoadInUse(int32_t const& word)
{
  // Acquire keeps the writes into a buffer from moving ahead of the check that found it free.
  return __atomic_load_n(&word, __ATOMIC_ACQUIRE);
}

void StoreInUse(int32_t& word, int32_t value)
{
  // Release makes the samples and the byte count written before it visible to a thread that loads
  // the word with acquire.
  __atomic_store_n(&word, value, __ATOMIC_RELEASE);
}

bool FadeSetting()
{
  return g_audioStreamingConfig && g_audioStreamingConfig->shortFades;
}
} // namespace

int PrepareDeviceStreaming(int direction, int sampleRate, int bufferCount, int32_t* bufferSize,
                           int32_t* planeSize, uint32_t* deviceFormat, int32_t* assignedBytes)
{
  // Only playback is refused here for want of ports; a negative port number counts as not
  // assigned.
  if (direction == 1 && !HasOutputPorts())
  {
    qCInfo(LogAudioStreaming()) << "Invalid VST Audio Connections for playback";
    return 2;
  }
  int32_t blockBytes = 0;
  int32_t sampleType = 0;
  TPortVector const inputs = g_inputPortMap;
  std::vector<TPortVector> const monitors = g_monitorPorts;
  std::vector<TPortVector> const outputs = g_outputPortMaps;
  // A non-zero code returns before any output parameter is written, so callers may read them only
  // after 0.
  int const code = PrepareStreaming(direction, inputs, monitors, outputs, sampleRate, bufferCount,
                                    &blockBytes, &sampleType, false);
  if (code != 0)
    return code;
  if (bufferSize)
    *bufferSize = 2 * blockBytes;
  if (planeSize)
    *planeSize = blockBytes;
  if (assignedBytes)
  {
    // Counts the assigned ports only: ports 0, 1 and -1 with planes of 2048 bytes give 4096.
    int used = 0;
    for (TPortVector const& ports : (direction == 1 ? outputs : std::vector<TPortVector>{inputs}))
      for (int32_t port : ports)
        used += port >= 0 ? 1 : 0;
    *assignedBytes = used * blockBytes;
  }
  if (deviceFormat)
    *deviceFormat = EFormatFloat32;
  return 0;
}

int32_t GetStreamingBufferFrames()
{
  if (!g_streamingEngine)
    return 4410;
  return GetStreamingLatencyFrames(0);
}

void ReportBufferSizeMismatch(int direction)
{
  if (direction == 0 || direction == 2)
    g_restartPlayback.store(true);
  else if (direction == 1)
    g_stopAllStreaming.store(true);
}

QString GetDeviceStreamingErrorText(int type, int value)
{
  switch (type)
  {
  case 1:
    return QCoreApplication::translate("Playback",
                                       "The audio card output could not be set to this sample rate: %1 Hz\n"
                                       "Either the device does not support this sample rate, or it is in "
                                       "slave-mode and its sample rate cannot be changed by $APP_NAME$.")
        .arg(value);
  case 2:
    return QCoreApplication::translate(
        "Playback",
        "The VST audio connections are not valid. Check the <b>VST Audio Connections</b> dialog.");
  case 3:
    return QCoreApplication::translate("Playback",
                                       "This file can't be played without resetting the audio device. Please "
                                       "stop recording or monitoring, or wait to play this file.");
  default:
    return QString();
  }
}

QString GetPlaybackStartFailureText()
{
  return QCoreApplication::translate(
      "Playback", "Playback did not start successfully. This may be because:\n\n- Your audio device does not "
                  "support the output sample rate or number of channels.\n\n- The input of your audio device "
                  "is used (e.g. for recording), and the input settings are not compatible with the output "
                  "settings.\n\n- Another application already uses the audio output device.");
}

TPlaybackOutputStream::TPlaybackOutputStream(TPlaybackEngine& engine) : m_engine(engine) {}

TPlaybackOutputStream::~TPlaybackOutputStream()
{
  Close();
}

bool TPlaybackOutputStream::IsStopRequested() const
{
  return m_engine.IsStopRequested();
}

void TPlaybackOutputStream::ResetFade()
{
  // Any non-zero value means that a fade is running. At 44100 Hz it lasts 441 frames with a step
  // of 1/441: the first frame is silent, the last is scaled by 440/441, and what follows passes
  // unchanged. m_sampleRate must be set before the call.
  m_fadeInActive = (FadeSetting() || m_fadeInRequested) ? -1 : 0;
  m_fadeGain = 0;
  // Below 100 Hz a hundredth of a second is no frame: no fade-in.
  int32_t const frames = m_sampleRate / 100;
  m_fadeFramesLeft = frames;
  m_fadeStep = frames > 0 ? 1.0f / float(frames) : 0.0f;
  if (frames <= 0)
    m_fadeInActive = 0;
}

void TPlaybackOutputStream::FreeBuffers()
{
  // The records point into this block, so both go together, and only after the device has stopped
  // reading from it.
  FreePageAlignedMemory(m_block);
  m_block = nullptr;
  m_records.clear();
  m_records.shrink_to_fit();
  m_ready.clear();
  m_ready.shrink_to_fit();
  m_readyCount = 0;
}

bool TPlaybackOutputStream::Open(TSamplePattern const& pattern, int bufferCount, bool fadeInRequested,
                                 uint32_t mutedFrames, bool silent)
{
  // Must come before the locks and the resets below: it winds up the previous stream using the old
  // buffers and counts.
  Close();
  QMutexLocker const writeLock(&m_writeMutex);
  QMutexLocker bufferLock(&m_bufferMutex);
  m_devicePattern = pattern;
  // A mono source is opened as two device channels; Fill then reads channel 0 for both.
  m_monoDuplication = pattern.m_channelCount == 1;
  if (m_monoDuplication)
    m_devicePattern.SetNumChannels(2, 0, 0);
  g_playbackOffsetPending.store(0);
  g_playbackOffsetApplied.store(0);
  m_bufferCount = std::max(1, bufferCount);
  m_currentBuffer = -1;
  m_draining = false;
  m_queuedFrames = 0;
  m_framesInBuffer = 0;
  m_firstFillFrames = 0;
  m_devicePosition = 0;
  m_filledFrames = 0;
  m_generation = 1;
  // The counter is signed, so a larger request is cut to the highest int32_t value instead of
  // turning negative.
  m_mutedFramesLeft = int32_t(std::min<uint32_t>(mutedFrames, 0x7FFFFFFF));
  m_fadeInRequested = fadeInRequested;
  m_sampleRate = pattern.m_sampleRate;
  ResetFade();
  m_channels = m_devicePattern.m_channelCount;

  int32_t bufferSize = 0;
  int32_t planeSize = 0;
  uint32_t format = 0;
  int const code = PrepareDeviceStreaming(1, m_sampleRate, m_bufferCount, &bufferSize, &planeSize, &format);
  if (code != 0)
  {
    QString text;
    // Code 2 leaves the text empty even when not silent: the warning callback and the flag report
    // that case instead.
    if (code == 1)
      text = GetDeviceStreamingErrorText(1, m_sampleRate);
    else if (code == 2)
    {
      if (!silent && g_postAudioConnectionConfigWarning)
        g_postAudioConnectionConfigWarning();
      g_audioConnectionsInvalid.store(true);
    }
    else if (code == 3)
      text = GetDeviceStreamingErrorText(3);
    else
      text = GetPlaybackStartFailureText();
    if (silent)
      text.clear();
    throw TException(reinterpret_cast<char16_t const*>(text.utf16()));
  }
  g_restartPlayback.store(false);
  g_stopAllStreaming.store(false);
  // A record is free exactly when the streaming engine has a free buffer: the counts must agree.
  if (g_streamingEngine && g_streamingEngine->GetBufferCount() > 0)
    m_bufferCount = g_streamingEngine->GetBufferCount();
  m_deviceFormat = format;
  m_bufferSize = bufferSize;
  m_planeSize = planeSize;
  // With planes of 2048 bytes the buffer has 4096, which gives 2 channels and 4096 / (4 * 2) = 512
  // frames.
  m_channels = planeSize > 0 ? bufferSize / planeSize : 2;
  m_bufferFrames = m_channels > 0 ? bufferSize / (kBytesPerSample * m_channels) : 0;
  if (m_bufferFrames <= 0)
    return false;
  // One allocation serves all buffers, cut into slices of bufferSize: with 4 buffers of 4096 bytes
  // they start at 0, 4096, 8192 and 12288. Inside a slice the channels are not interleaved:
  // channel c starts c * m_bufferFrames floats in.
  m_block = AllocPageAlignedMemory(unsigned(m_bufferCount) * unsigned(bufferSize), ENoException);
  if (!m_block)
    return false;
  m_records.assign(size_t(m_bufferCount), TBufferRecord());
  for (int i = 0; i < m_bufferCount; ++i)
    m_records[size_t(i)].data =
        reinterpret_cast<float*>(static_cast<char*>(m_block) + int64_t(i) * int64_t(bufferSize));
  m_ready.assign(size_t(m_bufferCount), 0);
  m_readyCount = 0;

  if (StartStreaming(false, true) != 0)
  {
    FreeBuffers();
    throw TException(
        reinterpret_cast<char16_t const*>((silent ? QString() : GetPlaybackStartFailureText()).utf16()));
  }
  // Set only when buffers and streaming are ready, since other methods take this flag as leave to
  // use them.
  m_open.store(true, std::memory_order_release);
  // The meters get the source's pattern, not the one widened for mono.
  if (m_metersOn && g_audioMeterManager)
    g_audioMeterManager->StartFeeding(&pattern, 1, true, 0);
  return true;
}

bool TPlaybackOutputStream::WriteBlock(float* const* channels, int frames, TTimer* timer,
                                       std::atomic<uint32_t> const* readGeneration, uint32_t blockGeneration)
{
  // Waits before taking the write lock, which the flush needs to finish its reset.
  while (m_flushing.load(std::memory_order_acquire) != 0)
    QThread::msleep(10);
  {
    QMutexLocker const lock(&m_writeMutex);
    if (!m_open.load(std::memory_order_acquire) || IsStopRequested())
      return false;
    // Tested under the write lock, so a flush cannot reset the stream between the test and Fill. A
    // stale block counts as written, and the producer carries on.
    if (readGeneration && readGeneration->load(std::memory_order_acquire) != blockGeneration)
      return true;
    // The timer belongs to the caller and is held only while Fill runs; QueueReady reaches it
    // through this member.
    m_timer = timer;
    m_lastWriteResult = Fill(channels, frames);
    m_timer = nullptr;
  }
  // Fill may have left early because of a flush; the producer gets control back only when that
  // flush is over.
  while (m_flushing.load(std::memory_order_acquire) != 0)
    QThread::msleep(10);
  return m_lastWriteResult;
}

bool TPlaybackOutputStream::Fill(float* const* channels, int frames)
{
  // At most two source channels are read. Muting and fading below change the caller's samples in
  // place.
  int const sourceChannels = m_monoDuplication ? 1 : std::min(2, m_channels);
  int done = 0;
  // With 1000 muted frames and blocks of 512, the first block is silent and the second for 488
  // frames; a fade-in then starts at frame 488 of that block, not under the silence.
  if (m_mutedFramesLeft > 0 && frames > 0)
  {
    int const n = std::min(frames, m_mutedFramesLeft);
    for (int c = 0; c < sourceChannels; ++c)
      std::memset(channels[c], 0, sizeof(float) * size_t(n));
    m_mutedFramesLeft -= n;
    done = n;
  }
  if (m_fadeInActive != 0 && done < frames)
  {
    int const n = std::min(frames - done, m_fadeFramesLeft);
    for (int k = 0; k < n; ++k)
    {
      for (int c = 0; c < sourceChannels; ++c)
        channels[c][done + k] *= m_fadeGain;
      // Stepped once per frame, after its channels, so that both sides of a stereo frame get the
      // same gain.
      m_fadeGain += m_fadeStep;
    }
    m_fadeFramesLeft -= n;
    if (m_fadeFramesLeft <= 0)
      m_fadeInActive = 0;
  }

  int position = 0;
  while (position < frames)
  {
    // A flush gave the device's buffers back: the rest of this block is from before it. Filling on
    // would queue it again and could wait for the device holding the write lock the flush needs.
    if (m_flushing.load(std::memory_order_acquire) != 0)
      return true;
    // A partly filled buffer is carried over from the previous block. Otherwise the first free
    // record is taken; if none is free, the write fails.
    if (m_currentBuffer < 0)
    {
      for (int i = 0; i < m_bufferCount; ++i)
        if (LoadInUse(m_records[size_t(i)].inUse) == 0)
        {
          m_currentBuffer = i;
          break;
        }
      if (m_currentBuffer < 0)
        return false;
      m_filledFrames = 0;
    }
    TBufferRecord& record = m_records[size_t(m_currentBuffer)];
    int const n = std::min(m_bufferFrames - m_filledFrames, frames - position);
    int32_t const pending = g_playbackOffsetPending.load(std::memory_order_relaxed);
    // Skipped source frames use up no room in the buffer. With -300 pending, a block of 512 and
    // enough room, 300 frames are dropped, the other 212 are written, and the applied sum falls by
    // 300. Adding to the word rather than storing keeps a nudge made meanwhile.
    if (pending < 0)
    {
      int const skip = std::min(-pending, n);
      g_playbackOffsetPending.fetch_add(skip);
      g_playbackOffsetApplied.fetch_sub(skip);
      position += skip;
      continue;
    }
    int written = n;
    // Inserted silence fills the buffer but leaves the source position alone, so the block's own
    // frames follow after it and nothing is lost.
    if (pending > 0)
    {
      written = std::min(pending, n);
      for (int c = 0; c < m_channels; ++c)
        std::memset(record.data + int64_t(c) * m_bufferFrames + m_filledFrames, 0,
                    sizeof(float) * size_t(written));
      g_playbackOffsetPending.fetch_sub(written);
      g_playbackOffsetApplied.fetch_add(written);
    }
    else
    {
      for (int c = 0; c < m_channels; ++c)
      {
        // A device channel beyond the source's channels repeats the last one.
        int const source = m_monoDuplication ? 0 : std::min(c, sourceChannels - 1);
        ConvertSamplesFromFloat(channels, source, position, 1, n, record.data + int64_t(c) * m_bufferFrames,
                                m_filledFrames, int32_t(m_deviceFormat));
      }
      // The meters need the source's frame number, so the applied offset is taken off the output
      // count: 2048 queued, 100 in the buffer and 300 frames of inserted silence give 1848.
      if (m_metersOn && g_audioMeterManager && g_audioMeterManager->GetActiveStream() == 1)
        g_audioMeterManager->FeedSamples(channels, position, n, m_monoDuplication ? 1u : 3u,
                                         m_queuedFrames + m_firstFillFrames + m_framesInBuffer -
                                             g_playbackOffsetApplied.load(std::memory_order_relaxed));
      position += n;
    }
    m_filledFrames += written;
    m_framesInBuffer += written;
    if (m_filledFrames >= m_bufferFrames)
    {
      int const index = m_currentBuffer;
      // Given up before the hand-over, so that the next round looks for another free record and
      // never writes into one the device may hold.
      m_currentBuffer = -1;
      if (!CompleteBuffer(index))
        return false;
    }
  }
  return true;
}

bool TPlaybackOutputStream::CompleteBuffer(int index)
{
  {
    QMutexLocker const lock(&m_bufferMutex);
    if (!m_open.load(std::memory_order_acquire))
      return false;
    m_draining = false;
    TBufferRecord& record = m_records[size_t(index)];
    record.byteCount = m_bufferFrames * kBytesPerSample * m_channels;
    // Marked as in use before it is queued, or the search in Fill could pick it again while it
    // waits in the ready list.
    StoreInUse(record.inUse, m_generation);
    m_ready[size_t(m_readyCount++)] = index;
    m_framesInBuffer = 0;
    // During the first fill, buffers are held back until all are full, then queued together. With
    // 4 buffers of 512 frames, three calls return at once and the fourth queues 2048 frames. Until
    // then m_firstFillFrames stands in for the queued count in the meter position.
    if (m_firstFill)
    {
      m_firstFillFrames += m_bufferFrames;
      if (m_readyCount < m_bufferCount)
        return true;
      m_firstFill = false;
    }
  }
  return QueueReady();
}

bool TPlaybackOutputStream::QueueReady()
{
  {
    QMutexLocker const lock(&m_bufferMutex);
    // Under the buffer lock the flush has given the device's buffers back or will do so after this:
    // nothing from before it is queued, and the flush frees what stays ready here.
    if (m_flushing.load(std::memory_order_acquire) != 0)
      return true;
    // Queued in the order of filling, which is the order of the sound.
    for (int i = 0; i < m_readyCount; ++i)
    {
      TBufferRecord& record = m_records[size_t(m_ready[size_t(i)])];
      QueuePlaybackBuffer(record.data, &record.inUse, m_channels, m_bufferFrames);
      m_queuedFrames += m_bufferFrames;
    }
    m_readyCount = 0;
    m_firstFillFrames = 0;
  }
  // The wait for the device is kept out of the measured time, so the timer shows the work of
  // writing only.
  if (m_timer)
    m_timer->Pause();
  // Called without the buffer lock, so that a flush or a position query can get in while the
  // producer waits.
  bool const free = WaitForFreeAudioPlaybackBuffer();
  if (m_timer)
    m_timer->Resume();
  return free;
}

int64_t TPlaybackOutputStream::GetPlayedFrames()
{
  if (!m_open.load(std::memory_order_acquire))
    return -1;
  QMutexLocker const lock(&m_bufferMutex);
  // Before the first buffer is queued the device has no position that belongs to this stream.
  if (m_queuedFrames == 0)
    return 0;
  int32_t const correction = g_audioStreamingConfig ? g_audioStreamingConfig->positionCorrection : 0;
  m_devicePosition = GetStreamingPosition(false) + correction;
  // Turns device frames into source frames: 48000 played with 300 frames of inserted silence give
  // 47700, with 300 skipped frames 48300.
  return m_devicePosition - g_playbackOffsetApplied.load(std::memory_order_relaxed);
}

void TPlaybackOutputStream::Flush(bool resetDeviceBase, bool keepMeters)
{
  // Raised before any lock is taken: a producer inside Fill holds the write lock and lets go of it
  // only when it sees this flag.
  m_flushing.store(1, std::memory_order_release);
  bool queued = false;
  {
    QMutexLocker const lock(&m_bufferMutex);
    queued = m_queuedFrames > 0;
  }
  {
    QMutexLocker const lock(&m_bufferMutex);
    // Takes the buffer lock alone. Asking for the write lock here could wait on a producer that
    // itself waits for the buffers this call gives back.
    FlushStreaming(resetDeviceBase);
  }
  // Waits about one second at most for the device to come to rest, and not at all when nothing had
  // been queued.
  if (m_open.load() && queued)
    for (int i = 0; i < 101 && GetStreamingState() != 0; ++i)
      QThread::msleep(10);
  {
    QMutexLocker const writeLock(&m_writeMutex);
    QMutexLocker const bufferLock(&m_bufferMutex);
    // What follows the flush starts with a new fade-in if one is enabled.
    ResetFade();
    // Buffers filled but never queued are free again.
    for (int i = 0; i < m_readyCount; ++i)
      StoreInUse(m_records[size_t(m_ready[size_t(i)])].inUse, 0);
    m_queuedFrames = 0;
    m_framesInBuffer = 0;
    m_firstFillFrames = 0;
    m_filledFrames = 0;
    m_readyCount = 0;
    m_devicePosition = 0;
    m_currentBuffer = -1;
    // Buffers filled from now on carry a new number in their in-use word.
    ++m_generation;
  }
  // Lowered last, so that a waiting producer finds the counts and the current buffer already
  // reset.
  m_flushing.store(0, std::memory_order_release);
  if (m_metersOn && !keepMeters && g_audioMeterManager)
    g_audioMeterManager->StartFeeding(nullptr, 1, true, 0);
}

bool TPlaybackOutputStream::Drain(int64_t deviceFrames)
{
  bool stopped = false;
  int64_t queued = 0;
  // The silence that completes the last buffer is no part of the source: the end is its last frame.
  int64_t padding = 0;
  {
    QMutexLocker const lock(&m_writeMutex);
    // Ends the holding back of the first buffers; a source too short to fill them all would
    // otherwise never be queued.
    m_firstFill = false;
    if (m_open.load())
    {
      // With no partly filled buffer there is nothing to complete. The ready ones are queued
      // directly, without QueueReady's wait for a free buffer that no further block needs.
      if (m_currentBuffer < 0 || m_filledFrames == 0)
      {
        m_currentBuffer = -1;
        {
          QMutexLocker const bufferLock(&m_bufferMutex);
          for (int i = 0; i < m_readyCount; ++i)
          {
            TBufferRecord& record = m_records[size_t(m_ready[size_t(i)])];
            QueuePlaybackBuffer(record.data, &record.inUse, m_channels, m_bufferFrames);
            m_queuedFrames += m_bufferFrames;
          }
          m_readyCount = 0;
        }
      }
      else
      {
        TBufferRecord& record = m_records[size_t(m_currentBuffer)];
        // With 200 of 512 frames filled, 312 frames of silence complete the buffer and are taken
        // off the reported end again.
        padding = m_bufferFrames - m_filledFrames;
        for (int c = 0; c < m_channels; ++c)
          std::memset(record.data + int64_t(c) * m_bufferFrames + m_filledFrames, 0,
                      sizeof(float) * size_t(m_bufferFrames - m_filledFrames));
        int const index = m_currentBuffer;
        m_currentBuffer = -1;
        CompleteBuffer(index);
      }
      {
        QMutexLocker const bufferLock(&m_bufferMutex);
        // Has to follow CompleteBuffer, which clears this flag.
        m_draining = true;
        queued = m_queuedFrames - padding;
      }
      // Looks at the device again after each wait of 20, and leaves early when a stop is requested
      // or the stop event is set.
      while (GetStreamingState() != 0)
        if (IsStopRequested() || m_engine.GetStopAskedEvent().WaitForIt(20))
          break;
    }
    stopped = IsStopRequested();
  }
  // Reported after the write lock is released and before the stream closes. A stopped drain
  // reports no natural end.
  if (!stopped)
    m_engine.OnNaturalEnd(deviceFrames >= 0 ? deviceFrames : queued);
  Close();
  return !stopped;
}

void TPlaybackOutputStream::Close()
{
  if (!m_open.load(std::memory_order_acquire))
    return;
  QMutexLocker const writeLock(&m_writeMutex);
  QMutexLocker bufferLock(&m_bufferMutex);
  // Asked again under the locks: another thread may have closed the stream since the first test.
  if (!m_open.load())
    return;
  m_currentBuffer = -1;
  m_engine.GetStopAskedEvent().SetTrue();
  m_draining = true;
  if (m_queuedFrames > 0)
  {
    FlushStreaming(false);
    m_queuedFrames = 0;
  }
  // Released for the wait, so that position queries are not held up; the write lock stays and
  // keeps producers out.
  bufferLock.unlock();
  // A stalled device must not hold stop, start and quit: wait at most 2000 ms for it to give the
  // buffers back; stopping playback streaming takes them from it in any case.
  bool given = false;
  for (int i = 0; i < 200; ++i)
  {
    if (GetStreamingState() == 0)
    {
      given = true;
      break;
    }
    QThread::msleep(10);
  }
  if (!given)
    qCWarning(LogAudioStreaming()) << "Playback buffers not given back within 2000 ms; closing anyway";
  bufferLock.relock();
  // Streaming must stop before the buffers are freed, as the device may still be reading from
  // them, above all after the wait ran out.
  StopStreaming(false, true);
  m_open.store(false, std::memory_order_release);
  FreeBuffers();
}
