// New clip file names: the media's title in the montage's new-files folder, the clip's name cleaned of
// characters a file name cannot hold, numbered past existing files and names in use, a temporary
// folder for an untitled montage, and the stop message when no name can be made; the two setting
// groups in both stream forms, a missing group keeping the defaults.
#include "source/montage/MontageCloning.h"

#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Holds one montage named Show.am with a single clip on Take3.aif. A test sets the clip's name or
// the montage's options, then compares what Make returns with a path built by S.
class MontageCloningTest : public EditFixture
{
protected:
  void SetUp() override
  {
    // The medium is an .aif on purpose: the expected names end in .wav, so a result that merely
    // copied the source's extension would fail.
    TWave& take = Open(Synth("Take3.aif", {"synth", "0.1", "sine", "440"}));
    // The file name gives the montage a folder of its own, and relative folders such as Data are
    // resolved against it. The untitled test takes the name away again.
    m_montage->UpdateFileNameList(TFileName(P("Show.am")), 0);
    m_clip = m_montage->CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(&take)), QString(), 1,
                                   TFrameRange{0, 99}, 0, false, false);
    ASSERT_TRUE(m_clip);
    ASSERT_EQ(m_montage->GetMediaFiles().size(), 1u);
    // Each test starts with an empty clip name whatever CreateClip made of the empty string, so
    // the title is used until a test names the clip.
    m_clip->m_name.clear();
  }
  // The montage lets its media go before the documents go.
  void TearDown() override
  {
    m_montage.reset();
    EditFixture::TearDown();
  }

  // Both sides are compared as plain strings, so the path is cleaned of doubled separators and
  // dots first.
  QString P(QString const& name) const { return QDir::cleanPath(Path(name)); }
  std::string S(QString const& name) const { return P(name).toStdString(); }
  // Runs MakeClipFileName on the fixture's clip and returns the name as text. The success flag is
  // handed out only when the caller passes made, so the other tests judge by the name alone.
  std::string Make(bool useClipName, bool makeUnique, TFileNameList const* inUse = nullptr,
                   TFileName const& folder = TFileName(), bool* made = nullptr)
  {
    // Starts with a wrong value, so a call that fails without clearing the result shows up as
    // "stale" instead of the expected empty name.
    TFileName result(QStringLiteral("stale"));
    bool const ok = MakeClipFileName(*m_montage, *m_clip, inUse, folder, useClipName, makeUnique, result);
    if (made)
      *made = ok;
    return result.qString().toStdString();
  }

  std::unique_ptr<TMontage> m_montage = std::make_unique<TMontage>();
  TClip* m_clip = nullptr;
};
} // namespace

TEST_F(MontageCloningTest, TheMediaTitleGivesTheNameInTheDataFolderBesideTheMontage)
{
  EXPECT_EQ(Make(false, false), S("Data/Take3.wav"));
  // An empty clip name falls back on the media's title too.
  EXPECT_EQ(Make(true, false), S("Data/Take3.wav"));
  m_clip->m_name = "Intro";
  EXPECT_EQ(Make(true, false), S("Data/Intro.wav"));
  EXPECT_EQ(Make(false, false), S("Data/Take3.wav"));
  // A clip named after its file loses the file's extension, never another dotted part of its name.
  m_clip->m_name = "Take3.AIF";
  // The medium is Take3.aif and the clip is named Take3.AIF, so the extension is matched without
  // regard to case.
  EXPECT_EQ(Make(true, false), S("Data/Take3.wav"));
  // The part after the dot, 2, is not the file's extension, so it stays and .wav is added behind
  // it: Take 3.2.wav.
  m_clip->m_name = "Take 3.2";
  EXPECT_EQ(Make(true, false), S("Data/Take 3.2.wav"));
  EXPECT_TRUE(s_messages.isEmpty());
}

TEST_F(MontageCloningTest, TheNewFilesFolderStaysInsideTheMontagesFolder)
{
  // Pairs the folder stored in the options with the one used. Empty, absolute and escaping folders
  // fall back on Data: a/../../b reduces to ../b, which leaves the montage's folder. Takes/./Old/
  // stays inside and is only tidied to Takes/Old.
  struct TCase
  {
    char const* stored;
    char const* used;
  } const cases[] = {
      {"Takes/New", "Takes/New"},    {"", "Data"},          {"..", "Data"},
      {"../Elsewhere", "Data"},      {"a/../../b", "Data"}, {"/tmp", "Data"},
      {"Takes/./Old/", "Takes/Old"},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.stored);
    m_montage->GetOptions().m_newFilesFolder = c.stored;
    EXPECT_EQ(GetNewFilesFolder(*m_montage, TFileName()).qString().toStdString(), S(c.used));
    // The placeholder files of the montage follow the same folder.
    EXPECT_EQ(
        ResolvePlaceholderFileName(TFileName(QStringLiteral("{Take}")), TFileName(P("Show.am")), c.stored)
            .qString()
            .toStdString(),
        S(QString(c.used) + "/{Take}.wav"));
  }
  // A folder given wins.
  EXPECT_EQ(GetNewFilesFolder(*m_montage, TFileName(QStringLiteral("/elsewhere"))).qString().toStdString(),
            "/elsewhere");
}

TEST_F(MontageCloningTest, AnUntitledMontagePutsNewFilesIntoTheTemporaryFolder)
{
  // An empty file name turns the fixture's montage back into an untitled one, which has no folder
  // to put Data beside.
  m_montage->UpdateFileNameList(TFileName(), 0);
  ASSERT_FALSE(m_montage->HasUserFileName());
  EXPECT_EQ(GetNewFilesFolder(*m_montage, TFileName()).qString().toStdString(),
            FindAnyValidTempDirectory().qString().toStdString());
  EXPECT_EQ(Make(false, false), TFileName(FindAnyValidTempDirectory(), u"Take3.wav").qString().toStdString());
}

TEST_F(MontageCloningTest, MakeUniqueNumbersPastExistingFilesAndNamesInUse)
{
  m_clip->m_name = "Intro";
  // The folder has to exist before the test can create a file in it.
  ASSERT_TRUE(QDir(Path(".")).mkpath("Data"));
  QFile existing(P("Data/Intro.wav"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.close();
  // Intro.wav exists on disk, so the numbering starts with _1.
  EXPECT_EQ(Make(true, true), S("Data/Intro_1.wav"));
  TFileNameList inUse;
  // Intro_1.wav is only in the list and not on disk. Getting _2 shows that a candidate must be
  // free in both places.
  inUse.Append(new TFileName(P("Data/Intro_1.wav")));
  EXPECT_EQ(Make(true, true, &inUse), S("Data/Intro_2.wav"));
  // Without make-unique the caller confirms the existing file itself.
  EXPECT_EQ(Make(true, false), S("Data/Intro.wav"));
}

TEST_F(MontageCloningTest, ForbiddenCharactersBecomeDashes)
{
  // Each forbidden character gives one dash, so a:b/c keeps its length as a-b-c.
  m_clip->m_name = "a:b/c";
  EXPECT_EQ(Make(true, false), S("Data/a-b-c.wav"));
  m_clip->m_name = ":/:";
  // A name made only of forbidden characters still counts as a name: it becomes three dashes and
  // does not fall back on the media's title.
  EXPECT_EQ(Make(true, false), S("Data/---.wav"));
}

TEST_F(MontageCloningTest, NoUsableNameStopsWithTheMessage)
{
  // A plain file stands where a parent folder is needed, so blocker/Data can never be created and
  // no number helps.
  QFile blocker(P("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TFileName const folder(P("blocker/Data"));
  // Starts as true, so the false checked below must come from the call.
  bool made = true;
  EXPECT_EQ(Make(false, true, nullptr, folder, &made), "");
  EXPECT_FALSE(made);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_EQ(s_messages[0].toStdString(),
            "The file \"" + S("blocker/Data/Take3.wav") + "\" could not be created!");
}

namespace
{
// Enters the named group and calls read whether or not the group exists, which is how the
// missing-group case reaches the readers.
template<class TRead> void ReadGroup(EStreamMode mode, QByteArray const& bytes, char const* group, TRead read)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  TTaggedInputStream::TScopedGroup const scope(in, group);
  read(in);
}

template<class TWrite> QByteArray WriteGroup(EStreamMode mode, char const* group, TWrite write)
{
  // The inner block closes the group before the bytes are taken; taken earlier, they would lack
  // its end.
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const scope(out, group);
    write(out);
  }
  return out.GetAsByteArray();
}

// The settings are shared objects reached through functions, so they are reset before and after
// each test to keep values from leaking into the next one.
class CloningSettingsTest : public ::testing::TestWithParam<EStreamMode>
{
protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset()
  {
    MontageCloningSettings() = TMontageCloningSettings();
    MonCloningSettings() = TMonCloningSettings();
  }
};
} // namespace

TEST_P(CloningSettingsTest, BothGroupsSurviveARoundTripAndAMissingGroupKeepsTheDefaults)
{
  // The references stay valid over Reset, because it assigns new values to the same objects.
  TMontageCloningSettings& a = MontageCloningSettings();
  a.importMontageMode = 2;
  a.importMarkers = false;
  a.importEffects = true;
  a.folderOfNewFiles = TFileName(QStringLiteral("/music/new"));
  a.oldLabelToIgnore = "old";
  a.newLabelToIgnore = "new";
  TMonCloningSettings& b = MonCloningSettings();
  b.path = TFileName(QStringLiteral("/music/clones"));
  // The values of this group differ from the defaults checked at the end (5, 3, false, true), so a
  // reader that did nothing could not pass.
  b.mode = 1;
  b.margin = 9;
  b.clipName = true;
  b.markers = false;
  QByteArray const first = WriteGroup(GetParam(), "MontageCloning", &WriteMontageCloningSetting);
  QByteArray const second = WriteGroup(GetParam(), "MonCloning", &WriteMonCloningSetting);
  // Without this the values set above would still be there and the round trip would prove nothing.
  Reset();
  ReadGroup(GetParam(), first, "MontageCloning", &ReadMontageCloningSetting);
  ReadGroup(GetParam(), second, "MonCloning", &ReadMonCloningSetting);
  EXPECT_EQ(a.importMontageMode, 2);
  EXPECT_FALSE(a.importMarkers);
  EXPECT_TRUE(a.importEffects);
  EXPECT_EQ(a.folderOfNewFiles.qString().toStdString(), "/music/new");
  EXPECT_EQ(a.oldLabelToIgnore, "old");
  EXPECT_EQ(a.newLabelToIgnore, "new");
  EXPECT_EQ(b.path.qString().toStdString(), "/music/clones");
  EXPECT_EQ(b.mode, 1);
  EXPECT_EQ(b.margin, 9);
  EXPECT_TRUE(b.clipName);
  EXPECT_FALSE(b.markers);

  // A settings file without the groups.
  Reset();
  QByteArray const other =
      WriteGroup(GetParam(), "Other", [](TTaggedOutputStream& out) { out.SetValue(1, "x"); });
  ReadGroup(GetParam(), other, "MontageCloning", &ReadMontageCloningSetting);
  ReadGroup(GetParam(), other, "MonCloning", &ReadMonCloningSetting);
  TMontageCloningSettings const defaultsA;
  TMonCloningSettings const defaultsB;
  EXPECT_EQ(a.importMontageMode, defaultsA.importMontageMode);
  EXPECT_EQ(a.importMarkers, defaultsA.importMarkers);
  EXPECT_EQ(a.importEffects, defaultsA.importEffects);
  EXPECT_TRUE(a.folderOfNewFiles.IsEmpty());
  // These are literal values and not taken from defaultsB, so a changed default fails here too.
  EXPECT_EQ(b.mode, 5);
  EXPECT_EQ(b.margin, 3);
  EXPECT_FALSE(b.clipName);
  EXPECT_TRUE(b.markers);
  EXPECT_TRUE(b.path.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(BothForms, CloningSettingsTest, ::testing::Values(ETaggedMode, EXmlMode));
