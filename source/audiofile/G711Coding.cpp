#include "source/audiofile/G711Coding.h"

namespace
{
// Position of the highest set bit (value > 0).
int HighestBit(int value)
{
  return 31 - __builtin_clz(static_cast<unsigned>(value));
}
} // namespace

uint8_t LinearToALaw(int16_t sample)
{
  int const sign = sample < 0 ? 0x80 : 0;
  int magnitude = sample < 0 ? -static_cast<int>(sample) : sample;
  if (magnitude > 31744)
    magnitude = 31744;
  int code;
  if (magnitude < 256)
    code = magnitude >> 4;
  else
  {
    // Segment s >= 1 covers [128 << s, 256 << s) in steps of 8 << s.
    int const segment = HighestBit(magnitude) - 7;
    code = segment << 4 | ((magnitude >> (segment + 3)) & 0x0F);
  }
  return static_cast<uint8_t>((sign | code) ^ 0xD5);
}

uint8_t LinearToMuLaw(int16_t sample)
{
  int const sign = sample < 0 ? 0x80 : 0;
  int magnitude = sample < 0 ? -static_cast<int>(sample) : sample;
  if (magnitude > 32635)
    magnitude = 32635;
  magnitude += 132;
  int const exponent = HighestBit(magnitude) - 7;
  int const mantissa = (magnitude >> (exponent + 3)) & 0x0F;
  int const byte = ~(sign | exponent << 4 | mantissa) & 0xFF;
  // The all-zero byte is avoided on telephone lines.
  return static_cast<uint8_t>(byte == 0 ? 0x02 : byte);
}
