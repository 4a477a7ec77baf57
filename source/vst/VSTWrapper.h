// The audio-queue element that runs one VST plug-in: it negotiates channels and speakers with the
// plug-in, feeds it blocks of at most the block size it was built with, hides the plug-in's latency
// from the queue (full blocks through FIFOs, the delayed frames flushed at the end of an offline
// stream), keeps a latency-aligned dry signal for the soft bypass and the difference output, and
// moves the plug-in's state between the plug-in and parameter blocks. The queue thread processes;
// SetOpcodes and GetOpcodes come from any thread (element mutex, then instance mutex). The block path
// allocates nothing once the element is started.
#pragma once

#include "platform/fendrel/TAudioStreamSplitter.h"
#include "platform/tolvarine/Vst2Abi.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TFloatBufferArray.h"
#include "source/vst/TVstInstance.h"

#include <QStringList>

#include <cstdint>
#include <vector>

class TMontageVstPlugin;
class TVstOpcodes;

// The speakers of n channels of a channel-layout code (4 bits per channel): the whole record zeroed,
// the arrangement type and the first n (at most 8) speakers.
void MakeVstSpeakerArrangement(int count, unsigned code, Tolvarine::Vst2::VstSpeakerArrangement* arrangement);
// Speakers 0 .. numChannels-1 (at most 8) of a record whose numChannels is set.
void FillVstSpeakers(Tolvarine::Vst2::VstSpeakerArrangement* arrangement, unsigned code);
// The VST3 speaker bits of a VST2 arrangement type; 0 outside 0 .. 28.
uint64_t VstArrangementSpeakerMask(int type);

// The output guard of processReplacing: the words found just before and just after each output
// channel, and what the plug-in left there.
struct TOutputGuard
{
  uint32_t before[8][2] = {};
  uint32_t after[8][2] = {};
  int channels = 0;
  int frames = 0;
};

// processReplacing, with the floats around each of the first channelCount outputs marked before and
// read after; a changed mark warns once per program run that the plug-in overran its memory. The
// words are restored afterwards. Every output pointer must have a word of its owner before it and
// after its frames.
void CallProcessReplacingChecked(Tolvarine::Vst2::AEffect* effect, float** inputs, float** outputs,
                                 int channelCount, int frames, TOutputGuard* guard, TPluginRef const& ref);

class VSTWrapper : public TAbstractAudioQueueElement
{
public:
  // Opens the plug-in into the element's shell unless the given shell holds an instance (a given
  // empty shell receives the new one); throws std::runtime_error when it cannot be opened. unused is
  // 1 for every caller.
  VSTWrapper(TPluginRef const& ref, QString const& modulePath, TVstShell* shell, CBQueueDispatcher callback,
             void* userData, TRefOpcodes const* initial, int channelProcessing, int blockSize, int unused,
             EPluginUiContext context);
  ~VSTWrapper() override;

  // 256: the address of the element's shell into ptr, answer 1.
  int OnCustomOpcode(int opcode, void* ptr, int value, void* extra) override;
  int Process(TElementBuffers* block, int flag) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return -1011; }
  void SetOpcodes(TRefOpcodes* r) override;
  void GetOpcodes(TRefOpcodes* r) override;
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext* queueContext, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;
  int OnFormatChange(int channels, int* outputs, int* sampleRate, int* reserved, int* channelLayout) override;
  // The element hides the plug-in's latency.
  int GetDelay() override { return 0; }
  int GetLatency() override;
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }
  int GetPassCount(int) override { return 1; }

  // Speakers of (count, code) to the plug-in; refused tells whether the plug-in declined them.
  // False only when a VST3 plug-in accepts no bus arrangement.
  bool NegotiateChannels(int count, unsigned code, int* outputCount, bool* refused);
  // At most blockSize frames of the channel pointers through the plug-in, in place; the frames
  // produced after the latency still to drop.
  int ProcessBlock(float** channels, int frames);
  // A VST3 parameter of that title at or below the normalized threshold; false for VST2.
  bool IsVst3ParameterAtMost(QString const& title, double threshold);

  TVstShell const& Shell() const { return shell; }
  int PluginInputs() const { return pluginInputs; }
  // A mono stream on the plug-in's stereo input bus.
  int PluginOutputs() const { return pluginOutputs; }

  // The names of insertion's two fixed lists: plug-ins refused above two channels, and plug-ins
  // inserted on a mono stream without speaker negotiation. Both are empty; tests fill them.
  static QStringList& StereoOnlyNames();
  static QStringList& MonoWithoutNegotiationNames();

  TMontageVstPlugin* montagePlugin = nullptr;

private:
  void ApplyState(TOpcodes* block);
  bool NameIn(QStringList const& names) const;
  void SetHostRecord(int sampleRate);
  void TraceFailure(int line, char const* function);
  // Throws when the buffers cannot be allocated.
  void SizeScratch();
  bool ScratchFits(int frames) const;

  int32_t canReplacing = 0;
  int32_t dualMono = 0;
  bool tempStereoBus = false;
  int32_t pluginInputs = 2;
  int32_t pluginOutputs = 2;
  int32_t blockSize = 0;
  // At least eight channels (as many as the plug-in has inputs or outputs) of scratchFrames floats,
  // with one guard word before and after each, and the channel pointer sets of one call.
  std::vector<float*> scratch;
  std::vector<float> scratchStore;
  std::vector<float*> outPointers;
  std::vector<float*> plugInPointers;
  std::vector<float*> inPointers;
  std::vector<float*> bypassPointers;
  std::vector<float*> splitPointers;
  TFloatBufferArray inFifo;
  int inFifoFill = 0;
  TFloatBufferArray outFifo;
  int outFifoFill = 0;
  TFloatBufferArray bypassOut;
  TFloatBufferArray dryRing;
  int ringPos = 0;
  int ringLength = 0;
  TAudioStreamSplitter splitter;
  int scratchFrames = 0;
  int latencyToDrop = 0;
  int64_t framesFed = 0;
  int64_t framesOut = 0;
  bool hasLatency = false;
  bool negotiationAccepted = false;
  TPluginRef ref;
  TVstShell shell;
  TOutputGuard overrunGuard;
  TVstOpcodes* ownBlock = nullptr;
};

// The factories the start-up scan registers for every VST2 module plug-in.
TPlugin* CreateVstElement(TPluginRef const& ref, QString const& modulePath, TVstShell* shell,
                          CBQueueDispatcher callback, void* userData, TRefOpcodes const* block,
                          int channelProcessing, int blockSize, int context);
TRefOpcodes* CreateVstOpcodes(TPluginRef const& ref, QString const& modulePath, TVstShell* shell,
                              int context);
