// The Save All page relisting 250 modified documents of 500 open audio files (copies of one small
// sox-made WAV; ShowAllFiles: the file-group tree with its check boxes), against listing the same 250
// names into a bare QTreeWidget, both timed in turn in every iteration; the median of each side,
// their spread and the ratio are reported. Goal: at most 3x. Offscreen; run in a release build.
#include "bench/workspace/BenchApplication.h"
#include "platform/ambrel/TBackstageView.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TView.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/workspace/backstage/TBackstageSaveAllPage.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
constexpr int kOpen = 500;

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The spread of the middle half: the 75th percentile less the 25th.
double Spread(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() * 3 / 4] - values[values.size() / 4];
}

void BM_SaveAllRelistAgainstBareTree(benchmark::State& state)
{
  Application();
  QTemporaryDir folder;
  QString const source = folder.filePath(QStringLiteral("source.wav"));
  if (QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "8000", "-c", "1", "-b", "16", source, "synth",
                                                "0.01", "sine", "440"}) != 0)
  {
    state.SkipWithError("sox could not make the file");
    return;
  }
  TDocManager manager;
  // Each document in a tab of its own, as the edit area shows it.
  QTabWidget tabs;
  GetProject().SetEditArea(&tabs);
  GetProject().RegisterViewFactory("Wave", TDocument::staticMetaObject,
                                   [](TDocument& document, QWidget* parent) -> TView*
                                   { return new TView(&document, parent); });
  GetProject().CreateEmptyFileGroup(1, QUuid::createUuid(), true);
  std::vector<std::unique_ptr<TWave>> documents;
  QStringList names;
  for (int i = 0; i < kOpen; ++i)
  {
    QString const path = folder.filePath(QStringLiteral("take %1.wav").arg(i, 3, 10, QLatin1Char('0')));
    bool isNew = false;
    TAudioFile* const file =
        QFile::copy(source, path) ? GetOrOpenAudioFile(TFileName(path), &isNew, false, true) : nullptr;
    if (!file)
    {
      state.SkipWithError("a copy did not open");
      return;
    }
    auto* const document = new TWave(file, TFileName(path), true, TWaveMementoRef(), &manager);
    GetProject().InsertDoc(document, TProject::kVisible, TFilePlacement::DefaultValid(), 0);
    documents.emplace_back(document);
    if (i % 2 == 0)
    {
      document->_SetChangedStatus(true);
      names << document->GetTitle();
    }
  }
  TBackstageView view(nullptr, nullptr, nullptr);
  auto* const page = new TBackstageSaveAllPage(&view);
  page->resize(900, 700);
  page->show();
  QCoreApplication::processEvents();
  QTreeWidget bare;
  bare.resize(900, 700);
  bare.show();

  std::vector<double> ours, reference;
  QElapsedTimer timer;
  for (auto _ : state)
  {
    timer.start();
    page->ShowAllFiles();
    ours.push_back(double(timer.nsecsElapsed()) / 1e6);

    timer.start();
    bare.clear();
    for (QString const& name : names)
      new QTreeWidgetItem(&bare, QStringList{name});
    reference.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  int listed = 0;
  for (int i = 0; i < page->m_files->topLevelItemCount(); ++i)
    listed += page->m_files->topLevelItem(i)->childCount();
  if (listed != names.size())
    state.SkipWithError("the page did not list every modified document");
  double const median = Median(ours);
  double const bareMedian = Median(reference);
  state.counters["page_median_ms"] = median;
  state.counters["page_spread_ms"] = Spread(ours);
  state.counters["bare_median_ms"] = bareMedian;
  state.counters["bare_spread_ms"] = Spread(reference);
  state.counters["ratio"] = bareMedian > 0 ? median / bareMedian : 0;
  delete page;
  documents.clear();
  DeleteCondemnedAudioFiles();
  GetProject().SetEditArea(nullptr);
}
BENCHMARK(BM_SaveAllRelistAgainstBareTree)->Iterations(200)->Unit(benchmark::kMillisecond);
} // namespace
