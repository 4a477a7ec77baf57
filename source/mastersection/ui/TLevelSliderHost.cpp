/*
 * Places levels on the shared fader scale and decides which levels get a tick mark at the current
 * fader height. The constructor lists the candidate levels once, from coarse to fine. LayoutTicks
 * walks that list for each new height and lets the first candidate to reach a free stretch of rows
 * keep it. Its signals then tell listeners that the rows may have changed.
 */
#include "source/mastersection/ui/TLevelSliderHost.h"

#include "platform/ambrel/TCommonFontSet.h"
#include "source/documents/base/LevelUnits.h"

#include <QStyle>

#include <algorithm>
#include <memory>
#include <mutex>

namespace MasterSection
{
int FaderPositionOfGain(double gain)
{
  return FaderPositionOfDb(GainToDb(gain, kFaderMinDb));
}

int FaderRowOfDb(int travel, int offset, double dB)
{
  // The last argument turns the scale upside down, as pixel rows count downwards: the highest
  // position lands on row offset, position 0 on offset + travel.
  return offset + QStyle::sliderPositionFromValue(0, kFaderMaximum, FaderPositionOfDb(dB), travel, true);
}

double NormalizedOfFaderPosition(int position)
{
  double const u = TLevelSliderHost::Instance().UnityPosition();
  double const v = position;
  if (v == u)
    return 0.5;
  if (v < u)
    return v * 0.5 / u;
  // The divisor counts positions, not the last index, so the top position stays just below 1.0.
  return (v - u) * 0.5 / (kFaderPositions - u) + 0.5;
}

TLevelSliderHost& TLevelSliderHost::Instance()
{
  static std::mutex mutex;
  static std::unique_ptr<TLevelSliderHost> host;
  std::lock_guard<std::mutex> lock(mutex);
  if (!host)
    host.reset(new TLevelSliderHost);
  return *host;
}

TLevelSliderHost::TLevelSliderHost()
{
  BuildTickCandidates();
  m_spacing = TCommonFontSet::Height(0, 0) + 4;
}

double TLevelSliderHost::GainOfPosition(int position) const
{
  return kFaderGains[std::clamp(position, 0, kFaderMaximum)];
}

void TLevelSliderHost::BuildTickCandidates()
{
  // Each level once, where it first comes; a mark per hundredth of the range keeps that linear.
  constexpr int kHighest = 2400;
  constexpr int kLowest = -14400;
  std::vector<bool> added(size_t(kHighest - kLowest + 1), false);
  auto add = [this, &added](int c)
  {
    if (added[size_t(c - kLowest)])
      return;
    added[size_t(c - kLowest)] = true;
    m_candidates.push_back(c);
  };
  // 0 dB goes in first, so no other level can take its row.
  add(0);
  // Whole steps first, so that the coarse ticks win their rows; the steps count in hundredths to
  // keep the rows exact.
  for (int step : {2400, 1200, 600, 300, 200, 100})
    for (int c = kHighest; c >= kLowest; c -= step)
      add(c);
  for (int step : {50, 25, 10, 5})
    for (int c = kHighest; c >= -3600; c -= step)
      add(c);
}

void TLevelSliderHost::LayoutTicks(int height, int travel)
{
  if (height != m_height && height > 0)
  {
    m_height = height;
    int const margin = (height - travel) / 2;
    m_tickRows.assign(size_t(height), kNoTick);
    int const half = m_spacing / 2;
    int const edge = std::max(margin, half - 4);
    for (int c : m_candidates)
    {
      // Candidates reach down to -144 dB, so those outside the fader's own range are dropped here.
      if (c < kFaderMinDb * 100 || c > kFaderMaxDb * 100)
        continue;
      int const row = FaderRowOfDb(travel, margin, c / 100.0);
      if (row < edge || row > height - edge - 1)
        continue;
      // With a spacing of 16, a tick on row 100 blocks rows 92 to 108.
      int const first = std::max(0, row - half);
      int const last = std::min(height - 1, row + half);
      bool taken = false;
      for (int r = first; r <= last && !taken; ++r)
        taken = m_tickRows[size_t(r)] != kNoTick;
      if (!taken)
        m_tickRows[size_t(row)] = c;
    }
  }
  Q_EMIT SignalTicksUpdated();
  Q_EMIT SignalTicksUpdated(height, travel);
}
} // namespace MasterSection
