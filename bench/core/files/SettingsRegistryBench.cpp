// Loading and saving a registry of 200 setting groups through the shared settings file against
// QSettings (INI file) reading and writing the same values. Each group holds eight values (three
// ints, two doubles, two texts, a flag), as a preferences group does. Saving includes making the
// file durable (temporary file, fsync, rename); QSettings::sync does not fsync.
// DeleteGlobalObjects also runs the library's own quit hooks once and ends its file threads: these
// benchmarks run only when asked (VARNELO_BENCH_SETTINGS=1, best with
// --benchmark_filter=Settings), so that a full run of the other benchmarks stays unaffected.
#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QFile>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kSettings = 200;
TString<char16_t> const kSharedFile(u"Preferences/General.dat");

int g_sum = 0;
QString const kText = QStringLiteral("/home/user/Music/Sessions/Take 12.wav");

void LoadGroup(TTaggedInputStream& in)
{
  g_sum += in.GetValue(0, "wid", 0) + in.GetValue(0, "hei", 0) + in.GetValue(0, "mod", 0);
  g_sum += static_cast<int>(in.GetValue(0.0, "zoo", 0) + in.GetValue(0.0, "pos", 0));
  g_sum += in.GetValue(QString(), "fil", 0).size() + in.GetValue(QString(), "nam", 0).size();
  g_sum += in.GetValue(false, "on", 0);
}

void SaveGroup(TTaggedOutputStream& out)
{
  out.SetValue(1280, "wid", 0);
  out.SetValue(720, "hei", 0);
  out.SetValue(3, "mod", 0);
  out.SetValue(1.75, "zoo", 0);
  out.SetValue(12345.5, "pos", 0);
  out.SetValue(kText, "fil", 0);
  out.SetValue(QStringLiteral("Default"), "nam", 0);
  out.SetValue(true, "on", 0);
}

bool Enabled(benchmark::State& state)
{
  char const* flag = std::getenv("VARNELO_BENCH_SETTINGS");
  if (flag && std::strcmp(flag, "1") == 0)
    return true;
  state.SkipWithError("set VARNELO_BENCH_SETTINGS=1: the registry's quit hooks end the file threads");
  return false;
}

// The 200 settings register themselves; the registry forgets them at DeleteGlobalObjects.
struct TRegistry
{
  TRegistry()
  {
    for (int i = 0; i < kSettings; ++i)
    {
      names.push_back("BenchPref" + std::to_string(1000 + i));
      settings.push_back(std::make_unique<TAutoSetting>(names.back().c_str(), &LoadGroup, &SaveGroup));
    }
  }
  std::vector<std::string> names;
  std::vector<std::unique_ptr<TAutoSetting>> settings;
};

// The shared file of a full registry; the library's own settings go with the first round.
TFileName const& Folder()
{
  static QTemporaryDir dir;
  static TFileName const folder = [&]
  {
    TFileName f(dir.path());
    TRegistry registry;
    CreateGlobalObjects(f, kSharedFile);
    DeleteGlobalObjects(f, kSharedFile);
    return f;
  }();
  return folder;
}

void BM_SettingsRegistryLoad(benchmark::State& state)
{
  if (!Enabled(state))
    return;
  TFileName const& folder = Folder();
  for (auto _ : state)
  {
    state.PauseTiming();
    {
      TRegistry registry;
      state.ResumeTiming();
      CreateGlobalObjects(folder, kSharedFile);
      state.PauseTiming();
      // An empty file name empties the registry without writing anything.
      DeleteGlobalObjects(folder, TString<char16_t>());
    }
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(g_sum);
}
BENCHMARK(BM_SettingsRegistryLoad)->Unit(benchmark::kMicrosecond);

void BM_SettingsRegistrySave(benchmark::State& state)
{
  if (!Enabled(state))
    return;
  TFileName const& folder = Folder();
  for (auto _ : state)
  {
    state.PauseTiming();
    {
      TRegistry registry;
      CreateGlobalObjects(folder, kSharedFile);
      state.ResumeTiming();
      DeleteGlobalObjects(folder, kSharedFile);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SettingsRegistrySave)->Unit(benchmark::kMicrosecond);

QString IniPath()
{
  static QTemporaryDir dir;
  return dir.path() + "/General.ini";
}

void WriteIni()
{
  QSettings settings(IniPath(), QSettings::IniFormat);
  for (int i = 0; i < kSettings; ++i)
  {
    settings.beginGroup(QStringLiteral("BenchPref%1").arg(1000 + i));
    settings.setValue("wid", 1280);
    settings.setValue("hei", 720);
    settings.setValue("mod", 3);
    settings.setValue("zoo", 1.75);
    settings.setValue("pos", 12345.5);
    settings.setValue("fil", kText);
    settings.setValue("nam", QStringLiteral("Default"));
    settings.setValue("on", true);
    settings.endGroup();
  }
  settings.sync();
}

void BM_QSettingsIniLoad(benchmark::State& state)
{
  if (!Enabled(state))
    return;
  WriteIni();
  for (auto _ : state)
  {
    QSettings settings(IniPath(), QSettings::IniFormat);
    for (int i = 0; i < kSettings; ++i)
    {
      settings.beginGroup(QStringLiteral("BenchPref%1").arg(1000 + i));
      g_sum += settings.value("wid", 0).toInt() + settings.value("hei", 0).toInt() +
               settings.value("mod", 0).toInt();
      g_sum +=
          static_cast<int>(settings.value("zoo", 0.0).toDouble() + settings.value("pos", 0.0).toDouble());
      g_sum += settings.value("fil").toString().size() + settings.value("nam").toString().size();
      g_sum += settings.value("on", false).toBool();
      settings.endGroup();
    }
  }
  benchmark::DoNotOptimize(g_sum);
}
BENCHMARK(BM_QSettingsIniLoad)->Unit(benchmark::kMicrosecond);

void BM_QSettingsIniSave(benchmark::State& state)
{
  if (!Enabled(state))
    return;
  for (auto _ : state)
  {
    state.PauseTiming();
    QFile::remove(IniPath());
    state.ResumeTiming();
    WriteIni();
  }
}
BENCHMARK(BM_QSettingsIniSave)->Unit(benchmark::kMicrosecond);
} // namespace
