/*
 * Draws one tick for each pixel row that TLevelSliderHost::TickRows() marks with a level, and a
 * label beside the major ones if labels were asked for. The rows are not computed here but taken
 * from the host, counted from the widget's top, so a ruler matches a fader only at the same top
 * and height. The host's SignalTicksUpdated triggers a repaint, which reads the table afresh.
 */
#include "source/mastersection/ui/TMasterSectionRuler.h"

#include "core/text/NumberFormatting.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "source/mastersection/ui/TLevelSliderHost.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>

#include <cstdlib>

namespace MasterSection
{
// Major steps widen with the distance from 0 dB: 1 dB up to 3, 3 dB up to 6, 12 dB up to 48, then
// 24 dB. So -600 is major, 450 leaves 150 and is minor, and 6000 leaves 1200 and is minor too.
bool IsMajorTick(int hundredths)
{
  int const magnitude = std::abs(hundredths);
  int const unit = magnitude <= 300 ? 100 : magnitude <= 600 ? 300 : magnitude <= 4800 ? 1200 : 2400;
  return hundredths % unit == 0;
}

QString TickLabelText(int hundredths)
{
  return QStringFromFloat(hundredths / 100.0, 560);
}

TRuler::TRuler(QWidget* parent, bool labels, int mode)
    : QWidget(parent), m_labels(labels), m_mode(mode),
      m_tickLength(style()->pixelMetric(QStyle::PM_SliderTickmarkOffset, nullptr, this))
{
  int labelWidth = 0;
  if (labels)
    labelWidth = QFontMetrics(TCommonFontSet::Font(0)).horizontalAdvance(QStringLiteral("- 0,025"));
  setMinimumWidth(m_tickLength + labelWidth);
  connect(&TLevelSliderHost::Instance(), qOverload<>(&TLevelSliderHost::SignalTicksUpdated), this,
          qOverload<>(&QWidget::update));
}

void TRuler::SetMode(int mode)
{
  m_mode = mode;
  update();
}

void TRuler::paintEvent(QPaintEvent*)
{
  QPainter painter(this);
  QColor const color = GetModernStyleData().Color(EStyleRulerText);
  painter.setPen(color);
  painter.setBrush(color);
  QFont const font = TCommonFontSet::Font(0);
  QFont const bold = TCommonFontSet::Font(0, 1);
  painter.setFont(font);
  int const fontHeight = TCommonFontSet::Height(0);
  std::vector<int> const& rows = TLevelSliderHost::Instance().TickRows();
  // The table's length need not equal this widget's height, so the loop stops at the shorter of
  // the two.
  int const count = std::min(int(rows.size()), height());
  for (int row = 0; row < count; ++row)
  {
    int const c = rows[size_t(row)];
    if (c == kNoTick)
      continue;
    bool const major = IsMajorTick(c);
    int const length = major ? m_tickLength : m_tickLength / 2;
    // Mode 132 centres a minor tick within the major length: if a major one has 8 pixels, a minor
    // one has 4 and starts at 2.
    int left = 0;
    if (m_mode == 2)
      left = width() - length;
    else if (m_mode == 132 && !major)
      left = (m_tickLength - length) / 2;
    painter.drawLine(left, row, left + length - 1, row);
    if (!m_labels || !major)
      continue;
    QRect text(0, row - fontHeight / 2, width(), fontHeight);
    if (m_mode == 1)
      text.setLeft(m_tickLength);
    else if (m_mode == 2)
      text.setRight(width() - m_tickLength - 1);
    painter.setFont(c == 0 ? bold : font);
    painter.drawText(text, Qt::AlignCenter, TickLabelText(c));
    painter.setFont(font);
  }
}
} // namespace MasterSection
