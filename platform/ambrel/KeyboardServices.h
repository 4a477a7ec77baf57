// What the framework offers around the keyboard: the dialog that takes Enter for its default button,
// key events as text for diagnostics, and the play-range options that modifier keys select. Main
// thread only.
#pragma once

#include <QByteArray>
#include <Qt>

class QKeyEvent;
class QWidget;

// The active modal widget, else the active window, when it is a dialog with a visible, enabled
// default push button; otherwise null.
QWidget* ActiveDialogWithDefaultButton();

// "Key pressed: Ctrl+Enter (keypad)"-style text of the key and its modifiers.
QByteArray KeyEventToDebugText(QKeyEvent const& event);

// The play-range options (the playback's bit set: 1 the selection or marker region, 2 a pre-roll, 4 a
// post-roll) that the modifier keys held select for the global play command: Shift 1, Control 2,
// Alt 4; Meta adds nothing.
int ModifierKeysToPlayRangeOptions(Qt::KeyboardModifiers modifiers);

// The Alt key alone is held at this moment (asked of the window system, not of the last event).
bool IsAltPressedOnlyAsync();
