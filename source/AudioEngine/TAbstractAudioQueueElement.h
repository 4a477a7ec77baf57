// The base of every step of an audio queue (reader, processor, writer). Every request reaches an
// element as an opcode through Dispatcher, which keeps the bookkeeping (format, open and processing
// flags, last error, level taps, parameter block, editor) and calls the virtual operations in a fixed
// order. The queue runs blocks through ProcessElementBlock, which feeds the taps and honours bypass
// and mute. The element mutex guards the taps, bypass and context copy; the handle's processMutex is
// held around each processed block. Nothing on the block path allocates.
#pragma once

#include "core/runtime/TTaskPool.h"
#include "core/runtime/TTimer.h"
#include "source/AudioEngine/AudioQueueTypes.h"
#include "source/AudioEngine/TFloatBufferArray.h"
#include "source/AudioEngine/TPlugin.h"

#include <QPointer>
#include <QString>

#include <atomic>
#include <mutex>
#include <vector>

class QObject;
class TElementBuffers;
class TOpcodes;
class TPluginUi;

class TAbstractAudioQueueElement
{
public:
  TAbstractAudioQueueElement(CBQueueDispatcher callback, void* queueUserData, int channelProcessing);
  TAbstractAudioQueueElement(TAbstractAudioQueueElement const&) = delete;
  TAbstractAudioQueueElement& operator=(TAbstractAudioQueueElement const&) = delete;

  // Every opcode the base does not handle; 0 by default.
  virtual int OnCustomOpcode(int opcode, void* ptr, int value, void* extra);
  virtual ~TAbstractAudioQueueElement();
  virtual int Dispatcher(int opcode, void* ptr, int value, void* extra);
  // Frames produced, 0, or a negative code.
  virtual int Process(TElementBuffers* block, int unused) = 0;
  virtual int ProcessFlushedSamples(TElementBuffers* block) = 0;
  virtual int ReservedOperationA();
  virtual int ReservedOperationB();
  virtual void SetOpcodes(TRefOpcodes* r) = 0;
  virtual void GetOpcodes(TRefOpcodes* r) = 0;
  virtual void OnMetaPassContext(void* record);
  // 0, 1006 (accepted mismatch) or an error; leaves the output format in the arguments.
  virtual int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) = 0;
  virtual int OnRemoveElement() = 0;
  virtual int OnStartProcessing(TAudioQueueContext* context, int value) = 0;
  virtual int OnStopProcessing(FnCollectFlushedSamples collect, void* userData) = 0;
  virtual int OnEndOfPass(int isLastPass);
  // 0 accepts the new input format.
  virtual int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                             int* channelLayout) = 0;
  virtual int HandleOpcode32(void* ptr);
  virtual void OnRefreshFormat();
  virtual void OnDelayCompensation(int frames);
  // Frames of delay the element adds.
  virtual int GetDelay() = 0;
  virtual int GetLatency();
  virtual int HandleOpcode29(int value, void* ptr);
  // The ratio by which the element divides frame counts passing through it.
  virtual double GetRateRatio();
  virtual int OnSoftBypassChange(int value);
  virtual int OnMuteChange(int value);
  virtual int OnContextValue2Change(int value);
  // Tells a live editor to refresh its channel-processing display.
  virtual int OnChannelProcessingChange(int value);
  virtual int HandleOpcode35(void* ptr, void* ptrPlus4);
  virtual int GetPassCount(int value);
  virtual bool CanSkipPasses();
  virtual void OnEndOfSeries(void* record, int failed);

  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }

  TPlugin handle;

  friend int ProcessElementBlock(TPlugin* handle, TElementBuffers* block);
  friend int ProcessFlushedBlock(TPlugin* handle, TElementBuffers* block);

protected:
  void SetPluginRef(TPluginRef const& ref) { handle.ref = ref; }
  // 0 without a callback.
  intptr_t CallQueue(int opcode, void* ptr = nullptr, int value = 0, void* extra = nullptr);
  // Queue callback opcode 1 answers 2.
  bool IsOfflineQueue();
  // Queue callback opcode 16 (the queue's launch flag) answers non-zero.
  bool IsQueueRunning();
  // The queue's start context, written through opcode 15; null without a callback.
  TAudioQueueContext* QueueContext();
  // Queue callback opcode 4: runs the samples through the elements after this one.
  intptr_t PushSamplesDownstream(float** channels, int frames, int channelCount, bool final);
  // The editor while it exists.
  TPluginUi* LiveObserver() const;
  TProcessingContext GetContext() const;

  CBQueueDispatcher queueCallback;
  void* queueUserData;
  int isOpen = 0;
  int isProcessing = 0;
  int inputChannels = 0;
  int outputChannels = 0;
  int inputSampleRate = 0;
  int outputSampleRate = 0;
  int channelLayout = 16;
  int lastError = 0;
  int formatDirty = 0;
  // Written by opcode 27 without a lock and read by the block path, hence atomic.
  std::atomic<int32_t> context[4];
  // The element's own block, created and owned by the derived element (may be null).
  TOpcodes* opcodes = nullptr;
  QPointer<QObject> observer;

  // Receives the delayed copy of a block while a delayed peak tap measures; sized with the delay
  // rings, never on the block path (long blocks are measured in pieces).
  struct TScratchBuffers
  {
    TFloatBufferArray buffers;
    int channelCount = 0;
    int frameCapacity = 0;
    int extraFrames = 0;
  } scratch;

  // For derived elements; the base never uses them.
  TMultiTasker multiTasker{EThreadPoolByPriority};
  TTimer timer{TTimer::EMilliseconds, true, TTimer::EHighResolutionCounter, false};
  QString instanceId;

private:
  // One side's level taps: states 0 off, 1 on, -1 on and locked. The states change under m_mutex;
  // they are atomic so that the block path sees both taps off without taking it.
  struct TLevelTap
  {
    std::atomic<int> peakState{0};
    std::atomic<int> overState{0};
    bool IsOn() const
    {
      return peakState.load(std::memory_order_relaxed) != 0 || overState.load(std::memory_order_relaxed) != 0;
    }
    std::vector<float> peaks;
    std::vector<int> overs;
    std::vector<int> ringPositions;
    int delay = 0;
    TFloatBufferArray ring;
  };

  int Open(int* format);
  int Close();
  int ChangeFormat(int* format);
  int SetBypass(int value);
  int SetTapDelay(int frames);
  int SetContext(int const* values);

  static int MeteredChannels(int channels);
  void EmptyTaps();
  // Throws when the arrays cannot be allocated.
  void SizeTaps();
  void MakeRing(TLevelTap& tap, int channels);
  void ZeroLevels(TLevelTap& tap);
  int ReadPeaks(TLevelTap& tap, int channels, float* out, int count);
  int ReadOvers(TLevelTap& tap, int channels, int* out, int count);
  int PeakTapOn(TLevelTap& tap, int channels, int lock);
  int PeakTapOff(TLevelTap& tap);
  int OverTapOn(TLevelTap& tap, int lock);
  int OverTapOff(TLevelTap& tap);
  // Only for a tap that is on (IsOn): both off, the usual case, costs the block path no lock.
  void FeedTap(TLevelTap& tap, float* const* samples, int channels, int frames);
  // The body of ProcessElementBlock and ProcessFlushedBlock: they differ only in the processing step.
  static int RunBlock(TPlugin* handle, TElementBuffers* block, bool flushed);

  void NotifyStarted();
  void NotifyStopped();

  std::recursive_mutex m_mutex;
  TLevelTap m_inputTap;
  TLevelTap m_outputTap;
  int m_hasNewLevels = 0;
};

// One block through the element: input taps, then the bypass copy, the mute's zeroes or Process
// (under the handle's processMutex), then the output taps with the frames produced.
int ProcessElementBlock(TPlugin* handle, TElementBuffers* block);
// The same for pushed final samples, without mute and lock; a negative result becomes -1.
int ProcessFlushedBlock(TPlugin* handle, TElementBuffers* block);
