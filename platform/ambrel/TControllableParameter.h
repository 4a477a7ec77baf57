// TControllableParameter: a parameter that a remote device can drive, as the framework declares it.
// Only the seed record is here so far: the static tables a program registers its parameters from.
#pragma once

#include <cstdint>

class TControllableParameter
{
public:
  // One row of a parameter table; a table ends with a row whose context is null. The three integers
  // pass unchanged to the registry, which gives them their meaning.
  struct TSeed
  {
    // "|" joins several contexts ("Wave|AudioMontage").
    char const* context = nullptr;
    char const* name = nullptr;
    int32_t index = 0;
    char const* group = nullptr;
    // "$ShiftKey$" and its kind stand for the platform's key names.
    char const* label = nullptr;
    int32_t handlerKind = 0;
    int32_t controlKind = 0;
    int32_t flags = 0;
  };
};
