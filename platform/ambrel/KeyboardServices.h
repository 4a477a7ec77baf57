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

// Play-range options of the global play command, chosen with the modifier keys held.
enum EPlayRangeOptions : int
{
  EPlayRangeDefault = 0,
  EPlayRangeShift = 0x1,
  EPlayRangeControl = 0x2,
  EPlayRangeAlt = 0x4,
  EPlayRangeMeta = 0x8
};
int ModifierKeysToPlayRangeOptions(Qt::KeyboardModifiers modifiers);
