/*
 * Finds the montage frame at which a moved clip's opening resembles the neighbour's tail best. It
 * derives a search range from the two clips' positions, maps it to the neighbour's source, reads
 * both pieces into memory and slides one over the other, scoring the mean absolute difference. The
 * best source frame is mapped back to the montage. Unusable input and failed reads give -1.
 */
#include "source/montage/ClipMatching.h"

#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/TClip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
TClipMatchingBusyHook s_busyHook = nullptr;

// The user interface shows the wait cursor while a search runs.
class TBusyScope
{
public:
  TBusyScope()
  {
    if (s_busyHook)
      s_busyHook(true);
  }
  ~TBusyScope()
  {
    if (s_busyHook)
      s_busyHook(false);
  }
  TBusyScope(TBusyScope const&) = delete;
  TBusyScope& operator=(TBusyScope const&) = delete;
};

bool Readable(TClip const& clip, int32_t rate)
{
  // m_sourceEnd is the last frame used, not one past it, so the media must be strictly longer.
  return clip.m_media && clip.m_media->GetMediaLength(rate) > clip.m_sourceEnd;
}

// Reads frames of the media's masked channels into one row per channel (two at most).
bool Read(TClip const& clip, frame_t start, int frames, int channels, std::vector<std::vector<float>>& rows)
{
  rows.assign(size_t(channels), std::vector<float>(size_t(frames), 0.0f));
  std::vector<float*> pointers;
  for (auto& row : rows)
    pointers.push_back(row.data());
  // Keeps just the lowest set bits of the clip's channel mask: with two channels wanted, 11010
  // becomes 01010.
  uint64_t mask = 0;
  for (int c = 0, taken = 0; c < 64 && taken < channels; ++c)
    if ((clip.m_channelMask >> c) & 1)
    {
      mask |= uint64_t(1) << c;
      ++taken;
    }
  return clip.m_media->ReadSamples(pointers.data(), start, frames, mask, TAbstractMedia::kShortReadHint) ==
         frames;
}
} // namespace

int64_t MatchClipWaveform(int32_t sampleRate, TClip const& moved, TClip const& neighbour, int,
                          int32_t windowMs)
{
  if (sampleRate <= 0 || !Readable(moved, sampleRate) || !Readable(neighbour, sampleRate))
    return -1;
  int64_t const d = int64_t(sampleRate) * windowMs / 1000;
  // c is the length compared, d the distance searched. At 44100 Hz and 20 ms, d is 882, c is 441
  // and h is 1323, which gives 883 positions to try. Windows below 10 ms compare d frames, and a
  // window of 0 ends at the check below.
  int64_t const c = windowMs > 9 ? sampleRate / 100 : d;
  int64_t const h = d + c;
  if (c < 1 || moved.m_sourceEnd - moved.m_sourceStart + 1 < c ||
      neighbour.m_sourceEnd - neighbour.m_sourceStart + 1 < h)
    return -1;
  // The range ends where the moved clip's first c frames end now, or at the neighbour's end if
  // that comes first.
  int64_t const o = std::min<int64_t>(neighbour.m_end, moved.m_start + c - 1);
  int64_t const l = o - h + 1;
  if (l < 0)
    return -1;
  auto toSource = [&](int64_t montageFrame)
  {
    int64_t const offset = std::max<int64_t>(0, montageFrame - neighbour.m_start);
    return std::min<int64_t>(neighbour.m_sourceStart + offset, neighbour.m_sourceEnd);
  };
  int64_t const v = toSource(l);
  int64_t const e = toSource(o);
  if (e - v + 1 < c)
    return -1;
  // The destructor clears the busy state on each way out from here, the failed read included.
  TBusyScope const wait;
  int const channels = std::clamp(moved.m_channelCount, 1, 2);
  std::vector<std::vector<float>> a;
  std::vector<std::vector<float>> b;
  if (!Read(neighbour, v, int(e - v + 1), channels, a) ||
      !Read(moved, moved.m_sourceStart, int(c), channels, b))
    return -1;
  int64_t const last = e + 1 - c;
  auto score = [&](int64_t t)
  {
    double means[2] = {0, 0};
    for (int ch = 0; ch < channels; ++ch)
    {
      double sum = 0;
      float const* const x = a[size_t(ch)].data() + (t - v);
      float const* const y = b[size_t(ch)].data();
      for (int64_t k = 0; k < c; ++k)
        sum += double(std::fabs(y[k] - x[k]));
      means[ch] = sum / double(c);
    }
    double value = means[0];
    if (channels == 2)
    {
      // A channel that matches exactly, such as silence in both clips, would make the product zero
      // and hide a mismatch in the other channel, so the other one decides alone.
      if (means[0] == 0)
        value = means[1];
      else if (means[1] == 0)
        value = means[0];
      else
      {
        double const product = means[0] * means[1];
        value = product > 0 ? std::sqrt(product) : 0;
      }
    }
    return double(float(value));
  };
  auto search = [&](int64_t from, int64_t to, int64_t best)
  {
    double bestScore = std::numeric_limits<double>::max();
    for (int64_t t = from; t <= to; ++t)
    {
      double const s = score(t);
      // The strict comparison keeps the earliest of equally good positions.
      if (s < bestScore)
      {
        bestScore = s;
        best = t;
        if (s == 0)
          break;
      }
    }
    return best;
  };
  int64_t best = search(v, std::min(last, v + d), v);
  int64_t const q = sampleRate / 1000;
  best = search(std::max(best - q, v), std::min(last, best + q), best);
  return best + neighbour.m_start - neighbour.m_sourceStart;
}

void SetClipMatchingBusyHook(TClipMatchingBusyHook hook)
{
  s_busyHook = hook;
}
