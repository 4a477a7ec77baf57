/*
 * Turns a montage into a stream of sample blocks, for playback or for a render, and holds the
 * montage's helpers that mark clips, prepare plug-in chains and attach loudness finders. A pull
 * enters ReadSamples, which prepares the stream on first use and then calls MixBlock until the
 * request is filled or the range has ended. Within a block, clips run through their chains into
 * per-track rings, tracks run through theirs into output rings, and finished frames are taken from
 * there. The rings are indexed by a running mix time and delay fast chains to match the slowest
 * one. The montage's mutex guards this state and is taken again in nested calls, so it must be
 * re-entrant.
 */
#include "source/montage/MontageStreamer.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageRenderMeasuring.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/TMontageReadIterator.h"
#include "source/render/TRenderingOpcodes.h"
#include "source/vst/TMontageVstPlugin.h"

#include <QString>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <cstring>
#include <new>

namespace
{
constexpr uint32_t kVolumeKind = 0x20002;
constexpr uint32_t kPanKind = 0x10001;
// These two values of m_midSideLink mark the upper and the lower track of a mid/side pair.
// MixBlock also passes them on as the read mode of the clips on such tracks.
constexpr int kMidTrack = 4;
constexpr int kSideTrack = 5;

// Each streamer takes a number of its own here, by which its destructor tells the media files
// whose stream has ended.
std::atomic<int32_t> g_nextStreamerId{1};

// Shows a pull's error on the main thread; the pull thread neither shows nor waits for it.
class TMessStreamError : public TAbstractMainThreadVitalMessage
{
public:
  explicit TMessStreamError(QString text) : TAbstractMainThreadVitalMessage(EAutoDeleteItems), m_text(text) {}
  void OnReception() override { TExceptionThrower(true).SetAndThrow(m_text); }

private:
  QString m_text;
};

// Whether the pan envelope would change anything: absent, or two entries both at 1, is neutral.
bool HasActivePanEnvelope(TEnvelopeList const& list)
{
  TClipEnvelope const* first = nullptr;
  TClipEnvelope const* second = nullptr;
  list.FindByKind(int32_t(kPanKind), &first, &second);
  // The first entry found wins over the second. A curve with three points at 1 still counts as
  // active, since only the two-point form is recognised as neutral.
  TClipEnvelope const* pan = first ? first : second;
  if (!pan)
    return false;
  std::vector<TEnvelopeCurveEntry> const& curve = pan->Curve();
  return !(curve.size() == 2 && curve[0].value == 1.0f && curve[1].value == 1.0f);
}

// Adds the row into the destination times the gain: skipped at 0, a plain sum at 1.
void AddScaled(float const* source, float* destination, int n, float gain)
{
  if (gain == 0.0f)
    return;
  if (gain == 1.0f)
  {
    for (int i = 0; i < n; ++i)
      destination[i] += source[i];
    return;
  }
  for (int i = 0; i < n; ++i)
    destination[i] += source[i] * gain;
}

float PeakOf(float const* row, int n)
{
  return VectorFindMaxAbs(row, n);
}

// Adds n frames into the ring at the mix time (wrapping), times the gain.
void AddIntoRing(float* ring, int capacity, int64_t at, float const* source, int n, float gain)
{
  if (gain == 0.0f || n <= 0)
    return;
  int const first = int(at % capacity);
  int const head = std::min(n, capacity - first);
  AddScaled(source, ring + first, head, gain);
  AddScaled(source + head, ring, n - head, gain);
}

// Moves n frames at the mix time out of the ring into the destination, leaving zeros behind.
void TakeFromRing(float* ring, int capacity, int64_t at, float* destination, int n)
{
  int const first = int(at % capacity);
  int const head = std::min(n, capacity - first);
  if (destination)
  {
    std::memcpy(destination, ring + first, sizeof(float) * size_t(head));
    std::memcpy(destination + head, ring, sizeof(float) * size_t(n - head));
  }
  std::memset(ring + first, 0, sizeof(float) * size_t(head));
  std::memset(ring, 0, sizeof(float) * size_t(n - head));
}

// The plug-in's channels for the signal: mono widened for a plug-in that does not take it, stereo
// mixed down for a one-input plug-in with two outputs; false when the plug-in cannot take it.
bool AdaptChannelsForPlugin(TMontageVstPlugin const& plugin, int& channels, float* const* rows, int frames)
{
  int const inputs = plugin.inputCount;
  if (channels == 1 && inputs > 1)
  {
    if (!plugin.CanMono())
    {
      // Both rows now carry the same signal, which a plug-in without mono support reads as stereo.
      std::memcpy(rows[1], rows[0], sizeof(float) * size_t(frames));
      channels = 2;
    }
    return true;
  }
  if (channels == 2 && inputs == 1)
  {
    if (plugin.outputCount < 2)
      return false;
    // Averaging keeps the level of equal channels: 0.6 and 0.2 become 0.4, while 0.5 and 0.5 stay
    // 0.5.
    for (int i = 0; i < frames; ++i)
      rows[0][i] = (rows[0][i] + rows[1][i]) * 0.5f;
    channels = 1;
  }
  return true;
}
} // namespace

namespace montage_streaming
{
TMontageReadSource::TMontageReadSource(int outputChannels)
    : m_mask(outputChannels >= 64 ? ~uint64_t(0) : (uint64_t(1) << std::max(outputChannels, 0)) - 1)
{
}
} // namespace montage_streaming

// Without a montage the streamer is still valid: it counts as stereo at 44100 and every pull
// returns 0. The peak ring gets one entry per full block for about three seconds of audio, and at
// least one.
TMontageStreamer::TMontageStreamer(TMontage* montage, TSampleReadOptions const& options, TFrameRange range,
                                   bool bypassPlugins, TClip* singleClip, int singleTrack, bool envelopesOff)
    : TMontageReadSourceHolder(montage ? montage->GetStreamChannelCount() : 2),
      TSampleCollector(false, &m_source, 0x40111, ~uint64_t(0), options), m_montage(montage),
      m_options(options), m_range(range), m_bypassPlugins(bypassPlugins), m_singleClip(singleClip),
      m_singleTrack(singleTrack), m_envelopesOff(envelopesOff), m_id(g_nextStreamerId.fetch_add(1)),
      m_outputChannels(montage ? montage->GetStreamChannelCount() : 2),
      m_peakCapacity(std::max(1, (montage ? int(montage->m_sampleRate) : 44100) * 3 / kBlockFrames))
{
  // The range's last frame is inclusive, hence the + 1. A last frame of -1, an empty range, gives
  // length 0.
  m_source.SetPlayableLength(std::max<int64_t>(range.last + 1, 0));
}

TMontageStreamer::~TMontageStreamer()
{
  if (!m_montage)
    return;
  // All of the teardown happens under the mutex, so no holder of it meets a streamer that is half
  // gone.
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  m_montage->DetachStreamer(this);
  // The chains are reset only if Prepare had the chance to set them up, and not when this stream
  // bypassed them.
  if (m_prepared && !m_bypassPlugins)
    m_montage->ResetEffectChains();
  // The readers go before the iterator, because their agents may have been created on the
  // iterator's buffer.
  m_readers.clear();
  m_readIterator.reset();
  m_montage->ReleaseReader(m_id);
}

void TMontageStreamer::AnalyseOutputLoudness(float** buffers, int offset, int channelCount, int frames)
{
  if (m_measureOutput && m_measuring && frames > 0)
    m_measuring->MeasureAtOffset(buffers, offset, channelCount, frames);
}

// Only clips of media type 0 with media attached can sound. A single clip outranks the track
// filter, and a negative track number means all tracks.
bool TMontageStreamer::Takes(TClip const& clip) const
{
  if (clip.m_mediaType != 0 || !clip.m_media)
    return false;
  if (m_singleClip)
    return &clip == m_singleClip;
  return m_singleTrack < 0 || clip.m_track == m_singleTrack;
}

// The order matters: clips are marked first, since the chain preparation and the latency
// measurement look only at marked clips. Latencies come next, and the buffers last, because the
// ring lengths are made of them. A second call does nothing.
void TMontageStreamer::Prepare()
{
  // A render job's range, clip, track filter and bypasses came with the constructor and the range setting.
  if (!m_montage || m_prepared)
    return;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  m_prepared = true;
  m_montage->AttachStreamer(this);
  m_montage->UpdateTrackLevels();
  bool const render = (m_options.flags & 1) != 0;
  // Playback takes clips added while it runs; a render or a single clip or track only the marked ones.
  m_clipFilter = render || m_singleClip || m_singleTrack >= 0 ? 5 : 4;
  m_montage->MarkClipsToPlay(render ? 0 : 2, m_range, 0, m_singleClip, m_singleTrack);
  std::vector<TClip*> const clips = m_montage->GetClips();
  // The room for 64 more clips lets clips be added during playback without these vectors
  // allocating at once in a pull.
  m_blockClips.reserve(clips.size() + 64);
  m_tailClips.reserve(clips.size() + 64);
  m_nextTailClips.reserve(clips.size() + 64);
  m_clipStates.reserve(clips.size() + 64);
  // One slot run per file reader of the clips that can play now, so that pulls open none; clips
  // added while the stream runs read through buffers of their own.
  int slotCount = 0;
  std::vector<std::pair<TAbstractMedia*, uint64_t>> readers;
  for (TClip* clip : clips)
  {
    if (!Takes(*clip))
      continue;
    // Clips that share both media and channel mask share one reader, so the slots are counted once
    // per pair. Five clips cut from one stereo wave with the same mask need 2 slots, not 10.
    std::pair<TAbstractMedia*, uint64_t> const key(clip->m_media, clip->m_channelMask);
    if (std::find(readers.begin(), readers.end(), key) != readers.end())
      continue;
    readers.push_back(key);
    if (TWave const* wave = dynamic_cast<TWave const*>(clip->m_media))
      slotCount += std::min(wave->GetChannels().size(), 64);
  }
  int const channels = std::max(2, m_outputChannels);
  // The iterator must exist, with its full slot count, before the readers are made: FindReader
  // reserves their slots from it.
  m_readIterator =
      std::make_unique<TMontageReadIterator>(m_montage, TChannelSet(channels, 0, 0, 0), m_options, slotCount);
  for (auto const& reader : readers)
    FindReader(reader.first, reader.second);
  if (!m_bypassPlugins)
  {
    m_montage->PrepareEffectChains(m_montage->GetOptions().m_rop && !render);
    MeasureLatencies();
  }
  GrowBuffers(m_montage->GetTrackCount());
  if (IsPlayback())
  {
    m_peakRing.resize(size_t(m_peakCapacity));
    // With this reserve, filling a record in MixBlock allocates nothing until more than 16 tracks
    // have been added.
    for (TPeakRecord& record : m_peakRing)
      record.peaks.reserve(size_t(std::max(m_montage->GetTrackCount(), 1)) + 16);
  }
}

// Must come before the first pull, which would otherwise prepare the stream without the job; on a
// prepared stream the job is not even looked at. A job without the measuring interface leads to an
// ordinary preparation.
void TMontageStreamer::Prepare(TRenderingOpcodes* job)
{
  if (!m_montage || m_prepared)
    return;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  m_measuring = dynamic_cast<IMontageRenderMeasuring*>(job);
  if (m_measuring)
  {
    // This has to be settled before Prepare runs, which decides by it whether chains are prepared
    // and latencies measured.
    if (m_measuring->ExcludesMontageEffects())
      m_bypassPlugins = true;
    m_measureClips = true;
    m_measureOutput = true;
  }
  Prepare();
  // The finders are made after Prepare because they go to the clips it marked. Later passes make
  // no new ones: ProcessClipChain goes by the finders the clips still hold when it asks for the
  // new gains.
  if (m_measuring && m_measuring->GetPassesDone() == 0 && m_measuring->IsClipStageActive())
  {
    m_montage->CreateClipLoudnessFinders(*m_measuring);
  }
}

// Renews only the clip marks, after clips have changed. Latencies, readers and buffers stay as
// Prepare left them, so mix time and ring positions remain valid.
void TMontageStreamer::Reprepare()
{
  if (!m_montage || !m_prepared)
    return;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  m_montage->MarkClipsToPlay((m_options.flags & 1) != 0 ? 0 : 2, m_range, 0, m_singleClip, m_singleTrack);
}

// Finds the slowest clip chain and the slowest track chain, to which the others are later aligned.
// Plug-ins of a chain run in series, so their latencies add up, while clips and tracks run side by
// side, so the largest counts.
void TMontageStreamer::MeasureLatencies()
{
  m_clipLatency = 0;
  m_trackLatency = 0;
  for (TClip* clip : m_montage->GetClips())
  {
    if ((clip->m_inPass & 1) == 0 || clip->CountPlugins() == 0)
      continue;
    TClipState* const state = FindClipState(clip);
    state->latency = clip->GetActiveLatencySum();
    // The tail includes the latency: the last source frames leave the chain that much later,
    // before the plug-ins' own tails begin.
    state->fullTail = state->latency + clip->GetActiveTailSum();
    state->countdown = state->fullTail;
    m_clipLatency = std::max(m_clipLatency, state->latency);
  }
  for (int t = 0; t < m_montage->GetTrackCount(); ++t)
  {
    TAudioTrack const& track = *m_montage->GetTrack(t);
    if (track.m_trackType == 0 && track.CountPlugins() > 0)
      m_trackLatency = std::max(m_trackLatency, track.GetActiveLatencySum());
  }
  // Aligning delays the whole mix, so it opens with that many frames before the range's first one.
  // With a clip latency of 512 and a track latency of 256, the first 768 frames are dropped by
  // ReadSamples.
  m_toDiscard = m_clipLatency + m_trackLatency;
}

// Returns the clip's state, adding one on first sight. A newly added state has no tail until
// latencies are measured. The pointer is good only until the next call that adds an entry, as the
// vector may move.
TMontageStreamer::TClipState* TMontageStreamer::FindClipState(TClip* clip)
{
  for (TClipState& state : m_clipStates)
    if (state.clip == clip)
      return &state;
  m_clipStates.push_back(TClipState());
  m_clipStates.back().clip = clip;
  return &m_clipStates.back();
}

// Sizes the buffers for the given track count. Each ring holds its stage's latency plus one block,
// which just fits a block entered with the greatest delay. After Prepare the ring lengths stay as
// they are and only the number of tracks can grow; a changed length would break the mapping from
// mix time to index.
void TMontageStreamer::GrowBuffers(int tracks)
{
  tracks = std::max(tracks, 1);
  int const trackFrames = m_clipLatency + kBlockFrames;
  int const outputFrames = m_trackLatency + kBlockFrames;
  if (tracks > m_trackCapacity || trackFrames != m_trackRingFrames)
  {
    // Two rows per track, left and right, lie one after the other. The pair rings have one row per
    // track, as a mid or side track feeds a single channel into its pair.
    m_trackRings.assign(size_t(tracks) * 2 * size_t(trackFrames), 0.0f);
    m_pairRings.assign(size_t(tracks) * size_t(outputFrames), 0.0f);
    m_trackCapacity = tracks;
    m_trackRingFrames = trackFrames;
  }
  if (outputFrames != m_outputRingFrames)
  {
    m_outputRings.assign(size_t(std::max(m_outputChannels, 1)) * size_t(outputFrames), 0.0f);
    // The pair rings depend on both the track count and the output ring length, so each of the two
    // branches sizes them.
    m_pairRings.assign(size_t(m_trackCapacity) * size_t(outputFrames), 0.0f);
    m_outputRingFrames = outputFrames;
  }
  // Four rows of a block: the first two are the working rows, the last two the second set that
  // RunSlots and CombineMidSidePair use.
  if (m_scratchStorage.empty())
    m_scratchStorage.assign(size_t(4) * kBlockFrames, 0.0f);
  if (int(m_busClaimed.size()) < tracks)
  {
    m_sideChainBuses.assign(size_t(tracks) * 2 * kBlockFrames, 0.0f);
    m_busClaimed.assign(size_t(tracks), 0);
  }
  if (m_zeroBus.empty())
    m_zeroBus.assign(size_t(2) * kBlockFrames, 0.0f);
}

// Adds a clip's signal to the two-channel bus of its track. The block's first sender overwrites
// the bus and zeroes the rest, so buses need no clearing per block: 300 frames sent into a block
// of 512 leave 212 zeros. Later senders add.
void TMontageStreamer::SendToSideChain(int track, float* const* rows, int channels, int frames, int length)
{
  if (track < 0 || track >= int(m_busClaimed.size()))
    return;
  for (int c = 0; c < 2; ++c)
  {
    float* const bus = &m_sideChainBuses[(size_t(track) * 2 + size_t(c)) * kBlockFrames];
    // A mono signal feeds both bus channels from its one row.
    float const* const source = rows[std::min(c, channels - 1)];
    if (!m_busClaimed[size_t(track)])
    {
      std::memcpy(bus, source, sizeof(float) * size_t(frames));
      if (length > frames)
        std::memset(bus + frames, 0, sizeof(float) * size_t(length - frames));
    }
    else
      for (int i = 0; i < frames; ++i)
        bus[i] += source[i];
  }
  // The claim is set after both channels, since the second must still see the bus as unclaimed and
  // overwrite it too.
  m_busClaimed[size_t(track)] = 1;
}

// Gives the bus of the track directly below, or silence if nobody fed it in this block or there is
// no such track, so the result is never null. The returned rows are a member that the next call
// overwrites. RunSlots passes -2 to get silence: the track below would be -1.
float* const* TMontageStreamer::SideChainFor(int track)
{
  int const below = track + 1;
  bool const fed = below >= 0 && below < int(m_busClaimed.size()) && m_busClaimed[size_t(below)];
  for (int c = 0; c < 2; ++c)
    m_sideChainRows[c] = fed ? &m_sideChainBuses[(size_t(below) * 2 + size_t(c)) * kBlockFrames]
                             : &m_zeroBus[size_t(c) * kBlockFrames];
  return m_sideChainRows;
}

// Looks up the reader for the media and mask, or makes it. The readers are held by pointer, so a
// returned one stays valid when the list grows. Media other than a wave gets no agent, and
// ReadClip then takes its other path.
TMontageStreamer::TMediaReader* TMontageStreamer::FindReader(TAbstractMedia* media, uint64_t mask)
{
  for (auto const& reader : m_readers)
    if (reader->media == media && reader->mask == mask)
      return reader.get();
  auto reader = std::make_unique<TMediaReader>();
  reader->media = media;
  reader->mask = mask;
  reader->wave = dynamic_cast<TWave*>(media);
  if (reader->wave)
  {
    reader->wave->Lock();
    try
    {
      int const slotCount = std::min(reader->wave->GetChannels().size(), 64);
      // A negative base means no slots could be reserved, and the agent is then created without
      // the shared buffer.
      int const base = m_readIterator ? m_readIterator->ReserveSlots(slotCount) : -1;
      reader->agent.reset(CreateReadAgent(*reader->wave, TChannelSet(-1, mask & 0xFF, 0, 0), m_options,
                                          base >= 0 ? m_readIterator->GetBuffer() : nullptr,
                                          std::max(base, 0)));
    }
    catch (...)
    {
      // The wave must not stay locked when the agent cannot be made. The reader has not been
      // listed yet, so a later call starts afresh.
      reader->wave->Unlock();
      throw;
    }
    reader->wave->Unlock();
  }
  m_readers.push_back(std::move(reader));
  return m_readers.back().get();
}

// Fills the rows from element lead on, leaving what is before it to the caller. A block that lies
// wholly in a clip's tail asks for 0 frames and returns before any reader is looked up.
void TMontageStreamer::ReadClip(TClip& clip, int64_t sourceStart, int frames, int lead, int midSideMode,
                                float** rows, int channels)
{
  if (frames <= 0)
    return;
  TMediaReader* const reader = FindReader(clip.m_media, clip.m_channelMask);
  float* const at[2] = {rows[0] + lead, rows[1] + lead};
  if (reader->wave && reader->agent)
  {
    reader->wave->Lock();
    try
    {
      ReadFloatBlock(*reader->wave, *reader->agent, at, 0, sourceStart, frames, false, m_options,
                     channels == 2 ? midSideMode : 0, clip.IsPhaseInverted());
    }
    catch (...)
    {
      reader->wave->Unlock();
      throw;
    }
    reader->wave->Unlock();
    return;
  }
  // Any other media through its own read; what it does not deliver stays silent.
  for (int c = 0; c < channels; ++c)
    std::memset(at[c], 0, sizeof(float) * size_t(frames));
  float* pointers[2] = {at[0], at[1]};
  clip.m_media->ReadSamplesAt(sourceStart, frames, clip.m_channelMask, pointers, 0);
  if (clip.IsPhaseInverted())
    for (int c = 0; c < channels; ++c)
      for (int i = 0; i < frames; ++i)
        at[c][i] = -at[c][i];
}

// Runs the unit's active plug-ins in order and adds up their latencies. The channel count may
// change on the way, as each plug-in's outputs decide it. Null means a plug-in failed, and the
// callers then drop the clip or track for this block. The rows must not be the second scratch set.
float** TMontageStreamer::RunSlots(TDspUnit& unit, float** rows, int& channels, int frames, int& latency,
                                   TEnvelopeList const* envelopes, int64_t clipLength, int64_t offset,
                                   float* const* sideChain)
{
  static TEnvelopeList const none;
  // The working rows and the second scratch set take turns as a plug-in's input and output.
  float* sets[2][2] = {
      {rows[0], rows[1]},
      {m_scratchStorage.data() + 2 * kBlockFrames, m_scratchStorage.data() + 3 * kBlockFrames}};
  int current = 0;
  latency = 0;
  int index = -1;
  for (TPluginSlot& slot : unit.m_slots)
  {
    // Inactive slots are counted as well, because the index picks the slot's mix envelope below
    // and must not shift when a slot is switched off.
    ++index;
    if (!TDspUnit::IsActiveSlot(slot))
      continue;
    TMontageVstPlugin& plugin = *slot.instance;
    float** const in = sets[current];
    float** const out = sets[1 - current];
    int count = channels;
    // A plug-in that cannot take the signal is passed by: the sets are not swapped, so the next
    // one gets the same input.
    if (!AdaptChannelsForPlugin(plugin, count, in, frames))
      continue;
    plugin.inputCount = std::max(1, std::min(count, 2));
    bool const mixes = slot.mixMode >= 1 && slot.mixMode <= 3 && !m_envelopesOff;
    // The dry signal is fetched with the plug-in's input before processing. It is null when the
    // slot has no mix mode or envelopes are off, and the plug-in's output is then used alone.
    float* const* const dry = mixes ? plugin.DelayDry(in, count, frames) : nullptr;
    bool processed = false;
    if (plugin.can4in2out && plugin.sideChainCount > 0)
    {
      float* const* const bus = sideChain ? sideChain : SideChainFor(-2);
      // The main pair comes first, with a mono signal given twice, then the side-chain pair.
      float const* const inputs[4] = {in[0], in[count > 1 ? 1 : 0], bus[0], bus[1]};
      processed = plugin.ProcessReplacing(inputs, out, frames, kBlockFrames, 0);
    }
    else
      processed = plugin.ProcessReplacing(in, out, frames, kBlockFrames, 0);
    if (!processed)
      return nullptr;
    int const produced = std::max(1, std::min(plugin.outputCount, 2));
    if (plugin.startCountdown > 0)
    {
      // The silenced start can span blocks: a countdown of 700 with blocks of 512 zeroes 512
      // frames, then 188.
      int const zeroed = std::min(plugin.startCountdown, frames);
      for (int c = 0; c < produced; ++c)
        std::memset(out[c], 0, sizeof(float) * size_t(zeroed));
      plugin.startCountdown -= zeroed;
    }
    // The plug-in's own latency is added before the mix, so that the envelope position below
    // belongs to the delayed frames that have just come out.
    latency += plugin.GetLatency();
    channels = produced;
    if (dry)
      MixSlot(slot, uint32_t(0x30003 + index * 0x10001), envelopes ? *envelopes : none, clipLength,
              offset - latency, out, dry, channels, frames);
    current = 1 - current;
  }
  // The result in the caller's rows, so that it outlives the next use of the scratch.
  if (current == 1)
    for (int c = 0; c < channels; ++c)
      std::memcpy(rows[c], sets[1][c], sizeof(float) * size_t(frames));
  return rows;
}

// Blends a plug-in's output with the dry signal, in place in the wet rows, one channel after
// another. The position is the clip frame that the first wet frame belongs to, already moved back
// by the latency.
void TMontageStreamer::MixSlot(TPluginSlot const& slot, uint32_t kind, TEnvelopeList const& envelopes,
                               int64_t clipLength, int64_t position, float* const* wet, float* const* dry,
                               int channels, int frames)
{
  float const level = slot.level;
  for (int c = 0; c < channels; ++c)
  {
    float* const w = wet[c];
    float const* const d = dry[c];
    switch (slot.mixMode)
    {
    case 1:
    {
      // dry + (wet - dry) x envelope x level x 0.5
      float* const difference = slot.instance->DifferenceRow();
      for (int i = 0; i < frames; ++i)
        difference[i] = w[i] - d[i];
      float* row[1] = {difference};
      ApplyEnvelope(envelopes, clipLength, kind, row, 1, position, frames, level * 0.5f, -1);
      for (int i = 0; i < frames; ++i)
        w[i] = d[i] + difference[i];
      break;
    }
    case 2:
    {
      // wet x envelope x level + dry
      float* row[1] = {w};
      ApplyEnvelope(envelopes, clipLength, kind, row, 1, position, frames, level, -1);
      for (int i = 0; i < frames; ++i)
        w[i] += d[i];
      break;
    }
    // Only mode 3 gets here, as RunSlots mixes just for modes 1 to 3. The slot's level plays no
    // part. Example: wet 0.4, dry 0.8 and envelope 1.5 give (0.6 + 0.4) / 2 = 0.5.
    default:
    {
      // (wet x envelope + dry x (2 - envelope)) / 2: the envelope through pan law 3 over the pair.
      float* const difference = slot.instance->DifferenceRow();
      std::memcpy(difference, d, sizeof(float) * size_t(frames));
      float* pair[2] = {w, difference};
      ApplyEnvelope(envelopes, clipLength, kind, pair, 2, position, frames, 1.0f, 3);
      for (int i = 0; i < frames; ++i)
        w[i] = (w[i] + difference[i]) * 0.5f;
      break;
    }
    }
  }
}

// Works out which part of the block the clip covers, reads it, runs the clip's chain and adds the
// result to the track's ring. The rows then hold silence before the clip (lead), source frames,
// and silence that lets the tail ring out (overhang).
void TMontageStreamer::AddClip(TClip& clip, TClipState* state, int64_t position, int length, int midSideMode)
{
  int64_t const offset = position - clip.m_start;
  if (offset + length <= 0)
    return;
  int64_t const clipFrames = clip.m_sourceEnd - clip.m_sourceStart + 1;
  if (clipFrames <= 0)
    return;
  // Past the clip's last frame only its tail sounds, for as long as its countdown runs.
  int const lead = offset < 0 ? int(-offset) : 0;
  int64_t const over = offset + length - clipFrames;
  int overhang = over > 0 ? int(std::min<int64_t>(over, length)) : 0;
  int processed = length;
  if (overhang > 0)
  {
    // Example: offset 300, length 512 and a clip of 600 frames overhang by 212. With a countdown
    // of 100, processed becomes 400, of which 300 are source frames and 100 tail. Without a state
    // the tail is 0 and the block ends with the clip.
    int const covered = std::min(overhang, state ? state->countdown : 0);
    processed = length - (overhang - covered);
    overhang = covered;
    if (state)
      state->countdown -= covered;
  }
  int const frames = std::max(0, processed - lead - overhang);
  if (processed - lead <= 0)
    return;
  float* rows[2] = {m_scratchStorage.data(), m_scratchStorage.data() + kBlockFrames};
  // The low 8 bits of the mask decide: 0x03 selects two channels and is read as stereo, 0x04
  // selects one and is read as mono.
  int channels = std::bitset<8>(clip.m_channelMask & 0xFF).count() >= 2 ? 2 : 1;
  // The scratch rows still hold the previous clip's samples, so whatever the read will not fill is
  // cleared in both rows.
  for (int c = 0; c < 2; ++c)
  {
    if (lead > 0)
      std::memset(rows[c], 0, sizeof(float) * size_t(lead));
    if (processed > lead + frames)
      std::memset(rows[c] + lead + frames, 0, sizeof(float) * size_t(processed - lead - frames));
  }
  ReadClip(clip, clip.m_sourceStart + offset + lead, frames, lead, midSideMode, rows, channels);
  int latency = 0;
  float gains[2];
  if (!ProcessClipChain(clip, offset, rows, lead, processed, length, channels, latency, gains))
    return;
  // Faster chains wait for the slowest: with a clip latency of 512, a clip whose chain takes 128
  // enters 384 frames later. A chain slower than the measured maximum enters undelayed.
  int64_t const at = m_mixed + std::max(0, m_clipLatency - latency);
  for (int c = 0; c < 2; ++c)
  {
    float* const ring = &m_trackRings[(size_t(clip.m_track) * 2 + size_t(c)) * size_t(m_trackRingFrames)];
    AddIntoRing(ring, m_trackRingFrames, at + lead, rows[c] + lead, processed - lead, gains[c]);
  }
}

// Takes the clip's rows from source samples to what is mixed, always ending on two channels, with
// the remaining gains returned separately. Null means nothing is to be mixed: the track only feeds
// a side-chain, or a plug-in failed.
float** TMontageStreamer::ProcessClipChain(TClip& clip, int64_t offset, float** rows, int lead, int frames,
                                           int length, int& channels, int& latency, float (&gains)[2])
{
  int64_t const clipFrames = clip.m_sourceEnd - clip.m_sourceStart + 1;
  // This flag moves the volume envelope behind the plug-ins. The side-chain is fed before them, so
  // it then gets the signal without that envelope.
  bool const after = (clip.m_flags & 0x80) != 0;
  // The clip's frames of the block start at element 0 of each row, at clip position offset.
  if (!m_envelopesOff && !after)
    ApplyEnvelope(clip.m_envelopes, clipFrames, kVolumeKind, rows, channels, offset, frames, 1.0f, -1);
  TAudioTrack const& owner = *m_montage->GetTrack(clip.m_track);
  // Sending comes before the clip's own plug-ins, so the track above hears the clip without them.
  // MixBlock's level order makes sure the bus is full before it is read.
  if (owner.m_effectiveMode != 0 && !m_bypassPlugins)
    SendToSideChain(clip.m_track, rows, channels, frames, length);
  // A side-chain source only is heard through the plug-ins of the track above alone.
  if (owner.m_effectiveMode == 1)
    return nullptr;
  latency = 0;
  if (!m_bypassPlugins && clip.m_bypassAll == 0 && clip.CountPlugins() > 0)
  {
    float* const* const sideChain = owner.m_mixingLevel > 0 ? SideChainFor(clip.m_track) : nullptr;
    if (!RunSlots(clip, rows, channels, frames, latency, &clip.m_envelopes, clipFrames, offset, sideChain))
      return nullptr;
  }
  if (!m_envelopesOff && after)
    ApplyEnvelope(clip.m_envelopes, clipFrames, kVolumeKind, rows, channels, offset - latency, frames, 1.0f,
                  -1);
  // Pan and gains work on two rows, so a mono result is doubled first.
  if (channels == 1)
    std::memcpy(rows[1], rows[0], sizeof(float) * size_t(frames));
  if (!m_envelopesOff && HasActivePanEnvelope(clip.m_envelopes))
    ApplyEnvelope(clip.m_envelopes, clipFrames, kPanKind, rows, 2, offset - latency, frames, 1.0f,
                  clip.m_panMode);
  float clipGain = clip.m_gain;
  TAbstractProcessor* const finder = m_measuring ? clip.m_loudnessFinder.get() : nullptr;
  // In later passes the job's gain replaces the clip's own, it does not multiply it: own 0.8 and
  // new 0.5 mix at 0.5, while a new gain of 0 leaves 0.8.
  if (finder && m_measuring->GetPassesDone() > 0)
  {
    double const newGain = m_measuring->GetNewClipGain(clip);
    if (newGain > 0.0)
      clipGain = float(newGain);
  }
  for (int c = 0; c < 2; ++c)
  {
    float pan = clip.m_panValue;
    gains[c] = clipGain * GetPanLawGain(pan, clip.m_panMode, c == 0);
  }
  if (finder && m_measureClips && frames > lead)
  {
    // The finder hears what is mixed: the gains go into the rows, which are then added as they are.
    for (int c = 0; c < 2; ++c)
    {
      for (int i = lead; i < frames; ++i)
        rows[c][i] *= gains[c];
      // With the gain already in the samples, AddClip must add them at 1, or it would be applied
      // twice.
      gains[c] = 1.0f;
    }
    // The silence before the clip's start is kept from the finder, while the tail after its end is
    // measured.
    float* measured[2] = {rows[0] + lead, rows[1] + lead};
    finder->Process(measured, 2, frames - lead, m_measuring->IsClipStageActive());
  }
  return rows;
}

// Runs the track's plug-ins on its mixed clips. The track's m_bypassAll holds them back in
// playback only. A muted track skips them too but still returns its rows, since a muted half of a
// mid/side pair must pass on through CombineMidSidePair. Null means a plug-in failed.
float** TMontageStreamer::ProcessTrackChain(TAudioTrack& track, float** rows, int frames, int& latency)
{
  int channels = 2;
  latency = 0;
  bool const runs = !m_bypassPlugins && !track.m_muted && !(IsPlayback() && track.m_bypassAll != 0) &&
                    track.CountPlugins() > 0;
  if (runs && !RunSlots(track, rows, channels, frames, latency, nullptr, 0, 0))
    return nullptr;
  if (channels == 1)
    std::memcpy(rows[1], rows[0], sizeof(float) * size_t(frames));
  return rows;
}

// Returns how many frames are ready for the outputs. An ordinary track passes through unchanged; a
// mid track is only stored and gives 0; the side track directly after it gives the decoded pair.
// It therefore relies on tracks being visited in ascending order within a block.
int TMontageStreamer::CombineMidSidePair(int track, float** rows, int frames, int latency, int& latencyOut,
                                         bool& writeMuted)
{
  TAudioTrack const& self = *m_montage->GetTrack(track);
  latencyOut = latency;
  writeMuted = false;
  float* const pair = &m_pairRings[size_t(track) * size_t(m_outputRingFrames)];
  // Each half enters its ring lined up with the slowest track chain, so both are due together.
  int64_t const aligned = m_mixed + std::max(0, m_trackLatency - latency);
  if (self.m_midSideLink == kMidTrack && track + 1 < m_montage->GetTrackCount() &&
      m_montage->GetTrack(track + 1)->m_midSideLink == kSideTrack)
  {
    AddIntoRing(pair, m_outputRingFrames, aligned, rows[0], frames, 1.0f);
    m_pendingMid = track;
    m_midAudible = !self.m_muted;
    return 0;
  }
  if (self.m_midSideLink != kSideTrack || m_pendingMid < 0 || m_pendingMid != track - 1)
    return frames;
  AddIntoRing(pair, m_outputRingFrames, aligned, rows[0], frames, 1.0f);
  float* const midRing = &m_pairRings[size_t(m_pendingMid) * size_t(m_outputRingFrames)];
  m_pendingMid = -1;
  // Both halves of the frames due now, into the second scratch set, which the track chain is done with.
  float* const halves[2] = {m_scratchStorage.data() + 2 * kBlockFrames,
                            m_scratchStorage.data() + 3 * kBlockFrames};
  // Both rings are emptied even if a half is muted, so that no old frames remain in them for the
  // next lap.
  TakeFromRing(midRing, m_outputRingFrames, m_mixed, halves[0], frames);
  TakeFromRing(pair, m_outputRingFrames, m_mixed, halves[1], frames);
  // The pair has now waited out the full track latency, so AddTrackToOutput must not delay it
  // again.
  latencyOut = m_trackLatency;
  bool const sideAudible = !self.m_muted;
  if (m_midAudible && sideAudible)
  {
    // L = M + S, R = M - S.
    float const* const source[2] = {halves[0], halves[1]};
    // Example: mid 0.5 and side 0.2 decode to left 0.7 and right 0.3.
    StereoMidSideTransform(source, rows, frames, EMidSideDecode);
    return frames;
  }
  float const* const heard = m_midAudible ? halves[0] : sideAudible ? halves[1] : nullptr;
  if (!heard)
    return 0;
  for (int c = 0; c < 2; ++c)
    std::memcpy(rows[c], heard, sizeof(float) * size_t(frames));
  // If only the mid is audible, its signal leaves through the muted side track, and MixBlock must
  // write it all the same.
  writeMuted = m_midAudible;
  return frames;
}

// Adds a track's two channels to the output rings, delayed to line up with the slowest track
// chain. The track's peak is the larger of both channels and is taken before the track gain.
void TMontageStreamer::AddTrackToOutput(int track, float** rows, int length, int latency,
                                        TAudioTrack const& routing, TPeakRecord* record)
{
  TAudioTrack const& self = *m_montage->GetTrack(track);
  int64_t const at = m_mixed + std::max(0, m_trackLatency - latency);
  for (int c = 0; c < 2; ++c)
  {
    float const gain = self.GetGain(c);
    if (record)
    {
      float& entry = record->peaks[size_t(track)];
      entry = std::max(entry, PeakOf(rows[c], length));
    }
    // A single clip goes straight to the first two outputs, whatever the track's routing says.
    if (m_singleClip)
    {
      if (c < m_outputChannels)
        AddIntoRing(&m_outputRings[size_t(c) * size_t(m_outputRingFrames)], m_outputRingFrames, at, rows[c],
                    length, gain);
      continue;
    }
    // A side track's left channel follows the mid track's routing.
    TAudioTrack const& router = c == 0 ? routing : self;
    for (int entry = 0; entry < 2; ++entry)
    {
      // Each channel can go to two outputs; an entry outside the stream's channels is passed over.
      int const output = router.GetDispatch(c, entry);
      if (output >= 0 && output < m_outputChannels)
        AddIntoRing(&m_outputRings[size_t(output) * size_t(m_outputRingFrames)], m_outputRingFrames, at,
                    rows[c], length, gain);
    }
  }
}

// Mixes one block at the current mix time in two stages: clips into track rings, then tracks into
// output rings. At the end of the range no new clips are fetched, and only tails and what waits in
// the rings still come out. The length must not exceed kBlockFrames, the size of the scratch rows.
void TMontageStreamer::MixBlock(int64_t position, int length, bool atEnd)
{
  ++m_blockCounter;
  int const trackCount = m_montage->GetTrackCount();
  if (trackCount > m_trackCapacity)
    GrowBuffers(trackCount);

  // Audible clips of the block, then those whose tail still sounds, each once.
  if (atEnd)
    m_blockClips.clear();
  else
    m_montage->GetClipsInRange(m_blockClips, position, position + length - 1, -1, m_clipFilter, 0, false,
                               false);
  for (TClip* clip : m_tailClips)
  {
    TAudioTrack const* track = m_montage->GetTrack(clip->m_track);
    // A clip can now be listed twice, from the range and from its tail; its state's block number
    // catches the second one below.
    if (!clip->IsMuted() && !(track && track->m_muted))
      m_blockClips.push_back(clip);
  }
  m_tailClips.clear();
  std::fill(m_busClaimed.begin(), m_busClaimed.end(), 0);
  // Level by level, so that the clips feeding a side-chain are mixed before those listening to it.
  int const levels = m_bypassPlugins ? 0 : m_montage->GetMaxTrackLevel();
  for (int level = 0; level <= levels; ++level)
    for (TClip* clip : m_blockClips)
    {
      TAudioTrack const* track = m_montage->GetTrack(clip->m_track);
      if (!track || track->m_trackType != 0 || !Takes(*clip))
        continue;
      if (levels > 0 && track->m_mixingLevel != level)
        continue;
      TClipState* state = nullptr;
      if (clip->CountPlugins() > 0 && !m_bypassPlugins)
      {
        state = FindClipState(clip);
        if (state->block == m_blockCounter)
          continue;
        // A gap in the block numbers means the clip sat out at least one block, so its tail is due
        // in full again. In consecutive blocks the countdown simply goes on.
        if (state->block != m_blockCounter - 1)
          state->countdown = state->fullTail;
        state->block = m_blockCounter;
      }
      int const mode =
          track->m_midSideLink == kMidTrack || track->m_midSideLink == kSideTrack ? track->m_midSideLink : 0;
      AddClip(*clip, state, position, length, mode);
      // A clip ending exactly with the block is kept too: for a block from 0 to 511 and an end of
      // 511, 512 > 511 holds, and its tail starts in the next block.
      if (state && state->countdown > 0 && position + length > clip->m_end)
        m_tailClips.push_back(clip);
    }

  TPeakRecord* record = nullptr;
  if (IsPlayback() && !m_peakRing.empty())
  {
    record = &m_peakRing[size_t(m_peakWrite)];
    record->peaks.assign(size_t(trackCount), 0.0f);
    // The delivered count is raised only when a pull ends, so all blocks of one pull carry the
    // same number.
    record->delivered = m_delivered;
  }

  // Tracks into the outputs; a mid/side pair is decoded once both halves are aligned.
  float* rows[2] = {m_scratchStorage.data(), m_scratchStorage.data() + kBlockFrames};
  m_pendingMid = -1;
  m_midAudible = false;
  for (int t = 0; t < trackCount; ++t)
  {
    TAudioTrack& track = *m_montage->GetTrack(t);
    if (track.m_trackType != 0)
      continue;
    // The ring is emptied for each audio track, muted ones included, because the next lap adds
    // into the same frames.
    for (int c = 0; c < 2; ++c)
      TakeFromRing(&m_trackRings[(size_t(t) * 2 + size_t(c)) * size_t(m_trackRingFrames)], m_trackRingFrames,
                   m_mixed, rows[c], length);
    int latency = 0;
    if (!ProcessTrackChain(track, rows, length, latency))
      continue;
    // A decoded pair's left channel follows the mid track's routing.
    int const pairedMid = track.m_midSideLink == kSideTrack && m_pendingMid == t - 1 ? m_pendingMid : -1;
    int outLatency = latency;
    bool writeMuted = false;
    int const ready = CombineMidSidePair(t, rows, length, latency, outLatency, writeMuted);
    if (ready > 0 && (!track.m_muted || writeMuted))
      AddTrackToOutput(t, rows, ready, outLatency, pairedMid >= 0 ? *m_montage->GetTrack(pairedMid) : track,
                       record);
  }
  if (record)
  {
    // When the ring is full, the new record has replaced the oldest and the fill stays at the
    // ring's size.
    m_peakWrite = (m_peakWrite + 1) % int(m_peakRing.size());
    m_peakFill = std::min(m_peakFill + 1, int(m_peakRing.size()));
  }
}

// Returns the frames delivered, fewer than asked once the range and its flush are over, 0 without
// a montage and -1 on failure. The mutex is held for the whole pull. No exception leaves the
// section locked, as each one is caught before the unlock.
int TMontageStreamer::ReadSamples(float** buffers, int offset, int n, TReadPositionHistory* history, bool,
                                  bool, int, bool, int64_t* firstPosition)
{
  if (!m_montage)
    return 0;
  TCriticalSection& section = m_montage->GetCriticalSection();
  QString error;
  section.Lock();
  int have = 0;
  try
  {
    if (!m_prepared)
      Prepare();
    if (m_readIterator)
      m_readIterator->CountAccess();
    while (have < n)
    {
      // Frames still to be discarded are mixed on top of those asked for, as they never reach the
      // caller.
      int64_t const wanted = int64_t(n - have) + m_toDiscard;
      int length = 0;
      int64_t position = m_position;
      if (!m_endReached)
      {
        int const k = GetRangeList().Take(int(std::min<int64_t>(wanted, kBlockFrames)), &position, history);
        if (k <= 0)
        {
          m_endReached = true;
          // The flush makes up for the frames dropped at the start: a range of 10000 with 768
          // frames of latency mixes 10768, drops 768 and delivers 10000.
          m_flushRemaining = m_clipLatency + m_trackLatency;
          continue;
        }
        // A loop jumps back: what was sounding out of the earlier place stops.
        if (m_position >= 0 && position != m_position && IsPlayback())
          m_tailClips.clear();
        // While blocks are discarded whole, have stays 0 and later blocks overwrite this, so it
        // ends as the position of the block that yields the first delivered frames.
        if (firstPosition && have == 0)
          *firstPosition = position;
        length = k;
      }
      else
      {
        if (m_flushRemaining <= 0)
          break;
        length = int(std::min<int64_t>({wanted, int64_t(kBlockFrames), m_flushRemaining}));
        m_flushRemaining -= length;
      }
      MixBlock(position, length, m_endReached);
      m_position = position + length;
      // The frames of the block's mix time are complete in the output rings.
      int const skip = int(std::min<int64_t>(m_toDiscard, length));
      for (int c = 0; c < m_outputChannels; ++c)
      {
        float* const ring = &m_outputRings[size_t(c) * size_t(m_outputRingFrames)];
        // Skipped frames are still taken, into nothing, so that their places in the ring are zero
        // again. The same goes for a channel without a buffer.
        TakeFromRing(ring, m_outputRingFrames, m_mixed, nullptr, skip);
        TakeFromRing(ring, m_outputRingFrames, m_mixed + skip,
                     buffers[c] ? buffers[c] + offset + have : nullptr, length - skip);
      }
      if (length > skip)
        AnalyseOutputLoudness(buffers, offset + have, m_outputChannels, length - skip);
      m_toDiscard -= skip;
      m_mixed += length;
      have += length - skip;
    }
    m_delivered += have;
  }
  catch (TException const& exception)
  {
    error = QString::fromUtf16(exception.GetMessage());
    have = -1;
  }
  catch (std::bad_alloc const&)
  {
    error = QStringLiteral("Not enough memory to play the montage.");
    have = -1;
  }
  catch (...)
  {
    // With no text set, the caller gets only the -1 and no message is posted.
    have = -1;
  }
  section.Unlock();
  if (have < 0 && !error.isEmpty())
    PostError(error);
  return have;
}

// Shows at most one error per streamer, so a stream that fails on every pull does not pile up
// messages.
void TMontageStreamer::PostError(QString const& text)
{
  if (m_errorPosted)
    return;
  m_errorPosted = true;
  // Off the main thread this queues the message and returns; the mutex is already released.
  g_mainThreadVitalMessageManager.PostOrExecute(new TMessStreamError(text), 0);
}

// Hands out one record, the oldest, if it was mixed before the given delivered count was reached;
// a caller that is behind calls again until it gets false. An empty ring returns first, so the
// modulo below never divides by 0.
bool TMontageStreamer::TakePeakRecord(int64_t delivered, std::vector<float>& peaks)
{
  if (m_peakFill == 0)
    return false;
  int const size = int(m_peakRing.size());
  // Example: size 10, next write at 2 and 5 records held give (2 - 5 + 10) % 10 = 7.
  int const oldest = (m_peakWrite - m_peakFill + size) % size;
  TPeakRecord const& record = m_peakRing[size_t(oldest)];
  if (record.delivered >= delivered)
    return false;
  peaks = record.peaks;
  --m_peakFill;
  return true;
}

// Sets bit 0 of m_inPass on the clips that take part and clears it on the rest, leaving the other
// bits alone. A given clip outranks everything else, then bit 1 of region takes all clips of the
// track, or of all tracks if negative. Otherwise the range decides, and an empty one marks
// nothing.
void TMontage::MarkClipsToPlay(int region, TFrameRange range, int mode, TClip const* clip, int track)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& each : m_clips)
    each->m_inPass &= ~1;
  if (clip)
  {
    for (auto const& each : m_clips)
      if (each.get() == clip)
        each->m_inPass |= 1;
    return;
  }
  if (region & 2)
  {
    for (auto const& each : m_clips)
      if (track < 0 || each->m_track == track)
        each->m_inPass |= 1;
    return;
  }
  if (range.last < range.first)
    return;
  std::vector<TClip*> found;
  GetClipsInRange(found, range.first, range.last, track, 4 + 8 * (mode == 1 ? 1 : 0), -1, false, false);
  for (TClip* each : found)
    each->m_inPass |= 1;
}

// Tells the media of each linked file that the stream with this number has ended; entries without
// media are passed over.
void TMontage::ReleaseReader(int readerId)
{
  for (auto const& entry : m_mediaFiles)
    if (entry && entry->m_reference.GetMedia())
      entry->m_reference.GetMedia()->EndStream(readerId);
}

void TMontage::CreateClipLoudnessFinders(IMontageRenderMeasuring const& settings)
{
  CreateLoudnessFinders(settings);
}

void TMontage::ClosePluginEditors(bool canSaveParams, int keptSlot)
{
  auto close = [&](TDspUnit& unit)
  {
    // The window is closed by the name of its slot, which needs no knowledge of its class. In this
    // case neither canSaveParams nor keptSlot is passed on.
    if (unit.m_effectWindow)
      QMetaObject::invokeMethod(unit.m_effectWindow.data(), "close");
    else
      unit.CloseEditorsExcept(canSaveParams, keptSlot);
  };
  for (auto const& clip : m_clips)
    if (clip->m_mediaType == 0)
      close(*clip);
  for (TAudioTrack& track : m_tracks)
    if (track.m_trackType == 0)
      close(track);
}

namespace
{
// Until a factory is installed this is null, and creating finders does nothing.
FnCreateClipLoudnessFinder s_clipLoudnessFinderFactory = nullptr;
} // namespace

void InstallClipLoudnessFinderFactory(FnCreateClipLoudnessFinder factory)
{
  s_clipLoudnessFinderFactory = factory;
}

void TMontage::CreateLoudnessFinders(IMontageRenderMeasuring const& settings)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  if (!s_clipLoudnessFinderFactory)
    return;
  // A marked clip's earlier finder is replaced, with null if the factory declines the clip.
  // Unmarked clips keep what they have.
  for (auto const& clip : m_clips)
    if ((clip->m_inPass & 1) != 0 && clip->m_mediaType == 0 && clip->m_media)
      clip->m_loudnessFinder = s_clipLoudnessFinderFactory(settings, *clip, int(m_sampleRate));
}

void TMontage::DeleteLoudnessFinders()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& clip : m_clips)
    clip->m_loudnessFinder.reset();
}

// Sets up the chains of the marked clips and of all audio tracks that have plug-ins, for blocks of
// at most kBlockFrames. It must run after the marking and before latencies are measured.
void TMontage::PrepareEffectChains(bool reset)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& clip : m_clips)
  {
    if ((clip->m_inPass & 1) == 0 || clip->CountPlugins() == 0)
      continue;
    // A clip above a track that sends its side-chain gets it on two channels.
    TAudioTrack const* const track = GetTrack(clip->m_track);
    int const sideChain = track && track->m_mixingLevel > 0 ? 2 : 0;
    clip->PrepareForStreaming(int(m_sampleRate), TMontageStreamer::kBlockFrames, clip->m_channelCount, 0,
                              sideChain, reset, 0);
  }
  for (TAudioTrack& track : m_tracks)
    if (track.m_trackType == 0 && track.CountPlugins() > 0)
      track.PrepareForStreaming(int(m_sampleRate), TMontageStreamer::kBlockFrames, 2, 0, 0, reset, 0);
}

// The counterpart of PrepareEffectChains, with the same choice of units. It goes by the marks as
// they are now, so they should still be those of the stream that is ending.
void TMontage::ResetEffectChains()
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& clip : m_clips)
    if ((clip->m_inPass & 1) != 0 && clip->CountPlugins() > 0)
      clip->ResetForStreaming();
  for (TAudioTrack& track : m_tracks)
    if (track.m_trackType == 0 && track.CountPlugins() > 0)
      track.ResetForStreaming();
}
