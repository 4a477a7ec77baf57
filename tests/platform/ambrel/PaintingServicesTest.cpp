// Positioned texts: DrawMultiText draws each text exactly as QPainter::drawText does at its baseline,
// repeated texts and texts of several fonts and directions included.
#include "platform/ambrel/PaintingServices.h"
#include "platform/ambrel/TCommonFontSet.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace
{
QImage Drawn(bool multi, QFont const& font, Qt::LayoutDirection direction, QStringList const& names)
{
  QImage image(400, 160, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setFont(font);
  painter.setLayoutDirection(direction);
  painter.setPen(QColor(20, 30, 200));
  TPolyTextVector& texts = ThreadPolyTextVector(0);
  texts.Clear();
  // Crowded like a far zoom's marker strip: the same names again and again, overlapping.
  for (int i = 0; i < 120; ++i)
  {
    QPoint const at(3 * i % 380, 20 + 12 * (i % 11));
    QString const& name = names[i % names.size()];
    if (multi)
      AddPolyText(texts, at.x(), at.y(), name);
    else
      painter.drawText(at + QPoint(0, -4), name);
  }
  if (multi)
    DrawMultiText(painter, texts, -4);
  painter.end();
  return image;
}
} // namespace

TEST(DrawMultiTextTest, DrawsEveryTextAsDrawTextDoes)
{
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
