// The active document switched 100 times between an audio file and a montage, as the edit area tells
// the ribbon (with its Render section) and a shown backstage: with the backstage shown on the Export
// page against the same switches with it hidden (the ribbon alone), one run each, the events of each
// switch (painting) processed before the next. In the first case the backstage lies where the main
// window puts it, over the ribbon's sections below the tab row, so while it shows the ribbon's
// section is configured but not painted; in the second ("BesideTheRibbon") it is a window of its own
// and both paint. Reports the backstage's own part ("configure_ms") and the events of both runs.
// Goal: at most 1.5x. Offscreen; run in a release build.
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/ActiveAudioObject.h"
#include "source/documents/TWave.h"
#include "source/montage/TMontage.h"
#include "source/render/ui/RenderRibbonSection.h"
#include "source/render/ui/TBackstageExportPage.h"
#include "source/workspace/Backstage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
TAudioObject* s_active = nullptr;

QApplication& Application()
{
  static int argc = 1;
  static char name[] = "render_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> application = []
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *application;
}

struct TFixture
{
  explicit TFixture(bool overRibbon)
  {
    Application();
    SetApplicationDocManager(&manager);
    SetActiveAudioObjectQuery([] { return s_active; });
    RegisterRenderRibbonSection();
    wave = std::make_unique<TWave>(TSamplePattern(EFormatInt16, 2, false, 44100), false, QStringLiteral("a"));
    montage = std::make_unique<TMontage>(&manager);
    montage->m_sampleRate = 44100;
    montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
    // The edit area: the ribbon above the documents' space, the backstage view over both.
    host = std::make_unique<QWidget>();
    auto* const layout = new QVBoxLayout(host.get());
    layout->setContentsMargins(0, 0, 0, 0);
    ribbon = new TRibbonControl(host.get(), nullptr, nullptr);
    layout->addWidget(ribbon);
    layout->addStretch(1);
    host->resize(1280, 800);
    host->show();
    ribbon->ActivateSectionByKey(23, true, false);
    if (overRibbon)
      view = new TVarneloBackstageView(host.get(), host.get(), ribbon);
    else
    {
      own = std::make_unique<TVarneloBackstageView>(nullptr, nullptr, nullptr);
      view = own.get();
      view->resize(1200, 700);
    }
    view->hide();
  }
  ~TFixture()
  {
    own.reset();
    host.reset();
    s_active = nullptr;
    montage.reset();
    wave.reset();
    DeleteCondemnedAudioFiles();
    TRibbonControl::RegisterSectionBuilder(23, nullptr);
    SetActiveAudioObjectQuery(nullptr);
    SetApplicationDocManager(nullptr);
  }
  // The switches, in ms.
  double Switch(bool pageShown)
  {
    if (pageShown)
    {
      view->_Show();
      view->SwitchToPage(view->PageOfKind(EBackstageRender), false);
    }
    else
      view->_Hide();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 100; ++i)
    {
      TAudioObject* const document =
          i % 2 ? static_cast<TAudioObject*>(wave.get()) : static_cast<TAudioObject*>(montage.get());
      s_active = document;
      ribbon->ConfigureForDocument(document);
      if (view->isVisible())
      {
        QElapsedTimer part;
        part.start();
        view->ConfigureForDocumentType2(i % 2 ? 1 : 2);
        view->ConfigureForDocument2(document);
        configureMs += double(part.nsecsElapsed()) / 1e6;
      }
      QElapsedTimer events;
      events.start();
      QCoreApplication::processEvents();
      eventsMs += double(events.nsecsElapsed()) / 1e6;
    }
    return double(timer.nsecsElapsed()) / 1e6;
  }

  double configureMs = 0;
  double eventsMs = 0;
  TDocManager manager;
  std::unique_ptr<TWave> wave;
  std::unique_ptr<TMontage> montage;
  std::unique_ptr<QWidget> host;
  TRibbonControl* ribbon = nullptr;
  std::unique_ptr<TVarneloBackstageView> own;
  TVarneloBackstageView* view = nullptr;
};

void Measure(benchmark::State& state, bool overRibbon)
{
  TFixture fixture(overRibbon);
  double shown = 0;
  double hidden = 0;
  for (auto _ : state)
  {
    hidden = fixture.Switch(false);
    state.counters["hidden_events_ms"] = fixture.eventsMs;
    fixture.eventsMs = 0;
    shown = fixture.Switch(true);
    state.counters["configure_ms"] = fixture.configureMs;
    state.counters["shown_events_ms"] = fixture.eventsMs;
  }
  state.counters["shown_ms"] = shown;
  state.counters["hidden_ms"] = hidden;
  state.counters["ratio"] = hidden > 0 ? shown / hidden : 0;
}
void BM_ExportPageDocumentSwitches(benchmark::State& state)
{
  Measure(state, true);
}
void BM_ExportPageDocumentSwitchesBesideTheRibbon(benchmark::State& state)
{
  Measure(state, false);
}
BENCHMARK(BM_ExportPageDocumentSwitches)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportPageDocumentSwitchesBesideTheRibbon)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
