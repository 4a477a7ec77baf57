// VST2 calls that must run on the main thread: the plug-in side posts them to the application, which
// hands them to the plug-in's dispatcher here. VST2 hosting is not here yet: no plug-in object exists,
// and a call answers 0.
#pragma once

#include <QMetaType>

#include <cstdint>

// The VST2 plug-in object of the plug-in interface.
struct AEffect;
Q_DECLARE_OPAQUE_POINTER(AEffect*)
Q_DECLARE_METATYPE(AEffect*)

// Calls the plug-in's dispatcher with the opcode and zero index, value, pointer and option. Null
// answers 0.
intptr_t DispatchVst2Command(AEffect* effect, int opcode);
