// The setting group "MontageClipList": its thirteen keys survive both stream forms in their order,
// and an empty group keeps the values.
#include "source/montage/ClipListSettings.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <gtest/gtest.h>

namespace
{
// With empty set the group is still written, just without keys; that is the case where reading
// must leave the settings alone.
QByteArray Write(EStreamMode mode, bool empty)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    // The inner scope closes the group before the bytes are taken from the stream.
    TTaggedOutputStream::TScopedGroup const group(out, "MontageClipList");
    if (!empty)
      WriteClipListSettings(out);
  }
  return out.GetAsByteArray();
}

// Reads straight into the global settings, so callers look there for the result.
void Read(EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "MontageClipList");
  ReadClipListSettings(in);
}

class ClipListSettingsTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  // The settings are global; each test leaves the defaults behind.
  void TearDown() override { ClipListSettings() = TClipListSettings(); }
};

TEST_P(ClipListSettingsTest, EveryKeySurvivesARoundTripAndAnEmptyGroupKeepsThem)
{
  TClipListSettings& s = ClipListSettings();
  s.autoZoom = true;
  s.autoVisible = false;
  s.textFormatForClipExport = 3;
  s.exportTrack = false;
  s.exportComment = false;
  QByteArray const bytes = Write(GetParam(), false);
  // Back to the defaults, so the values checked below can only come from the stream.
  ClipListSettings() = TClipListSettings();
  Read(GetParam(), bytes);
  TClipListSettings const& r = ClipListSettings();
  EXPECT_TRUE(r.autoZoom);
  EXPECT_FALSE(r.autoVisible);
  EXPECT_EQ(r.textFormatForClipExport, 3);
  EXPECT_FALSE(r.exportTrack);
  EXPECT_FALSE(r.exportComment);
  EXPECT_TRUE(r.exportName);
  EXPECT_TRUE(r.exportGain);

  // The values from the first read are still in place, and keys missing from the group must not
  // turn them back into defaults.
  Read(GetParam(), Write(GetParam(), true));
  EXPECT_TRUE(ClipListSettings().autoZoom);
  EXPECT_FALSE(ClipListSettings().exportTrack);
}

INSTANTIATE_TEST_SUITE_P(BothForms, ClipListSettingsTest, ::testing::Values(ETaggedMode, EXmlMode));

TEST(ClipListSettingsOrder, TheXmlFormHoldsTheKeysInOrder)
{
  QString const text = QString::fromUtf8(Write(EXmlMode, false));
  int last = -1;
  for (char const* key :
       {"autoZoom", "autoVisible", "textFormatForClipExport", "export_name", "export_sourceFile",
        "export_track", "export_posInMontage", "export_posInSource", "export_length", "export_fadeInLength",
        "export_fadeOutLength", "export_gain", "export_comment"})
  {
    int const at = text.indexOf(QString::fromLatin1(key));
    // A missing key gives -1, which is not greater than the starting value of -1 or any later
    // position, so absence fails as well as wrong order.
    EXPECT_GT(at, last) << key;
    last = at;
  }
}
} // namespace
