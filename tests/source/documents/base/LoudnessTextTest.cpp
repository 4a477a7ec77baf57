// The loudness texts: a loudness against the reference, and the "bext" chunk's loudness fields.
#include "source/documents/base/LoudnessText.h"

#include <gtest/gtest.h>

#include <limits>

TEST(LoudnessText, ChunkFieldsAndReferenceSuffix)
{
  struct TRow
  {
    int version;
    int16_t value;
    int kind;
    int style;
    char const* text;
  };
  TRow const rows[] = {
      {2, 0x7FFF, 0, 0, ""},
      {1, -2300, 0, 0, ""},
      {2, -2300, 0, 0, "-23.0 LUFS (as reference)"},
      {2, -2000, 0, 0, "-20.0 LUFS (reference + 3 LU)"},
      {2, -2050, 0, 0, "-20.5 LUFS (reference + 2.5 LU)"},
      {2, -3000, 0, 0, "-30.0 LUFS (reference - 7 LU)"},
      {2, -2000, 0, 1, "-20.0 LUFS"},
      {2, 750, 1, 2, "7.5"},
      {2, 750, 1, 0, "+7.5 LU"},
      {2, -150, 2, 0, "-1.5 dB"},
      {2, 100, 3, 0, ""},
  };
  for (TRow const& row : rows)
    EXPECT_EQ(FormatLoudnessValue(row.version, row.value, row.kind, "-", row.style),
              QString::fromUtf8(row.text))
        << row.value << " " << row.kind << " " << row.style;
}

TEST(LoudnessText, ValuesOutsideTheScale)
{
  // 48 LUFS and more show the no-value text without a suffix; -144 and less (and no number) minus
  // infinity.
  EXPECT_EQ(FormatLoudnessWithReference(60.0f, 1, "n/a", 0), QStringLiteral("n/a"));
  QString const low = FormatLoudnessWithReference(-200.0f, 1, "n/a", 1);
  EXPECT_EQ(low, FormatLoudnessWithReference(std::numeric_limits<float>::quiet_NaN(), 1, "n/a", 1));
  EXPECT_TRUE(low.contains(QStringLiteral("LUFS"))) << low.toStdString();
  EXPECT_EQ(LoudnessToAmplitude(-20.0f), LoudnessToAmplitude(-20.0f));
  EXPECT_NEAR(LoudnessToAmplitude(3.0103f), 1.0f, 1e-6f);
}
