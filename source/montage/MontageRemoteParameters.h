// The remotely controllable parameters of montages: the static table of the context "AudioMontage"
// (ended by an empty row), registered once per process when remote control starts. What each does is
// the active montage's (TMontage::OnRemoteStep, OnRemoteValue, GetRemoteValue). Main thread.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

class TControllableParameterRegistry;

TControllableParameter::TSeed const* MontageParameterTable();

// Hands the table to the registry; once per process: every later call, also with another registry,
// returns at once.
void RegisterMontageParameters(TControllableParameterRegistry& registry);
