// What the benchmarks share to report their figures: the machine's one-minute load, percentiles,
// medians and spreads of timed samples, the folder their files go to, and the number of rounds of a
// side-by-side run (VARNELO_BENCH_ROUNDS, else 5) and the figures of such a run. Single thread.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench
{
// -1 where the system does not tell.
inline double Load()
{
  QFile file("/proc/loadavg");
  return file.open(QIODevice::ReadOnly) ? file.readLine().split(' ').value(0).toDouble() : -1;
}

inline double Percentile(std::vector<double> values, double fraction)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[std::min(values.size() - 1, size_t(double(values.size()) * fraction))];
}

inline double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The distance between the slowest and the fastest sample; 0 without samples.
inline double Spread(std::vector<double> const& values)
{
  if (values.empty())
    return 0;
  auto const [low, high] = std::minmax_element(values.begin(), values.end());
  return *high - *low;
}

// Where benchmarks write their files: VARNELO_BENCH_DIR, else /tmp.
inline QString Folder()
{
  char const* dir = std::getenv("VARNELO_BENCH_DIR");
  return dir && *dir ? QString::fromUtf8(dir) : QStringLiteral("/tmp");
}

inline int Rounds()
{
  char const* value = std::getenv("VARNELO_BENCH_ROUNDS");
  return value && std::atoi(value) > 0 ? std::atoi(value) : 5;
}

// The figures of a side-by-side run: our median and spread, the reference's under its name, the ratio
// of the medians (0 without a reference) and the load. TState is benchmark::State.
template<class TState>
void ReportAgainst(TState& state, std::vector<double> const& ours, std::string const& referenceName,
                   std::vector<double> const& reference)
{
  double const median = Median(ours);
  double const referenceMedian = Median(reference);
  state.counters["ours_ms"] = median;
  state.counters["ours_spread_ms"] = Spread(ours);
  state.counters[referenceName + "_ms"] = referenceMedian;
  state.counters[referenceName + "_spread_ms"] = Spread(reference);
  state.counters["ratio"] = referenceMedian > 0 ? median / referenceMedian : 0;
  state.counters["load"] = Load();
}
} // namespace bench
