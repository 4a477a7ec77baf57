/*
 * Checks conversions between 8-bit strings, UTF-16 strings and the Qt types. Small helpers turn
 * results into vectors of plain numbers over their full length, so embedded NULs and broken
 * sequences compare exactly. Two ways of treating bad input are kept apart: the string
 * constructors fall back to copying unit by unit, while ConvertToUtf8 and ConvertFromUtf8 keep the
 * part before the fault.
 */
#include "core/text/StringConversion.h"

#include <QDebug>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Units = std::vector<unsigned short>;
using Bytes = std::vector<unsigned char>;

Units UnitsOf(TString<char16_t> const& s)
{
  return Units(s.c_str(), s.c_str() + s.GetLength());
}

Bytes BytesOf(TString<char> const& s)
{
  return Bytes(s.c_str(), s.c_str() + s.GetLength());
}

Bytes BytesOf(QByteArray const& b)
{
  return Bytes(b.begin(), b.end());
}

std::string Chars(Bytes const& b)
{
  return std::string(b.begin(), b.end());
}

std::u16string Wide(Units const& u)
{
  return std::u16string(u.begin(), u.end());
}

// The capacity is compared in bytes, two for each unit and for the terminator: 2 units need (2 +
// 1) * 2 = 6 before rounding.
int Capacity(TString<char16_t> const& s)
{
  return s.GetStringRef()->m_capacity;
}

// Compares addresses, not contents: the string must be the one shared empty string and not an
// allocation of its own.
bool SharesEmpty(TString<char16_t> const& s)
{
  return s.GetStringRef() == TString<char16_t>::null()->GetStringRef();
}
} // namespace

TEST(StringConversion, WideningFromUtf8FallsBackToBytes)
{
  // A lone E9 is not valid UTF-8, so each byte becomes a unit; ED A0 80 would encode a surrogate
  // and is refused too. F0 9F 8E B5 is U+1F3B5: less 10000 that is F3B5, whose upper bits 3C and
  // lower ten bits 3B5 give D83C and DFB5.
  struct
  {
    Bytes bytes;
    Units units;
  } const cases[] = {
      {{0xC3, 0xA9}, {0xE9}},
      {{0xE9}, {0xE9}},
      {{0x41, 0xE9, 0x42}, {0x41, 0xE9, 0x42}},
      {{0xF0, 0x9F, 0x8E, 0xB5}, {0xD83C, 0xDFB5}},
      {{0xED, 0xA0, 0x80}, {0xED, 0xA0, 0x80}},
      {{0x61, 0x00, 0x62}, {0x61, 0x00, 0x62}}, // valid: the NUL is kept
      {{0xE9, 0x00, 0x41}, {0xE9}},             // widening stops at a NUL
      {{}, {}},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    std::string const text = Chars(c.bytes);
    TString<char16_t> counted(text.c_str(), length_t(static_cast<int>(text.size())));
    EXPECT_EQ(UnitsOf(counted), c.units);
    EXPECT_EQ(counted.c_str()[counted.GetLength()], 0);
    // Exactly one allocation of the final size.
    EXPECT_EQ(Capacity(counted), TString<char16_t>::RoundBufferSize((counted.GetLength() + 1) * 2));
    // The constructor without a length ends at the first NUL, so inputs with a NUL inside are
    // tested only through the counted one.
    if (text.find('\0') == std::string::npos && !text.empty())
    {
      TString<char16_t> plain(text.c_str());
      EXPECT_EQ(UnitsOf(plain), c.units);
      EXPECT_EQ(UnitsOf(TString<char>(text.c_str()).to_wstr()), c.units);
    }
  }
  EXPECT_TRUE(SharesEmpty(TString<char16_t>(static_cast<char const*>(nullptr))));
}

TEST(StringConversion, NarrowingToUtf8FallsBackToLowBytes)
{
  // A lone low surrogate, DC00, is still encoded as three bytes; a high surrogate at the end
  // causes the fallback. There E9 stays one byte instead of becoming C3 A9, and 200 has the low
  // byte 0, which ends the text after 41 42.
  struct
  {
    Units units;
    Bytes bytes;
  } const cases[] = {
      {{0x41, 0xE9}, {0x41, 0xC3, 0xA9}},
      {{0xD83C, 0xDFB5}, {0xF0, 0x9F, 0x8E, 0xB5}},
      {{0xDC00}, {0xED, 0xB0, 0x80}},
      {{0x41, 0xE9, 0xD801}, {0x41, 0xE9, 0x01}},   // ends in a high surrogate: low bytes
      {{0x41, 0x142, 0x200, 0xD800}, {0x41, 0x42}}, // low bytes stop at a zero low byte
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.units));
    std::u16string const text = Wide(c.units);
    EXPECT_EQ(BytesOf(TString<char>(text.c_str())), c.bytes);
    EXPECT_EQ(BytesOf(TString<char>(text.c_str(), length_t(static_cast<int>(text.size())))), c.bytes);
    EXPECT_EQ(BytesOf(TString<char16_t>(text.c_str()).to_astr()), c.bytes);
    EXPECT_EQ(BytesOf(TString<char16_t>(text.c_str()).qByteArray()), c.bytes);
  }
}

TEST(StringConversion, PrefixKeepingConversions)
{
  // ConvertToUtf8 keeps everything before a final high surrogate.
  std::u16string const cut = {0x41, 0xE9, 0xD800};
  EXPECT_EQ(BytesOf(ConvertToUtf8(cut.c_str())), (Bytes{0x41, 0xC3, 0xA9}));
  // The old contents show that the output is replaced even when the input is empty or null.
  TString<char> out("stale");
  ConvertToUtf8(u"", out);
  EXPECT_EQ(out.GetLength(), 0);
  ConvertToUtf8(static_cast<char16_t const*>(nullptr), out);
  EXPECT_EQ(out.GetLength(), 0);
  ConvertToUtf8(u"\u20AC", out);
  EXPECT_EQ(BytesOf(out), (Bytes{0xE2, 0x82, 0xAC}));
  EXPECT_EQ(BytesOf(ConvertToUtf8(std::u16string{0xD800}.c_str())), Bytes{});

  // Decoding stops at the first bad byte: in 61 62 FF 63 the final 63 is lost, although it is
  // valid by itself.
  struct
  {
    char const* text;
    Units units;
  } const decodes[] = {
      {"\x61\x62\xFF\x63", {0x61, 0x62}},
      {"caf\xC3\xA9", {0x63, 0x61, 0x66, 0xE9}},
      {"\xE9", {}},
      {"a\xED\xA0\x80z", {0x61}},
      {"", {}},
  };
  for (auto const& d : decodes)
  {
    SCOPED_TRACE(d.text);
    EXPECT_EQ(UnitsOf(ConvertFromUtf8(d.text)), d.units);
    TString<char16_t> wide(u"stale");
    ConvertFromUtf8(d.text, wide);
    EXPECT_EQ(UnitsOf(wide), d.units);
    QString q;
    ConvertFromUtf8(d.text, q);
    EXPECT_EQ(Units(q.utf16(), q.utf16() + q.size()), d.units);
  }
  EXPECT_EQ(ConvertFromUtf8(static_cast<char const*>(nullptr)).GetLength(), 0);
}

TEST(StringConversion, CountUtf8Char)
{
  // The count is in UTF-16 units, so a four-byte character counts 2. Bad or cut input gives 0 for
  // the whole text: with two bytes of 61 C3 A9, even the valid 61 is not counted. A length of -1
  // means up to the NUL.
  struct
  {
    char const* bytes;
    int n;
    int count;
  } const cases[] = {{"\x61\xC3\xA9", -1, 2}, {"\xC3", -1, 0},        {"\xF0\x9F\x8E\xB5", -1, 2},
                     {"\x61\xC3\xA9", 1, 1},  {"\x61\xC3\xA9", 2, 0}, {"", -1, 0},
                     {"abc", 0, 0},           {"\xED\xA0\x80", -1, 0}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.bytes << " " << c.n);
    EXPECT_EQ(CountUft8Char(c.bytes, c.n), c.count);
  }
}

TEST(StringConversion, LimitedUtf8)
{
  // n limits bytes, and a character that does not fit whole is dropped: two euro signs take 6
  // bytes, so a limit of 5 leaves one, 3 bytes long. -1 means no limit.
  struct
  {
    QString text;
    int n;
    QByteArray bytes;
  } const cases[] = {
      {QString::fromUtf16(u"a\u00E9"), 2, QByteArray("a")},
      {QString::fromUtf16(u"a\u00E9"), 3, QByteArray("a\xC3\xA9")},
      {QString::fromUtf16(u"\u00E9"), 1, QByteArray()},
      {QString::fromUtf16(u"\u20AC\u20AC"), 5, QByteArray("\xE2\x82\xAC")},
      {QString("abcdef"), 4, QByteArray("abcd")},
      {QString("abc"), 0, QByteArray()},
      {QString("abc"), -1, QByteArray("abc")},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.text.toStdString() << " " << c.n);
    QByteArray const got = GetLimitedUtf8(c.text, c.n);
    EXPECT_EQ(BytesOf(got), BytesOf(c.bytes));
  }
}

TEST(StringConversion, ByteWidening)
{
  TString<char16_t> const literal = WStrA("twenty-one characters");
  EXPECT_EQ(literal.GetLength(), 21);
  EXPECT_EQ(std::u16string(literal.c_str()), u"twenty-one characters");
  EXPECT_TRUE(SharesEmpty(WStrA(TLiteral("", 0))));
  // No UTF-8 decoding: every byte is a unit.
  EXPECT_EQ(UnitsOf(WStrA("\xC3\xA9")), (Units{0xC3, 0xA9}));

  struct
  {
    char const* bytes;
    int n;
    Units units;
  } const cases[] = {{"abc", -1, {0x61, 0x62, 0x63}},
                     {"abc", 2, {0x61, 0x62}},
                     {"ab\0c", 4, {0x61, 0x62}},
                     {"\xE9", 1, {0xE9}}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(UnitsOf(WStrA1(c.bytes, c.n)), c.units);
  }
  EXPECT_TRUE(SharesEmpty(WStrA1("abc", 0)));

  // n and the result leave out the terminator, which is written even for a zero or negative n, so
  // dst needs room for one unit more than is copied.
  struct
  {
    char const* src;
    int n;
    int written;
    Units units; // including the terminator
  } const fast[] = {{"abc", 2, 2, {0x61, 0x62, 0}},
                    {"abc", 5, 3, {0x61, 0x62, 0x63, 0}},
                    {"abc", 0, 0, {0}},
                    {"abc", -4, 0, {0}},
                    {"\xE9x", 2, 2, {0xE9, 0x78, 0}}};
  for (auto const& f : fast)
  {
    SCOPED_TRACE(testing::Message() << f.src << " " << f.n);
    char16_t dst[8];
    // No case expects this value, so a missing terminator shows up in the comparison.
    std::fill(std::begin(dst), std::end(dst), char16_t(0x7777));
    EXPECT_EQ(FastAnsiToWide(f.src, dst, f.n), f.written);
    EXPECT_EQ(Units(dst, dst + f.units.size()), f.units);
  }

  char16_t const wide[] = {0x61, 0x1E9, 0x300, 0x62, 0};
  char narrow[8];
  // Low bytes are copied until one is 0: 1E9 gives E9 and 300 gives 0, so the 62 is not reached. A
  // limit of 1 still puts a terminator behind the a, which makes two chars written.
  EXPECT_EQ(FastWideToAnsi(wide, narrow, 8), 2);
  EXPECT_EQ(std::string(narrow), "a\xE9");
  EXPECT_EQ(FastWideToAnsi(wide, narrow, 1), 1);
  EXPECT_EQ(std::string(narrow), "a");
}

TEST(StringConversion, AdapterKeepsOrConverts)
{
  // When the widths match, the adapter hands back the caller's own pointer, so the source must
  // outlive it. A null source gives a readable empty string.
  char16_t const* wide = u"own width";
  TXString<char16_t> kept(wide);
  EXPECT_EQ(kept.c_str(), wide);
  TXString<char16_t> converted("caf\xC3\xA9");
  EXPECT_EQ(std::u16string(converted.c_str()), u"caf\u00E9");
  TXString<char16_t> none(static_cast<char16_t const*>(nullptr));
  ASSERT_NE(none.c_str(), nullptr);
  EXPECT_EQ(none.c_str()[0], 0);
  TXString<char16_t> noneOther(static_cast<char const*>(nullptr));
  EXPECT_EQ(noneOther.c_str()[0], 0);

  char const* narrow = "bytes";
  TXString<char> keptNarrow(narrow);
  EXPECT_EQ(keptNarrow.c_str(), narrow);
  TXString<char> narrowed(u"\u20AC");
  EXPECT_EQ(std::string(narrowed.c_str()), "\xE2\x82\xAC");
  EXPECT_EQ(g_nullWchar[0], 0);
}

TEST(StringConversion, QtTypes)
{
  // The explicit size of 4 keeps the NUL and the b behind it in the QString.
  QString const withNul = QString::fromUtf16(u"a\u00E9\0b", 4);
  TString<char16_t> const w = WStr(withNul);
  EXPECT_EQ(UnitsOf(w), (Units{0x61, 0xE9, 0, 0x62}));
  EXPECT_EQ(w.qString(), withNul);
  TString<char> const a = AStr(withNul);
  EXPECT_EQ(BytesOf(a), (Bytes{0x61, 0xC3, 0xA9, 0, 0x62}));
  // The 8-bit forms stop at the first NUL byte.
  EXPECT_EQ(a.qString(), QString::fromUtf16(u"a\u00E9"));
  EXPECT_EQ(BytesOf(a.qByteArray()), (Bytes{0x61, 0xC3, 0xA9}));
  EXPECT_EQ(BytesOf(w.qByteArray()), (Bytes{0x61, 0xC3, 0xA9}));

  EXPECT_EQ(BytesOf(ConvertToUtf8(QString::fromUtf16(u"\u00E9t\u00E9"))),
            (Bytes{0xC3, 0xA9, 0x74, 0xC3, 0xA9}));
  EXPECT_EQ(BytesOf(ConvertToAscii(QString::fromUtf16(u"\u00E9t\u00E9"))), (Bytes{0xE9, 0x74, 0xE9}));
  EXPECT_EQ(WStr(QString()).GetLength(), 0);
  EXPECT_EQ(AStr(QString()).GetLength(), 0);

  // Sharing conversions.
  TString<char> const s("same");
  // Equal addresses show that a conversion to the same width shares the buffer and copies nothing.
  EXPECT_EQ(s.to_astr().c_str(), s.c_str());
  TString<char16_t> const t(u"same");
  EXPECT_EQ(t.to_wstr().c_str(), t.c_str());
}

TEST(StringConversion, DebugStreamsLikeQString)
{
  TString<char> const a("caf\xC3\xA9");
  TString<char16_t> const w(u"wide");
  struct
  {
    bool quote, space;
  } const settings[] = {{true, true}, {false, true}, {true, false}, {false, false}};
  for (auto const& st : settings)
  {
    SCOPED_TRACE(testing::Message() << st.quote << st.space);
    // The output of QString under the same settings is the reference, so quoting and spacing need
    // not be spelled out. The inner blocks end each QDebug before the two strings are compared.
    QString ours, theirs;
    {
      QDebug d(&ours);
      d.setAutoInsertSpaces(st.space);
      if (!st.quote)
        d.noquote();
      d << a << w << 1;
      // Streaming a TString must leave the caller's spacing setting as it was, or whatever is
      // streamed next would be spaced differently.
      EXPECT_EQ(d.autoInsertSpaces(), st.space);
    }
    {
      QDebug d(&theirs);
      d.setAutoInsertSpaces(st.space);
      if (!st.quote)
        d.noquote();
      d << a.qString() << w.qString() << 1;
    }
    EXPECT_EQ(ours, theirs);
  }
}
