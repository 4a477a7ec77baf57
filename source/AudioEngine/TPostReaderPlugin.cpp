/*
 * Implements a queue element that hands audio on unaltered, with OnInsertElement recording the
 * channel count that Process later passes to PassBlockThrough, which copies samples only for
 * blocks whose output pointers differ from their input pointers.
 */
#include "source/AudioEngine/TPostReaderPlugin.h"

#include "source/AudioEngine/TElementBuffers.h"

#include <cstring>

TPluginRef const& PostReaderPluginRef()
{
  static TPluginRef const ref("PostReaderPlugin", 64);
  return ref;
}

int PassBlockThrough(TElementBuffers* block, int channels)
{
  int const frames = block->frames;
  if (frames <= 0)
    return frames;
  if (block->outPtrs && block->outPtrs != block->inPtrs)
  {
    for (int c = 0; c < channels; ++c)
    {
      // Null channels are skipped. So is a channel whose input and output are the same buffer: it
      // already holds the result, and memcpy must not be given overlapping ranges.
      if (block->inPtrs[c] && block->outPtrs[c] && block->inPtrs[c] != block->outPtrs[c])
        std::memcpy(block->outPtrs[c], block->inPtrs[c], sizeof(float) * size_t(frames));
    }
  }
  return frames;
}

TPostReaderPlugin::TPostReaderPlugin(CBQueueDispatcher callback, void* userData)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(PostReaderPluginRef());
}

int TPostReaderPlugin::Process(TElementBuffers* block, int)
{
  return PassBlockThrough(block, inputChannels);
}

int TPostReaderPlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  outputSampleRate = sampleRate;
  inputChannels = channels;
  outputChannels = channels;
  reserved = 0;
  return 0;
}

int TPostReaderPlugin::OnFormatChange(int channels, int* outputChannelsOut, int*, int*, int*)
{
  *outputChannelsOut = channels;
  return 0;
}

TPlugin* CreatePostReaderElement(CBQueueDispatcher callback, void* userData, TRefOpcodes*)
{
  return &(new TPostReaderPlugin(callback, userData))->handle;
}
