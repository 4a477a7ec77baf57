/*
 * Checks a pair of view pointers of which the active one accepts null while the last one ignores
 * it, and which both turn null once their object is destroyed.
 */
#include "source/documents/TActiveAndLast.h"

#include <QObject>
#include <gtest/gtest.h>

#include <memory>

TEST(TActiveAndLastTest, LastFollowsOnlyObjectsThatAreNotNullAndBothLetGoOfDestroyedOnes)
{
  TActiveAndLast<QObject> views;
  auto first = std::make_unique<QObject>();
  auto second = std::make_unique<QObject>();

  views.SetActiveView(first.get());
  EXPECT_EQ(views.GetActiveView(), first.get());
  EXPECT_EQ(views.GetLastView(), first.get());

  views.SetActiveView(nullptr);
  EXPECT_EQ(views.GetActiveView(), nullptr);
  EXPECT_EQ(views.GetLastView(), first.get());

  views.SetLastView(second.get());
  views.SetLastView(nullptr);
  EXPECT_EQ(views.GetLastView(), second.get());

  views.SetActiveView(second.get());
  // Both pointers hold second here, so a single destruction tests both.
  second.reset();
  EXPECT_EQ(views.GetActiveView(), nullptr);
  EXPECT_EQ(views.GetLastView(), nullptr);
}
