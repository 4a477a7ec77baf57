/*
 * Collects key strokes for one window through an event filter and turns them into calls with a
 * number or into a single-key command. SetupNumericShortcuts finds or creates the window's filter
 * and adds a family to it. The filter takes strokes at their ShortcutOverride event and passes
 * them to Read, which calls the family's function when a number is complete. Resolve ends a
 * sequence that the timer or a key other than a digit cuts short.
 */
#include "platform/ambrel/NumericShortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <algorithm>

QKeySequence NumericKeySequence(int number, int key)
{
  if (number < 1 || number > 99)
    return QKeySequence();
  if (number < 10)
    return QKeySequence(key, Qt::Key_0 + number);
  return QKeySequence(key, key, Qt::Key_0 + number / 10, Qt::Key_0 + number % 10);
}

int NumericShortcutWait()
{
  return 1000;
}

namespace
{
struct TFamily
{
  int count = 0;
  std::function<void(int)> function;
};

int Digit(int key)
{
  return key >= Qt::Key_0 && key <= Qt::Key_9 ? key - Qt::Key_0 : -1;
}

// Reads the strokes of the window's families ahead of Qt's shortcut map.
class TNumericKeyFilter : public QObject
{
public:
  explicit TNumericKeyFilter(QWidget* window) : QObject(window), m_window(window)
  {
    m_timer.setSingleShot(true);
    m_timer.setInterval(NumericShortcutWait());
    connect(&m_timer, &QTimer::timeout, this, [this] { Resolve(); });
    setObjectName(Name());
    // Key events go to the focused widget, not to the window, so the filter sits on the
    // application and eventFilter sorts out other windows.
    qApp->installEventFilter(this);
  }

  static QString Name() { return QStringLiteral("numericKeyFilter"); }

  void Add(int key, int count, std::function<void(int)> function)
  {
    // Adding a key again replaces its count and function.
    m_families[key] = TFamily{count, std::move(function)};
  }

  bool eventFilter(QObject* watched, QEvent* event) override
  {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
      return false;
    auto* const widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_window)
      return false;
    auto* const key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::KeyPress)
    {
      // The press of a stroke read at its override.
      if (m_eatenPress != 0 && key->key() == m_eatenPress)
      {
        m_eatenPress = 0;
        return true;
      }
      return false;
    }
    // A new override ends the wait for an earlier press; otherwise a press that never came would
    // let a later one of the same key be swallowed.
    m_eatenPress = 0;
    if (!Read(*key, widget))
      return false;
    m_eatenPress = key->key();
    // Accepting the override keeps Qt's shortcut map from running the key; the press that follows
    // is swallowed above.
    event->accept();
    return true;
  }

private:
  // True when the stroke belongs to a family sequence.
  bool Read(QKeyEvent const& event, QWidget* target)
  {
    int const key = event.key();
    bool const bare = (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_strokes.isEmpty())
    {
      // A held key cannot start a sequence, and widgets that take text input keep their letters.
      if (!bare || event.isAutoRepeat() || !m_families.contains(key) ||
          target->testAttribute(Qt::WA_InputMethodEnabled))
        return false;
      m_strokes = {key};
      m_focus = target;
      m_timer.start();
      return true;
    }
    TFamily const& family = m_families[m_strokes.first()];
    int const digit = bare ? Digit(key) : -1;
    // With fewer than 10 numbers a repeated letter cannot lead anywhere: the first one then runs
    // as a lone letter and the second goes its usual way.
    if (m_strokes.size() == 1 && bare && key == m_strokes.first() && family.count >= 10)
    {
      m_strokes.append(key);
      m_timer.start();
      return true;
    }
    if (digit < 0)
    {
      // Not a number: the letter was meant alone, and this key goes its usual way.
      Resolve();
      return false;
    }
    // "M, 3" is complete at two strokes and gives 3. "M, M, 1" has three and waits on; a 2 as the
    // fourth gives 1 * 10 + 2 = 12, and the function gets 11.
    m_strokes.append(key);
    int number = -1;
    if (m_strokes.size() == 2)
      number = digit;
    else if (m_strokes.size() == 4)
      number = Digit(m_strokes[2]) * 10 + digit;
    else
    {
      m_timer.start();
      return true;
    }
    // Cleared before the call, so that keys read while the function runs start a new sequence. A
    // number out of range, such as 0, is swallowed without a call.
    m_strokes.clear();
    m_timer.stop();
    if (number >= 1 && number <= family.count && number <= 99 && family.function)
      family.function(number - 1);
    return true;
  }

  // Ends a sequence without its number: a lone letter runs the window's enabled command of that key,
  // the innermost one from the focused widget outwards.
  void Resolve()
  {
    m_timer.stop();
    QVector<int> const strokes = m_strokes;
    m_strokes.clear();
    QPointer<QWidget> focus = m_focus;
    m_focus = nullptr;
    // An unfinished "M, M" or "M, M, 1" runs nothing.
    if (strokes.size() != 1)
      return;
    QKeySequence const single(strokes.first());
    // The widget may have been deleted during the wait; the search then starts at the window.
    for (QWidget* widget = focus ? focus.data() : m_window.data(); widget; widget = widget->parentWidget())
    {
      for (QAction* const action : widget->actions())
        if (action->isEnabled() && action->shortcuts().contains(single) &&
            (action->shortcutContext() != Qt::WidgetShortcut || widget == focus))
        {
          action->trigger();
          return;
        }
      if (widget == m_window)
        break;
    }
  }

  QPointer<QWidget> m_window;
  QPointer<QWidget> m_focus;
  QMap<int, TFamily> m_families;
  QVector<int> m_strokes;
  int m_eatenPress = 0;
  QTimer m_timer;
};
} // namespace

void SetupNumericShortcuts(QWidget* window, int count, int key, std::function<void(int)> function)
{
  if (!window || !function || count < 1)
    return;
  // The class has no Q_OBJECT, so the filter is found by its object name; no other direct child of
  // the window may bear that name.
  auto* filter = static_cast<TNumericKeyFilter*>(
      window->findChild<QObject*>(TNumericKeyFilter::Name(), Qt::FindDirectChildrenOnly));
  if (!filter)
    filter = new TNumericKeyFilter(window);
  filter->Add(key, std::min(count, 99), std::move(function));
}
