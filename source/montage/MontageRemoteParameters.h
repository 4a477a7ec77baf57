// The remotely controllable parameters of montages: the static table of the context "AudioMontage"
// (ended by an empty row), registered once per process when remote control starts. What each does is
// the active montage's (TMontage::OnRemoteStep, OnRemoteValue, GetRemoteValue). Main thread.
#pragma once

#include "platform/ambrel/TControllableParameter.h"

TControllableParameter::TSeed const* MontageParameterTable();
