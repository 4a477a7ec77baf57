// The wait cursor of a scoped object: shown once however often it is asked for, and removed only
// as far as the object itself set it, so another owner's cursor stays.
#include "platform/ambrel/TScopedWaitCursor.h"

#include <QApplication>
#include <QCursor>

#include <gtest/gtest.h>

namespace
{
Qt::CursorShape OverrideShape()
{
  QCursor const* cursor = QApplication::overrideCursor();
  return cursor ? cursor->shape() : Qt::BitmapCursor;
}
} // namespace

TEST(TScopedWaitCursor, ShowsOnceAndRemovesOnlyItsOwnCursor)
{
  ASSERT_EQ(nullptr, QApplication::overrideCursor());
  // Another owner's cursor underneath must outlive every unset of ours.
  QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
  {
    TScopedWaitCursor cursor(false);
    EXPECT_EQ(Qt::CrossCursor, OverrideShape()) << "made inactive";
    cursor.SetCursorNow();
    cursor.SetCursorNow();
    EXPECT_EQ(Qt::WaitCursor, OverrideShape());
    cursor.UnsetCursorNow();
    EXPECT_EQ(Qt::CrossCursor, OverrideShape()) << "asked twice, shown once";
    cursor.UnsetCursorNow();
    EXPECT_EQ(Qt::CrossCursor, OverrideShape()) << "a second unset restores nothing";
    cursor.SetCursorNow();
  }
  EXPECT_EQ(Qt::CrossCursor, OverrideShape()) << "the destructor removes what it shows";
  {
    TScopedWaitCursor const scoped;
    EXPECT_EQ(Qt::WaitCursor, OverrideShape());
  }
  EXPECT_EQ(Qt::CrossCursor, OverrideShape());
  QApplication::restoreOverrideCursor();
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}
