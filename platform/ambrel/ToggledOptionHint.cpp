#include "platform/ambrel/ToggledOptionHint.h"

#include "platform/ambrel/GuiPresence.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QKeySequence>
#include <QToolTip>

QString ShowHintAboutToggledOptionWithShortcut(QAction const* action, bool on)
{
  if (!action)
    return QString();
  QString text = action->text();
  // "&Snap" shows as "Snap"; a doubled ampersand is a real one.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
  text += QStringLiteral(": ") + (on ? QCoreApplication::translate("TActionRegistry", "On")
                                     : QCoreApplication::translate("TActionRegistry", "Off"));
  QKeySequence const shortcut = action->shortcut();
  if (!shortcut.isEmpty())
    text += QStringLiteral(" (%1)").arg(shortcut.toString(QKeySequence::NativeText));
  if (HasGui())
    QToolTip::showText(QCursor::pos(), text);
  else
    qInfo().noquote() << text;
  return text;
}
