#include "source/audiofile/PeakScan.h"

#include <cstdint>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VARNELO_SCAN_AVX2 1
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
template<int C> void ScanInt16(uint8_t const* bytes, int frames, float* high, float* low)
{
  auto const* s = reinterpret_cast<int16_t const*>(bytes);
  int16_t hi[C], lo[C];
  for (int c = 0; c < C; ++c)
    hi[c] = lo[c] = s[c];
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < C; ++c)
    {
      int16_t const v = s[f * C + c];
      hi[c] = v > hi[c] ? v : hi[c];
      lo[c] = v < lo[c] ? v : lo[c];
    }
  for (int c = 0; c < C; ++c)
  {
    high[c] = hi[c] * (1.0f / 32768.0f);
    low[c] = lo[c] * (1.0f / 32768.0f);
  }
}

// The sample in the upper three bytes of an int32: order kept, no sign extension needed.
inline int32_t Word24(uint8_t const* bytes, int i)
{
  return int32_t(uint32_t(bytes[3 * i]) << 8 | uint32_t(bytes[3 * i + 1]) << 16 |
                 uint32_t(bytes[3 * i + 2]) << 24);
}

// Samples [from, count) into the running extremes; sample i belongs to channel i % C.
template<int C> void ScanInt24Words(uint8_t const* bytes, int from, int count, int32_t* hi, int32_t* lo)
{
  for (int i = from; i < count; ++i)
  {
    int32_t const v = Word24(bytes, i);
    int const c = C == 1 ? 0 : i % C;
    hi[c] = v > hi[c] ? v : hi[c];
    lo[c] = v < lo[c] ? v : lo[c];
  }
}

#if defined(VARNELO_SCAN_AVX2)
// Eight samples (24 bytes) a step: bytes [0, 16) and [8, 24) shuffled into the upper bytes of eight
// int32 lanes (lane k holds sample k of the step, so channel k % C for C of 1 or 2); no load reaches
// past the step. Returns the samples it took.
__attribute__((target("avx2"))) int ScanInt24Avx2(uint8_t const* bytes, int samples, int channels,
                                                  int32_t* hi, int32_t* lo)
{
  int const steps = samples / 8;
  if (steps == 0)
    return 0;
  __m256i const order = _mm256_setr_epi8(-1, 0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, //
                                         -1, 4, 5, 6, -1, 7, 8, 9, -1, 10, 11, 12, -1, 13, 14, 15);
  __m256i high = _mm256_set1_epi32(INT32_MIN);
  __m256i low = _mm256_set1_epi32(INT32_MAX);
  for (int s = 0; s < steps; ++s)
  {
    uint8_t const* p = bytes + 24 * s;
    __m256i const raw =
        _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<__m128i const*>(p))),
                                _mm_loadu_si128(reinterpret_cast<__m128i const*>(p + 8)), 1);
    __m256i const v = _mm256_shuffle_epi8(raw, order);
    high = _mm256_max_epi32(high, v);
    low = _mm256_min_epi32(low, v);
  }
  alignas(32) int32_t h[8], l[8];
  _mm256_store_si256(reinterpret_cast<__m256i*>(h), high);
  _mm256_store_si256(reinterpret_cast<__m256i*>(l), low);
  for (int k = 0; k < 8; ++k)
  {
    int const c = channels == 1 ? 0 : k % 2;
    hi[c] = h[k] > hi[c] ? h[k] : hi[c];
    lo[c] = l[k] < lo[c] ? l[k] : lo[c];
  }
  return 8 * steps;
}

bool HasAvx2()
{
  static bool const has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

#if defined(__SSE2__)
// Four samples (12 bytes) a step, for machines without AVX2: the 16 bytes from the step's start, shifted
// so that sample k's three bytes land in the upper three bytes of int32 lane k (channel k % C for C of
// 1 or 2); no load reaches past the samples. SSE2 has no 32-bit minimum or maximum: a compare and a
// select. Returns the samples it took.
int ScanInt24Sse2(uint8_t const* bytes, int samples, int channels, int32_t* hi, int32_t* lo)
{
  int const steps = 3 * samples >= 16 ? (3 * samples - 4) / 12 : 0;
  if (steps == 0)
    return 0;
  __m128i const lane0 = _mm_setr_epi8(0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  __m128i const lane1 = _mm_slli_si128(lane0, 4);
  __m128i const lane2 = _mm_slli_si128(lane0, 8);
  __m128i const lane3 = _mm_slli_si128(lane0, 12);
  __m128i high = _mm_set1_epi32(INT32_MIN);
  __m128i low = _mm_set1_epi32(INT32_MAX);
  for (int s = 0; s < steps; ++s)
  {
    __m128i const x = _mm_loadu_si128(reinterpret_cast<__m128i const*>(bytes + 12 * s));
    __m128i const v = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(x, 1), lane0), _mm_and_si128(_mm_slli_si128(x, 2), lane1)),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(x, 3), lane2), _mm_and_si128(_mm_slli_si128(x, 4), lane3)));
    __m128i const above = _mm_cmpgt_epi32(v, high);
    high = _mm_or_si128(_mm_and_si128(above, v), _mm_andnot_si128(above, high));
    __m128i const below = _mm_cmplt_epi32(v, low);
    low = _mm_or_si128(_mm_and_si128(below, v), _mm_andnot_si128(below, low));
  }
  alignas(16) int32_t h[4], l[4];
  _mm_store_si128(reinterpret_cast<__m128i*>(h), high);
  _mm_store_si128(reinterpret_cast<__m128i*>(l), low);
  for (int k = 0; k < 4; ++k)
  {
    int const c = channels == 1 ? 0 : k % 2;
    hi[c] = h[k] > hi[c] ? h[k] : hi[c];
    lo[c] = l[k] < lo[c] ? l[k] : lo[c];
  }
  return 4 * steps;
}
#endif

enum class EScan24
{
  EBest,
  ESse2
};

template<int C> void ScanInt24(uint8_t const* bytes, int frames, float* high, float* low, EScan24 form)
{
  int32_t hi[C], lo[C];
  for (int c = 0; c < C; ++c)
    hi[c] = lo[c] = Word24(bytes, c);
  int const samples = frames * C;
  int done = 0;
#if defined(VARNELO_SCAN_AVX2)
  if (form == EScan24::EBest && HasAvx2())
    done = ScanInt24Avx2(bytes, samples, C, hi, lo);
#endif
#if defined(__SSE2__)
  if (done == 0)
    done = ScanInt24Sse2(bytes, samples, C, hi, lo);
#endif
  (void)form;
  ScanInt24Words<C>(bytes, done, samples, hi, lo);
  for (int c = 0; c < C; ++c)
  {
    high[c] = float(hi[c] >> 8) * (1.0f / 8388608.0f);
    low[c] = float(lo[c] >> 8) * (1.0f / 8388608.0f);
  }
}
} // namespace

void ScanInt16Extremes(uint8_t const* bytes, int channels, int frames, float* high, float* low)
{
  if (channels == 2)
    ScanInt16<2>(bytes, frames, high, low);
  else
    ScanInt16<1>(bytes, frames, high, low);
}

void ScanInt24Extremes(uint8_t const* bytes, int channels, int frames, float* high, float* low)
{
  if (channels == 2)
    ScanInt24<2>(bytes, frames, high, low, EScan24::EBest);
  else
    ScanInt24<1>(bytes, frames, high, low, EScan24::EBest);
}

void ScanInt24ExtremesSse2(uint8_t const* bytes, int channels, int frames, float* high, float* low)
{
  if (channels == 2)
    ScanInt24<2>(bytes, frames, high, low, EScan24::ESse2);
  else
    ScanInt24<1>(bytes, frames, high, low, EScan24::ESse2);
}
