// TSamplePattern: what a stream of samples looks like: its channels, the coding of each sample (format
// flags and bits per sample), interleaving and the sample rate in Hz. A plain value, copied
// member-wise; audio files and audio documents carry one by inheritance.
#pragma once

#include "source/documents/TChannelSet.h"

#include <cstdint>

class TSamplePattern : public TChannelSet
{
public:
  TSamplePattern() = default;

  int32_t m_formatFlags = 0;
  int32_t m_bitsPerSample = 0;
  bool m_interleaved = true;
  int32_t m_sampleRate = 0;
};
