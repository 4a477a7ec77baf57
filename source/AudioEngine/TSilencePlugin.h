// The built-in "Silence" element: zeros before the first block a running queue delivers and zeros
// pushed downstream when processing stops, both lengths in milliseconds. Both silences leave the
// element as pushed pieces from one zeroed buffer made at start, so the block path never allocates
// and no block grows beyond what the chain was made for (only a queue that refuses pushes gets the
// leading zeros inside the first block).
#pragma once

#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TOpcodes.h"

#include <vector>

class TPluginUi;

// "Before" ("Start") and "After" ("End"), whole milliseconds 0 .. 60000.
class TSilenceOpcodes : public TOpcodes
{
public:
  TSilenceOpcodes();
  TSilenceOpcodes(TSilenceOpcodes const& source);

  static TRefOpcodes* Create();

  void Release() override { delete this; }
  TRefOpcodes* Clone() override;
  void CopyFrom(TRefOpcodes const* source) override;
  bool IsValidIndex(int index) override { return index == 0 || index == 1; }
  QString GetParameterName(int index) override;
  char const* GetParameterKey(int index) override;
  void GetParameterRange(int index, TParameterRange* range) override;
  double GetParameter(int index) override;
  void SetParameter(int index, double value) override;

  int32_t beforeMs = 0;
  int32_t afterMs = 0;
};

class TSilencePlugin : public TAbstractAudioQueueElement
{
public:
  // The frames of one pushed piece of leading silence: the queue's block.
  static constexpr int kLeadingPiece = 2048;
  // The frames of one pushed piece of trailing silence.
  static constexpr int kTrailingPiece = 32768;

  TSilencePlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
  ~TSilencePlugin() override;

  static TPlugin* Create(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
  // The host-drawn editor of the element's block (the defaults without one).
  static TPluginUi* CreateUi(TPluginRef const& ref, TRefOpcodes* block = nullptr);

  // The frames of the block, or -1013 when the leading silence can be neither pushed nor held.
  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes* r) override;
  void GetOpcodes(TRefOpcodes* r) override;
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }
  int GetPassCount(int) override { return 1; }

private:
  // Pushes zeros in pieces of at most piece frames, counting frames down; stops where the queue
  // refuses a piece.
  void PushZeros(int32_t& frames, int piece);
  // For a queue that takes no pushes: the block itself grows to hold the rest of the leading zeros.
  int InsertIntoBlock(TElementBuffers* block);

  int32_t leadingFrames = 0;
  int32_t trailingFrames = 0;
  std::vector<float> zeros;
  std::vector<float*> zeroChannels;
};

TPluginRef const& SilencePluginRef();
