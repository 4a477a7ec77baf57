// The setting group "FadeEditor": the defaults a first run reads, what a stored group gives back in
// both stream forms, and stored fade times outside 1..10000 ms reading as 20 ms.
#include "source/montage/FadeEditorSettings.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
QByteArray WriteGroup(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    // The inner scope closes the group before the bytes are taken from the stream.
    TTaggedOutputStream::TScopedGroup const group(out, "FadeEditor");
    write(out);
  }
  return out.GetAsByteArray();
}

// Reads into the shared FadeEditorSettings object, so the result is checked there. The mode must
// be the one the bytes were written in.
void ReadGroup(EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "FadeEditor");
  ReadFadeEditorSettings(in);
}

// The settings are one object shared by the program, so they are reset before and after each test
// to keep tests independent.
class FadeEditorSettingsTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  void SetUp() override { FadeEditorSettings() = TFadeEditorSettings(); }
  void TearDown() override { FadeEditorSettings() = TFadeEditorSettings(); }
};
} // namespace

TEST_P(FadeEditorSettingsTest, AnEmptyGroupGivesTheDefaults)
{
  // Values other than the defaults, so the test passes only if reading an empty group overwrites
  // every field.
  FadeEditorSettings() = {5, 6, false};
  ReadGroup(GetParam(), WriteGroup(GetParam(), [](TTaggedOutputStream&) {}));
  EXPECT_EQ(FadeEditorSettings().fadeInTime, 20);
  EXPECT_EQ(FadeEditorSettings().fadeOutTime, 20);
  EXPECT_TRUE(FadeEditorSettings().restorePresetFadeTime);
}

TEST_P(FadeEditorSettingsTest, WrittenSettingsReadBack)
{
  // 1 and 10000 are the limits of the valid range, so this also shows that both are accepted.
  FadeEditorSettings() = {1, 10000, false};
  QByteArray const bytes = WriteGroup(GetParam(), &WriteFadeEditorSettings);
  // Reset between writing and reading, so the values checked can only come from the bytes.
  FadeEditorSettings() = TFadeEditorSettings();
  ReadGroup(GetParam(), bytes);
  EXPECT_EQ(FadeEditorSettings().fadeInTime, 1);
  EXPECT_EQ(FadeEditorSettings().fadeOutTime, 10000);
  EXPECT_FALSE(FadeEditorSettings().restorePresetFadeTime);
}

TEST_P(FadeEditorSettingsTest, TimesOutsideTheRangeReadAsTwentyMilliseconds)
{
  // Values just outside the range and the extremes of the type. They are replaced, not clamped:
  // 10001 gives 20, not 10000.
  for (int32_t ms : {0, -1, 10001, INT32_MIN, INT32_MAX})
  {
    ReadGroup(GetParam(), WriteGroup(GetParam(),
                                     [ms](TTaggedOutputStream& out)
                                     {
                                       // Written directly by key, since the test needs times that
                                       // lie outside the valid range.
                                       out.SetValue(ms, "fadeInTime");
                                       out.SetValue(ms, "fadeOutTime");
                                     }));
    EXPECT_EQ(FadeEditorSettings().fadeInTime, 20) << ms;
    EXPECT_EQ(FadeEditorSettings().fadeOutTime, 20) << ms;
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, FadeEditorSettingsTest, ::testing::Values(ETaggedMode, EXmlMode));
