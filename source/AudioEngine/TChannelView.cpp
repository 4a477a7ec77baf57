/*
 * Stores offset pointers into the source's channels without copying a sample; a null source
 * channel stays null in the view.
 */
#include "source/AudioEngine/TChannelView.h"

#include <algorithm>

TChannelView::TChannelView(float* const* source, int offset, int count, int frames)
    : channelCount(std::max(0, count)), frameCount(frames),
      channels(static_cast<size_t>(channelCount), nullptr)
{
  if (!source)
    return;
  for (int i = 0; i < channelCount; ++i)
    channels[static_cast<size_t>(i)] = source[i % channelCount] ? source[i % channelCount] + offset : nullptr;
}
