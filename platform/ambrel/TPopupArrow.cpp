/*
 * Draws a text box with a pointed tip as a window of its own, sized from its text and placed so
 * that the tip lands on a global point. BoxRect and Outline work from the window's current size,
 * so the constructor resizes before it builds the mask from them, and paintEvent later draws the
 * same outline.
 */
#include "platform/ambrel/TPopupArrow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace
{
int const c_arrowLength = 8;
int const c_margin = 4;

QColor HintColor(int color)
{
  switch (color)
  {
  case 5:
    return QColor(255, 246, 184);
  default:
    return QColor(255, 255, 225);
  }
}
} // namespace

// A shape other than 1 is stored as 0, so the rest of the code has two cases to tell apart.
TPopupArrow::TPopupArrow(QString const& text, int shape, int color, QPoint const& globalPoint, int option)
    : QWidget(nullptr,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_text(text), m_shape(shape == 1 ? 1 : 0), m_color(color), m_option(option), m_point(globalPoint)
{
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  QFontMetrics const metrics(font());
  int const boxWidth = metrics.horizontalAdvance(m_text) + 2 * c_margin;
  int const boxHeight = metrics.height() + 2 * c_margin;
  resize(boxWidth + c_arrowLength, boxHeight);
  // For shape 0 the last pixel column falls on the point: a width of 60 and an x of 500 give a
  // left edge of 441, and 441 + 59 is 500.
  int const left = m_shape == 0 ? globalPoint.x() - width() + 1 : globalPoint.x();
  move(left, globalPoint.y() - boxHeight / 2);
  // A shaped window: without a compositor a translucent one shows black corners.
  setMask(QRegion(Outline().toFillPolygon().toPolygon()).united(QRegion(BoxRect().toRect())));
}

QRectF TPopupArrow::BoxRect() const
{
  // The half-pixel offsets centre the one-pixel pen on whole pixels. The arrow's length stays free
  // on the right for shape 0 and on the left for shape 1.
  int const h = height();
  return m_shape == 0 ? QRectF(0.5, 0.5, width() - c_arrowLength - 1, h - 1)
                      : QRectF(c_arrowLength + 0.5, 0.5, width() - c_arrowLength - 1, h - 1);
}

QPainterPath TPopupArrow::Outline() const
{
  QRectF const box = BoxRect();
  // Halved as in the constructor's move, so that the tip meets the point's y for odd heights too.
  int const mid = height() / 2;
  QPainterPath path;
  path.addRoundedRect(box, 3, 3);
  QPainterPath tip;
  if (m_shape == 0)
  {
    // The tip's base reaches one pixel into the box, so that the two paths overlap and unite
    // without a line between them.
    tip.moveTo(box.right() - 1, mid - c_arrowLength / 2);
    tip.lineTo(width() - 0.5, mid);
    tip.lineTo(box.right() - 1, mid + c_arrowLength / 2);
  }
  else
  {
    tip.moveTo(box.left() + 1, mid - c_arrowLength / 2);
    tip.lineTo(0.5, mid);
    tip.lineTo(box.left() + 1, mid + c_arrowLength / 2);
  }
  tip.closeSubpath();
  return path.united(tip);
}

TPopupArrow* TPopupArrow::Show(QString const& text, int shape, int color, QPoint const& globalPoint,
                               int option)
{
  auto* const arrow = new TPopupArrow(text, shape, color, globalPoint, option);
  arrow->show();
  return arrow;
}

void TPopupArrow::Delete(QPointer<TPopupArrow>& arrow)
{
  // Deleting a null pointer does nothing, so a window that has already gone needs no test here.
  delete arrow.data();
  arrow = nullptr;
}

void TPopupArrow::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(96, 96, 96));
  painter.setBrush(HintColor(m_color));
  painter.drawPath(Outline());
  painter.setPen(Qt::black);
  // Plain text: a marker's name never turns into markup here.
  painter.drawText(BoxRect(), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
