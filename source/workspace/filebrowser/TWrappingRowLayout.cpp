/*
 * Arranges items in lines that wrap, and gives Qt the height this takes for a given width. Arrange
 * does both the measuring and the placing: heightForWidth runs it without placing, setGeometry
 * runs it with placing, so both come to the same height for the same width. The items sit in one
 * list that the layout owns, and addItem and takeAt invalidate the layout when they change it.
 */
#include "source/workspace/filebrowser/TWrappingRowLayout.h"

#include <QSpacerItem>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace
{
// Hidden widgets take no room; a spacer counts although Qt calls it empty.
bool Takes(QLayoutItem* item)
{
  return item->spacerItem() || !item->isEmpty();
}
} // namespace

TWrappingRowLayout::TWrappingRowLayout(int spacing) : m_spacing(spacing) {}

TWrappingRowLayout::~TWrappingRowLayout()
{
  // takeAt returns null once the list is empty, which ends the loop. The base class does not know
  // m_items, so the items have to be deleted here.
  while (QLayoutItem* const item = takeAt(0))
    delete item;
}

void TWrappingRowLayout::AddLayout(QLayout* layout)
{
  addChildLayout(layout);
  addItem(layout);
}

void TWrappingRowLayout::AddStretch()
{
  addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void TWrappingRowLayout::addItem(QLayoutItem* item)
{
  m_items.append(item);
  invalidate();
}

int TWrappingRowLayout::count() const
{
  return m_items.size();
}

QLayoutItem* TWrappingRowLayout::itemAt(int index) const
{
  // value() gives null for an index outside the list, which is how Qt's walks over a layout find
  // the end.
  return m_items.value(index);
}

QLayoutItem* TWrappingRowLayout::takeAt(int index)
{
  if (index < 0 || index >= m_items.size())
    return nullptr;
  QLayoutItem* const item = m_items.takeAt(index);
  invalidate();
  return item;
}

Qt::Orientations TWrappingRowLayout::expandingDirections() const
{
  return Qt::Horizontal;
}

bool TWrappingRowLayout::hasHeightForWidth() const
{
  return true;
}

int TWrappingRowLayout::heightForWidth(int width) const
{
  return Arrange(QRect(0, 0, width, 0), false);
}

QSize TWrappingRowLayout::minimumSize() const
{
  // The height covers one line only, since the number of lines depends on the width;
  // heightForWidth gives the full height.
  QSize size;
  for (QLayoutItem* const item : m_items)
    if (Takes(item))
      size = size.expandedTo(item->minimumSize());
  QMargins const margins = contentsMargins();
  return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize TWrappingRowLayout::sizeHint() const
{
  int width = 0;
  int height = 0;
  int shown = 0;
  for (QLayoutItem* const item : m_items)
    if (Takes(item))
    {
      QSize const hint = item->sizeHint().expandedTo(item->minimumSize());
      width += hint.width();
      height = std::max(height, hint.height());
      ++shown;
    }
  QMargins const margins = contentsMargins();
  return QSize(width + std::max(0, shown - 1) * m_spacing + margins.left() + margins.right(),
               height + margins.top() + margins.bottom());
}

void TWrappingRowLayout::setGeometry(QRect const& rect)
{
  QLayout::setGeometry(rect);
  Arrange(rect, true);
}

int TWrappingRowLayout::Arrange(QRect const& rect, bool apply) const
{
  QRect const room = rect.marginsRemoved(contentsMargins());
  int const available = std::max(0, room.width());
  // Lines of shown items, each item at its minimum.
  std::vector<std::vector<QLayoutItem*>> lines;
  int used = 0;
  for (QLayoutItem* const item : m_items)
  {
    if (!Takes(item))
      continue;
    int const width = item->minimumSize().width();
    // With spacing 4 and 100 available, minimums of 40, 50 and 30 add up to 40, then 40 + 4 + 50 =
    // 94, then 94 + 4 + 30 = 128, so the third item starts a new line.
    if (lines.empty() || (!lines.back().empty() && used + m_spacing + width > available))
    {
      lines.emplace_back();
      used = width;
    }
    else
      used += lines.back().empty() ? width : m_spacing + width;
    lines.back().push_back(item);
  }
  int y = room.y();
  for (std::vector<QLayoutItem*> const& line : lines)
  {
    int height = 0;
    std::vector<int> widths;
    // Negative when a lone item is wider than the room; the loops below then add nothing and the
    // item keeps its minimum.
    int spare = available - int(line.size() - 1) * m_spacing;
    for (QLayoutItem const* const item : line)
    {
      height = std::max(height, item->sizeHint().expandedTo(item->minimumSize()).height());
      widths.push_back(item->minimumSize().width());
      spare -= widths.back();
    }
    // The expanding widgets grow in equal steps up to their maximum, then the spacers share the rest.
    auto const grows = [](QLayoutItem* item)
    { return item->widget() && (item->expandingDirections() & Qt::Horizontal); };
    for (bool growing = true; spare > 0 && growing;)
    {
      int open = 0;
      for (size_t i = 0; i < line.size(); ++i)
        if (grows(line[i]) && widths[i] < line[i]->maximumSize().width())
          ++open;
      growing = open > 0;
      if (!growing)
        break;
      // If 100 is spare for two widgets and the first can grow by only 10, a step of 50 gives them
      // 10 and 50, and the next round gives the second the other 40. The step is at least 1, so a
      // spare smaller than the number of widgets is still used up.
      int const step = std::max(1, spare / open);
      for (size_t i = 0; i < line.size() && spare > 0; ++i)
        if (grows(line[i]) && widths[i] < line[i]->maximumSize().width())
        {
          int const add = std::min({step, spare, line[i]->maximumSize().width() - widths[i]});
          widths[i] += add;
          spare -= add;
        }
    }
    int spacers = 0;
    for (QLayoutItem* const item : line)
      if (item->spacerItem())
        ++spacers;
    for (size_t i = 0; i < line.size() && spare > 0 && spacers > 0; ++i)
      if (line[i]->spacerItem())
      {
        // Dividing by the spacers still to be served loses no remainder: 10 over three gives 3, 3
        // and 4.
        int const add = spare / spacers--;
        widths[i] += add;
        spare -= add;
      }
    if (apply)
    {
      int x = room.x();
      for (size_t i = 0; i < line.size(); ++i)
      {
        line[i]->setGeometry(QRect(x, y, widths[i], height));
        x += widths[i] + m_spacing;
      }
    }
    y += height + m_spacing;
  }
  if (!lines.empty())
    y -= m_spacing;
  QMargins const margins = contentsMargins();
  return y - room.y() + margins.top() + margins.bottom();
}
