// The fade icons' pictures: the curve inside its margins, the complements, unknown shapes and sizes.
#include "source/montage/ui/FadePixmaps.h"

#include <QImage>
#include <gtest/gtest.h>

namespace
{
bool Painted(QImage const& image, int x, int y)
{
  return qAlpha(image.pixel(x, y)) > 64;
}

QImage Drawn(char const* name, int size)
{
  return GetFadePixmap(QString::fromLatin1(name), size).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(FadePixmaps, PicturesRunInsideTheirMargins)
{
  QImage const in = Drawn("@fade_in_linear", 16);
  ASSERT_EQ(in.size(), QSize(16, 16));
  EXPECT_TRUE(Painted(in, 2, 14));
  EXPECT_TRUE(Painted(in, 8, 8));
  EXPECT_TRUE(Painted(in, 14, 2));
  EXPECT_FALSE(Painted(in, 14, 14));
  EXPECT_FALSE(Painted(in, 2, 2));
  EXPECT_FALSE(Painted(in, 0, 15));

  // The mean complement of the exponential falls from the top left to the bottom right.
  QImage const out = Drawn("@fade_out_exp_plus_mid", 16);
  EXPECT_TRUE(Painted(out, 2, 2));
  EXPECT_TRUE(Painted(out, 14, 14));
  EXPECT_FALSE(Painted(out, 2, 14));

  EXPECT_EQ(Drawn("@fade_in_nosuchshape", 16), in);
  // Too small for a curve, and no size at all.
  EXPECT_EQ(GetFadePixmap(QStringLiteral("@fade_in_linear"), 4).size(), QSize(4, 4));
  EXPECT_TRUE(GetFadePixmap(QStringLiteral("@fade_in_linear"), 0).isNull());
}
} // namespace
