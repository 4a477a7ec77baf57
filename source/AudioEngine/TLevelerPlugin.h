// The built-in "Leveler" element and its parameter block: a gain for the left and one for the right
// channel (optionally linked), and optionally both channels summed into one. Mono or stereo only.
// Parameters arrive from any thread through SetOpcodes; Process runs on the queue thread under the
// element lock and never allocates. Switching the mix asks the queue to re-arrange its formats.
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TOpcodes.h"

class TPluginUi;

// "left", "right" (dB), "lnk", "mix" (switches, on above 0.5), stored as 32-bit floats.
class TLevelerOpcodes : public TOpcodes
{
public:
  TLevelerOpcodes();
  TLevelerOpcodes(TLevelerOpcodes const& source);

  void Release() override { delete this; }
  TRefOpcodes* Clone() override;
  void CopyFrom(TRefOpcodes const* source) override;
  bool IsValidIndex(int index) override { return index >= 0 && index < parameterCount; }
  QString GetParameterName(int index) override;
  char const* GetParameterKey(int index) override;
  void GetParameterRange(int index, TParameterRange* range) override;
  double GetParameter(int index) override;
  void SetParameter(int index, double value) override;
  // The display texts of "right", "lnk" and "mix"; the marks are left alone.
  void GetParameterData(int index, void* buffer, int count) override;

  float values[4] = {0.0f, 0.0f, 1.0f, 0.0f};
};

class TLevelerPlugin : public TAbstractAudioQueueElement
{
public:
  TLevelerPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
  ~TLevelerPlugin() override;

  int Process(TElementBuffers* block, int unused) override;
  // Adds the levelled input to what the output holds.
  int ProcessFlushedSamples(TElementBuffers* block) override;
  void SetOpcodes(TRefOpcodes* r) override;
  void GetOpcodes(TRefOpcodes* r) override;
  // 1002 for more than two channels.
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext*, int) override { return 0; }
  int OnStopProcessing(FnCollectFlushedSamples, void*) override { return 0; }
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  void OnDelayCompensation(int) override {}
  int GetDelay() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

private:
  int Run(TElementBuffers* block, bool add);

  float gainLeft = 1.0f;
  float gainRight = 1.0f;
  float link = 1.0f;
  float mixToMono = 0.0f;
};

TPluginRef const& LevelerPluginRef();
TPlugin* CreateLevelerElement(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
TRefOpcodes* CreateLevelerOpcodes();
TPluginUi* CreateLevelerEditor(TRefOpcodes* block);
