// ShowBackstagePage(1, 1) on the Open page's Browse with the shared file browser on a cached
// 5,000-file folder, to the backstage's first painted frame, against a QTreeView on QFileSystemModel
// over the same folder shown in a bare window of the same size and painted the same way, both timed
// in turn in every iteration. Goal: at most 2x, and under 100 ms. Offscreen; run in a release build.
#include "bench/workspace/BenchApplication.h"
#include "bench/workspace/CachedAudioFolder.h"
#include "core/files/TAutoSetting.h"
#include "platform/ambrel/TNavigatorMenu.h"
#include "source/documents/FileInfoCache.h"
#include "source/documents/WaveFactories.h"
#include "source/workspace/Backstage.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TMainWorkspace.h"
#include "source/workspace/backstage/TBackstageOpenPage.h"
#include "source/workspace/filebrowser/TFileBrowser.h"
#include "source/workspace/filebrowser/TFileBrowserFileView.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{
constexpr int kRows = kCachedFolderRows;

using TClock = std::chrono::steady_clock;

bool WaitForRows(QAbstractItemView& view, int rows)
{
  auto const deadline = TClock::now() + std::chrono::seconds(120);
  while (view.model()->rowCount(view.rootIndex()) < rows && TClock::now() < deadline)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  return view.model()->rowCount(view.rootIndex()) >= rows;
}

double Milliseconds(TClock::time_point start)
{
  return std::chrono::duration<double, std::milli>(TClock::now() - start).count();
}

void BM_ShowOpenBrowseAgainstBareTreeView(benchmark::State& state)
{
  Application();
  QTemporaryDir settings;
  qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
  QTemporaryDir folder;
  MakeCachedFolder(folder);
  bool const ownFactories = !g_waveFactory;
  // The factories' settings, by name as the program's start loads every setting.
  if (ownFactories)
    for (char const* name : {"TWaveTemplateFactory", "UnknownWaveDoc", "FactoryWave"})
      TAutoSetting::Load(name);
  {
    TMainWorkspace workspace;
    workspace.setAttribute(Qt::WA_DeleteOnClose, false);
    workspace.resize(1280, 800);
    workspace.show();
    TVarneloBackstageView& view = *workspace.GetBackstageView();
    auto& page = *static_cast<TBackstageOpenPage*>(view.PageOfKind(EBackstageOpen));
    page.GetNavigator()->SetLastChildIds({{"Wave", 256}});
    // The browser lists the folder once, as after a first visit.
    ShowBackstagePage(EBackstageOpen, 1);
    TFileBrowser* const browser = GetSharedFileBrowser();
    browser->_ShowDirectory(folder.path());
    if (!WaitForRows(*browser->GetFileList(), kRows))
      state.SkipWithError("the folder did not list");
    view._Hide();

    QFileSystemModel plain;
    QWidget bare;
    auto* const layout = new QVBoxLayout(&bare);
    auto* const tree = new QTreeView(&bare);
    layout->addWidget(tree);
    tree->setModel(&plain);
    tree->setRootIndex(plain.setRootPath(folder.path()));
    bare.resize(1280, 800);
    bare.show();
    if (!WaitForRows(*tree, kRows))
      state.SkipWithError("the bare folder did not list");
    // Both are children shown in a window already on screen.
    tree->hide();
    QCoreApplication::processEvents();

    double ours = 0, reference = 0, worst = 0;
    for (auto _ : state)
    {
      auto start = TClock::now();
      ShowBackstagePage(EBackstageOpen, 1);
      view.repaint();
      double const one = Milliseconds(start);
      ours += one;
      worst = qMax(worst, one);
      view._Hide();
      QCoreApplication::processEvents();

      start = TClock::now();
      tree->show();
      bare.repaint();
      reference += Milliseconds(start);
      tree->hide();
      QCoreApplication::processEvents();
    }
    double const n = double(state.iterations());
    state.counters["backstage_ms"] = ours / n;
    state.counters["backstage_worst_ms"] = worst;
    state.counters["bare_ms"] = reference / n;
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    DeleteSharedFileBrowser();
  }
  if (ownFactories)
    for (char const* name : {"FactoryWave", "UnknownWaveDoc", "TWaveTemplateFactory"})
      TAutoSetting::Save(name, true);
}
BENCHMARK(BM_ShowOpenBrowseAgainstBareTreeView)->Iterations(20)->Unit(benchmark::kMillisecond);
} // namespace
