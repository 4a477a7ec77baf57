// Typing into a clock time entry against typing into a QDoubleSpinBox: 1000 keystrokes each, the
// same keys (digits into a field, then erased), so the ratio shows what sections cost per key.
// Offscreen; run in a release build.
#include "source/preferences/ui/ValueEditControls.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
QApplication& Application()
{
  static int argc = 1;
  static char name[] = "preferences_bench";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QApplication> application = []
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
  }();
  return *application;
}

constexpr int kKeystrokes = 1000;

// Types digits at the end of the milliseconds and erases them again, key by key.
template<class T> void TypeKeys(T& box, QLineEdit& edit)
{
  for (int i = 0; i < kKeystrokes; i += 2)
  {
    edit.end(false);
    QTest::keyClick(&box, Qt::Key(Qt::Key_0 + i % 10));
    QTest::keyClick(&box, Qt::Key_Backspace);
  }
}

class TOpenDoubleSpinBox : public QDoubleSpinBox
{
public:
  using QDoubleSpinBox::lineEdit;
};

void BM_TimeEditControlKeys(benchmark::State& state)
{
  Application();
  QWidget window;
  auto* entry = new TTimeEditControl(&window);
  entry->_SetTimeFormat(ETimeFormat(961), TTimeMetrics(44100));
  entry->SetMinMax(0, 44100.0 * 3600 * 10);
  entry->SetInitValue(44100.0 * 3723.5);
  window.show();
  for (auto _ : state)
    TypeKeys(*entry, *entry->lineEdit());
  state.counters["keys/s"] =
      benchmark::Counter(double(kKeystrokes) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_QDoubleSpinBoxKeys(benchmark::State& state)
{
  Application();
  QWidget window;
  auto* box = new TOpenDoubleSpinBox;
  box->setParent(&window);
  box->setRange(0, 36000);
  box->setDecimals(3);
  box->setValue(3723.5);
  window.show();
  for (auto _ : state)
    TypeKeys(*box, *box->lineEdit());
  state.counters["keys/s"] =
      benchmark::Counter(double(kKeystrokes) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_TimeEditControlKeys)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QDoubleSpinBoxKeys)->Unit(benchmark::kMillisecond);
