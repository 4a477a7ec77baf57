// One million incoming MIDI words (control changes on mapped and unmapped controllers, notes, NRPN
// selections with data entry) parsed by a 100-control device, against a loop that only hashes the
// same words' lookup keys with ComputeCrc32, in the same run. Parsing must allocate nothing: the
// process-wide allocation count is read around the parsing. The ratio of the medians is the figure.
#include "bench/remote/BenchAllocations.h"
#include "bench/support/BenchStatistics.h"
#include "core/runtime/TextEncodings.h"
#include "source/remote/MidiHandlers.h"
#include "source/remote/MidiPresets.h"
#include "source/remote/TMidiControlDevice.h"
#include "source/remote/TRemoteControlManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace
{
constexpr int kWords = 1000000;
// The queue is drained (outside the timing) this often, as the main thread's tick would.
constexpr int kChunk = 500;

uint32_t W(int status, int d1, int d2)
{
  return uint32_t(status) | (uint32_t(d1) << 8) | (uint32_t(d2) << 16);
}

std::unique_ptr<TMidiControlDevice> MakeDevice()
{
  TMidiPortSetting setting;
  setting.key = TString<char>("midiControlDeviceBench");
  auto device = std::make_unique<TMidiControlDevice>(setting);
  TMidiDeviceMap map;
  for (int i = 0; i < 100; ++i)
  {
    auto* const germ = new TMidiControl::TGerm();
    germ->sender = true;
    germ->midi.channel = i % 4;
    germ->midi.maxValue = 127;
    if (i < 60)
    {
      germ->midi.status = 176;
      germ->midi.addr = 64 + i % 60;
    }
    else if (i < 90)
    {
      germ->midi.status = 144;
      germ->midi.addr = 36 + i;
    }
    else
    {
      germ->midi.status = 176;
      germ->midi.addressEncoding = 1;
      germ->midi.addr = ((i - 90) << 16) | 6;
    }
    map.germs.Append(germ);
  }
  device->ApplyMap(map);
  return device;
}

std::vector<uint32_t> MakeWords()
{
  std::vector<uint32_t> words;
  words.reserve(kWords);
  for (int i = 0; words.size() < size_t(kWords); ++i)
  {
    int const ch = i % 4;
    switch (i % 5)
    {
    case 0:
    case 1:
      words.push_back(W(0xB0 | ch, 64 + i % 64, i % 128)); // faders, a few unmapped
      break;
    case 2:
      words.push_back(W(0x90 | ch, 96 + i % 40, i % 2 ? 100 : 0));
      break;
    case 3:
      words.push_back(W(0xB0 | ch, 7 + i % 20, i % 128)); // low controllers nobody maps
      break;
    default:
      words.push_back(W(0xB0 | ch, 99, 0));
      words.push_back(W(0xB0 | ch, 98, i % 12));
      words.push_back(W(0xB0 | ch, 6, i % 128));
      break;
    }
  }
  words.resize(kWords);
  return words;
}

double RunParser(TMidiControlDevice& device, std::vector<uint32_t> const& words, long& allocations,
                 long& consumed)
{
  double total = 0;
  TMidiInputState& state = device.GetInputState();
  for (size_t i = 0; i < words.size(); i += kChunk)
  {
    long const before = g_allocations.load();
    auto const start = std::chrono::steady_clock::now();
    for (size_t j = i; j < i + kChunk && j < words.size(); ++j)
      consumed += state.HandleMessage(words[j], j);
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    allocations += g_allocations.load() - before;
    g_remoteControlManager.ProcessPendingEvents();
  }
  return total;
}

double RunHash(std::vector<uint32_t> const& words, uint32_t& checksum)
{
  double total = 0;
  for (size_t i = 0; i < words.size(); i += kChunk)
  {
    auto const start = std::chrono::steady_clock::now();
    for (size_t j = i; j < i + kChunk && j < words.size(); ++j)
    {
      uint32_t const word = words[j];
      uint32_t const key[4] = {word & 0xF0, word & 0x0F, (word >> 8) & 0x7F, 0};
      checksum ^= ComputeCrc32(key, sizeof key);
    }
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
  return total;
}

void BM_MidiParseAgainstCrc(benchmark::State& state)
{
  std::unique_ptr<TMidiControlDevice> const device = MakeDevice();
  std::vector<uint32_t> const words = MakeWords();
  std::vector<double> ours, reference;
  long allocations = 0;
  long consumed = 0;
  uint32_t checksum = 0;
  for (auto _ : state)
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      ours.push_back(RunParser(*device, words, allocations, consumed));
      reference.push_back(RunHash(words, checksum));
    }
  benchmark::DoNotOptimize(checksum);
  state.counters["parse_allocations"] = double(allocations);
  state.counters["consumed"] = double(consumed);
  bench::ReportAgainst(state, ours, "crc", reference);
  if (allocations != 0)
    state.SkipWithError("parsing allocated");
}
BENCHMARK(BM_MidiParseAgainstCrc)->Iterations(2)->Unit(benchmark::kMillisecond);
} // namespace
