// What the framework offers around the keyboard: the dialog that takes Enter for its default button,
// key events as text for diagnostics, the play-range options that modifier keys select, and who takes
// the focus from a click or a wheel turn. Main
// thread only; the shortcut overrider lets an item view keep the keys it uses.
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
// Of Shift, Alt, Control and Meta, only Shift (only Alt) is in modifiers; other bits (keypad) do not count.
bool IsShiftPressedOnly(Qt::KeyboardModifiers modifiers);
bool IsAltPressedOnly(Qt::KeyboardModifiers modifiers);

// Gives the focus as a click (Qt::ClickFocus) or a wheel turn (Qt::WheelFocus) over the widget would:
// to the widget or its nearest enabled ancestor in the same window whose focus policy holds all bits
// of the policy (and so does its focus proxy). Nothing when none does, or when the walk reaches a widget
// that already holds the focus.
void GiveFocusAccordingToFocusPolicy(QWidget* widget, Qt::FocusPolicy policy, Qt::FocusReason reason);

// Keys an item view keeps from the window's shortcuts (bits of InstallShortcutOverrider).
enum EShortcutOverrideKeys : int
{
  EOverrideArrows = 0x1,     // the four arrow keys, with any modifier
  EOverridePaging = 0x2,     // Home, End, Page Up, Page Down
  EOverrideSpace = 0x4,      // Space without Control, Alt or Meta
  EOverrideReturn = 0x8,     // Return and Enter
  EOverrideDelete = 0x10,    // Delete and Backspace
  EOverrideTab = 0x20,       // Tab and Back-Tab
  EOverrideEscape = 0x40,    // Escape
  EOverrideSelectAll = 0x80, // Control+A
  EOverrideTyping = 0x100,   // letters, digits and signs without Control, Alt or Meta (type-ahead)
  EOverrideClipboard = 0x200 // Control+C, Control+X, Control+V
};
// While the widget (or a child of it) has the focus, the keys of the flags go to it instead of
// triggering a shortcut. Installing again replaces the flags; 0 removes the overrider.
void InstallShortcutOverrider(QWidget* widget, int flags);
// Keys typed in the widget's own window (a floating tool window, a plug-in window) that no control
// there takes trigger the command of the main window that has them as its shortcut, as they would in
// the main window; the widget carries the property "_ambrel_ShortcutThru". Again changes nothing.
void SetPropertyShortcutThru(QWidget* widget);
bool HasPropertyShortcutThru(QWidget const* widget);
// Whether the overrider with these flags keeps the key (for tests and the diagnostics).
bool ShortcutOverriderKeeps(int flags, int key, Qt::KeyboardModifiers modifiers);
