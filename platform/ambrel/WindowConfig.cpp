/*
 * Saves and restores the state of the named controls under a root widget as a flat series of
 * numbered groups, each with a control's name, kind and value. NamedControls picks the controls
 * for both directions, and KindOf decides how each is stored and whether a stored value still
 * suits it. Restoring walks the groups rather than the controls, so a control absent from the file
 * keeps its state. The two file functions wrap the stream functions and turn a TException into
 * false.
 */
#include "platform/ambrel/WindowConfig.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TAppSettings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWidget>

namespace
{
// These tags are the file format, shared by writing and reading; changing one makes existing files
// unreadable or loses their values.
char const kRoot[] = "DialogConfig";
char const kControl[] = "ctl";
char const kName[] = "nam";
char const kKind[] = "knd";
char const kValue[] = "val";
char const kText[] = "txt";

// The numbers are stored in the files, so existing ones must keep their meaning; a new kind needs
// a new number.
enum EControlKind : int
{
  ENoControl = 0,
  ECheckable = 1,
  ECombo = 2,
  ELineEdit = 3,
  ESpinBox = 4,
  EDoubleSpinBox = 5,
  ESlider = 6
};

EControlKind KindOf(QWidget const* widget)
{
  // A plain push button has no state to keep and is left out; check boxes, radio buttons and
  // checkable tool buttons are stored.
  if (auto const* button = qobject_cast<QAbstractButton const*>(widget))
    return button->isCheckable() ? ECheckable : ENoControl;
  if (qobject_cast<QComboBox const*>(widget))
    return ECombo;
  // A combo's own line edit is written with the combo.
  if (qobject_cast<QLineEdit const*>(widget))
    return qobject_cast<QComboBox const*>(widget->parentWidget()) ? ENoControl : ELineEdit;
  if (qobject_cast<QSpinBox const*>(widget))
    return ESpinBox;
  if (qobject_cast<QDoubleSpinBox const*>(widget))
    return EDoubleSpinBox;
  if (qobject_cast<QAbstractSlider const*>(widget))
    return ESlider;
  return ENoControl;
}

QList<QWidget*> NamedControls(QWidget const* root)
{
  QList<QWidget*> controls;
  if (!root)
    return controls;
  QList<QWidget*> candidates = root->findChildren<QWidget*>();
  // findChildren searches all levels but leaves out root itself, which may be a control too.
  candidates.prepend(const_cast<QWidget*>(root));
  for (QWidget* widget : candidates)
    if (!widget->objectName().isEmpty() && KindOf(widget) != ENoControl)
      controls << widget;
  return controls;
}

void WriteControl(TTaggedOutputStream& stream, QWidget const* widget, int index)
{
  EControlKind const kind = KindOf(widget);
  TTaggedOutputStream::TScopedGroup const group(stream, kControl, index);
  stream.SetValue(widget->objectName(), kName);
  stream.SetValue(int(kind), kKind);
  switch (kind)
  {
  case ECheckable:
    stream.SetValue(static_cast<QAbstractButton const*>(widget)->isChecked(), kValue);
    break;
  case ECombo:
  {
    auto const* combo = static_cast<QComboBox const*>(widget);
    stream.SetValue(combo->currentIndex(), kValue);
    // An editable combo may show text that is in none of its items, which the index alone cannot
    // express.
    if (combo->isEditable())
      stream.SetValue(combo->currentText(), kText);
    break;
  }
  case ELineEdit:
    stream.SetValue(static_cast<QLineEdit const*>(widget)->text(), kValue);
    break;
  case ESpinBox:
    stream.SetValue(static_cast<QSpinBox const*>(widget)->value(), kValue);
    break;
  case EDoubleSpinBox:
    stream.SetValue(static_cast<QDoubleSpinBox const*>(widget)->value(), kValue);
    break;
  case ESlider:
    stream.SetValue(static_cast<QAbstractSlider const*>(widget)->value(), kValue);
    break;
  case ENoControl:
    break;
  }
}

// The stored value of the group the stream stands in, when it fits the control.
bool RestoreControl(TTaggedInputStream& stream, QWidget* widget)
{
  EControlKind const kind = KindOf(widget);
  // A name can now belong to another kind of control: a value saved from a spin box is not applied
  // to a line edit that took over its name.
  if (stream.GetValue(int(ENoControl), kKind) != kind)
    return false;
  // The setters send their usual change signals, so connected slots run in the middle of a
  // restore.
  switch (kind)
  {
  case ECheckable:
    static_cast<QAbstractButton*>(widget)->setChecked(stream.GetValue(false, kValue));
    return true;
  case ECombo:
  {
    auto* const combo = static_cast<QComboBox*>(widget);
    int const index = stream.GetValue(-1, kValue);
    if (combo->isEditable())
    {
      // Only the text counts here; the stored index is not applied. Without a stored text the
      // current one is the fallback.
      combo->setEditText(stream.GetValue(combo->currentText(), kText));
      return true;
    }
    // The item list may have shrunk: index 4 is refused by a combo of 3 items, which keeps its
    // selection. A stored -1, no selection, is refused as well.
    if (index < 0 || index >= combo->count())
      return false;
    combo->setCurrentIndex(index);
    return true;
  }
  case ELineEdit:
    static_cast<QLineEdit*>(widget)->setText(stream.GetValue(QString(), kValue));
    return true;
  case ESpinBox:
  {
    auto* const box = static_cast<QSpinBox*>(widget);
    int const value = stream.GetValue(box->value(), kValue);
    // Checked because setValue would clamp: with a maximum of 100, a stored 150 would become 100,
    // whereas here the box keeps its value.
    if (value < box->minimum() || value > box->maximum())
      return false;
    box->setValue(value);
    return true;
  }
  case EDoubleSpinBox:
  {
    auto* const box = static_cast<QDoubleSpinBox*>(widget);
    double const value = stream.GetValue(box->value(), kValue);
    // Also refuses NaN.
    if (!(value >= box->minimum() && value <= box->maximum()))
      return false;
    box->setValue(value);
    return true;
  }
  case ESlider:
  {
    auto* const slider = static_cast<QAbstractSlider*>(widget);
    int const value = stream.GetValue(slider->value(), kValue);
    if (value < slider->minimum() || value > slider->maximum())
      return false;
    slider->setValue(value);
    return true;
  }
  case ENoControl:
    break;
  }
  return false;
}
} // namespace

TFileName GetWinConfigFileName(QString const& name)
{
  // The name "Find" gives "Windows/Find.dat" in the active settings.
  return GetSettingFile(QStringLiteral("Windows/") + name + QStringLiteral(".dat"), ESettingScopeActive);
}

void WriteControlSettings(TTaggedOutputStream& stream, QWidget const* root)
{
  int index = 0;
  // Numbered from 0 without gaps, because restoring stops at the first missing index.
  for (QWidget const* widget : NamedControls(root))
    WriteControl(stream, widget, index++);
}

int RestoreControlSettings(TTaggedInputStream& stream, QWidget* root)
{
  // Collected once as plain pointers, so a slot triggered by a restored value must not delete any
  // of these controls.
  QList<QWidget*> const controls = NamedControls(root);
  int applied = 0;
  // Every stored group names its control; the groups present bound the walk.
  for (int index = 0;; ++index)
  {
    TTaggedInputStream::TScopedGroup const group(stream, kControl, index);
    if (!group.Exists())
      break;
    QString const name = stream.GetValue(QString(), kName);
    // Names should be unique under root: the first control bearing the name gets the group, and
    // the search ends there whether or not the value fits.
    for (QWidget* widget : controls)
      if (widget->objectName() == name)
      {
        applied += RestoreControl(stream, widget) ? 1 : 0;
        break;
      }
  }
  return applied;
}

bool RestoreControlSettingsFromFile(QString const& name, QWidget* root)
{
  TFileName const file = GetWinConfigFileName(name);
  if (!TFile::Exist(file))
    return false;
  try
  {
    TTaggedInputStream stream(ETaggedMode, file, EAutoDeleteItems, ENoException);
    // Content with another root name is turned away before any control is touched.
    if (!stream.HasData() || !stream.IsValid() || QByteArray(stream.m_rootName.c_str()) != kRoot)
      return false;
    RestoreControlSettings(stream, root);
    // True means that the file was read, even if no stored value was applied.
    return true;
  }
  catch (TException const&)
  {
    // Controls set before the exception keep their restored values.
    return false;
  }
}

bool WriteControlSettingsToFile(QString const& name, QWidget const* root)
{
  try
  {
    TFileName const file = GetWinConfigFileName(name);
    TFile::EnsurePath(file.GetPath(), ENoException);
    TTaggedOutputStream stream(ETaggedMode, kRoot, EAutoDeleteItems);
    WriteControlSettings(stream, root);
    // The stream is filled completely before this, the first step that gives it the file name.
    return stream.SaveAs(file, false, false, false);
  }
  catch (TException const&)
  {
    return false;
  }
}
