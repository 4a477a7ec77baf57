/*
 * Tests three bit streams over memory: a writer, its matching reader, and a separate reader that
 * takes the most significant bit first. The writer and its reader fill bytes from the least
 * significant bit up, so what one writes the other must read back to the same position. Positions
 * and sizes count bits, while Discard counts whole bytes. The reader can ask an overridden hook
 * for more data when it runs out, which TRefillingStream uses to feed it in slices.
 */
#include "core/runtime/TBitStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
// Unpacks the written bits in stream order, lowest bit of each byte first: position 10 is bit 2 of
// byte 1.
std::vector<int> BitsOf(TOutputMemoryBitStream const& out)
{
  std::vector<int> bits;
  for (int p = 0; p < out.GetPosition(); ++p)
    bits.push_back((out.GetData()[p >> 3] >> (p & 7)) & 1);
  return bits;
}

// Hands out a larger source buffer in small slices, as a file reader would.
class TRefillingStream : public TInputMemoryBitStream
{
public:
  // The base class is constructed before m_window, so it can take only the array's address; with a
  // size of 0 the first read has to go through the hook.
  TRefillingStream(std::vector<unsigned char> source, int slice)
      : TInputMemoryBitStream(m_window, 0, 0), m_source(std::move(source)), m_slice(slice)
  {
  }
  // Answers false once the source is used up, which makes the pending read fail. Otherwise it
  // drops the bytes already read and appends the next slice. Example with slices of 5: at bit 37
  // of 40, Discard(4) keeps 1 byte and moves the position to 5, and the new size is (1 + 5) * 8 =
  // 48 bits.
  bool OnExhaustedReading() override
  {
    if (m_next >= m_source.size())
      return false;
    int const kept = Discard(m_position / 8); // unread bytes move to the front
    size_t const n = std::min<size_t>(m_slice, m_source.size() - m_next);
    std::memcpy(m_window + kept, m_source.data() + m_next, n);
    m_next += n;
    m_size = int(kept + n) * 8;
    ++calls;
    return true;
  }
  int calls = 0;

private:
  // Has to hold the bytes kept plus one slice, as the copy in the hook does not check for room.
  char m_window[64] = {};
  std::vector<unsigned char> m_source;
  size_t m_next = 0;
  int m_slice;
};
} // namespace

TEST(TInputMemoryBitStreamLR, MostSignificantBitFirst)
{
  unsigned char const bytes[] = {0x80, 0xA5};
  TInputMemoryBitStreamLR in(bytes, 16);
  EXPECT_EQ(in.GetOneBit(), 1u);
  for (int i = 0; i < 7; ++i)
    EXPECT_EQ(in.GetOneBit(), 0u);
  EXPECT_EQ(in.GetBits(4), 0xAu);
  EXPECT_EQ(in.GetBits(4), 0x5u);

  // A field may span bytes; the earlier byte gives the higher bits.
  TInputMemoryBitStreamLR wide(bytes, 16);
  EXPECT_EQ(wide.GetBits(16), 0x80A5u);
}

// Bits past the buffer read as 0; ASan catches any byte read outside.
TEST(TInputMemoryBitStreamLR, ReadsPastTheEndGiveZeros)
{
  // The allocation is exactly one byte, so that a read beyond it is noticed. Starting at bit 4,
  // four ones are left and four zeros fill up the field: 0xF0.
  auto* heap = new unsigned char[1]{0xFF};
  TInputMemoryBitStreamLR in(heap, 8, 4);
  EXPECT_EQ(in.GetBits(8), 0xF0u);
  EXPECT_EQ(in.GetBits(32), 0u);
  delete[] heap;

  // With a null buffer the stated size of 100 bits must not lead to a read.
  TInputMemoryBitStreamLR empty(nullptr, 100);
  EXPECT_EQ(empty.GetBits(12), 0u);
}

TEST(TOutputMemoryBitStream, BitOrderAndGrowth)
{
  // A request for 8 still gives 256 bits, the smallest capacity seen here.
  TOutputMemoryBitStream out(8, false);
  EXPECT_EQ(out.GetCapacity(), 256);
  ASSERT_TRUE(out.WriteBits(0xA5, 8));
  EXPECT_EQ(out.GetData()[0], 0xA5);
  ASSERT_TRUE(out.WriteBits(1, 1));
  ASSERT_TRUE(out.WriteBits(1, 1));
  EXPECT_EQ(out.GetData()[1], 0x03);

  // Filling the buffer exactly must not grow it; only the bit after that doubles the capacity, and
  // it lands in bit 0 of byte 32.
  while (out.GetPosition() < 256)
    ASSERT_TRUE(out.WriteOneBit(out.GetPosition() % 3 == 0));
  EXPECT_EQ(out.GetCapacity(), 256);
  ASSERT_TRUE(out.WriteOneBit(true)); // the 257th bit
  EXPECT_EQ(out.GetCapacity(), 512);
  EXPECT_EQ(out.GetData()[32], 0x01);
  EXPECT_EQ(out.GetData()[63], 0x00); // grown bytes are cleared
}

TEST(TOutputMemoryBitStream, RiceCodes)
{
  struct Case
  {
    int value, k;
    bool isSigned;
    std::vector<int> bits;
  };
  // A code is value >> k zeros, a 1, the k low bits with the lowest first, then a sign bit if
  // signed. For -5 with k = 2: one zero, the 1, the remainder 1 as 1 0, and 1 for minus.
  Case const cases[] = {
      {5, 2, false, {0, 1, 1, 0}}, {-5, 2, true, {0, 1, 1, 0, 1}}, {5, 2, true, {0, 1, 1, 0, 0}},
      {0, 0, false, {1}},          {3, 0, false, {0, 0, 0, 1}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.value);
    TOutputMemoryBitStream out(0, false);
    ASSERT_TRUE(out.WriteRiceValue(c.value, c.k, c.isSigned));
    EXPECT_EQ(BitsOf(out), c.bits);
    TInputMemoryBitStream in(reinterpret_cast<char*>(const_cast<unsigned char*>(out.GetData())),
                             out.GetPosition(), 0);
    EXPECT_EQ(in.ReadRiceValue(c.k, c.isSigned), c.value);
    EXPECT_EQ(in.GetPosition(), out.GetPosition());
  }
}

// Codes longer than 32 bits go out in parts; short and long codes and plain fields round-trip.
TEST(TOutputMemoryBitStream, MixedStreamRoundTrips)
{
  // A fixed seed gives the same items on each run, so a failure can be repeated.
  std::mt19937 rng(1);
  struct Item
  {
    int kind, value, k;
  };
  std::vector<Item> items;
  TOutputMemoryBitStream out(32, true);
  for (int i = 0; i < 2000; ++i)
  {
    Item item{int(rng() % 3), 0, int(rng() % 8)};
    if (item.kind == 2)
      item.value = int(rng() % 2000) - 1000; // often longer than 32 bits with small k
    else
      item.value = int(rng() & (item.kind == 0 ? 0x7FFF : 0x3FF));
    items.push_back(item);
    if (item.kind == 0)
      ASSERT_TRUE(out.WriteBits(item.value, 15));
    else
      ASSERT_TRUE(out.WriteRiceValue(item.value, item.k, item.kind == 2));
  }
  TInputMemoryBitStream in(reinterpret_cast<char*>(const_cast<unsigned char*>(out.GetData())),
                           out.GetPosition(), 0);
  for (auto const& item : items)
  {
    if (item.kind == 0)
    {
      bool ok = false;
      ASSERT_EQ(int(in.ReadBits(15, false, &ok)), item.value);
      ASSERT_TRUE(ok);
    }
    else
      ASSERT_EQ(in.ReadRiceValue(item.k, item.kind == 2), item.value);
  }
  // Equal positions show that the reader used up exactly the bits written, besides returning the
  // right values.
  EXPECT_EQ(in.GetPosition(), out.GetPosition());
}

TEST(TOutputMemoryBitStream, AlignAndDiscard)
{
  TOutputMemoryBitStream out(32, false);
  // The low byte goes first, so memory holds 34 12 05 after the alignment. Discard(1) moves 12 05
  // to the front, takes 8 off the position and leaves a zero in the vacated byte.
  out.WriteBits(0x1234, 16);
  out.WriteBits(0x5, 3);
  EXPECT_EQ(out.AlignOnByte(), 24);
  EXPECT_EQ(out.Discard(0), 32);
  EXPECT_EQ(out.Discard(1), 2);
  EXPECT_EQ(out.GetPosition(), 16);
  EXPECT_EQ(out.GetData()[0], 0x12);
  EXPECT_EQ(out.GetData()[1], 0x05);
  EXPECT_EQ(out.GetData()[2], 0x00);
  EXPECT_EQ(out.Discard(100), 0); // more than is in use
  EXPECT_EQ(out.GetPosition(), 0);
}

TEST(TInputMemoryBitStream, ReadsAndSignExtension)
{
  char data[] = {char(0x0F), char(0xF0)};
  TInputMemoryBitStream in(data, 16, 0);
  bool ok = false;
  // The top bit of the field is its sign: the low nibble F is -1 and fills all 32 bits, while the
  // next nibble is 0 and stays 0.
  EXPECT_EQ(in.ReadBits(4, true, &ok), 0xFFFFFFFFu);
  EXPECT_TRUE(ok);
  EXPECT_EQ(in.ReadBits(4, true, &ok), 0u);
  EXPECT_EQ(in.ReadOneBit(&ok), 0u);
  EXPECT_EQ(in.ReadBits(7, false, &ok), 0x78u);
  EXPECT_TRUE(ok);
  EXPECT_EQ(in.GetPosition(), 16);

  EXPECT_EQ(in.ReadOneBit(&ok), 0u);
  EXPECT_FALSE(ok);
  // Set back to true so that the next check proves ReadBits itself reports the failure.
  ok = true;
  EXPECT_EQ(in.ReadBits(1, false, &ok), 0u);
  EXPECT_FALSE(ok);
}

// The last bits of a buffer: too long a field fails without touching memory beyond it.
TEST(TInputMemoryBitStream, ReadsPastTheEndFailCleanly)
{
  auto* heap = new char[2]{char(0xFF), char(0xFF)};
  TInputMemoryBitStream in(heap, 12, 0);
  bool ok = true;
  // One bit more than there is: the read gives 0 and does not move, so the 12 bits can still be
  // read afterwards.
  EXPECT_EQ(in.ReadBits(13, false, &ok), 0u);
  EXPECT_FALSE(ok);
  EXPECT_EQ(in.GetPosition(), 0);
  EXPECT_EQ(in.ReadBits(12, false, &ok), 0xFFFu);
  EXPECT_TRUE(ok);
  EXPECT_EQ(in.ReadRiceValue(3, true), 0); // nothing left: ends and gives 0
  delete[] heap;

  // A code whose zero run reaches the end, and a remainder cut short.
  char zeros[] = {0, 0};
  TInputMemoryBitStream run(zeros, 16, 0);
  EXPECT_EQ(run.ReadRiceValue(2, false), 0);
  EXPECT_EQ(run.GetPosition(), 16);
  char shortRemainder[] = {char(0x02)}; // 0, 1, then 6 bits for a k of 8
  TInputMemoryBitStream cut(shortRemainder, 8, 0);
  // One zero before the 1 gives a quotient of 1; the incomplete 8-bit remainder counts as 0, which
  // leaves 1 << 8 = 256.
  EXPECT_EQ(cut.ReadRiceValue(8, false), 1 << 8);
}

TEST(TInputMemoryBitStream, HookRefillsTheBuffer)
{
  TOutputMemoryBitStream out(32, true);
  for (int v = -300; v <= 300; v += 7)
    ASSERT_TRUE(out.WriteRiceValue(v, 3, true));
  // Without the alignment the division by 8 below would cut off the last partial byte.
  out.AlignOnByte();
  std::vector<unsigned char> encoded(out.GetData(), out.GetData() + out.GetPosition() / 8);

  // The code for 300 with k = 3 takes 37 + 1 + 3 + 1 = 42 bits, more than one slice of 40, so
  // codes are bound to continue across a refill.
  TRefillingStream in(encoded, 5);
  for (int v = -300; v <= 300; v += 7)
    ASSERT_EQ(in.ReadRiceValue(3, true), v);
  EXPECT_GT(in.calls, 10);
  bool ok = true;
  // Skips the padding bits, so the next read meets the real end of the source.
  in.AlignOnByte();
  in.ReadOneBit(&ok);
  EXPECT_FALSE(ok);
}

TEST(TInputMemoryBitStream, Discard)
{
  char data[] = {1, 2, 3, 4};
  TInputMemoryBitStream in(data, 32, 20);
  EXPECT_EQ(in.Discard(0), 4);
  // Works in place on the caller's array: bytes 3 and 4 move to the front and the position falls
  // from 20 to 4.
  EXPECT_EQ(in.Discard(2), 2);
  EXPECT_EQ(data[0], 3);
  EXPECT_EQ(data[1], 4);
  EXPECT_EQ(in.GetPosition(), 4);
  EXPECT_EQ(in.Discard(9), 0);
  EXPECT_EQ(in.GetPosition(), 0);
}
