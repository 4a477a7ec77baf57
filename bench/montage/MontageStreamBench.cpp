// A montage of one clip per file on a track of its own, streamed to its end in 2048-frame pulls, as
// playback pulls it. The files come from VARNELO_MONTAGE_STREAM_FILES (separated by ':'); the script
// beside this file makes sixteen ten-minute stereo files and runs sox -m over the same files, for the
// ratio. Reports CPU seconds per audio second.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "platform/ambrel/TDocManager.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
double CpuSeconds()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_MontageStreamOfFiles(benchmark::State& state)
{
  char const* const list = std::getenv("VARNELO_MONTAGE_STREAM_FILES");
  if (!list)
  {
    state.SkipWithError("VARNELO_MONTAGE_STREAM_FILES names no files");
    return;
  }
  TDocManager manager;
  std::vector<std::unique_ptr<TWave>> waves;
  auto montage = std::make_unique<TMontage>(&manager);
  montage->m_sampleRate = 44100;
  montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  int track = 0;
  for (QString const& path : QString::fromUtf8(list).split(':', Qt::SkipEmptyParts))
  {
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    if (!file)
    {
      state.SkipWithError("a file could not be opened");
      return;
    }
    waves.push_back(std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef()));
    auto clip = std::make_unique<TClip>(montage.get());
    clip->m_track = track++;
    clip->m_sourceEnd = waves.back()->GetLength() - 1;
    clip->m_end = clip->m_sourceEnd;
    clip->m_channelMask = 3;
    clip->m_channelCount = 2;
    clip->m_media = waves.back().get();
    montage->AddClip(std::move(clip));
  }
  frame_t const end = montage->GetEndOfLastClip(true);
  std::vector<float> rows[2] = {std::vector<float>(2048), std::vector<float>(2048)};
  float* pointers[2] = {rows[0].data(), rows[1].data()};
  double cpu = 0;
  int64_t frames = 0;
  for (auto _ : state)
  {
    TSampleReadOptions options;
    options.flags = kMontagePlaybackReadFlags;
    TMontageStreamer streamer(montage.get(), options, TFrameRange{0, end - 1}, false, nullptr, -1, false);
    streamer.SetRange(0, end, false, false, 0);
    streamer.Prepare();
    double const before = CpuSeconds();
    for (int k; (k = streamer.ReadSamples(pointers, 0, 2048, nullptr, false, false, 0, false, nullptr)) > 0;)
      frames += k;
    cpu += CpuSeconds() - before;
    benchmark::DoNotOptimize(rows[0][0]);
  }
  state.counters["tracks"] = double(track);
  state.counters["cpu_s_per_audio_s"] = cpu / (double(frames) / 44100.0);
  state.counters["cpu_s"] = cpu / double(state.iterations());
}
BENCHMARK(BM_MontageStreamOfFiles)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
