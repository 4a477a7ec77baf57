// The record through which a parameter block travels: the element kind, the block that embeds the
// record (null in a record that stands alone), the parameter count and flags, and for a render
// job's block what its cross-fade element reads. No virtual operations.
#pragma once

#include "source/PlugIns/TPluginRef.h"

#include <cstdint>

class IRenderCrossfadeSource;
class TOpcodes;

struct TRefOpcodes
{
  enum EFlags : int32_t
  {
    // The block can carry the plug-in's opaque state (every VST parameter block).
    ECanCarryState = 1
  };

  TPluginRef ref;
  TOpcodes* opcodes = nullptr;
  int32_t count = 0;
  int32_t flags = 0;
  // Set by a render job's block; null everywhere else.
  IRenderCrossfadeSource* crossfadeSource = nullptr;
  // A render job's block that embeds the record (its writer and reader reach the job through it);
  // null everywhere else.
  void* renderJob = nullptr;
};
