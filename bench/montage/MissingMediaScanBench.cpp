// The missing media search over 100,000 files in 2,000 folders for 10 names, against find with the
// same names (-iname, one process started by this one) over the same tree, file cache warm for both.
// Ten of the files are small Wave files of the searched names; every other file has a name of the
// searched types. Prints ours, find's and the ratio (goal: at most 1.5x).
#include "bench/support/BenchStatistics.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MissingMediaScanner.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace
{
using TClock = std::chrono::steady_clock;

constexpr int kFolders = 2000;
constexpr int kFilesPerFolder = 50;
constexpr int kNames = 10;

QByteArray SmallWave()
{
  // 16-bit mono at 44100 Hz, 100 frames of silence.
  QByteArray data(200, '\0');
  QByteArray wave("RIFF");
  auto put32 = [&wave](quint32 v)
  {
    for (int i = 0; i < 4; ++i)
      wave.append(char((v >> (8 * i)) & 0xff));
  };
  auto put16 = [&wave](quint16 v)
  {
    wave.append(char(v & 0xff));
    wave.append(char(v >> 8));
  };
  put32(36 + quint32(data.size()));
  wave.append("WAVEfmt ");
  put32(16);
  put16(1);
  put16(1);
  put32(44100);
  put32(88200);
  put16(2);
  put16(16);
  wave.append("data");
  put32(quint32(data.size()));
  return wave + data;
}

struct TTree
{
  TTree()
  {
    QByteArray const wave = SmallWave();
    for (int f = 0; f < kFolders; ++f)
    {
      QString const folder = dir.filePath(QString("d%1/s%2").arg(f / 50).arg(f % 50));
      QDir().mkpath(folder);
      for (int i = 0; i < kFilesPerFolder; ++i)
      {
        bool const searched = i == 0 && f % (kFolders / kNames) == 0;
        QString const name = searched ? QString("take%1.wav").arg(f / (kFolders / kNames))
                                      : QString("f%1_%2.%3").arg(f).arg(i).arg(i % 2 ? "wav" : "aif");
        QFile file(folder + "/" + name);
        file.open(QIODevice::WriteOnly);
        if (searched)
          file.write(wave);
      }
    }
  }
  QTemporaryDir dir;
};

void BM_MissingMediaScanAgainstFind(benchmark::State& state)
{
  static TTree const tree;
  QStringList findArguments{tree.dir.path(), "-type", "f", "("};
  for (int n = 0; n < kNames; ++n)
  {
    if (n > 0)
      findArguments << "-o";
    findArguments << "-iname" << QString("take%1.wav").arg(n);
  }
  findArguments << ")";
  // Both walk the tree once before timing.
  {
    QProcess warm;
    warm.start("find", findArguments);
    warm.waitForFinished(-1);
  }

  TClock::duration ours{};
  TClock::duration plain{};
  int found = 0;
  for (auto _ : state)
  {
    TMediaSearchList list;
    for (int n = 0; n < kNames; ++n)
    {
      auto link = std::make_unique<TMediaFileLink>();
      link->m_missing = TMediaFileInfo(0, TFileName(QString("/gone/take%1.wav").arg(n)), TSamplePattern());
      list.m_links.push_back(std::move(link));
    }
    auto const start = TClock::now();
    TMediaFileScanner scanner(TFileName(tree.dir.path()), "*.wav", list, true);
    for (int n = 0; n < kNames; ++n)
      scanner.AddSearchedLink(n);
    RunMediaFileScan(scanner);
    auto const middle = TClock::now();
    QProcess find;
    find.start("find", findArguments);
    find.waitForFinished(-1);
    auto const end = TClock::now();
    ours += middle - start;
    plain += end - middle;
    found = scanner.GetHits();
    benchmark::DoNotOptimize(find.readAllStandardOutput());
  }
  double const o = std::chrono::duration<double, std::milli>(ours).count() / double(state.iterations());
  double const p = std::chrono::duration<double, std::milli>(plain).count() / double(state.iterations());
  state.counters["ours_ms"] = o;
  state.counters["find_ms"] = p;
  state.counters["ratio"] = p > 0 ? o / p : 0;
  state.counters["hits"] = found;
  state.counters["load"] = bench::Load();
}
BENCHMARK(BM_MissingMediaScanAgainstFind)->Unit(benchmark::kMillisecond)->Iterations(5);
} // namespace
