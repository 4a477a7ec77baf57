#include "source/montage/MontageStreamer.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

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
constexpr int kMidTrack = 4;
constexpr int kSideTrack = 5;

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
} // namespace

namespace montage_streaming
{
TMontageReadSource::TMontageReadSource(int outputChannels)
    : m_mask(outputChannels >= 64 ? ~uint64_t(0) : (uint64_t(1) << std::max(outputChannels, 0)) - 1)
{
}
} // namespace montage_streaming

TMontageStreamer::TMontageStreamer(TMontage* montage, TSampleReadOptions const& options, TFrameRange range,
                                   bool bypassPlugins, TClip* singleClip, int singleTrack, bool envelopesOff)
    : TMontageReadSourceHolder(montage ? montage->GetStreamChannelCount() : 2),
      TSampleCollector(false, &m_source, 0x40111, ~uint64_t(0), options), m_montage(montage),
      m_options(options), m_range(range), m_bypassPlugins(bypassPlugins), m_singleClip(singleClip),
      m_singleTrack(singleTrack), m_envelopesOff(envelopesOff), m_id(g_nextStreamerId.fetch_add(1)),
      m_outputChannels(montage ? montage->GetStreamChannelCount() : 2),
      m_peakCapacity(std::max(1, (montage ? int(montage->m_sampleRate) : 44100) * 3 / kBlockFrames))
{
  m_source.SetPlayableLength(std::max<int64_t>(range.last + 1, 0));
}

TMontageStreamer::~TMontageStreamer()
{
  if (!m_montage)
    return;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  m_montage->DetachStreamer(this);
  m_readers.clear();
}

bool TMontageStreamer::Takes(TClip const& clip) const
{
  if (clip.m_mediaType != 0 || !clip.m_media)
    return false;
  if (m_singleClip)
    return &clip == m_singleClip;
  return m_singleTrack < 0 || clip.m_track == m_singleTrack;
}

void TMontageStreamer::Prepare()
{
  if (!m_montage || m_prepared)
    return;
  TScopedCriticalSection const lock(m_montage->GetCriticalSection());
  m_prepared = true;
  m_montage->AttachStreamer(this);
  bool const render = (m_options.flags & 1) != 0;
  // Playback takes clips added while it runs; a render or a single clip or track only the marked ones.
  m_clipFilter = render || m_singleClip || m_singleTrack >= 0 ? 5 : 4;
  m_montage->MarkClipsForStream(m_singleClip, m_singleTrack, render, m_range, false);
  std::vector<TClip*> const clips = m_montage->GetClips();
  m_blockClips.reserve(clips.size() + 16);
  // The readers of every clip that can play now, so that pulls open none.
  for (TClip* clip : clips)
    if (Takes(*clip))
      FindReader(clip->m_media, clip->m_channelMask);
  GrowBuffers(m_montage->GetTrackCount());
  if (IsPlayback())
  {
    m_peakRing.resize(size_t(m_peakCapacity));
    for (TPeakRecord& record : m_peakRing)
      record.peaks.reserve(size_t(std::max(m_montage->GetTrackCount(), 1)));
  }
}

void TMontageStreamer::GrowBuffers(int tracks)
{
  tracks = std::max(tracks, 1);
  if (tracks > m_trackCapacity)
  {
    m_trackStorage.assign(size_t(tracks) * 2 * kBlockFrames, 0.0f);
    m_trackCapacity = tracks;
  }
  if (m_scratchStorage.empty())
  {
    m_scratchStorage.assign(size_t(2) * kBlockFrames, 0.0f);
    m_midStorage.assign(size_t(2) * kBlockFrames, 0.0f);
  }
}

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
      reader->agent.reset(CreateReadAgent(*reader->wave, TChannelSet(-1, mask & 0xFF, 0, 0), m_options));
    }
    catch (...)
    {
      reader->wave->Unlock();
      throw;
    }
    reader->wave->Unlock();
  }
  m_readers.push_back(std::move(reader));
  return m_readers.back().get();
}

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
                     channels == 2 ? midSideMode : 0, false);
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
}

void TMontageStreamer::AddClip(TClip& clip, int64_t position, int length, int midSideMode, float** track)
{
  int64_t const offset = position - clip.m_start;
  if (offset + length <= 0)
    return;
  int64_t const clipFrames = clip.m_sourceEnd - clip.m_sourceStart + 1;
  if (clipFrames <= 0 || offset >= clipFrames)
    return;
  float* rows[2] = {m_scratchStorage.data(), m_scratchStorage.data() + kBlockFrames};
  int const lead = offset < 0 ? int(-offset) : 0;
  int64_t const overhang64 = offset + length - clipFrames;
  int const overhang = overhang64 > 0 ? int(std::min<int64_t>(overhang64, length)) : 0;
  int const frames = length - lead - overhang;
  int const channels = std::bitset<8>(clip.m_channelMask & 0xFF).count() >= 2 ? 2 : 1;
  for (int c = 0; c < 2; ++c)
  {
    if (lead > 0)
      std::memset(rows[c], 0, sizeof(float) * size_t(lead));
    if (overhang > 0)
      std::memset(rows[c] + lead + frames, 0, sizeof(float) * size_t(overhang));
  }
  ReadClip(clip, clip.m_sourceStart + offset + lead, frames, lead, midSideMode, rows, channels);

  // The clip's frames of the block start at element 0 of each row, at clip position offset.
  if (!m_envelopesOff)
    ApplyEnvelope(clip.m_envelopes, clipFrames, kVolumeKind, rows, channels, offset, length, 1.0f, -1);
  if (channels == 1)
    std::memcpy(rows[1], rows[0], sizeof(float) * size_t(length));
  if (!m_envelopesOff && HasActivePanEnvelope(clip.m_envelopes))
    ApplyEnvelope(clip.m_envelopes, clipFrames, kPanKind, rows, 2, offset, length, 1.0f, clip.m_panMode);
  for (int c = 0; c < 2; ++c)
  {
    float pan = clip.m_panValue;
    float const gain = clip.m_gain * GetPanLawGain(pan, clip.m_panMode, c == 0);
    AddScaled(rows[c] + lead, track[c] + lead, frames, gain);
  }
}

void TMontageStreamer::MixBlock(int64_t position, int length, float** out, int offset)
{
  ++m_blockCounter;
  int const trackCount = m_montage->GetTrackCount();
  GrowBuffers(trackCount);
  for (int c = 0; c < m_outputChannels; ++c)
    if (out[c])
      std::memset(out[c] + offset, 0, sizeof(float) * size_t(length));
  std::memset(m_trackStorage.data(), 0, sizeof(float) * size_t(trackCount) * 2 * kBlockFrames);

  // Audible clips of the block, each into its own track's rows.
  m_montage->GetClipsInRange(m_blockClips, position, position + length - 1, -1, m_clipFilter, 0, false,
                             false);
  for (TClip* clip : m_blockClips)
  {
    TAudioTrack const* track = m_montage->GetTrack(clip->m_track);
    if (!track || track->m_trackType != 0 || !Takes(*clip))
      continue;
    int const mode =
        track->m_midSideLink == kMidTrack || track->m_midSideLink == kSideTrack ? track->m_midSideLink : 0;
    float* rows[2] = {&m_trackStorage[size_t(clip->m_track) * 2 * kBlockFrames],
                      &m_trackStorage[(size_t(clip->m_track) * 2 + 1) * kBlockFrames]};
    AddClip(*clip, position, length, mode, rows);
  }

  TPeakRecord* record = nullptr;
  if (IsPlayback() && !m_peakRing.empty())
  {
    record = &m_peakRing[size_t(m_peakWrite)];
    record->peaks.assign(size_t(trackCount), 0.0f);
    record->delivered = m_delivered;
  }

  // Tracks into the outputs, a mid/side pair decoded as it closes.
  int pendingMid = -1;
  bool midAudible = false;
  for (int t = 0; t < trackCount; ++t)
  {
    TAudioTrack const& track = *m_montage->GetTrack(t);
    if (track.m_trackType != 0)
      continue;
    float* rows[2] = {&m_trackStorage[size_t(t) * 2 * kBlockFrames],
                      &m_trackStorage[(size_t(t) * 2 + 1) * kBlockFrames]};
    TAudioTrack const* routing = &track;
    bool write = !track.m_muted;
    if (track.m_midSideLink == kMidTrack && t + 1 < trackCount &&
        m_montage->GetTrack(t + 1)->m_midSideLink == kSideTrack)
    {
      std::memcpy(m_midStorage.data(), rows[0], sizeof(float) * size_t(length));
      pendingMid = t;
      midAudible = !track.m_muted;
      continue;
    }
    if (track.m_midSideLink == kSideTrack && pendingMid == t - 1)
    {
      float const* mid = m_midStorage.data();
      bool const sideAudible = !track.m_muted;
      if (midAudible && sideAudible)
      {
        // L = M + S, R = M - S.
        float* pair[2] = {rows[0], rows[1]};
        std::memcpy(pair[1], pair[0], sizeof(float) * size_t(length));
        std::memcpy(pair[0], mid, sizeof(float) * size_t(length));
        StereoMidSideTransformInPlace(pair, length, EMidSideDecode);
      }
      else if (midAudible)
      {
        std::memcpy(rows[0], mid, sizeof(float) * size_t(length));
        std::memcpy(rows[1], mid, sizeof(float) * size_t(length));
      }
      else if (sideAudible)
        std::memcpy(rows[1], rows[0], sizeof(float) * size_t(length));
      write = midAudible || sideAudible;
      routing = m_montage->GetTrack(pendingMid);
      pendingMid = -1;
    }
    if (!write)
      continue;
    for (int c = 0; c < 2; ++c)
    {
      float const gain = track.GetGain(c);
      if (record)
      {
        float const peak = PeakOf(rows[c], length);
        float& entry = record->peaks[size_t(t)];
        entry = std::max(entry, peak);
      }
      if (m_singleClip)
      {
        if (c < m_outputChannels && out[c])
          AddScaled(rows[c], out[c] + offset, length, gain);
        continue;
      }
      // A side track's left channel follows the mid track's routing.
      TAudioTrack const& router = c == 0 ? *routing : track;
      for (int entry = 0; entry < 2; ++entry)
      {
        int const output = router.GetOutputChannel(c, entry);
        if (output >= 0 && output < m_outputChannels && out[output])
          AddScaled(rows[c], out[output] + offset, length, gain);
      }
    }
  }
  if (record)
  {
    m_peakWrite = (m_peakWrite + 1) % int(m_peakRing.size());
    m_peakFill = std::min(m_peakFill + 1, int(m_peakRing.size()));
  }
}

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
    while (n > 0 && !m_endReached)
    {
      int64_t position = 0;
      int const k = GetRangeList().Take(std::min(n, int(kBlockFrames)), &position, history);
      if (k <= 0)
      {
        m_endReached = true;
        break;
      }
      if (firstPosition && have == 0)
        *firstPosition = position;
      MixBlock(position, k, buffers, offset + have);
      m_position = position + k;
      have += k;
      n -= k;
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
    have = -1;
  }
  section.Unlock();
  if (have < 0 && !error.isEmpty())
    PostError(error);
  return have;
}

void TMontageStreamer::PostError(QString const& text)
{
  if (m_errorPosted)
    return;
  m_errorPosted = true;
  // Off the main thread this queues the message and returns; the mutex is already released.
  g_mainThreadVitalMessageManager.PostOrExecute(new TMessStreamError(text), 0);
}

bool TMontageStreamer::TakePeakRecord(int64_t delivered, std::vector<float>& peaks)
{
  if (m_peakFill == 0)
    return false;
  int const size = int(m_peakRing.size());
  int const oldest = (m_peakWrite - m_peakFill + size) % size;
  TPeakRecord const& record = m_peakRing[size_t(oldest)];
  if (record.delivered >= delivered)
    return false;
  peaks = record.peaks;
  --m_peakFill;
  return true;
}

void TMontage::MarkClipsForStream(TClip const* single, int track, bool render, TFrameRange range,
                                  bool selectedOnly)
{
  TScopedCriticalSection const lock(GetCriticalSection());
  for (auto const& clip : m_clips)
    clip->m_inPass &= ~1;
  if (single)
  {
    for (auto const& clip : m_clips)
      if (clip.get() == single)
        clip->m_inPass |= 1;
    return;
  }
  if (!render)
  {
    for (auto const& clip : m_clips)
      if (track < 0 || clip->m_track == track)
        clip->m_inPass |= 1;
    return;
  }
  std::vector<TClip*> found;
  GetClipsInRange(found, range.first, range.last, track, selectedOnly ? 4 + 8 : 4, -1, false, false);
  for (TClip* clip : found)
    clip->m_inPass |= 1;
}
