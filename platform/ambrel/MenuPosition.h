// Where the framework opens a button's menu: just below the button, moved so that a menu of the given
// size stays on the button's screen. Main thread.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

QPoint MenuPositionFor(QWidget const* button, QSize const& menuSize);

// A menu opened on a button's press takes the release; this hands the button the release it missed,
// so that it does not stay down (button 1 the left mouse button).
void SimulateMouseButtonRelease(QWidget* button, int mouseButton);
