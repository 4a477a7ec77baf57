/*
 * Delays processed audio in a FIFO so that both ends of a range can be blended with the
 * unprocessed audio held by a cross-fade source. Process fills the FIFO, calls FadeStart once two
 * fade lengths have gathered, and releases a run whenever the FIFO is full, keeping the newest
 * fade length back. OnStopProcessing applies FadeEnd to that remainder and pushes it downstream.
 * OnInsertElement has to come first, as the buffers made in OnStartProcessing are sized by its
 * channel count and rate. With a fade of one frame or less, blocks pass straight through.
 */
#include "source/AudioEngine/TXFadePlugin.h"

#include "source/AudioEngine/FadeDefaults.h"
#include "source/AudioEngine/RenderCrossfadeSource.h"
#include "source/AudioEngine/TElementBuffers.h"

#include <algorithm>
#include <cstring>

TPluginRef const& XFadePluginRef()
{
  static TPluginRef const ref("XFadePlugin", 64);
  return ref;
}

TXFadePlugin::TXFadePlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* params)
    : TAbstractAudioQueueElement(callback, userData, 0), source(params ? params->crossfadeSource : nullptr),
      fadeShape(g_fadeDefaults.shape.load())
{
  SetPluginRef(XFadePluginRef());
  // Taken with the record's reference, which the destructor gives back.
  if (params)
    params->crossfadeSource = nullptr;
}

TXFadePlugin::~TXFadePlugin()
{
  if (source)
    source->Release();
}

int TXFadePlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  outputSampleRate = sampleRate;
  inputSampleRate = sampleRate;
  inputChannels = channels;
  outputChannels = channels;
  reserved = 0;
  return 0;
}

int TXFadePlugin::OnFormatChange(int channels, int* outChannels, int*, int*, int*)
{
  if (outChannels)
    *outChannels = channels;
  return 0;
}

int TXFadePlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  fifoCapacity = 0;
  startFaded = false;
  fadeFrames = source ? source->ReaderCrossfadeFrames() : 0;
  // Without a length from the source the default time applies: 20 ms at 48000 Hz is 960 frames.
  // The product is formed in 64 bits because 48000 * 60000 already exceeds a 32-bit int.
  if (fadeFrames <= 0)
    fadeFrames =
        static_cast<int>(static_cast<int64_t>(outputSampleRate) * g_fadeDefaults.timeAsMs.load() / 1000);
  active = fadeFrames > 1;
  if (!active)
    return 0;
  // At least two fade lengths, so the start fade is done before anything is released and a run is
  // never shorter than one fade. A fade of 4410 gives 12602 and runs of 8192; a fade of 10000
  // gives 20000 and runs of 10000.
  fifoCapacity = std::max(2 * fadeFrames, fadeFrames + 8192);
  fifo.assign(static_cast<size_t>(inputChannels),
              std::vector<float>(static_cast<size_t>(fifoCapacity), 0.0f));
  fifoPtrs.clear();
  for (auto& channel : fifo)
    fifoPtrs.push_back(channel.data());
  fifoFill = 0;
  // The staging copy is made here, not on the queue thread: it covers the queue's largest blocks
  // (four times its default 2048 frames) and anything up to the FIFO's size.
  staging.assign(static_cast<size_t>(inputChannels),
                 std::vector<float>(static_cast<size_t>(std::max(fifoCapacity, kStagingFrames)), 0.0f));
  stagingPtrs.assign(staging.size(), nullptr);
  for (size_t c = 0; c < staging.size(); ++c)
    stagingPtrs[c] = staging[c].data();
  return 0;
}

void TXFadePlugin::FadeStart()
{
  if (!source || !source->WantsStartCrossfade())
    return;
  for (auto& channel : fifo)
    for (int i = 0; i < fadeFrames; ++i)
      channel[i] *= FadeShapeGain(fadeShape, static_cast<double>(i) / fadeFrames);
  int const h = source->HeadFrames();
  int const readerChannels = source->ReaderChannels();
  float const* const* head = source->HeadChannels();
  if (h <= 0 || readerChannels <= 0 || !head)
    return;
  // The head may be shorter than the fade. It then fades out over its own m frames, while the
  // processed audio still fades in over all of fadeFrames.
  int const m = std::min(h, fadeFrames);
  for (int k = 0; k < inputChannels; ++k)
    for (int i = 0; i < m; ++i)
      fifo[k][i] += head[k % readerChannels][i] * FadeShapeGain(fadeShape, static_cast<double>(m - i) / m);
}

// Requires a source and at least fadeFrames in the FIFO. startFaded guarantees the latter: the
// fill has reached two fade lengths, and a release leaves exactly one.
void TXFadePlugin::FadeEnd()
{
  int const first = fifoFill - fadeFrames;
  for (auto& channel : fifo)
    for (int i = 0; i < fadeFrames; ++i)
      channel[first + i] *= FadeShapeGain(fadeShape, static_cast<double>(fadeFrames - i) / fadeFrames);
  int const r = source->RingFrames();
  int const readerChannels = source->ReaderChannels();
  float const* const* ring = source->RingChannels();
  if (r <= 0 || readerChannels <= 0 || !ring)
    return;
  int const m = std::min(r, fadeFrames);
  int const write = source->RingWritePosition();
  for (int k = 0; k < inputChannels; ++k)
    for (int i = 0; i < m; ++i)
    {
      // Walks the last m frames before the write position, oldest first. With r 1000, write 200
      // and m 300, i = 0 gives -100, which becomes 900, and i = 299 gives 199. The correction is
      // needed because % keeps the sign of a negative dividend.
      int at = (i + write - m) % r;
      if (at < 0)
        at += r;
      fifo[k][fifoFill - m + i] +=
          ring[k % readerChannels][at] * FadeShapeGain(fadeShape, static_cast<double>(i) / m);
    }
}

int TXFadePlugin::Process(TElementBuffers* block, int)
{
  int const n = std::max(0, static_cast<int>(block->frames));
  float* const* out = block->outPtrs ? block->outPtrs : block->inPtrs;
  if (!active)
  {
    if (block->outPtrs)
      for (int c = 0; c < inputChannels; ++c)
        std::memcpy(out[c], block->inPtrs[c], sizeof(float) * static_cast<size_t>(n));
    return n;
  }
  // Output runs are written into the block before all its input is read: read from a copy then.
  float const* const* in = block->inPtrs;
  // With room for exactly n frames no copy is needed, since all input is in the FIFO before the
  // run is written out.
  if (fifoCapacity - fifoFill < n)
  {
    // Only a block larger than any the queue sends grows the copy.
    if (staging.empty() || staging[0].size() < static_cast<size_t>(n))
    {
      staging.assign(static_cast<size_t>(inputChannels), std::vector<float>(static_cast<size_t>(n)));
      for (size_t c = 0; c < staging.size(); ++c)
        stagingPtrs[c] = staging[c].data();
    }
    for (int c = 0; c < inputChannels; ++c)
      std::memcpy(staging[c].data(), block->inPtrs[c], sizeof(float) * static_cast<size_t>(n));
    in = stagingPtrs.data();
  }
  int produced = 0;
  int consumed = 0;
  while (consumed < n)
  {
    int const c = std::min(n - consumed, fifoCapacity - fifoFill);
    for (int k = 0; k < inputChannels; ++k)
      std::memcpy(fifo[k].data() + fifoFill, in[k] + consumed, sizeof(float) * static_cast<size_t>(c));
    fifoFill += c;
    consumed += c;
    // The opening frames are still at the start of the FIFO here, because a release needs a full
    // FIFO and this test comes first.
    if (!startFaded && fifoFill >= 2 * fadeFrames)
    {
      FadeStart();
      // Set even when the source wants no start fade: it records that two fade lengths have
      // passed, which the end fade depends on.
      startFaded = true;
    }
    if (fifoFill == fifoCapacity)
    {
      // A run can be longer than the block that triggers it. With capacity 12602, fade 4410 and
      // fill 12000, a block of 2048 adds 602 frames, releases 8192, then adds its other 1446 for a
      // fill of 5856.
      int const run = fifoCapacity - fadeFrames;
      if (block->frameCapacity < produced + run)
      {
        if (!block->Resize(produced + run, inputChannels))
          return EResBlockTooSmall;
        // Resize may have replaced the buffers, so the pointers are read again; input taken from
        // the staging copy is unaffected.
        out = block->outPtrs ? block->outPtrs : block->inPtrs;
        if (in != stagingPtrs.data())
          in = block->inPtrs;
      }
      for (int k = 0; k < inputChannels; ++k)
      {
        std::memcpy(out[k] + produced, fifo[k].data(), sizeof(float) * static_cast<size_t>(run));
        std::memmove(fifo[k].data(), fifo[k].data() + run, sizeof(float) * static_cast<size_t>(fadeFrames));
      }
      fifoFill = fadeFrames;
      produced += run;
    }
  }
  block->SetFrameCount(produced);
  return produced;
}

int TXFadePlugin::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  if (!active)
    return 0;
  // A range shorter than two fade lengths never sets startFaded and leaves without a fade at
  // either end, as the two could overlap.
  if (source && source->WantsEndCrossfade() && startFaded)
    FadeEnd();
  if (fifoFill > 0)
    PushSamplesDownstream(fifoPtrs.data(), fifoFill, inputChannels, false);
  fifoFill = 0;
  return 0;
}

TPlugin* CreateXFadePlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes* params)
{
  return &(new TXFadePlugin(callback, userData, params))->handle;
}
