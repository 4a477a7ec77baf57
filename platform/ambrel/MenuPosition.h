// Where the framework opens a button's menu: just below the button, moved so that a menu of the given
// size stays on the button's screen. Main thread.
#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

QPoint MenuPositionFor(QWidget const* button, QSize const& menuSize);
