// What the framework offers around actions and the buttons that stand for them: the shortcut text of a
// widget, the action named by a button, and the search for an action among a widget's parents. Main
// thread only.
#pragma once

#include <QByteArray>
#include <QString>

class QAction;
class QWidget;

// The widget's own keyboard shortcut in the platform's native form; empty when it has none.
QString GetKeyShortcutAsString(QWidget const* widget);
// The shortcut of an action, in the same form.
QString GetKeyShortcutAsString(QAction const* action);

// Buttons standing for an action are named "m_" and the action's name: "m_ActPlay" gives "ActPlay".
// Other names are returned as they are.
QByteArray ActionNameFromButtonObjectName(QString const& objectName);

// The first action of that object name on the widget or on one of its parents, nearest first: the
// widget's added actions, then its direct QAction children. Null when there is none.
QAction* FindActionInParentalLine(QWidget* widget, QByteArray const& actionName);
