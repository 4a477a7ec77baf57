// The framework's short hint after a command switched an option on or off: the command's text, its
// new state and its shortcut, shown as a tool tip at the mouse (logged without a display). Main
// thread only.
#pragma once

#include <QString>

class QAction;

// The hint's text ("Snap to Zero Crossing: On (Ctrl+K)"), shown; empty for a null action.
QString ShowHintAboutToggledOptionWithShortcut(QAction const* action, bool on);
// The hint after a command chose one of several options: the command's text and its shortcut
// ("No Automatic Crossfading (Ctrl+F)"); empty for a null action.
QString ShowHintAboutSelectedOptionWithShortcut(QAction const* action);
