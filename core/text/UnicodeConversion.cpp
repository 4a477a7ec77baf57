/*
 * Converts text among UTF-8, UTF-16 and UTF-32 in loops that take one character or one run of
 * ASCII at a time and stop at the first cut sequence or full target. UTF-8 to UTF-16 goes through
 * one template in two modes: a measuring pass that counts units, sped up by a block scanner, and a
 * writing pass that checks room. After a clean measure, a third decoder can fill the target
 * without repeating those checks. The other directions share small helpers that read a UTF-16
 * character, test a UTF-8 sequence, or size and write one. The only shared data are constant
 * tables, so calls do not affect one another.
 */
#include "core/text/UnicodeConversion.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
unsigned long const kReplacement = 0xFFFD;
unsigned long const kMaxBmp = 0xFFFF;
unsigned long const kMaxUtf16 = 0x10FFFF;
// The high and low surrogate ranges touch, so a single test from kHighFirst to kLowLast catches
// every surrogate of either kind.
unsigned long const kHighFirst = 0xD800;
unsigned long const kHighLast = 0xDBFF;
unsigned long const kLowFirst = 0xDC00;
unsigned long const kLowLast = 0xDFFF;

// Writes a code point above the BMP as its surrogate pair; target has room for two units.
void WriteSurrogatePair(unsigned short* target, unsigned long ch)
{
  // The 20 bits left after the subtraction are split ten and ten. U+1F600 gives 0xF600, whose
  // upper bits 0x3D make 0xD83D and whose lower bits 0x200 make 0xDE00.
  ch -= 0x10000;
  target[0] = static_cast<unsigned short>((ch >> 10) + kHighFirst);
  target[1] = static_cast<unsigned short>((ch & 0x3FF) + kLowFirst);
}

// Decodes the UTF-16 unit at source, with its low surrogate when it is a high one, into *ch and the
// units it took into *used. A high surrogate without a following unit is sourceExhausted; an
// unpaired surrogate is sourceIllegal when strict, else it stands for itself.
int ReadUtf16(unsigned short const* source, unsigned short const* sourceEnd, ConversionFlags flags,
              unsigned long* ch, int* used)
{
  *ch = *source;
  *used = 1;
  if (*ch >= kHighFirst && *ch <= kHighLast)
  {
    // A high surrogate at the very end is reported as cut in both modes, because its partner may
    // still come with more input.
    if (source + 1 >= sourceEnd)
      return sourceExhausted;
    unsigned long const low = source[1];
    // The pair D83D DE00 gives (0x3D << 10) + 0x200 + 0x10000 = 0x1F600. If the next unit is no
    // low surrogate, lenient mode keeps *used at 1, so that unit is read on its own in the next
    // round.
    if (low >= kLowFirst && low <= kLowLast)
    {
      *ch = ((*ch - kHighFirst) << 10) + (low - kLowFirst) + 0x10000;
      *used = 2;
    }
    else if (flags == strictConversion)
      return sourceIllegal;
  }
  else if (*ch >= kLowFirst && *ch <= kLowLast && flags == strictConversion)
    return sourceIllegal;
  return conversionOK;
}

// Trailing bytes after each lead byte; 4 and 5 stand for the obsolete long forms, always illegal.
struct TTrailingBytes
{
  unsigned char m_count[256];
  constexpr TTrailingBytes() : m_count()
  {
    // Entries below 0xC0 stay zero. A stray continuation byte therefore counts as a sequence of
    // length 1, which IsLegal then rejects by its lead value.
    for (int i = 0xC0; i < 256; ++i)
      m_count[i] = i < 0xE0 ? 1 : i < 0xF0 ? 2 : i < 0xF8 ? 3 : i < 0xFC ? 4 : 5;
  }
};
constexpr TTrailingBytes s_trailing;

// What accumulating a sequence of 1 to 6 bytes adds through the lead marks and continuation bits.
unsigned long const s_offsets[6] = {0x00000000UL, 0x00003080UL, 0x000E2080UL,
                                    0x03C82080UL, 0xFA082080UL, 0x82082080UL};
// Indexed by the total byte count of the sequence, not by the trailing count as s_offsets is.
// One-byte characters get no mark.
unsigned char const s_firstByteMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};

// Checks a sequence from its last byte back to its lead, each case falling through to the next
// shorter one. The caller picks length from s_trailing and makes sure that many bytes can be read.
// Lengths 5 and 6 end in the default case.
bool IsLegal(unsigned char const* source, int length)
{
  unsigned char a;
  unsigned char const* p = source + length;
  switch (length)
  {
  default:
    return false;
  case 4:
    if ((a = *--p) < 0x80 || a > 0xBF)
      return false;
    [[fallthrough]];
  case 3:
    if ((a = *--p) < 0x80 || a > 0xBF)
      return false;
    [[fallthrough]];
  case 2:
    a = *--p;
    if (a > 0xBF)
      return false;
    // Some leads narrow the range of the second byte. E0 and F0 need a higher minimum, or a short
    // character could be spelled long. ED stops at 9F because ED A0 80 would be the surrogate
    // U+D800, and F4 stops at 8F because F4 90 80 80 would be U+110000.
    switch (*source)
    {
    case 0xE0:
      if (a < 0xA0)
        return false;
      break;
    case 0xED:
      if (a < 0x80 || a > 0x9F)
        return false;
      break;
    case 0xF0:
      if (a < 0x90)
        return false;
      break;
    case 0xF4:
      if (a < 0x80 || a > 0x8F)
        return false;
      break;
    default:
      if (a < 0x80)
        return false;
    }
    [[fallthrough]];
  case 1:
    // This refuses lone continuation bytes and also C0 and C1, which could only spell characters
    // below 0x80 in two bytes.
    if (*source >= 0x80 && *source < 0xC2)
      return false;
  }
  // Leads from F5 up would encode values beyond U+10FFFF.
  return *source <= 0xF4;
}

// Adds the raw bytes with their mark bits still in place and removes all the marks with one
// subtraction at the end. For C3 A9 the sum is (0xC3 << 6) + 0xA9 = 0x3169, and 0x3169 - 0x3080 =
// 0xE9. Callers run IsLegal first, so extra is 0 to 3.
inline unsigned long Accumulate(unsigned char const* source, int extra)
{
  unsigned long ch = 0;
  for (int i = 0; i < extra; ++i)
    ch = (ch + source[i]) << 6;
  ch += source[extra];
  return ch - s_offsets[extra];
}

inline bool AllAscii8(unsigned char const* p)
{
  uint64_t word;
  // The copy allows p to have any alignment. The caller guarantees eight readable bytes.
  std::memcpy(&word, p, 8);
  return (word & 0x8080808080808080ULL) == 0;
}

// A surrogate that lenient mode lets through falls in the three-byte range like any other value
// below 0x10000.
int BytesForCodePoint(unsigned long ch)
{
  if (ch < 0x80)
    return 1;
  if (ch < 0x800)
    return 2;
  if (ch < 0x10000)
    return 3;
  if (ch <= kMaxUtf16)
    return 4;
  return 3;
}

// Writes ch (below 0x110000) in bytes bytes at target.
inline void WriteUtf8(unsigned char* target, unsigned long ch, int bytes)
{
  // Fills the bytes from last to first, six bits at a time, so that what remains in ch at the end
  // belongs in the lead. U+20AC gives AC, then 82, then 2 | 0xE0 = E2. The caller has already
  // checked the room.
  unsigned char* p = target + bytes;
  switch (bytes)
  {
  case 4:
    *--p = static_cast<unsigned char>((ch | 0x80) & 0xBF);
    ch >>= 6;
    [[fallthrough]];
  case 3:
    *--p = static_cast<unsigned char>((ch | 0x80) & 0xBF);
    ch >>= 6;
    [[fallthrough]];
  case 2:
    *--p = static_cast<unsigned char>((ch | 0x80) & 0xBF);
    ch >>= 6;
    [[fallthrough]];
  case 1:
    *--p = static_cast<unsigned char>(ch | s_firstByteMark[bytes]);
  }
}
} // namespace

int isLegalUTF8Sequence(unsigned char const* source, unsigned char const* sourceEnd)
{
  if (!source || source >= sourceEnd)
    return 0;
  // The length comes from the lead alone, so it must be compared with the bytes left before
  // IsLegal reads the rest. Null and empty input have already returned 0.
  int const length = s_trailing.m_count[*source] + 1;
  if (length > sourceEnd - source)
    return 0;
  return IsLegal(source, length) ? length : 0;
}

namespace
{
// Units of an ASCII run that starts at source, at most the bytes up to sourceEnd.
inline int AsciiRun(unsigned char const* source, unsigned char const* sourceEnd)
{
  unsigned char const* p = source;
#if defined(__SSE2__)
  while (sourceEnd - p >= 16)
  {
    int const mask = _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<__m128i const*>(p)));
    // Bit i of the mask is the top bit of byte i, so the lowest set bit is the length of the run
    // within this block. The zero test must come first, since __builtin_ctz is undefined for 0.
    if (mask)
      return static_cast<int>(p - source) + __builtin_ctz(static_cast<unsigned>(mask));
    p += 16;
  }
#endif
  // When a group of eight holds a non-ASCII byte this loop stops in front of it, and the byte loop
  // below finds the exact end.
  while (sourceEnd - p >= 8 && AllAscii8(p))
    p += 8;
  while (p < sourceEnd && *p < 0x80)
    ++p;
  return static_cast<int>(p - source);
}

// Widens an ASCII run of n bytes; the target has room for n units.
inline void WidenAscii(unsigned char const* source, unsigned short* target, int n)
{
  int i = 0;
#if defined(__SSE2__)
  // Interleaving with zero bytes puts a zero above each character, which is the little-endian form
  // of a 16-bit unit.
  __m128i const zero = _mm_setzero_si128();
  for (; n - i >= 16; i += 16)
  {
    __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(source + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), _mm_unpacklo_epi8(v, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i + 8), _mm_unpackhi_epi8(v, zero));
  }
#endif
  for (; i < n; ++i)
    target[i] = source[i];
}

inline bool IsTrail(unsigned char b)
{
  return (b & 0xC0) == 0x80;
}

// Well-formed 2- to 4-byte sequence at source with all its bytes before sourceEnd: its length and
// code point. Anything else (including every error) returns 0 and is left to the general path.
inline int DecodeWellFormed(unsigned char const* source, unsigned char const* sourceEnd, unsigned long& ch)
{
  unsigned char const lead = source[0];
  long const left = sourceEnd - source;
  // C0 and C1 are left out, so they fall to the final return 0 and the general path reports them.
  if (lead >= 0xC2 && lead <= 0xDF)
  {
    if (left < 2 || !IsTrail(source[1]))
      return 0;
    ch = (static_cast<unsigned long>(lead & 0x1F) << 6) | (source[1] & 0x3F);
    return 2;
  }
  if (lead >= 0xE0 && lead <= 0xEF)
  {
    if (left < 3)
      return 0;
    unsigned char const b1 = source[1];
    // These are the same second-byte limits that IsLegal applies; the two places must stay in
    // step, or measuring and isLegalUTF8Sequence would disagree about the same bytes.
    unsigned char const low = lead == 0xE0 ? 0xA0 : 0x80;
    unsigned char const high = lead == 0xED ? 0x9F : 0xBF;
    if (b1 < low || b1 > high || !IsTrail(source[2]))
      return 0;
    // E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
    ch = (static_cast<unsigned long>(lead & 0x0F) << 12) | (static_cast<unsigned long>(b1 & 0x3F) << 6) |
         (source[2] & 0x3F);
    return 3;
  }
  if (lead >= 0xF0 && lead <= 0xF4)
  {
    if (left < 4)
      return 0;
    unsigned char const b1 = source[1];
    unsigned char const low = lead == 0xF0 ? 0x90 : 0x80;
    unsigned char const high = lead == 0xF4 ? 0x8F : 0xBF;
    if (b1 < low || b1 > high || !IsTrail(source[2]) || !IsTrail(source[3]))
      return 0;
    ch = (static_cast<unsigned long>(lead & 0x07) << 18) | (static_cast<unsigned long>(b1 & 0x3F) << 12) |
         (static_cast<unsigned long>(source[2] & 0x3F) << 6) | (source[3] & 0x3F);
    return 4;
  }
  return 0;
}

#if defined(__SSE2__)
// Measures sixteen bytes at a time while the blocks hold only ASCII, continuation bytes and the
// leads C2-DF, E1-EC, EE-EF and F1-F3, whose sequences are well-formed exactly when every
// continuation byte is one that a lead asks for. Returns the character boundary where a block needs
// the general path (or where fewer than sixteen bytes remain); scalarUntil is where that path may
// hand back. units counts every character whose lead lies before the returned position.
unsigned char const* MeasureBlocks(unsigned char const* source, unsigned char const* sourceEnd, long& units,
                                   unsigned char const*& scalarUntil)
{
  __m128i const zero = _mm_setzero_si128();
  __m128i const one = _mm_set1_epi8(1);
  auto const below = [](__m128i v, int b) { return _mm_cmplt_epi8(v, _mm_set1_epi8(static_cast<char>(b))); };
  auto const above = [](__m128i v, int b) { return _mm_cmpgt_epi8(v, _mm_set1_epi8(static_cast<char>(b))); };
  auto const equal = [](__m128i v, int b) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(b))); };
  auto const mask = [](__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); };

  // Holds two 64-bit subtotals, one for each half of the blocks, which are added together after
  // the loop.
  __m128i sums = zero;
  unsigned carry = 0; // continuation bytes that the previous block's last leads still ask for
  while (sourceEnd - source >= 16)
  {
    __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(source));
    unsigned const high = mask(v);
    // The carry test matters: a block of pure ASCII after a lead that still wants continuation
    // bytes is an error and must not take this shortcut.
    if (high == 0 && carry == 0)
    {
      units += 16;
      source += 16;
      continue;
    }
    // Signed compares: 0x80-0xBF are -128..-65, 0xC0-0xFF are -64..-1.
    __m128i const trailBytes = below(v, 0xC0);
    __m128i const fourBytes = _mm_and_si128(above(v, 0xF0), below(v, 0xF4));
    unsigned const trail = mask(trailBytes);
    unsigned const lead2 = mask(_mm_and_si128(above(v, 0xC1), below(v, 0xE0)));
    unsigned const lead3 = mask(_mm_and_si128(above(v, 0xDF), below(v, 0xF0))) &
                           ~mask(_mm_or_si128(equal(v, 0xE0), equal(v, 0xED)));
    unsigned const lead4 = mask(fourBytes);
    // Each lead sets a bit at every position where it needs a continuation byte. A three-byte lead
    // at position 14 sets bits 15 and 16; bit 15 is checked in this block, and bit 16 becomes bit
    // 0 of carry for the next one.
    unsigned const wanted =
        (lead2 << 1) | (lead3 << 1) | (lead3 << 2) | (lead4 << 1) | (lead4 << 2) | (lead4 << 3) | carry;
    // Stops on a non-ASCII byte of no handled class, or where continuation bytes are missing or
    // surplus. The block is then neither counted nor passed, and carry still describes the block
    // before it.
    if ((high & ~(trail | lead2 | lead3 | lead4)) != 0 || (wanted & 0xFFFF) != trail)
      break;
    carry = wanted >> 16;
    // One unit per byte that is not a continuation, one more per four-byte lead.
    __m128i const perByte = _mm_sub_epi8(_mm_andnot_si128(trailBytes, one), fourBytes);
    // The comparison result in fourBytes is -1 per matching byte, so subtracting it added the
    // second unit. Summing into 64-bit lanes for every block keeps the byte counters from
    // overflowing.
    sums = _mm_add_epi64(sums, _mm_sad_epu8(perByte, zero));
    source += 16;
  }
  units += _mm_cvtsi128_si64(sums) + _mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums));
  // Set before any step back, so the general path works through the whole refused block before
  // blocks are tried again. Without this limit, the same block would be scanned again after each
  // character.
  scalarUntil = source + 16;
  // A non-zero carry means that at least one block was accepted and ended inside a sequence, so
  // the bytes before source can be read. At the end of the input this hands the cut character back
  // to the general path, which reports it.
  if (carry)
  {
    // The last sequence began in the block before: step back to its lead and uncount it.
    while (IsTrail(source[-1]))
      --source;
    --source;
    units -= *source >= 0xF0 ? 2 : 1;
  }
  return source;
}
#endif

// With kMeasure set, target and targetEnd are never used and may be null; only units grows. Both
// modes follow the same checks, so a result of conversionOK when measuring means that the source
// is well-formed throughout.
template<bool kMeasure>
int Utf8ToUtf16(unsigned char const* source, unsigned char const* sourceEnd, unsigned short* target,
                unsigned short const* targetEnd, ConversionFlags flags, int* count)
{
  // count receives the units measured, or written.
  int result = conversionOK;
  long units = 0;
#if defined(__SSE2__)
  // Starting at source sends the first round of a measuring call straight to the block scanner.
  unsigned char const* scalarUntil = source;
#endif
  while (source < sourceEnd)
  {
#if defined(__SSE2__)
    // source is at a character boundary here, which MeasureBlocks needs because it begins with an
    // empty carry.
    if (kMeasure && source >= scalarUntil)
    {
      source = MeasureBlocks(source, sourceEnd, units, scalarUntil);
      if (source >= sourceEnd)
        break;
    }
#endif
    unsigned char const lead = *source;
    // Plain ASCII runs are the common case: sixteen bytes at a time where source and target allow;
    // units stored past the run are overwritten by what follows.
    if (lead < 0x80)
    {
#if defined(__SSE2__)
      // The store writes 16 units even when the run is shorter, so room for all 16 is required,
      // not just for the run. Nearer the end of either buffer, AsciiRun takes over.
      if (sourceEnd - source >= 16 && (kMeasure || targetEnd - target >= 16))
      {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(source));
        unsigned const mask = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (!kMeasure)
        {
          __m128i const zero = _mm_setzero_si128();
          _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(v, zero));
          _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8), _mm_unpackhi_epi8(v, zero));
        }
        // The lead is ASCII, so run is at least 1 and the loop moves forward.
        int const run = mask ? __builtin_ctz(mask) : 16;
        source += run;
        units += run;
        if (!kMeasure)
          target += run;
        continue;
      }
#endif
      int run = AsciiRun(source, sourceEnd);
      if (!kMeasure)
      {
        // An ASCII run may be split: with five bytes and room for three units, three are written
        // before targetExhausted is returned.
        if (targetEnd - target < run)
        {
          run = static_cast<int>(targetEnd - target);
          result = targetExhausted;
        }
        WidenAscii(source, target, run);
        target += run;
      }
      source += run;
      units += run;
      if (result != conversionOK)
        break;
      continue;
    }

    // Well-formed sequences need no further checks: none of them decodes to a surrogate or
    // beyond U+10FFFF.
    unsigned long ch;
    // A return of 0 leaves ch unset; the general path below assigns it before use.
    int const length = DecodeWellFormed(source, sourceEnd, ch);
    if (length == 2 || length == 3)
    {
      if (!kMeasure)
      {
        if (target >= targetEnd)
        {
          result = targetExhausted;
          break;
        }
        *target++ = static_cast<unsigned short>(ch);
      }
      ++units;
      source += length;
      continue;
    }
    if (length == 4)
    {
      if (!kMeasure)
      {
        // A pair is written whole or not at all, so the target never ends in half a character.
        if (targetEnd - target < 2)
        {
          result = targetExhausted;
          break;
        }
        WriteSurrogatePair(target, ch);
        target += 2;
      }
      units += 2;
      source += 4;
      continue;
    }

    // Everything else: a cut sequence first, then legality.
    int const extra = s_trailing.m_count[lead];
    // Being cut takes precedence over being illegal. E2 41 at the end of the input needs two
    // trailing bytes and has one, so it is sourceExhausted although 41 is no continuation byte.
    if (extra >= sourceEnd - source)
    {
      result = sourceExhausted;
      break;
    }
    if (!IsLegal(source, extra + 1))
    {
      result = sourceIllegal;
      break;
    }
    // Not reached with the legality rules above; kept so that the mode rules hold on their own.
    ch = Accumulate(source, extra);
    if ((ch >= kHighFirst && ch <= kLowLast) || ch > kMaxUtf16)
    {
      if (flags == strictConversion)
      {
        result = sourceIllegal;
        break;
      }
      ch = kReplacement;
    }
    int const needed = ch > kMaxBmp ? 2 : 1;
    if (!kMeasure)
    {
      if (targetEnd - target < needed)
      {
        result = targetExhausted;
        break;
      }
      if (needed == 1)
      {
        *target++ = static_cast<unsigned short>(ch);
      }
      else
      {
        WriteSurrogatePair(target, ch);
        target += 2;
      }
    }
    units += needed;
    source += extra + 1;
  }
  // After a failure this still reports the units of everything before the failing character.
  if (count)
    *count = static_cast<int>(units);
  return result;
}
} // namespace

int ConvertUTF8toUTF16(unsigned char const* source, unsigned char const* sourceEnd, unsigned short* target,
                       unsigned short const* targetEnd, ConversionFlags flags, int* count)
{
  // The presence of count alone selects the mode. The writing call does not report how much it
  // wrote, so callers take the size from a measuring call first.
  if (count)
    return Utf8ToUtf16<true>(source, sourceEnd, nullptr, nullptr, flags, count);
  return Utf8ToUtf16<false>(source, sourceEnd, target, targetEnd, flags, nullptr);
}

// Tells the sequence length from the lead by simple thresholds and reads the following bytes
// without looking at sourceEnd. This holds only for input that measured with conversionOK; on
// other bytes it could read or write past the ends.
void DecodeMeasuredUTF8toUTF16(unsigned char const* source, unsigned char const* sourceEnd,
                               unsigned short* target, unsigned short const* targetEnd)
{
  while (source < sourceEnd)
  {
    unsigned const lead = *source;
    if (lead < 0x80)
    {
#if defined(__SSE2__)
      // targetEnd is consulted only here, to keep the full 16-unit store inside the target. Units
      // stored past the run are overwritten by the characters that follow.
      if (sourceEnd - source >= 16 && targetEnd - target >= 16)
      {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(source));
        __m128i const zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + 8), _mm_unpackhi_epi8(v, zero));
        unsigned const mask = static_cast<unsigned>(_mm_movemask_epi8(v));
        int const run = mask ? __builtin_ctz(mask) : 16;
        source += run;
        target += run;
        continue;
      }
#endif
      *target++ = static_cast<unsigned short>(lead);
      ++source;
    }
    else if (lead < 0xE0)
    {
      *target++ = static_cast<unsigned short>(((lead & 0x1F) << 6) | (source[1] & 0x3F));
      source += 2;
    }
    else if (lead < 0xF0)
    {
      *target++ =
          static_cast<unsigned short>(((lead & 0x0F) << 12) | ((source[1] & 0x3F) << 6) | (source[2] & 0x3F));
      source += 3;
    }
    else
    {
      // The UL masks make the operands unsigned long, the type WriteSurrogatePair takes.
      WriteSurrogatePair(target, ((lead & 0x07UL) << 18) | ((source[1] & 0x3FUL) << 12) |
                                     ((source[2] & 0x3FUL) << 6) | (source[3] & 0x3FUL));
      target += 2;
      source += 4;
    }
  }
}

int ConvertUTF16toUTF8(unsigned short const* source, unsigned short const* sourceEnd, unsigned char* target,
                       unsigned char const* targetEnd, ConversionFlags flags, int* count)
{
  int result = conversionOK;
  bool const measuring = count != nullptr;
  int bytes = 0;
  while (source < sourceEnd)
  {
    unsigned long ch = 0;
    int used = 1;
    result = ReadUtf16(source, sourceEnd, flags, &ch, &used);
    if (result != conversionOK)
      break;
    // In lenient mode an unpaired surrogate is encoded as it stands: D800 becomes ED A0 80, which
    // the UTF-8 readers here refuse. In the normal case 0041 D83D DE00 needs 1 + 4 = 5 bytes.
    int const needed = BytesForCodePoint(ch);
    if (measuring)
    {
      bytes += needed;
    }
    else
    {
      // Tested before anything is written, so a character that does not fit leaves no partial
      // bytes behind.
      if (targetEnd - target < needed)
      {
        result = targetExhausted;
        break;
      }
      WriteUtf8(target, ch, needed);
      target += needed;
    }
    source += used;
  }
  if (measuring)
    *count = bytes;
  return result;
}

int ConvertUTF8toUTF32(unsigned char const** sourceStart, unsigned char const* sourceEnd,
                       unsigned long** targetStart, unsigned long* targetEnd, ConversionFlags flags)
{
  int result = conversionOK;
  unsigned char const* source = *sourceStart;
  unsigned long* target = *targetStart;
  while (source < sourceEnd)
  {
    int const extra = s_trailing.m_count[*source];
    // As in Utf8ToUtf16, the cut test must come before IsLegal, which reads all extra + 1 bytes.
    if (extra >= sourceEnd - source)
    {
      result = sourceExhausted;
      break;
    }
    if (!IsLegal(source, extra + 1))
    {
      result = sourceIllegal;
      break;
    }
    // Checked after legality, so a malformed sequence is reported as such even when the target is
    // already full.
    if (target >= targetEnd)
    {
      result = targetExhausted;
      break;
    }
    unsigned long ch = Accumulate(source, extra);
    if (ch <= kMaxUtf16)
    {
      if (ch >= kHighFirst && ch <= kLowLast)
      {
        if (flags == strictConversion)
        {
          result = sourceIllegal;
          break;
        }
        ch = kReplacement;
      }
    }
    else
    {
      result = sourceIllegal;
      ch = kReplacement;
    }
    *target++ = ch;
    source += extra + 1;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

int ConvertUTF32toUTF8(unsigned long const** sourceStart, unsigned long const* sourceEnd,
                       unsigned char** targetStart, unsigned char* targetEnd, ConversionFlags flags)
{
  int result = conversionOK;
  unsigned long const* source = *sourceStart;
  unsigned char* target = *targetStart;
  while (source < sourceEnd)
  {
    unsigned long ch = *source;
    // In lenient mode a surrogate passes on and is written as three bytes.
    if (ch >= kHighFirst && ch <= kLowLast && flags == strictConversion)
    {
      result = sourceIllegal;
      break;
    }
    // A value out of range does not end the loop in either mode. It is written as U+FFFD, and
    // sourceIllegal stays as the result unless a later stop replaces it, so this result can come
    // back with the source cursor at its end.
    if (ch > kMaxUtf16)
    {
      ch = kReplacement;
      result = sourceIllegal;
    }
    int const needed = BytesForCodePoint(ch);
    if (targetEnd - target < needed)
    {
      result = targetExhausted;
      break;
    }
    WriteUtf8(target, ch, needed);
    target += needed;
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

int ConvertUTF16toUTF32(unsigned short const** sourceStart, unsigned short const* sourceEnd,
                        unsigned long** targetStart, unsigned long* targetEnd, ConversionFlags flags)
{
  int result = conversionOK;
  unsigned short const* source = *sourceStart;
  unsigned long* target = *targetStart;
  while (source < sourceEnd)
  {
    unsigned long ch = 0;
    int used = 1;
    // A stop leaves source on the failing unit, because it advances only after the character has
    // been stored.
    result = ReadUtf16(source, sourceEnd, flags, &ch, &used);
    if (result != conversionOK)
      break;
    if (target >= targetEnd)
    {
      result = targetExhausted;
      break;
    }
    *target++ = ch;
    source += used;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}

int ConvertUTF32toUTF16(unsigned long const** sourceStart, unsigned long const* sourceEnd,
                        unsigned short** targetStart, unsigned short* targetEnd, ConversionFlags flags)
{
  int result = conversionOK;
  unsigned long const* source = *sourceStart;
  unsigned short* target = *targetStart;
  while (source < sourceEnd)
  {
    // Here the target is tested before the source value, so a full target is reported even when
    // the next value is illegal.
    if (target >= targetEnd)
    {
      result = targetExhausted;
      break;
    }
    unsigned long ch = *source;
    if (ch <= kMaxBmp)
    {
      // Lenient mode replaces a surrogate with U+FFFD, whereas ConvertUTF16toUTF32 hands an
      // unpaired one through unchanged. A lenient round trip from UTF-16 therefore does not
      // preserve unpaired surrogates.
      if (ch >= kHighFirst && ch <= kLowLast)
      {
        if (flags == strictConversion)
        {
          result = sourceIllegal;
          break;
        }
        ch = kReplacement;
      }
      *target++ = static_cast<unsigned short>(ch);
    }
    else if (ch > kMaxUtf16)
    {
      if (flags == strictConversion)
        result = sourceIllegal;
      else
        *target++ = static_cast<unsigned short>(kReplacement);
    }
    else
    {
      // The test at the top of the loop proved room for one unit only, and a pair needs two.
      if (targetEnd - target < 2)
      {
        result = targetExhausted;
        break;
      }
      WriteSurrogatePair(target, ch);
      target += 2;
    }
    ++source;
  }
  *sourceStart = source;
  *targetStart = target;
  return result;
}
