// TTextImageCache: draws short texts that come back from paint to paint (meter readouts) as images of
// their glyphs, laid out once, when the painter only translates and draws glyphs without smoothing:
// then the image lands on exactly the pixels drawText would. Otherwise it is drawText. Main thread.
#pragma once

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRgb>
#include <QString>

#include <array>
#include <cstddef>

class QPainter;

class TTextImageCache
{
public:
  // The text at its baseline in the painter's font and pen, as drawText(x, baseline, text) draws it;
  // answers its advance.
  int Draw(QPainter& painter, int x, int baseline, QString const& text);

private:
  struct TEntry
  {
    QString text;
    QRgb colour = 0;
    QImage image;
    QPoint offset; // of the image's top left from the baseline origin
    int advance = 0;
  };
  std::array<TEntry, 16> m_entries;
  size_t m_next = 0;
  QFont m_font;
};
