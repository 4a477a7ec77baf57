/*
 * Writes and reads the saved settings of the three-dimensional spectrum, in the tagged and the XML
 * form. ReadWritten takes the tags from a callback and reads them into the process-wide setting,
 * so a test may use the real writer or set single keys by hand. The fixture saves that setting
 * before each test and restores it afterwards.
 */
#include "source/meters/Spectrum3dSettings.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Reads the group written by the callback into the process-wide setting.
void ReadWritten(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    // The group is closed at the end of this block, before the bytes are taken.
    TTaggedOutputStream::TScopedGroup const group(out, "FftFreq3D");
    write(out);
  }
  QByteArray const bytes = out.GetAsByteArray();
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const group(in, "FftFreq3D");
  ReadSpectrum3dSetting(in);
}

// The parameter is the form of the stream. TearDown also runs after a failed ASSERT, so changed
// values do not reach the next test.
class Spectrum3dSettings : public ::testing::TestWithParam<EStreamMode>
{
protected:
  void SetUp() override { m_saved = Spectrum3dSetting(); }
  void TearDown() override { Spectrum3dSetting() = m_saved; }
  TSpectrum3dSetting m_saved;
};
} // namespace

TEST_P(Spectrum3dSettings, EveryKeyComesBackAndAMissingAngleIsThirty)
{
  TSpectrum3dSetting& s = Spectrum3dSetting();
  s.frequencies = {50, 8000, false};
  s.display = {1, 1, 1};
  // Far from the default, so that the 30 expected after the second read cannot be left over from
  // here.
  s.angle = 200;
  s.geometry = QByteArray("geo");
  ReadWritten(GetParam(), [](TTaggedOutputStream& out) { WriteSpectrum3dSetting(out); });
  EXPECT_EQ(s.frequencies, (TSpectrum3dFrequencies{50, 8000, false}));
  EXPECT_EQ(s.display, (TSpectrum3dDisplay{1, 1, 1}));
  EXPECT_EQ(s.angle, 200);
  EXPECT_EQ(s.geometry, QByteArray("geo"));
  // Only one key is written. The angle then falls back to its default, while the other keys keep
  // what the setting held before the read.
  ReadWritten(GetParam(), [](TTaggedOutputStream& out) { out.SetValue(100, "LowFreq"); });
  EXPECT_EQ(s.angle, 30) << "whatever the variable held";
  EXPECT_EQ(s.frequencies.low, 100);
  EXPECT_EQ(s.frequencies.high, 8000) << "other keys keep their values";
}

TEST_P(Spectrum3dSettings, DamagedValuesAreMendedOrGiveTheirDefaults)
{
  struct Case
  {
    int low, high, angle, colors, back, amp;
    // The want fields are what the reader must make of the six numbers above them.
    int wantLow, wantHigh, wantAngle, wantColors, wantBack, wantAmp;
  };
  // Reversed frequencies are exchanged: 20000 and 20 give 20 and 20000. The limits are 2 and
  // 40000, and 0 with 0 becomes 2 and 4, so the range is not empty. Angles wrap round the circle:
  // 725 - 720 gives 5, and -30 + 360 gives 330. Display numbers out of range become 2 for the
  // colours and 0 for the background and the amplitude scale.
  for (Case const c :
       {Case{20000, 20, 725, 9, -1, 2, 20, 20000, 5, 2, 0, 0}, Case{0, 0, -30, 1, 1, 1, 2, 4, 330, 1, 1, 1},
        Case{-5, 90000, 359, 0, 0, 0, 2, 40000, 359, 0, 0, 0}})
  {
    ReadWritten(GetParam(),
                [&c](TTaggedOutputStream& out)
                {
                  out.SetValue(c.low, "LowFreq");
                  out.SetValue(c.high, "HighFreq");
                  out.SetValue(c.angle, "Angle");
                  out.SetValue(c.colors, "colors");
                  out.SetValue(c.back, "backColor");
                  out.SetValue(c.amp, "ampScale");
                });
    TSpectrum3dSetting const& s = Spectrum3dSetting();
    EXPECT_EQ(s.frequencies.low, c.wantLow) << c.low;
    EXPECT_EQ(s.frequencies.high, c.wantHigh) << c.high;
    EXPECT_EQ(s.angle, c.wantAngle) << c.angle;
    EXPECT_EQ(s.display.colors, c.wantColors);
    EXPECT_EQ(s.display.background, c.wantBack);
    EXPECT_EQ(s.display.ampScale, c.wantAmp);
  }
}

// Each TEST_P above runs twice, once per form.
INSTANTIATE_TEST_SUITE_P(BothForms, Spectrum3dSettings, ::testing::Values(ETaggedMode, EXmlMode));
