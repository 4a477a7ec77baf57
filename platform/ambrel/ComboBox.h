// Helpers for combo boxes whose entries carry an int as user data (Qt::UserRole), and separator
// lines between entries. Main thread.
#pragma once

#include "platform/ambrel/TScopedSignalBlocker.h"

class QComboBox;

namespace ComboBox
{
// Makes the first entry carrying the value current, with the combo's signals blocked when asked;
// false, and nothing changed, when no entry carries it or the combo is null.
bool SelectFromInt(QComboBox* combo, int value, BBlockSignals block);
// The value of the current entry; the fallback without one or for an entry without a value.
int GetSelectedInt(QComboBox const* combo, int fallback);
// Lets the combo show separator lines (its list paints them as lines, never as entries).
void AddCustomSeparatorSupport(QComboBox* combo);
// Appends a separator line: no text, no user data, never selectable.
void AddLineSeparator(QComboBox* combo);
} // namespace ComboBox
