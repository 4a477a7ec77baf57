// Positioned texts: DrawMultiText draws each text exactly as QPainter::drawText does at its baseline,
// repeated texts and texts of several fonts and directions included.
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TCommonFontSet.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{
// Paints the same 120 texts either one by one with drawText or gathered for DrawMultiText. Font,
// direction, pen, positions and image are common to both ways, so the two images can be compared
// whole with ==.
QImage Drawn(bool multi, QFont const& font, Qt::LayoutDirection direction, QStringList const& names)
{
  QImage image(400, 160, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setLayoutDirection(direction);
  painter.setPen(QColor(20, 30, 200));
  TPolyTextVector& texts = ThreadPolyTextVector(0);
  // The list comes by reference from outside this function, so texts of an earlier call may still
  // be in it; without clearing they would be drawn again.
  texts.Clear();
  // Crowded like a far zoom's marker strip: the same names again and again, overlapping.
  for (int i = 0; i < 120; ++i)
  {
    // x runs from 0 to 357 in steps of 3, y through 11 rows from 20 to 140. With 7 names and 11
    // rows, a name comes back on another row each time: i = 13 puts names[6] at (39, 44).
    QPoint const at(3 * i % 380, 20 + 12 * (i % 11));
    QString const& name = names[i % names.size()];
    if (multi)
      AddPolyText(texts, at.x(), at.y(), name);
    else
      painter.drawText(at + QPoint(0, -4), name);
  }
  // The offset of -4 is given once for the whole list here, while the direct way adds it to each
  // point: a text at y = 20 has its baseline at 16 in both.
  if (multi)
    DrawMultiText(painter, texts, -4);
  // Painting has to end before the image is handed out, or the painter would still be active on
  // it.
  painter.end();
  return image;
}
} // namespace

TEST(DrawMultiTextTest, DrawsEveryTextAsDrawTextDoes)
{
  // Besides plain names there are an empty text, one with a tab, accented letters, and Hebrew
  // followed by digits, where both writing directions meet in one text.
  QStringList const names{QStringLiteral("m"),
                          QStringLiteral("Marker 12"),
                          QStringLiteral("+3.50 dB"),
                          QString::fromUtf8("Überspielung é"),
                          QString(),
                          QStringLiteral("Tab\there"),
                          QString::fromUtf8("שלום 12")};
  for (QFont const& font : {TCommonFontSet::Font(2), TCommonFontSet::Font(4), QFont()})
    for (Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft})
    {
      SCOPED_TRACE(font.toString().toStdString() + (direction == Qt::LeftToRight ? " ltr" : " rtl"));
      QImage const reference = Drawn(false, font, direction, names);
      // Twice: the second time the texts come from what the first shaped.
      EXPECT_EQ(Drawn(true, font, direction, names), reference);
      EXPECT_EQ(Drawn(true, font, direction, names), reference);
    }
}

// Each component goes in a straight line from a to b, alpha too. At fraction 2 red would be 510
// and alpha 255 - 400 = -145; they end at 255 and 0.
TEST(ColorInBetweenRgbTest, MixesEachComponentByTheFraction)
{
  QColor const a(0, 100, 200, 255);
  QColor const b(255, 0, 100, 55);
  EXPECT_EQ(ColorInBetweenRgb(a, b, 0), a);
  EXPECT_EQ(ColorInBetweenRgb(a, b, 1), b);
  // Half-way, red is 127.5 and expected rounded up to 128; alpha is 255 - 100 = 155.
  EXPECT_EQ(ColorInBetweenRgb(a, b, 0.5), QColor(128, 50, 150, 155));
  // Past the ends the components stay within 0..255.
  EXPECT_EQ(ColorInBetweenRgb(a, b, 2), QColor(255, 0, 0, 0));
}

TEST(GradientRectVTest, WithoutABottomColourTheTopColourFillsThePart)
{
  QImage image(10, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  // The part covers columns 2 to 5 and rows 5 to 14, so (5, 14) is its last pixel, and (6, 14) and
  // (2, 15) are the first ones outside. The invalid QColor() is the missing bottom colour.
  GradientRectV(painter, QRect(0, 0, 10, 20), QRect(2, 5, 4, 10), QColor(10, 20, 30), QColor(), 1, 0);
  painter.end();
  EXPECT_EQ(image.pixelColor(2, 5), QColor(10, 20, 30));
  EXPECT_EQ(image.pixelColor(5, 14), QColor(10, 20, 30));
  EXPECT_EQ(image.pixelColor(6, 14), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(2, 15), QColor(Qt::white));
}

TEST(GradientRectTLTest, RunsFromTheTopLeftCornerToTheBottomRightOneInsideTheRectangle)
{
  QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  GradientRectTL(painter, QRect(10, 10, 20, 20), QColor(0, 0, 0), QColor(0, 0, 250));
  painter.end();
  // The two colours differ in blue alone, so blue tells how far along the gradient a pixel lies.
  auto blue = [&image](int x, int y) { return image.pixelColor(x, y).blue(); };
  EXPECT_LE(blue(10, 10), 15);
  EXPECT_GE(blue(29, 29), 235);
  // The other two corners lie half-way along the diagonal.
  EXPECT_NEAR(blue(29, 10), 125, 15);
  EXPECT_NEAR(blue(10, 29), 125, 15);
  EXPECT_EQ(image.pixelColor(9, 9), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));
}

TEST(DrawPositionLineTest, ADarkCoreBetweenLightColumnsOverTheInclusiveSpan)
{
  QImage image(10, 20, QImage::Format_ARGB32_Premultiplied);
  image.fill(QColor(100, 100, 100));
  QPainter painter(&image);
  // Column 5 from row 3 to row 12, both ends included: rows 2 and 13 must keep the background. The
  // second line ends one row above its start and so is empty; its column 8 lies clear of the first
  // line's light columns 4 and 6.
  DrawPositionLine(painter, 5, 3, 12);
  DrawPositionLine(painter, 8, 10, 9);
  painter.end();
  EXPECT_EQ(image.pixelColor(5, 3), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, 12), QColor(Qt::black));
  EXPECT_EQ(image.pixelColor(5, 13), QColor(100, 100, 100));
  EXPECT_EQ(image.pixelColor(5, 2), QColor(100, 100, 100));
  // The background has a lightness of 100, so the columns beside the core must be lighter than
  // what was there before.
  EXPECT_GT(image.pixelColor(4, 8).lightness(), 100);
  EXPECT_GT(image.pixelColor(6, 8).lightness(), 100);
  // An empty span draws nothing.
  EXPECT_EQ(image.pixelColor(8, 9), QColor(100, 100, 100));
}
