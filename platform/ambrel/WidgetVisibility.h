// Whether a widget counts as shown for a layout: visible now, or not hidden by itself and so shown
// as soon as its parent is. Main thread.
#pragma once

class QWidget;

// True for a visible widget and for one whose parent is not shown yet but that would show with it;
// false for a widget hidden by itself and for null.
bool IsWidgetVisibleOrPotentiallyVisible(QWidget const* widget);
