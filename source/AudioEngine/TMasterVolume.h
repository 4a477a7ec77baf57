// The built-in "Master Section Volume" element and its parameter block: one gain per channel, changed
// without clicks by a linear ramp over one block, then an optional mix or filter (mono, left, right,
// mid, side, stereo downmix, mono inverted). In a background queue the mix reduces the channel count;
// in the playback queue it is heard on the existing channels. Process runs on the queue thread under
// the element lock and allocates nothing once its scratch buffers fit the blocks.
#pragma once

#include "core/runtime/TSlotSequence.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TFloatBufferArray.h"
#include "source/AudioEngine/TOpcodes.h"

#include <QString>

#include <atomic>

class TPluginUi;

// Gains that do not exist yet read as unity.
float GainAt(TSlotSequence const& gains, int index);
// At least n entries, the new ones 1.0. Throws when memory is short.
void EnsureGains(TSlotSequence& gains, int n);

// "gain" (data: one float per channel) and "Mix" (the mix mode / 100).
class TMasterVolumeOpcodes : public TOpcodes
{
public:
  enum EMixMode : int32_t
  {
    EMixOff = 0,
    EMixMono = 1,
    EMixLeft = 2,
    EMixRight = 3,
    EMixMid = 4,
    EMixSide = 5,
    EMixStereoDownmix = 6,
    EMixMonoInverted = 11
  };

  TMasterVolumeOpcodes();
  TMasterVolumeOpcodes(TMasterVolumeOpcodes const& source);

  void Release() override { delete this; }
  TRefOpcodes* Clone() override;
  void CopyFrom(TRefOpcodes const* source) override;
  bool IsValidIndex(int index) override { return index >= 0 && index < parameterCount; }
  QString GetParameterName(int index) override;
  char const* GetParameterKey(int index) override;
  void GetParameterRange(int index, TParameterRange* range) override;
  double GetParameter(int index) override;
  void SetParameter(int index, double value) override;
  // Index 0: count gains (floats) from data.
  void SetParameterData(int index, void const* data, int count) override;
  // Index 0: count floats, 1.0 where the block has no gain; index 1: the mix text.
  void GetParameterData(int index, void* buffer, int count) override;
  int GetParameterDataSize(int index, int* count, int* entrySize) override;

  int32_t gainCount = 0;
  TSlotSequence gains{4, 20, 20, EAutoDeleteItems, nullptr};
  int32_t mixMode = 0;
};

class TMasterVolume : public TAbstractAudioQueueElement
{
public:
  TMasterVolume(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
  ~TMasterVolume() override;

  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return EResNotSupported; }
  void SetOpcodes(TRefOpcodes* r) override;
  void GetOpcodes(TRefOpcodes* r) override;
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

private:
  // Room for the gained channels of a block; false when memory is short.
  bool EnsureScratch(int channels, int frames);
  void Mix(float* const* s, int inCount, float* const* out, int outCount, int n, float const* factors);

  TSlotSequence targetGains{4, 20, 20, EAutoDeleteItems, nullptr};
  TSlotSequence currentGains{4, 20, 20, EAutoDeleteItems, nullptr};
  // Written without the lock; a block uses the value its mix stage reads.
  std::atomic<int> mixMode{0};
  TFloatBufferArray gainScratch;
  int scratchChannels = 0;
  int scratchFrames = 0;
  int scratchExtraFrames = 0;
};

TPluginRef const& MasterVolumePluginRef();
TPlugin* CreateMasterVolumeElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
TRefOpcodes* CreateMasterVolumeOpcodes();
// Creates no editor: tells the user, through the installed message callback, that the gains come
// from the Master Section (or the preset), and returns null.
TPluginUi* CreateMasterVolumeEditor(TRefOpcodes* block);
// How the editor factory shows its information message; the user interface installs it (this
// layer shows no boxes itself). Null shows nothing.
using FnInfoMessage = void (*)(QString const& text);
void SetMasterVolumeInfoMessage(FnInfoMessage show);
QString MasterVolumeEditorText();
