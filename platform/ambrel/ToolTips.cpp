/*
 * Forwards tips and What's-This mode to Qt and composes the help texts of widgets and actions.
 * Links to help pages all pass through AddHelpLinkToWhatsThis, which asks HasHelpPage first; as
 * that returns false, the texts stay without a link.
 */
#include "platform/ambrel/ToolTips.h"

#include <QAction>
#include <QCoreApplication>
#include <QToolTip>
#include <QWhatsThis>
#include <QWidget>

bool g_showTips = true;

void TToolTip::showText(QPoint const& globalPosition, QString const& text, QWidget* widget)
{
  QToolTip::showText(globalPosition, text, widget);
}

void TToolTip::showText(QPoint const& globalPosition, QString const& text, QWidget* widget, QRect const& rect)
{
  QToolTip::showText(globalPosition, text, widget, rect);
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
  // Testing the end of the tip lets a caller pass an earlier result again without doubling the
  // hint.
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
  // The help must be filled before the tip is overwritten: a tip "Play" without help ends up as
  // both, while existing help replaces the tip.
  if (widget->whatsThis().isEmpty())
    widget->setWhatsThis(widget->toolTip());
  widget->setToolTip(widget->whatsThis());
}

QString HelpLinkText(QString const& key)
{
  // The key is escaped so that a quote in it cannot end the href attribute early.
  return QStringLiteral("<p><a href=\"help:%1\">%2</a></p>")
      .arg(key.toHtmlEscaped(), QCoreApplication::translate("TToolTip", "More information"));
}

bool HasHelpPage(QString const&)
{
  return false;
}

void AddHelpLinkToWhatsThis(QObject* target, QString const& key)
{
  if (key.isEmpty() || !HasHelpPage(key))
    return;
  auto* const widget = qobject_cast<QWidget*>(target);
  auto* const action = qobject_cast<QAction*>(target);
  if (!widget && !action)
    return;
  QString const text = widget ? widget->whatsThis() : action->whatsThis();
  // The key is escaped just as in HelpLinkText; a raw key holding an ampersand would not match its
  // stored link, and a second one would be added.
  if (text.contains(QStringLiteral("href=\"help:%1\"").arg(key.toHtmlEscaped())))
    return;
  QString const linked = text + HelpLinkText(key);
  if (widget)
    widget->setWhatsThis(linked);
  else
    action->setWhatsThis(linked);
}

void SetWhatsThisLinkToManual(QWidget* widget, QString const& text, QString const& page)
{
  if (!widget)
    return;
  widget->setWhatsThis(text);
  AddHelpLinkToWhatsThis(widget, page);
}
