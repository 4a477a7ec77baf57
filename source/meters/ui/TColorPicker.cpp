/*
 * Holds the chosen colour and mirrors it as a framed swatch icon. A click runs the dialog, and the
 * new colour is stored before the signal goes out, so a receiver can already read it from the
 * button.
 */
#include "source/meters/ui/TColorPicker.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

TColorPicker::TColorPicker(QWidget* parent) : QToolButton(parent)
{
  // SetColor sizes the swatch by the icon size, so this has to come first.
  setIconSize(QSize(32, 14));
  SetColor(Qt::black);
  connect(this, &QToolButton::clicked, this, &TColorPicker::Choose);
}

TColorPicker::~TColorPicker() = default;

void TColorPicker::SetColor(QColor const& color)
{
  m_color = color;
  QPixmap swatch(iconSize());
  swatch.fill(color);
  QPainter painter(&swatch);
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  setIcon(QIcon(swatch));
}

void TColorPicker::Choose()
{
  QColor const chosen = QColorDialog::getColor(m_color, this, QString(), QColorDialog::ShowAlphaChannel);
  // A cancelled dialog returns an invalid colour.
  if (!chosen.isValid() || chosen == m_color)
    return;
  SetColor(chosen);
  emit SignalColorChanged(chosen);
}
