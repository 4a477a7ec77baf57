// The built-in "Ravu Ruzuzo" element: the half-wave limiter in an audio queue, and its parameter
// block (input gain and ceiling in dB, a softness step). Output lags input by rate / 8 - 1 frames; a
// background queue gets the held tail pushed downstream at stop, a real-time one drops it. Process
// runs on the queue thread under the element lock and never allocates; only the flush does.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TLimiter.h"
#include "source/AudioEngine/TOpcodes.h"

class TPluginUi;

// "InputGain" (dB), "MaxOutputLevel" (dB), "Softness" (step), kept in the block's own program.
class TLimiterOpcodes : public TOpcodes, public TLimiterProgram
{
public:
  TLimiterOpcodes();
  TLimiterOpcodes(TLimiterOpcodes const& source);

  void Release() override { delete this; }
  TRefOpcodes* Clone() override;
  void CopyFrom(TRefOpcodes const* source) override;
  bool IsValidIndex(int index) override { return index >= 0 && index < parameterCount; }
  QString GetParameterName(int index) override;
  char const* GetParameterKey(int index) override;
  void GetParameterRange(int index, TParameterRange* range) override;
  double GetParameter(int index) override;
  void SetParameter(int index, double value) override;

  float* Field(int index);
};

class TVarneloLimiter : public TLimiter, public TAbstractAudioQueueElement
{
public:
  TVarneloLimiter(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
  ~TVarneloLimiter() override;

  // The limiter's own Process stays callable beside the element's.
  using TLimiter::Process;
  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes* r) override;
  void GetOpcodes(TRefOpcodes* r) override;
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  // 1012 when the rings cannot be made.
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  // Flushes the tail downstream in a background queue; 1009 when that fails.
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  void OnDelayCompensation(int) override {}
  int GetDelay() override { return 0; }
  int GetLatency() override { return outputSampleRate / 8 - 1; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

  // Hands flushed samples to the queue steps after this element (final from offset).
  int Deliver(float* const* channels, int frames, int offset, void* data, int value) override;

private:
  float& ProgramField(int index);
};

TPluginRef const& LimiterPluginRef();
TPlugin* CreateLimiterElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
TRefOpcodes* CreateLimiterOpcodes();
TPluginUi* CreateLimiterEditor(TRefOpcodes* block);
