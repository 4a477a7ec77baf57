// The VST3 interfaces the built-in plug-ins implement and the host-side interfaces they call, with
// their published identifiers and slot orders, and the records they exchange. Plain records keep the
// natural alignment of this platform; their sizes are checked below.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
using char16 = char16_t;
using uint64 = uint64_t;
using FIDString = char const*;

// A byte stream that reports how much it moved through an optional pointer and its success through
// the result. A caller that needs the exact amount has to look at both, as PresetFile does:
// kResultOk with 3 of 4 bytes read counts as a failure there.
class IBStream : public FUnknown
{
public:
  enum : int32
  {
    kIBSeekSet = 0,
    kIBSeekCur = 1,
    kIBSeekEnd = 2
  };
  // The declaration order of the virtual methods is the slot order across the plug-in boundary. A
  // method inserted between two others would shift the later slots, and a plug-in built elsewhere
  // would then call the wrong one.
  virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) = 0;
  virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) = 0;
  // The position reached comes back through the last argument. PresetFile::SeekTo compares it with
  // the position asked for instead of relying on the result alone.
  virtual tresult seek(int64 pos, int32 mode, int64* result = nullptr) = 0;
  virtual tresult tell(int64* pos) = 0;

  static constexpr FUID iid = MakeFuid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
};

// A byte stream whose size can be asked and set (file and memory streams).
class ISizeableStream : public FUnknown
{
public:
  virtual tresult getStreamSize(int64& size) = 0;
  virtual tresult setStreamSize(int64 size) = 0;

  static constexpr FUID iid = MakeFuid(0x04F9549E, 0xE02F4E6E, 0x87E86A87, 0x47F4E17F);
};

// Holds edges, not a size: the width is right minus left. A view of 400 by 300 at the origin is 0,
// 0, 400, 300.
struct ViewRect
{
  int32 left;
  int32 top;
  int32 right;
  int32 bottom;
};

using TBool = uint8_t;
using int16 = int16_t;

// The native parent a view is attached to on this platform: an X11 window id.
constexpr FIDString kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";

// The view and its frame name each other in their methods, so one of the two has to be declared
// ahead of its definition.
class IPlugFrame;

// A plug-in's editor view, made by its edit controller; user-interface thread only.
class IPlugView : public FUnknown
{
public:
  virtual tresult isPlatformTypeSupported(FIDString type) = 0;
  // What parent means depends on type. For the X11 type the window id itself is carried in the
  // pointer value, so it must not be dereferenced.
  virtual tresult attached(void* parent, FIDString type) = 0;
  virtual tresult removed() = 0;
  virtual tresult onWheel(float distance) = 0;
  virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
  virtual tresult getSize(ViewRect* size) = 0;
  virtual tresult onSize(ViewRect* newSize) = 0;
  virtual tresult onFocus(TBool state) = 0;
  // Gives the view the object through which it asks for a new size with resizeView, and on Linux
  // the one that offers IRunLoop.
  virtual tresult setFrame(IPlugFrame* frame) = 0;
  virtual tresult canResize() = 0;
  virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

  static constexpr FUID iid = MakeFuid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
};

// The frame a plug-in view asks to resize it.
class IPlugFrame : public FUnknown
{
public:
  virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

  static constexpr FUID iid = MakeFuid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
};

// Linux has no run loop every toolkit shares: a view's frame runs the view's file descriptors and
// timers on the host's user-interface thread.
namespace Linux
{
using FileDescriptor = int;
using TimerInterval = uint64;

// Called back for a descriptor registered with IRunLoop. The descriptor is passed along, so one
// handler can serve several and tell them apart.
class IEventHandler : public FUnknown
{
public:
  virtual void onFDIsSet(FileDescriptor fd) = 0;

  static constexpr FUID iid = MakeFuid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
};

// onTimer carries no argument, so a handler registered for two intervals cannot tell which of them
// has elapsed. Separate timers need separate handler objects.
class ITimerHandler : public FUnknown
{
public:
  virtual void onTimer() = 0;

  static constexpr FUID iid = MakeFuid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
};

// The two unregister calls take just the handler. There is no way to name one descriptor or one
// interval of a handler that was registered more than once.
class IRunLoop : public FUnknown
{
public:
  virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
  virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
  virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
  virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

  static constexpr FUID iid = MakeFuid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
};
} // namespace Linux

// The common base of IComponent and IEditController. Its two methods take the slots straight after
// those of FUnknown, ahead of what the derived interfaces add, so nothing may be added here.
class IPluginBase : public FUnknown
{
public:
  virtual tresult initialize(FUnknown* context) = 0;
  virtual tresult terminate() = 0;

  static constexpr FUID iid = MakeFuid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
};

namespace Vst
{
using TChar = char16;
using String128 = TChar[128];
using ParamID = uint32;
using ParamValue = double;
using SpeakerArrangement = uint64;
using Sample32 = float;
using Sample64 = double;

// The enums have int32 as their underlying type, while the records and methods below use plain
// int32 for the same values. The record layout therefore does not depend on the enum.
enum MediaTypes : int32
{
  kAudio = 0,
  kEvent = 1
};
enum BusDirections : int32
{
  kInput = 0,
  kOutput = 1
};
enum BusTypes : int32
{
  kMain = 0,
  kAux = 1
};
enum SymbolicSampleSizes : int32
{
  kSample32 = 0,
  kSample64 = 1
};

// Describes one bus of a component. IComponent::getBusInfo fills it for an index below what
// getBusCount returns for the same type and direction.
struct BusInfo
{
  enum BusFlags : uint32
  {
    kDefaultActive = 1
  };
  int32 mediaType;
  int32 direction;
  int32 channelCount;
  String128 name;
  int32 busType;
  uint32 flags;
};
// Three 32-bit fields (12 bytes), 128 UTF-16 units (256) and two more 32-bit fields (8) make 276.
// No member needs more than 4-byte alignment, so there is no padding.
static_assert(sizeof(BusInfo) == 276, "BusInfo as plug-ins lay it out");

struct RoutingInfo
{
  int32 mediaType;
  int32 busIndex;
  int32 channel;
};

// Describes one parameter. The id, not the index it was fetched with, is what the other parameter
// calls expect.
struct ParameterInfo
{
  enum ParameterFlags : int32
  {
    kCanAutomate = 1
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  // Zero stands for a continuous parameter, otherwise it is the number of steps between the
  // discrete values: 1 is a switch with two states.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  int32 unitId;
  int32 flags;
};
// The id and three 256-byte strings take 772 bytes and stepCount ends at 776, a multiple of 8. The
// double follows without a gap, and the two last fields bring the size to 792.
static_assert(sizeof(ParameterInfo) == 792, "ParameterInfo as plug-ins lay it out");

struct ProcessSetup
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  double sampleRate;
};
// Three 32-bit fields end at 12. The double needs 8-byte alignment, so 4 bytes of padding come
// first and the record ends at 24.
static_assert(sizeof(ProcessSetup) == 24, "ProcessSetup as plug-ins lay it out");

struct AudioBusBuffers
{
  int32 numChannels;
  // One bit per channel, with channel 0 in the lowest bit: the value 3 marks both channels of a
  // stereo bus as silent.
  uint64 silenceFlags;
  // Both members share the same pointer. The symbolicSampleSize of the ProcessData tells which one
  // is valid, and reading the other would take floats for doubles or the reverse.
  union
  {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};
static_assert(sizeof(AudioBusBuffers) == 24, "AudioBusBuffers as plug-ins lay it out");

// The automation points of one parameter within one block. An offset counts samples from the start
// of that block, and addPoint reports through index where the new point went.
class IParamValueQueue : public FUnknown
{
public:
  virtual ParamID getParameterId() = 0;
  virtual int32 getPointCount() = 0;
  virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

  static constexpr FUID iid = MakeFuid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
};

// Holds a queue per changed parameter. getParameterData goes by position, from 0 to below
// getParameterCount, while addParameterData goes by parameter id and reports the position.
class IParameterChanges : public FUnknown
{
public:
  virtual int32 getParameterCount() = 0;
  virtual IParamValueQueue* getParameterData(int32 index) = 0;
  virtual IParamValueQueue* addParameterData(ParamID const& id, int32& index) = 0;

  static constexpr FUID iid = MakeFuid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
};

// ProcessData just carries pointers to event lists, so the name is enough and no definition is
// needed here.
class IEventList;

// Only the state is read by plug-ins hosted here; the remaining fields keep the published layout.
struct ProcessContext
{
  enum StatesAndFlags : uint32
  {
    kPlaying = 1 << 1
  };
  struct Chord
  {
    uint8_t keyNote;
    uint8_t rootNote;
    int16_t chordMask;
  };
  struct FrameRate
  {
    uint32 framesPerSecond;
    uint32 flags;
  };
  uint32 state;
  double sampleRate;
  int64 projectTimeSamples;
  int64 systemTime;
  int64 continousTimeSamples;
  double projectTimeMusic;
  double barPositionMusic;
  double cycleStartMusic;
  double cycleEndMusic;
  double tempo;
  int32 timeSigNumerator;
  int32 timeSigDenominator;
  Chord chord;
  int32 smpteOffsetSubframes;
  FrameRate frameRate;
  int32 samplesToNextClock;
};
// The 4 bytes after state are padding before the first double. The fields up to samplesToNextClock
// end at 108, and the 8-byte alignment of the record rounds that up to 112.
static_assert(sizeof(ProcessContext) == 112, "ProcessContext as plug-ins lay it out");

// What one process call works on. numInputs and numOutputs are the lengths of the two bus arrays,
// and numSamples is the length of the channel buffers those buses point to.
struct ProcessData
{
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
// Five 32-bit fields take 20 bytes, 4 bytes of padding align the first pointer, and seven pointers
// of 8 bytes make 80. The check holds for 64-bit builds.
static_assert(sizeof(ProcessData) == 80, "ProcessData as plug-ins lay it out");

class IAttributeList : public FUnknown
{
public:
  using AttrID = char const*;
  virtual tresult setInt(AttrID id, int64 value) = 0;
  virtual tresult getInt(AttrID id, int64& value) = 0;
  virtual tresult setFloat(AttrID id, double value) = 0;
  virtual tresult getFloat(AttrID id, double& value) = 0;
  virtual tresult setString(AttrID id, TChar const* string) = 0;
  // sizeInBytes counts the terminating zero.
  virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
  virtual tresult setBinary(AttrID id, void const* data, uint32 sizeInBytes) = 0;
  // Unlike getString, which fills the caller's buffer, this hands back a pointer to the data
  // together with its size.
  virtual tresult getBinary(AttrID id, void const*& data, uint32& sizeInBytes) = 0;

  static constexpr FUID iid = MakeFuid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
};

class IMessage : public FUnknown
{
public:
  virtual FIDString getMessageID() = 0;
  virtual void setMessageID(FIDString id) = 0;
  virtual IAttributeList* getAttributes() = 0;

  static constexpr FUID iid = MakeFuid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
};

// Links a component with its controller, so that the two can pass IMessage objects through notify
// without knowing each other's type.
class IConnectionPoint : public FUnknown
{
public:
  virtual tresult connect(IConnectionPoint* other) = 0;
  virtual tresult disconnect(IConnectionPoint* other) = 0;
  virtual tresult notify(IMessage* message) = 0;

  static constexpr FUID iid = MakeFuid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
};

class IHostApplication : public FUnknown
{
public:
  virtual tresult getName(String128 name) = 0;
  // A new host object of class cid asked for iid (IMessage, IAttributeList).
  virtual tresult createInstance(TUID cid, TUID iid, void** obj) = 0;

  static constexpr FUID iid = MakeFuid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
};

class IComponent : public IPluginBase
{
public:
  virtual tresult getControllerClassId(TUID classId) = 0;
  virtual tresult setIoMode(int32 mode) = 0;
  virtual int32 getBusCount(int32 type, int32 dir) = 0;
  virtual tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) = 0;
  virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  virtual tresult activateBus(int32 type, int32 dir, int32 index, bool state) = 0;
  virtual tresult setActive(bool state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;

  static constexpr FUID iid = MakeFuid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
};

// The usual order is canProcessSampleSize, setupProcessing, IComponent::setActive, setProcessing
// and then process for each block. The setup must not change while the component is active.
class IAudioProcessor : public FUnknown
{
public:
  virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                     int32 numOuts) = 0;
  virtual tresult getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 getLatencySamples() = 0;
  virtual tresult setupProcessing(ProcessSetup& setup) = 0;
  virtual tresult setProcessing(bool state) = 0;
  virtual tresult process(ProcessData& data) = 0;
  virtual uint32 getTailSamples() = 0;

  static constexpr FUID iid = MakeFuid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
};

// The way a controller reports edits made in its view. The performEdit calls for a parameter lie
// between beginEdit and endEdit with the same id, so that a host can treat one gesture as one
// change.
class IComponentHandler : public FUnknown
{
public:
  virtual tresult beginEdit(ParamID id) = 0;
  virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult endEdit(ParamID id) = 0;
  virtual tresult restartComponent(int32 flags) = 0;

  static constexpr FUID iid = MakeFuid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
};

class IComponentHandler2 : public FUnknown
{
public:
  virtual tresult setDirty(bool state) = 0;
  virtual tresult requestOpenEditor(FIDString name) = 0;
  virtual tresult startGroupEdit() = 0;
  virtual tresult finishGroupEdit() = 0;

  static constexpr FUID iid = MakeFuid(0xF040B4B3, 0xA36045EC, 0xABCDC045, 0xB4D5A2CC);
};

using UnitID = int32;
using ProgramListID = int32;

struct UnitInfo
{
  UnitID id;
  UnitID parentUnitId;
  String128 name;
  ProgramListID programListId;
};
// Two ids (8 bytes), the name (256) and the list id (4) give 268 without padding. ProgramListInfo
// has one id less before its name, hence 264.
static_assert(sizeof(UnitInfo) == 268, "UnitInfo as plug-ins lay it out");

struct ProgramListInfo
{
  ProgramListID id;
  String128 name;
  int32 programCount;
};
static_assert(sizeof(ProgramListInfo) == 264, "ProgramListInfo as plug-ins lay it out");

// Units form a tree through parentUnitId. Units and program lists are fetched by index below the
// matching count, but the program calls take the list's id, which need not equal its index.
class IUnitInfo : public FUnknown
{
public:
  virtual int32 getUnitCount() = 0;
  virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
  virtual int32 getProgramListCount() = 0;
  virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
  virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
  virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, char const* attributeId,
                                 String128 attributeValue) = 0;
  virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
  virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16_t midiPitch,
                                      String128 name) = 0;
  virtual UnitID getSelectedUnit() = 0;
  virtual tresult selectUnit(UnitID unitId) = 0;
  virtual tresult getUnitByBus(int32 type, int32 dir, int32 busIndex, int32 channel, UnitID& unitId) = 0;
  virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

  static constexpr FUID iid = MakeFuid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
};

// getParameterInfo takes an index and the other parameter calls take a ParamID. Values cross this
// interface normalized to 0 to 1, and the two conversion methods translate to and from the
// parameter's own scale.
class IEditController : public IPluginBase
{
public:
  // Receives the state the component saved, so that the controller's parameters match it. setState
  // and getState are for the controller's own data.
  virtual tresult setComponentState(IBStream* state) = 0;
  virtual tresult setState(IBStream* state) = 0;
  virtual tresult getState(IBStream* state) = 0;
  virtual int32 getParameterCount() = 0;
  virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) = 0;
  virtual tresult getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue getParamNormalized(ParamID id) = 0;
  virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
  virtual IPlugView* createView(FIDString name) = 0;

  static constexpr FUID iid = MakeFuid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
};

// Offered by a view that can tell the parameter under a point of it.
class IParameterFinder : public FUnknown
{
public:
  virtual tresult findParameter(int32 xPos, int32 yPos, ParamID& resultTag) = 0;

  static constexpr FUID iid = MakeFuid(0x0F618302, 0x215D4587, 0xA512073C, 0x77B9D383);
};

class IEditController2 : public FUnknown
{
public:
  virtual tresult setKnobMode(int32 mode) = 0;
  // With onlyCheck true the call asks whether there is something to open and opens nothing.
  // openAboutBox follows the same pattern.
  virtual tresult openHelp(bool onlyCheck) = 0;
  virtual tresult openAboutBox(bool onlyCheck) = 0;

  static constexpr FUID iid = MakeFuid(0x7F4EFE59, 0xF3204967, 0xAC27A3AE, 0xAFB63038);
};
} // namespace Vst
} // namespace Tolvarine
