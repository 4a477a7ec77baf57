// EditTextAtMouse: the framework's small in-place editor: a frameless box at the mouse with a title,
// a label and one line of text; Return accepts, Escape or a click elsewhere cancels. Modal; main
// thread only.
#pragma once

#include <QString>

class QWidget;

// The box is object "EditTextAtMouse" with its line edit "m_text". True when the user accepted; the
// text then holds what was typed.
bool EditTextAtMouse(QWidget* widget, QString const& title, QString const& label, QString& text);
