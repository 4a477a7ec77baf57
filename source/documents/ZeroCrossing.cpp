#include "source/documents/ZeroCrossing.h"

#include "source/audiofile/SampleConversion.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveInputIterator.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <algorithm>
#include <memory>

namespace
{
bool IsCrossing(int mode, int p, int s)
{
  switch (mode)
  {
  case 1:
    return p <= 0 && s >= 0 && s >= p;
  case 2:
    return s == 0 || (s > 0 && p <= 0) || (s <= 0 && p > 0);
  default:
    return p >= 0 && s <= 0 && s <= p;
  }
}

int16_t SampleAt(TVirtualFileIterator const& it)
{
  if (!it.samplePointer)
    return 0;
  if (it.formatFlags == 0x8105)
  {
    auto const* at = static_cast<uint8_t const*>(it.samplePointer) + it.offset * 2 * it.sourceChannels;
    return int16_t(uint16_t(at[0] | at[1] << 8));
  }
  return GetSampleAsInt16(it.samplePointer, it.offset, it.sourceChannels, it.formatFlags);
}

// One frame on inside the read window; the next window or segment only when this one is used up.
bool StepForward(TVirtualFileIterator& it)
{
  if (it.offset < it.windowSpan)
  {
    ++it.offset;
    return true;
  }
  return it.SeekSegment(it.windowStart + it.offset + 1, it.GetCurrentSegment(), 0);
}

bool StepBackward(TVirtualFileIterator& it)
{
  if (it.offset > 0)
  {
    --it.offset;
    return true;
  }
  return it.SeekSegmentBackward(it.windowStart + it.offset - 1, it.GetCurrentSegment(), true);
}
} // namespace

frame_t FindZeroCrossing(TWave const& document, int mode, uint64_t channels, frame_t c, frame_t d, frame_t e)
{
  uint64_t const k = channels & document.m_channelMask;
  if (c == d)
    return c;
  bool const forward = c < d;
  frame_t const length = document.GetLength();
  frame_t from;
  frame_t to;
  if (forward)
  {
    from = std::max<frame_t>(c + e - 1, 0);
    to = d;
  }
  else
  {
    from = std::min<frame_t>(length - 1, c + e + 1);
    to = d;
    mode = mode == 0 ? 1 : mode == 1 ? 0 : mode;
  }
  TSampleReadOptions options;
  options.Set(0x25, 0, 4, 1);
  TAudioFileReadBuffer buffer(document, options, 0, true);
  QVector<TVirtualWave> const& waves = document.GetChannels();
  // A document has two channels at least; a missing one reads as an empty range.
  TVirtualAudioFile const none;
  frame_t const lo = std::min(from, to);
  frame_t const hi = std::max(from, to);
  TWaveInputIterator its[2] = {{options, buffer, 0, waves.size() > 0 ? waves[0] : none, lo, hi, 0},
                               {options, buffer, 1, waves.size() > 1 ? waves[1] : none, lo, hi, 0}};
  bool on[2] = {its[0].valid, its[1].valid};
  if (!forward)
    for (int ch = 0; ch < 2; ++ch)
      if (on[ch])
        on[ch] = its[ch].SeekSegmentBackward(hi, waves[ch].GetTail(), true);
  int64_t window = int64_t(document.m_sampleRate) * g_waveDocumentOptions.snapScanRangeMs / 1000;
  window = std::max<int64_t>(window, 1);
  int previous[2] = {0, 0};
  frame_t lastRead = c;
  for (int64_t n = 0; n < window; ++n)
  {
    for (int ch = 0; ch < 2; ++ch)
    {
      if (!(k & (uint64_t(1) << ch)))
        continue;
      if (!on[ch])
        return c;
      TVirtualFileIterator& it = its[ch];
      int const sample = SampleAt(it);
      frame_t const position = it.windowStart + it.offset;
      on[ch] = forward ? StepForward(it) : StepBackward(it);
      if (n >= 1 && IsCrossing(mode, previous[ch], sample))
        return mode == 2 ? position : lastRead;
      previous[ch] = sample;
      lastRead = position;
    }
  }
  return c;
}

frame_t SnapWavePosition(TWave const& document, frame_t position, uint64_t channels, bool isStart)
{
  if (isStart)
    return FindZeroCrossing(document, kSnapStartMode, channels, position, 0, 0);
  return FindZeroCrossing(document, kSnapEndMode, channels, position, document.GetLength() - 1, 0);
}

void SnapSelectionToZeroCrossings(TWave& document, bool snapStart, bool snapEnd, void*, int offset)
{
  if (!document.HasSelection() || !g_waveDocumentOptions.snapToZeroCrossing)
    return;
  frame_t const length = document.GetLength();
  uint64_t const channels = document.GetEditChannels();
  frame_t s = -1;
  frame_t t = -1;
  if (snapStart)
    s = FindZeroCrossing(document, kSnapStartMode, channels, document.GetSelectionStart(),
                         offset > 0 ? length - 1 : 0, offset);
  if (snapEnd)
    t = FindZeroCrossing(document, kSnapEndMode, channels, document.GetSelectionEnd(),
                         offset >= 0 ? length - 1 : 0, offset);
  if (s < 0 && t < 0)
    return;
  if (s < 0)
    s = document.GetSelectionStart();
  if (t < 0)
    t = document.GetSelectionEnd();
  document.SelectRange(s, t, channels, true, true);
}

frame_t TWave::SnapPosition(frame_t position, uint64_t channels, bool isStart) const
{
  return SnapWavePosition(*this, position, channels, isStart);
}
