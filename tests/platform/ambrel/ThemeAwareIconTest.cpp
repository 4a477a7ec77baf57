// A drawn icon made theme-aware takes the theme's colour for its normal state and keeps each pixel's
// opacity, at the icon's own sizes or the size asked for.
#include "platform/ambrel/ModernStyle.h"
#include "platform/ambrel/TAmbrelImage.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <gtest/gtest.h>

namespace
{
// A black diagonal, antialiased, on a transparent square.
QPixmap Diagonal(int size)
{
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(2, size - 2, size - 2, 2);
  return pixmap;
}
} // namespace

TEST(ThemeAwareIconTest, TheNormalStateTakesTheThemeColourAndEveryPixelKeepsItsOpacity)
{
  QPalette const kept = QApplication::palette();
  QPalette palette = kept;
  palette.setColor(QPalette::ButtonText, QColor(200, 100, 50));
  QApplication::setPalette(palette);
  QColor const ink = DefaultThemeAwareColors(nullptr).first;
  ASSERT_EQ(ink, QColor(200, 100, 50));

  for (int size : {16, 32})
  {
    SCOPED_TRACE(size);
    QImage const plain = Diagonal(size).toImage().convertToFormat(QImage::Format_ARGB32);
    QIcon const themed = BuildThemeAwareIcon(QIcon(Diagonal(size)), nullptr, 99);
    ASSERT_FALSE(themed.isNull());
    EXPECT_EQ(themed.availableSizes(), QList<QSize>{QSize(size, size)}) << "the icon's own size";
    QImage const image = themed.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
      {
        QRgb const was = plain.pixel(x, y);
        QRgb const now = image.pixel(x, y);
        ASSERT_EQ(qAlpha(now), qAlpha(was)) << x << "," << y;
        if (qAlpha(now) == 255)
        {
          ++opaque;
          EXPECT_EQ(QColor(now), ink) << x << "," << y;
        }
      }
    EXPECT_GT(opaque, 0);
  }
  EXPECT_TRUE(BuildThemeAwareIcon(QIcon(), nullptr).isNull());
  QApplication::setPalette(kept);
}

// A deferred icon is made at the first question asked of it, once for every copy that shares it, and
// shows exactly what the icon made at once shows.
TEST(ThemeAwareIconTest, DeferredIconIsMadeOnceWhenFirstAskedAndEqualsTheIconMadeAtOnce)
{
  int made = 0;
  auto const make = [&made]
  {
    ++made;
    return BuildThemeAwareIcon(QIcon(Diagonal(32)), nullptr);
  };
  QIcon const direct = make();
  made = 0;
  QIcon const deferred = DeferredIcon(make);
  QIcon const shared = deferred;
  EXPECT_FALSE(deferred.isNull());
  EXPECT_EQ(made, 0) << "nothing is drawn before the icon is asked for";
  EXPECT_EQ(shared.availableSizes(), direct.availableSizes());
  EXPECT_EQ(made, 1);
  for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected})
    for (int size : {16, 32, 48})
    {
      SCOPED_TRACE(testing::Message() << mode << " " << size);
      EXPECT_EQ(deferred.actualSize(QSize(size, size), mode), direct.actualSize(QSize(size, size), mode));
      EXPECT_EQ(deferred.pixmap(size, mode).toImage(), direct.pixmap(size, mode).toImage());
    }
  // Painted into a picture as a button paints it.
  QImage painted(40, 40, QImage::Format_ARGB32_Premultiplied);
  QImage expected = painted;
  painted.fill(Qt::transparent);
  expected.fill(Qt::transparent);
  {
    QPainter painter(&painted);
    deferred.paint(&painter, QRect(4, 4, 32, 32));
    QPainter reference(&expected);
    direct.paint(&reference, QRect(4, 4, 32, 32));
  }
  EXPECT_EQ(painted, expected);
  EXPECT_EQ(made, 1) << "made once for all its copies";
}
