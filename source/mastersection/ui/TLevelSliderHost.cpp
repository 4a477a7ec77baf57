#include "source/mastersection/ui/TLevelSliderHost.h"

#include "platform/ambrel/TCommonFontSet.h"
#include "source/documents/base/LevelUnits.h"

#include <QStyle>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>

namespace MasterSection
{
double FaderExactPositionOfDb(double dB)
{
  double const d = std::clamp(dB, kFaderMinDb, kFaderMaxDb);
  // Above 0 dB the scale is stretched threefold, so that the few dB of boost get room.
  double const w = d > 0 ? 3.0 * d : d;
  double y = 0.0;
  if (w < 0)
    y = -96.0 * std::sqrt(w / -96.0);
  else if (w > 0)
    y = 30.0 * std::sqrt(w / 30.0);
  return (y + 96.0) * kFaderMaximum / 126.0;
}

int FaderPositionOfDb(double dB)
{
  return std::clamp(int(std::lround(FaderExactPositionOfDb(dB))), 0, kFaderMaximum);
}

int FaderPositionOfGain(double gain)
{
  return FaderPositionOfDb(GainToDb(gain, kFaderMinDb));
}

int FaderRowOfDb(int travel, int offset, double dB)
{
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
  BuildGainTable();
  BuildTickCandidates();
  m_spacing = TCommonFontSet::Height(0, 0) + 4;
}

double TLevelSliderHost::GainOfPosition(int position) const
{
  return m_gains[size_t(std::clamp(position, 0, kFaderMaximum))];
}

void TLevelSliderHost::BuildGainTable()
{
  // Each position takes the gain whose exact position lies nearest to it, so that a gain read back
  // from the table lands on the position it came from.
  std::vector<double> largest(kFaderPositions, DbToGain(kFaderMinDb));
  std::vector<double> smallest(kFaderPositions, DbToGain(kFaderMaxDb));
  for (double d = kFaderMinDb; d <= kFaderMaxDb; d += std::max(1e-6, std::fabs(d) * 1e-5))
  {
    size_t const p = size_t(FaderPositionOfDb(d));
    double const g = DbToGain(d);
    largest[p] = std::max(largest[p], g);
    smallest[p] = std::min(smallest[p], g);
  }
  m_gains.assign(kFaderPositions, 0.0);
  for (int p = 0; p < kFaderPositions; ++p)
  {
    size_t const i = size_t(p);
    double best = smallest[i];
    if (largest[i] >= smallest[i])
    {
      double const step = largest[i] > smallest[i] ? (largest[i] - smallest[i]) * 0.1 : 1.0;
      double bestDistance = std::numeric_limits<double>::max();
      for (double l = smallest[i]; l <= largest[i]; l += step)
      {
        double const exact = FaderExactPositionOfDb(GainToDb(l, kFaderMinDb));
        double const distance = std::fabs(exact - std::round(exact));
        if (distance < bestDistance)
        {
          bestDistance = distance;
          best = l;
        }
      }
    }
    m_gains[i] = best;
  }
  auto nearest = std::min_element(m_gains.begin(), m_gains.end(),
                                  [](double a, double b) { return std::fabs(a - 1.0) < std::fabs(b - 1.0); });
  *nearest = 1.0;
  m_unityPosition = int(nearest - m_gains.begin());
}

void TLevelSliderHost::BuildTickCandidates()
{
  auto add = [this](double dB)
  {
    int const c = int(std::lround(dB * 100.0));
    if (std::find(m_candidates.begin(), m_candidates.end(), c) == m_candidates.end())
      m_candidates.push_back(c);
  };
  add(0.0);
  // Whole steps first, so that the coarse ticks win their rows; the steps count in hundredths to
  // keep the rows exact.
  for (int step : {2400, 1200, 600, 300, 200, 100})
    for (int c = 2400; c >= -14400; c -= step)
      add(c / 100.0);
  for (int step : {50, 25, 10, 5})
    for (int c = 2400; c >= -3600; c -= step)
      add(c / 100.0);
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
      if (c < kFaderMinDb * 100 || c > kFaderMaxDb * 100)
        continue;
      int const row = FaderRowOfDb(travel, margin, c / 100.0);
      if (row < edge || row > height - edge - 1)
        continue;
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
