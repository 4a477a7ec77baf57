#include "source/documents/ZeroCrossing.h"

#include "source/audiofile/SampleConversion.h"
#include "source/documents/SampleAccess.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveInputIterator.h"
#include "source/documents/base/WaveDocumentOptions.h"

#include <algorithm>
#include <memory>
#include <type_traits>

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

// The sample at the given offset of the iterator's window: 16-bit PCM as it lies, silence as 0.
int16_t SampleAt(TVirtualFileIterator const& it, frame_t offset)
{
  if (!it.samplePointer)
    return 0;
  if (it.formatFlags == 0x8105)
  {
    auto const* at = static_cast<uint8_t const*>(it.samplePointer) + offset * 2 * it.sourceChannels;
    return int16_t(uint16_t(at[0] | at[1] << 8));
  }
  return GetSampleAsInt16(it.samplePointer, offset, it.sourceChannels, it.formatFlags);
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

// A run of frames of 16-bit PCM lying in the windows of all Count searched channels, which stand on the
// same frame: the samples are compared where they lie. The crossing's position, or -1 with the run read.
template<int Mode, int Count>
frame_t ScanDirectRun(uint8_t const* const* at, int64_t const* stride, frame_t position, int64_t step,
                      int64_t run, int64_t* n, int* previous, frame_t* lastRead)
{
  uint8_t const* p[Count];
  int last[Count];
  for (int i = 0; i < Count; ++i)
  {
    p[i] = at[i];
    last[i] = previous[i];
  }
  frame_t before = *lastRead;
  int64_t count = *n;
  for (int64_t r = 0; r < run; ++r, ++count, position += step)
  {
    for (int i = 0; i < Count; ++i)
    {
      uint8_t const* const sample = p[i] + r * stride[i];
      int const s = int16_t(uint16_t(sample[0] | sample[1] << 8));
      if (count >= 1 && IsCrossing(Mode, last[i], s))
        return Mode == 2 ? position : before;
      last[i] = s;
      before = position;
    }
  }
  for (int i = 0; i < Count; ++i)
    previous[i] = last[i];
  *lastRead = before;
  *n = count;
  return -1;
}

template<int Mode>
frame_t ScanDirect(int count, uint8_t const* const* at, int64_t const* stride, frame_t position, int64_t step,
                   int64_t run, int64_t* n, int* previous, frame_t* lastRead)
{
  if (count == 2)
    return ScanDirectRun<Mode, 2>(at, stride, position, step, run, n, previous, lastRead);
  return ScanDirectRun<Mode, 1>(at, stride, position, step, run, n, previous, lastRead);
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
  int64_t window = int64_t(document.m_sampleRate) * g_waveDocumentOptions.snapScanRangeMs / 1000;
  window = std::max<int64_t>(window, 1);
  // The scan never reads past the window: the iterators cover only what it can reach, so that the
  // buffer reads no more than that.
  frame_t lo = std::min(from, to);
  frame_t hi = std::max(from, to);
  if (forward)
    hi = std::min<frame_t>(hi, lo + (window - 1));
  else
    lo = std::max<frame_t>(lo, hi - (window - 1));
  QVector<TVirtualWave> const& waves = document.GetChannels();
  // A document has two channels at least; a missing one reads as an empty range.
  TVirtualAudioFile const none;
  TWaveInputIterator its[2] = {{options, buffer, 0, waves.size() > 0 ? waves[0] : none, lo, hi, 0},
                               {options, buffer, 1, waves.size() > 1 ? waves[1] : none, lo, hi, 0}};
  bool on[2] = {its[0].valid, its[1].valid};
  if (!forward)
    for (int ch = 0; ch < 2; ++ch)
      if (on[ch])
        on[ch] = its[ch].SeekSegmentBackward(hi, waves[ch].GetTail(), true);
  int active[2];
  int activeCount = 0;
  for (int ch = 0; ch < 2; ++ch)
    if (k & (uint64_t(1) << ch))
      active[activeCount++] = ch;
  int previous[2] = {0, 0};
  frame_t lastRead = c;
  int64_t n = 0;
  while (n < window)
  {
    // The frames every searched channel can read in its current window, read in one run.
    int64_t run = window - n;
    for (int i = 0; i < activeCount; ++i)
    {
      TVirtualFileIterator const& it = its[active[i]];
      if (!on[active[i]])
        return c;
      run = std::min<int64_t>(run, forward ? it.windowSpan - it.offset + 1 : it.offset + 1);
    }
    if (activeCount == 0)
      return c;
    // The current frame is read even when a source left the iterator beside its window.
    run = std::max<int64_t>(run, 1);
    int64_t const step = forward ? 1 : -1;
    // 16-bit PCM is read where it lies, with the channel's step between frames.
    uint8_t const* direct[2] = {nullptr, nullptr};
    int64_t stride[2] = {0, 0};
    for (int i = 0; i < activeCount; ++i)
    {
      TVirtualFileIterator const& it = its[active[i]];
      if (it.samplePointer && it.formatFlags == 0x8105)
      {
        direct[i] = static_cast<uint8_t const*>(it.samplePointer) + it.offset * 2 * it.sourceChannels;
        stride[i] = step * 2 * it.sourceChannels;
      }
    }
    // The mode is fixed for the run, so that each comparison is a few instructions.
    frame_t found = -1;
    bool const allDirect = direct[0] && (activeCount == 1 || direct[1]);
    auto const scan = [&](auto const modeConstant)
    {
      for (int64_t r = 0; r < run; ++r, ++n)
        for (int i = 0; i < activeCount; ++i)
        {
          int const ch = active[i];
          TVirtualFileIterator const& it = its[ch];
          int sample;
          if (direct[i])
          {
            uint8_t const* at = direct[i] + r * stride[i];
            sample = int16_t(uint16_t(at[0] | at[1] << 8));
          }
          else
            sample = SampleAt(it, it.offset + r * step);
          frame_t const position = it.windowStart + it.offset + r * step;
          if (n >= 1 && IsCrossing(decltype(modeConstant)::value, previous[ch], sample))
          {
            found = decltype(modeConstant)::value == 2 ? position : lastRead;
            return;
          }
          previous[ch] = sample;
          lastRead = position;
        }
    };
    if (allDirect)
    {
      // Both channels stand on the same frame (their ranges are the same).
      int last[2] = {previous[active[0]], activeCount > 1 ? previous[active[1]] : 0};
      frame_t const position = its[active[0]].windowStart + its[active[0]].offset;
      found = mode == 1 ? ScanDirect<1>(activeCount, direct, stride, position, step, run, &n, last, &lastRead)
              : mode == 2
                  ? ScanDirect<2>(activeCount, direct, stride, position, step, run, &n, last, &lastRead)
                  : ScanDirect<0>(activeCount, direct, stride, position, step, run, &n, last, &lastRead);
      previous[active[0]] = last[0];
      if (activeCount > 1)
        previous[active[1]] = last[1];
    }
    else if (mode == 1)
      scan(std::integral_constant<int, 1>());
    else if (mode == 2)
      scan(std::integral_constant<int, 2>());
    else
      scan(std::integral_constant<int, 0>());
    if (found >= 0)
      return found;
    // Off the last frame read: the next window or segment when this one is used up.
    for (int i = 0; i < activeCount; ++i)
    {
      TVirtualFileIterator& it = its[active[i]];
      it.offset += (run - 1) * step;
      on[active[i]] = forward ? StepForward(it) : StepBackward(it);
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
