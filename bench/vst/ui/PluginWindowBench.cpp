// Opening and closing a plug-in window with a 400 x 300 editor against a bare widget of the same size
// with the same two bars as plain tool bars (each with its items), both shown and deleted in
// the same run (offscreen): the mean time per cycle of each and their ratio. Folding and unfolding the window
// is reported alone.
#include "bench/support/OffscreenApplication.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/vst/ui/TPluginWindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace
{
// A fixed editor of 400 x 300 without a plug-in behind it.
class TBenchEditor : public TPluginUi
{
public:
  TBenchEditor() : TPluginUi(TPluginRef(QStringLiteral("Bench"), 64), 0, false) {}
  void BuildPluginView(void*, QSize* size, void**, bool, QPoint) override
  {
    if (size)
      *size = QSize(400, 300);
  }
  QSize GetViewSize() override { return QSize(400, 300); }
};

void Drain()
{
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One open-show-close cycle of a plug-in window; ns.
qint64 OpenAndCloseWindow()
{
  QElapsedTimer timer;
  timer.start();
  auto* const editor = new TBenchEditor;
  TPluginWindowParams request;
  request.context = 1;
  request.slot = 0;
  request.ref = editor->GetPluginRef();
  TPluginUi::OpenInWindow(nullptr, editor, nullptr, request, false);
  auto* const window = dynamic_cast<TPluginWindow*>(editor->GetWindow());
  window->show();
  Drain();
  // The editor goes and takes its window with it.
  editor->_DestroyUi(true, true);
  Drain();
  return timer.nsecsElapsed();
}

// The same with a bare widget and two plain tool bars; ns.
qint64 OpenAndCloseBareWidget()
{
  QElapsedTimer timer;
  timer.start();
  auto* const window = new QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint);
  auto* const layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The title bar's items: close, help, fold, icon, title, plug-in menu.
  auto* const title = new QToolBar(window);
  title->setFixedHeight(20);
  title->setIconSize(QSize(12, 12));
  static QIcon const cancel = Icon(QStringLiteral("cancel 16"));
  static QIcon const fold = Icon(QStringLiteral("window 16"));
  static QIcon const plugin = Icon(QStringLiteral("plugin 16"));
  title->addAction(cancel, QString());
  title->addAction(cancel, QString())->setVisible(false);
  title->addAction(fold, QString())->setCheckable(true);
  title->addWidget(new QLabel(title));
  title->addWidget(new QLabel(QStringLiteral("  1:Bench"), title));
  title->addAction(plugin, QString());
  // The slot command bar's items: bypass, solo, render in place, power, the preset box with its button.
  auto* const commands = new QToolBar(window);
  static QIcon const bypass = Icon(QStringLiteral("bypass 16"));
  static QIcon const solo = Icon(QStringLiteral("solo 16"));
  static QIcon const render = Icon(QStringLiteral("render_in_place 16"));
  static QIcon const power = Icon(QStringLiteral("power 16"));
  static QIcon const cabinet = Icon(QStringLiteral("cabinet 16"));
  commands->addAction(bypass, QString())->setCheckable(true);
  commands->addAction(solo, QString())->setCheckable(true);
  commands->addAction(render, QString());
  commands->addAction(power, QString())->setCheckable(true);
  commands->addSeparator();
  auto* const presets = new QWidget(commands);
  auto* const presetRow = new QHBoxLayout(presets);
  presetRow->setContentsMargins(0, 0, 0, 0);
  presetRow->addWidget(new QLabel(presets));
  auto* const presetButton = new QToolButton(presets);
  presetButton->setIcon(cabinet);
  presetRow->addWidget(presetButton);
  commands->addWidget(presets);
  auto* const view = new QWidget(window);
  view->setAttribute(Qt::WA_NativeWindow);
  view->setFixedSize(400, 300);
  layout->addWidget(title);
  layout->addWidget(commands);
  layout->addWidget(view);
  window->setFixedSize(400, 300 + title->height() + commands->sizeHint().height());
  window->show();
  Drain();
  delete window;
  Drain();
  return timer.nsecsElapsed();
}

void BM_PluginWindowOpenClose(benchmark::State& state)
{
  EnsureOffscreenApplication();
  InstallPluginWindowMakers();
  qint64 ours = 0;
  qint64 reference = 0;
  int64_t cycles = 0;
  for (auto _ : state)
  {
    for (int i = 0; i < 200; ++i)
    {
      ours += OpenAndCloseWindow();
      reference += OpenAndCloseBareWidget();
    }
    cycles += 200;
  }
  state.counters["ours_us_per_cycle"] = double(ours) / 1000.0 / double(cycles);
  state.counters["reference_us_per_cycle"] = double(reference) / 1000.0 / double(cycles);
  state.counters["ratio"] = double(ours) / double(reference);
  SetPluginWindowMaker(nullptr);
  SetSharedChainWindowMaker(nullptr);
}
BENCHMARK(BM_PluginWindowOpenClose)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PluginWindowFoldUnfold(benchmark::State& state)
{
  EnsureOffscreenApplication();
  InstallPluginWindowMakers();
  auto* const editor = new TBenchEditor;
  TPluginWindowParams request;
  request.context = 1;
  request.ref = editor->GetPluginRef();
  TPluginUi::OpenInWindow(nullptr, editor, nullptr, request, false);
  auto* const window = dynamic_cast<TPluginWindow*>(editor->GetWindow());
  window->show();
  Drain();
  QAction* const fold = window->findChild<QAction*>(QStringLiteral("TitleBarFold"));
  for (auto _ : state)
  {
    fold->trigger();
    Drain();
    fold->trigger();
    Drain();
  }
  editor->_DestroyUi(true, true);
  Drain();
  SetPluginWindowMaker(nullptr);
  SetSharedChainWindowMaker(nullptr);
}
BENCHMARK(BM_PluginWindowFoldUnfold)->Unit(benchmark::kMicrosecond);
} // namespace
