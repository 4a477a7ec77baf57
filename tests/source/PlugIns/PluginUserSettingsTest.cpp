// Which plug-ins each context offers, and the stored menu options and per-plug-in records.
#include "source/PlugIns/PluginUserSettings.h"
#include "source/PlugIns/OwnPluginIds.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "tests/support/StartUpSettingsFolder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Fixture for settings that live in two globals, the per-plug-in records and the menu options.
// Tests fill the globals or a tagged stream, call the functions that read, write or look them up,
// and compare the globals afterwards. Both are reset before and after a test, since they outlive
// it and a leftover record would change where a plug-in is offered.
class TPluginUserSettingsTest : public ::testing::Test
{
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    g_pluginUserSettings.clear();
    g_pluginMenuOptions = TPluginMenuOptions();
  }
  static void Read(QByteArray const& bytes)
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    // The writing tests nest their data in the same bas group, and the reader has to stand inside
    // it to find the options.
    TTaggedInputStream::TScopedGroup base(in, "bas");
    ReadPluginMenuOptions(in);
  }
};

// The first of the three own class ids that the montage never offers.
QByteArray MontageExcludedId()
{
  for (QByteArray const& id : OwnPluginIds())
    if (IsOwnPluginIdOutsideMontage(id))
      return id;
  return QByteArray();
}
} // namespace

TEST_F(TPluginUserSettingsTest, EachContextOffersItsPlugIns)
{
  // An inactive record takes a plug-in out of context 1 and of 4 to 7, as off against vst2 shows
  // in the table. The two variants add one flag each to see what it brings back.
  TPluginUserSettings inactive;
  inactive.active = false;
  TPluginUserSettings postOnly = inactive;
  postOnly.postMaster = true;
  TPluginUserSettings playbackOnly = inactive;
  playbackOnly.playbackProcessing = true;

  TPluginRef const vst2 = TPluginRef::Create(QStringLiteral("Comp"), 7, "1");
  TPluginRef const off = TPluginRef::Create(QStringLiteral("Off"), 7, "2");
  TPluginRef const post = TPluginRef::Create(QStringLiteral("Post"), 7, "3");
  TPluginRef const playback = TPluginRef::Create(QStringLiteral("Play"), 7, "4");
  TPluginRef const excluded = TPluginRef::Create(QStringLiteral("Ours"), 5, MontageExcludedId());
  TPluginRef const generator = TPluginRef::Create(QStringLiteral("Gen"), 7, "5");
  TPluginRef const ravu = TPluginRef::Create(QStringLiteral("Ravu Ruzuzo"), 7, "6");
  TPluginRef const leveler(QStringLiteral("Leveler"), 1);
  TPluginRef const dither(QStringLiteral("Dither & NoiseShaping"), 3);
  TPluginRef const volume(QStringLiteral("Master Section Volume"), 3);
  TPluginRef const reader(QStringLiteral("File Reader"), 2);
  TPluginRef const internal(QStringLiteral("XFadePlugin"), 64);
  TPluginRef const offline(QStringLiteral("Normalise"), 8);
  TPluginRef const signal(QStringLiteral("Tone"), 32);
  TPluginRef const directX(QStringLiteral("DX"), 4);
  g_pluginUserSettings.insert(off.GetKey(), inactive);
  g_pluginUserSettings.insert(post.GetKey(), postOnly);
  g_pluginUserSettings.insert(playback.GetKey(), playbackOnly);

  // The digits are read by position: post, inactive with postMaster set, has 10100001 1, so it is
  // offered in contexts 0, 2 and 7 and in the recent list, where off has context 0 alone. dither
  // and volume share the number 3 and still differ, so the name counts too. offline passes for the
  // recent list though the full menu leaves it out.
  struct
  {
    TPluginRef const& ref;
    // The category Generator takes contexts 4 to 7 away from a plug-in that otherwise resembles
    // vst2.
    char const* category;
    // Contexts 0 to 7, full menu; then context 7 from the recently used list.
    char const* offered;
  } const cases[] = {
      {vst2, "Dynamics", "11001111 1"}, {off, "Dynamics", "10000000 0"},
      {post, "", "10100001 1"},         {playback, "", "10010001 1"},
      {excluded, "", "11000001 1"},     {generator, "Generator", "11000000 0"},
      {ravu, "", "00001110 0"},         {leveler, "", "11000001 1"},
      {dither, "", "00000001 1"},       {volume, "", "00000000 0"},
      {reader, "", "00000000 0"},       {internal, "", "00000000 0"},
      {offline, "", "00000000 1"},      {signal, "", "11000000 0"},
      {directX, "", "11000001 1"},
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.ref.GetKey().constData());
    QString got;
    for (int context = 0; context < 8; ++context)
      got += IsPluginAllowedInContext(c.ref, QString::fromLatin1(c.category), EPluginContext(context), true)
                 ? '1'
                 : '0';
    got += ' ';
    got += IsPluginAllowedInContext(c.ref, QString::fromLatin1(c.category), EBatchContext, false) ? '1' : '0';
    EXPECT_EQ(QString::fromLatin1(c.offered), got);
  }
  // Every plug-in looked at now has a record, the unconfigured ones the defaults.
  EXPECT_TRUE(g_pluginUserSettings.contains(leveler.GetKey()));
  EXPECT_TRUE(GetPluginUserSettings(vst2.GetKey()) == TPluginUserSettings());
}

TEST_F(TPluginUserSettingsTest, EachStoredRecordStartsFromTheDefaults)
{
  TTaggedOutputStream out(ETaggedMode, "PluginSettings", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup base(out, "bas");
    TTaggedOutputStream::TScopedGroup group(out, "pluginMenuOptions");
    TTaggedOutputStream::TScopedGroup records(out, "Opt");
    // A record is a key value and an opt group under the same index. The group is closed before
    // the next key, or that key would land inside it.
    out.SetValue("[first/7/1]", "key", 0);
    {
      TTaggedOutputStream::TScopedGroup values(out, "opt", 0);
      // Just three fields are stored; the rest must come from the defaults.
      out.SetValue(false, "ena");
      out.SetValue(true, "gen");
      out.SetValue(QStringLiteral("Mine"), "cat");
    }
    out.SetValue("[second/7/2]", "key", 1);
    {
      TTaggedOutputStream::TScopedGroup values(out, "opt", 1);
      // The ena=false of the first record must not carry over: this one leaves active unset and
      // expects its default.
      out.SetValue(true, "pm");
    }
    // A gap: the record behind it is not read.
    out.SetValue("[third/7/3]", "key", 3);
    TTaggedOutputStream::TScopedGroup values(out, "opt", 3);
  }
  Read(out.GetAsByteArray());
  ASSERT_EQ(2, g_pluginUserSettings.size());
  TPluginUserSettings first;
  first.active = false;
  first.genericEditor = true;
  first.categories = QStringLiteral("Mine");
  EXPECT_TRUE(g_pluginUserSettings.value("[first/7/1]") == first);
  TPluginUserSettings second;
  second.postMaster = true;
  EXPECT_TRUE(g_pluginUserSettings.value("[second/7/2]") == second);
}

TEST_F(TPluginUserSettingsTest, OptionsAndRecordsReadBackAsWritten)
{
  TPluginUserSettings record;
  record.active = false;
  record.playbackProcessing = true;
  record.favourite = true;
  record.dyn = 4;
  record.categories = QStringLiteral("A|B");
  g_pluginUserSettings.insert("[a/7/1]", record);
  // Looking up an unknown key stores a default record, which has to survive the round trip as
  // well.
  GetPluginUserSettings("[b/7/2]");
  TPluginMenuOptions& o = g_pluginMenuOptions;
  o.sortMode = 1;
  o.compressHierarchy = false;
  o.compressThreshold = 9;
  o.prefixThreshold = 4;
  o.recentCount = 7;
  o.recentPerContext = false;
  o.useRecentMenu = false;
  o.mergeSingleSubMenus = false;
  o.prefixSubMenus = false;
  o.categoriesFrom = QStringList({QStringLiteral("Delay"), QStringLiteral("Reverb")});
  // One entry shorter than categoriesFrom, so Reverb has no partner and the map that the read
  // builds holds Delay to Echo alone.
  o.categoriesTo = QStringList({QStringLiteral("Echo")});
  TTaggedOutputStream out(ETaggedMode, "PluginSettings", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup base(out, "bas");
    WritePluginMenuOptions(out);
  }
  QByteArray const bytes = out.GetAsByteArray();
  // A copy to compare with, since the Reset empties the globals so that a match must come from the
  // bytes.
  auto const records = g_pluginUserSettings;
  Reset();
  Read(bytes);
  EXPECT_EQ(records, g_pluginUserSettings);
  EXPECT_EQ(1, g_pluginMenuOptions.sortMode);
  EXPECT_FALSE(g_pluginMenuOptions.compressHierarchy);
  EXPECT_EQ(9, g_pluginMenuOptions.compressThreshold);
  EXPECT_EQ(4, g_pluginMenuOptions.prefixThreshold);
  EXPECT_EQ(7, g_pluginMenuOptions.recentCount);
  EXPECT_FALSE(g_pluginMenuOptions.recentPerContext);
  EXPECT_FALSE(g_pluginMenuOptions.useRecentMenu);
  EXPECT_FALSE(g_pluginMenuOptions.mergeSingleSubMenus);
  EXPECT_FALSE(g_pluginMenuOptions.prefixSubMenus);
  EXPECT_EQ(QStringList({QStringLiteral("Delay"), QStringLiteral("Reverb")}),
            g_pluginMenuOptions.categoriesFrom);
  EXPECT_EQ(QStringList({QStringLiteral("Echo")}), g_pluginMenuOptions.categoriesTo);
  QHash<QString, QString> const map{{QStringLiteral("Delay"), QStringLiteral("Echo")}};
  EXPECT_EQ(map, g_pluginMenuOptions.categoryMap);

  // Absent values keep what is there.
  Read(QByteArray());
  EXPECT_EQ(1, g_pluginMenuOptions.sortMode);
  EXPECT_EQ(records, g_pluginUserSettings);
}

TEST_F(TPluginUserSettingsTest, OnlyACommitWritesTheFileAndItKeepsWhatTheDialogDoesNotShow)
{
  QTemporaryDir dir;
  TAutoSetting& setting = PluginSettingsSetting();
  // The setting object outlives the test, so it is pointed at a folder of the test's own and back
  // again at the end.
  setting.SetSettingsFolder(TFileName(dir.path()));
  QString const file = dir.filePath(QStringLiteral("Preferences/PluginSettings.dat"));

  g_extraVstFolder64[0] = QStringLiteral("/shown/vst");
  // This entry and the older g_extraVstFolder are settings the dialog doesn't show; the commit has
  // to save them too.
  g_extraVstFolder64[1] = QStringLiteral("/hidden/vst ü");
  g_extraVstFolder[2] = QStringLiteral("/old/vst");
  g_vstKnobMode = 0;
  // This adds a record in memory, yet the Save of a quit must not write a file for it.
  GetPluginUserSettings("[looked at/7/1]");
  setting.Save(false, nullptr); // what the quit does
  EXPECT_FALSE(QFile::exists(file));
  CommitPluginSettings();
  ASSERT_TRUE(QFile::exists(file));

  // Memory is emptied first, so the folders found after Load can only come from the file.
  for (QString& path : g_extraVstFolder64)
    path.clear();
  g_extraVstFolder[2].clear();
  g_vstKnobMode = 2;
  Reset();
  // The cast gives the null pointer a stream type; with no stream given, the values come from the
  // file in the settings folder.
  setting.Load(static_cast<TTaggedInputStream*>(nullptr));
  EXPECT_EQ(QStringLiteral("/shown/vst"), g_extraVstFolder64[0]);
  EXPECT_EQ(QStringLiteral("/hidden/vst ü"), g_extraVstFolder64[1]);
  EXPECT_EQ(QString(), g_extraVstFolder64[2]);
  EXPECT_EQ(QStringLiteral("/old/vst"), g_extraVstFolder[2]);
  EXPECT_EQ(0, g_vstKnobMode);
  EXPECT_TRUE(g_pluginUserSettings.contains("[looked at/7/1]"));

  // The fixture resets the records and menu options alone, so the folders and the knob mode are
  // seen to here.
  for (QString& path : g_extraVstFolder64)
    path.clear();
  g_extraVstFolder[2].clear();
  g_vstKnobMode = 2;
  // The temporary folder goes away with dir, and the setting must not point there any longer.
  setting.SetSettingsFolder(StartUpSettingsFolder());
}
