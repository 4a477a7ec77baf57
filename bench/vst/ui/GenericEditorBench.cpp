// The host-drawn editor of a block with 200 continuous parameters (offscreen): the editor made and
// its view built and laid out, against a QWidget with 200 rows of the same plain Qt widgets (a framed
// row with a name label, a value button, a unit label and a slider) laid out the same way, in the
// same run. Compare the two times: ours / reference.
#include "bench/support/OffscreenApplication.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPluginUiWindow.h"
#include "source/vst/ui/TGenericPluginUi.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// Shared by the block and the reference loop, so both sides build the same number of rows; a
// change here scales both.
constexpr int kParameters = 200;

// Supplies the 200 parameters the editor draws. The values live in memory, all starting at 0.5,
// and no audio code stands behind them.
class TBenchOpcodes : public TOpcodes
{
public:
  TBenchOpcodes() : TOpcodes(kParameters), values(kParameters, 0.5) { SetPluginRef(TPluginRef("Bench", 1)); }
  TBenchOpcodes(TBenchOpcodes const& other) : TOpcodes(other), values(other.values) {}
  // Fits the heap copies that Clone makes. The block in GenericEditorOurs lives on the stack, so
  // Release must not be called on that one.
  void Release() override { delete this; }
  TRefOpcodes* Clone() override { return (new TBenchOpcodes(*this))->GetRef(); }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  bool IsValidIndex(int index) override { return index >= 0 && index < parameterCount; }
  QString GetParameterName(int index) override { return QStringLiteral("Parameter %1").arg(index); }
  char const* GetParameterKey(int) override { return "p"; }
  // The index is ignored: all parameters share the range 0 to 1 in steps of 0.01 and the unit dB,
  // which the reference rows imitate with the text "0.50" and a "dB" label.
  void GetParameterRange(int, TParameterRange* range) override
  {
    range->kind = TParameterRange::EReal;
    range->minimum = 0;
    range->maximum = 1;
    range->step = 0.01;
    range->unit = "dB";
  }
  // MarkUnset runs before the index is checked, so it also receives indices out of range; those
  // then read as 0.0.
  double GetParameter(int index) override
  {
    MarkUnset(index);
    return IsValidIndex(index) ? values[size_t(index)] : 0.0;
  }
  // The value is stored as given, without clamping to 0..1, and only when MarkSet returns true;
  // otherwise the old one stays.
  void SetParameter(int index, double value) override
  {
    if (MarkSet(index))
      values[size_t(index)] = value;
  }

  std::vector<double> values;
};

// Keeps just the editor and the view widget. The other overrides do nothing or return empty
// values, so no frame, title bar or placement work enters the measured time.
class TBenchWindow : public TPluginUiWindow
{
public:
  QByteArray SaveGeometry() const override { return QByteArray(); }
  void RestorePlacement(QByteArray const&, bool) override {}
  bool IsShaded() const override { return false; }
  void SetShaded(bool) override {}
  bool IsWindowVisible() const override { return false; }
  void ShowWindow() override {}
  void HideWindow() override {}
  void RaiseWindow() override {}
  void SetWindowTitleText(QString const&) override {}
  void MoveBy(QPoint const&) override {}
  // Only borrowed: the benchmark's unique_ptr owns the editor and must outlive every use of this
  // pointer.
  void AttachUi(TPlugin*, TPluginUi* e, int, int) override { editor = e; }
  void BuildDecorations(TPluginRef const&, int) override {}
  // The widget has no parent, so the window owns it. A second call would delete the earlier view
  // together with its children.
  void CreateViewWidget(int, QSize*, void*, bool) override { viewWidget = std::make_unique<QWidget>(); }
  void PluginViewResized(QSize, bool, bool) override {}
  void PrepareUiRemoval(bool, bool) override {}
  void UiRemoved(bool, bool) override {}
  TPluginUi* GetEditor() const override { return editor; }
  QWidget* GetViewWidget() const override { return viewWidget.get(); }
  QPoint FrameTopLeft() const override { return QPoint(); }
  void SetPresetNameText(QString const&) override {}
  void RefreshChannelIcon() override {}

  TPluginUi* editor = nullptr;
  std::unique_ptr<QWidget> viewWidget;
};

void GenericEditorOurs(benchmark::State& state)
{
  EnsureOffscreenApplication();
  // Made outside the loop, so filling the values is not timed and every iteration reads the same
  // block.
  TBenchOpcodes block;
  for (auto _ : state)
  {
    auto editor = std::make_unique<TGenericPluginUi>(block.GetRef(), block.GetPluginRef());
    TBenchWindow window;
    TPluginWindowParams request;
    TPluginUi::OpenInWindow(nullptr, editor.get(), &window, request, false);
    // The view is never shown, so asking for its minimum size is what makes Qt work through the
    // layout. The reference ends its build with the same call.
    benchmark::DoNotOptimize(window.GetViewWidget()->minimumSizeHint());
    state.counters["widgets"] = double(window.GetViewWidget()->findChildren<QWidget*>().size());
    // The editor is detached and destroyed while the window and its view still exist; the view
    // goes at the end of the body. Teardown is therefore timed, as it is in the reference.
    editor->SetWindow(nullptr);
    editor.reset();
  }
}

void GenericEditorReference(benchmark::State& state)
{
  EnsureOffscreenApplication();
  for (auto _ : state)
  {
    auto view = std::make_unique<QWidget>();
    auto* grid = new QGridLayout(view.get());
    grid->setSpacing(1);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* side = new QVBoxLayout;
    side->addItem(new QSpacerItem(0, 100, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The stretching side column takes column 0 over rows 0 and 1; the parameter rows fill column
    // 1.
    grid->addLayout(side, 0, 0, 2, 1);
    for (int i = 0; i < kParameters; ++i)
    {
      auto* frame = new QFrame(view.get());
      frame->setFrameShape(QFrame::StyledPanel);
      frame->setFrameShadow(QFrame::Sunken);
      auto* box = new QHBoxLayout(frame);
      box->setContentsMargins(2, 2, 2, 2);
      auto* inner = new QGridLayout;
      inner->setVerticalSpacing(0);
      box->addLayout(inner);
      // The name spans both columns above the value button and the unit label.
      inner->addWidget(new QLabel(QStringLiteral("Parameter %1").arg(i), frame), 0, 0, 1, 2);
      auto* value = new QToolButton(frame);
      value->setAutoRaise(true);
      value->setText(QString::asprintf("%.2f", 0.5));
      inner->addWidget(value, 1, 0);
      inner->addWidget(new QLabel(QStringLiteral("dB"), frame), 1, 1);
      box->addItem(new QSpacerItem(80, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
      auto* slider = new QSlider(Qt::Horizontal, frame);
      slider->setMinimumWidth(200);
      slider->setTickPosition(QSlider::TicksBothSides);
      // 1000 steps stand for the range 0 to 1, so 500 is the value 0.5; a tick every 50 gives 21
      // ticks.
      slider->setRange(0, 1000);
      slider->setTickInterval(50);
      slider->setValue(500);
      box->addWidget(slider, 1);
      grid->addWidget(frame, i, 1);
    }
    benchmark::DoNotOptimize(view->minimumSizeHint());
    // Counts descendants at all depths, without the view itself: a frame, two labels, a button and
    // a slider per row make 5 x 200 = 1000. Layouts and spacers are not widgets. Comparing this
    // with the other benchmark's counter shows whether both build a similar amount.
    state.counters["widgets"] = double(view->findChildren<QWidget*>().size());
  }
}
} // namespace

BENCHMARK(GenericEditorOurs)->Unit(benchmark::kMillisecond);
BENCHMARK(GenericEditorReference)->Unit(benchmark::kMillisecond);
