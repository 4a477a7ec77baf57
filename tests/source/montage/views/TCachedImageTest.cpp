// The cached picture of the track area is drawn again when marked or when the widget's size
// changes, and the track area's cursor widgets fill themselves with opaque magenta.
#include "source/montage/views/TCachedImage.h"

#include "source/montage/views/TTrackArea.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{
TEST(TCachedImageTest, ASizeChangeOrADirtyMarkAsksForARedraw)
{
  TCachedImage cache;
  EXPECT_TRUE(cache.NeedsRedraw(QSize(100, 50)));
  EXPECT_EQ(cache.GetImage().size(), QSize(100, 50));
  cache.SetDirty(false);
  EXPECT_FALSE(cache.NeedsRedraw(QSize(100, 50)));
  EXPECT_TRUE(cache.NeedsRedraw(QSize(101, 50)));
  EXPECT_TRUE(cache.IsDirty());
  cache.SetDirty(false);
  cache.SetDirty();
  EXPECT_TRUE(cache.NeedsRedraw(QSize(101, 50)));
  // An empty widget has no picture.
  cache.SetDirty(false);
  EXPECT_TRUE(cache.NeedsRedraw(QSize(0, 50)));
  EXPECT_TRUE(cache.GetImage().isNull());
}

TEST(TAudioCursorTest, PaintsOpaqueMagentaAndLetsTheMouseThrough)
{
  QWidget parent;
  TAudioCursor cursor(&parent, 1);
  EXPECT_EQ(cursor.GetKind(), 1);
  EXPECT_FALSE(cursor.isVisibleTo(&parent));
  EXPECT_TRUE(cursor.testAttribute(Qt::WA_TransparentForMouseEvents));
  cursor.resize(3, 4);
  QImage const image = cursor.grab().toImage();
  EXPECT_EQ(image.pixelColor(1, 2), QColor(255, 0, 255, 255));
  EXPECT_EQ(TAudioCursor(&parent, 0).GetKind(), 0);
}
} // namespace
