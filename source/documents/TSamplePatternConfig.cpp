#include "source/documents/TSamplePatternConfig.h"

TSamplePattern TSamplePatternConfig::GetSamplePattern() const
{
  return TSamplePattern(MakeFormatFlags(bits, false, false), channels, true, sampleRate);
}

QString TSamplePatternConfig::GetTitle() const
{
  return GetSamplePattern().GetFullDescription();
}

std::vector<TSamplePatternConfig> const& TSamplePatternConfig::FactoryPresets()
{
  static std::vector<TSamplePatternConfig> const presets{
      {44100, 2, 16}, {44100, 2, 24},  {48000, 2, 16}, {48000, 2, 24}, {88200, 2, 24},
      {96000, 2, 24}, {192000, 2, 24}, {44100, 1, 16}, {48000, 1, 24}, {96000, 2, -32},
  };
  return presets;
}
