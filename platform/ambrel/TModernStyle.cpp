/*
 * Lets Fusion draw the control first, then paints a flat block over the slider handle when the
 * widget carries a valid colour; other controls, or a missing colour, keep the plain look.
 */
#include "platform/ambrel/TModernStyle.h"

#include <QPainter>
#include <QStyleOptionSlider>
#include <QVariant>
#include <QWidget>

TModernStyle::TModernStyle() : QProxyStyle(QStringLiteral("Fusion")) {}

void TModernStyle::drawComplexControl(ComplexControl control, QStyleOptionComplex const* option,
                                      QPainter* painter, QWidget const* widget) const
{
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control != CC_Slider || !widget || !(option->subControls & SC_SliderHandle))
    return;
  QVariant const property = widget->property("_ambrel_Color");
  if (!property.isValid() || !property.canConvert<QColor>())
    return;
  QColor const color = property.value<QColor>();
  if (!color.isValid())
    return;
  auto const* slider = qstyleoption_cast<QStyleOptionSlider const*>(option);
  if (!slider)
    return;
  QRect const handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
  painter->save();
  painter->setPen(Qt::NoPen);
  painter->setBrush(color);
  // Two pixels in on each side, so the edge that Fusion drew stays visible around the colour.
  painter->drawRect(handle.adjusted(2, 2, -2, -2));
  painter->restore();
}
