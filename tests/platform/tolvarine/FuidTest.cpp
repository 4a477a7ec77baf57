/*
 * Checks a 16-byte identifier type: its plain and braced hexadecimal texts, its split into four
 * 32-bit integers and back, copying through a raw byte array, and strict parsing. The bytes 0 to
 * 15 serve both as known input and as the expected parse result, so two swapped bytes would show
 * in the text. The braced form is also compared with what a python3 child process prints, so
 * python3 must be on the path. The last test covers the atomic add.
 */
#include "platform/tolvarine/FUnknown.h"

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Tolvarine;

namespace
{
FUID Counting()
{
  FUID id;
  for (int i = 0; i < 16; ++i)
    id.data[i] = static_cast<uint8_t>(i);
  return id;
}

// Python's reading of the same 16 bytes as a UUID, upper-cased.
std::string PythonRegistryText(FUID const& id)
{
  // The bytes go over as decimal numbers with a trailing comma, which a Python list accepts: 1 and
  // 2 become [1,2,].
  QString bytes;
  for (uint8_t b : id.data)
    bytes += QString::number(b) + ",";
  QProcess python;
  python.start(QStringLiteral("python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import uuid; print('{' + str(uuid.UUID(bytes=bytes([%1]))).upper() + '}')")
                    .arg(bytes)});
  // Without python3 the output stays empty, so the caller's comparison fails instead of the test
  // hanging.
  python.waitForFinished(30000);
  return python.readAllStandardOutput().trimmed().toStdString();
}
} // namespace

TEST(FuidTest, TextsOfTheCountingBytes)
{
  FUID const id = Counting();
  char text[33];
  id.toString(text);
  EXPECT_STREQ(text, "000102030405060708090A0B0C0D0E0F");
  // 32 digits, 4 hyphens and 2 braces make 38 characters, plus the terminating zero.
  char registry[39];
  id.toRegistryString(registry);
  EXPECT_STREQ(registry, "{00010203-0405-0607-0809-0A0B0C0D0E0F}");
  EXPECT_EQ(registry, PythonRegistryText(id));
  // A null destination must be tolerated; getting past this call is the check.
  id.toString(nullptr);
}

TEST(FuidTest, RegistryTextAgreesWithPythonForGeneratedIds)
{
  for (int i = 0; i < 3; ++i)
  {
    FUID id;
    ASSERT_TRUE(id.generate());
    EXPECT_TRUE(id.isValid());
    char registry[39];
    id.toRegistryString(registry);
    EXPECT_EQ(registry, PythonRegistryText(id));
  }
}

TEST(FuidTest, FourIntegersAndBack)
{
  constexpr FUID one(1, 0, 0, 0);
  static_assert(one.data[3] == 1 && one.data[0] == 0, "most significant byte first");
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(one.data[i], i == 3 ? 1 : 0) << i;
  EXPECT_TRUE(one.isValid());
  EXPECT_FALSE(FUID().isValid());

  FUID const id(0x01020304, 0xA0B0C0D0, 0xDEADBEEF, 0x00000046);
  EXPECT_EQ(id.getLong1(), 0x01020304u);
  EXPECT_EQ(id.getLong2(), 0xA0B0C0D0u);
  EXPECT_EQ(id.getLong3(), 0xDEADBEEFu);
  EXPECT_EQ(id.getLong4(), 0x00000046u);
  uint32 l1 = 0, l2 = 0, l3 = 0, l4 = 0;
  id.to4Int(l1, l2, l3, l4);
  EXPECT_EQ(FUID(l1, l2, l3, l4), id);

  TUID raw;
  id.toTUID(raw);
  FUID copy;
  copy.fromTUID(raw);
  EXPECT_EQ(copy, id);
  EXPECT_TRUE(id.Equals(raw));
}

TEST(FuidTest, FromStringTakesOnlyThirtyTwoHexadecimalDigits)
{
  struct Case
  {
    char const* text;
    bool accepted;
  };
  Case const cases[] = {
      {"000102030405060708090A0B0C0D0E0F", true},
      {"000102030405060708090a0b0c0d0e0f", true},
      {"000102030405060708090A0B0C0D0E0", false},   // 31
      {"000102030405060708090A0B0C0D0E0F0", false}, // 33
      {"", false},
      {"000102030405060708090A0B0C0D0EXY", false},
      {"0001020304050607-8090A0B0C0D0E0F", false},
      {"00010203040506070809 A0B0C0D0E0F", false},
  };
  for (Case const& c : cases)
  {
    // The preset value differs from the counting bytes, so a parser that stored digits before
    // finding a bad one would be caught. The text ending in XY, for instance, goes wrong only at
    // its 31st character.
    FUID id(0xFFFFFFFF, 0xEEEEEEEE, 0xDDDDDDDD, 0xCCCCCCCC);
    FUID const before = id;
    EXPECT_EQ(id.fromString(c.text), c.accepted) << c.text;
    EXPECT_EQ(id, c.accepted ? Counting() : before) << c.text;
  }
  FUID id;
  EXPECT_FALSE(id.fromString(nullptr));
}

TEST(FuidTest, AtomicAddAnswersTheNewValue)
{
  int32 value = 5;
  EXPECT_EQ(AtomicAdd32(value, 3), 8);
  // The answer is the value after the addition: 5 + 3 = 8, then 8 - 10 = -2.
  EXPECT_EQ(AtomicAdd32(value, -10), -2);
  EXPECT_EQ(value, -2);
}
