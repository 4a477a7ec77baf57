// The browser's top row: one line where every minimum fits, further lines where not, each item whole
// inside the width at its minimum or more, in its order, the lines' spare width to the expanding
// widgets first.
#include "source/workspace/filebrowser/TWrappingRowLayout.h"

#include <QHBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace
{
QWidget* Fixed(QWidget* parent, int width, bool expanding = false)
{
  auto* const widget = new QWidget(parent);
  widget->setMinimumSize(width, 20);
  widget->setMaximumWidth(expanding ? 300 : width);
  widget->setSizePolicy(expanding ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  return widget;
}
} // namespace

TEST(TWrappingRowLayoutTest, ItemsKeepTheirMinimumAndWrapWhereTheWidthEnds)
{
  QWidget host;
  auto* const row = new TWrappingRowLayout(4);
  row->setContentsMargins(2, 2, 2, 2);
  host.setLayout(row);
  // Two buttons as a group, a combo that grows, a spacer, a button, a combo that grows.
  auto* const group = new QHBoxLayout;
  group->setSpacing(0);
  group->setContentsMargins(0, 0, 0, 0);
  std::vector<QWidget*> const grouped = {Fixed(&host, 24), Fixed(&host, 24)};
  for (QWidget* const button : grouped)
    group->addWidget(button);
  row->AddLayout(group);
  QWidget* const lookIn = Fixed(&host, 150, true);
  row->addWidget(lookIn);
  row->AddStretch();
  QWidget* const search = Fixed(&host, 24);
  row->addWidget(search);
  QWidget* const filter = Fixed(&host, 150, true);
  row->addWidget(filter);
  std::vector<QWidget*> const items = {grouped[0], grouped[1], lookIn, search, filter};

  EXPECT_EQ(row->minimumSize().width(), 150 + 4) << "the widest item and the margins";
  EXPECT_EQ(row->sizeHint().width(), 48 + 150 + 24 + 150 + 4 * 4 + 4) << "the spacer holds no width";

  struct Case
  {
    int width;
    int lines;
  };
  // One line from the sum of the minimums (48 + 150 + 24 + 150, four gaps, margins) on; at the
  // narrowest each combo takes a line of its own.
  for (Case const c : {Case{900, 1}, Case{48 + 150 + 24 + 150 + 4 * 4 + 4, 1}, Case{380, 2}, Case{210, 2},
                       Case{160, 4}, Case{154, 4}})
  {
    SCOPED_TRACE(c.width);
    int const height = row->heightForWidth(c.width);
    EXPECT_EQ(height, c.lines * 20 + (c.lines - 1) * 4 + 4);
    row->setGeometry(QRect(0, 0, c.width, height));
    QRect const room(2, 2, c.width - 4, height - 4);
    QList<int> tops;
    for (size_t i = 0; i < items.size(); ++i)
    {
      QRect const place = items[i]->geometry();
      EXPECT_TRUE(room.contains(place)) << "item " << i;
      EXPECT_GE(place.width(), items[i]->minimumWidth()) << "item " << i;
      if (!tops.contains(place.top()))
        tops << place.top();
      if (i > 0)
      {
        QRect const before = items[i - 1]->geometry();
        // In order: further right on the same line, or on a later line.
        EXPECT_TRUE((place.top() == before.top() && place.left() > before.right()) ||
                    place.top() > before.top())
            << "item " << i;
      }
    }
    EXPECT_EQ(tops.size(), c.lines);
  }
  // On one line with room to spare the combos grow, up to their maximum.
  row->setGeometry(QRect(0, 0, 900, row->heightForWidth(900)));
  EXPECT_EQ(lookIn->width(), 300);
  EXPECT_EQ(filter->width(), 300);
  EXPECT_GT(search->x(), lookIn->geometry().right() + 4) << "the spacer takes the rest";
  EXPECT_EQ(filter->geometry().right(), 900 - 2 - 1);
}
