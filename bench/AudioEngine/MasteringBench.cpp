// The dither, master volume, leveler and limiter elements, driven as a queue drives them, against sox on the
// same ten-minute 48 kHz stereo file, in 2048-frame blocks. Each benchmark times our pass over the whole file
// and sox's run on it, writing its output file, and sox's run without the effect (the same conversion and
// writing), so that the effect's own cost can be told; it reports nanoseconds per frame-channel and the
// ratios sox / ours (above 1: we are faster).
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TLevelerPlugin.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/AudioEngine/TVarneloLimiter.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kFrames = kRate * 600;
constexpr int kBlock = 2048;

using TChannels = std::vector<std::vector<float>>;

void Put32(std::FILE* f, uint32_t v)
{
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  std::fwrite(b, 1, 4, f);
}

void Put16(std::FILE* f, uint32_t v)
{
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  std::fwrite(b, 1, 2, f);
}

// Music-like: two partials per channel and a slow swell, near full scale at its loudest.
TChannels const& Signal()
{
  static TChannels const signal = []
  {
    TChannels s(kChannels, std::vector<float>(kFrames));
    for (int c = 0; c < kChannels; ++c)
      for (int k = 0; k < kFrames; ++k)
      {
        double const t = static_cast<double>(k) / kRate;
        double const swell = 0.55 + 0.45 * std::sin(2 * M_PI * 0.05 * t + c);
        s[c][k] = static_cast<float>(swell * (0.6 * std::sin(2 * M_PI * (220.0 + 110 * c) * t) +
                                              0.35 * std::sin(2 * M_PI * 1733.0 * t)));
      }
    return s;
  }();
  return signal;
}

// Removes the files when the run ends; they are large.
struct TFileCleaner
{
  ~TFileCleaner()
  {
    for (auto const& p : paths)
      std::remove(p.c_str());
  }
  std::vector<std::string> paths;
};
TFileCleaner g_cleaner;

// The same samples as a 32-bit float WAV, written once per run.
std::string const& SignalFile()
{
  static std::string const path = []
  {
    char const* tmp = std::getenv("TMPDIR");
    std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/varnelo-mastering-bench.wav";
    std::FILE* f = std::fopen(p.c_str(), "wb");
    if (!f)
      return std::string();
    TChannels const& s = Signal();
    uint32_t const data = static_cast<uint32_t>(kFrames) * kChannels * 4;
    std::fwrite("RIFF", 1, 4, f);
    Put32(f, 36 + data);
    std::fwrite("WAVEfmt ", 1, 8, f);
    Put32(f, 16);
    Put16(f, 3);
    Put16(f, kChannels);
    Put32(f, kRate);
    Put32(f, kRate * kChannels * 4);
    Put16(f, kChannels * 4);
    Put16(f, 32);
    std::fwrite("data", 1, 4, f);
    Put32(f, data);
    std::vector<float> frames(static_cast<std::size_t>(kBlock) * kChannels);
    for (int pos = 0; pos < kFrames; pos += kBlock)
    {
      int const n = std::min(kBlock, kFrames - pos);
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < kChannels; ++c)
          frames[static_cast<std::size_t>(k * kChannels + c)] = s[c][pos + k];
      std::fwrite(frames.data(), sizeof(float), static_cast<std::size_t>(n) * kChannels, f);
    }
    std::fclose(f);
    g_cleaner.paths.push_back(p);
    g_cleaner.paths.push_back(p + ".out.wav");
    return p;
  }();
  return path;
}

double Seconds(std::function<void()> const& work)
{
  auto const start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string const& OutputFile()
{
  static std::string const path = SignalFile().empty() ? std::string() : SignalFile() + ".out.wav";
  return path;
}

// The arguments with IN and OUT replaced by the signal file and the output file.
double SoxSeconds(std::string arguments)
{
  for (auto const& [key, value] :
       {std::pair<std::string, std::string>{"IN", SignalFile()}, {"OUT", OutputFile()}})
  {
    std::size_t const at = arguments.find(key);
    if (at != std::string::npos)
      arguments.replace(at, key.size(), "\"" + value + "\"");
  }
  std::string const command = "sox " + arguments + " > /dev/null 2>&1";
  int status = 0;
  double const s = Seconds([&] { status = std::system(command.c_str()); });
  return status == 0 ? s : -1.0;
}

// Runs ours over the whole signal block by block (on a fresh copy, not timed) and sox with the
// given arguments and without the effect, and reports them; no sox arguments: ours only.
void Compare(benchmark::State& state, std::string const& soxArguments, std::string const& soxBaseline,
             std::function<void(float* const*, int)> const& block, std::function<void()> const& reset)
{
  std::string const& file = SignalFile();
  if (file.empty())
  {
    state.SkipWithError("cannot write the signal file");
    return;
  }
  double const count = static_cast<double>(kFrames) * kChannels;
  double ours = 0, sox = 0, soxPlain = 0;
  for (auto _ : state)
  {
    TChannels copy = Signal();
    reset();
    double const t = Seconds(
        [&]
        {
          for (int pos = 0; pos < kFrames; pos += kBlock)
          {
            float* ptrs[kChannels] = {copy[0].data() + pos, copy[1].data() + pos};
            block(ptrs, std::min(kBlock, kFrames - pos));
          }
        });
    benchmark::DoNotOptimize(copy[0][12345]);
    state.SetIterationTime(t);
    ours = t;
    if (!soxArguments.empty())
    {
      sox = SoxSeconds(soxArguments);
      soxPlain = SoxSeconds(soxBaseline);
    }
  }
  state.counters["ours_ns_per_fc"] = ours * 1e9 / count;
  state.counters["x_realtime"] = 600.0 / ours;
  if (soxArguments.empty())
    return;
  if (sox < 0 || soxPlain < 0)
  {
    state.SkipWithError("sox failed");
    return;
  }
  state.counters["sox_ns_per_fc"] = sox * 1e9 / count;
  state.counters["sox_effect_ns_per_fc"] = (sox - soxPlain) * 1e9 / count;
  state.counters["ratio_sox_over_ours"] = sox / ours;
  state.counters["ratio_sox_effect_over_ours"] = (sox - soxPlain) / ours;
}

// Elements from their factories, opened at 48 kHz stereo and started, run block by block through the
// per-block wrapper as a queue runs them; each block is first copied into the queue's block record.
class TElementRow
{
public:
  TElementRow() : block(kRate, kBlock, 8, TElementBuffers::EInPlace) {}
  ~TElementRow()
  {
    for (TPlugin* h : handles)
    {
      h->Dispatch(EOpStop);
      h->Dispatch(EOpClose);
      h->Dispatch(EOpDestroy);
    }
  }

  TPlugin* Add(TPlugin* h)
  {
    handles.push_back(h);
    return h;
  }
  // A fresh start for each pass: no gain ramp, empty limiter rings.
  void Start()
  {
    for (TPlugin* h : handles)
    {
      h->Dispatch(EOpStop);
      h->Dispatch(EOpStart);
    }
  }
  void Run(float* const* ch, int n)
  {
    block.SetFrameCount(n);
    for (int c = 0; c < kChannels; ++c)
      std::memcpy(block.inPtrs[c], ch[c], sizeof(float) * static_cast<std::size_t>(n));
    for (TPlugin* h : handles)
      if (ProcessElementBlock(h, &block) <= 0)
        break;
  }

  std::vector<TPlugin*> handles;
  TElementBuffers block;
};

template<typename TBlock> void Apply(TPlugin* h, TBlock& b)
{
  h->SetOpcodes(b.GetRef(), -1);
}

TPlugin* Dither(TElementRow& row, int type, int shape)
{
  TPlugin* h = row.Add(CreateDitherElement(nullptr, nullptr, nullptr));
  TElementFormat format{kRate, kChannels, 0, 16};
  h->Dispatch(EOpOpen, &format);
  DitherOpcodes b;
  b.SetParameter(1, type);
  b.SetParameter(2, shape);
  b.SetParameter(3, 1);
  Apply(h, b);
  return h;
}

TPlugin* Volume(TElementRow& row, float gain)
{
  TPlugin* h = row.Add(CreateMasterVolumeElement(nullptr, nullptr, nullptr));
  TElementFormat format{kRate, kChannels, 0, 16};
  h->Dispatch(EOpOpen, &format);
  TMasterVolumeOpcodes b;
  float const gains[] = {gain, gain};
  b.SetParameterData(0, gains, 2);
  Apply(h, b);
  return h;
}

void BM_DitherShaped(benchmark::State& state)
{
  TElementRow row;
  Dither(row, 1, 3);
  Compare(
      state, "IN -b 16 OUT dither -s", "-D IN -b 16 OUT", [&](float* const* ch, int n) { row.Run(ch, n); },
      [&] { row.Start(); });
}

void BM_DitherUnshaped(benchmark::State& state)
{
  TElementRow row;
  Dither(row, 1, 0);
  Compare(
      state, "IN -b 16 OUT dither", "-D IN -b 16 OUT", [&](float* const* ch, int n) { row.Run(ch, n); },
      [&] { row.Start(); });
}

void BM_MasterVolume(benchmark::State& state)
{
  TElementRow row;
  Volume(row, static_cast<float>(std::pow(10.0, -3.0 / 20.0)));
  Compare(
      state, "IN OUT gain -3", "IN OUT", [&](float* const* ch, int n) { row.Run(ch, n); },
      [&] { row.Start(); });
}

void BM_MasterVolumeAndDither(benchmark::State& state)
{
  TElementRow row;
  Volume(row, static_cast<float>(std::pow(10.0, -3.0 / 20.0)));
  Dither(row, 1, 3);
  Compare(
      state, "IN -b 16 OUT gain -3 dither -s", "-D IN -b 16 OUT",
      [&](float* const* ch, int n) { row.Run(ch, n); }, [&] { row.Start(); });
}

void BM_Leveler(benchmark::State& state)
{
  TElementRow row;
  TPlugin* h = row.Add(CreateLevelerElement(nullptr, nullptr, nullptr));
  TElementFormat format{kRate, kChannels, 0, 16};
  h->Dispatch(EOpOpen, &format);
  TLevelerOpcodes b;
  b.SetParameter(0, -3.0);
  Apply(h, b);
  Compare(
      state, "IN OUT gain -3", "IN OUT", [&](float* const* ch, int n) { row.Run(ch, n); },
      [&] { row.Start(); });
}

void BM_Limiter(benchmark::State& state)
{
  TElementRow row;
  TPlugin* h = row.Add(CreateLimiterElement(nullptr, nullptr, nullptr));
  TElementFormat format{kRate, kChannels, 0, 16};
  h->Dispatch(EOpOpen, &format);
  TLimiterOpcodes b;
  b.SetParameter(0, 6.0);
  b.SetParameter(1, -1.0);
  Apply(h, b);
  Compare(
      state, "", "", [&](float* const* ch, int n) { row.Run(ch, n); }, [&] { row.Start(); });
}
} // namespace

BENCHMARK(BM_DitherShaped)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DitherUnshaped)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MasterVolume)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Leveler)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MasterVolumeAndDither)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Limiter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
