// The file lists against their plain references, each pair timed in turn in every iteration:
// - all cells of 5,000 cached audio rows of the browser's model against the four columns of a plain
//   QFileSystemModel over the same folder (goal: at most 3 times);
// - the first paint of 40 rows of an uncached 5,000-file folder: listing and the cells of the rows
//   shown, against the plain model (goal: at most 2 times);
// - sorting 10,000 recently used entries by Length against std::stable_sort of their lengths
//   (goal: at most 3 times).
// The files lie in temporary folders, the cache files in a temporary settings root; offscreen.
#include "bench/support/OffscreenApplication.h"
#include "source/documents/FileInfoCache.h"
#include "source/filelists/TLruItemModel.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <numeric>
#include <vector>

namespace
{
constexpr int kRows = 5000;
constexpr int kEntries = 10000;

using TClock = std::chrono::steady_clock;

int64_t FramesOf(int i)
{
  return 1000 + int64_t(i) * 7919 % 1000003 * 97;
}

void StoreRecord(QString const& path, int i)
{
  TFileInfoRecord record;
  record.Edit().sampleRate = 44100;
  record.Edit().channels = 2;
  record.Edit().bitDepth = 24;
  record.Edit().frames = FramesOf(i);
  StoreFileInfo(QFileInfo(path), record);
}

// count files of a few bytes; with cache, each with an audio record in the cache.
QStringList MakeFiles(QTemporaryDir const& dir, int count, bool cache)
{
  QStringList paths;
  for (int i = 0; i < count; ++i)
  {
    QString const path = dir.filePath(QStringLiteral("take%1.wav").arg(i, 5, 10, QLatin1Char('0')));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
      file.write("RIFF....WAVE");
    file.close();
    paths << path;
    if (cache)
      StoreRecord(path, i);
  }
  return paths;
}

struct TFolders
{
  TFolders()
  {
    EnsureOffscreenApplication();
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    cachedPaths = MakeFiles(cached, kRows, true);
    MakeFiles(uncached, kRows, false);
    entryPaths = MakeFiles(entries, kEntries, true);
  }
  QTemporaryDir settings;
  QTemporaryDir cached;
  QTemporaryDir uncached;
  QTemporaryDir entries;
  QStringList cachedPaths;
  QStringList entryPaths;
};

TFolders& Folders()
{
  static TFolders folders;
  return folders;
}

// Shows the folder and runs events until the model has listed it.
QModelIndex Load(QFileSystemModel& model, QString const& folder, int rows)
{
  bool loaded = false;
  QObject::connect(&model, &QFileSystemModel::directoryLoaded, [&] { loaded = true; });
  QModelIndex const root = model.setRootPath(folder);
  auto const deadline = TClock::now() + std::chrono::seconds(120);
  while ((!loaded || model.rowCount(root) < rows) && TClock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return root;
}

int64_t ReadCells(QFileSystemModel const& model, QModelIndex const& root, int rows, int columns)
{
  int64_t sum = 0;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column)
      sum += model.index(row, column, root).data(Qt::DisplayRole).toString().size();
  return sum;
}

void BM_AllCellsAgainstPlainModel(benchmark::State& state)
{
  TFolders& folders = Folders();
  QString const folder = folders.cached.path();
  QFileSystemModel plain;
  TFileSystemModel model;
  model.SetDocType(1);
  QModelIndex const plainRoot = Load(plain, folder, kRows);
  QModelIndex const root = Load(model, folder, kRows);
  if (plain.rowCount(plainRoot) != kRows || model.rowCount(root) != kRows)
    state.SkipWithError("the folder did not list");
  double ours = 0, reference = 0;
  for (auto _ : state)
  {
    auto const t0 = TClock::now();
    benchmark::DoNotOptimize(ReadCells(plain, plainRoot, kRows, 4));
    auto const t1 = TClock::now();
    benchmark::DoNotOptimize(ReadCells(model, root, kRows, 9));
    auto const t2 = TClock::now();
    reference += std::chrono::duration<double>(t1 - t0).count();
    ours += std::chrono::duration<double>(t2 - t1).count();
  }
  if (model.HasPendingProbes())
    state.SkipWithError("cells were not all cached");
  state.counters["ratio"] = reference > 0 ? ours / reference : 0;
  state.counters["ours_ms"] = ours * 1e3 / double(state.iterations());
  state.counters["plain_ms"] = reference * 1e3 / double(state.iterations());
}
BENCHMARK(BM_AllCellsAgainstPlainModel)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_FirstPaintAgainstPlainModel(benchmark::State& state)
{
  TFolders& folders = Folders();
  QString const folder = folders.uncached.path();
  double ours = 0, reference = 0;
  for (auto _ : state)
  {
    // Uncached: the tables are emptied before every paint of ours.
    g_fileInfoFolders.clear();
    auto const t0 = TClock::now();
    {
      QFileSystemModel plain;
      QModelIndex const root = Load(plain, folder, kRows);
      benchmark::DoNotOptimize(ReadCells(plain, root, 40, 4));
    }
    auto const t1 = TClock::now();
    {
      TFileSystemModel model;
      model.SetDocType(1);
      QModelIndex const root = Load(model, folder, kRows);
      benchmark::DoNotOptimize(ReadCells(model, root, 40, 9));
    }
    auto const t2 = TClock::now();
    reference += std::chrono::duration<double>(t1 - t0).count();
    ours += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = reference > 0 ? ours / reference : 0;
  state.counters["ours_ms"] = ours * 1e3 / double(state.iterations());
  state.counters["plain_ms"] = reference * 1e3 / double(state.iterations());
}
BENCHMARK(BM_FirstPaintAgainstPlainModel)->Unit(benchmark::kMillisecond)->Iterations(10);

class TBenchLruModel : public TLruItemModel
{
public:
  TBenchLruModel() : TLruItemModel(nullptr, 0, 0) {}
  using TLruItemModel::LoadEntries;
};

void BM_SortRecentByLengthAgainstStableSort(benchmark::State& state)
{
  TFolders& folders = Folders();
  // Cached again: the first paint above empties the tables.
  for (int i = 0; i < kEntries; ++i)
    StoreRecord(folders.entryPaths[i], i);
  QVector<TLruFile> entries;
  for (int i = 0; i < kEntries; ++i)
    entries.append(
        TLruFile{folders.entryPaths[i], QDateTime::fromSecsSinceEpoch(1700000000 + i), QIcon(), false});
  TBenchLruModel model;
  model.LoadEntries(entries);
  // The records and keys of every entry once, as the first sort reads them.
  model.sort(6, Qt::AscendingOrder);
  if (LookUpFileInfo(QFileInfo(folders.entryPaths[0]))->sampleRate != 44100)
    state.SkipWithError("the entries carry no length");
  double ours = 0, reference = 0;
  for (auto _ : state)
  {
    // Both start from the order by name.
    state.PauseTiming();
    model.sort(0, Qt::AscendingOrder);
    std::vector<int64_t> frames;
    frames.reserve(size_t(kEntries));
    for (int row = 0; row < model.rowCount(); ++row)
      frames.push_back(FramesOf(QFileInfo(model.Entry(row).names).baseName().mid(4).toInt()));
    state.ResumeTiming();
    auto const t0 = TClock::now();
    std::stable_sort(frames.begin(), frames.end());
    benchmark::DoNotOptimize(frames.data());
    auto const t1 = TClock::now();
    model.sort(6, Qt::AscendingOrder);
    auto const t2 = TClock::now();
    reference += std::chrono::duration<double>(t1 - t0).count();
    ours += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["ratio"] = reference > 0 ? ours / reference : 0;
  state.counters["ours_ms"] = ours * 1e3 / double(state.iterations());
  state.counters["stable_sort_ms"] = reference * 1e3 / double(state.iterations());
}
BENCHMARK(BM_SortRecentByLengthAgainstStableSort)->Unit(benchmark::kMillisecond)->Iterations(50);
} // namespace
