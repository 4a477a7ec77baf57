// The modifier keys held at this moment, asked of the window system rather than of the last event, for
// code that runs with or without a window (headless processes answer that none is held).
#pragma once

bool IsShiftPressed();
