/*
 * Records a swept rectangle and draws it with a QRubberBand created on first use as a child of the
 * widget.
 */
#include "platform/ambrel/TRubberBand.h"

#include <QRubberBand>
#include <QWidget>

TRubberBand::TRubberBand(QWidget* widget) : m_widget(widget) {}

TRubberBand::~TRubberBand()
{
  delete m_band.data();
}

void TRubberBand::ProcessRubberBand(QRect const& rect, int)
{
  // Tested before normalized() below swaps the edges and loses the direction.
  m_inverted = rect.right() < rect.left() || rect.bottom() < rect.top();
  m_rect = rect.normalized();
  if (!m_widget)
    return;
  if (!m_band)
    m_band = new QRubberBand(QRubberBand::Rectangle, m_widget);
  m_band->setGeometry(m_rect);
  m_band->show();
  m_visible = true;
}

void TRubberBand::Hide()
{
  if (m_band)
    m_band->hide();
  m_visible = false;
}
