#include "platform/ambrel/ToolTips.h"

#include <QCoreApplication>
#include <QToolTip>
#include <QWhatsThis>
#include <QWidget>

bool g_showTips = true;

void TToolTip::showText(QPoint const& globalPosition, QString const& text, QWidget* widget)
{
  QToolTip::showText(globalPosition, text, widget);
}

bool TWhatsThis::inWhatsThisMode()
{
  return QWhatsThis::inWhatsThisMode();
}

QString WhatsThisLinkText()
{
  return QCoreApplication::translate("TToolTip", "More help: Shift+F1");
}

QString SetTipWithWhatsThisLink(QString const& tip, QString const& whatsThis, int link)
{
  QString const hint = WhatsThisLinkText();
  if (link == EWhatsThisLinkNone || whatsThis.isEmpty() || tip.endsWith(hint))
    return tip;
  if (tip.isEmpty())
    return hint;
  return tip + (link == EWhatsThisLinkNewLine ? QStringLiteral("\n") : QStringLiteral(" ")) + hint;
}

void SetWhatsThisAsToolTip(QWidget* widget)
{
  if (!widget)
    return;
  if (widget->whatsThis().isEmpty())
    widget->setWhatsThis(widget->toolTip());
  widget->setToolTip(widget->whatsThis());
}
