/*
 * Answers a peak query by one of two routes. FindPeaks first tries the maxima stored with the
 * audio files, and falls back to a scan when the question is not a plain one about whole files. In
 * the scan, ScanWaveRange drives OnPeakScanBlock, which gathers results in a TPeakScanState on the
 * caller's stack. With a meter in that state the peaks are copied out at the end call; without
 * one, each block raises them directly.
 */
#include "source/waveeditor/PeakSearch.h"

#include "platform/fendrel/FendrelVector.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveRangeStreams.h"
#include "source/render/TruePeak.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// A null meter selects the sample peak; otherwise the meter does the measuring. peaks has one
// entry per masked channel in ascending order, and zeros is filled for the true peak only.
struct TPeakScanState
{
  int channels = 0;
  std::unique_ptr<TruePeak> meter;
  std::vector<float> peaks;
  std::vector<float> zeros;
};

int OnPeakScanBlock(void* state, TSampleFifo& block, int callKind)
{
  auto& s = *static_cast<TPeakScanState*>(state);
  int const channels = std::min(s.channels, block.channelCount);
  if (callKind == kBlockEnd)
  {
    if (s.meter)
    {
      // The filter's delay still holds the last frames' oversampled values: feed it silence so that a
      // peak at the very end counts too.
      int const tail = s.meter->GetTailFrames();
      // All rows point at one shared silent buffer, so a single block of zeros serves any channel
      // count.
      std::vector<float*> rows(size_t(s.channels), s.zeros.data());
      if (tail > 0 && tail <= int(s.zeros.size()))
        s.meter->Process(rows.data(), tail);
      for (int c = 0; c < s.channels; ++c)
        s.peaks[size_t(c)] = s.meter->GetChannelPeak(c);
    }
    return kBlockDone;
  }
  if (block.first <= 0)
    return kBlockContinue;
  if (s.meter)
  {
    s.meter->Process(block.channels, block.first);
    return kBlockContinue;
  }
  // A running maximum of absolute values: blocks peaking at 0.3, -0.5 and 0.4 leave 0.5.
  for (int c = 0; c < channels; ++c)
    s.peaks[size_t(c)] = std::max(s.peaks[size_t(c)], VectorFindMaxAbs(block.channels[c], block.first));
  return kBlockContinue;
}

// The masked channel numbers, lowest first.
std::vector<int> MaskedChannels(uint64_t mask, int limit)
{
  // Mask 0b1101 with limit 2 gives channels 0 and 2.
  std::vector<int> channels;
  for (int c = 0; c < 64 && int(channels.size()) < limit; ++c)
    if (mask & (uint64_t(1) << c))
      channels.push_back(c);
  return channels;
}
} // namespace

bool FindPeaksFromPeakData(TWave& document, int table, uint64_t channelMask, frame_t start, frame_t end,
                           float& firstPeak, float& secondPeak)
{
  firstPeak = secondPeak = 0;
  frame_t const length = document.GetLength();
  // The stored maxima cover whole files, so a document of 1000 frames qualifies with 0..999 and
  // nothing shorter.
  if (start != 0 || end != length - 1 || length <= 0)
    return false;
  std::vector<int> const wanted = MaskedChannels(channelMask, 2);
  if (wanted.empty())
    return false;
  float values[2] = {0, 0};
  TScopedWaveLock lock(document);
  auto const& channels = document.GetChannels();
  for (size_t i = 0; i < wanted.size(); ++i)
  {
    if (wanted[i] >= channels.size())
      return false;
    int sourceChannel = 0;
    auto* const file = dynamic_cast<TAudioFile*>(channels[wanted[i]].GetWholeSourceFile(&sourceChannel));
    if (!file)
      return false;
    TPeakData const& record = file->GetPeakData(table);
    if (!record.IsAvailable() || sourceChannel < 0 || sourceChannel >= record.maxima.size())
      return false;
    // Collected locally first: if the second channel fails after the first succeeded, the outputs
    // are still both 0.
    values[i] = record.maxima[sourceChannel];
  }
  firstPeak = values[0];
  secondPeak = wanted.size() > 1 ? values[1] : values[0];
  return true;
}

void FindPeaks(TWave& document, QObject* parent, int peakKind, uint64_t channelMask, frame_t start,
               frame_t end, float& firstPeak, float& secondPeak, int32_t editMode)
{
  // Stored maxima are of the samples themselves, so a true peak, which can lie between samples,
  // has to be scanned.
  if (peakKind == kSamplePeak &&
      FindPeaksFromPeakData(document, kPlainPeakTable, channelMask, start, end, firstPeak, secondPeak))
    return;
  firstPeak = secondPeak = 0;
  TPeakScanState state;
  state.channels = CountChannels(channelMask);
  if (state.channels <= 0)
    return;
  state.peaks.assign(size_t(state.channels), 0.0f);
  if (peakKind == kTruePeak)
  {
    state.meter = std::make_unique<TruePeak>(kRangeBlockFrames, EThreadPoolByPriority,
                                             double(document.m_sampleRate), 4.0f);
    state.meter->Initialize();
    state.meter->Reset();
    state.meter->SetChannels(state.channels, state.channels);
    state.zeros.assign(size_t(kRangeBlockFrames), 0.0f);
  }
  if (!ScanWaveRange(document, parent, channelMask, start, end, 0, OnPeakScanBlock, &state, editMode,
                     QCoreApplication::translate("TWave", "Finding peaks"), nullptr, nullptr, 1))
    return;
  firstPeak = state.peaks[0];
  secondPeak = state.channels == 2 ? state.peaks[1] : state.peaks[0];
}
