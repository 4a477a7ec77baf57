// The main window's start (construction to the end of DoAfterRestoreLayout with the built-in layout
// "def") and its resizes between 1280 x 800 and 2560 x 1600, against a bare QMainWindow with as many
// menu entries, six dock widgets and a tab widget. Offscreen; run in a release build. Goals: the
// start at most 2x the bare window, each resize under 16 ms.
#include "bench/workspace/BenchApplication.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
int CountMenuEntries(QMenuBar* bar)
{
  int count = 0;
  for (QAction* const top : bar->actions())
    if (top->menu())
      count += top->menu()->actions().size();
  return count;
}

// The reference: a main window of plain Qt parts, with entries menus of the workspace's size.
std::unique_ptr<QMainWindow> BareWindow(int entries)
{
  auto window = std::make_unique<QMainWindow>();
  QMenu* menu = nullptr;
  for (int i = 0; i < entries; ++i)
  {
    if (i % 20 == 0)
      menu = window->menuBar()->addMenu(QStringLiteral("Menu %1").arg(i / 20));
    menu->addAction(QStringLiteral("Entry %1").arg(i));
  }
  window->setCentralWidget(new QTabWidget);
  Qt::DockWidgetArea const areas[] = {Qt::LeftDockWidgetArea,   Qt::RightDockWidgetArea,
                                      Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea,
                                      Qt::BottomDockWidgetArea, Qt::BottomDockWidgetArea};
  QDockWidget* first = nullptr;
  for (int i = 0; i < 6; ++i)
  {
    auto* const dock = new QDockWidget(QStringLiteral("Dock %1").arg(i), window.get());
    dock->setObjectName(dock->windowTitle());
    dock->setWidget(new QWidget);
    window->addDockWidget(areas[i], dock);
    if (i == 2)
      first = dock;
    else if (i > 2)
      window->tabifyDockWidget(first, dock);
  }
  window->show();
  return window;
}

int WorkspaceMenuEntries()
{
  static int const entries = []
  {
    TMainWorkspace workspace;
    return CountMenuEntries(workspace.menuBar());
  }();
  return entries;
}

void BM_MainWorkspaceStart(benchmark::State& state)
{
  Application();
  for (auto _ : state)
  {
    auto* const workspace = new TMainWorkspace;
    workspace->setAttribute(Qt::WA_DeleteOnClose, false);
    workspace->SetUpApplicationWindow();
    QCoreApplication::processEvents();
    state.PauseTiming();
    delete workspace;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MainWorkspaceStart)->Unit(benchmark::kMillisecond);

void BM_BareMainWindowStart(benchmark::State& state)
{
  Application();
  int const entries = WorkspaceMenuEntries();
  state.counters["menu entries"] = entries;
  for (auto _ : state)
  {
    std::unique_ptr<QMainWindow> window = BareWindow(entries);
    QCoreApplication::processEvents();
    state.PauseTiming();
    window.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BareMainWindowStart)->Unit(benchmark::kMillisecond);

// One resize with its layout, as the window system's resize reaches the window.
void Resize(QMainWindow& window, bool big)
{
  window.resize(big ? QSize(2560, 1600) : QSize(1280, 800));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  window.grab();
}

void BM_MainWorkspaceResize(benchmark::State& state)
{
  Application();
  TMainWorkspace workspace;
  workspace.setAttribute(Qt::WA_DeleteOnClose, false);
  workspace.SetUpApplicationWindow();
  bool big = false;
  for (auto _ : state)
    Resize(workspace, big = !big);
}
BENCHMARK(BM_MainWorkspaceResize)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_BareMainWindowResize(benchmark::State& state)
{
  Application();
  std::unique_ptr<QMainWindow> window = BareWindow(WorkspaceMenuEntries());
  bool big = false;
  for (auto _ : state)
    Resize(*window, big = !big);
}
BENCHMARK(BM_BareMainWindowResize)->Iterations(100)->Unit(benchmark::kMillisecond);
} // namespace
