// The "File Reader": the first element of a render job's background queue. Each pass it asks the
// job's request for a sample collector and pulls blocks from it, counts the frames delivered, and
// keeps the first and the last fade length it delivered for the job's cross-fade element, which
// reads them through IRenderCrossfadeSource. Runs on the queue's thread; the pause, the cancel, the
// progress of the pass and its title go through the job's controller, when the job has one.
#pragma once

#include "source/AudioEngine/RenderCrossfadeSource.h"
#include "source/AudioEngine/TAbstractAudioQueueElement.h"
#include "source/AudioEngine/TSampleFifo.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

class TBackgroundQueueOpcodes;
class TSampleCollector;

// What the reader asks of its render job; the job's request implements it.
class IRenderPassRequest
{
public:
  virtual ~IRenderPassRequest() = default;
  // The collector of the pass (the caller owns it), its length in frames and its title. Throws
  // TException to refuse the pass (loops that roll out too long, memory).
  virtual TSampleCollector* CreatePassCollector(int pass, int64_t& length, QString& title) = 0;
  virtual int GetDocumentSampleRate() const = 0;
  virtual uint64_t GetDocumentChannelMask() const = 0;
  // The document's channels to render; all bits set: every one.
  virtual uint64_t GetRenderChannelMask() const = 0;
  virtual bool WantsStartCrossfade() const = 0;
  virtual bool WantsEndCrossfade() const = 0;
  // The sides cross-fade with the unprocessed samples (a render in place); else they only fade, and
  // the reader keeps no copies for them.
  virtual bool IsCrossfadeOn() const = 0;
  // One past the last frame rendered.
  virtual int64_t GetRangeEnd() const = 0;
};

// The reader's captures as the cross-fade element sees them. Shared: the reader and the element that
// takes it from the job's record each hold a reference, so either may go first.
class TReaderCaptures final : public IRenderCrossfadeSource
{
public:
  explicit TReaderCaptures(IRenderPassRequest* request_) : request(request_) {}

  bool WantsStartCrossfade() const override { return request->WantsStartCrossfade(); }
  bool WantsEndCrossfade() const override { return request->WantsEndCrossfade(); }
  int ReaderCrossfadeFrames() const override { return frames; }
  int ReaderChannels() const override { return head.channelCount; }
  float const* const* HeadChannels() const override { return head.channels; }
  int HeadFrames() const override { return head.second; }
  float const* const* RingChannels() const override { return tail.channels; }
  int RingFrames() const override { return tail.first; }
  int RingWritePosition() const override { return tail.second; }
  void Release() override;
  void AddReference() { ++references; }

  IRenderPassRequest* request;
  int frames = 0;
  TSampleFifo head;
  TSampleFifo tail;

private:
  std::atomic<int> references{1};
};

class TOfflineInputPlugin : public TAbstractAudioQueueElement
{
public:
  // Null without a job's block carrying a request, or when the element cannot be made.
  static TPlugin* Create(CBQueueDispatcher callback, void* userData, TRefOpcodes* params);
  ~TOfflineInputPlugin() override;

  int Process(TElementBuffers* block, int skip) override;
  int ProcessFlushedSamples(TElementBuffers*) override { return EResNotSupported; }
  void SetOpcodes(TRefOpcodes*) override {}
  void GetOpcodes(TRefOpcodes*) override {}
  int OnInsertElement(int& sampleRate, int& channels, int& reserved, int& channelLayout) override;
  int OnRemoveElement() override { return 0; }
  int OnStartProcessing(TAudioQueueContext* context, int value) override;
  int OnStopProcessing(FnCollectFlushedSamples, void*) override;
  int OnEndOfPass(int isLastPass) override;
  int OnFormatChange(int channels, int* outputChannels, int* sampleRate, int* reserved,
                     int* channelLayout) override;
  int GetDelay() override { return 0; }
  int GetLatency() override { return 0; }
  int HandleOpcode29(int, void*) override { return 0; }
  double GetRateRatio() override { return 1.0; }

  int ReaderCrossfadeFrames() const { return captures->frames; }
  int HeadFrames() const { return captures->HeadFrames(); }
  float const* const* HeadChannels() const { return captures->HeadChannels(); }
  int RingFrames() const { return captures->RingFrames(); }
  float const* const* RingChannels() const { return captures->RingChannels(); }
  int RingWritePosition() const { return captures->RingWritePosition(); }

  int GetPassesDone() const { return passesDone; }

private:
  TOfflineInputPlugin(CBQueueDispatcher callback, void* userData, TBackgroundQueueOpcodes* job,
                      IRenderPassRequest* request);
  void PrepareCapture(TSampleFifo& capture);

  TBackgroundQueueOpcodes* job;
  IRenderPassRequest* request;
  std::unique_ptr<TSampleCollector> collector;
  int passesDone = 0;
  TReaderCaptures* captures;
  // Set once the user cancelled: every later block answers the cancel.
  bool cancelled = false;
};

TPluginRef const& OfflineInputPluginRef();
