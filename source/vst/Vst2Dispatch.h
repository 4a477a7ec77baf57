// VST2 calls that must run on the main thread: the plug-in side hands them to the application
// object's thread, which gives them to the plug-in's dispatcher here.
#pragma once

#include "platform/tolvarine/Vst2Abi.h"

#include <QMetaType>

#include <cstdint>

// The VST2 plug-in object of the plug-in interface.
using AEffect = Tolvarine::Vst2::AEffect;
Q_DECLARE_OPAQUE_POINTER(AEffect*)
Q_DECLARE_METATYPE(AEffect*)

// Calls the plug-in's dispatcher with the opcode and zero index, value, pointer and option. Null
// answers 0.
intptr_t DispatchVst2Command(AEffect* effect, int opcode);

// The opcode's call on the application object's thread, the caller waiting for it; a direct call on
// that thread or without an application object. What the plug-in throws reaches the caller.
intptr_t DispatchVst2CommandOnMainThread(AEffect* effect, int opcode);
