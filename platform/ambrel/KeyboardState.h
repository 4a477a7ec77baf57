// The modifier keys held at this moment, asked of the window system rather than of the last event, for
// code that runs with or without a window (headless processes answer that none is held); and the
// names the framework shows for modifier keys.
#pragma once

#include <QString>
#include <Qt>

bool IsShiftPressed();

// The names of the Control, Alt, Shift and Meta keys among the modifiers, in that order, joined by
// "+" ("Ctrl+Shift"); empty when none is among them. Translated in the context "QShortcut" when asked.
QString ModifiersToText(Qt::KeyboardModifiers modifiers, bool translate);
