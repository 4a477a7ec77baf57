// Feeds outside bytes to the window-configuration reader over a form of every kind of control it
// restores, offscreen. A damaged stream is refused whole; a value of another kind or outside its
// control's range is ignored, and no stored count or length reaches Qt unchecked.
// CI budget: 4000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/runtime/TException.h"
#include "fuzz/QtLeakSuppressions.h"
#include "platform/ambrel/WindowConfig.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>

#include <cstddef>
#include <cstdint>

namespace
{
QWidget& Form()
{
  static int argc = 1;
  static char name[] = "WindowConfigFuzz";
  static char* argv[] = {name, nullptr};
  // Both live to the process's end.
  static QWidget* form = nullptr;
  if (!form)
  {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    form = new QWidget;
    auto* const layout = new QVBoxLayout(form);
    auto const add = [layout](QWidget* widget, char const* objectName)
    {
      widget->setObjectName(QString::fromLatin1(objectName));
      layout->addWidget(widget);
    };
    add(new QCheckBox, "check");
    add(new QRadioButton, "radio");
    auto* const combo = new QComboBox;
    combo->addItems({"a", "b", "c"});
    add(combo, "combo");
    auto* const editable = new QComboBox;
    editable->setEditable(true);
    add(editable, "editable");
    add(new QLineEdit, "line");
    add(new QSpinBox, "spin");
    add(new QDoubleSpinBox, "fraction");
    add(new QSlider, "slider");
  }
  return *form;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QWidget& form = Form();
  try
  {
    // The stream reads the bytes in place: they live as long as it does.
    QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
    TTaggedInputStream stream(ETaggedMode, bytes, EVerifyChecksum, EAutoDeleteItems, ENoException);
    if (stream.HasData() && stream.IsValid())
      RestoreControlSettings(stream, &form);
  }
  catch (TException const&)
  {
  }
  return 0;
}
