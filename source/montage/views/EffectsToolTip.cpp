/*
 * Builds the effect area's tip as one rich-text string and hands it to the tooltip class.
 * ShowEffectsToolTip has EffectsToolTipText build the text anew on each call, so the tip shows the
 * slots as they are at that moment.
 */
#include "source/montage/views/EffectsToolTip.h"

#include "core/text/QStringUtilities.h"
#include "platform/ambrel/ToolTips.h"
#include "platform/ambrel/WidgetHelpers.h"
#include "source/vst/TDspUnit.h"

#include <QCoreApplication>

char const kEditEffectsLink[] = "_EditFx_";

namespace
{
QString Tr(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

QString Heading(int kind)
{
  switch (kind)
  {
  case 1:
    return Tr("<b>Track effects:</b>");
  case 0:
    return Tr("<b>Clip effects:</b>");
  default:
    return Tr("<b>Output effects:</b>");
  }
}
} // namespace

QString EffectsToolTipText(TDspUnit const& unit)
{
  // Names come from files and plug-ins: shown as text, never as markup.
  QString text = QStringLiteral("<b>") + unit.GetUnitName(2).toHtmlEscaped() + QStringLiteral("</b>");
  // Stays false while no filled slot was met; it decides between the heading and the "No effect"
  // line.
  bool any = false;
  for (TPluginSlot const& slot : unit.m_slots)
  {
    // A slot without a plug-in key doesn't count as an effect, even if it has a preset name.
    if (slot.pluginRef.GetKey().isEmpty())
      continue;
    if (!any)
      text += QStringLiteral("<p>") + Heading(unit.GetUnitKind());
    any = true;
    text += QStringLiteral("<br>") + slot.pluginRef.GetName().toHtmlEscaped();
    if (!slot.preset.name.isEmpty())
      text += QStringLiteral(" (") + slot.preset.name.toHtmlEscaped() + QLatin1Char(')');
  }
  if (!any)
    text += QStringLiteral("<p>") + Tr("No effect");
  text += QStringLiteral("<br>") + UrlTag(Tr("Activate effect window"), kEditEffectsLink);
  return EnsureRichText(text);
}

void ShowEffectsToolTip(TDspUnit const& unit, QWidget* widget, QPoint const& globalPos, QRect const& itemRect,
                        int)
{
  // The right column and bottom row are trimmed: an item of 100 by 20 gives 99 by 19.
  TToolTip::showText(globalPos, EffectsToolTipText(unit), widget, itemRect.adjusted(0, 0, -1, -1));
}
