/*
 * Tests conversions between UTF-8, UTF-16 and UTF-32 with fixed tables, with round trips against
 * Qt's codec, and with generated texts against a second decoder written out below. Decode and
 * Encode run a conversion twice: a pass with null targets measures, then a pass into a buffer of
 * exactly that size writes, so a wrong measurement shows up as a failed write or wrong units. The
 * UTF-32 conversions instead take the address of a source and a target cursor, and the tests check
 * where these stop. The random generators have fixed seeds, and the failing text is put in the
 * trace.
 */
#include "core/text/UnicodeConversion.h"

#include <QString>
#include <QVector>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;
using Units = std::vector<unsigned short>;

// Outcome of one Decode call. The units stay empty unless result is conversionOK, while count is
// compared for failing input too.
struct TDecoded
{
  int result;
  int count;
  Units units;
};

TDecoded Decode(Bytes const& bytes, ConversionFlags flags)
{
  TDecoded d;
  unsigned char const* begin = bytes.data();
  // Null targets turn the call into a measurement. On failure count covers the characters before
  // the bad one: 41 E9 42 gives 1, for the 'A'.
  d.result = ConvertUTF8toUTF16(begin, begin + bytes.size(), nullptr, nullptr, flags, &d.count);
  if (d.result == conversionOK)
  {
    d.units.resize(static_cast<size_t>(d.count));
    // The target has room for exactly the measured units, so a count that is too small ends in
    // targetExhausted instead of conversionOK.
    int const written = ConvertUTF8toUTF16(begin, begin + bytes.size(), d.units.data(),
                                           d.units.data() + d.count, flags, nullptr);
    // The fatal ASSERT macros need a function that returns void, so a helper that returns a value
    // has to use EXPECT.
    EXPECT_EQ(written, conversionOK);
  }
  return d;
}

struct TEncoded
{
  int result;
  int count;
  Bytes bytes;
};

// Mirrors Decode for the other direction. The flags must be the same in both passes, because they
// decide whether a lone surrogate such as DC00 is measured as three bytes or refused.
TEncoded Encode(Units const& units, ConversionFlags flags)
{
  TEncoded e;
  unsigned short const* begin = units.data();
  e.result = ConvertUTF16toUTF8(begin, begin + units.size(), nullptr, nullptr, flags, &e.count);
  if (e.result == conversionOK)
  {
    e.bytes.resize(static_cast<size_t>(e.count));
    int const written = ConvertUTF16toUTF8(begin, begin + units.size(), e.bytes.data(),
                                           e.bytes.data() + e.count, flags, nullptr);
    EXPECT_EQ(written, conversionOK);
  }
  return e;
}

// Copies the UTF-16 units without the terminator. A character above U+FFFF counts as two units, as
// it does in the converters' output.
Units QtUnits(QString const& s)
{
  return Units(s.utf16(), s.utf16() + s.size());
}

// Each char becomes an unsigned char on the way, so a byte such as C3 compares as 0xC3 even where
// plain char is signed.
Bytes QtBytes(QByteArray const& b)
{
  return Bytes(b.begin(), b.end());
}

// Walks the text with isLegalUTF8Sequence alone.
bool CountLegal(Bytes const& b)
{
  size_t i = 0;
  while (i < b.size())
  {
    // The returned length is also the step to the next character. Zero has to end the walk, since
    // adding it to i would loop forever.
    int const n = isLegalUTF8Sequence(b.data() + i, b.data() + b.size());
    if (n == 0)
      return false;
    i += static_cast<size_t>(n);
  }
  // An empty text gets here without a single step and so counts as legal.
  return true;
}
} // namespace

// Most rows sit on either side of a limit. E0 9F 80 would spell 0x7C0, which fits in two bytes,
// while E0 A0 80 is 0x800, the first value that needs three. ED 9F BF is U+D7FF and ED A0 80 would
// be the surrogate D800; F4 8F BF BF is U+10FFFF and F4 90 80 80 lies one above it.
TEST(UnicodeConversion, LegalSequences)
{
  struct
  {
    Bytes bytes;
    // Bytes in the first character, or 0 when it is illegal or cut short. What follows a complete
    // character does not matter: E2 82 AC 41 gives 3.
    int length;
  } const cases[] = {
      {{0x00}, 1},
      {{0x7F}, 1},
      {{0x80}, 0},
      {{0xC1, 0xBF}, 0},
      {{0xC2, 0x80}, 2},
      {{0xDF, 0xBF}, 2},
      {{0xC2, 0x41}, 0},
      {{0xC2, 0xC0}, 0},
      {{0xE0, 0x9F, 0x80}, 0},
      {{0xE0, 0xA0, 0x80}, 3},
      {{0xED, 0x9F, 0xBF}, 3},
      {{0xED, 0xA0, 0x80}, 0},
      {{0xED, 0x4A, 0xA9}, 0}, // ED and F4 narrow the second byte's range: it must still be a trail
      {{0xF4, 0x41, 0x80, 0x80}, 0},
      {{0xEF, 0xBF, 0xBF}, 3},
      {{0xF0, 0x8F, 0xBF, 0xBF}, 0},
      {{0xF0, 0x90, 0x80, 0x80}, 4},
      {{0xF4, 0x8F, 0xBF, 0xBF}, 4},
      {{0xF4, 0x90, 0x80, 0x80}, 0},
      {{0xF5, 0x80, 0x80, 0x80}, 0},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, 0},
      {{0xE0, 0xA0}, 0}, // cut by the end
      {{0xE2, 0x82, 0xAC, 0x41}, 3},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(isLegalUTF8Sequence(c.bytes.data(), c.bytes.data() + c.bytes.size()), c.length);
  }
}

// The length claimed by the lead byte is checked before the trail bytes are. In 41 E9 42 the E9
// claims two more bytes and one is left, so the result is sourceExhausted although 42 is no trail
// byte; with 43 appended the claim is met and the same text becomes sourceIllegal.
TEST(UnicodeConversion, Utf8ToUtf16Cases)
{
  struct
  {
    Bytes bytes;
    // Strict and lenient agree in every row: on UTF-8 input the flag does not change the verdict,
    // not even for the encoded surrogate ED A0 80.
    int strict;
    int lenient;
    Units units; // when valid
    int count;   // measured units up to the failing character
  } const cases[] = {
      {{}, conversionOK, conversionOK, {}, 0},
      {{0x41, 0x42}, conversionOK, conversionOK, {0x41, 0x42}, 2},
      {{0xC3, 0xA9}, conversionOK, conversionOK, {0xE9}, 1},
      {{0xE2, 0x82, 0xAC}, conversionOK, conversionOK, {0x20AC}, 1},
      {{0xF0, 0x9F, 0x8E, 0xB5}, conversionOK, conversionOK, {0xD83C, 0xDFB5}, 2},
      {{0xF4, 0x8F, 0xBF, 0xBF}, conversionOK, conversionOK, {0xDBFF, 0xDFFF}, 2},
      {{0x61, 0x00, 0x62}, conversionOK, conversionOK, {0x61, 0x00, 0x62}, 3},
      {{0xE9}, sourceExhausted, sourceExhausted, {}, 0},
      {{0x41, 0xE9, 0x42}, sourceExhausted, sourceExhausted, {}, 1},
      {{0x41, 0xC3}, sourceExhausted, sourceExhausted, {}, 1},
      {{0x41, 0xE9, 0x42, 0x43}, sourceIllegal, sourceIllegal, {}, 1},
      {{0xED, 0xA0, 0x80}, sourceIllegal, sourceIllegal, {}, 0},
      // Found by fuzzing: a non-trail byte after ED or F4 was taken as part of the character.
      {{0x57, 0x20, 0x4A, 0xED, 0x4A, 0xA9}, sourceIllegal, sourceIllegal, {}, 3},
      {{0xF4, 0x41, 0x80, 0x80}, sourceIllegal, sourceIllegal, {}, 0},
      {{0x61, 0x62, 0xFF, 0x63}, sourceExhausted, sourceExhausted, {}, 2}, // 0xFF claims 5 more bytes
      {{0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, sourceIllegal, sourceIllegal, {}, 0},
      {{0xC0, 0x80}, sourceIllegal, sourceIllegal, {}, 0},
      {{0x80, 0x41}, sourceIllegal, sourceIllegal, {}, 0},
      {{0xF8, 0x88, 0x80, 0x80, 0x80}, sourceIllegal, sourceIllegal, {}, 0},
      {{0xF8, 0x88, 0x80}, sourceExhausted, sourceExhausted, {}, 0},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    TDecoded const strict = Decode(c.bytes, strictConversion);
    TDecoded const lenient = Decode(c.bytes, lenientConversion);
    EXPECT_EQ(strict.result, c.strict);
    EXPECT_EQ(lenient.result, c.lenient);
    // Compared for failing rows as well. In 57 20 4A ED 4A A9 three ASCII characters precede the
    // bad ED, so the count is 3.
    EXPECT_EQ(lenient.count, c.count);
    if (c.lenient == conversionOK)
    {
      EXPECT_EQ(lenient.units, c.units);
    }
  }
}

// Here the flags matter. Strict conversion refuses a lone surrogate, while lenient conversion
// encodes it as three bytes, DC00 becoming ED B0 80. A high surrogate at the very end is
// sourceExhausted under both flags, because its other half could still follow.
TEST(UnicodeConversion, Utf16ToUtf8Cases)
{
  struct
  {
    Units units;
    int strict;
    int lenient;
    Bytes lenientBytes;
    // Bytes measured by the lenient pass. D800 D800 DC00 gives 7: three for the lone first unit,
    // then four for the pair, which is U+10000. For 41 D800 it is 1, the byte before the
    // unfinished pair.
    int count;
  } const cases[] = {
      {{0x41}, conversionOK, conversionOK, {0x41}, 1},
      {{0x7F, 0x80}, conversionOK, conversionOK, {0x7F, 0xC2, 0x80}, 3},
      {{0x7FF, 0x800}, conversionOK, conversionOK, {0xDF, 0xBF, 0xE0, 0xA0, 0x80}, 5},
      {{0xFFFF}, conversionOK, conversionOK, {0xEF, 0xBF, 0xBF}, 3},
      {{0xD83C, 0xDFB5}, conversionOK, conversionOK, {0xF0, 0x9F, 0x8E, 0xB5}, 4},
      {{0xDC00}, sourceIllegal, conversionOK, {0xED, 0xB0, 0x80}, 3},
      {{0xD800, 0x41}, sourceIllegal, conversionOK, {0xED, 0xA0, 0x80, 0x41}, 4},
      {{0x41, 0xD800}, sourceExhausted, sourceExhausted, {}, 1},
      {{0xD800, 0xD800, 0xDC00}, sourceIllegal, conversionOK, {0xED, 0xA0, 0x80, 0xF0, 0x90, 0x80, 0x80}, 7},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::PrintToString(c.units));
    TEncoded const strict = Encode(c.units, strictConversion);
    TEncoded const lenient = Encode(c.units, lenientConversion);
    EXPECT_EQ(strict.result, c.strict);
    EXPECT_EQ(lenient.result, c.lenient);
    EXPECT_EQ(lenient.count, c.count);
    if (c.lenient == conversionOK)
    {
      EXPECT_EQ(lenient.bytes, c.lenientBytes);
    }
  }
}

TEST(UnicodeConversion, FullTargetsStop)
{
  // 'A' takes one unit and the next character needs a surrogate pair, so three units would be
  // needed and the target holds two.
  Bytes const bytes = {0x41, 0xF0, 0x9F, 0x8E, 0xB5};
  unsigned short units[2] = {0, 0};
  EXPECT_EQ(ConvertUTF8toUTF16(bytes.data(), bytes.data() + bytes.size(), units, units + 2, lenientConversion,
                               nullptr),
            targetExhausted);
  // What was converted before the target ran out stays written.
  EXPECT_EQ(units[0], 0x41);

  // One byte for 'A' and three for U+20AC make four, one more than the target holds.
  Units const wide = {0x41, 0x20AC};
  unsigned char out[3] = {0, 0, 0};
  EXPECT_EQ(ConvertUTF16toUTF8(wide.data(), wide.data() + 2, out, out + 3, lenientConversion, nullptr),
            targetExhausted);
  EXPECT_EQ(out[0], 0x41);

  // An ASCII run longer than the target.
  Bytes const ascii(20, 'a');
  // Twenty ASCII bytes need twenty units. The array is left uninitialised because only the result
  // is checked.
  unsigned short room[10];
  EXPECT_EQ(ConvertUTF8toUTF16(ascii.data(), ascii.data() + ascii.size(), room, room + 10, lenientConversion,
                               nullptr),
            targetExhausted);
}

// The source cursor ends on the first character that was not converted and the target cursor one
// past the last value written. The blocks reuse s and t for several calls, so both must be set
// back before each one.
TEST(UnicodeConversion, Utf32Cursors)
{
  // UTF-8 -> UTF-32: the cursors stop on the offending character.
  {
    // 'A' is at offset 0 and C3 A9 at 1 and 2, so the stray 80 is at offset 3 with two values
    // written.
    Bytes const bytes = {0x41, 0xC3, 0xA9, 0x80, 0x42};
    unsigned long out[8];
    unsigned char const* s = bytes.data();
    unsigned long* t = out;
    EXPECT_EQ(ConvertUTF8toUTF32(&s, bytes.data() + bytes.size(), &t, out + 8, strictConversion),
              sourceIllegal);
    EXPECT_EQ(s - bytes.data(), 3);
    // Fatal, because out is uninitialised and out[1] may be read only once two values are known to
    // be there.
    ASSERT_EQ(t - out, 2);
    EXPECT_EQ(out[1], 0xE9u);

    // F0 claims four bytes and three are present. The source cursor stays at the start of the cut
    // character, so a caller can see which bytes are still unconverted.
    Bytes const cut = {0xF0, 0x9F, 0x8E};
    s = cut.data();
    t = out;
    EXPECT_EQ(ConvertUTF8toUTF32(&s, cut.data() + cut.size(), &t, out + 8, lenientConversion),
              sourceExhausted);
    EXPECT_EQ(s, cut.data());

    Bytes const two = {0x41, 0x42};
    s = two.data();
    t = out;
    EXPECT_EQ(ConvertUTF8toUTF32(&s, two.data() + 2, &t, out + 1, lenientConversion), targetExhausted);
    EXPECT_EQ(s - two.data(), 1);
  }
  // UTF-32 -> UTF-16.
  {
    // 1F3B5 becomes the pair D83C DFB5. Strict conversion stops at D800, index 2, after 1 + 2 = 3
    // units.
    std::vector<unsigned long> const values = {0x41, 0x1F3B5, 0xD800, 0x110000, 0x42};
    unsigned short out[8];
    unsigned long const* s = values.data();
    unsigned short* t = out;
    EXPECT_EQ(ConvertUTF32toUTF16(&s, values.data() + values.size(), &t, out + 8, strictConversion),
              sourceIllegal);
    EXPECT_EQ(s - values.data(), 2);
    EXPECT_EQ(t - out, 3);

    s = values.data();
    t = out;
    EXPECT_EQ(ConvertUTF32toUTF16(&s, values.data() + values.size(), &t, out + 8, lenientConversion),
              conversionOK);
    // Lenient conversion writes FFFD for the lone surrogate and for the value above 10FFFF, and
    // still reports conversionOK.
    EXPECT_EQ(Units(out, t), (Units{0x41, 0xD83C, 0xDFB5, 0xFFFD, 0xFFFD, 0x42}));

    // Strict: a value above the range is reported and skipped.
    std::vector<unsigned long> const big = {0x41, 0x110000, 0x42};
    s = big.data();
    t = out;
    EXPECT_EQ(ConvertUTF32toUTF16(&s, big.data() + 3, &t, out + 8, strictConversion), sourceIllegal);
    // The 42 after the bad value is converted, so sourceIllegal here does not mean that the
    // conversion stopped, unlike for the surrogate above.
    EXPECT_EQ(Units(out, t), (Units{0x41, 0x42}));

    // A pair that does not fit leaves the cursors on it.
    s = values.data();
    t = out;
    // Only the first two values are offered. 'A' leaves one free unit and 1F3B5 needs two.
    EXPECT_EQ(ConvertUTF32toUTF16(&s, values.data() + 2, &t, out + 2, lenientConversion), targetExhausted);
    EXPECT_EQ(s - values.data(), 1);
    EXPECT_EQ(t - out, 1);
  }
  // UTF-32 -> UTF-8.
  {
    std::vector<unsigned long> const values = {0x41, 0xDC00, 0x110000, 0x42};
    unsigned char out[16];
    unsigned long const* s = values.data();
    unsigned char* t = out;
    EXPECT_EQ(ConvertUTF32toUTF8(&s, values.data() + values.size(), &t, out + 16, strictConversion),
              sourceIllegal);
    EXPECT_EQ(s - values.data(), 1);
    s = values.data();
    t = out;
    // Lenient output to UTF-8 differs from that to UTF-16: DC00 is kept as ED B0 80 instead of
    // being replaced. 110000 becomes EF BF BD, which is FFFD, but the result is sourceIllegal even
    // though the whole source has been converted.
    EXPECT_EQ(ConvertUTF32toUTF8(&s, values.data() + values.size(), &t, out + 16, lenientConversion),
              sourceIllegal);
    EXPECT_EQ(Bytes(out, t), (Bytes{0x41, 0xED, 0xB0, 0x80, 0xEF, 0xBF, 0xBD, 0x42}));

    // U+20AC needs three bytes and gets room for two. Both cursors stay at their start, so no part
    // of a character is reported as written.
    std::vector<unsigned long> const euro = {0x20AC};
    s = euro.data();
    t = out;
    EXPECT_EQ(ConvertUTF32toUTF8(&s, euro.data() + 1, &t, out + 2, lenientConversion), targetExhausted);
    EXPECT_EQ(s, euro.data());
    EXPECT_EQ(t, out);
  }
  // UTF-16 -> UTF-32.
  {
    // Strict conversion stops on the lone DC00 at index 3. Lenient conversion passes it through as
    // a value and stops at index 5, on the final D800 whose second half is absent.
    Units const units = {0x41, 0xD83C, 0xDFB5, 0xDC00, 0x42, 0xD800};
    unsigned long out[8];
    unsigned short const* s = units.data();
    unsigned long* t = out;
    EXPECT_EQ(ConvertUTF16toUTF32(&s, units.data() + units.size(), &t, out + 8, strictConversion),
              sourceIllegal);
    EXPECT_EQ(s - units.data(), 3);
    s = units.data();
    t = out;
    EXPECT_EQ(ConvertUTF16toUTF32(&s, units.data() + units.size(), &t, out + 8, lenientConversion),
              sourceExhausted);
    EXPECT_EQ(s - units.data(), 5);
    EXPECT_EQ(std::vector<unsigned long>(out, t), (std::vector<unsigned long>{0x41, 0x1F3B5, 0xDC00, 0x42}));
  }
}

// Qt's codec judges valid input: a table and a seeded random round trip over the whole code space.
TEST(UnicodeConversion, AgreesWithQtOnValidText)
{
  char const* const samples[] = {"",
                                 "plain ASCII text that is long enough for the fast path",
                                 "caf\xC3\xA9",
                                 "\xE2\x82\xAC 12,50",
                                 "\xF0\x9F\x8E\xB5 music \xF0\x9F\x8E\xB6",
                                 "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",
                                 "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82"};
  for (char const* sample : samples)
  {
    SCOPED_TRACE(sample);
    QByteArray const utf8(sample);
    QString const q = QString::fromUtf8(utf8);
    TDecoded const d = Decode(QtBytes(utf8), strictConversion);
    EXPECT_EQ(d.result, conversionOK);
    EXPECT_EQ(d.units, QtUnits(q));
    // Encoding starts from Qt's units and not from d.units, so a decoding error cannot carry over
    // into this check.
    TEncoded const e = Encode(QtUnits(q), strictConversion);
    EXPECT_EQ(e.result, conversionOK);
    EXPECT_EQ(e.bytes, QtBytes(q.toUtf8()));
  }

  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> lengths(0, 40);
  // Index into the two tables below, standing for an encoded length of one to four bytes.
  std::uniform_int_distribution<int> planes(0, 3);
  for (int round = 0; round < 500; ++round)
  {
    QVector<uint> codePoints;
    int const n = lengths(random);
    for (int i = 0; i < n; ++i)
    {
      // Favour each encoded length equally; skip the surrogate range.
      static uint const limits[] = {0x7F, 0x7FF, 0xFFFF, 0x10FFFF};
      // Together with the limits this gives the range for each length. The first range starts at
      // 1, so no NUL is drawn, and the third, 800 to FFFF, is the only one that contains
      // surrogates.
      static uint const floors[] = {0x01, 0x80, 0x800, 0x10000};
      int const plane = planes(random);
      uint cp;
      // A surrogate is drawn again from the same range, which keeps the four lengths equally
      // likely. It must not get through, because strict conversion refuses surrogates.
      do
        cp = std::uniform_int_distribution<uint>(floors[plane], limits[plane])(random);
      while (cp >= 0xD800 && cp <= 0xDFFF);
      codePoints.append(cp);
    }
    QString const q = QString::fromUcs4(codePoints.constData(), codePoints.size());
    QByteArray const utf8 = q.toUtf8();
    SCOPED_TRACE(utf8.toHex().constData());

    TDecoded const d = Decode(QtBytes(utf8), strictConversion);
    ASSERT_EQ(d.result, conversionOK);
    ASSERT_EQ(d.units, QtUnits(q));
    TEncoded const e = Encode(d.units, strictConversion);
    ASSERT_EQ(e.result, conversionOK);
    ASSERT_EQ(e.bytes, QtBytes(utf8));

    // Through UTF-32 and back.
    std::vector<unsigned long> utf32(static_cast<size_t>(codePoints.size()) + 1);
    unsigned char const* s = reinterpret_cast<unsigned char const*>(utf8.constData());
    unsigned long* t = utf32.data();
    ASSERT_EQ(ConvertUTF8toUTF32(&s, s + utf8.size(), &t, utf32.data() + utf32.size(), strictConversion),
              conversionOK);
    // UTF-32 holds one value for each code point, so the count must match exactly.
    ASSERT_EQ(t - utf32.data(), codePoints.size());
    for (int i = 0; i < codePoints.size(); ++i)
      ASSERT_EQ(utf32[static_cast<size_t>(i)], codePoints[i]);
    // The extra element keeps the buffer non-empty when the round drew no characters; it is cut
    // off again below.
    Units back(static_cast<size_t>(q.size()) + 1);
    unsigned long const* s32 = utf32.data();
    unsigned short* t16 = back.data();
    // The source ends after the code points and not at the end of the vector, whose spare zero
    // element would otherwise be converted as a NUL.
    ASSERT_EQ(ConvertUTF32toUTF16(&s32, utf32.data() + codePoints.size(), &t16, back.data() + back.size(),
                                  strictConversion),
              conversionOK);
    back.resize(static_cast<size_t>(t16 - back.data()));
    ASSERT_EQ(back, QtUnits(q));
  }
}

namespace
{
// Straight from the well-formedness table, one character at a time: the result and the units
// measured before the first failing character, and the units when the whole text is well-formed.
struct TReference
{
  int result = conversionOK;
  // Set only after a complete character, so on failure it still holds the units before the bad
  // one.
  int count = 0;
  Units units;
};

// Checks each character in a fixed order: claimed length against the bytes left, then the ranges
// of the bytes, then the value. The order decides between sourceExhausted and sourceIllegal, so it
// has to match the converter's.
TReference ReferenceDecode(Bytes const& b)
{
  TReference r;
  size_t i = 0;
  while (i < b.size())
  {
    unsigned const lead = b[i];
    // Trail bytes claimed by the lead byte. A stray 80 to BF claims none, so it passes the length
    // check and is then found illegal; FF claims five.
    int const extra = lead < 0xC0   ? 0
                      : lead < 0xE0 ? 1
                      : lead < 0xF0 ? 2
                      : lead < 0xF8 ? 3
                      : lead < 0xFC ? 4
                                    : 5;
    // The loop condition leaves at least one byte, so the subtraction cannot wrap. For 41 E9 42 at
    // i = 1, two claimed bytes against a remainder of two, lead included, means the text is cut.
    if (static_cast<size_t>(extra) >= b.size() - i)
    {
      r.result = sourceExhausted;
      return r;
    }
    // Range of the second byte. E0 and F0 raise the lower end to shut out values that fit a
    // shorter form, ED lowers the upper end to shut out surrogates, and F4 lowers it to stay
    // within 10FFFF.
    unsigned low = 0x80, high = 0xBF;
    if (lead == 0xE0)
      low = 0xA0;
    if (lead == 0xED)
      high = 0x9F;
    if (lead == 0xF0)
      low = 0x90;
    if (lead == 0xF4)
      high = 0x8F;
    // C0 and C1 could only spell values below 80, and leads above F4 only values beyond 10FFFF.
    // Stray trail bytes fall outside both ranges as well.
    bool legal = (lead < 0x80) || (lead >= 0xC2 && lead <= 0xF4);
    for (int k = 1; legal && k <= extra; ++k)
    {
      unsigned const c = b[i + static_cast<size_t>(k)];
      legal = k == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
    }
    if (!legal || extra > 3)
    {
      r.result = sourceIllegal;
      return r;
    }
    // The mask keeps the payload bits of the lead: 1F, 0F or 07 for one, two or three trail bytes.
    // E2 82 AC gives 2, then 2 * 64 + 2 = 0x82, then 0x82 * 64 + 0x2C = 0x20AC.
    unsigned long cp = extra == 0 ? lead : lead & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k)
      cp = (cp << 6) | (b[i + static_cast<size_t>(k)] & 0x3F);
    if (cp > 0xFFFF)
    {
      // For 1F3B5 the offset is F3B5. Its upper bits are 3C and give D83C; its low ten bits are
      // 3B5 and give DFB5 on the next line.
      r.units.push_back(static_cast<unsigned short>(0xD800 + ((cp - 0x10000) >> 10)));
      r.units.push_back(static_cast<unsigned short>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    }
    else
    {
      r.units.push_back(static_cast<unsigned short>(cp));
    }
    r.count = static_cast<int>(r.units.size());
    i += static_cast<size_t>(extra) + 1;
  }
  return r;
}
} // namespace

// Random texts of valid characters, broken sequences and stray bytes, long enough to cross the
// sixteen-byte blocks of the fast paths, against the reference above.
TEST(UnicodeConversion, AgreesWithReferenceOnMixedAndBrokenText)
{
  // The order matters: the first eleven fragments are well-formed, and validFragments below relies
  // on that. Two broken fragments can join into a legal character, as C3 followed by 80 does, so
  // the verdict has to come from the reference and not from the choice of fragments.
  std::vector<Bytes> const fragments = {{0x41},
                                        {0x20},
                                        {0xC3, 0xA9},
                                        {0xD0, 0x9F},
                                        {0xE2, 0x82, 0xAC},
                                        {0xE6, 0x97, 0xA5},
                                        {0xE0, 0xA0, 0x80},
                                        {0xED, 0x9F, 0xBF},
                                        {0xF0, 0x9F, 0x8E, 0xB5},
                                        {0xF3, 0xA0, 0x80, 0x81},
                                        {0xF4, 0x8F, 0xBF, 0xBF},
                                        {0x80},
                                        {0xBF},
                                        {0xC0},
                                        {0xC1, 0x81},
                                        {0xC3},
                                        {0xE2, 0x82},
                                        {0xF0, 0x9F, 0x8E},
                                        {0xED, 0xA0, 0x80},
                                        {0xE0, 0x9F, 0x80},
                                        {0xF0, 0x8F, 0x80, 0x80},
                                        {0xF4, 0x90, 0x80, 0x80},
                                        {0xF5},
                                        {0xFF},
                                        {0xF8, 0x88, 0x80, 0x80, 0x80},
                                        {0x00}};
  std::vector<Bytes> texts;
  // Every fragment, and every pair of fragments, placed across a block boundary.
  for (size_t a = 0; a < fragments.size(); ++a)
    for (size_t b = 0; b < fragments.size(); ++b)
      for (size_t offset = 12; offset <= 17; ++offset)
      {
        // Each combination is added twice. Ending right after the fragments, a cut E2 82 is
        // sourceExhausted; with twenty 'z' behind it the claimed length is met and it becomes
        // sourceIllegal.
        Bytes text(offset, 'a');
        text.insert(text.end(), fragments[a].begin(), fragments[a].end());
        text.insert(text.end(), fragments[b].begin(), fragments[b].end());
        texts.push_back(text);
        text.insert(text.end(), 20, 'z');
        texts.push_back(text);
      }
  std::mt19937 random(77);
  std::uniform_int_distribution<size_t> pick(0, fragments.size() - 1);
  std::uniform_int_distribution<int> lengths(0, 60);
  std::uniform_int_distribution<int> asciiRuns(0, 40);
  // Kept small because a text may have up to 60 fragments and one broken fragment is enough to
  // spoil it.
  std::bernoulli_distribution broken(0.02);
  size_t const validFragments = 11;
  for (int round = 0; round < 3000; ++round)
  {
    Bytes text;
    int const n = lengths(random);
    for (int i = 0; i < n; ++i)
    {
      // About one fragment in five is preceded by a run of up to 40 ASCII letters, so some runs
      // are longer than a block.
      if (random() % 5 == 0)
        text.insert(text.end(), static_cast<size_t>(asciiRuns(random)), 'a');
      // Half of the texts stay well-formed; the others now and then take a broken fragment.
      size_t k = pick(random);
      // In even rounds the right side is false and broken is not even called, so k is redrawn
      // until it is below 11. In odd rounds each draw of 11 or more is kept with a chance of 2
      // percent.
      while (k >= validFragments && !(round % 2 && broken(random)))
        k = pick(random);
      text.insert(text.end(), fragments[k].begin(), fragments[k].end());
    }
    texts.push_back(text);
  }
  int valid = 0;
  for (Bytes const& text : texts)
  {
    SCOPED_TRACE(testing::PrintToString(text));
    TReference const expected = ReferenceDecode(text);
    for (ConversionFlags flags : {strictConversion, lenientConversion})
    {
      TDecoded const got = Decode(text, flags);
      ASSERT_EQ(got.result, expected.result);
      ASSERT_EQ(got.count, expected.count);
      if (expected.result == conversionOK)
      {
        ASSERT_EQ(got.units, expected.units);
        // This decoder gets a target of exactly the expected size and is called only for texts the
        // reference accepts. No result is read from it, so the comparison of units is the whole
        // check.
        Units fast(expected.units.size());
        DecodeMeasuredUTF8toUTF16(text.data(), text.data() + text.size(), fast.data(),
                                  fast.data() + fast.size());
        ASSERT_EQ(fast, expected.units);
      }
      // The walk over single sequences must accept exactly the texts the reference accepts.
      ASSERT_EQ(CountLegal(text), expected.result == conversionOK);
    }
    valid += expected.result == conversionOK;
  }
  // Both kinds must be well represented for the comparison to mean anything.
  EXPECT_GT(valid, static_cast<int>(texts.size()) / 5);
  // The pairs give 26 * 26 * 6 * 2 = 8112 texts and the random rounds 3000, so valid must lie
  // above 2222 and below 8889.
  EXPECT_LT(valid, static_cast<int>(texts.size()) * 4 / 5);
}
