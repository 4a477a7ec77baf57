/*
 * Turns fader positions into master gains and keeps the shared scale fitted to the fader's size. A
 * value change runs _SliderChanged, which asks TLevelSliderHost for the gain of the position and
 * hands it to the Master Section. A height change sends the new height and handle travel to the
 * host, whose tick signals are passed on as the slider's own.
 */
#include "source/mastersection/ui/TMasterSectionSlider.h"

#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TCommonFontSet.h"
#include "platform/ambrel/TModernStyle.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/ui/TLevelSliderHost.h"
#include "source/remote/TRemoteControlManager.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QStyleOptionSlider>

#include <algorithm>

namespace MasterSection
{
namespace
{
// The faders share the framework style, which paints their handles in the channel colour; it goes
// with the application.
QStyle* FaderStyle()
{
  // The application owns the style and deletes it; the QPointer then turns null instead of
  // dangling, and a later call would build a new one.
  static QPointer<TModernStyle> style;
  if (!style)
  {
    style = new TModernStyle;
    style->setParent(qApp);
  }
  return style;
}
} // namespace

TSlider::TSlider(QWidget* parent) : ::TSlider(Qt::Vertical, parent)
{
  setStyle(FaderStyle());
  setMinimumSize(18, 100);
  setProperty("_ambrel_DarkBackground", true);
  connect(this, &QSlider::valueChanged, this, &TSlider::_SliderChanged);
  connect(this, &::TSlider::SignalResetValueRequest, this, &TSlider::_ResetSlider);
  TLevelSliderHost* host = &TLevelSliderHost::Instance();
  connect(host, qOverload<>(&TLevelSliderHost::SignalTicksUpdated), this,
          qOverload<>(&TSlider::SignalTicksUpdated));
  connect(host, qOverload<int, int>(&TLevelSliderHost::SignalTicksUpdated), this,
          qOverload<int, int>(&TSlider::SignalTicksUpdated));
}

void TSlider::SetLabelText(QString const& text)
{
  if (text == m_label)
    return;
  m_label = text;
  update();
}

void TSlider::SetValueWithFeedback(int position)
{
  setValue(position);
  // Reads value() back because setValue clamps to the slider's range. If the position changed,
  // setValue has already run _SliderChanged, so the gain is set before the remote controllers hear
  // of it.
  g_remoteControlManager.SendExplicitParameterValue(QByteArrayLiteral("Global"),
                                                    QByteArrayLiteral("MasterSectionFader"), m_channel,
                                                    NormalizedOfFaderPosition(value()));
}

void TSlider::_Link(bool state)
{
  // True makes the fader act alone: _SliderChanged then passes false for linking, and _ResetSlider
  // names this channel instead of -1.
  m_unlinked = state;
}

void TSlider::_SliderChanged(int value)
{
  if (!g_masterSection)
    return;
  float const gain = float(TLevelSliderHost::Instance().GainOfPosition(std::clamp(value, 0, kFaderMaximum)));
  g_masterSection->SetLinkedGain(m_channel, !m_unlinked, gain);
}

void TSlider::_ResetSlider()
{
  if (g_masterSection)
    g_masterSection->SetGain(m_unlinked ? m_channel : -1, 1.0f);
}

int TSlider::Travel() const
{
  QStyleOptionSlider option;
  initStyleOption(&option);
  QRect const groove = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
  QRect const handle = style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
  // The handle's own height is not travel: a groove of 200 pixels with a handle of 30 leaves 170.
  // The result stays at 0 when the handle is the taller one.
  return std::max(0, groove.height() - handle.height());
}

void TSlider::resizeEvent(QResizeEvent* event)
{
  ::TSlider::resizeEvent(event);
  int const height = event->size().height();
  // The tick layout is shared through the host, so it is redone only for a real height change
  // above 100 pixels; a change of width alone leaves it.
  if (height > 100 && height != event->oldSize().height())
    TLevelSliderHost::Instance().LayoutTicks(height, Travel());
}

void TSlider::paintEvent(QPaintEvent* event)
{
  // Painted before the base class, so the groove and handle go over the label.
  if (!m_label.isEmpty())
  {
    QPainter painter(this);
    painter.setFont(TCommonFontSet::Font(0));
    painter.setPen(GetModernStyleData().Color(EStyleWindowText).lighter(150));
    painter.drawText(QRect(0, 2, width(), height() - 2), Qt::AlignHCenter | Qt::AlignTop, m_label);
  }
  ::TSlider::paintEvent(event);
}
} // namespace MasterSection
