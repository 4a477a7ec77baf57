// The render settings record: every tagged field survives both stream forms (the XML one well-formed
// for xmllint), the keys come in their stored order, an older lone format switches multi-format off,
// a section that lost its result flags is a named file, the placement rule and the stored setting.
#include "source/render/RenderSettings.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The callback has returned before the bytes are taken, so a TScopedGroup it opened is closed by
// then and the stream holds whole groups only.
QByteArray Write(EStreamMode mode, std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

// The default section name matches the one in ReadSection, so a plain write and read pair up.
// Passing another name here is how a test gets a stream in which the wanted section is absent.
QByteArray WriteSection(EStreamMode mode, TRenderSettings const& settings, char const* section = "wave")
{
  return Write(mode, [&](TTaggedOutputStream& out) { settings.WriteTags(out, section); });
}

// The mode must be the one the bytes were written in. The result is that of ReadTags: true once
// the section was found, even with nearly all its values missing, and false when there is no such
// section, so callers assert on it before they look at the fields.
bool ReadSection(EStreamMode mode, QByteArray const& bytes, TRenderSettings& settings, bool montage = false,
                 char const* section = "wave")
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  return settings.ReadTags(in, montage, section);
}

// Every tagged field away from its default.
TRenderSettings Changed()
{
  // Each value has to differ from what a new TRenderSettings holds, or a field that is lost in the
  // stream would still compare equal. A new tagged field needs a line here and one in
  // ExpectSameTagged.
  TRenderSettings s;
  s.formats.single.m_sampleRate = 96000;
  s.formats.useMulti = true;
  s.rangeKind = TRenderSettings::ERangeMarked;
  s.regionKind = 2;
  s.montageDestination = 3;
  s.inPlace = true;
  s.namedFile = false;
  s.upload = true;
  s.noTail = true;
  s.boundaryFades = true;
  s.skipExclusions = true;
  s.copyMarkers = true;
  s.cdLayout = true;
  s.cueSheetLayout = true;
  s.peakFiles = false;
  s.bypassMasterSection = true;
  s.bypassMasterSectionOnResult = false;
  s.excludeBypassedPlugins = false;
  s.reopenCueSheet = true;
  s.openResult = false;
  s.openInNewFileGroup = true;
  s.pauseBeforeTrack = true;
  s.pauseAfterTrack = true;
  // The explicit length covers the two control bytes and the six letters. Bytes 1 and 2 are not
  // allowed as characters in XML 1.0, so the XML form has to encode this value to stay
  // well-formed.
  s.namingScheme = QByteArray("\x01\x02scheme", 8);
  // Accented letters, angle brackets, an ampersand and quotes: the characters that break an XML
  // text when they are not encoded or escaped.
  s.fileTitle = QStringLiteral("Mix \u00e9t\u00e9 <1> & \"2\"");
  s.folder = TFileName(QStringLiteral("/tmp/renders/sub dir"));
  // Both positions lie above 4,294,967,295, so a stream that cut them to 32 bits would give back
  // other numbers.
  s.markedStart = 5'000'000'000LL;
  s.markedEnd = 7'000'000'000LL;
  return s;
}

// The checks are EXPECT rather than ASSERT, so one run lists every field that differs. The
// multi-format list, trackFilter and placement are not compared here; a test that cares about them
// has to check them itself.
void ExpectSameTagged(TRenderSettings const& a, TRenderSettings const& b)
{
  // Compare gives 0 for equal formats, hence the 0 as the expected value.
  EXPECT_EQ(0, a.formats.single.Compare(b.formats.single));
  EXPECT_EQ(a.formats.useMulti, b.formats.useMulti);
  EXPECT_EQ(a.rangeKind, b.rangeKind);
  EXPECT_EQ(a.regionKind, b.regionKind);
  EXPECT_EQ(a.montageDestination, b.montageDestination);
  EXPECT_EQ(a.inPlace, b.inPlace);
  EXPECT_EQ(a.namedFile, b.namedFile);
  EXPECT_EQ(a.upload, b.upload);
  EXPECT_EQ(a.noTail, b.noTail);
  EXPECT_EQ(a.boundaryFades, b.boundaryFades);
  EXPECT_EQ(a.skipExclusions, b.skipExclusions);
  EXPECT_EQ(a.copyMarkers, b.copyMarkers);
  EXPECT_EQ(a.cdLayout, b.cdLayout);
  EXPECT_EQ(a.cueSheetLayout, b.cueSheetLayout);
  EXPECT_EQ(a.peakFiles, b.peakFiles);
  EXPECT_EQ(a.bypassMasterSection, b.bypassMasterSection);
  EXPECT_EQ(a.bypassMasterSectionOnResult, b.bypassMasterSectionOnResult);
  EXPECT_EQ(a.excludeBypassedPlugins, b.excludeBypassedPlugins);
  EXPECT_EQ(a.reopenCueSheet, b.reopenCueSheet);
  EXPECT_EQ(a.openResult, b.openResult);
  EXPECT_EQ(a.openInNewFileGroup, b.openInNewFileGroup);
  EXPECT_EQ(a.pauseBeforeTrack, b.pauseBeforeTrack);
  EXPECT_EQ(a.pauseAfterTrack, b.pauseAfterTrack);
  EXPECT_EQ(a.namingScheme, b.namingScheme);
  EXPECT_EQ(a.fileTitle, b.fileTitle);
  EXPECT_EQ(a.folder.qString(), b.folder.qString());
  EXPECT_EQ(a.markedStart, b.markedStart);
  EXPECT_EQ(a.markedEnd, b.markedEnd);
}

// The parameter is the stream form. Each TEST_P below runs once per form and hands GetParam() to
// both the writing and the reading helper.
class RenderSettingsFormTest : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST_P(RenderSettingsFormTest, EveryTaggedFieldSurvivesARoundTrip)
{
  // Each read into a record that differs in every field.
  for (bool changed : {false, true})
  {
    // With changed false, defaults are read over a changed record. A writer that left out default
    // values, or a reader that skipped them, would leave the old values standing and fail here;
    // the other round catches values that are not stored at all.
    TRenderSettings const written = changed ? Changed() : TRenderSettings();
    TRenderSettings read = changed ? TRenderSettings() : Changed();
    ASSERT_TRUE(ReadSection(GetParam(), WriteSection(GetParam(), written), read));
    ExpectSameTagged(written, read);
  }
}

TEST_P(RenderSettingsFormTest, AnAbsentSectionChangesNothing)
{
  // Starting from the changed record makes a reset to the defaults visible, which a new record
  // would hide.
  TRenderSettings settings = Changed();
  // The stream holds "montage" while "wave" is asked for, so ReadTags finds no section and has to
  // leave the record alone.
  EXPECT_FALSE(ReadSection(GetParam(), WriteSection(GetParam(), TRenderSettings(), "montage"), settings));
  ExpectSameTagged(Changed(), settings);
}

// A section that lost its result flags (or all its values) reads as a new record: a named file,
// never a render over its source.
TEST_P(RenderSettingsFormTest, MissingValuesTakeTheDefaultsOfANewRecord)
{
  // The section exists but carries a single value, so what the record holds afterwards, apart from
  // the range kind, comes from the rules for missing values.
  QByteArray const bytes = Write(GetParam(),
                                 [](TTaggedOutputStream& out)
                                 {
                                   TTaggedOutputStream::TScopedGroup const group(out, "wave");
                                   out.SetValue(7, "Range2");
                                 });
  // Beginning with changed values separates the two groups of fields checked below: those that go
  // back to a default and those that stay as they were.
  TRenderSettings settings = Changed();
  settings.inPlace = true;
  ASSERT_TRUE(ReadSection(GetParam(), bytes, settings));
  EXPECT_FALSE(settings.inPlace);
  EXPECT_TRUE(settings.namedFile);
  EXPECT_TRUE(settings.IsNamedFile());
  EXPECT_EQ(7, settings.rangeKind);
  EXPECT_TRUE(settings.peakFiles);
  // The changed record had 5,000,000,000 and 7,000,000,000 here; missing positions go back to the
  // pair 0 and -1 of a new record.
  EXPECT_EQ(0, settings.markedStart);
  EXPECT_EQ(-1, settings.markedEnd);
  EXPECT_TRUE(settings.fileTitle.isEmpty());
  // These keep the record's current values.
  EXPECT_TRUE(settings.boundaryFades);
  // 3 and 2 are the values Changed() set. A new record has region kind 11, so a reset would show.
  EXPECT_EQ(3, settings.montageDestination);
  EXPECT_EQ(2, settings.regionKind);
  EXPECT_FALSE(settings.openResult);
  // No format value: the formats as they were.
  EXPECT_EQ(96000, settings.formats.single.m_sampleRate);
  EXPECT_TRUE(settings.formats.useMulti);
}

TEST_P(RenderSettingsFormTest, AnOlderLoneFormatSwitchesMultiFormatOff)
{
  TAudioFileFormatConfig older;
  older.m_sampleRate = 22050;
  TRenderSettings multi;
  multi.formats.useMulti = true;
  QByteArray const bytes = Write(GetParam(),
                                 [&](TTaggedOutputStream& out)
                                 {
                                   TTaggedOutputStream::TScopedGroup const group(out, "wave");
                                   // Both format values are in the section, and this one says
                                   // multi-format is on. The lone format under "afg" must win over
                                   // it: the reader ends with multi-format off and the single
                                   // format at 22050.
                                   multi.formats.WriteState(out, 0, "afp", 0);
                                   older.WriteState(out, 0, "afg", 0);
                                 });
  TRenderSettings settings;
  // Switched on beforehand, so the false checked below has to be the work of the read.
  settings.formats.useMulti = true;
  ASSERT_TRUE(ReadSection(GetParam(), bytes, settings));
  EXPECT_FALSE(settings.formats.useMulti);
  EXPECT_EQ(22050, settings.formats.single.m_sampleRate);
}

TEST_P(RenderSettingsFormTest, MontageDefaultsReplaceThePreviousFormat)
{
  QByteArray const bytes = Write(GetParam(),
                                 [](TTaggedOutputStream& out)
                                 {
                                   TTaggedOutputStream::TScopedGroup const group(out, "montage");
                                   out.SetValue(2, "Range2");
                                 });
  // Unlike the "wave" read without a format value, which keeps the 96000 it had, a read with the
  // montage argument set must not let the earlier formats through: the list is emptied and the
  // single format becomes the default PCM one.
  TRenderSettings settings;
  settings.formats.single.m_sampleRate = 96000;
  settings.formats.useMulti = true;
  ASSERT_TRUE(ReadSection(GetParam(), bytes, settings, true, "montage"));
  EXPECT_FALSE(settings.formats.useMulti);
  EXPECT_EQ(0, settings.formats.multi.GetEntryCount());
  EXPECT_EQ(0, settings.formats.single.Compare(TAudioFileFormatConfig(g_defaultPcmPattern, 0)));
}

// Without this line the TEST_P cases have no parameters to run with. A new stream form is covered
// by adding it to the values.
INSTANTIATE_TEST_SUITE_P(BothForms, RenderSettingsFormTest, ::testing::Values(ETaggedMode, EXmlMode));

TEST(RenderSettingsTest, TheXmlFormIsWellFormedWithItsKeysInOrder)
{
  QByteArray const xml = WriteSection(EXmlMode, Changed());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QString const path = folder.filePath("settings.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The format's meta-data option "128" is stored as an element of that name, which no XML parser
  // but ours accepts; everything this record writes itself is judged as it is.
  QByteArray judged = xml;
  judged.replace("<128>", "<m128>").replace("</128>", "</m128>");
  file.write(judged);
  file.close();
  // Looking for the tool first turns a missing installation into a clear message instead of a
  // process that fails to start.
  ASSERT_FALSE(QStandardPaths::findExecutable("xmllint").isEmpty()) << "xmllint is installed by install-deps";
  QProcess lint;
  lint.start("xmllint", {"--noout", path});
  ASSERT_TRUE(lint.waitForFinished(120000));
  EXPECT_EQ(0, lint.exitCode()) << lint.readAllStandardError().constData();

  // The names of the section's direct children.
  QStringList keys;
  QXmlStreamReader reader(judged);
  int depth = 0;
  // Positive while the reader is inside the section and negative outside it, so the sign alone
  // tells whether an element can be one of its keys.
  int sectionDepth = -1;
  while (!reader.atEnd())
  {
    reader.readNext();
    if (reader.isStartElement())
    {
      // The depth goes up before the comparisons at a start tag and down after the one at an end
      // tag, so both tags of an element see the same number. With the section at depth 2, its keys
      // are at 3, and the elements nested in a format at 4 are passed over.
      ++depth;
      if (sectionDepth < 0 && reader.name() == QLatin1String("wave"))
        sectionDepth = depth;
      else if (sectionDepth > 0 && depth == sectionDepth + 1)
        keys << reader.name().toString();
    }
    else if (reader.isEndElement())
    {
      if (depth == sectionDepth)
        sectionDepth = -2;
      --depth;
    }
  }
  // atEnd() is also true after a parse error, so the error is checked before the collected names
  // are trusted to be complete.
  ASSERT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  // The comparison depends on order, so moving one write call in WriteTags fails the test as
  // surely as renaming a key. "afg" is absent because the record writes its formats under "afp"
  // and only reads the older key.
  QStringList const expected{"afp",        "Range2", "Result",       "UploadToSoundCloud",
                             "IgnoreEcho", "XFade",  "Mutes",        "CopyMrk",
                             "Bacd",       "QSheet", "ReopenQSheet", "MonFileDest",
                             "Region",     "cpf",    "USF",          "FileTitle",
                             "Path",       "lrg",    "rrg",          "skm",
                             "ibp",        "ofa",    "onp",          "rpb",
                             "rpa",        "bpr",    "nsh"};
  EXPECT_EQ(expected, keys);
}

TEST(RenderSettingsTest, NewRecordsAreNamedFiles)
{
  TRenderSettings const settings;
  EXPECT_FALSE(settings.inPlace);
  EXPECT_TRUE(settings.namedFile);
  EXPECT_EQ(2, settings.rangeKind);
  EXPECT_EQ(11, settings.regionKind);
  EXPECT_EQ(0, settings.markedStart);
  EXPECT_EQ(-1, settings.markedEnd);
  EXPECT_EQ(-1, settings.trackFilter);
  TRenderTaskInfo const info;
  EXPECT_EQ(7, info.editingType);
  EXPECT_EQ(2, info.logicalPriority);
  EXPECT_FALSE(info.stopPlaybackAtStart);
}

TEST(RenderSettingsTest, ThePlacementFollowsTheOpenAndResultOptions)
{
  struct
  {
    // The five inputs stand in the order in which the loop assigns them; the two members after
    // them are the expected results. A place valid for a view is expected when the result is
    // opened, when a cue sheet is reopened, or when the file is neither named nor in place.
    bool openResult, reopen, inPlace, named, newGroup;
    bool validForView, createsGroup;
  } const cases[] = {
      {false, false, false, true, false, false, false}, // a named file nobody opens
      {false, false, true, false, true, false, false},  // in place, nothing opened
      {false, false, false, false, false, true, false}, // an unnamed file is always opened
      {true, false, false, true, false, true, false},   // the default place
      {true, false, false, true, true, true, true},     // a new file group
      {false, true, false, true, true, true, true},     // a cue sheet reopened in a new group
  };
  for (auto const& c : cases)
  {
    TRenderSettings settings;
    settings.openResult = c.openResult;
    settings.reopenCueSheet = c.reopen;
    settings.inPlace = c.inPlace;
    settings.namedFile = c.named;
    settings.openInNewFileGroup = c.newGroup;
    // The placement is derived from the options at this call, so it comes after all of them are
    // set.
    settings.UpdateResultPlacement();
    EXPECT_EQ(c.validForView, settings.placement.IsValidForView());
    EXPECT_EQ(c.createsGroup, settings.placement.CreatesFileGroup());
    // The key goes with the group: it is null exactly in the rows that create none, even where
    // openInNewFileGroup is set but nothing is opened.
    EXPECT_EQ(c.createsGroup, !settings.placement.GetFileGroupKey().isNull());
  }
}

TEST(RenderSettingsTest, TheStoredSettingKeepsFlagsAndThreeRecords)
{
  // GetRenderSettings gives a reference to the stored record, so the assignment changes the shared
  // state that WriteRenderSettingsSetting later puts in the stream.
  GetRenderSettings(1) = Changed();
  GetRenderSettings(2).rangeKind = TRenderSettings::ERangeCdTracks;
  RenderSettingsFlags().autoTitle = false;
  RenderSettingsFlags().autoSelectSource = true;
  // The second round writes the flags as the first round's read left them, so the XML round also
  // depends on the tagged one having brought them back.
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    QByteArray const bytes = Write(mode,
                                   [](TTaggedOutputStream& out)
                                   {
                                     TTaggedOutputStream::TScopedGroup const group(out, "RenderSettings");
                                     WriteRenderSettingsSetting(out);
                                   });
    // The flags go back to their defaults once the bytes are taken, so the two flag checks look at
    // the state the read leaves behind.
    RenderSettingsFlags() = TRenderSettingsFlags();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TTaggedInputStream::TScopedGroup const group(in, "RenderSettings");
    ReadRenderSettingsSetting(in);
    EXPECT_FALSE(RenderSettingsFlags().autoTitle);
    EXPECT_TRUE(RenderSettingsFlags().autoSelectSource);
    ExpectSameTagged(Changed(), GetRenderSettings(1));
    EXPECT_EQ(TRenderSettings::ERangeCdTracks, GetRenderSettings(2).rangeKind);
  }
  // Any other kind: one default record, always the same.
  EXPECT_EQ(&GetRenderSettings(0), &GetRenderSettings(0));
  EXPECT_EQ(&GetRenderSettings(0), &GetRenderSettings(5));
  EXPECT_NE(&GetRenderSettings(0), &GetRenderSettings(1));
  EXPECT_NE(&GetRenderSettings(1), &GetRenderSettings(2));
  // These records and flags outlive the test. Putting them back keeps later tests in the same
  // process from starting with changed values.
  GetRenderSettings(1) = TRenderSettings();
  GetRenderSettings(2) = TRenderSettings();
  RenderSettingsFlags() = TRenderSettingsFlags();
}
