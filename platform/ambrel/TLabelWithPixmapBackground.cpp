/*
 * Paints the stored picture scaled to the label's rectangle, then lets QLabel draw over it.
 */
#include "platform/ambrel/TLabelWithPixmapBackground.h"

#include <QPainter>

TLabelWithPixmapBackground::TLabelWithPixmapBackground(QWidget* parent) : QLabel(parent) {}

TLabelWithPixmapBackground::~TLabelWithPixmapBackground() = default;

void TLabelWithPixmapBackground::SetBackgroundPixmap(QPixmap const& pixmap)
{
  m_background = pixmap;
  update();
}

void TLabelWithPixmapBackground::paintEvent(QPaintEvent* event)
{
  if (!m_background.isNull())
  {
    // The inner scope ends this painter before QLabel opens its own on the same widget.
    QPainter painter(this);
    painter.drawPixmap(rect(), m_background);
  }
  QLabel::paintEvent(event);
}
