/*
 * Shows one shared text window through static functions. Show creates the window or moves it to
 * the new owner and then arms it; arming stops the timers, sets the text, places the window and
 * either shows it or starts the delay. Hide disarms the window but keeps it for the next Show. The
 * getters answer with empty values while there is no window.
 */
#include "platform/ambrel/TPopupText.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace
{
// The window behind TPopupText. Arm and Disarm drive it from outside, and its two single-shot
// timers do the rest: the first leads to Appear, which starts the second when a duration is set.
class TPopupWindow : public QWidget
{
public:
  explicit TPopupWindow(QWidget* owner)
      : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus)
  {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 225));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    auto* const layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(3);
    m_icon = new QLabel(this);
    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    layout->addWidget(m_icon);
    layout->addWidget(m_text);
    m_showTimer.setSingleShot(true);
    m_hideTimer.setSingleShot(true);
    QObject::connect(&m_showTimer, &QTimer::timeout, this, [this] { Appear(); });
    QObject::connect(&m_hideTimer, &QTimer::timeout, this, [this] { hide(); });
  }

  void Arm(QString const& text, QRect const& anchor, TPopupText::TDelays delays, int placement,
           QIcon const& icon)
  {
    // Both timers of the previous text stop first; otherwise its hide time-out could close the new
    // text early.
    m_showTimer.stop();
    m_hideTimer.stop();
    m_text->setText(text);
    m_icon->setVisible(!icon.isNull());
    if (!icon.isNull())
      m_icon->setPixmap(icon.pixmap(16, 16));
    m_anchor = anchor;
    m_placement = placement;
    m_hideMs = delays.hideMs;
    m_armed = true;
    adjustSize();
    // Placed before the delay starts, so that GetGeometry already gives the new position while the
    // text waits.
    Place();
    if (delays.showMs > 0)
      m_showTimer.start(delays.showMs);
    else
      Appear();
  }
  void Disarm()
  {
    m_armed = false;
    m_showTimer.stop();
    m_hideTimer.stop();
    hide();
  }
  // The label keeps its text after Disarm, so the flag decides whether there is one to report.
  QString Text() const { return m_armed ? m_text->text() : QString(); }
  int Placement() const { return m_placement; }

private:
  void Appear()
  {
    Place();
    show();
    raise();
    if (m_hideMs > 0)
      m_hideTimer.start(m_hideMs);
  }
  void Place()
  {
    QSize const size = sizeHint();
    QPoint at;
    // QRect's right and bottom are the last pixels inside. An anchor at (100, 200) of 20 by 10
    // ends at (119, 209), so placement 10 gives (131, 221) and the default (100, 213); placement
    // 15 with a text 20 high gives (112, 176).
    switch (m_placement)
    {
    case 10:
      at = QPoint(m_anchor.right() + 12, m_anchor.bottom() + 12);
      break;
    case 15:
      at = QPoint(m_anchor.left() + 12, m_anchor.top() - size.height() - 4);
      break;
    default:
      at = QPoint(m_anchor.left(), m_anchor.bottom() + 4);
      break;
    }
    // Kept on the screen of the anchor.
    if (QScreen const* const screen = QGuiApplication::screenAt(m_anchor.center()))
    {
      QRect const area = screen->availableGeometry();
      // The outer max wins, so a text wider than the screen keeps its start visible. On an area
      // from 0 to 1919, a width of 200 limits x to 1719.
      at.setX(std::max(area.left(), std::min(at.x(), area.right() - size.width())));
      at.setY(std::max(area.top(), std::min(at.y(), area.bottom() - size.height())));
    }
    setGeometry(QRect(at, size));
  }

  QLabel* m_icon = nullptr;
  QLabel* m_text = nullptr;
  QTimer m_showTimer;
  QTimer m_hideTimer;
  QRect m_anchor;
  int m_placement = 0;
  int m_hideMs = 0;
  bool m_armed = false;
};

// The pointer turns null when the owner deletes the window, so callers test it each time and Show
// makes a new one.
QPointer<TPopupWindow>& Window()
{
  static QPointer<TPopupWindow> window;
  return window;
}
} // namespace

void TPopupText::Show(QString const& text, QWidget* widget, QRect const& rect, TDelays delays, int placement,
                      QIcon const& icon)
{
  if (!qApp || !widget)
    return;
  if (text.isEmpty())
  {
    Hide();
    return;
  }
  // Only the corner is mapped; the size carries over unchanged.
  QRect const anchor(widget->mapToGlobal(rect.topLeft()), rect.size());
  // Owned by the widget's window, so that it goes with it.
  QWidget* const owner = widget ? widget->window() : nullptr;
  // On a change of owner the window flags are passed along, since setParent without them would
  // turn the window into a child embedded in the owner.
  if (!Window())
    Window() = new TPopupWindow(owner);
  else if (Window()->parentWidget() != owner)
    Window()->setParent(owner, Window()->windowFlags());
  Window()->Arm(text, anchor, delays, placement, icon);
}

void TPopupText::Hide()
{
  if (Window())
    Window()->Disarm();
}

QString TPopupText::GetText()
{
  return Window() ? Window()->Text() : QString();
}

int TPopupText::GetPlacement()
{
  return Window() ? Window()->Placement() : 0;
}

// This is about the window, not the text: while a first text waits for its delay it is false,
// though GetText already returns that text.
bool TPopupText::IsVisible()
{
  return Window() && Window()->isVisible();
}

QRect TPopupText::GetGeometry()
{
  return Window() ? Window()->geometry() : QRect();
}
