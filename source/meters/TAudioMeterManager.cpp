/*
 * Feeds the meters from the producing thread and moves their display on the main thread.
 * FeedSamples gathers samples into blocks of fixed length for the block meters and hands them to
 * the raw meters as they arrive; Tick passes each display tick on to both. A stream switch, a new
 * format and the first block meter all go through StartFeeding, which sizes the buffers and resets
 * the meters. The manager's mutex guards lists, buffers and format; methods holding it call others
 * that lock it again, so it must stay recursive. A meter's paint mutex is taken after it, never
 * before.
 */
#include "source/meters/TAudioMeterManager.h"

#include "source/documents/base/TChannelLayout.h"
#include "source/meters/TAbstractAudioMeter.h"

#include "core/files/TAutoSetting.h"

#include <algorithm>
#include <cmath>
#include <cstring>

TAudioMeterManager* g_audioMeterManager = nullptr;

TAudioMeterManager* CreateAudioMeterManager()
{
  return new TAudioMeterManager(0);
}

TAudioMeterManager* GetAudioMeterManager()
{
  return g_audioMeterManager;
}

namespace
{
// Made when the settings are loaded at start, deleted when they are saved at quit.
TGlobalObject<TAudioMeterManager> s_audioMeterManagerObject("", &g_audioMeterManager,
                                                            &CreateAudioMeterManager);
} // namespace

namespace
{
TSamplePattern InitialFormat()
{
  return TSamplePattern(EFormat16Bit | EFormatRightJustified | EFormatSigned | EFormatLittleEndian, 2, true,
                        44100);
}

// The sample rate is not compared: a new rate alone does not mark the meters' format as changed,
// though StartFeeding still stores it and resets them.
bool FormatChanged(TSamplePattern const& a, TSamplePattern const& b)
{
  return a.m_channelCount != b.m_channelCount || a.m_channelClass != b.m_channelClass ||
         a.GetType() != b.GetType();
}
} // namespace

// A hook may be unset, so each is tested before it is called.
TMeterTransportHooks& MeterTransportHooks()
{
  static TMeterTransportHooks hooks;
  return hooks;
}

void BuildChannelDisplayList(TMeterChannelList& list, TSamplePattern const& format)
{
  list.clear();
  int32_t const type = format.GetType();
  if (type == 10000)
  {
    // An open layout shows its first two channels only, paired when both are there.
    bool const first = format.HasChannel(0);
    bool const second = format.HasChannel(1);
    if (first)
      list.push_back({0, second ? 0 : -1, 0, second, QStringLiteral("#1")});
    if (second)
      list.push_back({0, first ? 0 : -1, 1, first, QStringLiteral("#2")});
    return;
  }
  TChannelLayout layout;
  layout.SetType(type);
  int completedPairs = 0;
  for (int c = 0; c < format.m_channelCount; ++c)
  {
    int position = -1;
    int size = 0;
    int const group = layout.GroupOfChannel(c, position, size);
    // A channel without a group is left out, so the list can be shorter than the channel count.
    if (group < 0)
      continue;
    int first = -1;
    int second = -1;
    layout.ChannelsOfGroup(group, first, second);
    // The pair number goes up only after a pair's second channel. Groups of 2, 1 and 2 channels,
    // in order, get the pair numbers 0, 0, -1, 1, 1.
    list.push_back({group, size == 2 ? completedPairs : -1, position, size == 2,
                    layout.ChannelName(position == 0 ? first : second)});
    if (size == 2 && position == 1)
      ++completedPairs;
  }
}

// Relies on the last entry having the highest group number; an empty list counts as one group.
int GroupCount(TMeterChannelList const& list)
{
  return list.empty() ? 1 : list.back().group + 1;
}

int TAudioMeterManager::DerivedBlockLength(int sampleRate, int blocksPerSecond)
{
  // Rounds up to a multiple of 16: 44100 Hz at 20 blocks per second gives 2205, then 2208. The two
  // lower limits prevent a division by zero and a block of no frames.
  int const raw = std::max(1, sampleRate / std::max(1, blocksPerSecond));
  return (raw + 15) / 16 * 16;
}

TAudioMeterManager::TAudioMeterManager(int kind) : m_format(InitialFormat()), m_kind(kind)
{
  BuildChannelDisplayList(m_channelList, m_format);
  m_tickTimer.start();
}

TAudioMeterManager::~TAudioMeterManager()
{
  if (m_notifier)
    m_notifier->UnsubscribeAll(this);
}

void TAudioMeterManager::AttachDisplayNotifier(TDisplayNotifier* notifier)
{
  if (m_notifier == notifier)
    return;
  if (m_notifier)
    m_notifier->UnsubscribeAll(this);
  m_notifier = notifier;
  if (m_notifier)
    m_notifier->Subscribe(this, 1);
}

// Only forgets the pointer, so that neither the destructor nor a later attach calls a notifier
// that is gone.
void TAudioMeterManager::DisplayNotifierGone()
{
  m_notifier = nullptr;
}

void TAudioMeterManager::SetSource(int sourceKind, bool keepFormat)
{
  SetMeteredStream(sourceKind == ESourceRecording ? EStreamRecording : EStreamPlayback, keepFormat);
}

void TAudioMeterManager::SetMeteredStream(int stream, bool keepFormat)
{
  TMeterTransportHooks const& hooks = MeterTransportHooks();
  if (!keepFormat)
  {
    // The hook runs before the mutex is taken, so the manager is not locked while the window
    // closes.
    int const previous = m_stream.load();
    if (previous == EStreamRecording && stream != EStreamRecording && hooks.closeHiddenRecordWindow)
      hooks.closeHiddenRecordWindow();
  }
  int current;
  {
    QMutexLocker const lock(&m_mutex);
    if (stream != m_stream)
    {
      if (stream == EStreamFrozen)
        Freeze();
      else
      {
        // Must be set before StartFeeding, which ignores a call for any stream but the current
        // one.
        m_stream = stream;
        if (!keepFormat)
        {
          // The present format stays in use when the hook is unset, fails or reports no channels.
          TSamplePattern format = m_format;
          TSamplePattern other;
          if (stream == EStreamPlayback && hooks.playbackFormat && hooks.playbackFormat(&other) &&
              other.m_channelCount > 0)
            format = other;
          else if (stream == EStreamRecording && hooks.recordFormat && hooks.recordFormat(&other) &&
                   other.m_channelCount > 0)
            format = other;
          StartFeeding(&format, stream, true, -1);
        }
      }
    }
    current = m_stream;
  }
  // Runs even when the stream is unchanged, so a repeated call still resets the meters.
  StartFeeding(nullptr, current, keepFormat, -1);
}

void TAudioMeterManager::Freeze()
{
  QMutexLocker const lock(&m_mutex);
  // A second freeze must not replace the first snapshot, nor store the frozen state as the
  // previous stream.
  if (m_stream == EStreamFrozen)
    return;
  for (TAbstractAudioMeter* meter : m_meters)
    meter->TakeSnapshot();
  for (TAbstractAudioMeter* meter : m_rawMeters)
    meter->TakeSnapshot();
  m_previousStream = m_stream.load();
  m_stream = EStreamFrozen;
}

void TAudioMeterManager::StartFeeding(TSamplePattern const* pattern, int stream, bool reset, int blockLength)
{
  QMutexLocker const lock(&m_mutex);
  if (stream != m_stream)
    return;
  bool changed = false;
  if (pattern)
  {
    changed = FormatChanged(*pattern, m_format);
    m_format = *pattern;
  }
  BuildChannelDisplayList(m_channelList, m_format);
  if (!m_meters.empty())
  {
    m_blockLength =
        blockLength > 0 ? blockLength : DerivedBlockLength(m_format.m_sampleRate, m_blocksPerSecond);
    size_t const channels = size_t(std::max(0, m_format.m_channelCount));
    // Buffers are kept when channel count and block length are the same. After a reallocation the
    // pointer table must be refilled, as it points into the buffers.
    if (m_buffers.size() != channels || (channels > 0 && m_buffers[0].size() != size_t(m_blockLength)))
    {
      m_buffers.assign(channels, std::vector<float>(size_t(m_blockLength)));
      m_channelPointers.resize(channels);
      for (size_t c = 0; c < channels; ++c)
        m_channelPointers[c] = m_buffers[c].data();
    }
    // One entry for each bit of the channel mask at least, since the raw meters select through
    // this table too.
    m_selected.assign(std::max<size_t>(channels, 64), nullptr);
    // A partly filled block is dropped, so samples from before and after the restart do not mix.
    m_blockFill = 0;
    m_framesDelivered = 0;
    for (TAbstractAudioMeter* meter : m_meters)
    {
      QMutexLocker const paint(&meter->GetPaintMutex());
      if (changed)
        meter->MarkFormatChanged();
      meter->Reset(reset);
    }
  }
  for (TAbstractAudioMeter* meter : m_rawMeters)
  {
    QMutexLocker const paint(&meter->GetPaintMutex());
    if (changed)
      meter->MarkFormatChanged();
    meter->Reset(reset);
  }
}

void TAudioMeterManager::FeedSamples(float const* const* channels, int firstFrame, int frames,
                                     uint64_t channelMask, int64_t position, bool deliverPartial)
{
  // The producer never waits for the main thread: a busy manager skips metering this block.
  if (!m_mutex.tryLock())
    return;
  if (!m_meters.empty() && !m_buffers.empty())
  {
    if (channels)
      FillBlocks(channels, firstFrame, frames, channelMask, position, deliverPartial);
    else
      EndBlocks();
  }
  if (!m_rawMeters.empty())
  {
    float const* const* raw = channels;
    // FillBlocks has finished with this table by now, so it can be refilled. Its pointers lacked
    // the first frame's offset; these include it, because a raw meter gets no offset.
    if (channels && !m_selected.empty())
    {
      // Raw meters see the selected channels from the first frame on.
      size_t k = 0;
      float const* last = nullptr;
      for (int i = 0; i < 64 && k < m_selected.size(); ++i)
        if ((channelMask >> i) & 1u)
          m_selected[k++] = last = channels[i] + firstFrame;
      for (; k < m_selected.size(); ++k)
        m_selected[k] = last;
      raw = last ? m_selected.data() : nullptr;
    }
    // A feed that chooses no channel meters nothing (it does not end the stream either).
    if (!channels || raw)
      for (TAbstractAudioMeter* meter : m_rawMeters)
        meter->AnalyseBlock(raw, channels ? frames : 0, position);
  }
  m_mutex.unlock();
}

void TAudioMeterManager::DeliverBlock(int frames)
{
  m_framesDelivered += frames;
  for (TAbstractAudioMeter* meter : m_meters)
    meter->AnalyseBlock(m_channelPointers.data(), frames, m_blockPosition);
}

void TAudioMeterManager::FillBlocks(float const* const* channels, int firstFrame, int frames,
                                    uint64_t channelMask, int64_t position, bool deliverPartial)
{
  if (frames <= 0)
    return;
  size_t const count = m_buffers.size();
  // Which source channel fills each meter channel.
  size_t k = 0;
  // Set mask bits fill the meter channels in order, and the last chosen one fills the rest: mask 5
  // with three meter channels gives source channels 0, 2, 2. Every chosen source pointer must be
  // valid.
  float const* last = nullptr;
  for (int i = 0; i < 64 && k < count; ++i)
    if ((channelMask >> i) & 1u)
      m_selected[k++] = last = channels[i];
  if (!last)
    return;
  for (; k < count; ++k)
    m_selected[k] = last;
  int const capacity = int(m_buffers[0].size());
  int64_t running = position;
  int offset = firstFrame;
  // Each pass fills the block as far as the input reaches. With 2000 of 2208 frames present and
  // 3000 arriving, 208 complete the first block, 2208 make a second, and 584 wait for the next
  // call.
  for (;;)
  {
    if (m_blockFill == 0)
    {
      m_blockPosition = running;
      running += m_blockLength;
    }
    int const n = std::min(frames, capacity - m_blockFill);
    if (n > 0)
      for (size_t c = 0; c < count; ++c)
        std::memcpy(m_buffers[c].data() + m_blockFill, m_selected[c] + offset, sizeof(float) * size_t(n));
    m_blockFill += n;
    if (m_blockFill == capacity)
    {
      DeliverBlock(m_blockLength);
      m_blockFill = 0;
      // Input that ends exactly with a block leaves nothing over, so no empty partial block is
      // delivered.
      if (n == frames)
        return;
      offset += n;
      frames -= n;
      continue;
    }
    // The fill level stays, so these frames come again, with the same position, once the block is
    // longer or full. They do not count as delivered here.
    if (deliverPartial)
      for (TAbstractAudioMeter* meter : m_meters)
        meter->AnalyseBlock(m_channelPointers.data(), m_blockFill, m_blockPosition);
    return;
  }
}

// The remaining frames go out before the null block, so the meters measure them before they learn
// that the stream has ended.
void TAudioMeterManager::EndBlocks()
{
  if (m_blockFill != 0)
    DeliverBlock(m_blockFill);
  for (TAbstractAudioMeter* meter : m_meters)
    meter->AnalyseBlock(nullptr, 0, 0);
}

void TAudioMeterManager::AddMeter(TAbstractAudioMeter* meter)
{
  QMutexLocker const lock(&m_mutex);
  bool const first = m_meters.empty();
  m_meters.push_back(meter);
  // StartFeeding sizes the block buffers only when there is a block meter, so the first one has to
  // start it.
  if (first)
  {
    TSamplePattern const format = m_format;
    StartFeeding(&format, m_stream, true, -1);
  }
}

void TAudioMeterManager::RemoveMeter(TAbstractAudioMeter* meter)
{
  // Waits for a running FeedSamples, so the producer no longer uses the meter after the return.
  // The manager does not own its meters; each must be removed before it is destroyed.
  QMutexLocker const lock(&m_mutex);
  auto const found = std::find(m_meters.begin(), m_meters.end(), meter);
  if (found != m_meters.end())
    m_meters.erase(found);
}

void TAudioMeterManager::AddRawMeter(TAbstractAudioMeter* meter)
{
  QMutexLocker const lock(&m_mutex);
  m_rawMeters.push_back(meter);
  // The raw meters' channel table must be there before the first feed.
  if (m_selected.size() < 64)
    m_selected.assign(64, nullptr);
  // Raw meters need no block buffers, so each is reset by itself, without restarting the feeding
  // for the others.
  QMutexLocker const paint(&meter->GetPaintMutex());
  meter->Reset(true);
}

void TAudioMeterManager::RemoveRawMeter(TAbstractAudioMeter* meter)
{
  QMutexLocker const lock(&m_mutex);
  auto const found = std::find(m_rawMeters.begin(), m_rawMeters.end(), meter);
  if (found != m_rawMeters.end())
    m_rawMeters.erase(found);
}

int TAudioMeterManager::GetDelayBlocks() const
{
  QMutexLocker const lock(&m_mutex);
  if (m_stream == EStreamRecording)
    return 2;
  if (m_stream != EStreamPlayback)
    return 1;
  if (m_blockLength == 0)
    return 0;
  TMeterTransportHooks const& hooks = MeterTransportHooks();
  int64_t const frames = hooks.streamingBufferFrames ? hooks.streamingBufferFrames() : 0;
  int64_t const rate = std::max(1, m_format.m_sampleRate);
  // Rounds the buffer down to whole milliseconds, still scaled by 1000. With 4500 frames at 44100
  // Hz that is 102 ms or 4498.2 frames; in blocks of 2208 this rounds up to 3, and the result is
  // 6.
  int64_t const m = frames * 1000 - (frames * 1000) % rate;
  return int(std::ceil(double(m) / 1000.0 / double(m_blockLength))) + 3;
}

void TAudioMeterManager::DisplayNotification(int)
{
  qint64 const elapsed = m_tickTimer.restart();
  // Two notifications within one millisecond still count as 1, and the upper limit keeps a long
  // pause within an int.
  Tick(elapsed <= 0 ? 1 : int(std::min<qint64>(elapsed, 1 << 20)));
}

void TAudioMeterManager::Tick(int elapsedMs)
{
  int const stream = m_stream.load();
  if ((stream & 3) == 0)
    return;
  TMeterTransportHooks const& hooks = MeterTransportHooks();
  bool const playbackActive = stream == EStreamPlayback && hooks.isPlaybackActive && hooks.isPlaybackActive();
  bool const recording = stream == EStreamRecording && hooks.isRecording && hooks.isRecording();
  // The transport state is set before the meters tick, because OnTick asks for it to decide
  // whether to drop pending frames. An unset hook counts as not running.
  m_transportRunning = stream == EStreamPlayback ? playbackActive : recording;
  m_transportIdle = stream == EStreamPlayback ? !playbackActive : !recording;
  m_playing = stream == EStreamPlayback && !m_transportIdle;
  m_playbackPosition =
      m_playing && m_kind == 0 && hooks.playbackPosition ? std::max<int64_t>(0, hooks.playbackPosition()) : 0;
  // The lists change only on the main thread, which this is.
  for (TAbstractAudioMeter* meter : m_meters)
    meter->OnTick(elapsedMs);
  for (TAbstractAudioMeter* meter : m_rawMeters)
    meter->OnTick(elapsedMs);
}

// Does nothing while there is no manager. If playback is already metered, the meters are still
// reset.
void StartPlaybackMetering()
{
  TAudioMeterManager* const manager = GetAudioMeterManager();
  if (!manager)
    return;
  // Keeping the format: the feeding restarts with the manager's own, and the meters are repainted.
  manager->SetMeteredStream(TAudioMeterManager::EStreamPlayback, true);
}
