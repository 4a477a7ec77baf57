#include "source/waveeditor/views/TLevelRuler.h"

#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/views/TWaveControl.h"

#include <QPainter>

TLevelRulerFormat g_levelRulerFormat;

TLevelRuler::TLevelRuler(QWidget* parent) : QWidget(parent), m_pane(qobject_cast<TWaveControl*>(parent))
{
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::SizeHorCursor);
  setAcceptDrops(true);
}

void TLevelRuler::SetUnitAndStyle(int unit)
{
  m_unit = unit;
  ApplyStyle();
}

void TLevelRuler::SetUnit(int unit)
{
  m_unit = unit;
  update();
}

void TLevelRuler::_UpdatedWaveStyle(EChange)
{
  ApplyStyle();
  update();
}

void TLevelRuler::ApplyStyle()
{
  if (!m_pane)
    return;
  TLevelRulerStyle const& style = m_pane->GetStyle().m_levelRuler;
  setFixedWidth(style.font == 2 ? 35 : style.font == 0 ? 30 : 40);
  setVisible(style.mode != 0);
}

void TLevelRuler::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  painter.fillRect(rect(), palette().window());
}
