/*
 * Shows a turning ring on a tab by installing a small widget as the tab's left button. No list of
 * busy tabs is kept: IsBusySpin looks at the button itself, and SetBusySpin uses that answer to
 * create or delete a spinner only when the state changes.
 */
#include "platform/ambrel/TTabGroupBar.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace
{
// A ring with one bright arc that turns while the spinner is shown.
class TBusySpinner : public QWidget
{
public:
  explicit TBusySpinner(QWidget* parent) : QWidget(parent)
  {
    // IsBusySpin recognises the spinner by this name; the two must stay equal.
    setObjectName("BusySpinner");
    setFixedSize(14, 14);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this,
            [this]
            {
              // 30 degrees every 80 ms make a full turn in 12 steps, about a second.
              m_angle = (m_angle + 30) % 360;
              update();
            });
  }

protected:
  void showEvent(QShowEvent*) override { m_timer.start(); }
  void hideEvent(QHideEvent*) override { m_timer.stop(); }
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QRectF const ring = QRectF(rect()).adjusted(2, 2, -2, -2);
    QColor faint = palette().color(QPalette::WindowText);
    faint.setAlpha(60);
    painter.setPen(QPen(faint, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2, Qt::SolidLine, Qt::RoundCap));
    // QPainter counts sixteenths of a degree counter-clockwise, so the minus sign turns the arc
    // clockwise: at 30 degrees it starts at -480 and spans 1440.
    painter.drawArc(ring, -m_angle * 16, 90 * 16);
  }

private:
  QTimer m_timer;
  int m_angle = 0;
};
} // namespace

TTabGroupBar::TTabGroupBar(QWidget* parent) : QTabBar(parent)
{
  setObjectName("TTabGroupBar");
}

TTabGroupBar::~TTabGroupBar() = default;

void TTabGroupBar::SetBusySpin(int index, bool busy)
{
  if (index < 0 || index >= count() || busy == IsBusySpin(index))
    return;
  if (busy)
  {
    setTabButton(index, QTabBar::LeftSide, new TBusySpinner(this));
    return;
  }
  QWidget* const spinner = tabButton(index, QTabBar::LeftSide);
  // The tab bar only hides a button it gives up, so the spinner is detached first and then deleted
  // here.
  setTabButton(index, QTabBar::LeftSide, nullptr);
  delete spinner;
}

bool TTabGroupBar::IsBusySpin(int index) const
{
  QWidget const* const button = index >= 0 && index < count() ? tabButton(index, QTabBar::LeftSide) : nullptr;
  return button && button->objectName() == QLatin1String("BusySpinner");
}
