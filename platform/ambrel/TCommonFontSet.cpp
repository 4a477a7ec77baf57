#include "platform/ambrel/TCommonFontSet.h"

#include <QFontMetrics>
#include <QGuiApplication>

namespace
{
int const kPixelHeights[] = {8, 9, 10, 10, 11, 11, 12, 12, 13, 14, 16, 18, 20, 24};
int const kCount = int(sizeof(kPixelHeights) / sizeof(kPixelHeights[0]));
} // namespace

QFont TCommonFontSet::Font(int number, int style)
{
  int const index = number < 0 ? 0 : (number >= kCount ? kCount - 1 : number);
  QFont font = QGuiApplication::font();
  font.setPixelSize(kPixelHeights[index]);
  font.setBold(style == 1);
  return font;
}

int TCommonFontSet::Height(int number, int style)
{
  return QFontMetrics(Font(number, style)).height();
}

int TCommonFontSet::FindBestFontForHeight(int height, bool, int margin, bool bold)
{
  for (int number = kCount - 1; number >= 0; --number)
    if (Height(number, bold ? 1 : 0) + margin <= height)
      return number;
  return -1;
}

int TCommonFontSet::Count()
{
  return kCount;
}
