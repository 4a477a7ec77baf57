/*
 * Compares the texts made from audio levels, frequencies, file sizes, rates, time signatures and
 * MIDI notes with literal expected strings. The tables send their rows through wrappers that
 * return finished strings and, for levels, frequencies and sizes, also through the routine that
 * fills a caller's buffer, so the forms must agree. The expected strings do not depend on the
 * fixture's parameter, so a text that varied with it would fail. The last two tests cover the MIDI
 * note display object: how it arranges number and key, and how its state survives both stream
 * modes.
 */
#include "core/text/LevelFormatting.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/text/TMidiNoteDisplay.h"

#include "FormattingTestSupport.h"

#include <QCoreApplication>
#include <QTranslator>

#include <cmath>

namespace
{
class LevelFormatting : public TPinnedLocaleTest
{
};
VARNELO_PINNED_LOCALES(LevelFormatting);

// The silence text differs between the widths: "-oo" and U+002D U+221E.
std::string const kInfinity = "-\xE2\x88\x9E";
} // namespace

TEST_P(LevelFormatting, LevelsOfEveryKind)
{
  // The low byte of the kind picks the reading of the value. With 0x1 it is a gain factor: 0.5
  // gives 20*log10(0.5) = -6.02, shown as -6 at one decimal. With 0x2 it is already in decibels,
  // and with 0x4 it is a fraction shown as a percentage. Sample kinds scale it: 0.1 with 0x10 is
  // 0.1*32768 = 3276.8, rounded to 3277. Combined bits have a precedence: 0x3 reads a factor, 0x6
  // a percentage, and 0x18 scales by 128 as 0x8 does.
  struct
  {
    double value;
    // For levels, 0x100 replaces dB by LU and 0x200 by LUFS; LU wins when both are set.
    int kind;
    // The low digit is the largest number of decimals, 0x1000 keeps trailing zeros, 0x200 adds a
    // plus sign and 0x2000 drops the unit.
    int options;
    // Replaces a negative factor, and decibels from the largest float value upwards. Null gives an
    // empty text.
    char const* invalid;
    char const* expected;     // 8-bit
    std::string expectedWide; // UTF-8 of the UTF-16 text; empty: the same as the 8-bit one
  } const cases[] = {
      {1.0, 0x1, 1, nullptr, "0 dB", ""},
      {0.5, 0x1, 1, nullptr, "-6 dB", ""},
      {0.5, 0x1, 0x1001, nullptr, "-6.0 dB", ""},
      {2.0, 0x1, 0x201, nullptr, "+6 dB", ""},
      {std::pow(2.0, -22), 0x1, 1, nullptr, "-132.5 dB", ""},
      {0.0, 0x1, 1, nullptr, "-oo dB", kInfinity + " dB"},
      {std::pow(2.0, -23), 0x1, 1, nullptr, "-oo dB", kInfinity + " dB"},
      {0.0, 0x1, 0x2001, nullptr, "-oo", kInfinity},
      {0.0, 0x101, 1, nullptr, "-oo dB", kInfinity + " dB"}, // silence is always in dB
      {-1.0, 0x1, 1, "n/a", "n/a", ""},
      {-1.0, 0x1, 1, nullptr, "", ""},
      {-1.0, 0x1, 1, "\xE2\x80\x94", "\xE2\x80\x94", ""}, // an em dash, converted for UTF-16
      {0.5, 0x101, 1, nullptr, "-6 LU", ""},
      {0.5, 0x201, 1, nullptr, "-6 LUFS", ""},
      {0.5, 0x301, 1, nullptr, "-6 LU", ""},
      {0.5, 0x1, 0x2001, nullptr, "-6", ""},
      {0.5, 0x3, 1, nullptr, "-6 dB", ""}, // a gain factor whatever 0x2 says
      {0.5, 0x4, 0, nullptr, "50 %", ""},
      {0.123, 0x4, 1, nullptr, "12.3 %", ""},
      {0.5, 0x4, 0x2000, nullptr, "50", ""},
      {0.5, 0x6, 0, nullptr, "50 %", ""},
      {-144.0, 0x2, 1, nullptr, "-oo dB", kInfinity + " dB"},
      {-143.9, 0x2, 1, nullptr, "-143.9 dB", ""},
      {-23.0, 0x202, 1, nullptr, "-23 LUFS", ""},
      {-1.0, 0x102, 1, nullptr, "-1 LU", ""},
      {-200.0, 0x202, 0x2001, nullptr, "-oo", kInfinity},
      {6.0, 0x2, 0x200, nullptr, "+6 dB", ""},
      {3.4028234663852886e38, 0x2, 1, "---", "---", ""},
      {1e39, 0x2, 1, "---", "---", ""},
      {0.5, 0x10, 0, nullptr, "16384", ""},
      {-1.0, 0x10, 0, nullptr, "-32768", ""},
      {0.1, 0x10, 0, nullptr, "3277", ""},
      {-1.5 / 32768, 0x10, 0, nullptr, "-2", ""}, // halves away from zero
      {1.0, 0x8, 0, nullptr, "128", ""},
      {0.5, 0x20, 0, nullptr, "262144", ""},
      {1.0, 0x40, 0x100, nullptr, "8 388 608", ""},
      {1.0, 0x18, 0, nullptr, "128", ""}, // the first sample kind set
      {3.14159, 0, 2, nullptr, "3.14", ""},
      {-3.14159, 0x200, 2, nullptr, "-3.14", ""},
  };
  // Silence begins at a different point for each reading: a factor of 2^-22 still prints -132.5 dB
  // while 2^-23 is silent, and a decibel value is silent at -144 but not at -143.9.
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.value << " kind 0x" << std::hex << c.kind << " options 0x"
                                    << c.options);
    char narrow[200];
    AudioLevelToString(c.value, narrow, c.kind, c.options, c.invalid);
    EXPECT_EQ(std::string(narrow), c.expected);
    char16_t wide[200];
    AudioLevelToString(c.value, wide, c.kind, c.options, c.invalid);
    std::u16string const expectedWide =
        Utf16Of(c.expectedWide.empty() ? std::string(c.expected) : c.expectedWide);
    // EXPECT_TRUE does not print the two strings, so the trace above is what identifies a failing
    // row.
    EXPECT_TRUE(std::u16string(wide) == expectedWide);
    EXPECT_EQ(std::string(AStringFromAudioLevel(c.value, c.kind, c.options, c.invalid).c_str()), c.expected);
    EXPECT_TRUE(std::u16string(WStringFromAudioLevel(c.value, c.kind, c.options, c.invalid).c_str()) ==
                expectedWide);
    EXPECT_TRUE(QStringFromAudioLevel(c.value, c.kind, c.options, c.invalid).toStdU16String() ==
                expectedWide);
  }
}

TEST_P(LevelFormatting, LongInvalidTextsFitTheWrappers)
{
  // Longer than the 200-unit buffers of the table test, so the wrappers must make room for the
  // invalid text and not just for a number.
  std::string const invalid(500, 'x');
  EXPECT_EQ(std::string(AStringFromAudioLevel(-1, 0x1, 0, invalid.c_str()).c_str()), invalid);
  EXPECT_EQ(WStringFromAudioLevel(-1, 0x1, 0, invalid.c_str()).GetLength(), 500);
  // 1e39 decibels reaches the invalid text through the upper limit, where the two calls above use
  // a negative factor.
  EXPECT_EQ(QStringFromAudioLevel(1e39, 0x2, 0, invalid.c_str()).size(), 500);
}

TEST_P(LevelFormatting, FrequenciesAsHzNotesAndPeriods)
{
  TTimeMetrics const metrics;
  struct
  {
    double frequency;
    // 0x10 gives hertz and wins over 0x20, which gives a note name. 0x4 gives the period in
    // samples, and 0x8000 adds its unit: 44100 / 441 is "100 smp". A format of 0 or 0x40 alone
    // gives an empty text.
    int format;
    int options;
    char const* expected;
  } const cases[] = {
      {440.0, 0x10, 0, "440 Hz"},
      {44100.0, 0x10, 257, "44 100 Hz"},
      {1234.56, 0x10, 0x101, "1 234.6 Hz"},
      {440.0, 0x20, 0, "A 3"},
      {446.0, 0x20, 0, "A 3 / +23 cents"},
      {430.0, 0x20, 0, "A 3 / -40 cents"},
      {880.0, 0x20, 0, "A 4"},
      {880.0, 0x20, 0x1000, "A 4 / 0 cents"},
      {880.0, 0x20, 0x1400, "A40cents"},
      {446.0, 0x20, 0x400, "A3+23cents"},
      {415.3046976, 0x20, 0, "G# 3"},
      {27.5, 0x20, 0, "A -1"},
      {0.0, 0x20, 0, "A 3"},
      {100.0, 961, 0, "10 ms"},
      {1.0, 961, 0, "1 s"},
      {0.0, 0x4, 0x100, "44 100 000 000"}, // the period of no frequency: a million seconds
      {441.0, 0x8004, 0, "100 smp"},
      {440.0, 0x40, 0, ""},
      {440.0, 0, 0, ""},
      {440.0, 0x30, 0, "440 Hz"},
  };
  // A note is named by its distance from the last argument, here 440 Hz, which is A 3. 446 Hz lies
  // 1200*log2(446/440) = 23.4 cents higher, hence +23. Zero cents are left out unless 0x1000 is
  // set, and 0x400 drops the separators, so 880 Hz with both reads "A40cents": A 4, then 0 cents.
  // A frequency of 0 gets the name of the reference.
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.frequency << " format 0x" << std::hex << c.format);
    ExpectBothWidths(
        [&](auto* out)
        {
          FrequencyToString(c.frequency, out, c.format, &metrics, c.options, 440.0);
          // Supplies the lambda's result, as nothing returned by FrequencyToString is used; the
          // file size test passes on the routine's own result.
          return -1;
        },
        c.expected);
    EXPECT_EQ(std::string(AStringFromFrequency(c.frequency, c.format, &metrics, c.options, 440.0).c_str()),
              c.expected);
    EXPECT_TRUE(
        std::u16string(WStringFromFrequency(c.frequency, c.format, &metrics, c.options, 440.0).c_str()) ==
        Utf16Of(c.expected));
    EXPECT_EQ(QStringFromFrequency(c.frequency, c.format, &metrics, c.options, 440.0), QString(c.expected));
  }

  // The period reads the metrics given, or the default ones.
  TTimeMetrics const slow(1000);
  // 1000 samples per second at 10 Hz make 100 samples per period; the default metrics give 44100 /
  // 10 = 4410.
  EXPECT_EQ(QStringFromFrequency(10.0, 0x4, &slow, 0, 440.0), QString("100"));
  EXPECT_EQ(QStringFromFrequency(10.0, 0x4, nullptr, 0, 440.0), QString("4410"));
  // Another reference moves the note names.
  EXPECT_EQ(QStringFromFrequency(432.0, 0x20, nullptr, 0, 432.0), QString("A 3"));
}

namespace
{
// Answers "cents" only in the context and with the disambiguation the note form asks for.
class TCentsTranslator : public QTranslator
{
public:
  QString translate(char const* context, char const* source, char const* disambiguation, int) const override
  {
    // qstrcmp accepts null pointers, which Qt passes as the disambiguation of texts that have
    // none.
    if (qstrcmp(context, "QObject") == 0 && qstrcmp(source, "cents") == 0 &&
        qstrcmp(disambiguation, "Music tone context") == 0)
      return QString::fromUtf8("Cent\xC3\xA9simos");
    // A null string tells Qt that this translator has no entry, so other texts keep their source
    // wording.
    return QString();
  }
  // No translation file is loaded, so the base class would report an empty translator and
  // installTranslator would return false.
  bool isEmpty() const override { return false; }
};
} // namespace

TEST_P(LevelFormatting, NoteCentsAreTranslated)
{
  TCentsTranslator translator;
  ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
  ExpectBothWidths(
      [&](auto* out)
      {
        // Needs a frequency that is off the note: at exactly 440 Hz there would be no cents part
        // to translate.
        FrequencyToString(446.0, out, 0x20, nullptr, 0, 440.0);
        return -1;
      },
      "A 3 / +23 Cent\xC3\xA9simos");
  // Other tests expect the untranslated word "cents".
  QCoreApplication::removeTranslator(&translator);
}

TEST_P(LevelFormatting, FileSizes)
{
  struct
  {
    long long bytes;
    // 0x800 chooses the largest fitting unit in steps of 1024: 1536 with one decimal is 1.5 kB,
    // while 1023 stays in bytes and 0 has no unit. 0x80000 always uses kB and rounds up, so 1025
    // gives 2 kB and 5000000000 / 1024 = 4882812.5 gives 4 882 813. 0x400 removes the space before
    // the unit. Without either unit flag the count is written in full, grouped, with "bytes".
    int flags;
    char const* expected;
  } const cases[] = {
      {0, 0x800, "0"},
      {1023, 0x800, "1023 B"},
      {-5, 0x800, "-5 B"},
      {1536, 0x801, "1.5 kB"},
      {1024, 0x801, "1 kB"},
      {1024, 0x1801, "1.0 kB"},
      {1023, 0xC00, "1023B"},
      {1536, 0xC01, "1.5kB"},
      {3 * 1048576LL, 0x802, "3 MB"},
      {1610612736LL, 0x801, "1.5 GB"},
      {2 * 1099511627776LL, 0x800, "2 TB"},
      {1536, 0x901, "1.5 kB"}, // only the decimal bits reach the number
      {1, 0x80000, "1 kB"},
      {0, 0x80000, "0 kB"},
      {1025, 0x80000, "2 kB"},
      {5000000000LL, 0x80000, "4 882 813 kB"},
      {1025, 0x80400, "2kB"},
      {1234567, 0, "1 234 567 bytes"},
      {0, 0, "0 bytes"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.bytes << " flags 0x" << std::hex << c.flags);
    ExpectBothWidths([&](auto* out) { return FileSizeToString(c.bytes, out, c.flags); }, c.expected);
    EXPECT_EQ(std::string(AStringFromFileSize(c.bytes, c.flags).c_str()), c.expected);
    EXPECT_TRUE(std::u16string(WStringFromFileSize(c.bytes, c.flags).c_str()) == Utf16Of(c.expected));
    EXPECT_EQ(QStringFromFileSize(c.bytes, c.flags), QString(c.expected));
    EXPECT_EQ(QFileSizeToString(c.bytes, c.flags), QString(c.expected));
  }
}

TEST_P(LevelFormatting, SampleRatesBitRatesAndTimeSignatures)
{
  // Bit rates are divided by 1000 and cut towards zero, not rounded: 999 and -999 both give 0,
  // without a sign. Both texts group their thousands.
  struct
  {
    int value;
    char const* rate;
    char const* bitRate;
  } const cases[] = {
      {44100, "44 100 Hz", "44kbps"},    {0, "0 Hz", "0kbps"},
      {999, "999 Hz", "0kbps"},          {-999, "-999 Hz", "0kbps"},
      {-1000, "-1 000 Hz", "-1kbps"},    {128000, "128 000 Hz", "128kbps"},
      {320000, "320 000 Hz", "320kbps"}, {2000000, "2 000 000 Hz", "2 000kbps"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.value);
    EXPECT_STREQ(AStringFromSampleRate(c.value).c_str(), c.rate);
    EXPECT_TRUE(std::u16string(WStringFromSampleRate(c.value).c_str()) == Utf16Of(c.rate));
    EXPECT_EQ(QStringFromSampleRate(c.value), QString(c.rate));
    EXPECT_STREQ(AStringFromBitRate(c.value).c_str(), c.bitRate);
    EXPECT_TRUE(std::u16string(WStringFromBitRate(c.value).c_str()) == Utf16Of(c.bitRate));
    EXPECT_EQ(QStringFromBitRate(c.value), QString(c.bitRate));
  }

  TMusicMetrics music;
  EXPECT_EQ(StringFromTimeSignature(music), QString("4/4"));
  music.m_beatsPerBar = 12;
  music.m_beatUnit = 8;
  EXPECT_EQ(StringFromTimeSignature(music), QString("12/8"));
}

TEST_P(LevelFormatting, MidiNotes)
{
  // The octave is the note divided by 12, less 2, 1 or 0 for formats 2, 3 and 4: 60 / 12 = 5 gives
  // C3, C4 and C5. Notes are first clamped to 0..127, so 200 prints as 127, and an unknown format
  // falls back to the plain number.
  struct
  {
    int note;
    int format;
    char const* expected;
  } const cases[] = {
      {60, 0, "60"},  {60, 1, "060"}, {60, 2, "C3"},  {60, 3, "C4"},   {60, 4, "C5"},   {61, 3, "C#4"},
      {0, 2, "C-2"},  {0, 4, "C0"},   {127, 2, "G8"}, {127, 4, "G10"}, {200, 0, "127"}, {-5, 0, "0"},
      {-5, 2, "C-2"}, {60, 9, "60"},  {60, -1, "60"}, {7, 1, "007"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.expected);
    EMidiNoteFormat const format = static_cast<EMidiNoteFormat>(c.format);
    EXPECT_STREQ(AStringFromMidiNote(c.note, format).c_str(), c.expected);
    EXPECT_EQ(QStringFromMidiNote(c.note, format), QString(c.expected));
  }
}

TEST(MidiNoteDisplay, OrdersOfTheParts)
{
  TMidiNoteDisplay display;
  EXPECT_EQ(display.ToString(60), QString("60 (C3)"));
  display.m_order = TMidiNoteDisplay::EKeyOnly;
  EXPECT_EQ(display.ToString(60), QString("C3"));
  display.m_order = TMidiNoteDisplay::ENumberOnly;
  EXPECT_EQ(display.ToString(60), QString("60"));
  display.m_order = TMidiNoteDisplay::EKeyThenNumber;
  display.m_numberForm = EMidiNoteThreeDigits;
  display.m_keyForm = EMidiNoteNameFromC0;
  EXPECT_EQ(display.ToString(200), QString("G10 (127)"));
  // An order other than those used above gives an empty text, not a default arrangement.
  display.m_order = 4;
  EXPECT_EQ(display.ToString(60), QString());
}

TEST(MidiNoteDisplay, PersistsItsThreeFields)
{
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(mode);
    TMidiNoteDisplay written;
    // Each field gets a value other than its default, so a field lost on the way shows up in the
    // comparison.
    written.m_numberForm = EMidiNoteThreeDigits;
    written.m_keyForm = EMidiNoteNameFromCMinus1;
    written.m_order = TMidiNoteDisplay::EKeyThenNumber;
    TTaggedOutputStream out(mode, "Test", EAutoDeleteItems);
    written.WriteState(out, 0, "mnd", 1);
    // A value behind the object shows whether restoring leaves the stream usable for what follows.
    out.SetValue(77, "after", 0);
    QByteArray const bytes = out.GetAsByteArray();

    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TMidiNoteDisplay read;
    EXPECT_FALSE(read == written);
    // Asking for index 0 when index 1 was written must fail, leave the object at its defaults and
    // not spoil the restore that follows.
    EXPECT_FALSE(read.RestoreState(in, 0, "mnd", 0));
    EXPECT_TRUE(read == TMidiNoteDisplay());
    ASSERT_TRUE(read.RestoreState(in, 0, "mnd", 1));
    EXPECT_TRUE(read == written);
    EXPECT_EQ(in.GetValue(0, "after", 0), 77);
  }
}
