/*
 * Changes the number or length of the channel buffers, then rebuilds the pointer array from them.
 * The rebuild has to come last, since both kinds of change can move sample blocks.
 */
#include "source/AudioEngine/TFloatBufferArray.h"

#include <cstring>

void TFloatBufferArray::SetBufferCount(int channelCount)
{
  if (channelCount < 0)
    channelCount = 0;
  // From the end backwards; each buffer zeroes its samples before its block is freed.
  while (static_cast<int>(buffers.size()) > channelCount)
    buffers.pop_back();
  // TFloatBuffer has copy operations but no move, so when the vector reallocates here each buffer
  // is copied into a new block and earlier data pointers dangle.
  buffers.resize(static_cast<size_t>(channelCount));
}

void TFloatBufferArray::RefreshChannels()
{
  channels.resize(buffers.size());
  for (size_t i = 0; i < buffers.size(); ++i)
    channels[i] = buffers[i].data;
}

void TFloatBufferArray::Resize(int channelCount, int frames, bool zero)
{
  bool const wasEmpty = buffers.empty();
  SetBufferCount(channelCount);
  if (wasEmpty)
  {
    for (TFloatBuffer& buffer : buffers)
      buffer.Allocate(frames);
  }
  else
  {
    for (TFloatBuffer& buffer : buffers)
    {
      buffer.Resize(frames);
      if (zero && buffer.data)
        std::memset(buffer.data, 0, static_cast<size_t>(buffer.frames) * sizeof(float));
    }
  }
  RefreshChannels();
}

void TFloatBufferArray::ResizeFrames(int frames, bool flag)
{
  for (TFloatBuffer& buffer : buffers)
    buffer.Resize(frames, flag);
  RefreshChannels();
}

void TFloatBufferArray::SetChannelCount(int channelCount)
{
  size_t const before = buffers.size();
  // -1 stands for no known length, because 0 frames is a valid length to pass on to new channels.
  int const frames = before > 0 && buffers[0].block ? buffers[0].frames : -1;
  SetBufferCount(channelCount);
  if (before > 0 && frames >= 0)
  {
    for (size_t i = before; i < buffers.size(); ++i)
      buffers[i].Allocate(frames);
  }
  RefreshChannels();
}

void TFloatBufferArray::Clear()
{
  SetBufferCount(0);
  RefreshChannels();
}
