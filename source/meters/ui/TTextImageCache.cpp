/*
 * Draws a text either directly or from a small ring of ready images, keyed by text and pen colour
 * under one shared font. A miss lays the text out into the next slot and then takes the same path
 * as a hit: place the image, answer the stored advance. The slots live across calls, so a font
 * change must empty them first.
 */
#include "source/meters/ui/TTextImageCache.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QTransform>

#include <algorithm>

int TTextImageCache::Draw(QPainter& painter, int x, int baseline, QString const& text)
{
  // An image of another resolution than the device, or a device that scales, would not match.
  static int const imageDpi = QImage(1, 1, QImage::Format_ARGB32_Premultiplied).logicalDpiY();
  QPaintDevice const* const device = painter.device();
  // A scaling transform ranks above TxTranslate and so goes to drawText. Empty text must go there
  // too, because an empty string marks a free slot.
  if (painter.deviceTransform().type() > QTransform::TxTranslate ||
      painter.testRenderHint(QPainter::TextAntialiasing) || text.isEmpty() || !device ||
      device->logicalDpiY() != imageDpi)
  {
    painter.drawText(x, baseline, text);
    return QFontMetrics(painter.font()).horizontalAdvance(text);
  }
  if (!(painter.font() == m_font))
  {
    for (TEntry& entry : m_entries)
      entry.text.clear();
    m_font = painter.font();
  }
  QRgb const colour = painter.pen().color().rgba();
  TEntry* found = nullptr;
  for (TEntry& entry : m_entries)
    if (entry.colour == colour && !entry.text.isEmpty() && entry.text == text)
    {
      found = &entry;
      break;
    }
  if (!found)
  {
    found = &m_entries[m_next];
    // Slots are reused in turn: the seventeenth miss overwrites the first slot, however recently
    // that was drawn.
    m_next = (m_next + 1) % m_entries.size();
    QFontMetrics const metrics(m_font);
    // The line's whole height and advance and the glyphs' own box, with room around them: a glyph
    // may reach beyond what the metrics tell.
    QRect const glyphs = metrics.boundingRect(text);
    // With ascent 10, height 13, advance 20 and glyphs inside that, the box starts at (-4, -14)
    // and measures 28 by 21, and the text's origin lies at (4, 14) in the image.
    QRect const box = glyphs
                          .united(QRect(0, -metrics.ascent(), std::max(1, metrics.horizontalAdvance(text)),
                                        metrics.height()))
                          .adjusted(-4, -4, 4, 4);
    found->image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
    found->image.fill(Qt::transparent);
    QPainter image(&found->image);
    image.setRenderHint(QPainter::TextAntialiasing, false);
    image.setFont(m_font);
    image.setPen(painter.pen().color());
    image.drawText(-box.left(), -box.top(), text);
    image.end();
    found->offset = box.topLeft();
    found->advance = metrics.horizontalAdvance(text);
    found->text = text;
    found->colour = colour;
  }
  painter.drawImage(x + found->offset.x(), baseline + found->offset.y(), found->image);
  return found->advance;
}
