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
  return DrawFadeShapeIcon(QString::fromLatin1(name), size).toImage().convertToFormat(QImage::Format_ARGB32);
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
  EXPECT_EQ(DrawFadeShapeIcon(QStringLiteral("@fade_in_linear"), 4).size(), QSize(4, 4));
  EXPECT_TRUE(DrawFadeShapeIcon(QStringLiteral("@fade_in_linear"), 0).isNull());
}
// The icon's curve: 4s - 15 points a quarter pixel apart, inside the 2-pixel margins, by name.
TEST(FadePixmaps, CurvesSpanTheirMarginsByName)
{
  struct Row
  {
    char const* name;
    int size;
    double firstY, lastY;
  } const rows[] = {
      {"@fade_in_linear", 16, 14, 2},    {"@fade_out_linear", 16, 2, 14}, {"@fade_in_exp_plus", 32, 30, 2},
      {"@fade_out_sinus_ep", 16, 2, 14}, {"@fade_in_log_mid", 24, 22, 2}, {"@fade_in_unknown", 16, 14, 2},
  };
  for (Row const& row : rows)
  {
    SCOPED_TRACE(row.name);
    QPolygonF const curve = FadeShapeIconCurve(QString::fromLatin1(row.name), row.size);
    ASSERT_EQ(curve.size(), 4 * row.size - 15);
    EXPECT_DOUBLE_EQ(curve.first().x(), 2);
    EXPECT_DOUBLE_EQ(curve.last().x(), row.size - 2);
    EXPECT_DOUBLE_EQ(curve[1].x() - curve[0].x(), 0.25);
    EXPECT_NEAR(curve.first().y(), row.firstY, 1e-3);
    EXPECT_NEAR(curve.last().y(), row.lastY, 1e-3);
  }
  // The log shape (code 6) rises fastest at the start, the exponential (code 4) slowest.
  double const quarterLog = FadeShapeIconCurve(QStringLiteral("@fade_in_log"), 16)[12].y();
  double const quarterExp = FadeShapeIconCurve(QStringLiteral("@fade_in_exp"), 16)[12].y();
  EXPECT_LT(quarterLog, 8);
  EXPECT_GT(quarterExp, 12);
  EXPECT_TRUE(FadeShapeIconCurve(QStringLiteral("@fade_in_linear"), 4).isEmpty());
}
} // namespace
