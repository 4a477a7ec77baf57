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
constexpr int32_t kFlagsCanMono = 0x08;
constexpr int32_t kFlagsCanReplacing = 0x10;
constexpr int32_t kFlagsProgramChunks = 0x20;
constexpr int32_t kFlagsIsSynth = 0x100;
constexpr int32_t kFlagsNoSoundInStop = 0x200;
constexpr int32_t kFlagsCanDoubleReplacing = 0x1000;

// Dispatcher opcodes.
constexpr int32_t effOpen = 0;
constexpr int32_t effClose = 1;
constexpr int32_t effSetProgram = 2; // value: the program
constexpr int32_t effGetProgram = 3;
constexpr int32_t effSetProgramName = 4; // ptr: at most 24 bytes and the zero
constexpr int32_t effGetProgramName = 5;
constexpr int32_t effGetParamLabel = 6;   // index: the parameter; ptr: 8 bytes and the zero
constexpr int32_t effGetParamDisplay = 7; // likewise
constexpr int32_t effGetParamName = 8;    // likewise
constexpr int32_t effSetSampleRate = 10;  // opt: the rate
constexpr int32_t effSetBlockSize = 11;   // value: the frames
constexpr int32_t effMainsChanged = 12;   // value: 1 resume, 0 suspend
constexpr int32_t effEditGetRect = 13;    // ptr: receives an ERect*
constexpr int32_t effEditOpen = 14;       // ptr: the parent window
constexpr int32_t effEditClose = 15;
constexpr int32_t effEditDraw = 16;  // ptr: the ERect to draw
constexpr int32_t effEditMouse = 17; // index: x; value: y
constexpr int32_t effEditKey = 18;   // value: the key
constexpr int32_t effEditIdle = 19;
constexpr int32_t effEditTop = 20;
constexpr int32_t effEditSleep = 21;
constexpr int32_t effGetChunk = 23; // index: 0 bank, 1 program; ptr: receives the data pointer; result: bytes
constexpr int32_t effSetChunk = 24; // index as effGetChunk; value: bytes; ptr: the data
constexpr int32_t effProcessEvents = 25;
constexpr int32_t effCanBeAutomated = 26;
constexpr int32_t effGetProgramNameIndexed = 29; // index: the program; result 1 when filled
constexpr int32_t effGetInputProperties = 33;
constexpr int32_t effGetOutputProperties = 34;
constexpr int32_t effGetPlugCategory = 35;
constexpr int32_t effSetSpeakerArrangement = 42; // value: input VstSpeakerArrangement*; ptr: output
constexpr int32_t effGetEffectName = 45;         // ptr: 32 bytes
constexpr int32_t effGetVendorString = 47;       // ptr: 64 bytes
constexpr int32_t effGetProductString = 48;      // ptr: 64 bytes
constexpr int32_t effGetVendorVersion = 49;
constexpr int32_t effCanDo = 51; // ptr: the capability text; 1 yes, -1 no, 0 unknown
constexpr int32_t effGetTailSize = 52;
constexpr int32_t effGetVstVersion = 58;
constexpr int32_t effSetEditKnobMode = 61; // value: the knob mode
constexpr int32_t effBeginSetProgram = 67;
constexpr int32_t effEndSetProgram = 68;
constexpr int32_t effGetSpeakerArrangement = 69;
constexpr int32_t effShellGetNextPlugin = 70; // ptr: 64-byte name; result: the member's id, 0 at the end
constexpr int32_t effStartProcess = 71;
constexpr int32_t effStopProcess = 72;
constexpr int32_t effSetProcessPrecision = 77;

// Host callback opcodes.
constexpr int32_t audioMasterAutomate = 0; // index: the parameter; opt: its value
constexpr int32_t audioMasterVersion = 1;
constexpr int32_t audioMasterCurrentId = 2;
constexpr int32_t audioMasterIdle = 3;
constexpr int32_t audioMasterPinConnected = 4; // index: the pin; value: 0 input, else output; 0 connected
constexpr int32_t audioMasterGetTime = 7;      // result: a VstTimeInfo*
constexpr int32_t audioMasterProcessEvents = 8;
constexpr int32_t audioMasterIOChanged = 13;
constexpr int32_t audioMasterSizeWindow = 15; // index: width; value: height
constexpr int32_t audioMasterGetSampleRate = 16;
constexpr int32_t audioMasterGetBlockSize = 17;
constexpr int32_t audioMasterGetInputLatency = 18;
constexpr int32_t audioMasterGetOutputLatency = 19;
constexpr int32_t audioMasterGetCurrentProcessLevel = 23;
constexpr int32_t audioMasterGetAutomationState = 24;
constexpr int32_t audioMasterGetVendorString = 32;  // ptr: 64 bytes
constexpr int32_t audioMasterGetProductString = 33; // ptr: 64 bytes
constexpr int32_t audioMasterGetVendorVersion = 34;
constexpr int32_t audioMasterVendorSpecific = 35;
constexpr int32_t audioMasterCanDo = 37;
constexpr int32_t audioMasterGetLanguage = 38;
constexpr int32_t audioMasterGetDirectory = 41;
constexpr int32_t audioMasterUpdateDisplay = 42;
constexpr int32_t audioMasterBeginEdit = 43;
constexpr int32_t audioMasterEndEdit = 44;

// audioMasterGetLanguage answers.
constexpr int32_t kVstLangEnglish = 1;
constexpr int32_t kVstLangGerman = 2;
constexpr int32_t kVstLangFrench = 3;
constexpr int32_t kVstLangItalian = 4;
constexpr int32_t kVstLangSpanish = 5;
constexpr int32_t kVstLangJapanese = 6;

// effGetPlugCategory answers.
constexpr int32_t kPlugCategShell = 10;

// Buffer sizes of the texts the opcodes above fill.
constexpr int kVendorStringLength = 64;
constexpr int kNameLength = 64;
constexpr int kVstMaxProgNameLen = 24;
constexpr int kVstMaxParamStrLen = 8;
constexpr int kVstMaxEffectNameLen = 32;

// The host's transport and time, answered to audioMasterGetTime.
struct VstTimeInfo
{
  double samplePos;
  double sampleRate;
  double nanoSeconds;
  double ppqPos;
  double tempo;
  double barStartPos;
  double cycleStartPos;
  double cycleEndPos;
  int32_t timeSigNumerator;
  int32_t timeSigDenominator;
  int32_t smpteOffset;
  int32_t smpteFrameRate;
  int32_t samplesToNextClock;
  int32_t flags;
};

static_assert(offsetof(VstTimeInfo, sampleRate) == 8, "VstTimeInfo layout");
static_assert(offsetof(VstTimeInfo, cycleEndPos) == 56, "VstTimeInfo layout");
static_assert(offsetof(VstTimeInfo, timeSigNumerator) == 64, "VstTimeInfo layout");
static_assert(offsetof(VstTimeInfo, samplesToNextClock) == 80, "VstTimeInfo layout");
static_assert(offsetof(VstTimeInfo, flags) == 84, "VstTimeInfo layout");
static_assert(sizeof(VstTimeInfo) == 88, "VstTimeInfo layout");

// VstTimeInfo flags.
constexpr int32_t kVstTransportChanged = 1;
constexpr int32_t kVstTransportPlaying = 2;
constexpr int32_t kVstTransportCycleActive = 4;
constexpr int32_t kVstTransportRecording = 8;
constexpr int32_t kVstNanosValid = 1 << 8;
constexpr int32_t kVstPpqPosValid = 1 << 9;
constexpr int32_t kVstTempoValid = 1 << 10;
constexpr int32_t kVstBarsValid = 1 << 11;
constexpr int32_t kVstCyclePosValid = 1 << 12;
constexpr int32_t kVstTimeSigValid = 1 << 13;
constexpr int32_t kVstSmpteValid = 1 << 14;
constexpr int32_t kVstClockValid = 1 << 15;

// The editor's rectangle, in pixels (effEditGetRect).
struct ERect
{
  int16_t top;
  int16_t left;
  int16_t bottom;
  int16_t right;
};

static_assert(offsetof(ERect, left) == 2, "ERect layout");
static_assert(offsetof(ERect, right) == 6, "ERect layout");
static_assert(sizeof(ERect) == 8, "ERect layout");

struct VstSpeakerProperties
{
  float azimuth;
  float elevation;
  float radius;
  float reserved;
  char name[64];
  int32_t type;
  char future[28];
};

// The speakers of one side (effSetSpeakerArrangement, effGetSpeakerArrangement); the published
// record declares 8 entries and a host may allocate more behind it.
struct VstSpeakerArrangement
{
  int32_t type;
  int32_t numChannels;
  VstSpeakerProperties speakers[8];
};

static_assert(offsetof(VstSpeakerProperties, name) == 16, "VstSpeakerProperties layout");
static_assert(offsetof(VstSpeakerProperties, type) == 80, "VstSpeakerProperties layout");
static_assert(sizeof(VstSpeakerProperties) == 112, "VstSpeakerProperties layout");
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4, "VstSpeakerArrangement layout");
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8, "VstSpeakerArrangement layout");
static_assert(sizeof(VstSpeakerArrangement) == 904, "VstSpeakerArrangement layout");

// Arrangement types.
constexpr int32_t kSpeakerArrUserDefined = -2;
constexpr int32_t kSpeakerArrEmpty = -1;
constexpr int32_t kSpeakerArrMono = 0;
constexpr int32_t kSpeakerArrStereo = 1;
constexpr int32_t kSpeakerArrStereoCLfe = 5;
constexpr int32_t kSpeakerArr30Cine = 6;
constexpr int32_t kSpeakerArr30Music = 7;
constexpr int32_t kSpeakerArr31Cine = 8;
constexpr int32_t kSpeakerArr31Music = 9;
constexpr int32_t kSpeakerArr40Cine = 10;
constexpr int32_t kSpeakerArr40Music = 11;
constexpr int32_t kSpeakerArr41Cine = 12;
constexpr int32_t kSpeakerArr41Music = 13;
constexpr int32_t kSpeakerArr50 = 14;
constexpr int32_t kSpeakerArr51 = 15;
constexpr int32_t kSpeakerArr80Cine = 24;

// Speaker types.
constexpr int32_t kSpeakerUndefined = 0x7fffffff;
constexpr int32_t kSpeakerM = 0;
constexpr int32_t kSpeakerL = 1;
constexpr int32_t kSpeakerR = 2;
constexpr int32_t kSpeakerC = 3;
constexpr int32_t kSpeakerLfe = 4;
constexpr int32_t kSpeakerLs = 5;
constexpr int32_t kSpeakerRs = 6;
constexpr int32_t kSpeakerS = 9;
} // namespace Vst2
} // namespace Tolvarine
