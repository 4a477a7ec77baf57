// The built-in "Resampler" element and its parameter block: converts the sample rate of everything
// passing through it to a chosen rate, or (rate 0) to the playback rate of the audio connection; in a
// background queue rate 0 means no conversion. Blocks leave it with about n * out / in frames. The
// queue thread runs Process, open, start and stop; parameter blocks come from the main thread. All of
// them take the element mutex, which is released before every re-arrangement request. The block path
// allocates only when a block does not fit the buffers sized at start.
#pragma once

#include "platform/fendrel/FendrelResampler.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/AudioEngine/TSampleFifo.h"

#include <vector>

class TPluginUi;

struct TSampleRateId
{
  int32_t rate;
  int32_t id;
};
// A stored output rate equal to an identifier reads as that row's rate.
extern TSampleRateId const g_sampleRateIdTable[13];
// The rate of an identifier, or the value itself.
int SampleRateFromId(int value);

// "OutSampleRate" (Hz, 0 the audio connection's rate) and "Quality" (an EResamplerQuality), 32-bit.
class TResamplerOpcodes : public TOpcodes
{
public:
  TResamplerOpcodes();
  TResamplerOpcodes(TResamplerOpcodes const& source);

  void Release() override { delete this; }
  TRefOpcodes* Clone() override;
  void CopyFrom(TRefOpcodes const* source) override;
  bool IsValidIndex(int index) override { return index == 0 || index == 1; }
  QString GetParameterName(int index) override;
  char const* GetParameterKey(int index) override;
  void GetParameterRange(int index, TParameterRange* range) override;
  double GetParameter(int index) override;
  void SetParameter(int index, double value) override;
  // The display text of the index.
  void GetParameterData(int index, void* buffer, int count) override;
  // The rates of the sample-rate menu for the output rate.
  QList<QPair<QString, double>> GetParameterChoices(int index) override;
  bool HasParameterChoices(int index) override { return index == 0; }
  int IsSampleRateParameter(int index) override { return index == 0 ? 1 : 0; }
  // The editor shows the output rate alone: the quality comes from the preferences.
  bool IsUserParameter(int index) const override { return index == 0; }

  int32_t outSampleRate = 44100;
  int32_t quality = 0;
};

// The quality word shown for a value: "Standard", "High", "Best", "Very High" for any other.
QString ResamplerQualityText(int quality);

class TResamplerPlugin : public TAbstractAudioQueueElement
{
public:
  TResamplerPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
  ~TResamplerPlugin() override;

  int Process(TElementBuffers* block, int unused) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return 0; }
  void SetOpcodes(TRefOpcodes* r) override;
  void GetOpcodes(TRefOpcodes* r) override;
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override;
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override;
  int OnSoftBypassChange(int value) override;
  int GetPassCount(int) override { return 1; }

private:
  TResamplerOpcodes* Own() const { return static_cast<TResamplerOpcodes*>(opcodes); }
  // The stored rate resolved: an identifier mapped, 0 the connection's rate outside a background
  // queue; 0 now means no conversion.
  int TargetRate() const;
  void DestroyResampler();
  static void SizeFifo(TSampleFifo& fifo, int channels);
  // One call of the library: from the input FIFO into the output FIFO; the frames produced, the
  // frames consumed in *consumed.
  int Step(int* consumed);

  IResampler* m_resampler = nullptr;
  TSampleFifo m_input;
  TSampleFifo m_output;
  std::vector<float const*> m_inputPointers;
  bool m_noResampling = false;
  bool m_background = false;
};

TPluginRef const& ResamplerPluginRef();
// The process-wide starting block of new elements; a playback-queue element hands its parameters
// back to it when destroyed. Threads that create and delete elements, no lock of its own.
TResamplerOpcodes& DefaultResamplerOpcodes();

// The registry's factories of "Resampler": a block with the construction values, the element, and
// its host-drawn editor (from the element's block, else from the defaults).
TRefOpcodes* CreateResamplerOpcodes();
TPlugin* CreateResamplerPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* block);
TPluginUi* CreateResamplerUi(TRefOpcodes* block);
