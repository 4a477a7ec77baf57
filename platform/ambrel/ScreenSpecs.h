// What the start-up log says about the screens, and which screen a rectangle lies on.
#pragma once

class QPoint;
class QRect;
class QScreen;

// Logs each screen (name, geometry, available geometry, pixel ratio, logical dots per inch) at info
// level in "Log.SystemInfo"; main thread.
void DumpScreenSpecs();

// The screen that holds most of the rectangle (global coordinates), else the primary one; fits tells
// whether the rectangle lies on it whole, so that what is placed there can go to the other side when
// not. Main thread.
QScreen* FindScreenFromRect(QRect const& rect, bool* fits);

// A window's rectangle (global coordinates) moved, its size kept, so that it lies on the available
// area of the screen that holds most of it; what is larger than that area starts at its top left.
// Main thread.
QRect ValidateWindowPlacement(QRect const& placement);

// The main (primary) screen's available area, in device-independent pixels: its size and centre;
// 0 and the origin without a screen. Main thread.
int GetMainScreenWidth();
int GetMainScreenHeight();
QPoint GetMainScreenCenter();

// Where a window without a remembered place goes: near the main screen's top-left corner, a step
// further down and right for each of the windows already placed there (taken), ten steps before it
// starts over, so that windows opened one after the other do not hide each other. Main thread.
QPoint RandomLocationNearTopLeftCorner(int taken);
