// The framework's numbered fonts: font n is the application font at the pixel height of entry n of a
// fixed table (numbers beyond it take its last entry), in a style: 0 plain, 1 bold. Needs a
// QGuiApplication; main thread (the application font).
#pragma once

#include <QFont>

class TCommonFontSet
{
public:
  static QFont Font(int number, int style = 0);
  // The line height of that font in pixels.
  static int Height(int number, int style = 0);
  // The number of the largest font whose line height, plus margin, is at most height (bold: style 1);
  // -1 when none is. smallerOnly keeps the search among the table's fonts (the only choice here).
  static int FindBestFontForHeight(int height, bool smallerOnly, int margin, bool bold);
  static int Count();
};
