// The file browser's list scrolled page by page through a cached 5,000-file folder against a bare
// QTreeView on QFileSystemModel over the same folder, both timed in turn in every iteration (goal:
// at most 1.5 times, and under 16 ms per frame); and the memory of 20 such folders visited against
// one (goal: at most 50 MB more). Offscreen; run in a release build.
#include "bench/support/OffscreenApplication.h"
#include "bench/workspace/CachedAudioFolder.h"
#include "source/documents/FileInfoCache.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"
#include "source/workspace/filebrowser/TFileSystemModel.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
constexpr int kRows = kCachedFolderRows;
constexpr int kFolders = 20;

using TClock = std::chrono::steady_clock;

struct TFolders
{
  TFolders()
  {
    EnsureOffscreenApplication();
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    for (int i = 0; i < kFolders; ++i)
    {
      folders.push_back(std::make_unique<QTemporaryDir>());
      MakeCachedFolder(*folders.back());
    }
  }
  QTemporaryDir settings;
  std::vector<std::unique_ptr<QTemporaryDir>> folders;
};

TFolders& Folders()
{
  static TFolders folders;
  return folders;
}

bool WaitForRows(QAbstractItemView& view, int rows)
{
  auto const deadline = TClock::now() + std::chrono::seconds(120);
  while (view.model()->rowCount(view.rootIndex()) < rows && TClock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return view.model()->rowCount(view.rootIndex()) >= rows;
}

// One pass through the list, a page per frame, each frame painted; the mean frame in ms.
double ScrollPageByPage(QAbstractItemView& view)
{
  QScrollBar* const bar = view.verticalScrollBar();
  int frames = 0;
  auto const start = TClock::now();
  for (int value = bar->minimum(); value <= bar->maximum(); value += qMax(1, bar->pageStep()))
  {
    bar->setValue(value);
    view.viewport()->repaint();
    ++frames;
  }
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count() / qMax(1, frames);
}

long ResidentKiB()
{
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * 4;
}

void BM_ScrollAgainstBareTreeView(benchmark::State& state)
{
  TFolders& folders = Folders();
  QString const folder = folders.folders.front()->path();
  TFileBrowser browser(nullptr, nullptr, 1, TFileBrowser::EEmbedded, 0);
  browser.resize(1000, 700);
  browser.show();
  browser._ShowDirectory(folder);
  QFileSystemModel plain;
  QTreeView bare;
  bare.setModel(&plain);
  bare.setRootIndex(plain.setRootPath(folder));
  bare.resize(1000, 700);
  bare.show();
  if (!WaitForRows(*browser.GetFileList(), kRows) || !WaitForRows(bare, kRows))
    state.SkipWithError("the folder did not list");
  // The audio cells of the whole folder once, as a user who scrolled it before would have them.
  ScrollPageByPage(*browser.GetFileList());
  QCoreApplication::processEvents();
  double ours = 0, reference = 0;
  for (auto _ : state)
  {
    ours += ScrollPageByPage(*browser.GetFileList());
    reference += ScrollPageByPage(bare);
  }
  double const n = double(state.iterations());
  state.counters["browser_ms_per_frame"] = ours / n;
  state.counters["bare_ms_per_frame"] = reference / n;
  state.counters["ratio"] = reference > 0 ? ours / reference : 0;
}
BENCHMARK(BM_ScrollAgainstBareTreeView)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TwentyFoldersAgainstOne(benchmark::State& state)
{
  TFolders& folders = Folders();
  for (auto _ : state)
  {
    TFileBrowser browser(nullptr, nullptr, 1, TFileBrowser::EEmbedded, 0);
    browser.resize(1000, 700);
    browser.show();
    browser._ShowDirectory(folders.folders.front()->path());
    WaitForRows(*browser.GetFileList(), kRows);
    ScrollPageByPage(*browser.GetFileList());
    long const one = ResidentKiB();
    for (auto const& folder : folders.folders)
    {
      browser._ShowDirectory(folder->path());
      WaitForRows(*browser.GetFileList(), kRows);
      ScrollPageByPage(*browser.GetFileList());
    }
    state.counters["extra_MB_for_20"] = double(ResidentKiB() - one) / 1024.0;
  }
}
BENCHMARK(BM_TwentyFoldersAgainstOne)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
