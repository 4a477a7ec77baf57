// Small widget helpers of the framework.
#include "platform/ambrel/WidgetHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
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
