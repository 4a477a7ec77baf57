#include "platform/ambrel/KeyboardServices.h"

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
  for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()})
    if (candidate && HasDefaultButton(candidate))
      return candidate;
  return nullptr;
}

QByteArray KeyEventToDebugText(QKeyEvent const& event)
{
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
  if (text.isEmpty())
    text = QStringLiteral("0x%1").arg(event.key(), 0, 16);
  if ((event.modifiers() & Qt::KeypadModifier) != 0)
    text += QStringLiteral(" (keypad)");
  return text.toUtf8();
}

int ModifierKeysToPlayRangeOptions(Qt::KeyboardModifiers modifiers)
{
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
  return QGuiApplication::queryKeyboardModifiers() == Qt::AltModifier;
}
