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
