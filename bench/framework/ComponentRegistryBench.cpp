// A scan of a "Components" folder holding 50 copies of the test bundle TestGain: with a warm module
// cache (every description read from "Module Cache", no code loaded) against the same scan with the
// cache removed (every module loaded, described and unloaded); beside them a bare dlopen + dlclose of
// the 50 libraries. Each copy's two class IDs are rewritten in its bytes, so that the copies
// describe classes of their own, as 50 different modules would (the registry describes a class ID
// once, and a module that adds no class is never described again). Rounds run interleaved; the medians and
// spreads of 9 rounds are the figures, with the machine's load beside them. Target: warm at most 0.2x cold.
#include "source/framework/components/FComponentModuleManager.h"
#include "source/framework/objects/ApplicationContext.h"

#include "bench/support/BenchStatistics.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Tolvarine;
namespace fs = std::filesystem;

constexpr int kRounds = 9;
constexpr int kBundles = 50;

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to)
{
  return std::chrono::duration<double>(to - from).count();
}

String Wide(std::string const& text)
{
  String s(text.c_str());
  s.toWideString(kCP_Utf8);
  return s;
}

// The test module's processor and controller class IDs as its data holds them.
unsigned char const kClassIDs[2][16] = {
    {0x31, 0x40, 0x40, 0x07, 0x0A, 0x51, 0x4E, 0x61, 0x8B, 0x32, 0xF2, 0x77, 0x48, 0xE7, 0x94, 0x4A},
    {0x44, 0x78, 0xAD, 0x40, 0xD4, 0x0E, 0x48, 0xD7, 0x8A, 0xC2, 0xF2, 0xDB, 0x25, 0x23, 0x93, 0xAA}};

// A copy of the library whose class IDs end in the copy's number; false when an ID is not found.
bool CopyWithOwnClassIDs(fs::path const& source, fs::path const& target, int number)
{
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (auto const& id : kClassIDs)
  {
    std::string const pattern(reinterpret_cast<char const*>(id), sizeof id);
    size_t found = bytes.find(pattern);
    if (found == std::string::npos)
      return false;
    for (; found != std::string::npos; found = bytes.find(pattern, found + 1))
      bytes[found + 15] = char(number);
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out << bytes;
  return bool(out);
}

// One start of the program: a registry and its manager scan, then end.
double Scan(int32& modules)
{
  FComponentRegistry registry(u"Components");
  FComponentModuleManager manager(&registry, String(u"Components"));
  auto const t0 = std::chrono::steady_clock::now();
  modules = manager.scanOnce();
  auto const t1 = std::chrono::steady_clock::now();
  manager.terminate();
  return Seconds(t0, t1);
}

void ScanWarmAgainstColdAndDlopen(benchmark::State& state)
{
  unsetenv("VARNELO_TEST_PLUGIN_LOG");
  fs::path const folder =
      fs::path(bench::Folder().toStdString()) / ("component-bench-" + std::to_string(getpid()));
  fs::path const components = folder / "Components";
  fs::path const cache = folder / "Module Cache.xml";
  fs::path const source =
      fs::canonical(fs::path(VARNELO_TEST_BUNDLES_DIR) / "TestGain.bundle/Contents/x86_64-linux/TestGain.so");
  GetApplicationContext().folders[1] = FNPath(Wide(folder.string()));
  GetApplicationContext().folders[2] = FNPath(Wide(folder.string()));

  std::vector<double> cold, warm, dlopenLoop, ratios;
  for (auto _ : state)
  {
    for (int round = 0; round < kRounds; ++round)
    {
      // Files of their own in every round: the test module holds unique symbols, so the loader keeps
      // a library mapped after its dlclose, and loading the same file again would only count a use.
      fs::remove_all(components);
      fs::remove_all(folder / "plain");
      std::vector<std::string> libraries;
      for (int i = 0; i < kBundles; ++i)
      {
        char name[24];
        std::snprintf(name, sizeof name, "Gain%02d-%02d", round, i);
        fs::path const executable = components / (std::string(name) + ".bundle") / "Contents/x86_64-linux" /
                                    (std::string(name) + ".so");
        fs::create_directories(executable.parent_path());
        if (!CopyWithOwnClassIDs(source, executable, i))
          state.SkipWithError("the test module's class IDs were not found");
        fs::path const plain = folder / "plain" / (std::string(name) + ".so");
        fs::create_directories(plain.parent_path());
        fs::copy_file(source, plain);
        libraries.push_back(plain.string());
      }
      fs::remove(cache);
      int32 coldModules = 0;
      cold.push_back(Scan(coldModules));
      int32 warmModules = 0;
      warm.push_back(Scan(warmModules));
      if (coldModules != kBundles || warmModules != kBundles || !fs::exists(cache))
        state.SkipWithError("a scan did not find every bundle");
      auto const t0 = std::chrono::steady_clock::now();
      for (std::string const& library : libraries)
        if (void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL))
          ::dlclose(handle);
        else
          state.SkipWithError("dlopen failed");
      dlopenLoop.push_back(Seconds(t0, std::chrono::steady_clock::now()));
      ratios.push_back(warm.back() / cold.back());
    }
  }
  GetApplicationContext().folders[1] = FNPath();
  GetApplicationContext().folders[2] = FNPath();
  fs::remove_all(folder);
  state.counters["cold_ms"] = bench::Median(cold) * 1000;
  state.counters["cold_spread_ms"] = bench::Spread(cold) * 1000;
  state.counters["warm_ms"] = bench::Median(warm) * 1000;
  state.counters["warm_spread_ms"] = bench::Spread(warm) * 1000;
  state.counters["dlopen_ms"] = bench::Median(dlopenLoop) * 1000;
  state.counters["dlopen_spread_ms"] = bench::Spread(dlopenLoop) * 1000;
  state.counters["warm_over_cold"] = bench::Median(ratios);
  state.counters["warm_over_cold_spread"] = bench::Spread(ratios);
  state.counters["load"] = bench::Load();
}
BENCHMARK(ScanWarmAgainstColdAndDlopen)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
