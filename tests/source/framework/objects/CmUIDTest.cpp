/*
 * Checks that an identifier is stored as text of 32 upper-case hexadecimal digits and read back in
 * either byte order. Reading overwrites an existing identifier byte by byte, so most tests start
 * from a known sample and look at which bytes changed. Other cases cover streams too short to
 * read, equality, cloning and creation through the class factory.
 */
#include "source/framework/objects/CmUID.h"

#include "source/framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Tolvarine
{
namespace
{
FUID const kSample(0x0123ABCD, 0x4567EF01, 0x89ABCDEF, 0xFEDCBA98);

// A stream holding one 8-bit text in the archive text form.
void WriteText(FMemoryStream& stream, char const* text)
{
  // A fatal assertion returns from this helper alone; the calling test carries on. The rewind
  // leaves the stream ready for ReadData.
  ASSERT_TRUE(WriteText8ToStream(&stream, text, -1));
  stream.rewind();
}

TEST(CmUIDTest, WritesUpperCaseDigitsAndReadsThemBack)
{
  for (int16 order : {0, 1})
  {
    CmUID id(kSample);
    FMemoryStream stream;
    stream.setByteOrder(order);
    ASSERT_TRUE(id.WriteData(&stream));
    // Four bytes of length, then 32 digits and a terminator. The count of 33 in the next check
    // takes in that terminator.
    ASSERT_EQ(stream.size(), 4 + 33);
    EXPECT_EQ(std::string(stream.data() + 4, 33), std::string("0123ABCD4567EF0189ABCDEFFEDCBA98", 33));
    stream.rewind();
    CmUID back;
    ASSERT_TRUE(back.ReadData(&stream));
    EXPECT_TRUE(back.IsEqual(&id));
  }
}

TEST(CmUIDTest, DecodesPairsAndKeepsTheBytesBeyond)
{
  struct TCase
  {
    char const* text;
    FUID expected; // starting from kSample
  };
  // Two digits make one byte, from the left, and bytes without digits keep the sample's value. A
  // character that is no digit counts as 0, so "1z" gives 10, and a missing second digit does too,
  // so "abc" gives AB C0. Digits after the 32nd are ignored.
  TCase const cases[] = {
      {"0102", FUID(0x0102ABCD, 0x4567EF01, 0x89ABCDEF, 0xFEDCBA98)},
      {"zz", FUID(0x0023ABCD, 0x4567EF01, 0x89ABCDEF, 0xFEDCBA98)},
      {"z1", FUID(0x0123ABCD, 0x4567EF01, 0x89ABCDEF, 0xFEDCBA98)},
      {"1z", FUID(0x1023ABCD, 0x4567EF01, 0x89ABCDEF, 0xFEDCBA98)},
      {"abc", FUID(0xABC0ABCD, 0x4567EF01, 0x89ABCDEF, 0xFEDCBA98)},
      {"00112233445566778899aabbccddeeff", FUID(0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF)},
      {"00112233445566778899AABBCCDDEEFF77", FUID(0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF)},
  };
  for (TCase const& c : cases)
  {
    CmUID id(kSample);
    FMemoryStream stream;
    WriteText(stream, c.text);
    ASSERT_TRUE(id.ReadData(&stream)) << c.text;
    EXPECT_TRUE(static_cast<FUID&>(id) == c.expected) << c.text;
  }
  // Lower-case digits name the same identifier as upper-case ones.
  CmUID lower;
  CmUID upper;
  lower.DecodeText("0123abcd4567ef0189abcdeffedcba98");
  upper.DecodeText("0123ABCD4567EF0189ABCDEFFEDCBA98");
  EXPECT_TRUE(lower.IsEqual(&upper));
  EXPECT_TRUE(static_cast<FUID&>(lower) == kSample);
}

// A text that cannot be read is a failure and leaves the identifier as it was.
TEST(CmUIDTest, UnreadableTextChangesNothing)
{
  // Each row breaks off at a different place, with sizes giving the bytes really offered: a length
  // of 33 with two characters, half a length field, and a length of 1 with no text behind it.
  unsigned char const damaged[][6] = {
      {0x21, 0, 0, 0, '0', '1'}, {0x10, 0, 0, 0, 0, 0}, {0x01, 0, 0, 0, 0, 0}};
  size_t const sizes[] = {6, 2, 4};
  for (size_t i = 0; i < 3; ++i)
  {
    unsigned char bytes[6];
    std::memcpy(bytes, damaged[i], 6);
    FMemoryStream stream(bytes, int32(sizes[i]));
    CmUID id(kSample);
    EXPECT_FALSE(id.ReadData(&stream)) << i;
    EXPECT_TRUE(static_cast<FUID&>(id) == kSample) << i;
  }
}

TEST(CmUIDTest, EqualityClonesAndRecord)
{
  CmUID a(kSample);
  CmUID b(kSample);
  CmUID c;
  EXPECT_TRUE(a.IsEqual(&b));
  EXPECT_FALSE(a.IsEqual(&c));
  CmObject other;
  EXPECT_FALSE(a.IsEqual(&other));
  EXPECT_FALSE(a.IsEqual(nullptr));
  CmUID* clone = a.Clone();
  EXPECT_TRUE(clone->IsEqual(&a));
  clone->release();

  auto* made = static_cast<CmObject*>(ClassFactory::Instance(false)->createInstance("CmUID"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetMetaClass(), &CmUID::metaClass);
  // An identifier made by the factory has no value yet and must say so.
  EXPECT_FALSE(static_cast<CmUID*>(made)->isValid());
  made->release();
}
} // namespace
} // namespace Tolvarine
