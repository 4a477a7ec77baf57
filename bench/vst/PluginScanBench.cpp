// The start-up scan over the Debian VST2 modules (symlinked into a temporary folder, a settings root
// of its own). Warm: a start whose cache knows every module, against a walk of the same folder that
// stats every file (target: at most 3x). Cold: one module probed through the checker program, against
// one fork and exec of a program that only loads and unloads it (target: at most 3x). Each pair runs
// in the same process and prints its ratio; so does the VST element's pair (VstElementBench.cpp).
#include "source/PlugIns/PluginFramework.h"
#include "source/mastersection/PluginScan.h"
#include "source/vst/PluginChecker.h"
#include "source/vst/PluginScanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class TBenchFramework : public THeadlessPluginFramework
{
public:
  TFileName GetSettingFile(QString const& relativePath, int) override
  {
    return TFileName(root + QLatin1Char('/') + relativePath);
  }
  TFileName GetSettingPath(int) override { return TFileName(root + QLatin1Char('/')); }
  QString root;
};

struct TSetup
{
  QTemporaryDir dir;
  TBenchFramework framework;
  QString folder;
  QByteArray warmCache;
  QString probeModule;
  int modules = 0;
  bool ok = false;
};

bool Prepare(TSetup& s)
{
  {
    s.framework.root = s.dir.filePath(QStringLiteral("settings"));
    SetPluginFramework(&s.framework);
    TPluginSecureChecker::SetCheckerProgram(QStringLiteral(VARNELO_PLUGIN_CHECKER));
    s.folder = s.dir.filePath(QStringLiteral("vst"));
    QDir().mkpath(s.folder);
    for (char const* system : {"/usr/lib/vst", "/usr/lib/lxvst"})
    {
      QDirIterator it(QString::fromLatin1(system), {QStringLiteral("*.so")}, QDir::Files,
                      QDirIterator::Subdirectories);
      while (it.hasNext())
      {
        QString const path = it.next();
        QFile::link(path, QDir(s.folder).filePath(QFileInfo(path).fileName()));
      }
    }
    QList<TScanFile> const files = FindPluginModules({s.folder});
    s.modules = files.size();
    for (TScanFile const& file : files)
      if (file.path.contains(QLatin1String("MVerb")) ||
          (s.probeModule.isEmpty() && file.path.endsWith(".so")))
        s.probeModule = file.path;
    TPluginScanCache cache;
    TPluginScanContext context;
    context.files = &files;
    context.cache = &cache;
    context.crashGuardFile = s.dir.filePath(QStringLiteral("try.txt"));
    TPluginScanner::EvaluateModules(context);
    s.warmCache = cache.ToText();
    s.ok = s.modules > 1;
  }
  return s.ok;
}

TSetup& Setup()
{
  static TSetup setup;
  static bool const prepared = Prepare(setup);
  (void)prepared;
  return setup;
}

void WarmStartOurs(benchmark::State& state)
{
  TSetup& s = Setup();
  if (!s.ok)
  {
    state.SkipWithError("no Debian VST2 module installed (scripts/install-deps)");
    return;
  }
  for (auto _ : state)
  {
    QList<TScanFile> const files = FindPluginModules({s.folder});
    TPluginScanCache cache;
    cache.ReadText(s.warmCache, {}, false);
    cache.CheckModulesOnDisk();
    TPluginScanContext context;
    context.files = &files;
    context.cache = &cache;
    context.flags = 3; // no module records: the list is a global object of the program
    context.registerPlugin = [](TPluginRef const&, QString const&, QString const&, QString const&,
                                QString const&, bool, bool) {};
    TPluginScanner::EvaluateModules(context);
    if (context.probeCount.load() > 1)
      state.SkipWithError("the warm cache probed");
    benchmark::DoNotOptimize(cache.Records().size());
  }
  state.counters["modules"] = s.modules;
}

void WarmStartReference(benchmark::State& state)
{
  TSetup& s = Setup();
  for (auto _ : state)
  {
    int count = 0;
    QDirIterator it(s.folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
    {
      struct stat info;
      count += ::stat(QFile::encodeName(it.next()).constData(), &info) == 0;
    }
    benchmark::DoNotOptimize(count);
  }
}

void ColdProbeOurs(benchmark::State& state)
{
  TSetup& s = Setup();
  if (!s.ok)
  {
    state.SkipWithError("no Debian VST2 module installed (scripts/install-deps)");
    return;
  }
  for (auto _ : state)
  {
    QList<TScanFile> const files = {{s.probeModule, 1}};
    TPluginScanCache cache;
    TPluginScanContext context;
    context.files = &files;
    context.cache = &cache;
    context.flags = 3;
    context.crashGuardFile = s.dir.filePath(QStringLiteral("try.txt"));
    context.registerPlugin = [](TPluginRef const&, QString const&, QString const&, QString const&,
                                QString const&, bool, bool) {};
    TPluginScanner::EvaluateModules(context);
    benchmark::DoNotOptimize(cache.Records().size());
  }
}

void ColdProbeReference(benchmark::State& state)
{
  TSetup& s = Setup();
  QByteArray const module = QFile::encodeName(s.probeModule);
  for (auto _ : state)
  {
    pid_t const child = fork();
    if (child == 0)
    {
      execl(VARNELO_DLOPEN_PROBE, VARNELO_DLOPEN_PROBE, module.constData(), static_cast<char*>(nullptr));
      _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    benchmark::DoNotOptimize(status);
  }
}

BENCHMARK(WarmStartOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmStartReference)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdProbeOurs)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ColdProbeReference)->Unit(benchmark::kMillisecond)->Iterations(20);

// The ratios of each pair, printed after the runs.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
  void ReportRuns(std::vector<Run> const& runs) override
  {
    ConsoleReporter::ReportRuns(runs);
    for (Run const& run : runs)
      m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
  }
  void Finalize() override
  {
    ConsoleReporter::Finalize();
    auto const ratio = [this](char const* ours, char const* reference)
    {
      double const r = m_times[reference];
      std::printf("%s / %s = %.2f\n", ours, reference, r > 0 ? m_times[ours] / r : 0.0);
    };
    ratio("WarmStartOurs", "WarmStartReference");
    ratio("ColdProbeOurs/iterations:20", "ColdProbeReference/iterations:20");
    ratio("ElementOurs", "ElementReference");
    ratio("Vst3GainOurs", "Vst3GainReferenceLeveler");
  }

private:
  std::map<std::string, double> m_times;
};
} // namespace

int main(int argc, char** argv)
{
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  SetPluginFramework(nullptr);
  return 0;
}
