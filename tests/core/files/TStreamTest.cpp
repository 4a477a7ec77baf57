/*
 * Checks the exact bytes that the output stream produces for XML tags, lines, base64 numbers and
 * byte-swapped values, and how integers are read back as text and as binary. Most tests write into
 * a memory stream wrapped by Output and compare everything up to its current position.
 */
#include "core/files/TStream.h"

#include "core/runtime/TMemoryStream.h"
#include "core/text/TString.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct Output
{
  explicit Output(EEndianType endian = ELittleEndian) : stream(0, EAutoDeleteItems, endian) {}
  std::string Bytes() const
  {
    return std::string(reinterpret_cast<char const*>(stream.m_start), stream.GetCurrentPosition());
  }
  TOutputMemoryStream stream;
};
} // namespace

TEST(TOutputStream, WritesXmlTagsAndLines)
{
  // Index 0 adds no suffix, index 12 adds "-12", the part of a tag from the colon on is dropped,
  // and the depth is the number of leading tabs.
  struct Case
  {
    char const* tag;
    int index;
    EStartEnd kind;
    int depth;
    bool lineBreak;
    std::string bytes;
  } const cases[] = {
      {"itm", 0, EStartTag, 0, false, "<itm>"},
      {"itm", 12, EEndTag, 1, true, "\t</itm-12>\r\n"},
      {"RangeInSource:rs6", 2, EStartTag, 3, false, "\t\t\t<RangeInSource-2>"},
      {"a", 0, EEndTag, 300, false, std::string(300, '\t') + "</a>"},
  };
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.bytes);
    Output out;
    out.stream.WriteXML(c.tag, c.index, c.kind, c.depth, c.lineBreak);
    EXPECT_EQ(out.Bytes(), c.bytes);
  }

  Output out;
  out.stream.WriteXML("tag", 2, "text", 3);
  // A null tag writes the text alone: no tabs despite depth 5, and no line break, so the next
  // element follows on the same line.
  out.stream.WriteXML(nullptr, 0, "raw", 5);
  out.stream.WriteBinaryXML("b", 0, "abcd", 4, 1);
  out.stream.WriteLine("line");
  EXPECT_EQ(out.Bytes(), "\t\t\t<tag-2>text</tag-2>\r\nraw\t<b>YWJjZA==</b>\r\nline\r\n");
}

TEST(TOutputStream, WritesFloatsAndDoublesAsFixedLengthBase64)
{
  for (double value : {0.0, 1.0, -3.5e300, 1e-310})
  {
    Output f, d;
    WriteXML(f.stream, static_cast<float>(value), 0);
    WriteXML(d.stream, value, ',');
    // A float's 4 bytes make 8 base64 characters ending in "=="; a double's 8 bytes make 12 ending
    // in "=", and a separator other than 0 adds one more.
    EXPECT_EQ(f.Bytes().size(), 8u);
    EXPECT_EQ(f.Bytes().substr(6), "==");
    EXPECT_EQ(d.Bytes().size(), 13u);
    EXPECT_EQ(d.Bytes().substr(11), "=,");
  }
  Output one;
  WriteXML(one.stream, 1.0f, 0);
  EXPECT_EQ(one.Bytes(), "AACAPw=="); // 00 00 80 3F
}

TEST(TOutputStream, SwapsNumbersButNotTexts)
{
  Output out(EBigEndian);
  out.stream.Write(1);
  out.stream.Write(0x0102030405060708LL);
  out.stream.Write(1.0);
  out.stream.WriteString(u"A", true);
  out.stream.WriteLine(u"B");
  short values[2] = {1, 2};
  out.stream.Write(values, 2);
  out.stream.Write(values, 0);
  out.stream.WriteWChars(u'C', 1);
  // Numbers come out high byte first while the characters A, B and C keep their low byte first.
  // The line break of WriteLine is swapped like a number. The explicit length of 36 is needed
  // because the bytes contain NULs.
  EXPECT_EQ(out.Bytes(), std::string("\0\0\0\1"
                                     "\1\2\3\4\5\6\7\x08"
                                     "\x3f\xf0\0\0\0\0\0\0"
                                     "A\0\0\0"
                                     "B\0\0\r\0\n"
                                     "\0\1\0\2"
                                     "C\0",
                                     36));
}

TEST(TOutputStream, RepeatsCharactersInPieces)
{
  Output out;
  out.stream.WriteChars('x', 0);
  EXPECT_EQ(out.Bytes(), "");
  out.stream.WriteChars('x', 300);
  EXPECT_EQ(out.Bytes(), std::string(300, 'x'));
  out.stream.WriteString(TString<char>("ab"), true);
  EXPECT_EQ(out.Bytes().size(), 303u);
}

TEST(TInputStream, ReadsIntsInBothFormats)
{
  char const text[] = "  -42xyz\0"
                      "\0\0\0\x07";
  // The text read skips the blanks, stops at x and consumes everything through the NUL, so the
  // binary read starts exactly at the four big-endian bytes.
  TInputMemoryStream s(text, sizeof text - 1, EBigEndian);
  int value = 0;
  Read(&value, s, ETextFormat);
  EXPECT_EQ(value, -42);
  Read(&value, s, EBinaryFormat);
  EXPECT_EQ(value, 7);
}
