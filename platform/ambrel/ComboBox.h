// Helpers for combo boxes whose entries carry an int as user data (Qt::UserRole), and separator
// lines between entries. Main thread.
#pragma once

#include "platform/ambrel/TScopedSignalBlocker.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class QAction;
class QComboBox;

namespace ComboBox
{
// Makes the first entry carrying the value current, with the combo's signals blocked when asked;
// false, and nothing changed, when no entry carries it or the combo is null.
bool SelectFromInt(QComboBox* combo, int value, BBlockSignals block);
// Makes the first entry whose user data is the bytes current, as SelectFromInt does for a value.
bool SelectFromBA(QComboBox* combo, QByteArray const& value, BBlockSignals block);
// Appends an entry with the action's icon and text carrying the action's key (its object name) as
// bytes; false, nothing added, for a null action or combo.
bool AddItemAction(QComboBox* combo, QAction* action);
// The value of the current entry; the fallback without one or for an entry without a value.
int GetSelectedInt(QComboBox const* combo, int fallback);
// Replaces the entries by the pairs of text and value, sorted by text (ignoring case); the current
// entry is the first. Signals are not blocked here.
void SortAndSetItemsInt(QComboBox* combo, QList<QPair<QString, int>> items);
// The current entry's text in 8 bits; empty without one (mode 0; no other mode is used).
QByteArray GetSelectedAString(QComboBox const* combo, int mode = 0);
// Lets the combo show separator lines (its list paints them as lines, never as entries).
void AddCustomSeparatorSupport(QComboBox* combo);
// Appends a separator line: no text, no user data, never selectable.
void AddLineSeparator(QComboBox* combo);
} // namespace ComboBox
