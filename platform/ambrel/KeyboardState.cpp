/*
 * Reads the modifier keys from the window system and turns a modifier set into display text.
 */
#include "platform/ambrel/KeyboardState.h"

#include <QGuiApplication>

bool IsShiftPressed()
{
  // Without a GUI application there is no window system to ask.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
         (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier);
}

QString ModifiersToText(Qt::KeyboardModifiers modifiers, bool translate)
{
  struct TKey
  {
    Qt::KeyboardModifier modifier;
    char const* name;
  };
  // The table's order is the order of the names in the text. The macro only marks the strings for
  // translation; the lookup happens at each call, so a language change takes effect.
  static TKey const keys[] = {{Qt::ControlModifier, QT_TRANSLATE_NOOP("QShortcut", "Ctrl")},
                              {Qt::AltModifier, QT_TRANSLATE_NOOP("QShortcut", "Alt")},
                              {Qt::ShiftModifier, QT_TRANSLATE_NOOP("QShortcut", "Shift")},
                              {Qt::MetaModifier, QT_TRANSLATE_NOOP("QShortcut", "Meta")}};
  QString text;
  for (TKey const& key : keys)
  {
    if (!(modifiers & key.modifier))
      continue;
    // The sign goes only between names, so one modifier gives "Ctrl" alone.
    if (!text.isEmpty())
      text += QLatin1Char('+');
    text += translate ? QCoreApplication::translate("QShortcut", key.name) : QString::fromLatin1(key.name);
  }
  return text;
}
