#include "platform/ambrel/NumericShortcuts.h"

#include <QShortcut>
#include <QWidget>

QKeySequence NumericKeySequence(int number, int key)
{
  if (number < 1 || number > 99)
    return QKeySequence();
  if (number < 10)
    return QKeySequence(key, Qt::Key_0 + number);
  return QKeySequence(key, key, Qt::Key_0 + number / 10, Qt::Key_0 + number % 10);
}

void SetupNumericShortcuts(QWidget* window, int count, int key, std::function<void(int)> function)
{
  if (!window || !function)
    return;
  for (int i = 0; i < count && i < 99; ++i)
  {
    auto* const shortcut = new QShortcut(NumericKeySequence(i + 1, key), window);
    shortcut->setContext(Qt::WindowShortcut);
    shortcut->setAutoRepeat(false);
    QObject::connect(shortcut, &QShortcut::activated, window, [function, i] { function(i); });
  }
}
