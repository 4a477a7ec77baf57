// The TestGain module's factory: the built-in Gain's classes, whose controller makes the editor view
// "X11 view": in attached it makes an X11 child window of the host's parent window on a connection
// of its own, whose descriptor and a timer it hands to the frame's run loop; it answers getSize,
// checkSizeConstraint, onSize, keys and the wheel, and resizes itself on a test's request
// (TestViewControl.h). Every call is logged (TestPluginLog.h) under the module's name, and so is each
// move of the view's window to another parent ("view.reparented"), read as the window's events come
// and once more before the view lets its window go.
#pragma once

#include "platform/tolvarine/IPluginFactory.h"

// The processor's class id in TestGainWaves: its own, so that no registry takes one module for the other.
constexpr Tolvarine::FUID kWavesGainProcessorCid(0x54455354, 0x4741494E, 0x57415645, 0x53000000);

// vendor: the factory's vendor text, the built-in Gain's without it; processorCid: the processor's
// class id.
Tolvarine::IPluginFactory* MakeViewGainFactory(char const* vendor, Tolvarine::FUID const& processorCid);
