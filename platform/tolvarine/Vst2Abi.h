// The binary interface between a host and a VST2 (2.4) module, as numbers: the effect record a module
// returns from its entry, the host callback it is given, and the opcodes and flags this host uses.
// Layout only; modules and host agree on it byte for byte (checked below for 64-bit builds).
#pragma once

#include <cstddef>
#include <cstdint>

namespace Tolvarine
{
namespace Vst2
{
struct AEffect;

// Host -> plug-in: (effect, opcode, index, value, pointer, option).
using DispatcherProc = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                    float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, int32_t sampleFrames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs, int32_t sampleFrames);
using SetParameterProc = void (*)(AEffect* effect, int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, int32_t index);
// Plug-in -> host, same argument order as the dispatcher.
using HostCallback = intptr_t (*)(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                                  float opt);
// "VSTPluginMain" (or "main"): the module's entry.
using MainProc = AEffect* (*)(HostCallback host);

// "VstP" read as a big-endian 32-bit number.
constexpr int32_t kEffectMagic = 0x56737450;

struct AEffect
{
  int32_t magic;
  DispatcherProc dispatcher;
  ProcessProc process; // deprecated accumulating form
  SetParameterProc setParameter;
  GetParameterProc getParameter;
  int32_t numPrograms;
  int32_t numParams;
  int32_t numInputs;
  int32_t numOutputs;
  int32_t flags;
  intptr_t resvd1;
  intptr_t resvd2;
  int32_t initialDelay;
  int32_t realQualities;
  int32_t offQualities;
  float ioRatio;
  void* object;
  void* user;
  int32_t uniqueID;
  int32_t version;
  ProcessProc processReplacing;
  ProcessDoubleProc processDoubleReplacing;
  char future[56];
};

#if INTPTR_MAX == INT64_MAX
static_assert(offsetof(AEffect, dispatcher) == 8, "AEffect layout");
static_assert(offsetof(AEffect, numPrograms) == 40, "AEffect layout");
static_assert(offsetof(AEffect, flags) == 56, "AEffect layout");
static_assert(offsetof(AEffect, resvd1) == 64, "AEffect layout");
static_assert(offsetof(AEffect, initialDelay) == 80, "AEffect layout");
static_assert(offsetof(AEffect, ioRatio) == 92, "AEffect layout");
static_assert(offsetof(AEffect, object) == 96, "AEffect layout");
static_assert(offsetof(AEffect, uniqueID) == 112, "AEffect layout");
static_assert(offsetof(AEffect, processReplacing) == 120, "AEffect layout");
static_assert(offsetof(AEffect, processDoubleReplacing) == 128, "AEffect layout");
static_assert(sizeof(AEffect) == 192, "AEffect layout");
#endif

// Effect flags.
constexpr int32_t kFlagsHasEditor = 0x01;
constexpr int32_t kFlagsIsSynth = 0x100;

// Dispatcher opcodes.
constexpr int32_t effOpen = 0;
constexpr int32_t effClose = 1;
constexpr int32_t effSetSampleRate = 10; // opt: the rate
constexpr int32_t effSetBlockSize = 11;  // value: the frames
constexpr int32_t effGetPlugCategory = 35;
constexpr int32_t effGetVendorString = 47; // ptr: 64 bytes
constexpr int32_t effCanDo = 51;           // ptr: the capability text; 1 yes, -1 no, 0 unknown
constexpr int32_t effGetVstVersion = 58;
constexpr int32_t effShellGetNextPlugin = 70; // ptr: 64-byte name; result: the member's id, 0 at the end

// Host callback opcodes.
constexpr int32_t audioMasterVersion = 1;
constexpr int32_t audioMasterCurrentId = 2;
constexpr int32_t audioMasterCanDo = 37;

// effGetPlugCategory answers.
constexpr int32_t kPlugCategShell = 10;

// Buffer sizes of the texts the opcodes above fill.
constexpr int kVendorStringLength = 64;
constexpr int kNameLength = 64;
} // namespace Vst2
} // namespace Tolvarine
