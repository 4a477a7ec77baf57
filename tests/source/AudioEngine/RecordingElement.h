// Test doubles of the element protocol: a three-parameter block, an element that logs every virtual
// call with its arguments (and answers what the test configures), and an editor that logs what the
// element tells it.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TPluginUi.h"

#include <QThread>

#include <stdexcept>
#include <string>
#include <vector>

// Three doubles: "gain", "mix", "mode".
class TTestOpcodes : public TOpcodes
{
public:
  // The defaults go through SetParameter and therefore through MarkSet as well, unlike a direct
  // write to the values.
  TTestOpcodes() : TOpcodes(3)
  {
    SetPluginRef(TPluginRef("Test Element", 1));
    SetParameter(0, 0.5);
    SetParameter(1, 1.0);
    SetParameter(2, 0.0);
  }
  TTestOpcodes(TTestOpcodes const& other) = default;

  // Only for blocks made with new, such as those from Clone. The block held as a member by
  // TRecordingElement must never get here.
  void Release() override { delete this; }
  // The new block belongs to the caller, who ends it with Release.
  TRefOpcodes* Clone() override
  {
    auto* clone = new TTestOpcodes(*this);
    clone->CopyFrom(GetRef());
    return clone->GetRef();
  }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  // With rejected left at -1 all three indexes are valid. Set to 1, it refuses "mix" while 0 and 2
  // still pass.
  bool IsValidIndex(int index) override { return index >= 0 && index < parameterCount && index != rejected; }
  QString GetParameterName(int index) override
  {
    static char const* const names[] = {"Gain", "Mix", "Mode"};
    return index >= 0 && index < 3 ? QString(names[index]) : QString();
  }
  char const* GetParameterKey(int index) override
  {
    static char const* const keys[] = {"gain", "mix", "mode"};
    return index >= 0 && index < 3 ? keys[index] : nullptr;
  }
  // Only "gain" has a range. For the others the struct stays as the caller filled it, so defaults
  // set beforehand remain.
  void GetParameterRange(int index, TParameterRange* range) override
  {
    if (index != 0 || !range)
      return;
    range->minimum = -12.0;
    range->maximum = 12.0;
    range->step = 0.1;
    range->unit = "dB";
  }
  // The marks judge the index first; the bounds after them only show the optimiser the array's size.
  double GetParameter(int index) override
  {
    return MarkUnset(index) && InValues(index) ? values[index] : 0.0;
  }
  void SetParameter(int index, double value) override
  {
    if (MarkSet(index) && InValues(index))
      values[index] = value;
  }
  static bool InValues(int index) { return index >= 0 && index < 3; }

  double values[3] = {0.0, 0.0, 0.0};
  // An index IsValidIndex refuses, to show that target -2 honours it.
  int rejected = -1;
};

// The answers TRecordingElement gives. They are read at each call, so a test may change them on a
// living element, except for the kind, which is used once in the constructor.
struct TRecordingConfig
{
  int kind = 1;
  int outputChannels = 0; // 0: as many as the inputs
  int insertResult = 0;
  bool throwOnInsert = false;
  // Switched on during the insert and not switched off by the element: the test has to reset the
  // thread's flag itself.
  bool failAllocationsAfterInsert = false;
  int removeResult = 0;
  int startResult = 0;
  int stopResult = 0;
  int formatChangeResult = 0;
  int delay = 0;
  // Switched off, Process builds no log string and so allocates nothing; processCalls still counts
  // the blocks.
  bool logProcess = true;
};

// Set by the counting allocator's test: every allocation of the calling thread fails while set.
extern thread_local bool t_failAllocations;

class TRecordingElement : public TAbstractAudioQueueElement
{
public:
  explicit TRecordingElement(TRecordingConfig config = {}, CBQueueDispatcher callback = nullptr,
                             void* userData = nullptr, bool* destroyed = nullptr)
      : TAbstractAudioQueueElement(callback, userData, 3), config(config), m_destroyed(destroyed)
  {
    SetPluginRef(TPluginRef("Test Element", config.kind));
    // The base works on the member block, which lives exactly as long as the element.
    opcodes = &ownBlock;
  }
  ~TRecordingElement() override
  {
    // The log dies with the element, so its end is reported through a flag outside it. The flag
    // must outlive the element.
    if (m_destroyed)
      *m_destroyed = true;
  }

  int OnCustomOpcode(int opcode, void*, int value, void*) override
  {
    Log("Custom " + std::to_string(opcode) + " " + std::to_string(value));
    // An unusual value, so a test can tell that this answer came back through the dispatch and is
    // not a default 0.
    return 77;
  }
  int Process(TElementBuffers* block, int) override
  {
    if (config.logProcess)
      Log("Process " + std::to_string(block->frames));
    ++processCalls;
    return block->frames;
  }
  int ProcessFlushedSamples(TElementBuffers* block) override
  {
    Log("Flushed " + std::to_string(block->frames));
    return flushedResult;
  }
  void SetOpcodes(TRefOpcodes* r) override
  {
    Log("SetOpcodes " + std::to_string(r->opcodes->targetIndex));
    // Takes over only the parameters the sender's target selects; the rest keep their values.
    for (int i = 0; i < 3; ++i)
      if (r->opcodes->ShouldApply(i))
        ownBlock.SetParameter(i, r->opcodes->GetParameter(i));
  }
  void GetOpcodes(TRefOpcodes* r) override
  {
    Log("GetOpcodes " + std::to_string(r->opcodes->targetIndex));
    // Reads the values directly instead of through GetParameter, which would go through MarkUnset
    // on the element's own block.
    for (int i = 0; i < 3; ++i)
      if (r->opcodes->ShouldRead(i))
        r->opcodes->SetParameter(i, ownBlock.values[i]);
  }
  int OnInsertElement(int& rate, int& channels, int& reserved, int& layout) override
  {
    // Logged before the throw, so a failed insert shows up too, with the arguments as they came
    // in.
    Log("Insert " + std::to_string(rate) + " " + std::to_string(channels) + " " + std::to_string(reserved) +
        " " + std::to_string(layout));
    if (config.throwOnInsert)
      throw std::runtime_error("insert");
    inputChannels = channels;
    outputChannels = config.outputChannels > 0 ? config.outputChannels : channels;
    outputSampleRate = rate;
    // Tells the caller what comes out. With 2 channels in and 6 configured, inputChannels is 2,
    // outputChannels is 6 and the argument returns as 6.
    channels = outputChannels;
    reserved = 0;
    // Comes last because the logging above needs memory itself.
    if (config.failAllocationsAfterInsert)
      t_failAllocations = true;
    return config.insertResult;
  }
  int OnRemoveElement() override
  {
    Log("Remove");
    return config.removeResult;
  }
  int OnStartProcessing(TAudioQueueContext* context, int value) override
  {
    startContext = context;
    // The log only says whether there was a context, since an address differs on each run;
    // startContext keeps the pointer for an exact comparison.
    Log(std::string("Start ") + (context ? "context " : "null ") + std::to_string(value));
    return config.startResult;
  }
  int OnStopProcessing(FnCollectFlushedSamples collect, void* data) override
  {
    // A bare "Stop" means that both arguments were null.
    Log(std::string("Stop") + (collect || data ? " args" : ""));
    return config.stopResult;
  }
  int OnEndOfPass(int last) override
  {
    Log("EndOfPass " + std::to_string(last));
    return 5;
  }
  int OnFormatChange(int channels, int* outChannels, int* rate, int*, int* layout) override
  {
    // Reads three of the pointers, so they must not be null, and writes to none: the caller's
    // values stay unchanged whatever result is configured.
    Log("FormatChange " + std::to_string(channels) + " " + std::to_string(*outChannels) + " " +
        std::to_string(*rate) + " " + std::to_string(*layout));
    return config.formatChangeResult;
  }
  void OnDelayCompensation(int frames) override { Log("DelayCompensation " + std::to_string(frames)); }
  int GetDelay() override
  {
    Log("GetDelay");
    return config.delay;
  }
  int OnSoftBypassChange(int v) override { return LogChange("SoftBypass", v); }
  int OnMuteChange(int v) override { return LogChange("Mute", v); }
  int OnContextValue2Change(int v) override { return LogChange("Value2", v); }
  int OnChannelProcessingChange(int v) override
  {
    LogChange("ChannelProcessing", v);
    // Unlike the three handlers above, this one passes the change on and returns the base's
    // answer, so the base's own reaction can be tested.
    return TAbstractAudioQueueElement::OnChannelProcessingChange(v);
  }

  // What the tests read of the base.
  int IsOpen() const { return isOpen; }
  int IsProcessing() const { return isProcessing; }
  TProcessingContext Context() const { return GetContext(); }
  bool Offline() { return IsOfflineQueue(); }
  intptr_t Push(float** channels, int frames, int count, bool final)
  {
    return PushSamplesDownstream(channels, frames, count, final);
  }
  intptr_t Call(int opcode, void* ptr, int value, void* extra)
  {
    return CallQueue(opcode, ptr, value, extra);
  }
  TScratchBuffers& Scratch() { return scratch; }

  void Log(std::string const& line) { log.push_back(line); }

  TRecordingConfig config;
  TTestOpcodes ownBlock;
  std::vector<std::string> log;
  // What the last OnStartProcessing was given.
  TAudioQueueContext* startContext = nullptr;
  int processCalls = 0;
  int flushedResult = 0;

private:
  int LogChange(char const* what, int v)
  {
    Log(std::string(what) + " " + std::to_string(v));
    return 0;
  }

  bool* m_destroyed;
};

// Takes the list from outside, so editor and element can log into the same one and their order
// shows. The list must outlive the editor, whose destructor still writes to it.
class TRecordingUi : public TPluginUi
{
public:
  explicit TRecordingUi(std::vector<std::string>* log) : m_log(log) {}
  ~TRecordingUi() override { m_log->push_back("ui deleted"); }

  void GetOpcodes(TRefOpcodes* r) override
  {
    m_log->push_back("ui parameters " + std::to_string(r->opcodes->targetIndex));
  }
  void OnStartProcessing() override { m_log->push_back("ui started"); }
  void OnStopProcessing() override { m_log->push_back("ui stopped"); }
  void SetFormat(int rate, int channels, int layout) override
  {
    m_log->push_back("ui format " + std::to_string(rate) + " " + std::to_string(channels) + " " +
                     std::to_string(layout));
    // The base still has to store the format and notice a change of the channel count.
    TPluginUi::SetFormat(rate, channels, layout);
  }
  void RefreshChannelIcon() override { m_log->push_back("ui channel processing"); }

  // Which thread refreshed the channel display.
  QThread* channelChangeThread = nullptr;

protected:
  // Replaces the base's reaction and keeps only the thread, so a test can tell whether the call
  // came on the thread that set the format or on another.
  void _OnChannelChange() override { channelChangeThread = QThread::currentThread(); }

private:
  std::vector<std::string>* m_log;
};
