// The plug-in menu over a registry of 2000 generated plug-ins (40 vendors, nested categories,
// VST2 and VST3, names with shared prefixes) with the default options, against a flat QMenu of the
// same 2000 actions (text and key). Both build and delete the whole menu each run; the ratio is
// printed after the runs (target: at most 3x). Offscreen; run in a release build.
#include "bench/support/OffscreenApplication.h"
#include "source/AudioEngine/TPluginRegistry.h"
#include "source/PlugIns/PluginUserSettings.h"
#include "source/vst/ui/PluginMenus.h"

#include <QMenu>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{
constexpr int kEntries = 2000;

// Built on the first call and kept until exit. Both benchmarks call it before their loops, so
// generating the list is not timed, and both see the same entries in the same order.
QList<TPluginInfo> const& Entries()
{
  static QList<TPluginInfo> const entries = []
  {
    char const* const categories[] = {
        "Dynamics|Compressor", "Dynamics|Gate", "Delay", "Reverb|Hall", "Reverb|Plate", "EQ", "Filter",
        "Modulation|Chorus"};
    char const* const words[] = {"Comp", "Gate", "Echo", "Verb", "Eq", "Filter", "Chorus", "Limit"};
    QList<TPluginInfo> list;
    for (int i = 0; i < kEntries; ++i)
    {
      TPluginInfo info;
      int const kind = i % 3 == 0 ? 5 : 7;
      // i % 8 settles both words, so there are eight prefixes with 250 names each, and the number
      // keeps each name unique: i = 9 gives "Pro Gate 9".
      QString const name = QStringLiteral("%1 %2 %3")
                               .arg(QLatin1String(i % 2 ? "Pro" : "Lite"), QLatin1String(words[i % 8]))
                               .arg(i);
      info.ref = TPluginRef::Create(name, kind, QByteArray::number(100000 + i));
      // Four consecutive entries share a module path, which makes 500 modules.
      info.modulePath = QStringLiteral("/usr/lib/vst/module%1.so").arg(i / 4);
      info.vendor = QStringLiteral("Vendor %1").arg(i % 40, 2, 10, QLatin1Char('0'));
      // The category changes every 40 entries, after each vendor has had one: i = 47 is "Vendor
      // 07" in "Dynamics|Gate". With i % 8 each vendor would be stuck with a single category, as
      // 40 is a multiple of 8.
      info.category = QString::fromLatin1(categories[(i / 40) % 8]);
      list.append(info);
    }
    return list;
  }();
  return entries;
}

void PluginMenuOurs(benchmark::State& state)
{
  EnsureOffscreenApplication();
  QList<TPluginInfo> const& entries = Entries();
  TPluginMenuOptions const options;
  for (auto _ : state)
  {
    // Lives on the stack of the loop body, so deleting the menu and its contents is part of each
    // timed iteration.
    TMenu menu(1, nullptr);
    BuildPluginMenu({&menu, nullptr}, EMasterSectionContext, options, entries);
    benchmark::DoNotOptimize(menu.actions().size());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void PluginMenuReferenceFlatQMenu(benchmark::State& state)
{
  EnsureOffscreenApplication();
  QList<TPluginInfo> const& entries = Entries();
  for (auto _ : state)
  {
    QMenu menu;
    for (TPluginInfo const& info : entries)
      menu.addAction(info.ref.GetName())->setData(info.ref.GetKey());
    benchmark::DoNotOptimize(menu.actions().size());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

BENCHMARK(PluginMenuOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(PluginMenuReferenceFlatQMenu)->Unit(benchmark::kMillisecond);

class TRatioReporter : public benchmark::ConsoleReporter
{
public:
  // Collects times by benchmark name, since the two results may arrive in separate calls. Both
  // benchmarks report in milliseconds, so the times can be divided directly.
  void ReportRuns(std::vector<Run> const& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (Run const& run : runs)
      m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    // A benchmark left out by a filter has no entry, and operator[] then yields 0. Without the
    // reference the ratio prints as 0.00 instead of dividing by zero; 6 ms against 2 ms prints
    // 3.00.
    double const reference = m_times["PluginMenuReferenceFlatQMenu"];
    std::printf("PluginMenuOurs / PluginMenuReferenceFlatQMenu = %.2f\n",
                reference > 0 ? m_times["PluginMenuOurs"] / reference : 0.0);
  }

private:
  std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv)
{
  EnsureOffscreenApplication();
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  // Passing the reporter replaces the default console output, which TRatioReporter still prints
  // through its base class before adding the ratio.
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
