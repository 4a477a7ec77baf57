// ITU-T G.711 A-law and mu-law coding of 16-bit linear samples. Pure functions; any thread, also the
// audio callback.
#pragma once

#include <cstdint>

// The A-law byte of a sample (magnitudes clipped at 31744).
uint8_t LinearToALaw(int16_t sample);
// The mu-law byte of a sample (bias 132, magnitudes clipped at 32635; the byte 0x00 becomes 0x02).
uint8_t LinearToMuLaw(int16_t sample);

// The 16-bit values of the bytes: A-law 0x00 gives -5504, mu-law 0x00 gives -32124.
constexpr int16_t ALawToLinear(uint8_t byte)
{
  int const a = byte ^ 0x55;
  int const segment = (a & 0x70) >> 4;
  int magnitude = (a & 0x0F) << 4;
  if (segment == 0)
    magnitude += 8;
  else
    magnitude = (magnitude + 0x108) << (segment - 1);
  return static_cast<int16_t>((a & 0x80) ? magnitude : -magnitude);
}

constexpr int16_t MuLawToLinear(uint8_t byte)
{
  int const u = ~byte & 0xFF;
  int const magnitude = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
  return static_cast<int16_t>((u & 0x80) ? 0x84 - magnitude : magnitude - 0x84);
}
