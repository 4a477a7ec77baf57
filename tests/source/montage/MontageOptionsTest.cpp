// The setting group "AudioMontageMain": the sixteen keys in their order with their types survive
// both stream forms, absent keys keep the current values (but "selectGroupOnClick" reads as true),
// and the preference that ties focus to a click's selection.
#include "source/montage/MontageOptions.h"
#include "source/montage/MontagePreferences.h"

#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
// The inner block ends the scoped group before the bytes are taken, so the returned array holds a
// finished group. The callback decides which keys go into it; a callback that writes nothing gives
// a group that is present but empty.
QByteArray WriteGroup(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "AudioMontageMain");
    write(out);
  }
  return out.GetAsByteArray();
}

// Returns nothing: the values read land in the process-wide GlobalMontageOptions(), which the
// tests then inspect. The mode must be the one the bytes were written with.
void ReadGroup(EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "AudioMontageMain");
  ReadGlobalMontageOptions(in);
}

// The order counts here: the order test looks for each key only after the place where it found the
// one before. A key that is added, renamed or moved in the writer has to change here too.
char const* const kKeys[] = {"DisplayFromCdTrack1",    "DisplayAbsTimes",       "ShowCdFramesInTrackList",
                             "ShowPregapsGlobally",    "PostPauseModel",        "nudgeTimeAsSeconds",
                             "nudgeLevelStep",         "selectGroupOnClick",    "autoCrossfadeMode",
                             "interTrackCrossfading",  "multiCrossfading",      "autoCreateFades",
                             "snapXFadeToWaveform",    "snapXFadeToWaveformEx", "snapXFade",
                             "fixedFadePointsOnResize"};

class MontageOptionsTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  // The options and the preference are process-wide, so they are put back both before and after
  // each test; otherwise values set here would reach tests that run later.
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    GlobalMontageOptions() = TGlobalMontageOptions();
    MontagePreferences().selectClipWhenItBecomesActive = true;
  }
};
} // namespace

TEST_P(MontageOptionsTest, EveryKeySurvivesARoundTrip)
{
  TGlobalMontageOptions& o = GlobalMontageOptions();
  o.displayFromCdTrack1 = true;
  o.displayAbsTimes = true;
  o.showCdFramesInTrackList = true;
  o.showPregapsGlobally = false;
  o.postPauseModel = false;
  o.nudgeTimeAsSeconds = 0.25;
  o.nudgeLevelStep = 1.5;
  // False is also the default, but a lost key reads as true, so the check after reading still
  // shows that this key was stored.
  o.selectGroupOnClick = false;
  o.autoCrossfadeMode = 9;
  o.interTrackCrossfading = true;
  o.multiCrossfading = true;
  o.autoCreateFades = true;
  o.snapXFadeToWaveform = false;
  o.snapXFadeToWaveformEx = true;
  o.snapXFade = true;
  o.fixedFadePointsOnResize = true;
  QByteArray const bytes = WriteGroup(GetParam(), &WriteGlobalMontageOptions);

  // Absent keys keep the current values, so without this reset a key missing from the bytes would
  // still show the value set above and the test would pass.
  Reset();
  ReadGroup(GetParam(), bytes);
  TGlobalMontageOptions const& r = GlobalMontageOptions();
  EXPECT_TRUE(r.displayFromCdTrack1);
  EXPECT_TRUE(r.displayAbsTimes);
  EXPECT_TRUE(r.showCdFramesInTrackList);
  EXPECT_FALSE(r.showPregapsGlobally);
  EXPECT_FALSE(r.postPauseModel);
  EXPECT_DOUBLE_EQ(r.nudgeTimeAsSeconds, 0.25);
  EXPECT_DOUBLE_EQ(r.nudgeLevelStep, 1.5);
  EXPECT_FALSE(r.selectGroupOnClick);
  EXPECT_EQ(r.autoCrossfadeMode, 9);
  EXPECT_TRUE(r.interTrackCrossfading);
  EXPECT_TRUE(r.multiCrossfading);
  EXPECT_TRUE(r.autoCreateFades);
  EXPECT_FALSE(r.snapXFadeToWaveform);
  EXPECT_TRUE(r.snapXFadeToWaveformEx);
  EXPECT_TRUE(r.snapXFade);
  EXPECT_TRUE(r.fixedFadePointsOnResize);
}

TEST_P(MontageOptionsTest, AnEmptyGroupKeepsTheValuesButSelectsGroupsOnClick)
{
  // Makes sure that the true found after reading comes from the reader and not from the defaults.
  EXPECT_FALSE(GlobalMontageOptions().selectGroupOnClick);
  // 5 differs from the default 3, so finding it afterwards shows that the current value was kept,
  // not replaced by the default.
  GlobalMontageOptions().autoCrossfadeMode = 5;
  ReadGroup(GetParam(), WriteGroup(GetParam(), [](TTaggedOutputStream&) {}));
  TGlobalMontageOptions const& r = GlobalMontageOptions();
  EXPECT_TRUE(r.selectGroupOnClick);
  EXPECT_EQ(r.autoCrossfadeMode, 5);
  // The default step is stored as a gain factor, not in decibels: 0.2 dB is 10^(0.2 / 20), about
  // 1.0233. The next check converts it back.
  EXPECT_DOUBLE_EQ(r.nudgeLevelStep, std::pow(10.0, 0.2 / 20.0));
  EXPECT_NEAR(20.0 * std::log10(r.nudgeLevelStep), 0.2, 1e-12);
  EXPECT_DOUBLE_EQ(r.nudgeTimeAsSeconds, 0.01);
  EXPECT_TRUE(r.showPregapsGlobally);
  EXPECT_TRUE(r.snapXFadeToWaveform);
}

INSTANTIATE_TEST_SUITE_P(BothForms, MontageOptionsTest, ::testing::Values(ETaggedMode, EXmlMode));

TEST(MontageOptionsOrder, TheXmlFormHoldsTheSixteenKeysInOrderWithTheirTypes)
{
  // This test does not use the fixture, so it has to set the defaults itself; the values checked
  // at the end are those defaults.
  GlobalMontageOptions() = TGlobalMontageOptions();
  QByteArray const xml = WriteGroup(EXmlMode, &WriteGlobalMontageOptions);
  int at = 0;
  for (char const* key : kKeys)
  {
    // Each key as a whole tag name: "snapXFade" is also the start of two other keys.
    int const found = xml.indexOf(QByteArray("<") + key + '>', at);
    // indexOf answers -1 for a key that is not found from this position on, and the position is
    // never negative, so this one check catches both a missing key and one out of order.
    ASSERT_GE(found, at) << key;
    at = found + 1;
  }
  // The types as the readers take them: a double read as an int or a bool would fall back.
  TTaggedInputStream in(EXmlMode, xml, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "AudioMontageMain");
  // The fallbacks -1.0, -1 and false all differ from the stored defaults, so a value that could
  // not be read as its type would show up as its fallback.
  EXPECT_DOUBLE_EQ(in.GetValue(-1.0, "nudgeTimeAsSeconds"), 0.01);
  EXPECT_EQ(in.GetValue(-1, "autoCrossfadeMode"), 3);
  EXPECT_TRUE(in.GetValue(false, "ShowPregapsGlobally"));
}

TEST(MontageOptionsFocus, AClickFocusesTheClipItSelectsOnlyWhileThePreferenceIsOn)
{
  for (bool const on : {true, false})
  {
    MontagePreferences().selectClipWhenItBecomesActive = on;
    // A new montage for each pass, so the focus gained while the preference was on cannot carry
    // over into the pass where it is off.
    TMontage montage;
    TClip* const clip = montage.AddClip(std::make_unique<TClip>());
    montage.SelectClip(clip, false, false, false);
    EXPECT_TRUE(clip->IsSelected());
    EXPECT_EQ(montage.GetFocusedClip(false), on ? clip : nullptr) << on;
  }
  // No fixture restores the preference here, and the loop leaves it off.
  MontagePreferences().selectClipWhenItBecomesActive = true;
}
