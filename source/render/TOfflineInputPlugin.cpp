/*
 * Feeds a render queue with document samples, pass by pass. Creation takes the job and its request
 * from the opcode block, insertion fixes the rate and channel count, and the start of a pass sizes
 * the captures and fetches a new collector. Process then fills the caller's block from that
 * collector, copies what it read into the captures and reports progress, until a read of zero
 * frames ends the pass. The captures are reference-counted because the job's record points at them
 * too.
 */
#include "source/render/TOfflineInputPlugin.h"

#include "core/runtime/TException.h"
#include "source/AudioEngine/FadeDefaults.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/AudioEngine/TSampleCollector.h"
#include "source/documents/base/TChannelSet.h"
#include "source/render/RenderWriters.h"
#include "source/render/TBackgroundQueueOpcodes.h"

#include <algorithm>
#include <cstring>

TPluginRef const& OfflineInputPluginRef()
{
  static TPluginRef const ref("File Reader", 2);
  return ref;
}

void TReaderCaptures::Release()
{
  // The count starts at 1 for the reader and the constructor adds 1 for the record, so it runs 2,
  // 1, 0. The atomic decrement lets just one caller see zero.
  if (--references == 0)
    delete this;
}

TPlugin* TOfflineInputPlugin::Create(CBQueueDispatcher callback, void* userData, TRefOpcodes* params)
{
  TBackgroundQueueOpcodes* job = RenderJobOfBlock(params);
  if (!job || !job->GetJob().m_passRequest)
    return nullptr;
  // A throwing constructor becomes a null result, so no exception reaches the caller.
  try
  {
    return &(new TOfflineInputPlugin(callback, userData, job, job->GetJob().m_passRequest))->handle;
  }
  catch (...)
  {
    return nullptr;
  }
}

TOfflineInputPlugin::TOfflineInputPlugin(CBQueueDispatcher callback, void* userData,
                                         TBackgroundQueueOpcodes* job_, IRenderPassRequest* request_)
    : TAbstractAudioQueueElement(callback, userData, 0), job(job_), request(request_),
      captures(new TReaderCaptures(request_))
{
  SetPluginRef(OfflineInputPluginRef());
  // The job's cross-fade element takes the captures from here, with the record's reference.
  captures->AddReference();
  job->GetRef()->crossfadeSource = captures;
}

TOfflineInputPlugin::~TOfflineInputPlugin()
{
  // Nobody took the record's reference.
  if (job->GetRef()->crossfadeSource == captures)
  {
    job->GetRef()->crossfadeSource = nullptr;
    captures->Release();
  }
  // This is the reader's own reference; if an element took the record's, the captures outlive the
  // reader.
  captures->Release();
  // The source's collector goes before the block: the block's end may delete a render copy it reads.
  collector.reset();
  if (job->IsOwnedByElement())
    job->ReleaseBlock();
}

int TOfflineInputPlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int& layout)
{
  uint64_t const documentMask = request->GetDocumentChannelMask();
  sampleRate = request->GetDocumentSampleRate();
  // A render mask with all bits set leaves the document's count: document 0b0111 gives 3 channels,
  // and a render mask of 0b0101 cuts that to 2.
  channels = CountChannelsInMask(request->GetRenderChannelMask() & documentMask);
  reserved = 0;
  layout = TChannelSet(-1, documentMask, 0, 0).GetStreamLayoutFlags();
  inputSampleRate = outputSampleRate = sampleRate;
  inputChannels = outputChannels = channels;
  return 0;
}

int TOfflineInputPlugin::OnFormatChange(int, int* outChannels, int* sampleRate, int* reserved, int*)
{
  // Nothing is converted here, so another channel count is refused, while the rate is overwritten
  // with the reader's own.
  if (!outChannels || *outChannels != outputChannels)
    return EErrOutputChannels;
  if (sampleRate)
    *sampleRate = outputSampleRate;
  if (reserved)
    *reserved = 0;
  return 0;
}

void TOfflineInputPlugin::PrepareCapture(TSampleFifo& capture)
{
  int const captureFrames = captures->frames;
  // Storage of the right shape is kept between passes and only zeroed.
  if (!capture.channels || capture.channelCount != inputChannels || capture.capacity != captureFrames)
  {
    capture.storage.Resize(inputChannels, captureFrames, true);
    capture.channelCount = inputChannels;
    capture.capacity = captureFrames;
    capture.channels = capture.storage.GetChannels();
  }
  else
    for (int c = 0; c < inputChannels; ++c)
      std::memset(capture.channels[c], 0, sizeof(float) * size_t(captureFrames));
  capture.first = 0;
  capture.second = 0;
}

int TOfflineInputPlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  lastError = 0;
  cancelled = false;
  try
  {
    int& captureFrames = captures->frames;
    // Zero turns capturing off in Process, and it stays so when no side wants a cross-fade.
    captureFrames = 0;
    // One side is enough. At 48000 Hz a fade of 10 ms gives 480 frames; the 64-bit product keeps
    // long fades from overflowing.
    if (request->IsCrossfadeOn() && (request->WantsStartCrossfade() || request->WantsEndCrossfade()))
      captureFrames = int(int64_t(inputSampleRate) * g_fadeDefaults.timeAsMs.load() / 1000);
    if (captureFrames > 0)
    {
      PrepareCapture(captures->head);
      PrepareCapture(captures->tail);
    }
    // Without this the old collector would still exist while the next one is being made.
    collector.reset();
    int64_t length = 0;
    QString title;
    // The pass index starts at 0 and grows in OnStopProcessing. The call also fills length and
    // title, so the controller is told afterwards.
    collector.reset(request->CreatePassCollector(passesDone, length, title));
    if (TAudioQueueController* const controller = job->GetController())
    {
      controller->SetExtraTitle(title);
      controller->StartPass(length);
    }
  }
  catch (TException const& exception)
  {
    // A refused pass is no cancel: its own error stays, and the user learns why once.
    collector.reset();
    TExceptionThrower(true).SetAndThrow(exception);
    return EErrProcessingFailed;
  }
  catch (...)
  {
    collector.reset();
    return EErrAllocation;
  }
  return collector ? 0 : EErrProcessingFailed;
}

int TOfflineInputPlugin::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  ++passesDone;
  return 0;
}

int TOfflineInputPlugin::OnEndOfPass(int isLastPass)
{
  // Between passes the collector stays until the next start replaces it.
  if (isLastPass)
    collector.reset();
  return 0;
}

int TOfflineInputPlugin::Process(TElementBuffers* block, int skip)
{
  // Tested before lastError, which a cancel sets too; otherwise later blocks would report a failed
  // source.
  if (cancelled)
    return EResCancelled;
  if (lastError != 0 || !collector)
    return EResSourceFailed;
  TAudioQueueController* const controller = job->GetController();
  if (controller)
  {
    controller->PauseIfRequired();
    if (controller->IsCancelled())
    {
      cancelled = true;
      lastError = 1;
      return EResCancelled;
    }
  }
  int const asked = block->frames;
  int n = 0;
  // Leading silence goes out first: 700 frames with blocks of 512 give 512, then a short block of
  // 188. These frames enter neither the captures nor the progress.
  if (collector->silenceFrames > 0)
  {
    n = std::min(asked, collector->silenceFrames);
    for (int c = 0; c < outputChannels; ++c)
      std::memset(block->inPtrs[c], 0, sizeof(float) * size_t(n));
    collector->silenceFrames -= n;
    block->SetFrameCount(n);
    return n;
  }
  if (skip)
    n = asked;
  else
    n = collector->ReadSamples(block->inPtrs, 0, asked, nullptr, false, false, collector->defaultReadMode,
                               false, nullptr);
  if (n < 0)
    return EResSourceFailed;
  block->SetFrameCount(n);
  if (n == 0)
  {
    TSampleRangeList& ranges = collector->GetRangeList();
    // One lock spans both calls, so no other holder of the mutex sees the ranges between them.
    std::lock_guard<std::recursive_mutex> const lock(ranges.GetMutex());
    ranges.OpenEnd();
    ranges.Seek(request->GetRangeEnd(), false, true);
    return EResEndOfPass;
  }
  if (captures->frames > 0)
  {
    TSampleFifo& head = captures->head;
    // The head fills once: with 480 frames and blocks of 200 it takes 200, 200, 80, then nothing.
    int const toHead = std::min(captures->frames - head.second, n);
    for (int c = 0; c < inputChannels && toHead > 0; ++c)
      std::memcpy(head.channels[c] + head.second, block->inPtrs[c], sizeof(float) * size_t(toHead));
    if (toHead > 0)
    {
      head.second += toHead;
      head.first = head.second;
    }
    // The tail takes every block, since the last one is known only when the next read returns
    // zero.
    RingBufferCopy(captures->tail, block->inPtrs, 0, n, true);
  }
  if (controller)
    controller->AddFramesDone(n);
  return n;
}
