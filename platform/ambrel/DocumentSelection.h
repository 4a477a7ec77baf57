// The framework's document selection dialog: a modal list of names from which the user picks one
// (selection mode 0) or several (mode 1). Main thread only. Without a user interface to show it on
// (no GUI, or a test run) nothing is picked, and that is logged.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// The indexes of the picked names in ascending order; empty when the user cancelled.
QList<int> SelectDocuments(QWidget* parent, QString const& title, QStringList const& names,
                           int selectionMode);
