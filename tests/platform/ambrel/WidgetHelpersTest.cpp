// Small widget helpers of the framework.
#include "platform/ambrel/WidgetHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHoverEvent>
#include <QLabel>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QWidget>
#include <gtest/gtest.h>

// A widget that keeps its place while hidden leaves its neighbour where it was; one that does not
// lets the neighbour move into its place.
TEST(WidgetHelpersTest, RetainSizeWhenHiddenKeepsTheNeighbourInPlace)
{
  for (bool const retain : {true, false})
  {
    QWidget row;
    auto* const layout = new QHBoxLayout(&row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* const first = new QLabel(QStringLiteral("first"));
    auto* const second = new QLabel(QStringLiteral("second"));
    first->setFixedWidth(80);
    second->setFixedWidth(80);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addStretch();
    row.resize(400, 30);
    SetRetainSizeWhenHidden(first, retain);
    row.show();
    layout->activate();
    int const before = second->x();
    first->hide();
    layout->activate();
    EXPECT_EQ(second->x() == before, retain) << retain;
  }
  SetRetainSizeWhenHidden(nullptr, true); // nothing to do, no crash
}

namespace
{
// Shows which tab the bar paints as under the mouse.
class THoverTabBar : public QTabBar
{
public:
  using QTabBar::QTabBar;
  bool IsHovered(int index) const
  {
    QStyleOptionTab option;
    initStyleOption(&option, index);
    return option.state.testFlag(QStyle::State_MouseOver);
  }
};
} // namespace

TEST(WidgetHelpersTest, ASimulatedHoverLeaveLeavesNoTabHighlighted)
{
  THoverTabBar bar;
  bar.setAttribute(Qt::WA_Hover);
  bar.addTab(QStringLiteral("One"));
  bar.addTab(QStringLiteral("Two"));
  bar.resize(200, 30);
  bar.show();
  QPoint const inside = bar.tabRect(1).center();
  QHoverEvent move(QEvent::HoverMove, inside, inside);
  QApplication::sendEvent(&bar, &move);
  ASSERT_TRUE(bar.IsHovered(1)) << "the mouse over the second tab";
  SimulateHoverLeave(&bar);
  EXPECT_FALSE(bar.IsHovered(1));
  EXPECT_FALSE(bar.IsHovered(0));
  SimulateHoverLeave(nullptr);
}
