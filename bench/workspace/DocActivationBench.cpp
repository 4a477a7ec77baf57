// Document activation in the edit area: 50 documents in three tab groups, activated alternately
// 2,000 times (tab change, ribbon, transport bar, signal), against QTabWidget::setCurrentIndex plus
// showing and hiding 18 widgets. Reports the median and the 99th percentile of one activation.
// Offscreen; run in a release build.
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDockSite.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFileTabGroup.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/workspace/TEditArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTabWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Creates the application on the first call and returns the same one afterwards. The argument
// count and array are static because QApplication keeps referring to them.
QApplication& Application()
{
  static int argc = 1;
  static char name[] = "workspace_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> application = []
  {
    // Qt picks its platform plugin while QApplication is constructed, so the variable has to be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *application;
}

// Median and 99th percentile of the times, in milliseconds, as counters of the state.
void ReportPercentiles(benchmark::State& state, std::vector<double>& ms)
{
  // Without this return the indexing below would read from an empty vector.
  if (ms.empty())
    return;
  std::sort(ms.begin(), ms.end());
  // The vector is now sorted in place. For 2,000 samples the median is element 1000 and the 99th
  // percentile element 1980.
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
}

struct TFixture
{
  TFixture()
  {
    Application();
    area = TEditArea::Instance();
    area->BuildContents();
    area->resize(1600, 1000);
    area->show();
    // Registered before any document is inserted, so the project can make a view for each Wave
    // document.
    GetProject().RegisterViewFactory("Wave", TDocument::staticMetaObject,
                                     [](TDocument& document, QWidget* parent) -> TView*
                                     { return new TView(&document, parent); });
    GetProject().CreateEmptyFileGroup(5, QUuid::createUuid(), false);
    area->InstantiateActiveProjectTabGroups(nullptr, QUuid(), false);
    // The dock site the area shows.
    auto const* const stack = area->findChild<QStackedWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QList<TFileTabGroup*> const groups =
        qobject_cast<TDockSite*>(stack->currentWidget())->GetDockSpace()->TabGroups();
    // Documents are dealt out to the groups in turn. With three groups, documents 7 and 31 both
    // land in the group at index 1, so the benchmark switches between two tabs of one group.
    for (int i = 0; i < 50; ++i)
    {
      auto* document = new TDocument(&factory, nullptr, QStringLiteral("doc %1").arg(i), &manager);
      TFilePlacement placement = TFilePlacement::DefaultValid();
      placement.SetTabGroupId(groups.at(i % groups.size())->GetId());
      GetProject().InsertDoc(document, TProject::kVisible, placement, 0);
      documents.emplace_back(document);
      // The key exists only once the document is inserted. Entry i of keys belongs to entry i of
      // documents.
      keys.push_back(GetProject().FindFirstFileItemReferringTo(document)->GetKey());
    }
  }
  // Manager and factory are declared before the documents, which are created with pointers to them
  // and are therefore destroyed first.
  TDocManager manager;
  TDocFactory factory{"Wave", "Audio File", "wav"};
  TEditArea* area = nullptr;
  std::vector<std::unique_ptr<TDocument>> documents;
  std::vector<QUuid> keys;
};

void BM_EditAreaActivation(benchmark::State& state)
{
  // Built before the loop, so its set-up is not timed, and kept until the program ends.
  static TFixture fixture;
  std::vector<double> ms;
  QElapsedTimer timer;
  for (auto _ : state)
    for (int i = 0; i < 2000; ++i)
    {
      timer.start();
      // Even passes activate document 31 and odd ones document 7, so each pass after the first has
      // to switch.
      GetProject().ActivateFileItem(fixture.keys[size_t(i % 2 ? 7 : 31)], false, false, BNoFocus);
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  ReportPercentiles(state, ms);
}
BENCHMARK(BM_EditAreaActivation)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_QTabWidgetReference(benchmark::State& state)
{
  Application();
  QWidget window;
  auto* tabs = new QTabWidget(&window);
  for (int i = 0; i < 50; ++i)
    tabs->addTab(new QWidget, QStringLiteral("doc %1").arg(i));
  std::vector<QWidget*> widgets;
  // Children created before the window is shown appear with it. Pass 0 therefore hides all 18, and
  // every later pass reverses their state.
  for (int i = 0; i < 18; ++i)
    widgets.push_back(new QWidget(&window));
  window.resize(1600, 1000);
  window.show();
  std::vector<double> ms;
  QElapsedTimer timer;
  for (auto _ : state)
    for (int i = 0; i < 2000; ++i)
    {
      timer.start();
      tabs->setCurrentIndex(i % 2 ? 7 : 31);
      for (QWidget* widget : widgets)
        widget->setVisible(i % 2 != 0);
      ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
  ReportPercentiles(state, ms);
}
// One iteration already holds 2,000 samples, as in BM_EditAreaActivation; the time per iteration
// covers them all, the counters a single switch.
BENCHMARK(BM_QTabWidgetReference)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
