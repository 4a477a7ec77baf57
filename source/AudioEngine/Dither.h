// The built-in "Dither & NoiseShaping" element and its parameter block: reduces the word length of
// the samples passing through it to a grid of 8 to 24 bits, with optional dither noise and noise
// shaping (shaping only at exactly 44100 and 48000 Hz). Parameters arrive from any thread through
// SetOpcodes; Process runs on the queue thread under the element lock and never allocates.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TDitherProcessor.h"
#include "source/AudioEngine/TOpcodes.h"

class TPluginUi;

// "bits", "type", "shape", "active", each a 32-bit int (values truncated toward zero).
class DitherOpcodes : public TOpcodes
{
public:
  DitherOpcodes();
  DitherOpcodes(DitherOpcodes const& source);

  void Release() override { delete this; }
  TRefOpcodes* Clone() override;
  void CopyFrom(TRefOpcodes const* source) override;
  bool IsValidIndex(int index) override { return index >= 0 && index < parameterCount; }
  QString GetParameterName(int index) override;
  char const* GetParameterKey(int index) override;
  void GetParameterRange(int index, TParameterRange* range) override;
  double GetParameter(int index) override;
  void SetParameter(int index, double value) override;
  void SetParameterData(int index, void const* data, int count) override;
  // The display text of the index; the bits text also stores the bits it shows.
  void GetParameterData(int index, void* buffer, int count) override;
  int GetParameterDataSize(int index, int* count, int* entrySize) override;

  int32_t values[4] = {16, 1, 3, 0};
};

class Dither : public TAbstractAudioQueueElement
{
public:
  Dither(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
  ~Dither() override;

  // 256 sets the soft bypass value.
  int OnCustomOpcode(int opcode, void* ptr, int value, void* extra) override;
  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers* block) override;
  void SetOpcodes(TRefOpcodes* r) override;
  void GetOpcodes(TRefOpcodes* r) override;
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override;
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

private:
  DitherOpcodes* Own() const { return static_cast<DitherOpcodes*>(opcodes); }

  int noiseType = 0;
  int shape = 0;
  int shapingOn = 0;
  int rateIndex = -1;
  int active = 0;
  EDitherRoutine processRoutine = EDitherPassThrough;
  TDitherProcessor processor;
};

TPluginRef const& DitherPluginRef();
// The factories of "Dither & NoiseShaping": the element's handle, a block with the defaults, and
// the host-drawn editor (from the element's block, else from the defaults).
TPlugin* CreateDitherElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
TRefOpcodes* CreateDitherOpcodes();
TPluginUi* CreateDitherEditor(TRefOpcodes* block);
