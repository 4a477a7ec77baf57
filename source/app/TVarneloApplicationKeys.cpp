// Every event of the process passes through the application object's notify: transport keys that work
// anywhere unless a text field needs the key, plain keys that stay in the dialog they are typed in, key
// diagnostics, tool tips that carry the shortcut and the What's-This hint, the highlight of the focused
// tool panel, and Help buttons taken out of button boxes. Main thread only.
#include "source/app/TVarneloApplication.h"

#include "core/runtime/Trace.h"
#include "platform/ambrel/ActionServices.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/AsyncSlotCalls.h"
#include "platform/ambrel/ItemViewEditing.h"
#include "platform/ambrel/KeyboardServices.h"
#include "platform/ambrel/TDialog.h"
#include "platform/ambrel/TLineEdit.h"
#include "platform/ambrel/TToolPanel.h"
#include "platform/ambrel/TUserEventTracer.h"
#include "platform/ambrel/ToolTips.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/workspace/TMainWorkspace.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMetaMethod>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QSpinBox>
#include <QTextEdit>
#include <QTimerEvent>
#include <QVariant>

namespace
{
// The key of the last key press seen; a release of another key was pressed elsewhere.
int s_lastPressedKey = 0;

enum EOutcome
{
  EPassOn,
  EConsumed
};

// Types of other parts of the program and of the framework's controls, recognised by class name so
// that the key handling does not depend on their headers.
bool Inherits(QObject const* object, char const* className)
{
  return object && object->inherits(className);
}

bool HasAncestorOfClass(QWidget const* widget, char const* className)
{
  for (QWidget const* current = widget; current; current = current->parentWidget())
    if (current->inherits(className))
      return true;
  return false;
}

// The item view whose cell the line edit is editing (the view is its parent or grandparent), or null.
QAbstractItemView* EditingItemViewOf(QLineEdit const* edit)
{
  QWidget* const parent = edit->parentWidget();
  for (QWidget* candidate : {parent, parent ? parent->parentWidget() : nullptr})
  {
    auto* const view = qobject_cast<QAbstractItemView*>(candidate);
    if (view && IsItemViewEditing(view))
      return view;
  }
  return nullptr;
}

template<typename TEditor> bool IsWritable(QWidget const* widget)
{
  auto const* editor = qobject_cast<TEditor const*>(widget);
  return editor && !editor->isReadOnly();
}

template<typename TEditor> bool IsReadOnly(QWidget const* widget)
{
  auto const* editor = qobject_cast<TEditor const*>(widget);
  return editor && editor->isReadOnly();
}

bool IsComboBox(QWidget const* widget, bool editable)
{
  auto const* box = qobject_cast<QComboBox const*>(widget);
  return box && box->isEditable() == editable;
}

void TraceKey(char const* text)
{
  if (g_diagShortcuts)
    Trace(EMsgInfo, text);
}

// The keypad 0 stays with a widget in which the user can type.
bool EditsText(QWidget const* focus)
{
  if (!focus)
    return false;
  auto const* lineEdit = qobject_cast<TLineEdit const*>(focus);
  return Inherits(focus, "TNumericEditControl") || IsWritable<QLineEdit>(focus) ||
         IsWritable<QSpinBox>(focus) || (lineEdit && !lineEdit->HasTransportKeys()) ||
         IsComboBox(focus, true) || IsWritable<QTextEdit>(focus) || IsWritable<QPlainTextEdit>(focus) ||
         qobject_cast<QLineEdit const*>(focus) != nullptr;
}

// Space plays, unless the focus widget takes it for typing or the focus is in a modal window.
bool SpaceIsTransportKey(QWidget const* focus)
{
  bool const keepsAsButton =
      qobject_cast<QAbstractButton const*>(focus) || qobject_cast<QDateTimeEdit const*>(focus) ||
      qobject_cast<QGroupBox const*>(focus) || qobject_cast<QMenu const*>(focus) ||
      qobject_cast<QMenuBar const*>(focus) || Inherits(focus, "QtColorPicker") ||
      qobject_cast<QAbstractItemView const*>(focus) || Inherits(focus, "TNumericEditControl");
  if (!keepsAsButton)
  {
    auto const* lineEdit = qobject_cast<TLineEdit const*>(focus);
    TMainWorkspace const* const workspace = GetMainWorkspace();
    bool const yes = Inherits(focus, "TPresetBox") ||
                     (workspace && QApplication::activeWindow() == workspace) ||
                     (lineEdit && lineEdit->HasTransportKeys()) || IsReadOnly<QLineEdit>(focus) ||
                     IsReadOnly<QSpinBox>(focus) || IsComboBox(focus, false);
    if (!yes)
      return false;
  }
  bool yes = true;
  if (focus)
  {
    if (auto const* edit = qobject_cast<QLineEdit const*>(focus))
      yes = edit->isReadOnly();
    else if (auto const* box = qobject_cast<QComboBox const*>(focus))
      yes = !box->isEditable();
    else if (qobject_cast<QPlainTextEdit const*>(focus))
      yes = IsReadOnly<QPlainTextEdit>(focus);
    else if (qobject_cast<QTextEdit const*>(focus))
      yes = IsReadOnly<QTextEdit>(focus);
  }
  if (yes && focus && focus->window()->isModal())
    yes = false;
  return yes;
}

void RequestPlay(Qt::KeyboardModifiers modifiers)
{
  TraceKey("Key calls global PLAY.");
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    CallSlotAsyncArg(workspace, "_ActGlobalPlay", ModifierKeysToPlayRangeOptions(modifiers));
}

void RequestSlot(char const* trace, char const* slot)
{
  TraceKey(trace);
  if (TMainWorkspace* const workspace = GetMainWorkspace())
    CallSlotAsync(workspace, slot);
}

// The transport keys. EPassOn for every key it leaves alone.
EOutcome HandleKey(QObject* receiver, QKeyEvent* event, int valueEntryDialogsOpen)
{
  bool const press = event->type() == QEvent::KeyPress;
  int const key = event->key();

  Qt::KeyboardModifiers modifiers = event->modifiers();
  if (press)
  {
    // Qt reports a modifier key's own bit only from the next event on.
    switch (key)
    {
    case Qt::Key_Shift:
      modifiers |= Qt::ShiftModifier;
      break;
    case Qt::Key_Control:
      modifiers |= Qt::ControlModifier;
      break;
    case Qt::Key_Meta:
      modifiers |= Qt::MetaModifier;
      break;
    case Qt::Key_Alt:
      modifiers |= Qt::AltModifier;
      break;
    default:
      break;
    }
  }
  g_remoteControlManager.UpdateModifierConditions(modifiers);

  bool retained = false;
  if (press)
  {
    s_lastPressedKey = key;
  }
  else
  {
    retained = key != s_lastPressedKey;
    s_lastPressedKey = 0;
  }

  if (g_diagShortcuts && (press || retained))
    Trace(EMsgInfo, press ? "Key pressed: %s" : "Key pressed and retained: %s",
          KeyEventToDebugText(*event).constData());

  QWidget* const focus = QApplication::focusWidget();
  if (key == Qt::Key_Enter)
  {
    if (ActiveDialogWithDefaultButton() || HasAncestorOfClass(focus, "TBackstageView") ||
        valueEntryDialogsOpen > 0)
      return EPassOn;
    if (auto* const edit = qobject_cast<QLineEdit*>(focus); edit && !edit->isReadOnly())
      if (QAbstractItemView* const view = EditingItemViewOf(edit))
      {
        // Leaving the cell ends its edit.
        event->accept();
        view->setFocus(Qt::OtherFocusReason);
        return EConsumed;
      }
    if (!qobject_cast<QTextEdit*>(focus) && !qobject_cast<QPlainTextEdit*>(focus) &&
        !qobject_cast<QSpinBox*>(focus))
    {
      event->accept();
      if (press || retained)
      {
        if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::MetaModifier))
          RequestPlay(modifiers);
        else
          RequestSlot("Key calls global START.", "_ActGlobalPlayStart");
      }
      return EConsumed;
    }
  }
  else if (key == Qt::Key_0 && (event->modifiers() & Qt::KeypadModifier))
  {
    if (!EditsText(focus))
    {
      event->accept();
      if (press)
        RequestSlot("Key calls global STOP.", "_ActGlobalPlayStop");
      return EConsumed;
    }
  }
  else if (key == Qt::Key_Space && event->modifiers() == Qt::NoModifier)
  {
    if (SpaceIsTransportKey(focus))
    {
      event->accept();
      if (press)
        RequestPlay(Qt::NoModifier);
      return EConsumed;
    }
  }
  else
  {
    return EPassOn;
  }

  if (g_diagShortcuts && press)
  {
    if (QMetaObject const* meta = receiver->metaObject())
      Trace(EMsgInfo, "Key caught by: %s (%s)", meta->className(),
            receiver->objectName().toUtf8().constData());
    else
      Trace(EMsgInfo, "Key caught by: ???");
  }
  return EPassOn;
}

// A key without Ctrl, Alt or Meta typed in a dialog stays in it: Tab and Shift+Tab move the focus,
// Escape closes, the rest edits. Qt keeps the main window's shortcuts live while one of its tool
// windows is active, and those keys would otherwise edit the file behind the dialog. A shortcut of
// the dialog itself still takes its key.
bool IsDialogKey(QObject* receiver, QKeyEvent const& event)
{
  Qt::KeyboardModifiers const modifiers = event.modifiers();
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
    return false;
  auto* const widget = qobject_cast<QWidget*>(receiver);
  QWidget* const window = widget ? widget->window() : nullptr;
  if (!qobject_cast<QDialog*>(window))
    return false;
  QKeySequence const pressed(event.key() | int(modifiers & ~Qt::KeypadModifier));
  for (QAction const* action : window->findChildren<QAction*>())
    if (action->isEnabled() && action->shortcuts().contains(pressed))
      return false;
  for (QShortcut const* shortcut : window->findChildren<QShortcut*>())
    if (shortcut->isEnabled() && shortcut->key() == pressed)
      return false;
  return true;
}

// The dynamic tip of the first object from the widget up that answers "_ToolTipRequest".
QString DynamicToolTip(QWidget* widget, QHelpEvent* event)
{
  for (QObject* object = widget; object; object = object->parent())
  {
    int const index = object->metaObject()->indexOfMethod("_ToolTipRequest(QWidget*,QHelpEvent*)");
    if (index < 0)
      continue;
    QString tip;
    object->metaObject()->method(index).invoke(object, Qt::DirectConnection, Q_RETURN_ARG(QString, tip),
                                               Q_ARG(QWidget*, widget), Q_ARG(QHelpEvent*, event));
    return tip;
  }
  return QString();
}

EOutcome HandleToolTip(QObject* receiver, QEvent* event)
{
  if (!g_showTips || TWhatsThis::inWhatsThisMode())
    return EConsumed;
  auto* const widget = qobject_cast<QWidget*>(receiver);
  // Menus and the ribbon show their own tips.
  if (!widget || qobject_cast<QMenu*>(widget) || HasAncestorOfClass(widget, "TRibbon"))
    return EPassOn;
  auto* const help = static_cast<QHelpEvent*>(event);

  QString tip;
  if (widget->property("_ambrel_DynamicToolTip").isValid())
    tip = DynamicToolTip(widget, help);
  if (tip.isEmpty())
    tip = widget->toolTip();
  if (tip.isEmpty())
    return EPassOn;

  QString shortcut = GetKeyShortcutAsString(widget);
  auto* const button = qobject_cast<QAbstractButton*>(widget);
  if (shortcut.isEmpty() && button && button->objectName().startsWith(QLatin1String("m_Act")))
    shortcut = GetKeyShortcutAsString(
        FindActionInParentalLine(widget, ActionNameFromButtonObjectName(button->objectName())));
  if (!shortcut.isEmpty() && !tip.contains(shortcut, Qt::CaseSensitive))
    tip += QLatin1Char('\n') + shortcut;
  tip = SetTipWithWhatsThisLink(tip, widget->whatsThis(), EWhatsThisLinkNewLine);

  if (tip != widget->toolTip())
    widget->setToolTip(tip);
  // A tip that only repeats the button's label says nothing.
  if (!(button && button->text() == tip))
    TToolTip::showText(help->globalPos(), tip, widget);
  return EConsumed;
}

void TrackFocusedToolPanel(TGuiApplication& application)
{
  TToolPanel* found = nullptr;
  for (QWidget* widget = QApplication::focusWidget(); widget && !found; widget = widget->parentWidget())
    found = qobject_cast<TToolPanel*>(widget);
  TToolPanel* const remembered = application.GetFocusedToolPanel();
  if (found == remembered)
    return;
  if (remembered)
    remembered->update();
  if (found)
    found->update();
  application.SetFocusedToolPanel(found);
}
} // namespace

bool TVarneloApplication::notify(QObject* receiver, QEvent* event)
{
  // The regular timer's tick, 100 times a second, goes straight to its handler: the application's
  // event filters and the gesture and modifier checks of the widget layer have nothing to do with
  // it, and walking them cost an idle window more than the tick's own work.
  if (receiver == this && event->type() == QEvent::Timer && m_regularTimerId != 0 &&
      static_cast<QTimerEvent*>(event)->timerId() == m_regularTimerId)
  {
    timerEvent(static_cast<QTimerEvent*>(event));
    return true;
  }
  TUserEventTracer const tracer(this, receiver, event, g_logEvents);
  switch (event->type())
  {
  case QEvent::ShortcutOverride:
  {
    auto const* const key = static_cast<QKeyEvent*>(event);
    // The dialog's default button takes the keypad Enter.
    if ((key->key() == Qt::Key_Enter && ActiveDialogWithDefaultButton()) || IsDialogKey(receiver, *key))
    {
      event->accept();
      return true;
    }
    break;
  }
  case QEvent::Show:
    // No help pages are built: a Help button would do nothing.
    if (auto* const box = qobject_cast<QDialogButtonBox*>(receiver))
      TDialog::RemoveHelpButtons(box);
    break;
  case QEvent::ToolTip:
    if (HandleToolTip(receiver, event) == EConsumed)
      return true;
    break;
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
    if (receiver && receiver->isWidgetType() &&
        HandleKey(receiver, static_cast<QKeyEvent*>(event), GetValueEntryDialogsOpen()) == EConsumed)
      return true;
    break;
  case QEvent::FocusIn:
  case QEvent::FocusOut:
    TrackFocusedToolPanel(*this);
    break;
  default:
    break;
  }

  bool const handled = TGuiApplication::notify(receiver, event);
  if (event->type() == QEvent::ShortcutOverride && event->isAccepted() && g_diagShortcuts)
    Trace(EMsgInfo, "Retained: %s", KeyEventToDebugText(*static_cast<QKeyEvent*>(event)).constData());
  return handled;
}

bool TVarneloApplication::AreOverlappingContexts(int a, int b) const
{
  return TGuiApplication::AreOverlappingContexts(a, b) || ContextsOverlap(a, b);
}

bool TVarneloApplication::ContextsOverlap(int a, int b)
{
  if (a != 0 && a == b)
    return true;
  if (a == 0x10500 || b == 0x10500)
    return false;
  auto const overlaps = [](int first, int second)
  {
    int const group = second & ~0xff;
    if (first == 0x10300)
      return group == 0x10100 || group == 0x10200;
    if (first == 0x200 || first == 0x300)
      return group == 0x10000 || group == 0x10100 || group == 0x10200 || group == 0x10300 ||
             group == 0x10400 || group == 0x10600 || group == 0x10700 || group == 0x10800;
    return false;
  };
  return overlaps(a, b) || overlaps(b, a);
}
