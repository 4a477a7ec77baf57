/*
 * Reads shortcuts off buttons and actions, and leads from a button's object name to the action it
 * stands for by walking up the widget's parents.
 */
#include "platform/ambrel/ActionServices.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QWidget>

QString GetKeyShortcutAsString(QWidget const* widget)
{
  if (auto const* button = qobject_cast<QAbstractButton const*>(widget))
    return button->shortcut().toString(QKeySequence::NativeText);
  return QString();
}

QString GetKeyShortcutAsString(QAction const* action)
{
  return action ? action->shortcut().toString(QKeySequence::NativeText) : QString();
}

QByteArray ActionNameFromButtonObjectName(QString const& objectName)
{
  QByteArray const name = objectName.toUtf8();
  return name.startsWith("m_") ? name.mid(2) : name;
}

QAction* FindActionInParentalLine(QWidget* widget, QByteArray const& actionName)
{
  // An empty name would match an action that was never given an object name.
  if (actionName.isEmpty())
    return nullptr;
  QString const name = QString::fromUtf8(actionName);
  for (QWidget* current = widget; current; current = current->parentWidget())
  {
    for (QAction* action : current->actions())
      if (action->objectName() == name)
        return action;
    // Direct children only, so an action owned by some other widget nested under this parent is
    // not taken.
    if (auto* action = current->findChild<QAction*>(name, Qt::FindDirectChildrenOnly))
      return action;
  }
  return nullptr;
}
