// The CD import's setting section: a first start gives the documented defaults (the output folder is
// the common temporary folder), every key survives a write and a read in both stream forms, and a
// write empties the in-memory output folder, marks an open panel and shuts the CD access down.
#include "source/cdgrabber/CdImportSettings.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TempFolders.h"
#include "source/cdgrabber/CdTrackReader.h"

#include <gtest/gtest.h>

namespace
{
// Gives the bytes of a settings stream with or without the CdGrabbing group. Without it another
// value is stored, so the reader meets a stream that has content but lacks the section.
QByteArray Write(EStreamMode mode, bool withSection)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  if (withSection)
  {
    // The group ends with this block, before the bytes are taken. Read has to open it under the
    // same name.
    TTaggedOutputStream::TScopedGroup const group(out, "CdGrabbing");
    WriteCdGrabbingSettings(out);
  }
  else
    out.SetValue(1, "Other");
  return out.GetAsByteArray();
}

// ReadCdGrabbingSettings is called even when the stream has no such group, for it is what has to
// put the defaults in place.
void Read(EStreamMode mode, QByteArray const& bytes)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const group(in, "CdGrabbing");
  ReadCdGrabbingSettings(in);
}

// Serves twice: its value counts the Exit calls, and its address is the context that Init hands
// out and Exit must get back.
int s_exits = 0;
void* InitCounting(TFileName const&, int* code, std::string*)
{
  *code = 0;
  return &s_exits;
}
void ExitCounting(void* context)
{
  if (context == &s_exits)
    ++s_exits;
}

class CdImportSettingsTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  // The settings and the two flags are globals, so they are reset both before and after each test.
  void SetUp() override { Reset(); }
  void TearDown() override
  {
    ShutDownCdAccess();
    Reset();
  }
  static void Reset()
  {
    CdGrabbingSettings() = TCdGrabbingSettings();
    g_cdPanelOpen = false;
    g_cdSettingsWrittenWhileOpen = false;
  }
};
} // namespace

TEST_P(CdImportSettingsTest, AFirstStartGivesTheDefaults)
{
  // These two differ from the defaults on purpose; otherwise their checks would pass even if the
  // read did nothing.
  CdGrabbingSettings().trimSilence = false;
  CdGrabbingSettings().prerollMs = 500;
  Read(GetParam(), Write(GetParam(), false));
  TCdGrabbingSettings const& s = CdGrabbingSettings();
  EXPECT_TRUE(s.audioOnEndImport);
  EXPECT_TRUE(s.openImportedTracks);
  EXPECT_TRUE(s.trimSilence);
  EXPECT_FALSE(s.playThroughMasterSection);
  EXPECT_EQ(s.timeDisplayStyle, 2);
  EXPECT_TRUE(s.autoRefresh);
  EXPECT_FALSE(s.ultraSafe);
  EXPECT_EQ(s.ultraSafeLevel, 2);
  EXPECT_EQ(s.prerollMs, 0);
  EXPECT_EQ(s.postrollMs, 0);
  EXPECT_EQ(s.channelMask, 3);
  EXPECT_TRUE(s.createPeakFile);
  EXPECT_FALSE(s.extractPause0);
  EXPECT_FALSE(s.convertToAttributes);
  EXPECT_TRUE(s.sourcePath.IsEmpty());
  EXPECT_EQ(s.trackPath.qString(), GetCommonTempPath().qString());
  // Two empty paths would be equal as well, so this keeps the check above from passing on nothing.
  EXPECT_FALSE(s.trackPath.IsEmpty());
}

// Apart from cdReader, whose default the test above leaves out, each value set here differs from
// what a first start gives, for example ultraSafeLevel 5 against 2. A key that was not stored
// would show up as its default.
TEST_P(CdImportSettingsTest, EveryKeySurvivesAWriteAndARead)
{
  TCdGrabbingSettings& s = CdGrabbingSettings();
  s.audioOnEndImport = false;
  s.openImportedTracks = false;
  s.cdReader = TString<char>("drive 7");
  s.trimSilence = false;
  s.playThroughMasterSection = true;
  s.timeDisplayStyle = 0;
  s.autoRefresh = false;
  s.ultraSafe = true;
  s.ultraSafeLevel = 5;
  s.prerollMs = 1000;
  s.postrollMs = 250;
  s.channelMask = 1;
  s.createPeakFile = false;
  s.extractPause0 = true;
  s.convertToAttributes = true;
  s.sourcePath = TFileName(QString::fromUtf8("/media/cd/\u00e9t\u00e9"));
  s.trackPath = TFileName(QString::fromLatin1("/tmp/tracks"));
  QByteArray const bytes = Write(GetParam(), true);
  EXPECT_TRUE(s.trackPath.IsEmpty()) << "a write empties the in-memory output folder";

  // Without this reset the old values would still be in memory, and the checks below would prove
  // nothing about the read.
  Reset();
  Read(GetParam(), bytes);
  TCdGrabbingSettings const& r = CdGrabbingSettings();
  EXPECT_FALSE(r.audioOnEndImport);
  EXPECT_FALSE(r.openImportedTracks);
  EXPECT_STREQ(r.cdReader.c_str(), "drive 7");
  EXPECT_FALSE(r.trimSilence);
  EXPECT_TRUE(r.playThroughMasterSection);
  EXPECT_EQ(r.timeDisplayStyle, 0);
  EXPECT_FALSE(r.autoRefresh);
  EXPECT_TRUE(r.ultraSafe);
  EXPECT_EQ(r.ultraSafeLevel, 5);
  EXPECT_EQ(r.prerollMs, 1000);
  EXPECT_EQ(r.postrollMs, 250);
  EXPECT_EQ(r.channelMask, 1);
  EXPECT_FALSE(r.createPeakFile);
  EXPECT_TRUE(r.extractPause0);
  EXPECT_TRUE(r.convertToAttributes);
  EXPECT_EQ(r.sourcePath.qString(), QString::fromUtf8("/media/cd/\u00e9t\u00e9"));
  EXPECT_EQ(r.trackPath.qString(), QString::fromLatin1("/tmp/tracks"));
}

TEST_P(CdImportSettingsTest, AWriteMarksAnOpenPanelAndShutsTheAccessDown)
{
  TCdAccessFunctions access;
  access.Init = &InitCounting;
  access.Exit = &ExitCounting;
  s_exits = 0;

  // With the panel closed, a write must leave the mark alone.
  Write(GetParam(), true);
  EXPECT_FALSE(g_cdSettingsWrittenWhileOpen);

  // Makes Init's context the open one. The next write finds the panel open, sets the mark and
  // brings s_exits to 1; the last one finds no access left to shut down, so the count stays at 1.
  ASSERT_EQ(InstallCdAccessFunctions(&access), 0);
  g_cdPanelOpen = true;
  Write(GetParam(), true);
  EXPECT_TRUE(g_cdSettingsWrittenWhileOpen);
  EXPECT_EQ(s_exits, 1);
  g_cdPanelOpen = false;
  Write(GetParam(), true);
  EXPECT_TRUE(g_cdSettingsWrittenWhileOpen) << "never cleared";
  EXPECT_EQ(s_exits, 1) << "Exit runs once per Init";
}

TEST(CdImportTexts, TheWordForATrackIsPrepared)
{
  // Emptied first, so that a word left from earlier cannot pass for a prepared one.
  g_cdTrackWord.clear();
  InitCdImportTexts();
  EXPECT_EQ(g_cdTrackWord, QString::fromLatin1("Track"));
}

// Runs each TEST_P above twice, once per stream form.
INSTANTIATE_TEST_SUITE_P(Streams, CdImportSettingsTest, ::testing::Values(ETaggedMode, EXmlMode));
