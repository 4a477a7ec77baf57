// The TestGain module's factory: the built-in Gain's classes, whose controller makes the editor view
// "X11 view": in attached it makes an X11 child window of the host's parent window on a connection
// of its own, whose descriptor and a timer it hands to the frame's run loop; it answers getSize,
// checkSizeConstraint, onSize, keys and the wheel, and resizes itself on a test's request
// (TestViewControl.h). Every call is logged (TestPluginLog.h).
#pragma once

#include "platform/tolvarine/IPluginFactory.h"

Tolvarine::IPluginFactory* MakeViewGainFactory();
