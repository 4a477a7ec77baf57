#include "core/text/StringUtilities.h"

#include "core/runtime/MemoryAllocation.h"
#include "core/text/WidthsTestSupport.h"

#include <QByteArray>
#include <QDataStream>
#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QTime>
#include <QUrl>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
template<class T> std::basic_string<T> W(std::string const& ascii)
{
  return std::basic_string<T>(ascii.begin(), ascii.end());
}

template<class T> std::string Ascii(T const* s)
{
  std::string out;
  for (; *s; ++s)
    out += static_cast<char>(*s);
  return out;
}

// The Base64 text of a variant written by hand in the stored stream form.
std::string Stored(quint32 type, QByteArray const& payload)
{
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_5_6);
  out << type << qint8(0);
  bytes.append(payload);
  return bytes.toBase64().toStdString();
}
} // namespace

TEST(StringUtilities, BoundedCopies)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        std::basic_string<T> const src = W<T>("abcdef");
        T buffer[8];
        std::fill(buffer, buffer + 8, T('#'));
        EXPECT_EQ(Strcpy(buffer, src.c_str(), 0, false), buffer);
        EXPECT_EQ(buffer[0], T('#'));
        Strcpy(buffer, src.c_str(), 1, false);
        EXPECT_EQ(buffer[0], T(0));
        EXPECT_EQ(buffer[1], T('#'));
        Strcpy(buffer, src.c_str(), 5, false);
        EXPECT_EQ(Ascii(buffer), "abcd");
        EXPECT_EQ(buffer[5], T('#'));
        std::fill(buffer, buffer + 8, T('#'));
        Strcpy(buffer, W<T>("ab").c_str(), 8, true);
        for (int i = 2; i < 8; ++i)
          EXPECT_EQ(buffer[i], T(0)) << i;

        T joined[16];
        T* end = StrcpyEx(joined, W<T>("ab").c_str());
        EXPECT_EQ(end, joined + 2);
        EXPECT_EQ(StrcatEx(joined, W<T>("cde").c_str()), joined + 5);
        EXPECT_EQ(Ascii(joined), "abcde");

        T made[4];
        std::basic_string<T> const withNul = W<T>(std::string("a\0bcd", 5));
        EXPECT_EQ(MakeString(made, 4, withNul.c_str(), 5), 3);
        EXPECT_EQ(made[1], T(0));
        EXPECT_EQ(made[2], T('b'));
        EXPECT_EQ(made[3], T(0));
        EXPECT_EQ(MakeString(made, 0, withNul.c_str(), 5), 0);

        T* dup = Strnewdup(src.c_str());
        EXPECT_EQ(Ascii(dup), "abcdef");
        delete[] dup;
        dup = Strnewdup(static_cast<T const*>(nullptr));
        EXPECT_EQ(dup[0], T(0));
        delete[] dup;
      });
}

TEST(StringUtilities, ReplacingAndCounting)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        std::basic_string<T> text = W<T>("a.b,c.d");
        EXPECT_EQ(ReplaceChars(&text[0], W<T>(".,").c_str(), T('_')), 3);
        EXPECT_EQ(Ascii(text.c_str()), "a_b_c_d");
        EXPECT_EQ(ReplaceChar(&text[0], T('_'), T('-')), 3);
        Inverse(&text[0]);
        EXPECT_EQ(Ascii(text.c_str()), "d-c-b-a");
        EXPECT_EQ(CountChar(text.c_str(), T('-')), 3);
        EXPECT_EQ(CountSubStrings(W<T>("aaaa").c_str(), W<T>("aa").c_str()), 2);
        EXPECT_EQ(CountSubStrings(W<T>("aaaa").c_str(), W<T>("").c_str()), 0);
        EXPECT_EQ(CountSubStrings(W<T>("abcab").c_str(), W<T>("ab").c_str()), 2);
        EXPECT_EQ(FindLastOf(W<T>("a/b.c/d").c_str(), W<T>("/.").c_str()), 5);
        EXPECT_EQ(FindLastOf(W<T>("abc").c_str(), W<T>("x").c_str()), -1);
      });
}

TEST(StringUtilities, ComparingAndTrimming)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        EXPECT_TRUE(AreEqual(W<T>("Abc").c_str(), W<T>("aBC").c_str(), false));
        EXPECT_FALSE(AreEqual(W<T>("Abc").c_str(), W<T>("aBC").c_str(), true));
        EXPECT_LT(Compare(W<T>("a").c_str(), W<T>("b").c_str(), true), 0);
        EXPECT_EQ(Compare(W<T>("ABC").c_str(), W<T>("abc").c_str(), false), 0);

        std::basic_string<T> const text = W<T>("  ab c ");
        std::basic_string<T> const set = W<T>(" ");
        struct
        {
          int flags;
          int offset;
          int length;
        } const cases[] = {{1, 2, 5}, {4, 0, 6}, {5, 2, 4}, {0, 0, 7}};
        for (auto const& c : cases)
        {
          int length = -1;
          EXPECT_EQ(FindTrimmedSubString(text.c_str(), &length, set.c_str(), c.flags),
                    text.c_str() + c.offset);
          EXPECT_EQ(length, c.length) << c.flags;
        }
        int length = -1;
        std::basic_string<T> const blanks = W<T>("   ");
        FindTrimmedSubString(blanks.c_str(), &length, set.c_str(), 5);
        EXPECT_EQ(length, 0);
        // The counted form stops at its length, not at the NUL.
        EXPECT_EQ(FindTrimmedSubString(text.c_str(), 4, &length, set.c_str(), 5), text.c_str() + 2);
        EXPECT_EQ(length, 2);
      });
  EXPECT_TRUE(IsPureAscii(""));
  EXPECT_TRUE(IsPureAscii("Plain text ~"));
  EXPECT_FALSE(IsPureAscii("tab\there"));
  EXPECT_FALSE(IsPureAscii("caf\xc3\xa9"));
}

TEST(StringUtilities, IntegerLists)
{
  ForBothWidths(
      [](auto unit)
      {
        using T = decltype(unit);
        std::basic_string<T> const text = W<T>("x12-3,45");
        int count = -1;
        int* values = StringToIntVector(text.c_str(), &count);
        ASSERT_EQ(count, 3);
        EXPECT_EQ(std::vector<int>(values, values + count), (std::vector<int>{12, 3, 45}));
        free_ex(values);
        values = StringToIntVector(W<T>("none").c_str(), &count);
        EXPECT_EQ(count, 0);
        free_ex(values);
        // A run too long for 32 bits saturates instead of wrapping.
        values = StringToIntVector(W<T>("99999999999 7").c_str(), &count);
        ASSERT_EQ(count, 2);
        EXPECT_EQ(values[0], 2147483647);
        EXPECT_EQ(values[1], 7);
        free_ex(values);

        TVector<int> signedValues;
        signedValues.Append(99);
        EXPECT_EQ(StringToIntVector(text.c_str(), signedValues), 3);
        EXPECT_EQ(std::vector<int>(signedValues.begin(), signedValues.end()), (std::vector<int>{12, -3, 45}));
        EXPECT_EQ(StringToIntVector(W<T>("a - -7 --8 -99999999999").c_str(), signedValues), 3);
        EXPECT_EQ(std::vector<int>(signedValues.begin(), signedValues.end()),
                  (std::vector<int>{-7, -8, -2147483647 - 1}));

        int const list[] = {1, -20, 300};
        EXPECT_EQ(Ascii(StringFromIntVector(list, 3, T(';')).c_str()), "1;-20;300");
        EXPECT_TRUE(StringFromIntVector(list, 0, T(';')).IsEmpty());
      });
}

TEST(StringUtilities, HashValue)
{
  EXPECT_EQ(GetHashValue("AB", 2, 100000, true), 1106u);
  EXPECT_EQ(GetHashValue("AB", 2, 100000, false), 1106u);
  EXPECT_EQ(GetHashValue("ab", 2, 100000, true), 1650u);
  EXPECT_EQ(GetHashValue("ab", 2, 100000, false), 1106u);
  EXPECT_EQ(GetHashValue(u"ab", 2, 100000, true), 1650u);
  EXPECT_EQ(GetHashValue("ab", 0, 100000, true), 0u);
  EXPECT_EQ(GetHashValue("ab", 2, 0, true), 0u);
  // 8-bit units count as signed bytes, UTF-16 units unsigned.
  EXPECT_EQ(GetHashValue("\xe9", 1, 0xFFFFFFFFu, true), (0xFFFFFFE9u ^ 0xF0u) & 0x0FFFFFFFu);
  EXPECT_EQ(GetHashValue(u"\u00e9", 1, 0xFFFFFFFFu, true), 0xE9u);
  // Long texts keep the high nibble folded away.
  EXPECT_LT(GetHashValue("a long enough text to fold the high bits", 40, 0xFFFFFFFFu, true), 0x10000000u);
}

TEST(StringUtilities, DurationTexts)
{
  struct
  {
    int ms;
    char const* text;
  } const cases[] = {
      {0, "0 ms"},
      {1, "0.0 s"},
      {1234, "1.2 s"},
      {9999, "9.9 s"},
      {10000, "10 s"},
      {10499, "10 s"},
      {10500, "11 s"},
      {59999, "1 mn 0 s"},
      {61000, "1 mn 1 s"},
      {3600000, "1 h 0 s"},
      {3661000, "1 h 1 mn 1 s"},
      {-1234, "-1.2 s"},
      {2147483647, "596 h 31 mn 24 s"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.ms);
    char text8[kMillisecondsTextCapacity];
    char16_t text16[kMillisecondsTextCapacity];
    StringFromMilliseconds(text8, c.ms);
    StringFromMilliseconds(text16, c.ms);
    EXPECT_EQ(std::string(text8), c.text);
    EXPECT_EQ(Ascii(text16), c.text);
    EXPECT_EQ(StringFromMilliseconds(c.ms), QString(c.text));
  }
}

TEST(StringUtilities, Ampersands)
{
  EXPECT_EQ(CopyWithEscapedAmpersand("Save & Quit &File"), QString("Save && Quit &&File"));
  struct
  {
    char const* text;
    char const* result;
  } const cases[] = {
      {"&File", "File"},        {"Save && Quit", "Save & Quit"},
      {"No marks", "No marks"}, {"&Save && &Quit", "Save & Quit"},
      {"a~~b && c", "a&b & c"}, {"a~~b &c", "a~~b c"},
  };
  for (auto const& c : cases)
    EXPECT_EQ(RemoveAmpersandSmart(c.text), QString(c.result)) << c.text;
}

TEST(StringUtilities, VariantTextsRoundTrip)
{
  QVariant const values[] = {
      QVariant(true),
      QVariant(-42),
      QVariant(42u),
      QVariant(-(qlonglong(1) << 40)),
      QVariant(qulonglong(1) << 63),
      QVariant(3.25),
      QVariant(QString("caf\u00e9")),
      QVariant(QByteArray("\x00\x01", 2)),
      QVariant(QStringList{"a", "", "b"}),
      QVariant(QDate(2016, 2, 29)),
      QVariant(QTime(12, 34, 56, 789)),
      QVariant(QDateTime(QDate(2016, 2, 29), QTime(1, 2, 3), Qt::UTC)),
      QVariant(QPoint(-3, 4)),
      QVariant(QSize(5, 6)),
      QVariant(QRect(1, 2, 3, 4)),
      QVariant(QUrl("https://example.org/x")),
  };
  for (QVariant const& v : values)
  {
    SCOPED_TRACE(v.typeName());
    TString<char> const text = AStringFromVariant(v);
    QVariant const back = QVariantFromString(text.c_str());
    EXPECT_EQ(back.userType(), v.userType());
    EXPECT_EQ(back, v);
  }
  EXPECT_FALSE(QVariantFromString(AStringFromVariant(QVariant()).c_str()).isValid());
}

// The text form is the Qt 5.6 stream form whatever Qt runs: stored texts read the same everywhere.
TEST(StringUtilities, VariantTextUsesTheFixedStreamVersion)
{
  QByteArray expected;
  {
    QDataStream out(&expected, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC));
  }
  TString<char> const text =
      AStringFromVariant(QVariant(QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC)));
  EXPECT_EQ(std::string(text.c_str()), expected.toBase64().toStdString());
  // Integers: type 2, not null, 4 bytes big-endian.
  EXPECT_EQ(std::string(AStringFromVariant(QVariant(1)).c_str()),
            QByteArray("\x00\x00\x00\x02\x00\x00\x00\x00\x01", 9).toBase64().toStdString());
}

TEST(StringUtilities, VariantTextsRefuseOtherTypes)
{
  QByteArray userType;
  {
    QDataStream out(&userType, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << QByteArray("QObject*");
  }
  QByteArray nestedList;
  {
    QDataStream out(&nestedList, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << quint32(1) << QVariant(5);
  }
  QByteArray hugeCount;
  {
    QDataStream out(&hugeCount, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_6);
    out << quint32(0xFFFFFFF0u) << QString("only one");
  }
  std::string const refused[] = {
      Stored(QMetaType::User, userType),           // a type named by the text
      Stored(QMetaType::QVariantList, nestedList), // containers of arbitrary variants
      Stored(QMetaType::QVariantMap, QByteArray(4, '\0')),
      Stored(QMetaType::QColor, QByteArray(10, '\0')),
      Stored(QMetaType::QStringList, hugeCount),                     // a count the data does not hold
      Stored(QMetaType::QString, QByteArray("\x00\x00\x00\x09", 4)), // odd byte count
      Stored(QMetaType::Int, QByteArray("\x01", 1)),                 // cut short
      "",
      "!!!",
      "AAAA",
  };
  for (std::string const& text : refused)
  {
    SCOPED_TRACE(text);
    EXPECT_FALSE(QVariantFromString(text.c_str()).isValid());
  }
  EXPECT_FALSE(QVariantFromString(nullptr).isValid());
}
