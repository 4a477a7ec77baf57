// Finding a level meter pane's bars in its grab: the panes paint flat colours, so a bar is a run of
// pixels that differ from the background. Main thread.
#pragma once

#include <QColor>
#include <QImage>

#include <utility>

// The first run, from the top, of pixels in column x (logical pixels) that are not the background
// (or, with lit, that have the colour lit): its first and last row in device pixels; (-1, -1) when
// there is none.
inline std::pair<int, int> FirstBarRows(QImage const& image, int x, QColor const& background,
                                        bool byColour = false)
{
  int const column = int(x * image.devicePixelRatio());
  int first = -1;
  for (int y = 0; y < image.height(); ++y)
  {
    bool const lit = byColour ? QColor(image.pixel(column, y)) == background
                              : QColor(image.pixel(column, y)) != background;
    if (lit && first < 0)
      first = y;
    if (!lit && first >= 0)
      return {first, y - 1};
  }
  return {first, first < 0 ? -1 : image.height() - 1};
}

// The longest horizontal run of the colour in any row: first column, last column and row, in device
// pixels; (-1, -1, -1) when the colour does not appear.
struct TColourRun
{
  int left = -1, right = -1, row = -1;
  int Length() const { return left < 0 ? 0 : right - left + 1; }
};
inline TColourRun LongestRun(QImage const& image, QColor const& colour)
{
  TColourRun best;
  for (int y = 0; y < image.height(); ++y)
  {
    int start = -1;
    for (int x = 0; x <= image.width(); ++x)
    {
      bool const match = x < image.width() && QColor(image.pixel(x, y)) == colour;
      if (match && start < 0)
        start = x;
      if (!match && start >= 0)
      {
        if (x - start > best.Length())
          best = {start, x - 1, y};
        start = -1;
      }
    }
  }
  return best;
}
