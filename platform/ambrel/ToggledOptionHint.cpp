/*
 * Builds the hint from the action's own text and shortcut. Both public functions strip the
 * mnemonic marks and pass the text to ShowHint, which appends the shortcut, displays or logs the
 * result and returns it.
 */
#include "platform/ambrel/ToggledOptionHint.h"

#include "platform/ambrel/GuiPresence.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QKeySequence>
#include <QToolTip>

namespace
{
// "&Snap" shows as "Snap"; a doubled ampersand is a real one.
QString PlainText(QAction const& action)
{
  QString text = action.text();
  // The order matters: a doubled ampersand is parked as \x01 before single ones are removed, then
  // put back as one, so "Cut && &Paste" becomes "Cut & Paste".
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  return text;
}

QString ShowHint(QAction const& action, QString text)
{
  QKeySequence const shortcut = action.shortcut();
  // Without a shortcut the text stays bare, with no empty brackets.
  if (!shortcut.isEmpty())
    text += QStringLiteral(" (%1)").arg(shortcut.toString(QKeySequence::NativeText));
  if (HasGui())
    QToolTip::showText(QCursor::pos(), text);
  else
    qInfo().noquote() << text;
  return text;
}
} // namespace

QString ShowHintAboutToggledOptionWithShortcut(QAction const* action, bool on)
{
  if (!action)
    return QString();
  return ShowHint(*action, PlainText(*action) + QStringLiteral(": ") +
                               (on ? QCoreApplication::translate("TActionRegistry", "On")
                                   : QCoreApplication::translate("TActionRegistry", "Off")));
}

QString ShowHintAboutSelectedOptionWithShortcut(QAction const* action)
{
  if (!action)
    return QString();
  return ShowHint(*action, PlainText(*action));
}
