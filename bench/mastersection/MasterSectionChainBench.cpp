// The Master Section's fixed chain behind the slots (resampler 44.1 -> 48 kHz at quality 2, master level,
// dither to 16 bits with noise shaping) over one hour of 44.1 kHz stereo, in 2048-frame blocks as the
// playback queue runs it, against sox doing the same conversion on the same signal in one run
// ("sox in.wav -b 16 out.wav rate -v 48000 dither -s"). Both are timed in CPU seconds (ours on this
// thread, sox as a child process); it reports CPU seconds per audio second and sox / ours (above 1: we
// are faster). Ours reads the signal from memory and writes nothing; sox reads and writes its files.
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/mastersection/TResamplerPlugin.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace
{
constexpr int kRate = 44100;
constexpr int kOutRate = 48000;
constexpr int kChannels = 2;
constexpr int kSeconds = 3600;
constexpr int64_t kFrames = int64_t(kRate) * kSeconds;
constexpr int kBlock = 2048;
// The signal repeats every ten seconds.
constexpr int kLoop = kRate * 10;

using TChannels = std::vector<std::vector<float>>;

// Music-like: two partials per channel and a swell, near full scale at its loudest.
TChannels const& Loop()
{
  static TChannels const loop = []
  {
    TChannels s(kChannels, std::vector<float>(kLoop + kBlock));
    for (int c = 0; c < kChannels; ++c)
      for (int k = 0; k < kLoop + kBlock; ++k)
      {
        int const at = k % kLoop;
        double const t = static_cast<double>(at) / kRate;
        double const swell = 0.55 + 0.45 * std::sin(2 * M_PI * 0.1 * t + c);
        s[c][k] = static_cast<float>(swell * (0.6 * std::sin(2 * M_PI * (220.0 + 110 * c) * t) +
                                              0.35 * std::sin(2 * M_PI * 1733.0 * t)));
      }
    return s;
  }();
  return loop;
}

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

std::string TempPath(char const* name)
{
  char const* tmp = std::getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
}

// The hour as a 32-bit float WAV (about 1.3 GB), written once per run and removed at its end.
struct TSignalFile
{
  TSignalFile() : path(TempPath("varnelo-master-section-bench.wav")), out(path + ".out.wav")
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
    {
      path.clear();
      return;
    }
    TChannels const& s = Loop();
    auto const data = static_cast<uint32_t>(kFrames * kChannels * 4);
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
    std::vector<float> frames(static_cast<size_t>(kBlock) * kChannels);
    for (int64_t pos = 0; pos < kFrames; pos += kBlock)
    {
      int const n = static_cast<int>(std::min<int64_t>(kBlock, kFrames - pos));
      int const at = static_cast<int>(pos % kLoop);
      for (int k = 0; k < n; ++k)
        for (int c = 0; c < kChannels; ++c)
          frames[static_cast<size_t>(k * kChannels + c)] = s[c][at + k];
      std::fwrite(frames.data(), sizeof(float), static_cast<size_t>(n) * kChannels, f);
    }
    std::fclose(f);
  }
  ~TSignalFile()
  {
    std::remove(path.c_str());
    std::remove(out.c_str());
  }
  std::string path;
  std::string out;
};

double CpuSeconds(int who)
{
  rusage u{};
  getrusage(who, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

intptr_t BackgroundQueue(void*, TPlugin*, int opcode, void*, int, void*)
{
  // Kind 2: a background queue, where the resampler converts to the rate it is given.
  return opcode == EQueueKind ? 2 : 0;
}

// Resampler, master level and dither, opened as the queue opens them and run block by block.
double OursCpuSeconds(int64_t* framesOut)
{
  TResamplerOpcodes resampling;
  resampling.SetParameter(0, kOutRate);
  resampling.SetParameter(1, 2);
  TPlugin* chain[] = {CreateResamplerPlugin(&BackgroundQueue, nullptr, resampling.GetRef()),
                      CreateMasterVolumeElement(&BackgroundQueue, nullptr, nullptr),
                      CreateDitherElement(&BackgroundQueue, nullptr, nullptr)};
  TElementFormat format{kRate, kChannels, 0, 16};
  for (TPlugin* h : chain)
    h->Dispatch(EOpOpen, &format);
  DitherOpcodes dither;
  dither.SetParameter(0, 16);
  dither.SetParameter(1, 1);
  dither.SetParameter(2, 3);
  dither.SetParameter(3, 1);
  chain[2]->SetOpcodes(dither.GetRef(), -1);
  for (TPlugin* h : chain)
    h->Dispatch(EOpStart);
  TElementBuffers block(kRate, 4096, 8, TElementBuffers::EInPlace);
  TChannels const& s = Loop();
  int64_t produced = 0;
  double const start = CpuSeconds(RUSAGE_SELF);
  for (int64_t pos = 0; pos < kFrames; pos += kBlock)
  {
    int const n = static_cast<int>(std::min<int64_t>(kBlock, kFrames - pos));
    int const at = static_cast<int>(pos % kLoop);
    block.SetFrameCount(n);
    for (int c = 0; c < kChannels; ++c)
      std::memcpy(block.inPtrs[c], s[c].data() + at, sizeof(float) * static_cast<size_t>(n));
    for (TPlugin* h : chain)
      if (ProcessElementBlock(h, &block) <= 0)
        break;
    produced += block.frames;
    benchmark::DoNotOptimize(block.inPtrs[0][0]);
  }
  double const seconds = CpuSeconds(RUSAGE_SELF) - start;
  for (TPlugin* h : chain)
  {
    h->Dispatch(EOpStop);
    h->Dispatch(EOpClose);
    h->Dispatch(EOpDestroy);
  }
  *framesOut = produced;
  return seconds;
}

void BM_MasterSectionChainAgainstSox(benchmark::State& state)
{
  TSignalFile file;
  if (file.path.empty())
  {
    state.SkipWithError("cannot write the signal file");
    return;
  }
  double ours = 0;
  double sox = 0;
  int64_t produced = 0;
  for (auto _ : state)
  {
    ours = OursCpuSeconds(&produced);
    std::string const command =
        "sox \"" + file.path + "\" -b 16 \"" + file.out + "\" rate -v 48000 dither -s > /dev/null 2>&1";
    double const before = CpuSeconds(RUSAGE_CHILDREN);
    int const status = std::system(command.c_str());
    sox = status == 0 ? CpuSeconds(RUSAGE_CHILDREN) - before : -1.0;
    state.SetIterationTime(ours);
  }
  state.counters["ours_cpu_s_per_audio_s"] = ours / kSeconds;
  state.counters["frames_out_per_in"] = static_cast<double>(produced) / static_cast<double>(kFrames);
  if (sox < 0)
  {
    state.SkipWithError("sox failed");
    return;
  }
  state.counters["sox_cpu_s_per_audio_s"] = sox / kSeconds;
  state.counters["ratio_sox_over_ours"] = sox / ours;
}
BENCHMARK(BM_MasterSectionChainAgainstSox)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
} // namespace
