// The extremes of one block of raw interleaved integer frames per channel, in float full scale, as the
// peak-file builder scans them. Any thread; nothing allocates. Every form gives the same values bit
// for bit (integer comparisons, one conversion of each extreme).
#pragma once

#include <cstdint>

// 16-bit little-endian samples of one or two channels; frames >= 1.
void ScanInt16Extremes(uint8_t const* bytes, int channels, int frames, float* high, float* low);
// 24-bit little-endian packed samples of one or two channels; frames >= 1.
void ScanInt24Extremes(uint8_t const* bytes, int channels, int frames, float* high, float* low);
// The same in the SSE2 form, which machines without AVX2 take (every x86-64 has SSE2).
void ScanInt24ExtremesSse2(uint8_t const* bytes, int channels, int frames, float* high, float* low);
