/*
 * Converts audio samples between their stored byte layouts and full-scale floats, converts raw
 * samples from one layout to another, and finds the lowest and highest sample of each channel. On
 * the general path Classify turns a format word into a kind and a byte order, Dispatch picks the
 * codec for that pair, and a walk template runs the codec over the frames. Frequent layouts take
 * shortcuts through vector routines, guarded by exact format comparisons and, where typed pointers
 * need it, an alignment test. The only shared data are constant 8-bit tables, so a call works on
 * nothing but the caller's buffers. The byte handling relies on a little-endian host.
 */
#include "source/audiofile/SampleConversion.h"

#include "platform/fendrel/FendrelVector.h"
#include "source/audiofile/G711Coding.h"
#include "source/documents/base/TSamplePattern.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace
{
// The members of the family, one per stored layout.
enum class EKind
{
  // No codec belongs to this kind: BytesOf gives 0, the block conversions return with nothing
  // written and the single-sample readers return 0.
  ENone,
  EInt16,
  // The value fills the upper three bytes of a little-endian 32-bit word; the lowest byte is
  // dropped on reading and written as zero.
  EInt24Left32,
  EInt24Right32,
  EInt24,
  EInt20Right, // little-endian, the 20 bits in the low bits
  EInt20Left,  // the 20 bits in the high bits (big-endian, or little-endian with 0x200)
  EFloat32,
  EFloat64,
  EInt32,
  EMuLaw,
  EALaw,
  ESigned8,
  EUnsigned8
};

// The result of Classify. The byte order is false for kinds that exist in one order only, such as
// the 8-bit ones.
struct TFormat
{
  EKind kind;
  bool bigEndian;
};

// All the bits must be set. A plain non-zero test would pass with one of them, and a signed 32-bit
// integer would then count as 32-bit float.
bool Has(int32_t flags, int32_t bits)
{
  return (flags & bits) == bits;
}

EKind Kind8(int32_t flags)
{
  // Mu-law wins over A-law, and both win over the signed flag, which only matters for linear
  // bytes.
  if (flags & EFormatMuLaw)
    return EKind::EMuLaw;
  if (flags & EFormatALaw)
    return EKind::EALaw;
  return (flags & EFormatSigned) ? EKind::ESigned8 : EKind::EUnsigned8;
}

// The tests in the order of the conversions (16-bit first); float first for GetSampleAsFloat.
TFormat Classify(int32_t flags, bool floatFirst = false)
{
  bool const big = (flags & EFormatBigEndian) != 0;
  // Only GetSampleAsFloat asks for this: a word that carries the 16-bit flag beside the 32-bit
  // float flags is read as float there, and as 16-bit by all other callers.
  if (floatFirst && Has(flags, EFormat32Bit | EFormatFloat))
    return {EKind::EFloat32, big};
  if (flags & EFormat16Bit)
    return {EKind::EInt16, big};
  // Compared as a whole word, unlike the flag tests around it: one further flag and the word falls
  // through to the tests below.
  if (flags == EFormatInt24In32Left)
    return {EKind::EInt24Left32, false};
  if (flags == EFormatInt24In32Right)
    return {EKind::EInt24Right32, false};
  if (flags & EFormat24Bit)
    return {EKind::EInt24, big};
  // A big-endian word counts as left-justified even without that flag, so EInt20Right only ever
  // comes with little-endian order.
  if (flags & EFormat20Bit)
    return {(big || (flags & EFormatLeftJustified)) ? EKind::EInt20Left : EKind::EInt20Right, big};
  if (Has(flags, EFormat32Bit | EFormatFloat))
    return {EKind::EFloat32, big};
  if (Has(flags, EFormat64Bit | EFormatFloat))
    return {EKind::EFloat64, big};
  if (Has(flags, EFormat32Bit | EFormatSigned))
    return {EKind::EInt32, big};
  if (flags & EFormat8Bit)
    return {Kind8(flags), false};
  // Reached when no test matched; callers take this kind as the sign to do nothing.
  return {EKind::ENone, false};
}

// Runs at compile time, so the fill function must be constexpr; index i holds the 16-bit value of
// stored byte i.
template<class Fill> constexpr std::array<int16_t, 256> MakeTable(Fill fill)
{
  std::array<int16_t, 256> table{};
  for (int i = 0; i < 256; ++i)
    table[static_cast<size_t>(i)] = fill(static_cast<uint8_t>(i));
  return table;
}

constexpr std::array<int16_t, 256> kMuLawTable = MakeTable([](uint8_t b) { return MuLawToLinear(b); });
constexpr std::array<int16_t, 256> kALawTable = MakeTable([](uint8_t b) { return ALawToLinear(b); });
// Scaled to 16 bits: byte 0x80 gives -32768, 0x7F gives 127 * 256 = 32512.
constexpr std::array<int16_t, 256> kSigned8Table =
    MakeTable([](uint8_t b) { return static_cast<int16_t>(static_cast<int8_t>(b) * 256); });
// The midpoint 128 is silence: byte 128 gives 0, byte 0 gives -32768, byte 255 gives 32512.
constexpr std::array<int16_t, 256> kUnsigned8Table =
    MakeTable([](uint8_t b) { return static_cast<int16_t>((b - 128) * 256); });

// Byte loads and stores in either order.
template<bool Big> inline uint32_t Load16(uint8_t const* p)
{
  uint16_t v;
  // The copy allows any address; a cast to uint16_t* would need an even one. The swap for
  // big-endian data assumes that the host itself is little-endian.
  std::memcpy(&v, p, 2);
  return Big ? __builtin_bswap16(v) : v;
}
template<bool Big> inline uint32_t Load24(uint8_t const* p)
{
  // Touches exactly three bytes, so the last sample of a buffer can be read. The result lies in
  // 0..0xFFFFFF; the sign is still to be extended.
  return Big ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]
             : uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}
template<bool Big> inline uint32_t Load32(uint8_t const* p)
{
  uint32_t v;
  std::memcpy(&v, p, 4);
  return Big ? __builtin_bswap32(v) : v;
}
template<bool Big> inline uint64_t Load64(uint8_t const* p)
{
  uint64_t v;
  std::memcpy(&v, p, 8);
  return Big ? __builtin_bswap64(v) : v;
}
template<bool Big> inline void Store16(uint8_t* p, uint32_t v)
{
  // Only the low 16 bits are kept, so a negative value passed as uint32_t stores its two's
  // complement: -2 becomes 0xFFFE.
  uint16_t const word = Big ? __builtin_bswap16(static_cast<uint16_t>(v)) : static_cast<uint16_t>(v);
  std::memcpy(p, &word, 2);
}
template<bool Big> inline void Store24(uint8_t* p, uint32_t v)
{
  if (Big)
  {
    p[0] = static_cast<uint8_t>(v >> 16);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v);
    return;
  }
  // Two bytes and then one, never four: the byte after the sample may belong to the next sample or
  // lie past the buffer.
  uint16_t const low = static_cast<uint16_t>(v);
  std::memcpy(p, &low, 2);
  p[2] = static_cast<uint8_t>(v >> 16);
}
template<bool Big> inline void Store32(uint8_t* p, uint32_t v)
{
  v = Big ? __builtin_bswap32(v) : v;
  std::memcpy(p, &v, 4);
}
template<bool Big> inline void Store64(uint8_t* p, uint64_t v)
{
  v = Big ? __builtin_bswap64(v) : v;
  std::memcpy(p, &v, 8);
}

// Sign extension of the low bits of a word.
inline int32_t SignExtend(uint32_t v, int bits)
{
  // The left shift is done unsigned and drops everything above the wanted bits; the arithmetic
  // right shift then copies the sign down. With 24 bits, 0xFFFFFF becomes 0xFFFFFF00 and then -1.
  return static_cast<int32_t>(v << (32 - bits)) >> (32 - bits);
}

// Truncation toward zero within [low, high]; not-a-number gives low (as the Fendrel conversions).
inline int32_t TruncateClamped(float scaled, float low, float high)
{
  // The operand order matters: a comparison with not-a-number is false, so the false branch must
  // be the limit. Written the other way round, not-a-number would reach the integer cast, which is
  // undefined for it.
  scaled = scaled > low ? scaled : low;
  scaled = scaled < high ? scaled : high;
  return static_cast<int32_t>(scaled);
}

inline int32_t ToInt16Value(float x)
{
  // 0.5 gives 16384 and -1.0 gives -32768; 1.0 scales to 32768, one too many for int16_t, and is
  // clamped to 32767.
  return TruncateClamped(x * 32768.0f, -32768.0f, 32767.0f);
}

inline int32_t ToInt24Value(float x)
{
  // Both limits are exact as floats, since a float holds every integer up to 2^24; 1.0 gives
  // 8388607.
  return TruncateClamped(x * 8388608.0f, -8388608.0f, 8388607.0f);
}

// One member in one byte order: the stored value (an integer, or a float for float members), its
// full-scale float, the float-to-raw store and the 16-bit view.
template<EKind K, bool Big> struct TCodec;

template<bool Big> struct TCodec<EKind::EInt16, Big>
{
  static constexpr int kBytes = 2;
  using TRaw = int16_t;
  static TRaw Raw(uint8_t const* p) { return static_cast<int16_t>(Load16<Big>(p)); }
  // Dividing by a power of two is exact, so storing the float again gives back the same integer.
  // The result lies in [-1, 1): -32768 becomes -1.0.
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
  static void Store(uint8_t* p, float x) { Store16<Big>(p, static_cast<uint32_t>(ToInt16Value(x))); }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p)); }
};

template<bool Big> struct TCodec<EKind::EInt24Left32, Big>
{
  static constexpr int kBytes = 4;
  using TRaw = int32_t;
  // The arithmetic shift drops the unused low byte and keeps the sign: the word 0xFFFFFF00 reads
  // as -1.
  static TRaw Raw(uint8_t const* p) { return static_cast<int32_t>(Load32<false>(p)) >> 8; }
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 8388608.0f); }
  static void Store(uint8_t* p, float x) { Store32<false>(p, static_cast<uint32_t>(ToInt24Value(x)) << 8); }
  // The shift rounds down, while the Store functions truncate toward zero: a raw value of -1 gives
  // -1 here, not 0.
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p) >> 8); }
};

template<bool Big> struct TCodec<EKind::EInt24Right32, Big>
{
  static constexpr int kBytes = 4;
  using TRaw = int32_t;
  // Takes the whole word as the value, so the top byte has to repeat the sign: -1 must be stored
  // as 0xFFFFFFFF. Store writes it that way.
  static TRaw Raw(uint8_t const* p) { return static_cast<int32_t>(Load32<false>(p)); }
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 8388608.0f); }
  static void Store(uint8_t* p, float x) { Store32<false>(p, static_cast<uint32_t>(ToInt24Value(x))); }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p) >> 8); }
};

template<bool Big> struct TCodec<EKind::EInt24, Big>
{
  static constexpr int kBytes = 3;
  using TRaw = int32_t;
  // Without the sign extension the bytes FF FF FF would read as 16777215 instead of -1.
  static TRaw Raw(uint8_t const* p) { return SignExtend(Load24<Big>(p), 24); }
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 8388608.0f); }
  static void Store(uint8_t* p, float x) { Store24<Big>(p, static_cast<uint32_t>(ToInt24Value(x))); }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p) >> 8); }
};

template<bool Big> struct TCodec<EKind::EInt20Right, Big>
{
  static constexpr int kBytes = 3;
  using TRaw = int32_t;
  // The upper 4 bits of the third byte are ignored.
  static TRaw Raw(uint8_t const* p) { return SignExtend(Load24<Big>(p), 20); }
  // 20-bit full scale is 2^19 = 524288.
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 524288.0f); }
  static void Store(uint8_t* p, float x)
  {
    // The mask clears the unused top four bits of the third byte: -1 is stored as FF FF 0F in
    // little-endian order.
    Store24<Big>(p, static_cast<uint32_t>(TruncateClamped(x * 524288.0f, -524288.0f, 524287.0f)) & 0xFFFFFu);
  }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p) >> 4); }
};

template<bool Big> struct TCodec<EKind::EInt20Left, Big>
{
  static constexpr int kBytes = 3;
  using TRaw = int32_t;
  // Reads the sample as a 24-bit number and drops its low four bits, so the raw value has the same
  // range as in the right-justified layout.
  static TRaw Raw(uint8_t const* p) { return SignExtend(Load24<Big>(p), 24) >> 4; }
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 524288.0f); }
  // Scaled as 24-bit, with the four unused low bits cleared afterwards. Clearing bits of a two's
  // complement number rounds down, so the 24-bit value -1 is stored as -16, which reads back as
  // -1.
  static void Store(uint8_t* p, float x) { Store24<Big>(p, static_cast<uint32_t>(ToInt24Value(x)) & ~0xFu); }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p) >> 4); }
};

template<bool Big> struct TCodec<EKind::EFloat32, Big>
{
  static constexpr int kBytes = 4;
  using TRaw = float;
  static TRaw Raw(uint8_t const* p)
  {
    float v;
    if (Big)
    {
      // The bytes are swapped as an integer, and a float takes the pattern only once it is in host
      // order.
      uint32_t const bits = Load32<Big>(p);
      std::memcpy(&v, &bits, 4);
    }
    else
      std::memcpy(&v, p, 4);
    return v;
  }
  static float Scale(TRaw v) { return v; }
  static void Store(uint8_t* p, float x)
  {
    // The bits go out as they are, with no clamping: values beyond full scale and not-a-number
    // survive in float layouts.
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    Store32<Big>(p, bits);
  }
  // Goes through the clamped 24-bit value, so 1.0 gives 8388607 >> 8 = 32767 instead of
  // overflowing.
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(ToInt24Value(Raw(p)) >> 8); }
};

template<bool Big> struct TCodec<EKind::EFloat64, Big>
{
  static constexpr int kBytes = 8;
  using TRaw = float;
  static TRaw Raw(uint8_t const* p)
  {
    double v;
    if (Big)
    {
      uint64_t const bits = Load64<Big>(p);
      std::memcpy(&v, &bits, 8);
    }
    else
      std::memcpy(&v, p, 8);
    // Narrowed to float here, so the walks and the min/max scan see doubles at float precision.
    return static_cast<float>(v);
  }
  static float Scale(TRaw v) { return v; }
  static void Store(uint8_t* p, float x)
  {
    // Every float is exact as a double, so storing loses nothing.
    double const d = x;
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    Store64<Big>(p, bits);
  }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(ToInt24Value(Raw(p)) >> 8); }
};

template<bool Big> struct TCodec<EKind::EInt32, Big>
{
  static constexpr int kBytes = 4;
  using TRaw = int32_t;
  static TRaw Raw(uint8_t const* p) { return static_cast<int32_t>(Load32<Big>(p)); }
  // A float has 24 significant bits, so large values are rounded: 2147483647 becomes 2^31 and
  // gives exactly 1.0.
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 2147483648.0f); }
  static void Store(uint8_t* p, float x)
  {
    // The largest float below 2^31 that stays exact is 2147483392; NaN and everything below the
    // range give the most negative value.
    float const scaled = x * 2147483648.0f;
    // The upper limit keeps the cast in range: 1.0 scales to 2^31, which int32_t can't hold, and
    // is stored as 2147483392.
    int32_t const v = scaled >= -2147483648.0f
                          ? static_cast<int32_t>(scaled <= 2147483392.0f ? scaled : 2147483392.0f)
                          : INT32_MIN;
    Store32<Big>(p, static_cast<uint32_t>(v));
  }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p) >> 16); }
};

// Shared by the four one-byte kinds. Reading is a table lookup that gives a 16-bit value; the byte
// order plays no part, which is why the codecs below ignore Big.
template<EKind K> struct TEightBit
{
  static constexpr int kBytes = 1;
  using TRaw = int16_t;
  static std::array<int16_t, 256> const& Table()
  {
    // K is a template argument, so the choice is fixed for each instantiation. The reference is to
    // a table with static lifetime.
    return K == EKind::EMuLaw     ? kMuLawTable
           : K == EKind::EALaw    ? kALawTable
           : K == EKind::ESigned8 ? kSigned8Table
                                  : kUnsigned8Table;
  }
  static TRaw Raw(uint8_t const* p) { return Table()[*p]; }
  static float Scale(TRaw v) { return static_cast<float>(v) * (1.0f / 32768.0f); }
  static void Store(uint8_t* p, float x)
  {
    // All four go through the clamped 16-bit value. 0.5 gives 16384, stored as 64 when signed and
    // as (16384 + 32768) >> 8 = 192 when unsigned; 1.0 gives 127 and 255.
    int32_t const v = ToInt16Value(x);
    if (K == EKind::EMuLaw)
      *p = LinearToMuLaw(static_cast<int16_t>(v));
    else if (K == EKind::EALaw)
      *p = LinearToALaw(static_cast<int16_t>(v));
    else if (K == EKind::ESigned8)
      *p = static_cast<uint8_t>(v >> 8);
    else
      *p = static_cast<uint8_t>((v + 32768) >> 8);
  }
  static int16_t Int16(uint8_t const* p) { return static_cast<int16_t>(Raw(p)); }
};
template<bool Big> struct TCodec<EKind::EMuLaw, Big> : TEightBit<EKind::EMuLaw>
{
};
template<bool Big> struct TCodec<EKind::EALaw, Big> : TEightBit<EKind::EALaw>
{
};
template<bool Big> struct TCodec<EKind::ESigned8, Big> : TEightBit<EKind::ESigned8>
{
};
template<bool Big> struct TCodec<EKind::EUnsigned8, Big> : TEightBit<EKind::EUnsigned8>
{
};

// Calls the work with the codec of the format; false for a format that matches no member.
template<bool Big, class Work> bool DispatchKind(EKind kind, Work&& work)
{
  // The codec passed on is an empty object that only carries its type; the work picks it up with
  // decltype. Each case instantiates the work once more, so a new kind needs a codec and a case
  // here.
  switch (kind)
  {
  case EKind::EInt16:
    work(TCodec<EKind::EInt16, Big>());
    return true;
  case EKind::EInt24Left32:
    work(TCodec<EKind::EInt24Left32, Big>());
    return true;
  case EKind::EInt24Right32:
    work(TCodec<EKind::EInt24Right32, Big>());
    return true;
  case EKind::EInt24:
    work(TCodec<EKind::EInt24, Big>());
    return true;
  case EKind::EInt20Right:
    work(TCodec<EKind::EInt20Right, Big>());
    return true;
  case EKind::EInt20Left:
    work(TCodec<EKind::EInt20Left, Big>());
    return true;
  case EKind::EFloat32:
    work(TCodec<EKind::EFloat32, Big>());
    return true;
  case EKind::EFloat64:
    work(TCodec<EKind::EFloat64, Big>());
    return true;
  case EKind::EInt32:
    work(TCodec<EKind::EInt32, Big>());
    return true;
  case EKind::EMuLaw:
    work(TCodec<EKind::EMuLaw, Big>());
    return true;
  case EKind::EALaw:
    work(TCodec<EKind::EALaw, Big>());
    return true;
  case EKind::ESigned8:
    work(TCodec<EKind::ESigned8, Big>());
    return true;
  case EKind::EUnsigned8:
    work(TCodec<EKind::EUnsigned8, Big>());
    return true;
  case EKind::ENone:
    break;
  }
  return false;
}

template<class Work> bool Dispatch(TFormat format, Work&& work)
{
  // Turns the run-time byte order into a template argument, so the inner loops hold no test for
  // it.
  if (format.bigEndian)
    return DispatchKind<true>(format.kind, work);
  return DispatchKind<false>(format.kind, work);
}

int BytesOf(TFormat format)
{
  // Stays 0 for ENone, because Dispatch then never calls the work.
  int bytes = 0;
  Dispatch(format, [&bytes](auto codec) { bytes = decltype(codec)::kBytes; });
  return bytes;
}

bool Aligned(void const* p, uintptr_t alignment)
{
  // The alignment must be a power of two: for 4 the mask is 3, and any of the two low address bits
  // makes the test fail.
  return (reinterpret_cast<uintptr_t>(p) & (alignment - 1)) == 0;
}

void ZeroFill(float* destination, int frames)
{
  // All-zero bytes are 0.0f. The frame count must not be negative, as the cast would make it huge;
  // the caller has already returned for counts below 1.
  std::memset(destination, 0, sizeof(float) * static_cast<size_t>(frames));
}

// The generic walks, one instantiation per codec. Stereo runs both channels in one pass.
template<class C>
void ToFloatWalk(uint8_t const* start, int channels, int first, int last, int frames, float* const* targets)
{
  // The start is channel 0 of the first frame, whichever channels are wanted; the targets are
  // numbered from the first wanted channel.
  int64_t const frameBytes = int64_t(C::kBytes) * channels;
  if (first == 0 && last == 1 && channels == 2)
  {
    float* left = targets[0];
    float* right = targets[1];
    int f = 0;
#if defined(__SSE2__)
    // Constant for each instantiation, so the other codecs keep only the plain loop below.
    if (std::is_same<C, TCodec<EKind::EInt16, false>>::value)
    {
      // Four frames a step: each 32-bit lane holds a frame, its low half the left value.
      __m128 const scale = _mm_set1_ps(1.0f / 32768.0f);
      for (; f + 4 <= frames; f += 4)
      {
        __m128i const v = _mm_loadu_si128(reinterpret_cast<__m128i const*>(start + int64_t(f) * 4));
        // Shifting left first brings the sign of the left value to the top of the lane; the
        // arithmetic shift back then extends it.
        __m128i const l = _mm_srai_epi32(_mm_slli_epi32(v, 16), 16);
        // The right value already sits in the upper half, so one arithmetic shift is enough.
        __m128i const r = _mm_srai_epi32(v, 16);
        _mm_storeu_ps(left + f, _mm_mul_ps(_mm_cvtepi32_ps(l), scale));
        _mm_storeu_ps(right + f, _mm_mul_ps(_mm_cvtepi32_ps(r), scale));
      }
    }
#endif
    // Takes the up to three frames left over from the vector loop, or all of them when there was
    // none.
    for (; f < frames; ++f)
    {
      uint8_t const* p = start + int64_t(f) * (2 * C::kBytes);
      left[f] = C::Scale(C::Raw(p));
      right[f] = C::Scale(C::Raw(p + C::kBytes));
    }
    return;
  }
  for (int c = first; c <= last; ++c)
  {
    // Targets start at index 0 for the first wanted channel: with first = 3, channel 3 goes to
    // targets[0].
    float* destination = targets[c - first];
    uint8_t const* p = start + int64_t(c) * C::kBytes;
    for (int f = 0; f < frames; ++f)
      destination[f] = C::Scale(C::Raw(p + int64_t(f) * frameBytes));
  }
}

template<class C> void FromFloatWalk(float const* const* sources, int stored, int frames, uint8_t* start)
{
  // Here a frame holds just the stored channels, so a single channel is written without gaps.
  int64_t const frameBytes = int64_t(C::kBytes) * stored;
  if (std::is_same<C, TCodec<EKind::EInt24, false>>::value && stored == 2)
  {
    // The values of a block first (a loop the compiler vectorises), then the six bytes of each frame
    // in two stores; the values are the codec's own.
    float const* left = sources[0];
    float const* right = sources[1];
    int32_t a[256], b[256];
    for (int base = 0; base < frames; base += 256)
    {
      // The last block may be shorter: 600 frames run as 256, 256 and 88.
      int const n = frames - base < 256 ? frames - base : 256;
      for (int i = 0; i < n; ++i)
        a[i] = ToInt24Value(left[base + i]);
      for (int i = 0; i < n; ++i)
        b[i] = ToInt24Value(right[base + i]);
      uint8_t* p = start + int64_t(base) * 6;
      for (int i = 0; i < n; ++i, p += 6)
      {
        // Bytes 0 to 2 are the left sample and byte 3 is the low byte of the right one. The mask
        // is needed because a negative left value has ones in its top byte, which would spoil that
        // byte.
        uint32_t const head = (static_cast<uint32_t>(a[i]) & 0xFFFFFFu) | static_cast<uint32_t>(b[i]) << 24;
        // The upper two bytes of the right sample; the sign bits above them fall away in the cast.
        uint16_t const tail = static_cast<uint16_t>(static_cast<uint32_t>(b[i]) >> 8);
        std::memcpy(p, &head, 4);
        std::memcpy(p + 4, &tail, 2);
      }
    }
    return;
  }
  if (std::is_same<C, TCodec<EKind::EInt24, false>>::value && stored > 2 && stored <= 16)
  {
    // The same for more channels: the values of a block channel by channel, then each sample as a
    // four-byte store whose top byte the next sample overwrites; the very last sample as three bytes.
    int32_t values[16][128];
    for (int base = 0; base < frames; base += 128)
    {
      int const n = frames - base < 128 ? frames - base : 128;
      for (int c = 0; c < stored; ++c)
      {
        float const* source = sources[c] + base;
        int32_t* value = values[c];
        for (int i = 0; i < n; ++i)
          value[i] = ToInt24Value(source[i]);
      }
      uint8_t* p = start + int64_t(base) * frameBytes;
      // Only the last block has nothing behind its final frame. In the earlier blocks the extra
      // byte of the last store lands on the next block's first sample, which is written
      // afterwards.
      bool const last = base + n == frames;
      // The final frame of the whole run is held back for the careful ending below.
      int const whole = last ? n - 1 : n;
      for (int i = 0; i < whole; ++i)
        for (int c = 0; c < stored; ++c, p += 3)
        {
          uint32_t const word = static_cast<uint32_t>(values[c][i]);
          // Samples must be written in ascending order: the fourth byte hits the start of the next
          // sample and would destroy it if that were already there.
          std::memcpy(p, &word, 4);
        }
      if (last)
      {
        // Stops one channel short: each of these samples still has a neighbour in the frame to
        // take the extra byte.
        for (int c = 0; c + 1 < stored; ++c, p += 3)
        {
          uint32_t const word = static_cast<uint32_t>(values[c][n - 1]);
          std::memcpy(p, &word, 4);
        }
        // A four-byte store here would write one byte past the end of the destination.
        Store24<false>(p, static_cast<uint32_t>(values[stored - 1][n - 1]));
      }
    }
    return;
  }
  if (std::is_same<C, TCodec<EKind::EInt16, false>>::value && stored == 2)
  {
    // Eight frames a step: both channels scaled, clamped (NaN to the low end, as TruncateClamped does:
    // MAXPS gives its second operand for NaN), truncated, packed and interleaved.
    float const* left = sources[0];
    float const* right = sources[1];
    int f = 0;
#if defined(__SSE2__)
    __m128 const scale = _mm_set1_ps(32768.0f);
    __m128 const low = _mm_set1_ps(-32768.0f);
    __m128 const high = _mm_set1_ps(32767.0f);
    // The scaled value must be the first operand of the maximum and the limit the second,
    // otherwise not-a-number would get past the clamp.
    auto four = [&](float const* p)
    { return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_mul_ps(_mm_loadu_ps(p), scale), low), high)); };
    for (; f + 8 <= frames; f += 8)
    {
      // Packing saturates to 16 bits, but the clamp has already brought the values into that
      // range, so nothing changes here.
      __m128i const l = _mm_packs_epi32(four(left + f), four(left + f + 4));
      __m128i const r = _mm_packs_epi32(four(right + f), four(right + f + 4));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(start + int64_t(f) * 4), _mm_unpacklo_epi16(l, r));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(start + int64_t(f) * 4 + 16), _mm_unpackhi_epi16(l, r));
    }
#endif
    for (; f < frames; ++f)
    {
      // The mask keeps the sign bits of a negative left value out of the right sample's half.
      uint32_t const word = (static_cast<uint32_t>(ToInt16Value(left[f])) & 0xFFFFu) |
                            static_cast<uint32_t>(ToInt16Value(right[f])) << 16;
      std::memcpy(start + int64_t(f) * 4, &word, 4);
    }
    return;
  }
  // Any other codec in stereo: both samples of a frame are stored together, so the destination is
  // written once from start to end.
  if (stored == 2)
  {
    float const* left = sources[0];
    float const* right = sources[1];
    for (int f = 0; f < frames; ++f)
    {
      uint8_t* p = start + int64_t(f) * (2 * C::kBytes);
      C::Store(p, left[f]);
      C::Store(p + C::kBytes, right[f]);
    }
    return;
  }
  // One channel, or more than two: the destination is passed over once per channel, each time
  // filling that channel's place in every frame.
  for (int c = 0; c < stored; ++c)
  {
    float const* source = sources[c];
    uint8_t* p = start + int64_t(c) * C::kBytes;
    for (int f = 0; f < frames; ++f)
      C::Store(p + int64_t(f) * frameBytes, source[f]);
  }
}

// Integer members start from the first sample (exact results); float members from +-1,000,000. One,
// two, four and eight channels walk with a stride the compiler knows, so that it can vectorise the
// scan.
template<class C, int N> void MinMaxFixed(uint8_t const* bytes, int frames, float* lows, float* highs)
{
  using TRaw = typename C::TRaw;
  constexpr bool isFloat = std::is_same<TRaw, float>::value;
  // Eight running values, one per lane of consecutive samples (lane k holds channel k % N): each lane
  // is compared in order, and the eight together fill vector registers.
  constexpr int kLanes = 8;
  static_assert(kLanes % N == 0, "lanes hold whole frames");
  TRaw low[kLanes], high[kLanes];
  for (int k = 0; k < kLanes; ++k)
  {
    // Integer lanes start from the first frame's sample of their channel, so at least one frame
    // must exist. Starting from 0 would be wrong: samples 5 and 7 would give a minimum of 0. A
    // lane that sees no further sample then does no harm in the merge.
    low[k] = isFloat ? TRaw(1000000.0f) : C::Raw(bytes + (k % N) * C::kBytes);
    high[k] = isFloat ? TRaw(-1000000.0f) : low[k];
  }
  // Counted in samples, not frames; 64 bits, because frames times channels can exceed an int.
  int64_t const samples = int64_t(frames) * N;
  int64_t i = 0;
#if defined(__SSE2__)
  // The compiler leaves the float lanes scalar. minps(v, m) is v < m ? v : m lane by lane (NaN keeps
  // m), so the vector lanes give the same results as the loop below, bit for bit.
  if constexpr (std::is_same<C, TCodec<EKind::EFloat32, false>>::value)
  {
    __m128 low0 = _mm_loadu_ps(low), low1 = _mm_loadu_ps(low + 4);
    __m128 high0 = _mm_loadu_ps(high), high1 = _mm_loadu_ps(high + 4);
    for (; i + kLanes <= samples; i += kLanes)
    {
      auto const* p = reinterpret_cast<float const*>(bytes + i * 4);
      __m128 const v0 = _mm_loadu_ps(p), v1 = _mm_loadu_ps(p + 4);
      low0 = _mm_min_ps(v0, low0);
      low1 = _mm_min_ps(v1, low1);
      high0 = _mm_max_ps(v0, high0);
      high1 = _mm_max_ps(v1, high1);
    }
    // The running values go back to the arrays, since the remainder loop and the merge carry on
    // from there.
    _mm_storeu_ps(low, low0);
    _mm_storeu_ps(low + 4, low1);
    _mm_storeu_ps(high, high0);
    _mm_storeu_ps(high + 4, high1);
  }
#endif
  for (; i + kLanes <= samples; i += kLanes)
    for (int k = 0; k < kLanes; ++k)
    {
      TRaw const v = C::Raw(bytes + (i + k) * C::kBytes);
      // A comparison with not-a-number is false and keeps the old value, so such samples are
      // skipped.
      low[k] = v < low[k] ? v : low[k];
      high[k] = v > high[k] ? v : high[k];
    }
  // At most seven samples are left. The index i is a multiple of 8 here, so starting again at lane
  // 0 keeps lane k on channel k % N.
  for (int k = 0; i < samples; ++i, ++k)
  {
    TRaw const v = C::Raw(bytes + i * C::kBytes);
    low[k] = v < low[k] ? v : low[k];
    high[k] = v > high[k] ? v : high[k];
  }
  for (int c = 0; c < N; ++c)
  {
    TRaw a = low[c], b = high[c];
    // Merges the lanes of one channel: with two channels, channel 1 combines lanes 1, 3, 5 and 7.
    // With eight channels each has a single lane and the loop doesn't run.
    for (int k = c + N; k < kLanes; k += N)
    {
      a = low[k] < a ? low[k] : a;
      b = high[k] > b ? high[k] : b;
    }
    // Scaling only after the scan is enough, since it keeps the order of the values, and it costs
    // one multiplication per result instead of one per sample.
    lows[c] = C::Scale(a);
    highs[c] = C::Scale(b);
  }
}

// Picks the scan by channel count; at least one frame is needed, because integer codecs read their
// start values from the first one.
template<class C> void MinMaxWalk(uint8_t const* bytes, int channels, int frames, float* lows, float* highs)
{
  if (channels == 1)
    return MinMaxFixed<C, 1>(bytes, frames, lows, highs);
  if (channels == 2)
    return MinMaxFixed<C, 2>(bytes, frames, lows, highs);
  if (channels == 4)
    return MinMaxFixed<C, 4>(bytes, frames, lows, highs);
  if (channels == 8)
    return MinMaxFixed<C, 8>(bytes, frames, lows, highs);
  using TRaw = typename C::TRaw;
  constexpr bool isFloat = std::is_same<TRaw, float>::value;
  int64_t const frameBytes = int64_t(C::kBytes) * channels;
  if (channels <= 16)
  {
    // Frame after frame with an accumulator pair per channel: the block is read once, in order.
    TRaw low[16], high[16];
    for (int c = 0; c < channels; ++c)
    {
      // The same start values as in MinMaxFixed, so the result doesn't depend on which scan ran.
      low[c] = isFloat ? TRaw(1000000.0f) : C::Raw(bytes + int64_t(c) * C::kBytes);
      high[c] = isFloat ? TRaw(-1000000.0f) : low[c];
    }
    for (int f = 0; f < frames; ++f)
    {
      uint8_t const* p = bytes + int64_t(f) * frameBytes;
      for (int c = 0; c < channels; ++c)
      {
        TRaw const v = C::Raw(p + int64_t(c) * C::kBytes);
        low[c] = v < low[c] ? v : low[c];
        high[c] = v > high[c] ? v : high[c];
      }
    }
    for (int c = 0; c < channels; ++c)
    {
      lows[c] = C::Scale(low[c]);
      highs[c] = C::Scale(high[c]);
    }
    return;
  }
  // Above 16 channels the accumulators don't fit the arrays above, so the block is read once per
  // channel instead.
  for (int c = 0; c < channels; ++c)
  {
    uint8_t const* p = bytes + int64_t(c) * C::kBytes;
    TRaw low = isFloat ? TRaw(1000000.0f) : C::Raw(p);
    TRaw high = isFloat ? TRaw(-1000000.0f) : low;
    for (int f = 0; f < frames; ++f)
    {
      TRaw const v = C::Raw(p + int64_t(f) * frameBytes);
      low = v < low ? v : low;
      high = v > high ? v : high;
    }
    lows[c] = C::Scale(low);
    highs[c] = C::Scale(high);
  }
}
} // namespace

// Reads interleaved frames into one float buffer per channel. A negative source channel takes all
// channels, each into the buffer of its own number; otherwise one channel goes to the destination
// channel, or to buffer 0 when that is negative. Frame positions count whole frames, not bytes.
void ConvertSamplesToFloat(void const* source, int64_t sourceFrame, int channels, int sourceChannel,
                           int frames, float* const* buffers, int64_t destinationIndex,
                           int destinationChannel, int32_t format)
{
  if (frames < 1 || channels < 1)
    return;
  TFormat const kind = Classify(format);
  // An unknown format leaves the buffers as they were; not even the zero fill for a null source
  // happens.
  if (kind.kind == EKind::ENone)
    return;
  int const firstChannel = sourceChannel < 0 ? 0 : sourceChannel;
  int const lastChannel = sourceChannel < 0 ? channels - 1 : sourceChannel;
  auto target = [&](int channel)
  {
    return buffers[sourceChannel < 0 ? channel : (destinationChannel < 0 ? 0 : destinationChannel)] +
           destinationIndex;
  };
  if (source == nullptr)
  {
    // A null source stands for silence: the wanted range is set to zero in the same buffers a
    // conversion would have filled.
    for (int c = firstChannel; c <= lastChannel; ++c)
      ZeroFill(target(c), frames);
    return;
  }
  auto const* bytes = static_cast<uint8_t const*>(source);
  // The shortcuts take typed pointers: raw data at an odd address takes the generic walk.
  if (channels == 1 && (format == EFormatInt24 || format == EFormatFloat32 ||
                        (format == EFormatInt16 && Aligned(bytes + 2 * sourceFrame, alignof(int16_t)))))
  {
    // With one channel the samples lie without gaps, so a straight run through the vector routine
    // does it. The format must match exactly; a word with further flags takes the walk.
    float* destination = target(0);
    if (format == EFormatInt16)
      VectorInt16ToFloat(reinterpret_cast<int16_t const*>(bytes + 2 * sourceFrame), destination, frames);
    else if (format == EFormatInt24)
      VectorInt24ToFloat(bytes + 3 * sourceFrame, destination, frames);
    else
      std::memcpy(destination, bytes + 4 * sourceFrame, sizeof(float) * static_cast<size_t>(frames));
    return;
  }
  if (channels > 1 && format == EFormatFloat32 && destinationIndex == 0 && sourceChannel == -1 &&
      destinationChannel == -1 && Aligned(bytes, alignof(float)))
  {
    // The buffers are handed over as they are, without offset or remapping, which is why the test
    // above asks for destination index 0 and for no channel choice. Adding whole floats keeps the
    // alignment tested on the base address.
    Deinterleave(reinterpret_cast<float const*>(bytes) + sourceFrame * channels, channels, frames, buffers);
    return;
  }
  float* targets[64];
  // Counts the channels to be written, not those stored: one channel out of a hundred gives 1 and
  // passes the limit below.
  int const concerned = lastChannel - firstChannel + 1;
  if (concerned > 64)
    return;
  for (int c = 0; c < concerned; ++c)
    targets[c] = target(firstChannel + c);
  Dispatch(kind,
           [&](auto codec)
           {
             using C = decltype(codec);
             // The byte offset is worked out in 64 bits, so positions beyond 2 GB don't overflow.
             // Stereo 24-bit frame 1000 starts at byte 1000 * 3 * 2 = 6000.
             ToFloatWalk<C>(bytes + sourceFrame * int64_t(C::kBytes) * channels, channels, firstChannel,
                            lastChannel, frames, targets);
           });
}

// The reverse of ConvertSamplesToFloat: all channels interleaved, or with a source channel of 0 or
// more that one alone. The destination then has one channel, so its frames are one sample apart.
void ConvertSamplesFromFloat(float const* const* buffers, int sourceChannel, int64_t sourceIndex,
                             int channels, int frames, void* destination, int64_t destinationFrame,
                             int32_t format)
{
  if (frames < 1 || channels < 1)
    return;
  TFormat const kind = Classify(format);
  if (kind.kind == EKind::ENone)
    return;
  // The number of channels in each destination frame, which also sets the frame size used for the
  // destination offset.
  int const stored = sourceChannel < 0 ? channels : 1;
  auto* bytes = static_cast<uint8_t*>(destination);
  if (stored == 1 && (format == EFormatInt24 || format == EFormatFloat32 ||
                      (format == EFormatInt16 && Aligned(bytes + 2 * destinationFrame, alignof(int16_t)))))
  {
    // Reached with a single channel in the buffers or with a chosen one; both give a run without
    // gaps.
    float const* source = buffers[sourceChannel < 0 ? 0 : sourceChannel] + sourceIndex;
    if (format == EFormatInt16)
      VectorFloatToInt16(source, reinterpret_cast<int16_t*>(bytes + 2 * destinationFrame), frames);
    else if (format == EFormatInt24)
      VectorFloatToInt24(source, bytes + 3 * destinationFrame, frames);
    else
      std::memcpy(bytes + 4 * destinationFrame, source, sizeof(float) * static_cast<size_t>(frames));
    return;
  }
  if (stored > 1 && sourceIndex == 0 && format == EFormatFloat32 && Aligned(bytes, alignof(float)))
  {
    // The buffer pointers go on without an offset, hence the test for source index 0. More than
    // one stored channel implies that no single channel was chosen.
    Interleave(buffers, stored, frames, reinterpret_cast<float*>(bytes) + destinationFrame * stored);
    return;
  }
  float const* sources[64];
  // More channels than the pointer array holds: nothing is written.
  if (stored > 64)
    return;
  for (int c = 0; c < stored; ++c)
    sources[c] = buffers[sourceChannel < 0 ? c : sourceChannel] + sourceIndex;
  Dispatch(kind,
           [&](auto codec)
           {
             using C = decltype(codec);
             FromFloatWalk<C>(sources, stored, frames,
                              bytes + destinationFrame * int64_t(C::kBytes) * stored);
           });
}

// Compares whole format words, so a word with any further flag is refused; ConvertRawSamples then
// does nothing.
bool IsRawConvertible(int32_t format)
{
  switch (format)
  {
  case EFormatSigned8:
  case EFormatUnsigned8:
  case EFormatInt16:
  case EFormatInt16BE:
  case EFormatInt24:
  case EFormatInt24BE:
  case EFormatInt32:
  case EFormatInt32BE:
  case EFormatFloat32:
  case EFormatFloat32BE:
  case EFormatFloat64:
  case EFormatFloat64BE:
    return true;
  default:
    return false;
  }
}

namespace
{
// 24-bit little-endian to 16-bit: the float value v / 2^23 times 2^15 is exact, so truncating it is
// the integer division by 256 (toward zero).
void Int24ToInt16(uint8_t const* source, int64_t samples, int16_t* destination)
{
  int64_t i = 0;
#if defined(__SSE2__)
  // Eight samples a step from two 16-byte loads 12 bytes apart, each sample shifted into the upper
  // three bytes of an int32 lane; no load reaches past the samples. The division rounds toward zero:
  // negative values get 255 added before the shift.
  __m128i const lane0 = _mm_setr_epi8(0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  // The same mask moved up one 32-bit lane at a time; each lets through the upper three bytes of
  // its lane.
  __m128i const lane1 = _mm_slli_si128(lane0, 4);
  __m128i const lane2 = _mm_slli_si128(lane0, 8);
  __m128i const lane3 = _mm_slli_si128(lane0, 12);
  auto four = [&](uint8_t const* p)
  {
    __m128i const x = _mm_loadu_si128(reinterpret_cast<__m128i const*>(p));
    // Sample k must move up by k + 1 bytes to reach the top of lane k: sample 1 lies in bytes 3 to
    // 5 and moves by 2 to bytes 5 to 7.
    __m128i const words = _mm_or_si128(
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(x, 1), lane0), _mm_and_si128(_mm_slli_si128(x, 2), lane1)),
        _mm_or_si128(_mm_and_si128(_mm_slli_si128(x, 3), lane2), _mm_and_si128(_mm_slli_si128(x, 4), lane3)));
    __m128i const v = _mm_srai_epi32(words, 8);
    // 255 for negative values and 0 for the rest. For -1 the sum is 254 and the shift gives 0, as
    // -1 / 256 does; without it the result would be -1.
    __m128i const bias = _mm_and_si128(_mm_srai_epi32(v, 31), _mm_set1_epi32(255));
    return _mm_srai_epi32(_mm_add_epi32(v, bias), 8);
  };
  // The second load ends at byte 3 * i + 28, and that must not exceed the data. So 10 samples (30
  // bytes) allow a step, while 8 or 9 go through the loop below.
  for (; 3 * (i + 8) + 4 <= 3 * samples; i += 8)
  {
    __m128i const packed = _mm_packs_epi32(four(source + 3 * i), four(source + 3 * i + 12));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), packed);
  }
#endif
  for (; i < samples; ++i)
  {
    uint8_t const* b = source + 3 * i;
    // Built in the upper three bytes so that the shift back extends the sign.
    int32_t const v =
        static_cast<int32_t>(uint32_t(b[0]) << 8 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 24) >> 8;
    // A division and not a shift, because a shift would round negative values down and differ from
    // the vector loop.
    destination[i] = static_cast<int16_t>(v / 256);
  }
}

// Floats to 24-bit little-endian: the values of a block first (a loop the compiler vectorises), then
// four samples as twelve bytes in one eight-byte and one four-byte store, the rest sample by sample.
void FloatToInt24(float const* source, int64_t samples, uint8_t* destination)
{
  int32_t values[256];
  for (int64_t base = 0; base < samples; base += 256)
  {
    int const n = int(samples - base < 256 ? samples - base : 256);
    // Counts what the vector loop has done; without it the scalar loop starts at 0.
    int first = 0;
#if defined(__SSE2__)
    // Four at a time: MAXPS gives its second operand for not-a-number, as the truncation's clamp does.
    __m128 const scale = _mm_set1_ps(8388608.0f);
    __m128 const low = _mm_set1_ps(-8388608.0f);
    __m128 const high = _mm_set1_ps(8388607.0f);
    for (; first + 4 <= n; first += 4)
    {
      __m128 const scaled = _mm_mul_ps(_mm_loadu_ps(source + base + first), scale);
      __m128i const value = _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(scaled, low), high));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(values + first), value);
    }
#endif
    for (int i = first; i < n; ++i)
      values[i] = ToInt24Value(source[base + i]);
    uint8_t* p = destination + base * 3;
    int i = 0;
    for (; i + 4 <= n; i += 4, p += 12)
    {
      uint64_t const a = static_cast<uint32_t>(values[i]) & 0xFFFFFFu;
      uint64_t const b = static_cast<uint32_t>(values[i + 1]) & 0xFFFFFFu;
      uint64_t const c = static_cast<uint32_t>(values[i + 2]) & 0xFFFFFFu;
      uint32_t const d = static_cast<uint32_t>(values[i + 3]) & 0xFFFFFFu;
      // Twenty-four bits each of a and b and the low 16 bits of c; the top byte of c is shifted
      // out here and goes into the tail.
      uint64_t const head = a | b << 24 | c << 48;
      uint32_t const tail = static_cast<uint32_t>(c >> 16) | d << 8;
      std::memcpy(p, &head, 8);
      std::memcpy(p + 8, &tail, 4);
    }
    // Up to three samples remain, stored as exactly three bytes each so that nothing is written
    // past the destination.
    for (; i < n; ++i, p += 3)
      Store24<false>(p, static_cast<uint32_t>(values[i]));
  }
}
} // namespace

// Counts samples over all channels, so two channels of 100 frames are 200 samples. The
// interleaving stays as it is, since every sample keeps its place in the sequence.
void ConvertRawSamples(void const* source, int32_t sourceFormat, int64_t samples, void* destination,
                       int32_t destinationFormat)
{
  if (samples < 1 || !source || !destination || !IsRawConvertible(sourceFormat) ||
      !IsRawConvertible(destinationFormat))
    return;
  auto const* in = static_cast<uint8_t const*>(source);
  auto* out = static_cast<uint8_t*>(destination);
  if (sourceFormat == destinationFormat)
  {
    // Equal formats are a plain copy, bit for bit; the two areas must not overlap, as memcpy
    // requires.
    std::memcpy(out, in, size_t(samples) * size_t(BytesOf(Classify(sourceFormat))));
    return;
  }
  // Only the 16-bit side needs the alignment test: the 24-bit side is read as bytes. An odd
  // address goes through the float block below.
  if (sourceFormat == EFormatInt24 && destinationFormat == EFormatInt16 && Aligned(out, alignof(int16_t)))
  {
    Int24ToInt16(in, samples, reinterpret_cast<int16_t*>(out));
    return;
  }
  if (sourceFormat == EFormatFloat32 && destinationFormat == EFormatInt24 && Aligned(in, alignof(float)))
  {
    FloatToInt24(reinterpret_cast<float const*>(in), samples, out);
    return;
  }
  int64_t const inBytes = BytesOf(Classify(sourceFormat));
  int64_t const outBytes = BytesOf(Classify(destinationFormat));
  // Any other pair through a small float block: the samples of interleaved frames convert one by one,
  // so the frames are one channel of samples here.
  constexpr int kBlock = 1024;
  alignas(16) float block[kBlock];
  float* rows[1] = {block};
  for (int64_t done = 0; done < samples; done += kBlock)
  {
    // The minimum is taken in 64 bits before the cast, so a sample count beyond the int range
    // still works.
    int const n = int(samples - done < kBlock ? samples - done : kBlock);
    // Every pair on this path passes through float, which holds 16-bit and 24-bit integers exactly
    // but rounds 32-bit integers and doubles to 24 significant bits.
    ConvertSamplesToFloat(in + done * inBytes, 0, 1, -1, n, rows, 0, -1, sourceFormat);
    ConvertSamplesFromFloat(rows, -1, 0, 1, n, out + done * outBytes, 0, destinationFormat);
  }
}

// Scans interleaved frames and gives one pair of values per channel. With store set the results
// replace what the arrays hold; otherwise they only widen it, so the caller can scan a long
// stretch block by block and must have set the arrays before.
void FindSampleMinMax(void const* source, int channels, int frames, float* largest, float* smallest,
                      bool store, int32_t format)
{
  if (frames < 1 || channels < 1 || source == nullptr)
    return;
  TFormat const kind = Classify(format);
  if (kind.kind == EKind::ENone)
    return;
  // Takes the low value first, although the function's parameters name the largest first.
  auto keep = [&](int channel, float low, float high)
  {
    if (store || high > largest[channel])
      largest[channel] = high;
    if (store || low < smallest[channel])
      smallest[channel] = low;
  };
  // The start value of the float scans in the walks; clamping to it below gives the shortcuts the
  // same results as MinMaxWalk.
  float const kStart = 1000000.0f;
  if (channels == 1 && (format == EFormatFloat64 || format == EFormatFloat32 || format == EFormatInt16) &&
      Aligned(source, format == EFormatFloat64   ? alignof(double)
                      : format == EFormatFloat32 ? alignof(float)
                                                 : alignof(int16_t)))
  {
    if (format == EFormatInt16)
    {
      int16_t low = 0, high = 0;
      VectorFindMinMax(static_cast<int16_t const*>(source), frames, &low, &high);
      // The 16-bit extremes are scaled as the 16-bit codec does it, so both paths agree.
      keep(0, low * (1.0f / 32768.0f), high * (1.0f / 32768.0f));
    }
    else if (format == EFormatFloat32)
    {
      float low = 0, high = 0;
      VectorFindMinMax(static_cast<float const*>(source), frames, &low, &high);
      keep(0, low < kStart ? low : kStart, high > -kStart ? high : -kStart);
    }
    else
    {
      // Rounding to float keeps the order, so rounding the results equals rounding every sample.
      double low = 0, high = 0;
      VectorFindMinMax(static_cast<double const*>(source), frames, &low, &high);
      float const lowF = static_cast<float>(low);
      float const highF = static_cast<float>(high);
      keep(0, lowF < kStart ? lowF : kStart, highF > -kStart ? highF : -kStart);
    }
    return;
  }
  float lows[64], highs[64];
  // With more channels than the arrays hold, the caller's values stay unchanged.
  if (channels > 64)
    return;
  auto const* bytes = static_cast<uint8_t const*>(source);
  Dispatch(kind, [&](auto codec) { MinMaxWalk<decltype(codec)>(bytes, channels, frames, lows, highs); });
  for (int c = 0; c < channels; ++c)
    keep(c, lows[c], highs[c]);
}

// Reads one sample without going through the float conversions: integer formats are shifted down,
// so negative values round down.
int16_t GetSampleAsInt16(void const* data, int64_t index, int stride, int32_t format)
{
  if (data == nullptr)
    return 0;
  TFormat const kind = Classify(format);
  int16_t value = 0;
  // The stride counts samples, not bytes: index 10 with stride 2 in 24-bit data is byte 10 * 2 * 3
  // = 60. For another channel the data pointer itself has to start at that channel.
  int64_t const position = index * stride * BytesOf(kind);
  Dispatch(kind,
           [&](auto codec) { value = decltype(codec)::Int16(static_cast<uint8_t const*>(data) + position); });
  return value;
}

float GetSampleAsFloat(void const* data, int64_t index, int stride, int32_t format)
{
  if (data == nullptr)
    return 0.0f;
  // Tests for 32-bit float before 16-bit, unlike the other functions here.
  TFormat const kind = Classify(format, true);
  float value = 0.0f;
  int64_t const position = index * stride * BytesOf(kind);
  Dispatch(kind,
           [&](auto codec)
           {
             using C = decltype(codec);
             // The same Raw and Scale as the block walk, so a single read gives the value the walk
             // would.
             value = C::Scale(C::Raw(static_cast<uint8_t const*>(data) + position));
           });
  return value;
}

// Writes one sample with the clamping of its codec; null data or an unknown format writes nothing.
void SetSampleFromFloat(void* data, int64_t index, int stride, int32_t format, float value)
{
  if (data == nullptr)
    return;
  TFormat const kind = Classify(format);
  int64_t const position = index * stride * BytesOf(kind);
  Dispatch(kind, [&](auto codec) { decltype(codec)::Store(static_cast<uint8_t*>(data) + position, value); });
}
