// The Ogg Vorbis encoder-settings block of an output format: 52 bytes, little-endian, stored with
// format presets. Only a block of exactly that length is valid; any other gives the defaults. The
// reserved bytes are carried through every edit unchanged. A plain value.
#pragma once

#include <QByteArray>

#include <cstdint>

struct TOggEncoderSettings
{
  enum : int32_t
  {
    EAverageBitRate = 0,
    EVariableBitRate = 1
  };
  static constexpr int kBlockSize = 52;

  int32_t mode = EVariableBitRate;
  int32_t bitRate = 128000; // bits per second, average-bit-rate mode
  int32_t quality = 600;    // quality level times 100, variable-bit-rate mode
  uint8_t reserved[40] = {};

  static bool IsValidBlock(QByteArray const& block) { return block.size() == kBlockSize; }
  // The block's settings, or the defaults for an invalid block.
  static TOggEncoderSettings FromBlock(QByteArray const& block);
  QByteArray ToBlock() const;
};
