/*
 * Checks a growable byte buffer that keeps an allocated size, a fill size within it and a step for
 * growth. Appending grows the block when needed and advances the fill; shifting opens or closes
 * gaps in the content, and text conversion rewrites it in place. Equality covers the whole
 * allocated size, not just the fill. Taking or passing the block leaves the giver empty, so one
 * owner remains to free it.
 */
#include "platform/tolvarine/SdkBuffer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Tolvarine;

namespace
{
std::string Content(Buffer const& b)
{
  // The length comes from the fill size, so zero bytes inside the content are kept.
  return std::string(b.str8(), b.getFill());
}
} // namespace

TEST(SdkBufferTest, GrowthInSteps)
{
  struct Case
  {
    uint32 count;
    uint32 size;
  };
  // The size is rounded up to whole steps of 4096: 4097 bytes need 8192, while 0 bytes allocate
  // nothing.
  Case const cases[] = {{1, 4096}, {4096, 4096}, {4097, 8192}, {0, 0}};
  for (Case const& c : cases)
  {
    Buffer b;
    // The extra element keeps the vector from being empty for a count of 0, where data() could be
    // null.
    std::vector<uint8_t> bytes(c.count + 1, 7);
    EXPECT_TRUE(b.put(bytes.data(), c.count));
    EXPECT_EQ(b.getSize(), c.size) << c.count;
    EXPECT_EQ(b.getFill(), c.count) << c.count;
  }
  Buffer stepless;
  stepless.setStep(0);
  EXPECT_TRUE(stepless.put(uint8_t(1)));
  EXPECT_EQ(stepless.getSize(), 4096u);
  Buffer small;
  small.setStep(10);
  // In steps of 10 a request for 11 bytes ends at 20. The answer is false although the block has
  // grown; with 20 already allocated, grow(20) answers true.
  EXPECT_FALSE(small.grow(11));
  EXPECT_EQ(small.getSize(), 20u);
  EXPECT_TRUE(small.grow(20));
  EXPECT_FALSE(small.put(static_cast<void const*>(nullptr), 3));
}

TEST(SdkBufferTest, FillSizeTextsAndCharacters)
{
  Buffer b(16);
  EXPECT_EQ(b.getSize(), 16u);
  EXPECT_FALSE(b.setFillSize(17));
  EXPECT_EQ(b.getFill(), 0u);
  EXPECT_TRUE(b.setFillSize(16));
  EXPECT_TRUE(b.setFillSize(0));
  EXPECT_TRUE(b.put("ab"));
  EXPECT_TRUE(b.put(u"c"));
  EXPECT_TRUE(b.put(char16(u'd')));
  EXPECT_EQ(b.getFill(), 6u);
  // No terminators are stored: two bytes for "ab" and two for each 16-bit character make 6. The
  // explicit length keeps the zero bytes, and their place after the letter assumes little-endian
  // memory.
  EXPECT_EQ(Content(b), std::string("abc\0d\0", 6));
  EXPECT_TRUE(b.setSize(4));
  EXPECT_EQ(b.getFill(), 4u) << "the fill is cut to the new size";
  EXPECT_TRUE(b.setSize(0));
  EXPECT_EQ(b.ptr(), nullptr);
}

TEST(SdkBufferTest, ShiftingOpensAndClosesGaps)
{
  struct Case
  {
    uint32 position;
    int32 amount;
    uint32 fill;
    std::string content; // '.' is any byte of an opened gap
  };
  Case const cases[] = {
      {2, 3, 7, "ab...cd"}, {1, -2, 2, "ad"},
      {0, -1, 3, "bcd"},    {3, -2, 3, "abc"}, // the removal stops at the end of the content
      {2, -3, 2, "ab"},                        // likewise
      {4, -1, 4, "abcd"},                      // nothing past the content
      {0, -4, 4, "abcd"},                      // not below the fill size: nothing
      {6, 2, 6, "abcd.."},                     // a gap past the end opens at the end
  };
  for (Case const& c : cases)
  {
    Buffer b("abcd", 4);
    b.shiftAt(c.position, c.amount);
    // This has to stop the test on a mismatch, because the loop below indexes the expected text by
    // the length of the actual one.
    ASSERT_EQ(b.getFill(), c.fill) << c.position << " " << c.amount;
    std::string content = Content(b);
    // Bytes in an opened gap have no promised value, so they are masked before comparing.
    for (size_t i = 0; i < content.size(); ++i)
      if (c.content[i] == '.')
        content[i] = '.';
    EXPECT_EQ(content, c.content) << c.position << " " << c.amount;
  }
  Buffer empty;
  empty.shiftAt(0, -1);
  EXPECT_EQ(empty.getFill(), 0u);
}

TEST(SdkBufferTest, TextConversionInPlace)
{
  Buffer b("ab", 2);
  EXPECT_TRUE(b.toWideString(kCP_Default));
  EXPECT_EQ(b.getFill(), 4u);
  EXPECT_EQ(std::u16string(b.str16()), u"ab");
  // A 16-bit zero follows the two characters without counting in the fill of 4; the line above
  // relies on it to find the end.
  EXPECT_EQ(b.str16()[2], 0);
  EXPECT_TRUE(b.toMultibyteString(kCP_Utf8));
  EXPECT_EQ(b.getFill(), 2u);
  EXPECT_STREQ(b.str8(), "ab");

  Buffer roman("caf\x8E", 4);
  EXPECT_TRUE(roman.toWideString(kCP_MacRoman));
  EXPECT_EQ(std::u16string(roman.str16()), u"caf\u00E9");
  EXPECT_TRUE(roman.toMultibyteString(kCP_ANSI));
  EXPECT_EQ(Content(roman), "caf\xE9");

  Buffer empty;
  EXPECT_TRUE(empty.toWideString(kCP_Default));
  EXPECT_TRUE(empty.toMultibyteString(kCP_Default));
}

TEST(SdkBufferTest, EqualityOverTheAllocatedSize)
{
  Buffer a, b;
  a.put("xy");
  b.put("xy");
  EXPECT_TRUE(a == b) << "grown memory is zero-filled, so unwritten bytes agree";
  Buffer c;
  c.setStep(16);
  c.put("xy");
  EXPECT_FALSE(a == c) << "same content, different allocated sizes";
  EXPECT_TRUE(a == a);
  Buffer copy(a);
  EXPECT_TRUE(copy == a);
  EXPECT_EQ(copy.getFill(), 2u);
  // Nothing is written here, so equality needs the constructor to give both blocks the same bytes.
  Buffer sized1(100), sized2(100);
  EXPECT_TRUE(sized1 == sized2);
}

TEST(SdkBufferTest, TakeAndPass)
{
  Buffer a("abc", 3);
  a.setStep(8);
  Buffer b;
  b.take(a);
  EXPECT_EQ(Content(b), "abc");
  EXPECT_EQ(b.getStep(), 4096u) << "the step is not taken";
  EXPECT_EQ(a.getSize(), 0u);
  EXPECT_EQ(a.ptr(), nullptr);
  // The caller now owns the block and must release it with std::free; the buffer has forgotten it,
  // so its destructor leaves it alone.
  void* block = b.pass();
  EXPECT_EQ(b.getFill(), 0u);
  EXPECT_EQ(b.getSize(), 0u);
  std::free(block);
}
