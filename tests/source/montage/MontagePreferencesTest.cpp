// The setting group "MontagePref": the defaults a first run reads, what a stored group gives back in
// both stream forms (a stored scroll mode 2 reads 3), the nine keys written in their order, the two
// keys honoured but never written, and the montage's own closing-save mode against the preference.
#include "source/montage/MontagePreferences.h"

#include "source/montage/TMontage.h"

#include "source/documents/MontageMediaResize.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// Builds a stream holding one "MontagePref" group, filled by the callback, and returns its bytes.
// An empty callback gives a group without keys, and passing WriteMontagePreferences gives what the
// real writer stores.
QByteArray WriteGroup(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    // The inner braces end this object's life before the bytes are taken, so the group is closed
    // by then.
    TTaggedOutputStream::TScopedGroup const group(out, "MontagePref");
    write(out);
  }
  return out.GetAsByteArray();
}

// Nothing is returned: the values land in the global MontagePreferences() and in
// g_autoResizeOnResizedMedia, which callers inspect afterwards.
void ReadGroup(EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "MontagePref");
  ReadMontagePreferences(in);
}

class MontagePreferencesTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    // The settings live in two places. Assigning a fresh struct does not touch
    // g_autoResizeOnResizedMedia, so it needs its own line, or one test's value would leak into
    // the next.
    MontagePreferences() = TMontagePreferences();
    g_autoResizeOnResizedMedia = true;
  }
};
} // namespace

TEST_P(MontagePreferencesTest, AnEmptyGroupGivesTheDefaultsAndKeepsTheLastThree)
{
  TMontagePreferences& p = MontagePreferences();
  // These three must come through the read unchanged: for a missing key the reader keeps their
  // present value instead of setting a fixed one.
  p.selectClipWhenItBecomesActive = false;
  p.autoActivateClipWithSelection = false;
  p.clipRulerRelativeToClipStart = true;
  g_autoResizeOnResizedMedia = false;
  ReadGroup(GetParam(), WriteGroup(GetParam(), [](TTaggedOutputStream&) {}));
  // A missing key reads as 1 here, although a freshly constructed struct holds 0, as the order
  // test below shows. The reader's fallback and the member's initial value are thus two different
  // things; the same goes for unmodifiedClosingMode.
  EXPECT_EQ(p.scrollOnPlay, 1);
  EXPECT_TRUE(p.envelopeFlyingTips);
  EXPECT_TRUE(p.infoLine);
  EXPECT_TRUE(g_autoResizeOnResizedMedia);
  EXPECT_TRUE(p.autoRippleOnResizedMedia);
  EXPECT_EQ(p.unmodifiedClosingMode, 1);
  EXPECT_FALSE(p.clearUndoOnSave);
  EXPECT_TRUE(p.undoGrouping);
  EXPECT_FALSE(p.selectClipWhenItBecomesActive);
  EXPECT_FALSE(p.autoActivateClipWithSelection);
  EXPECT_TRUE(p.clipRulerRelativeToClipStart);
}

TEST_P(MontagePreferencesTest, StoredValuesReadBackAndAStoredScrollModeTwoReadsThree)
{
  struct
  {
    // Only 2 is converted on reading; 0, 1 and 3 pass through as they are.
    int stored;
    int read;
  } const modes[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}};
  for (auto const& m : modes)
  {
    QByteArray const bytes = WriteGroup(GetParam(),
                                        [&](TTaggedOutputStream& out)
                                        {
                                          out.SetValue(m.stored, "ScrollOnPlay");
                                          out.SetValue(false, "Envelope-FlyingTips");
                                          out.SetValue(false, "InfoLine");
                                          out.SetValue(false, "AutoResizeOnResizedMedia");
                                          out.SetValue(false, "AutoRippleOnResizedMedia");
                                          out.SetValue(2, "UnmodifiedClosingMode");
                                          out.SetValue(true, "clearUndoOnSave");
                                          out.SetValue(false, "undoGrouping");
                                          out.SetValue(false, "selectClipWhenItBecomesActive");
                                          out.SetValue(false, "autoActivateClipWithSelection");
                                          out.SetValue(true, "clipRulerRelativeToClipStart");
                                        });
    // Resetting between write and read makes sure that the values checked come from the bytes.
    MontagePreferences() = TMontagePreferences();
    ReadGroup(GetParam(), bytes);
    // A reference to the global, not a copy, so the checks after the second read below see the new
    // values through it.
    TMontagePreferences const& p = MontagePreferences();
    EXPECT_EQ(p.scrollOnPlay, m.read) << m.stored;
    EXPECT_FALSE(p.envelopeFlyingTips);
    EXPECT_FALSE(p.infoLine);
    EXPECT_FALSE(g_autoResizeOnResizedMedia);
    EXPECT_FALSE(p.autoRippleOnResizedMedia);
    EXPECT_EQ(p.unmodifiedClosingMode, 2);
    EXPECT_TRUE(p.clearUndoOnSave);
    EXPECT_FALSE(p.undoGrouping);
    EXPECT_FALSE(p.selectClipWhenItBecomesActive);
    EXPECT_FALSE(p.autoActivateClipWithSelection);
    EXPECT_TRUE(p.clipRulerRelativeToClipStart);

    // What a quit writes reads back the same (without the two display keys, which are not written).
    TMontagePreferences const before = p;
    // For the stored 2 the struct now holds 3, so 3 is written and read back as 3: the conversion
    // does not shift the value again on a second round.
    QByteArray const written = WriteGroup(GetParam(), &WriteMontagePreferences);
    MontagePreferences() = TMontagePreferences();
    ReadGroup(GetParam(), written);
    EXPECT_EQ(p.scrollOnPlay, before.scrollOnPlay);
    EXPECT_EQ(p.unmodifiedClosingMode, 2);
    EXPECT_TRUE(p.clearUndoOnSave);
    EXPECT_FALSE(p.autoRippleOnResizedMedia);
    // This was false before the write. Its key is not written, so the reader falls back to true.
    EXPECT_TRUE(p.envelopeFlyingTips);
    EXPECT_TRUE(p.clipRulerRelativeToClipStart);
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, MontagePreferencesTest, ::testing::Values(ETaggedMode, EXmlMode));

TEST(MontagePreferencesOrder, AQuitWritesExactlyTheNineKeysInOrder)
{
  MontagePreferences() = TMontagePreferences();
  QString const xml = QString::fromUtf8(WriteGroup(EXmlMode, &WriteMontagePreferences));
  int const start = xml.indexOf("<MontagePref>");
  int const end = xml.indexOf("</MontagePref>");
  ASSERT_GE(start, 0);
  ASSERT_GT(end, start);
  QStringList keys;
  // A letter must follow the "<", so closing tags are passed over. The hyphen is allowed in names
  // so that "Envelope-FlyingTips" would be caught if it were ever written.
  QRegularExpression const open("<([A-Za-z][A-Za-z0-9-]*)[ >]");
  // 13 is the length of "<MontagePref>". With start 100 and end 500 the search covers 387
  // characters from 113 on, leaving out the group's own tags.
  auto it = open.globalMatch(xml.mid(start + 13, end - start - 13));
  while (it.hasNext())
    keys << it.next().captured(1);
  EXPECT_EQ(keys, QStringList({"ScrollOnPlay", "AutoResizeOnResizedMedia", "AutoRippleOnResizedMedia",
                               "UnmodifiedClosingMode", "clearUndoOnSave", "undoGrouping",
                               "selectClipWhenItBecomesActive", "autoActivateClipWithSelection",
                               "clipRulerRelativeToClipStart"}));
  // The integers are integers: a reader of another type would fall back to its default.
  QByteArray const bytes = xml.toUtf8();
  TTaggedInputStream in(EXmlMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "MontagePref");
  // The fallback -1 would show a key that is missing or unreadable; 0 is the fresh struct's own
  // value.
  EXPECT_EQ(in.GetValue(-1, "ScrollOnPlay"), 0);
  EXPECT_EQ(in.GetValue(-1, "UnmodifiedClosingMode"), 0);
}

TEST(MontageClosingSaveMode, TheMontagesOwnModeWinsOverThePreference)
{
  MontagePreferences() = TMontagePreferences();
  TMontage montage;
  // A new montage has no mode of its own yet, so its answer follows the preference at each change.
  for (int const preference : {0, 1, 2})
  {
    MontagePreferences().unmodifiedClosingMode = preference;
    EXPECT_EQ(montage.GetClosingSaveMode(), preference);
  }
  // The loop left the preference at 2, so the 0 below can only come from the montage's own mode.
  montage.ResetUnmodifiedClosingMode();
  EXPECT_EQ(montage.GetUnmodifiedClosingMode(), 0);
  EXPECT_EQ(montage.GetClosingSaveMode(), 0);
  // This test has no fixture to clean up after it, so it restores the global itself.
  MontagePreferences() = TMontagePreferences();
}
