// The program's remotely controllable parameters: five static tables (the global transport,
// navigation, editing and Master Section commands; the view commands of audio files and montages;
// those of audio files only; those of montages; the EQ of the "CorvaneEqContext"), each ended by an
// empty row. What a parameter does is decided by the object the registry hands it to. Main thread.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

#include <array>

class TControllableParameterRegistry;

// The five tables in registration order.
std::array<TControllableParameter::TSeed const*, 5> const& TransportParameterTables();

// Hands the five tables, in order, to the registry; once per process: every later call, also with
// another registry, returns at once.
void RegisterTransportParameters(TControllableParameterRegistry& registry);
