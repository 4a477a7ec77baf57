/*
 * Decides who gets a key or the focus. Two event filters do the lasting work, each a child of the
 * widget it serves: the overrider claims keys before the window's shortcuts see them, and the
 * shortcut-thru filter hands unused key presses to the main window's actions. The other functions
 * are stateless questions about dialogs, modifiers and focus policies.
 */
#include "platform/ambrel/KeyboardServices.h"

#include "platform/ambrel/TAppMainWindow.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>

namespace
{
bool HasDefaultButton(QWidget const* widget)
{
  // A window that is not a dialog has no default button here, even if it contains push buttons.
  if (!qobject_cast<QDialog const*>(widget))
    return false;
  for (QPushButton const* button : widget->findChildren<QPushButton*>())
    if (button->isDefault() && button->isVisible() && button->isEnabled())
      return true;
  return false;
}
} // namespace

QWidget* ActiveDialogWithDefaultButton()
{
  // The modal widget is asked first; the active window counts only when the modal one is absent or
  // has no usable default button.
  for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()})
    if (candidate && HasDefaultButton(candidate))
      return candidate;
  return nullptr;
}

QByteArray KeyEventToDebugText(QKeyEvent const& event)
{
  // The keypad bit is taken out here and added back as a suffix: Control with the keypad's Enter
  // gives "Ctrl+Enter (keypad)".
  Qt::KeyboardModifiers const modifiers = event.modifiers() & ~Qt::KeypadModifier;
  QString text;
  switch (event.key())
  {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Meta:
  case Qt::Key_Alt:
    // A modifier alone: its name, without repeating it as a modifier.
    text = QKeySequence(event.key()).toString(QKeySequence::PortableText);
    break;
  default:
    text = QKeySequence(static_cast<int>(modifiers) | event.key()).toString(QKeySequence::PortableText);
    break;
  }
  // A key without a name is shown by its code in hexadecimal.
  if (text.isEmpty())
    text = QStringLiteral("0x%1").arg(event.key(), 0, 16);
  if ((event.modifiers() & Qt::KeypadModifier) != 0)
    text += QStringLiteral(" (keypad)");
  return text.toUtf8();
}

int ModifierKeysToPlayRangeOptions(Qt::KeyboardModifiers modifiers)
{
  // The bits add up: Shift and Alt together give 1 | 4 = 5.
  int options = 0;
  if (modifiers & Qt::ShiftModifier)
    options |= 1;
  if (modifiers & Qt::ControlModifier)
    options |= 2;
  if (modifiers & Qt::AltModifier)
    options |= 4;
  return options;
}

bool IsAltPressedOnlyAsync()
{
  // Compares the whole set, so one further modifier held makes it false.
  return QGuiApplication::queryKeyboardModifiers() == Qt::AltModifier;
}

namespace
{
// The mask for the two tests below: Shift with the keypad bit still counts as Shift only, Shift
// with Control does not.
Qt::KeyboardModifiers const kHeldKeys =
    Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier;
} // namespace

bool IsShiftPressedOnly(Qt::KeyboardModifiers modifiers)
{
  return (modifiers & kHeldKeys) == Qt::ShiftModifier;
}

bool IsAltPressedOnly(Qt::KeyboardModifiers modifiers)
{
  return (modifiers & kHeldKeys) == Qt::AltModifier;
}

namespace
{
QWidget* FocusTaker(QWidget* widget)
{
  // Follows the chain of proxies to its end; a widget without a proxy is its own taker.
  while (widget->focusProxy())
    widget = widget->focusProxy();
  return widget;
}
} // namespace

void GiveFocusAccordingToFocusPolicy(QWidget* widget, Qt::FocusPolicy policy, Qt::FocusReason reason)
{
  for (QWidget* candidate = widget; candidate; candidate = candidate->parentWidget())
  {
    QWidget* const taker = FocusTaker(candidate);
    // All bits of the policy must be present, not just one. Qt::StrongFocus (11) passes for
    // Qt::ClickFocus (2), since 11 & 2 = 2, but fails for Qt::WheelFocus (15), since 11 & 15 = 11.
    if (candidate->isEnabled() && (candidate->focusPolicy() & policy) == policy &&
        (taker->focusPolicy() & policy) == policy)
    {
      candidate->setFocus(reason);
      return;
    }
    // The focus stays where it is rather than moving up past its holder or out of the window.
    if (candidate->isWindow() || taker->hasFocus())
      return;
  }
}

namespace
{
// Filters the shortcut overrides of one widget; a child of it, so that it ends with it.
class TShortcutOverrider : public QObject
{
public:
  TShortcutOverrider(QWidget* widget, int flags) : QObject(widget), m_flags(flags)
  {
    // InstallShortcutOverrider finds an existing overrider by this name, so the two strings must
    // stay equal.
    setObjectName(QStringLiteral("_ambrel_ShortcutOverrider"));
  }

  int m_flags;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override
  {
    // Qt sends this event before it looks for a shortcut; accepting it makes the key arrive as an
    // ordinary key press.
    if (event->type() == QEvent::ShortcutOverride)
    {
      auto* const key = static_cast<QKeyEvent*>(event);
      if (ShortcutOverriderKeeps(m_flags, key->key(), key->modifiers()))
        event->accept();
    }
    return QObject::eventFilter(watched, event);
  }
};
} // namespace

bool ShortcutOverriderKeeps(int flags, int key, Qt::KeyboardModifiers modifiers)
{
  Qt::KeyboardModifiers const commands =
      modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  // Shift and the keypad bit are ignored, so Control+Shift+A counts as Control+A.
  bool const controlOnly = (modifiers & ~(Qt::KeypadModifier | Qt::ShiftModifier)) == Qt::ControlModifier;
  // The named keys answer from their own flag alone. A, C, X and V without Control leave the
  // switch for the type-ahead test: plain A (0x41) is kept with EOverrideTyping, Control+A needs
  // EOverrideSelectAll. Space (0x20) lies below that test's range and depends on its own flag.
  switch (key)
  {
  case Qt::Key_Left:
  case Qt::Key_Right:
  case Qt::Key_Up:
  case Qt::Key_Down:
    return flags & EOverrideArrows;
  case Qt::Key_Home:
  case Qt::Key_End:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    return flags & EOverridePaging;
  case Qt::Key_Space:
    return (flags & EOverrideSpace) && !commands;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    return flags & EOverrideReturn;
  case Qt::Key_Delete:
  case Qt::Key_Backspace:
    return flags & EOverrideDelete;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    return flags & EOverrideTab;
  case Qt::Key_Escape:
    return flags & EOverrideEscape;
  case Qt::Key_A:
    if (controlOnly)
      return flags & EOverrideSelectAll;
    break;
  case Qt::Key_C:
  case Qt::Key_X:
  case Qt::Key_V:
    if (controlOnly)
      return flags & EOverrideClipboard;
    break;
  default:
    break;
  }
  // Type-ahead: printable keys without a command modifier.
  return (flags & EOverrideTyping) && !commands && key >= Qt::Key_Exclam && key <= Qt::Key_AsciiTilde;
}

void InstallShortcutOverrider(QWidget* widget, int flags)
{
  if (!widget)
    return;
  // Direct children only, so that the overrider of a nested widget is not mistaken for this one's.
  auto* overrider = dynamic_cast<TShortcutOverrider*>(
      widget->findChild<QObject*>(QStringLiteral("_ambrel_ShortcutOverrider"), Qt::FindDirectChildrenOnly));
  if (!flags)
  {
    // Qt drops a destroyed object from the filter lists, so the widget and its viewport need no
    // further call; deleting null does nothing.
    delete overrider;
    return;
  }
  if (!overrider)
  {
    overrider = new TShortcutOverrider(widget, flags);
    widget->installEventFilter(overrider);
    // An item view takes its keys through its viewport as well.
    if (auto* const area = qobject_cast<QAbstractScrollArea*>(widget))
      area->viewport()->installEventFilter(overrider);
  }
  // A second installation ends up here with the filters already in place and just swaps the flags.
  overrider->m_flags = flags;
}

namespace
{
char const* const kShortcutThruProperty = "_ambrel_ShortcutThru";

// Sees the key presses that reach the window unused (the controls did not take them).
class TShortcutThru : public QObject
{
public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::KeyPress)
      return false;
    auto* const widget = qobject_cast<QWidget*>(watched);
    // Asked at each key press, so a widget that moves into or out of the main window changes its
    // behaviour without a new installation.
    QWidget* const main = TAppMainWindow::GetAppMainWindow();
    // Inside the main window its shortcuts answer by themselves.
    if (!widget || !main || widget->window() == main)
      return false;
    auto const* const key = static_cast<QKeyEvent*>(event);
    switch (key->key())
    {
    // A modifier alone or an unknown key cannot name a command.
    case 0:
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
      return false;
    default:
      break;
    }
    // Without the keypad bit, a digit from the keypad matches a shortcut set for that digit.
    QKeySequence const sequence(key->key() | int(key->modifiers() & ~Qt::KeypadModifier));
    for (QAction* const action : main->actions())
      if (action->isEnabled() && action->shortcuts().contains(sequence))
      {
        // The first enabled match wins, and returning true ends the key press here.
        action->trigger();
        return true;
      }
    return false;
  }
};
} // namespace

void SetPropertyShortcutThru(QWidget* widget)
{
  if (!widget || HasPropertyShortcutThru(widget))
    return;
  // The property doubles as the guard above: a second filter on the same widget could trigger a
  // command twice.
  widget->setProperty(kShortcutThruProperty, true);
  widget->installEventFilter(new TShortcutThru(widget));
}

bool HasPropertyShortcutThru(QWidget const* widget)
{
  return widget && widget->property(kShortcutThruProperty).toBool();
}
