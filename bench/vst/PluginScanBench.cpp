// The start-up scan over the Debian VST2 modules (symlinked into a temporary folder, a settings root
// of its own). Warm: a start whose cache knows every module, against a walk of the same folder that
// stats every file (target: at most 3x). Cold: one module probed through the checker program, against
// one fork and exec of a program that only loads and unloads it (target: at most 3x), and, to show
// where the time goes, against the same program opening the effect as a probe must, and the checker
// program's start alone and the crash guard's file; the same pair over the whole folder, whose scan runs
// as many checkers at once as the program does (against one at a time too). Each pair runs in
// the same process and prints its ratio; so does the VST element's pair (VstElementBench.cpp).
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/PluginIgnoreList.h"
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
#include <vector>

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
    context.parallelProbes = DefaultParallelProbes();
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
    context.parallelProbes = DefaultParallelProbes();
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

// One fork and exec of the program with its arguments, until it ends.
int RunToEnd(char const* program, std::vector<QByteArray> const& arguments)
{
  std::vector<char*> argv{const_cast<char*>(program)};
  for (QByteArray const& argument : arguments)
    argv.push_back(const_cast<char*>(argument.constData()));
  argv.push_back(nullptr);
  pid_t const child = fork();
  if (child == 0)
  {
    execv(program, argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

void ColdProbeReference(benchmark::State& state)
{
  TSetup& s = Setup();
  QByteArray const module = QFile::encodeName(s.probeModule);
  for (auto _ : state)
    benchmark::DoNotOptimize(RunToEnd(VARNELO_DLOPEN_PROBE, {module}));
}

// Where the probe's time goes. The module's own part: the reference program that also calls the
// entry and opens and closes the effect, as every probe must.
void ColdProbeOpenReference(benchmark::State& state)
{
  TSetup& s = Setup();
  QByteArray const module = QFile::encodeName(s.probeModule);
  for (auto _ : state)
    benchmark::DoNotOptimize(RunToEnd(VARNELO_DLOPEN_PROBE, {module, "--open"}));
}

// The checker program's own start and end: it loads the module and answers a "quit" waiting for it.
void ColdProbeCheckerStart(benchmark::State& state)
{
  TSetup& s = Setup();
  QString const folder = s.dir.filePath(QStringLiteral("start"));
  QDir().mkpath(folder);
  QString const base = QDir(folder).filePath(QFileInfo(s.probeModule).fileName());
  std::vector<QByteArray> const arguments = {QFile::encodeName(folder), QFile::encodeName(s.probeModule),
                                             "-normal"};
  for (auto _ : state)
  {
    state.PauseTiming();
    for (char const* suffix : {".ans_body", ".ans_ready"})
      QFile::remove(base + QLatin1String(suffix));
    QFile body(base + QStringLiteral(".req_body"));
    QFile ready(base + QStringLiteral(".req_ready"));
    if (!body.open(QIODevice::WriteOnly) || body.write("quit", 5) != 5 || !ready.open(QIODevice::WriteOnly) ||
        ready.write(" ", 1) != 1)
    {
      state.SkipWithError("the exchange folder cannot be written");
      return;
    }
    body.close();
    ready.close();
    state.ResumeTiming();
    benchmark::DoNotOptimize(RunToEnd(VARNELO_PLUGIN_CHECKER, arguments));
  }
}

// A cold scan of the whole folder in process mode: every module probed, nothing cached, as many
// checkers at once as the program runs (or one at a time). Its pair runs the reference program once
// per module, one after another; the ratio is the per-module one over every kind of module.
void ColdScan(benchmark::State& state, int probes)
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
    TPluginScanContext context;
    context.files = &files;
    context.cache = &cache;
    context.flags = 3;
    context.crashGuardFile = s.dir.filePath(QStringLiteral("try.txt"));
    context.parallelProbes = probes;
    context.registerPlugin = [](TPluginRef const&, QString const&, QString const&, QString const&,
                                QString const&, bool, bool) {};
    TPluginScanner::EvaluateModules(context);
    benchmark::DoNotOptimize(cache.Records().size());
  }
  state.counters["modules"] = s.modules;
  state.counters["probes"] = probes;
}

void ColdScanOurs(benchmark::State& state)
{
  ColdScan(state, DefaultParallelProbes());
}

void ColdScanOneAtATime(benchmark::State& state)
{
  ColdScan(state, 1);
}

void RunOncePerModule(benchmark::State& state, bool open)
{
  TSetup& s = Setup();
  std::vector<QByteArray> modules;
  for (TScanFile const& file : FindPluginModules({s.folder}))
    modules.push_back(QFile::encodeName(file.path));
  for (auto _ : state)
    for (QByteArray const& module : modules)
      benchmark::DoNotOptimize(open ? RunToEnd(VARNELO_DLOPEN_PROBE, {module, "--open"})
                                    : RunToEnd(VARNELO_DLOPEN_PROBE, {module}));
}

void ColdScanReference(benchmark::State& state)
{
  RunOncePerModule(state, false);
}

// The floor of the folder's scan: each module's entry called and its effect opened and closed.
void ColdScanOpenReference(benchmark::State& state)
{
  RunOncePerModule(state, true);
}

// The crash guard's part of a probe: the file naming the module is saved safely (synced to the disk,
// renamed into place, its folder synced) before the probe and removed after it.
void ColdProbeCrashGuard(benchmark::State& state)
{
  TSetup& s = Setup();
  TFileName const guard(s.dir.filePath(QStringLiteral("try.txt")));
  for (auto _ : state)
  {
    benchmark::DoNotOptimize(WritePluginCrashGuard(guard, s.probeModule));
    QFile::remove(guard.qString());
  }
}

BENCHMARK(WarmStartOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(WarmStartReference)->Unit(benchmark::kMillisecond);
BENCHMARK(ColdProbeOurs)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ColdProbeReference)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ColdProbeOpenReference)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ColdProbeCheckerStart)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ColdProbeCrashGuard)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(ColdScanOurs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ColdScanOneAtATime)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ColdScanReference)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(ColdScanOpenReference)->Unit(benchmark::kMillisecond)->Iterations(2);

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
    ratio("ColdProbeOurs/iterations:20", "ColdProbeOpenReference/iterations:20");
    ratio("ColdProbeCheckerStart/iterations:20", "ColdProbeReference/iterations:20");
    ratio("ColdProbeCrashGuard/iterations:20", "ColdProbeReference/iterations:20");
    ratio("ColdScanOurs/iterations:2", "ColdScanReference/iterations:2");
    ratio("ColdScanOurs/iterations:2", "ColdScanOpenReference/iterations:2");
    ratio("ColdScanOurs/iterations:2", "WarmStartReference");
    ratio("ColdScanOurs/iterations:2", "ColdScanOneAtATime/iterations:2");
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
