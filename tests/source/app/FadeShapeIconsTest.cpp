// Generated fade-shape icons: the curves behind them, and the pictures the application draws for them
// when the framework asks by name.
#include "platform/ambrel/TAmbrelImage.h"
#include "source/montage/FadeShapes.h"
#include "source/montage/ui/FadePixmaps.h"

#include <QImage>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
TEST(FadeShapeIcons, CurvesEndAtZeroAndOne)
{
  for (std::uint32_t code = 0; code <= 7; ++code)
  {
    for (std::uint32_t complement : {0u, 0x40000u, 0x80000u, 0xc0000u})
    {
      SCOPED_TRACE(testing::Message() << code << " " << complement);
      std::uint32_t const flags = (code << 20) | complement;
      // The stored constants leave the logarithmic complements a hair off their ends.
      EXPECT_NEAR(EvaluateFadeShape(flags, 0.0), 0.0f, 1e-4);
      EXPECT_NEAR(EvaluateFadeShape(flags, 1.0), 1.0f, 1e-4);
      float const middle = EvaluateFadeShape(flags, 0.5);
      EXPECT_GT(middle, 0.0f);
      EXPECT_LT(middle, 1.0f);
    }
  }
  EXPECT_FLOAT_EQ(EvaluateFadeShape(4u << 20, 0.5), 0.25f);
  EXPECT_FLOAT_EQ(EvaluateFadeShape(2u << 20, 0.25), 0.5f);
  // Equal power: the complement of a linear fade-out keeps the power constant.
  EXPECT_NEAR(EvaluateFadeShape(0x80000, 0.5), std::sqrt(0.75), 1e-6);
}

QImage Drawn(char const* name, int size)
{
  return DrawFadeShapeIcon(QString::fromLatin1(name), size).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The framework hands generated names to the application with the size taken off.
TEST(FadeShapeIcons, IconsAreDrawnThroughTheApplication)
{
  QIcon const icon = Icon(QStringLiteral("@fade_in_sinus 24"));
  ASSERT_FALSE(icon.isNull());
  QImage const viaIcon = icon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_EQ(viaIcon, Drawn("@fade_in_sinus", 24));
  EXPECT_TRUE(Icon(QStringLiteral("@fade_in_sinus")).isNull());
  EXPECT_TRUE(Icon(QStringLiteral("@fade_in_sinus big")).isNull());
}
} // namespace
