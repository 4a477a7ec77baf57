/*
 * Moves bit fields between integers and byte buffers. On the writing side each write first
 * reserves room through EnsureRoom, which calls the virtual OnOverflow until the bits fit, and
 * then ORs its bits into bytes that are still 0. On the reading side EnsureAvailable does the same
 * with OnExhaustedReading before TakeBits touches the data. Growing and discarding must therefore
 * keep everything past the write position zeroed.
 */
#include "core/runtime/TBitStream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace
{
// A shift by 32 is undefined for a 32-bit value, hence the separate case; LowMask(5) is 0x1F.
uint32_t LowMask(int n)
{
  return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1u;
}
} // namespace

// --- TInputMemoryBitStreamLR ---------------------------------------------------------------

TInputMemoryBitStreamLR::TInputMemoryBitStreamLR(void const* data, int sizeInBits, int startBit)
    : m_data(static_cast<unsigned char const*>(data)), m_position(std::max(startBit, 0)),
      m_size(data ? std::max(sizeInBits, 0) : 0)
{
}

uint32_t TInputMemoryBitStreamLR::GetOneBit()
{
  uint32_t bit = 0;
  if (m_position < m_size)
    bit = (m_data[m_position >> 3] >> (7 - (m_position & 7))) & 1u;
  // The position also advances past the end, which is how GetPosition reveals an overrun; it stops
  // at INT_MAX so that it cannot overflow.
  if (m_position < INT_MAX)
    ++m_position;
  return bit;
}

uint32_t TInputMemoryBitStreamLR::GetBits(int n)
{
  uint32_t result = 0;
  for (int i = 0; i < n; ++i)
    result = (result << 1) | GetOneBit();
  return result;
}

// --- TOutputMemoryBitStream ----------------------------------------------------------------

TOutputMemoryBitStream::TOutputMemoryBitStream(int size, bool throwOnFailure)
    : m_step(std::min(std::max(size, 32), INT_MAX / 16)), m_throwOnFailure(throwOnFailure)
{
  m_data = static_cast<unsigned char*>(std::malloc(m_step));
  if (m_data)
  {
    std::memset(m_data, 0, m_step);
    m_capacity = m_step * 8;
  }
}

TOutputMemoryBitStream::~TOutputMemoryBitStream()
{
  std::free(m_data);
}

bool TOutputMemoryBitStream::OnOverflow(bool mustSucceed)
{
  bool const mayThrow = m_throwOnFailure || mustSucceed;
  int const oldBytes = m_capacity / 8;
  // The capacity is counted in bits in an int32.
  if (oldBytes > INT_MAX / 8 - m_step)
  {
    if (mayThrow)
      throw 0;
    return false;
  }
  int const newBytes = oldBytes + m_step;
  // The result goes to a local first: when realloc fails, the old block is still valid and stays
  // in m_data. With a null m_data, realloc allocates a new block.
  auto* grown = static_cast<unsigned char*>(std::realloc(m_data, newBytes));
  if (!grown)
  {
    if (mayThrow)
      throw 0;
    return false;
  }
  // realloc leaves the added bytes undefined, while StoreBits needs them to be 0.
  std::memset(grown + oldBytes, 0, m_step);
  m_data = grown;
  m_capacity = newBytes * 8;
  return true;
}

// The qualified call bypasses any override of OnOverflow. It still throws on failure when the
// stream's throw flag is set.
bool TOutputMemoryBitStream::Realloc()
{
  return TOutputMemoryBitStream::OnOverflow(false);
}

bool TOutputMemoryBitStream::EnsureRoom(int64_t bits)
{
  // The sum is taken in 64 bits, as the position plus a long Rice code can exceed an int.
  if (m_position + bits > INT_MAX)
    return false;
  while (m_position + bits > m_capacity)
  {
    int const before = m_capacity;
    // A hook that reports success without growing must not make us write outside.
    if (!OnOverflow(m_throwOnFailure) || m_capacity <= before)
      return false;
  }
  return true;
}

// The bytes at and after the position are still 0, so OR-ing stores the bits.
void TOutputMemoryBitStream::StoreBits(uint32_t value, int n)
{
  // Fills one byte at a time: 5 bits at position 6 put 2 bits into bits 6 and 7 of byte 0 and 3
  // into bits 0 to 2 of byte 1. Once the rest of value is 0 the loop can stop, since those bits
  // are 0 already. The caller reserves the room and moves m_position.
  int pos = m_position;
  while (n > 0 && value != 0)
  {
    int const offset = pos & 7;
    int const take = std::min(8 - offset, n);
    m_data[pos >> 3] |= static_cast<unsigned char>((value & LowMask(take)) << offset);
    value >>= take;
    pos += take;
    n -= take;
  }
}

bool TOutputMemoryBitStream::WriteOneBit(bool bit)
{
  if (!EnsureRoom(1))
    return false;
  if (bit)
    m_data[m_position >> 3] |= static_cast<unsigned char>(1u << (m_position & 7));
  ++m_position;
  return true;
}

bool TOutputMemoryBitStream::WriteBits(int value, int n)
{
  if (n <= 0)
    return true;
  if (!EnsureRoom(n))
    return false;
  StoreBits(static_cast<uint32_t>(value) & LowMask(std::min(n, 32)), std::min(n, 32));
  m_position += n;
  return true;
}

bool TOutputMemoryBitStream::WriteRiceValue(int value, int k, bool isSigned)
{
  if (k < 0 || k > 32)
    return false;
  bool const negative = isSigned && value < 0;
  // Negating in unsigned arithmetic also works for INT_MIN, whose magnitude 2147483648 does not
  // fit an int.
  uint32_t const magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  uint32_t const q = k >= 32 ? 0 : magnitude >> k;
  uint32_t const remainder = magnitude & LowMask(k);
  int64_t const length = int64_t(q) + 1 + k + (isSigned ? 1 : 0);

  if (length <= 32)
  {
    // Short codes are built in one word. For -9 with k = 2 and a sign, q is 2, the remainder 1 and
    // the length 6; the code is 4 + 8 + 32 = 44, written as the bits 0, 0, 1, 1, 0, 1.
    uint64_t code = (uint64_t(1) << q) | (uint64_t(remainder) << (q + 1));
    if (negative)
      code |= uint64_t(1) << (q + 1 + k);
    if (!EnsureRoom(length))
      return false;
    StoreBits(static_cast<uint32_t>(code), static_cast<int>(length));
    m_position += static_cast<int>(length);
    return true;
  }

  if (!EnsureRoom(q))
    return false;
  // The q zero bits need no store: the reserved bytes are 0 already, so skipping over them is
  // enough.
  m_position += static_cast<int>(q);
  if (!WriteOneBit(true))
    return false;
  if (!WriteBits(static_cast<int>(remainder), k))
    return false;
  return !isSigned || WriteOneBit(negative);
}

int TOutputMemoryBitStream::AlignOnByte()
{
  m_position = (m_position + 7) & ~7;
  return m_position;
}

int TOutputMemoryBitStream::Discard(int n)
{
  if (n <= 0)
    return m_capacity / 8;
  // A partly written byte counts as used: at position 13, discarding 1 byte keeps 1 byte and moves
  // the position to 5.
  int const used = (m_position + 7) / 8;
  n = std::min(n, used);
  int const remaining = used - n;
  if (remaining > 0)
    std::memmove(m_data, m_data + n, remaining);
  // The vacated tail must be 0 again for later OR-ing writes.
  if (n > 0)
    std::memset(m_data + remaining, 0, n);
  // Discarding a partly written last byte drops its bits too.
  m_position = std::max(m_position - 8 * n, 0);
  return remaining;
}

// --- TInputMemoryBitStream -----------------------------------------------------------------

TInputMemoryBitStream::TInputMemoryBitStream(char* data, int sizeInBits, int startBit)
    : m_data(data), m_position(std::max(startBit, 0)), m_size(data ? std::max(sizeInBits, 0) : 0)
{
}

TInputMemoryBitStream::~TInputMemoryBitStream() = default;

bool TInputMemoryBitStream::OnExhaustedReading()
{
  return false;
}

bool TInputMemoryBitStream::EnsureAvailable(int n)
{
  // The hook may deliver less than asked for, so it is called again as long as each call makes
  // progress.
  while (int64_t(m_position) + n > m_size)
  {
    int64_t const before = int64_t(m_size) - m_position;
    // A hook that reports data without making any available would loop for ever.
    if (!OnExhaustedReading() || int64_t(m_size) - m_position <= before)
      return false;
  }
  return true;
}

// The caller must have made n bits available through EnsureAvailable; there is no bounds check
// here. Bits beyond the 32nd are consumed but dropped, because shifting by 32 or more is
// undefined.
uint32_t TInputMemoryBitStream::TakeBits(int n)
{
  auto const* bytes = reinterpret_cast<unsigned char const*>(m_data);
  uint32_t result = 0;
  int shift = 0;
  while (n > 0)
  {
    int const offset = m_position & 7;
    int const take = std::min(8 - offset, n);
    uint32_t const bits = (bytes[m_position >> 3] >> offset) & LowMask(take);
    if (shift < 32)
      result |= bits << shift;
    shift += take;
    m_position += take;
    n -= take;
  }
  return result;
}

uint32_t TInputMemoryBitStream::ReadOneBit(bool* ok)
{
  bool const available = EnsureAvailable(1);
  if (ok)
    *ok = available;
  return available ? TakeBits(1) : 0;
}

uint32_t TInputMemoryBitStream::ReadBits(int n, bool signExtend, bool* ok)
{
  if (n < 0)
    n = 0;
  bool const available = EnsureAvailable(n);
  if (ok)
    *ok = available;
  if (!available)
    return 0;
  uint32_t result = TakeBits(n);
  // With n = 4 the bits 1101 (13) have bit 3 set and become 0xFFFFFFFD, which is -3. At n = 32
  // there is nothing left to extend.
  if (signExtend && n > 0 && n < 32 && (result & (1u << (n - 1))))
    result |= ~LowMask(n);
  return result;
}

int TInputMemoryBitStream::ReadRiceValue(int k, bool isSigned)
{
  k = std::clamp(k, 0, 32);
  uint32_t q = 0;
  for (;;)
  {
    if (!EnsureAvailable(1))
      return 0;
    // Long zero runs are skipped a byte at a time (the hook may have moved the data).
    if ((m_position & 7) == 0 && m_size - m_position >= 8 && m_data[m_position >> 3] == 0)
    {
      m_position += 8;
      q += 8;
      continue;
    }
    if (TakeBits(1))
      break;
    ++q;
  }
  uint32_t remainder = 0;
  if (k > 0 && EnsureAvailable(k))
    remainder = TakeBits(k);
  // The shift is done in 64 bits because k can be 32. If the data ends after the 1 bit, a missing
  // remainder counts as 0 and a missing sign as positive.
  uint32_t value = static_cast<uint32_t>((uint64_t(q) << k) | remainder);
  if (isSigned && EnsureAvailable(1) && TakeBits(1))
    value = 0u - value;
  return static_cast<int>(value);
}

int TInputMemoryBitStream::AlignOnByte()
{
  m_position = (m_position + 7) & ~7;
  return m_position;
}

int TInputMemoryBitStream::Discard(int n)
{
  int const bytes = m_size / 8;
  if (n <= 0)
    return bytes;
  n = std::min(n, bytes);
  if (bytes - n > 0)
    std::memmove(m_data, m_data + n, bytes - n);
  // Moving back by 8 * n keeps the same bit next; if it was among the discarded bytes, reading
  // resumes at the front.
  m_position = std::max(m_position - 8 * n, 0);
  return bytes - n;
}
