/*
 * Shows one centred picture, with a size hint its owner can set, and signals resizes and double
 * clicks.
 */
#include "source/metadata/ui/TPictureLabel.h"

TPictureLabel::TPictureLabel(QWidget* parent) : QLabel(parent)
{
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
  setAlignment(Qt::AlignCenter);
  setMinimumSize(16, 16);
}

TPictureLabel::~TPictureLabel() = default;

QSize TPictureLabel::sizeHint() const
{
  // The initial (-1, -1) counts as set; only (0, 0) brings back QLabel's own hint.
  if (m_sizeHint.width() != 0 || m_sizeHint.height() != 0)
    return m_sizeHint;
  return QLabel::sizeHint();
}

void TPictureLabel::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  emit SignalResized();
}

void TPictureLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
  QWidget::mouseDoubleClickEvent(event);
  emit SignalDoubleClick();
}
