// The framework's document selection dialog: a modal list of names from which the user picks one
// (selection mode 0) or several (mode 1). Main thread only. Without a user interface to show it on
// (no GUI, or a test run) nothing is picked, and that is logged.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QMenu;
class QMetaObject;
class QWidget;
class TPickedStuffDelivery;

// The indexes of the picked names in ascending order; empty when the user cancelled.
QList<int> SelectDocuments(QWidget* parent, QString const& title, QStringList const& names,
                           int selectionMode);

// A menu of the open documents of the class (or a subclass) in the project, listed afresh each time it
// opens; choosing one delivers its file as the picked stuff. The caller owns the menu (parent may be
// null). The selection capability and the flags are the menu's owner's to read; flag 2 asks the
// caller's menu icon.
QMenu* CreateDocSelectionMenu(QWidget* parent, QMetaObject const& documentClass, int selectionCap, int flags,
                              TPickedStuffDelivery const& callback);
