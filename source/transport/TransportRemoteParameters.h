// The program's remotely controllable parameters but the montages' own: four static tables (the
// global transport, navigation, editing and Master Section commands; the view commands of audio files
// and montages; those of audio files only; the EQ of the "CorvaneEqContext"), each ended by an empty
// row. What a parameter does is decided by the object the registry hands it to. Main thread.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

#include <array>

// The four tables in registration order.
std::array<TControllableParameter::TSeed const*, 4> const& TransportParameterTables();
