#include "source/mastersection/ui/TLevelSliderHost.h"

#include "platform/ambrel/TCommonFontSet.h"
#include "source/documents/base/LevelUnits.h"

#include <QStyle>

#include <algorithm>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>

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

namespace
{
// The dB at which the fader law reaches the exact position (its inverse), for the bin edges.
double DbOfFaderExactPosition(double position)
{
  double const y = position * 126.0 / kFaderMaximum - 96.0;
  if (y < 0)
    return -96.0 * (y / 96.0) * (y / 96.0);
  return 30.0 * (y / 30.0) * (y / 30.0) / 3.0;
}
} // namespace

namespace
{
struct TFaderGainTable
{
  std::vector<double> gains;
  int unityPosition = 0;
};

TFaderGainTable ComputeFaderGainTable()
{
  TFaderGainTable table;
  // Each position takes the gain whose exact position lies nearest to it, so that a gain read back
  // from the table lands on the position it came from. The candidates of a position span the dB
  // steps of the walk below that fall on it, from the first to the last; the walk only compares
  // with the inverse law's next bin edge and evaluates the law itself close to that edge.
  std::vector<double> largest(kFaderPositions, DbToGain(kFaderMinDb));
  std::vector<double> smallest(kFaderPositions, DbToGain(kFaderMaxDb));
  // Far wider than the rounding of the law and its inverse, narrower than a step of the walk.
  constexpr double kEdgeMargin = 1e-7;
  int current = FaderPositionOfDb(kFaderMinDb);
  double first = kFaderMinDb;
  double last = kFaderMinDb;
  double edge = DbOfFaderExactPosition(current + 0.5) - kEdgeMargin;
  auto close = [&](int position, double from, double to)
  {
    smallest[size_t(position)] = std::min(smallest[size_t(position)], DbToGain(from));
    largest[size_t(position)] = std::max(largest[size_t(position)], DbToGain(to));
  };
  for (double d = kFaderMinDb; d <= kFaderMaxDb; d += std::max(1e-6, std::fabs(d) * 1e-5))
  {
    if (d < edge)
    {
      last = d;
      continue;
    }
    int const p = FaderPositionOfDb(d);
    if (p != current)
    {
      close(current, first, last);
      current = p;
      first = d;
      edge = current < kFaderMaximum ? DbOfFaderExactPosition(current + 0.5) - kEdgeMargin
                                     : std::numeric_limits<double>::max();
    }
    last = d;
  }
  close(current, first, last);
  table.gains.assign(kFaderPositions, 0.0);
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
    table.gains[i] = best;
  }
  auto nearest = std::min_element(table.gains.begin(), table.gains.end(),
                                  [](double a, double b) { return std::fabs(a - 1.0) < std::fabs(b - 1.0); });
  *nearest = 1.0;
  table.unityPosition = int(nearest - table.gains.begin());
  return table;
}

// The table computed ahead, taken by the one host.
std::future<TFaderGainTable> s_pendingGainTable;
std::mutex s_pendingGainTableMutex;
} // namespace

void StartBuildingFaderGainTable()
{
  std::lock_guard<std::mutex> lock(s_pendingGainTableMutex);
  if (s_pendingGainTable.valid())
    return;
  try
  {
    s_pendingGainTable = std::async(std::launch::async, &ComputeFaderGainTable);
  }
  catch (std::system_error const&)
  {
    // No thread to spare: the host computes the table when it is first asked.
  }
}

void TLevelSliderHost::BuildGainTable()
{
  TFaderGainTable table;
  {
    std::lock_guard<std::mutex> lock(s_pendingGainTableMutex);
    table = s_pendingGainTable.valid() ? s_pendingGainTable.get() : ComputeFaderGainTable();
  }
  m_gains = std::move(table.gains);
  m_unityPosition = table.unityPosition;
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
