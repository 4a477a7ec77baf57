/*
 * Round-trips strings of both widths, alone and paired with a 64-bit value, through the tagged
 * streams, and checks the plain memory streams byte for byte. Each tagged test writes to an output
 * stream, closes it into a byte array and opens a reader of the same mode on those bytes. The mode
 * is the test parameter, so one body covers both the binary and the XML form. Restoring reports
 * through its return value whether the tag was found, and a miss must leave the target as it was.
 */
#include "core/text/TStringEx.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TMemoryStream.h"
#include "core/text/TString.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

namespace
{
// Copies by the stored length instead of stopping at a terminator, so a wrong length fails the
// comparison even when the text looks right.
std::u16string Units(TString<char16_t> const& s)
{
  return std::u16string(s.c_str(), static_cast<size_t>(s.GetLength()));
}

class StringPersistence : public testing::TestWithParam<EStreamMode>
{
protected:
  QByteArray Close(TTaggedOutputStream& out) { return out.GetAsByteArray(); }
  EStreamMode Mode() const { return GetParam(); }
};
} // namespace

TEST_P(StringPersistence, StringsComeBackUnderTheirTagOnly)
{
  TTaggedOutputStream out(Mode(), "Doc", EAutoDeleteItems);
  // The text mixes a two-byte UTF-8 sequence with < and &, which XML text cannot hold unescaped.
  TString<char>("caf\xC3\xA9 <&>").WriteState(out, 0, "nm", 0);
  // Shares the tag "nm" with the narrow string; the last argument, 0 against 1, is what tells the
  // two apart.
  TString<char16_t>(u"wide \u20ac").WriteState(out, 0, "nm", 1);
  TString<char>().WriteState(out, 0, "empty", 0);
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(Mode(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TString<char> narrow;
  ASSERT_TRUE(narrow.RestoreState(in, 0, "nm", 0));
  EXPECT_STREQ(narrow.c_str(), "caf\xC3\xA9 <&>");
  TString<char16_t> wide;
  ASSERT_TRUE(wide.RestoreState(in, 0, "nm", 1));
  EXPECT_EQ(Units(wide), u"wide \u20ac");

  // Starts with content, so a stored empty string has to overwrite it; a restore that skipped
  // empty text would leave "was here".
  TString<char> empty("was here");
  ASSERT_TRUE(empty.RestoreState(in, 0, "empty", 0));
  EXPECT_EQ(empty.GetLength(), 0);

  TString<char> untouched("keep");
  EXPECT_FALSE(untouched.RestoreState(in, 0, "other", 0));
  EXPECT_STREQ(untouched.c_str(), "keep");
  TString<char16_t> untouchedWide(u"keep");
  // "nm" exists with 0 and 1, so a miss on 2 shows that the number takes part in the lookup.
  EXPECT_FALSE(untouchedWide.RestoreState(in, 0, "nm", 2));
  EXPECT_EQ(Units(untouchedWide), u"keep");
}

TEST_P(StringPersistence, ValuesAfterAStringLandInTheCallersGroup)
{
  TTaggedOutputStream out(Mode(), "Doc", EAutoDeleteItems);
  // Kept so that the group can be left later by putting the number back.
  int const root = out.m_currentGroup;
  out.MoveDown("outer", 0);
  int const outer = out.m_currentGroup;
  TString<char>("a").WriteState(out, 0, "nm", 0);
  // Writing a string must restore the current group, or the next plain value would end up inside
  // the string's own data.
  EXPECT_EQ(out.m_currentGroup, outer);
  TStringEx<char16_t>(u"b", 5).WriteState(out, 0, "ex", 0);
  EXPECT_EQ(out.m_currentGroup, outer);
  out.SetValue(42, "after");
  out.m_currentGroup = root;
  // In XML mode the section is left explicitly as well, and before "top" is written, so that "top"
  // belongs to the root.
  if (Mode() == EXmlMode)
    out.ExitXmlSection();
  out.SetValue(7, "top");
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(Mode(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  EXPECT_EQ(in.GetValue(0, "top"), 7);
  // "after" lives in "outer", so a lookup from the root yields 0, not 42.
  EXPECT_EQ(in.GetValue(0, "after"), 0);
  ASSERT_TRUE(in.MoveDown("outer", 0));
  int const group = in.m_currentGroup;
  TString<char> s;
  ASSERT_TRUE(s.RestoreState(in, 0, "nm", 0));
  EXPECT_STREQ(s.c_str(), "a");
  // Reading leaves the reader where it was.
  EXPECT_EQ(in.m_currentGroup, group);
  TStringEx<char16_t> ex;
  ASSERT_TRUE(ex.RestoreState(in, 0, "ex", 0));
  EXPECT_EQ(Units(ex), u"b");
  EXPECT_EQ(ex.m_value, 5);
  EXPECT_EQ(in.m_currentGroup, group);
  EXPECT_EQ(in.GetValue(0, "after"), 42);
}

TEST_P(StringPersistence, StringWithAValueKeepsSixtyFourBits)
{
  TTaggedOutputStream out(Mode(), "Doc", EAutoDeleteItems);
  // Both values lie outside the 32-bit range; cut to 32 bits, 5000000000 would come back as
  // 705032704.
  TStringEx<char>("big", -5000000000LL).WriteState(out, 0, "f", 0);
  TStringEx<char16_t>(u"big", 5000000000LL).WriteState(out, 0, "f", 1);
  // An older file: the value as 32 bits under "v".
  int const root = out.m_currentGroup;
  out.MoveDown("old", 0);
  out.SetValue("name", "s");
  // A negative value shows that the sign survives widening; without sign extension -7 would read
  // as 4294967289.
  out.SetValue(-7, "v");
  out.m_currentGroup = root;
  if (Mode() == EXmlMode)
    out.ExitXmlSection();
  // A group with text but no value at all.
  out.MoveDown("bare", 0);
  out.SetValue(u"only text", "s");
  out.m_currentGroup = root;
  if (Mode() == EXmlMode)
    out.ExitXmlSection();
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(Mode(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TStringEx<char> narrow;
  ASSERT_TRUE(narrow.RestoreState(in, 0, "f", 0));
  EXPECT_STREQ(narrow.c_str(), "big");
  EXPECT_EQ(narrow.m_value, -5000000000LL);
  TStringEx<char16_t> wide;
  ASSERT_TRUE(wide.RestoreState(in, 0, "f", 1));
  EXPECT_EQ(wide.m_value, 5000000000LL);

  TStringEx<char> old;
  ASSERT_TRUE(old.RestoreState(in, 0, "old", 0));
  EXPECT_STREQ(old.c_str(), "name");
  EXPECT_EQ(old.m_value, -7);

  // The 99 must be replaced by 0: when the group is found but holds no value, the old number does
  // not linger.
  TStringEx<char16_t> bare(u"x", 99);
  ASSERT_TRUE(bare.RestoreState(in, 0, "bare", 0));
  EXPECT_EQ(Units(bare), u"only text");
  EXPECT_EQ(bare.m_value, 0);

  // Here the whole group is absent, so unlike the case above both text and value stay.
  TStringEx<char> missing("keep", 3);
  EXPECT_FALSE(missing.RestoreState(in, 0, "none", 0));
  EXPECT_STREQ(missing.c_str(), "keep");
  EXPECT_EQ(missing.m_value, 3);
}

// The free functions are overloaded for the four string types and must behave like the members,
// including false and an unchanged target on a miss.
TEST_P(StringPersistence, FreeFormsForwardToTheMembers)
{
  TTaggedOutputStream out(Mode(), "Doc", EAutoDeleteItems);
  WriteState(TString<char>("a"), out, 0, "a", 0);
  WriteState(TString<char16_t>(u"b"), out, 0, "b", 0);
  WriteState(TStringEx<char>("c", 1), out, 0, "c", 0);
  WriteState(TStringEx<char16_t>(u"d", -2), out, 0, "d", 0);
  QByteArray const bytes = Close(out);

  TTaggedInputStream in(Mode(), bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TString<char> a;
  TString<char16_t> b;
  TStringEx<char> c;
  TStringEx<char16_t> d;
  EXPECT_TRUE(RestoreState(a, in, 0, "a", 0));
  EXPECT_TRUE(RestoreState(b, in, 0, "b", 0));
  EXPECT_TRUE(RestoreState(c, in, 0, "c", 0));
  EXPECT_TRUE(RestoreState(d, in, 0, "d", 0));
  EXPECT_FALSE(RestoreState(a, in, 0, "e", 0));
  EXPECT_STREQ(a.c_str(), "a");
  EXPECT_EQ(Units(b), u"b");
  EXPECT_STREQ(c.c_str(), "c");
  EXPECT_EQ(c.m_value, 1);
  EXPECT_EQ(Units(d), u"d");
  EXPECT_EQ(d.m_value, -2);
}

INSTANTIATE_TEST_SUITE_P(BinaryAndXml, StringPersistence, testing::Values(ETaggedMode, EXmlMode));

TEST(StringPlainStreams, BinaryAndTextForms)
{
  TOutputMemoryStream out(64, EAutoDeleteItems, ELittleEndian);
  TString<char>("ab").Write(out, EBinaryFormat);
  TString<char16_t>(u"\u00E9").Write(out, EBinaryFormat);
  TString<char>("x<y").Write(out, ETextFormat);
  TString<char16_t>(u"\u00E9").Write(out, ETextFormat);
  // The size comes from the stream position because the bytes contain NULs.
  std::string const bytes(reinterpret_cast<char const*>(out.m_start), out.GetCurrentPosition());
  // Binary: the units with their NUL; text: the characters only, UTF-16 as UTF-8.
  EXPECT_EQ(bytes, std::string("ab\0\xE9\0\0\0x<y\xC3\xA9", 12));

  // Reads straight from the writer's memory, so the writer must stay alive. The second read starts
  // at byte 3, which works only if the first consumed its NUL.
  TInputMemoryStream in(out.m_start, out.GetCurrentPosition(), ELittleEndian);
  TString<char> narrow;
  narrow.Read(in, EBinaryFormat);
  EXPECT_STREQ(narrow.c_str(), "ab");
  TString<char16_t> wide;
  wide.Read(in, EBinaryFormat);
  EXPECT_EQ(Units(wide), u"\u00E9");
}
