/*
 * Flows the items left to right into wrapped rows, then centres each row. setGeometry and
 * heightForWidth both run DoLayout, so the height reported for a width comes from the same
 * wrapping that placement uses; test mode only skips the moves. Placement takes two passes per
 * row: items are first set at their hint size along the row's top, then AlignRow shifts their
 * widgets, reading the geometry just set. A negative spacing is looked up from the parent during
 * each layout.
 */
#include "source/transport/ui/TTransportLayout.h"

#include "platform/ambrel/WidgetVisibility.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace
{
// From the leftmost left edge to the rightmost right edge, QRect's inclusive one.
int Span(QList<QLayoutItem*> const& row, int* left)
{
  // The sentinels mark a row without widgets: it reports 0, which AlignRowCentre takes as nothing
  // to move. Spacers have no widget and do not count.
  int first = INT_MAX;
  int last = INT_MIN;
  for (QLayoutItem* item : row)
    if (QWidget const* widget = item->widget())
    {
      first = std::min(first, widget->geometry().left());
      last = std::max(last, widget->geometry().right());
    }
  *left = first;
  return first == INT_MAX ? 0 : last - first;
}

void MoveRow(QList<QLayoutItem*> const& row, int dx, int dy)
{
  for (QLayoutItem* item : row)
    if (QWidget* widget = item->widget())
      widget->move(widget->pos() + QPoint(dx, dy));
}
} // namespace

TTransportLayout::TTransportLayout(QWidget* parent, int margin, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent), m_horizontalSpacing(horizontalSpacing), m_verticalSpacing(verticalSpacing)
{
  setContentsMargins(margin, margin, margin, margin);
}

TTransportLayout::~TTransportLayout()
{
  // takeAt gives up ownership and returns null once the list is empty, which ends the loop.
  while (QLayoutItem* item = takeAt(0))
    delete item;
}

void TTransportLayout::addItem(QLayoutItem* item)
{
  m_items.append(item);
}

Qt::Orientations TTransportLayout::expandingDirections() const
{
  return Qt::Horizontal;
}

QSize TTransportLayout::minimumSize() const
{
  // Only the largest single item has to fit, since the others can wrap. The left margin stands for
  // all four sides because the constructor sets them equal.
  QSize size;
  for (QLayoutItem const* item : m_items)
    size = size.expandedTo(item->minimumSize());
  int const margin = contentsMargins().left();
  return size + QSize(2 * margin, 2 * margin);
}

void TTransportLayout::setGeometry(QRect const& rect)
{
  QLayout::setGeometry(rect);
  DoLayout(rect, false);
}

QLayoutItem* TTransportLayout::itemAt(int index) const
{
  return m_items.value(index);
}

QLayoutItem* TTransportLayout::takeAt(int index)
{
  return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int TTransportLayout::count() const
{
  return m_items.size();
}

bool TTransportLayout::hasHeightForWidth() const
{
  return true;
}

int TTransportLayout::heightForWidth(int width) const
{
  return DoLayout(QRect(0, 0, width, 0), true);
}

QSize TTransportLayout::sizeHint() const
{
  return minimumSize();
}

int TTransportLayout::HorizontalSpacing() const
{
  return m_horizontalSpacing >= 0 ? m_horizontalSpacing : SmartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int TTransportLayout::VerticalSpacing() const
{
  return m_verticalSpacing >= 0 ? m_verticalSpacing : SmartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

int TTransportLayout::SmartSpacing(QStyle::PixelMetric metric) const
{
  QObject* const owner = parent();
  if (!owner)
    return -1;
  if (owner->isWidgetType())
  {
    auto* const widget = static_cast<QWidget*>(owner);
    return widget->style()->pixelMetric(metric, nullptr, widget);
  }
  return static_cast<QLayout*>(owner)->spacing();
}

int TTransportLayout::DoLayout(QRect const& rect, bool testOnly) const
{
  QMargins const margins = contentsMargins();
  QRect const effective = rect.adjusted(margins.left(), margins.top(), -margins.right(), -margins.bottom());
  int x = effective.x();
  int y = effective.y();
  int lineHeight = 0;
  QList<QLayoutItem*> row;
  for (QLayoutItem* item : m_items)
  {
    // Hidden widgets take no room; one that would show with its parent does, as do spacers.
    if (item->widget() && !IsWidgetVisibleOrPotentiallyVisible(item->widget()))
      continue;
    QWidget* const widget = item->widget();
    int spaceX = HorizontalSpacing();
    int spaceY = VerticalSpacing();
    if (widget && spaceX == -1)
      spaceX =
          widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Horizontal);
    if (widget && spaceY == -1)
      spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton, Qt::Vertical);
    QSize const hint = item->sizeHint();
    int next = x + hint.width();
    // right() is inclusive, so + 1 gives the edge: with 100 pixels from x 0, an item ending at 100
    // stays and one ending at 101 wraps. The lineHeight test keeps an item wider than the bar from
    // wrapping away from an empty row.
    if (lineHeight > 0 && next > effective.right() + 1)
    {
      if (!testOnly)
        AlignRow(row, effective);
      y += lineHeight + spaceY;
      x = effective.x();
      row.clear();
      lineHeight = 0;
      next = x + hint.width();
    }
    if (!testOnly)
    {
      item->setGeometry(QRect(QPoint(x, y), hint));
      row.append(item);
    }
    x = next + spaceX;
    lineHeight = std::max(lineHeight, hint.height());
  }
  // The loop aligns a row only when the next one starts, so the last row is left to do here.
  if (!testOnly)
    AlignRow(row, effective);
  return y + lineHeight - rect.y() + margins.bottom();
}

void TTransportLayout::AlignRow(QList<QLayoutItem*> const& row, QRect const& effective)
{
  AlignRowCentre(row, effective);
  CentreRowVertically(row);
}

void TTransportLayout::AlignRowCentre(QList<QLayoutItem*> const& row, QRect const& effective)
{
  int left = 0;
  int const span = Span(row, &left);
  // The span is one less than the pixels covered: widgets from 0 to 199 in a width of 300 give 101
  // free and a shift of 50.
  int const free = effective.width() - span;
  if (span > 0 && free >= 4)
    MoveRow(row, free / 2, 0);
}

void TTransportLayout::CentreRowVertically(QList<QLayoutItem*> const& row)
{
  if (row.size() < 2)
    return;
  int tallest = 0;
  for (QLayoutItem* item : row)
    if (QWidget const* widget = item->widget())
      tallest = std::max(tallest, widget->height());
  // Tops are level before this step, so half the difference centres a widget: 20 high beside 30
  // moves down 5. A difference of 1 would halve to 0.
  for (QLayoutItem* item : row)
    if (QWidget* widget = item->widget())
      if (tallest - widget->height() >= 2)
        widget->move(widget->pos() + QPoint(0, (tallest - widget->height()) / 2));
}
