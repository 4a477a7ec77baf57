// A view of frames of another owner's channels: one pointer per channel, offset into the source, and
// a frame count. It owns no samples; the source must outlive it.
#pragma once

#include <cstdint>
#include <vector>

struct TChannelView
{
  TChannelView() = default;
  // Channel i reads source[i % channelCount] + offset; every pointer is null without a source.
  TChannelView(float* const* source, int offset, int channelCount, int frameCount);

  int32_t channelCount = 0;
  int32_t frameCount = 0;
  std::vector<float*> channels;
};
