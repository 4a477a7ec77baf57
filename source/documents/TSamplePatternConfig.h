// TSamplePatternConfig: a sample-format preset (rate, channels, resolution) as the quick format menus
// offer it; the factory presets are the formats people record in most. A plain value.
#pragma once

#include "source/documents/base/TSamplePattern.h"

#include <QString>

#include <cstdint>
#include <vector>

struct TSamplePatternConfig
{
  int32_t sampleRate = 44100;
  int32_t channels = 2;
  int32_t bits = 16; // negative: float

  TSamplePattern GetSamplePattern() const;
  // "Stereo, 16 bit, 44.1 kHz".
  QString GetTitle() const;

  static std::vector<TSamplePatternConfig> const& FactoryPresets();
};
