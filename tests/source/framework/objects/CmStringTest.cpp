/*
 * Checks that string objects compare and hash by their text regardless of character width, and
 * that their width changes in place when the other form is asked for. The same object is also
 * driven through its text interfaces, which share its storage and reference count. The archive
 * tests write to a memory stream, rewind it and read into a second object, for plain strings and
 * for regular expressions with their case flag.
 */
#include "source/framework/objects/CmString.h"
#include "source/framework/StoredCaseFlag.h"
#include "source/framework/objects/CmRegularExpression.h"

#include "source/framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
namespace
{

TEST(CmStringTest, ComparesAndHashesByText)
{
  struct TCase
  {
    char const* a;
    char const* b;
    bool equal;
    int sign; // of a.Compare(b)
  };
  TCase const cases[] = {
      {"abc", "abc", true, 0},
      {"abc", "ABC", false, 1},
      {"", "a", false, -1},
      {"b", "a", false, 1},
  };
  for (TCase const& c : cases)
  {
    CmString a(c.a);
    CmString b(c.b);
    EXPECT_EQ(a.IsEqual(&b), c.equal) << c.a << " " << c.b;
    int32 const order = a.Compare(&b);
    // Only the sign of the result is compared. An order of 32 becomes 1 - 0 = 1 and one of -1
    // becomes 0 - 1 = -1.
    EXPECT_EQ((order > 0) - (order < 0), c.sign) << c.a << " " << c.b;
  }
  // Widths do not matter to the comparison.
  CmString narrow("take");
  CmString wide(u"take");
  EXPECT_TRUE(narrow.IsEqual(&wide));
  EXPECT_EQ(narrow.Compare(&wide), 0);
  // Each character is added to 64 times the running value: 97 * 64 + 98 = 6306, and modulo 1000
  // that is 306. The wide string must give the same number, since equal texts have to land in the
  // same bucket.
  EXPECT_EQ(CmString("ab").Hash(1000), (uint32('a') * 64 + uint32('b')) % 1000);
  EXPECT_EQ(CmString(u"ab").Hash(1000), (uint32('a') * 64 + uint32('b')) % 1000);
  EXPECT_EQ(CmString().Hash(1000), 0u);
  // Against another kind of object: identity.
  CmObject other;
  EXPECT_FALSE(narrow.IsEqual(&other));
  EXPECT_TRUE(narrow.IsEqual(&narrow));
}

TEST(CmStringTest, TextOperationsSwitchWidthInPlace)
{
  CmString text;
  text.AssignText16(u"Größe");
  EXPECT_TRUE(text.IsWide());
  // Asking for the 8-bit text converts the object itself, as the changed width shows; Text16 below
  // turns it back without losing the umlaut.
  char8 const* narrow = text.Text8();
  ASSERT_NE(narrow, nullptr);
  EXPECT_FALSE(text.IsWide());
  EXPECT_EQ(text.length(), 5);
  text.Text16();
  EXPECT_TRUE(text.IsWide());
  EXPECT_EQ(std::u16string(text.Text16()), u"Größe");

  text.AssignText8("abc");
  EXPECT_FALSE(text.IsWide());
  // Room for three characters and the terminator. TakeBuffer adopts the block, so the test must
  // not free it.
  auto* adopted = static_cast<char16*>(std::malloc(4 * sizeof(char16)));
  std::memcpy(adopted, u"xyz", 4 * sizeof(char16));
  text.TakeBuffer(adopted, true);
  EXPECT_TRUE(text.IsWide());
  EXPECT_EQ(text.length(), 3);

  CmString* clone = text.Clone();
  EXPECT_TRUE(clone->IsWide());
  EXPECT_TRUE(clone->IsEqual(&text));
  clone->release();
}

TEST(CmStringTest, AnswersTheTextInterfaces)
{
  auto* text = new CmString;
  IStringResult* result = QueryInterface<IStringResult>(static_cast<CmObject*>(text));
  ASSERT_NE(result, nullptr);
  // One reference from new and one from the query. Each successful query is paired with a release
  // below, which brings the count back to 1 before the last one.
  EXPECT_EQ(text->getRefCount(), 2);
  result->setText("from result");
  EXPECT_STREQ(text->Text8(), "from result");
  IString* string = QueryInterface<IString>(result);
  ASSERT_NE(string, nullptr);
  string->setText16(u"wide");
  EXPECT_TRUE(string->isWideString());
  // Reading 8-bit text through the interface narrows the shared string, so the CmString reports
  // the new width too.
  EXPECT_STREQ(string->getText8(), "wide");
  EXPECT_FALSE(text->IsWide());
  // The framework object behind either interface is this string.
  EXPECT_EQ(AsFObject(string), static_cast<FObject*>(text));
  string->release();
  result->release();
  EXPECT_EQ(text->getRefCount(), 1);
  text->release();
}

TEST(CmStringTest, ArchiveTextFormKeepsTheWidth)
{
  for (bool wide : {false, true})
  {
    CmString text = wide ? CmString(u"Größe") : CmString("plain");
    FMemoryStream stream;
    ASSERT_TRUE(WriteStringToStream(text, &stream));
    stream.rewind();
    CmString back;
    ASSERT_TRUE(ReadStringFromStream(back, &stream));
    EXPECT_EQ(back.IsWide(), wide);
    EXPECT_TRUE(back.IsEqual(&text));
  }
}

TEST(CmRegularExpressionTest, PersistsExpressionAndFlag)
{
  CmRegularExpression expression;
  EXPECT_TRUE(StoredCaseFlag(expression));
  expression.SetExpression(String(u"^take-[0-9]+$"));
  expression.SetCaseSensitive(false);
  for (int16 order : {0, 1})
  {
    FMemoryStream stream;
    stream.setByteOrder(order);
    ASSERT_TRUE(expression.WriteData(&stream));
    // The text form, then a 16-bit boolean.
    ASSERT_GE(stream.size(), 2);
    // A false flag is two zero bytes in either byte order, so the same check serves both passes.
    EXPECT_EQ(stream.data()[stream.size() - 1] | stream.data()[stream.size() - 2], 0);
    stream.rewind();
    CmRegularExpression back;
    ASSERT_TRUE(back.ReadData(&stream));
    EXPECT_FALSE(StoredCaseFlag(back));
    EXPECT_EQ(back.GetExpression().compare(expression.GetExpression()), 0);
  }
  // A text that cannot be read leaves the flag unread and unchanged.
  unsigned char damaged[] = {0x10, 0, 0, 0, 'a'};
  FMemoryStream stream(damaged, sizeof damaged);
  CmRegularExpression back;
  EXPECT_FALSE(back.ReadData(&stream));
  EXPECT_TRUE(StoredCaseFlag(back));

  CmRegularExpression* clone = expression.Clone();
  EXPECT_FALSE(StoredCaseFlag(*clone));
  EXPECT_EQ(clone->GetExpression().compare(expression.GetExpression()), 0);
  // Copies with the same expression and flag still do not count as equal; the fields have to be
  // compared one by one.
  EXPECT_FALSE(clone->IsEqual(&expression));
  clone->release();
}
} // namespace
} // namespace Tolvarine
