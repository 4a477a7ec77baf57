// What the start-up log says about the screens, and which screen a rectangle lies on.
#pragma once

class QRect;
class QScreen;

// Logs each screen (name, geometry, available geometry, pixel ratio, logical dots per inch) at info
// level in "Log.SystemInfo"; main thread.
void DumpScreenSpecs();

// The screen that holds most of the rectangle (global coordinates), else the primary one; fits tells
// whether the rectangle lies on it whole, so that what is placed there can go to the other side when
// not. Main thread.
QScreen* FindScreenFromRect(QRect const& rect, bool* fits);
