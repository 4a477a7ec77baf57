// The montage's answers to the framework, through the framework's own callers where they run
// headless (the others in ui/MontageFrameworkCallersTest.cpp): the recent-files entries, a save that untitled
// audio stops before a name is chosen, the folder of most media files, a close refused while the montage is
// processed, and the empty and the full copies a new montage is made of.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/support/EditFixture.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
constexpr int32_t kRate = 44100;

int s_namesAsked = 0;
// Returning false stands for a user who chose no name, so a test can count how often the question
// comes up without a dialog.
bool AskName(TDocument&, QObject*, TSaveMode&, TFileFormat const*, TFileName&, QSharedPointer<TFileFormat>&)
{
  ++s_namesAsked;
  return false;
}

int s_shown = 0;
// Counts the requests to bring a document's view forward and reports success, so no window is
// needed.
bool ShowView(TAudioObject&, int)
{
  ++s_shown;
  return true;
}

// The manager is registered in the constructor body, when m_manager already exists, and is
// unregistered in the destructor body, before the members die. The application therefore never
// holds a pointer to a dead manager.
class MontageFrameworkHooksTest : public EditFixture
{
protected:
  MontageFrameworkHooksTest() { SetApplicationDocManager(&m_manager); }
  ~MontageFrameworkHooksTest() override { SetApplicationDocManager(nullptr); }
  // The montages are destroyed here, while the manager they were made with is still registered and
  // before the base fixture tears down its own state.
  void TearDown() override
  {
    TDocument::SetNameSelector(nullptr);
    SetMediaViewOpener(nullptr);
    m_montages.clear();
    EditFixture::TearDown();
  }

  // The reference stays valid when further montages are added, because the vector moves only the
  // owning pointers and not the montages.
  TMontage& NewMontage(QString const& title = "show")
  {
    m_montages.push_back(
        std::make_unique<TMontage>(TSamplePattern(EFormatInt16, 2, true, kRate), 0, title, &m_manager));
    return *m_montages.back();
  }

  // A clip of a file that need not exist: only its name is recorded.
  static TClip* ClipOfFile(TMontage& montage, QString const& name, frame_t start, int track = 0)
  {
    TMediaReference reference;
    reference.SetFileSpec(TFileName(name), TSamplePattern());
    auto clip = std::make_unique<TClip>(&montage);
    clip->m_mediaUid = montage.AddMediaFile(reference);
    clip->m_track = track;
    clip->m_start = start;
    // Ends are inclusive, so a clip has 100 frames: a start of 200 gives 200 to 299, playing
    // source frames up to 99.
    clip->m_end = start + 99;
    clip->m_sourceEnd = 99;
    // The montage takes ownership; the pointer handed back is only for looking at the clip.
    return montage.AddClip(std::move(clip));
  }

  TDocManager m_manager;
  // Declared after m_manager so that any montage left here is destroyed before the manager.
  std::vector<std::unique_ptr<TMontage>> m_montages;
};
} // namespace

TEST_F(MontageFrameworkHooksTest, OnlyEntriesOfMontageFilesMayJoinTheRecentFiles)
{
  TMontage& montage = NewMontage();
  // In an entry with a bar, the first name decides: "show.MON|/music/b.wav" is recorded although a
  // wave file follows, while "take.Cli|other.mon" is not, although a montage file follows. Letter
  // case does not matter for the montage extension.
  struct
  {
    char const* entry;
    bool recorded;
  } const cases[] = {
      {"/music/show.mon", true},   {"/music/show.MON|/music/b.wav", true}, {"/music/take.clip", false},
      {"/music/take.CLIP", false}, {"/music/take.Cli|other.mon", false},   {"", false},
  };
  for (auto const& c : cases)
    EXPECT_EQ(montage.CanAddToFileHistory(QString::fromUtf8(c.entry)), c.recorded) << c.entry;
}

TEST_F(MontageFrameworkHooksTest, UntitledAudioStopsTheSaveBeforeANameIsAskedAndComesForward)
{
  TDocument::SetNameSelector(&AskName);
  SetMediaViewOpener(&ShowView);
  TMontage& montage = NewMontage();
  TWave untitled(TSamplePattern(EFormatInt16, 2, true, kRate), false, "Untitled", &m_manager);
  ASSERT_TRUE(untitled.IsUntitled());
  // Two clips at 0 and 500 play the same untitled document, which lets the test tell one notice
  // per document from one per clip.
  for (frame_t const start : {0, 500})
    montage.CreateClip(start, TMediaReference(static_cast<TAbstractMedia*>(&untitled)), "U", 3,
                       TFrameRange{0, 99}, 0, false, false);
  // Cleared after the clips are made, so that what is counted below comes from the save alone.
  s_messages.clear();
  s_namesAsked = 0;
  s_shown = 0;
  // A nonzero result means that the save did not happen.
  EXPECT_NE(montage.SaveDocument(nullptr, 0), 0);
  EXPECT_EQ(s_namesAsked, 0);
  ASSERT_EQ(s_messages.size(), 1);
  EXPECT_TRUE(
      s_messages[0].startsWith("This Audio Montage is referencing some untitled Audio Files. You need "
                               "to save these files before saving the Audio Montage.\n"))
      << s_messages[0].toStdString();
  // The application name token must be replaced before the text reaches the user.
  EXPECT_FALSE(s_messages[0].contains("$APP_NAME$"));
  EXPECT_EQ(s_shown, 1) << "the document comes forward once for both of its clips";
  EXPECT_FALSE(montage.CanBeSaved(false));
  EXPECT_EQ(s_messages.size(), 1) << "no box without warn";

  // Without untitled audio the save goes on to the name.
  for (TClip* clip : montage.GetClips())
    montage.DeleteClips({clip});
  // Removing the clips is enough to lift the refusal; the untitled document itself is still open.
  EXPECT_TRUE(montage.CanBeSaved(true));
  montage.SaveDocument(nullptr, 0);
  EXPECT_EQ(s_namesAsked, 1);
}

// The Save command's save of a montage with a file of its own stops the same way, before writing.
TEST_F(MontageFrameworkHooksTest, UntitledAudioStopsTheSaveUnderTheMontagesOwnName)
{
  // Installed only to prove that it is not called, since a montage with its own name has nothing
  // to ask.
  TDocument::SetNameSelector(&AskName);
  SetMediaViewOpener(&ShowView);
  TMontage& montage = NewMontage();
  // Gives the montage a file name without writing anything to disk, which the last check of this
  // test relies on.
  montage.UpdateFileNameList(TFileName(Path("show.mon")), 0);
  ASSERT_TRUE(montage.HasUserFileName());
  TWave untitled(TSamplePattern(EFormatInt16, 2, true, kRate), false, "Untitled", &m_manager);
  montage.CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(&untitled)), "U", 3, TFrameRange{0, 99},
                     0, false, false);
  s_messages.clear();
  s_namesAsked = 0;
  EXPECT_NE(montage.SaveDocument(nullptr, 0), 0);
  EXPECT_EQ(s_namesAsked, 0);
  EXPECT_EQ(s_messages.size(), 1);
  EXPECT_FALSE(QFileInfo::exists(Path("show.mon")));
}

TEST_F(MontageFrameworkHooksTest, ThePreferredFolderHoldsMostOfTheFilesTheClipsPlay)
{
  // The folders are really created because a folder that does not exist cannot be the answer, as
  // the removal of A shows below.
  QDir(Path(".")).mkpath("A");
  QDir(Path(".")).mkpath("b");
  TMontage& montage = NewMontage();
  for (char const* file : {"A/1.wav", "A/2.wav", "A/3.wav", "b/1.wav", "b/2.wav"})
    ClipOfFile(montage, Path(file), 0);
  // Placeholders and entries no clip plays have no vote.
  for (char const* file : {"{p1}", "{p2}", "{p3}"})
    ClipOfFile(montage, file, 0);
  // Folder c exists and is given four entries, more than the three of A, so only the lack of clips
  // can keep it from winning.
  QDir(Path(".")).mkpath("c");
  TMediaReference unused;
  unused.SetFileSpec(TFileName(Path("c/x.wav")), TSamplePattern());
  for (int i = 0; i < 4; ++i)
    montage.AddMediaFile(unused);
  EXPECT_EQ(montage.GetPreferredFolder(), Path("A"));
  // With A gone its three votes no longer count and b wins with two. The answer has to follow the
  // disk at each call and not be remembered from the first one.
  ASSERT_TRUE(QDir(Path("A")).removeRecursively());
  EXPECT_EQ(montage.GetPreferredFolder(), Path("b"));

  // A tie goes to the first folder by its name regardless of case.
  QDir(Path(".")).mkpath("A");
  TMontage& tie = NewMontage("tie");
  // The clip in b is added first, so a win for A shows that the order of the clips does not break
  // the tie.
  ClipOfFile(tie, Path("b/1.wav"), 0);
  ClipOfFile(tie, Path("A/9.wav"), 0);
  EXPECT_EQ(tie.GetPreferredFolder(), Path("A"));
  EXPECT_TRUE(NewMontage("none").GetPreferredFolder().isEmpty());
}

TEST_F(MontageFrameworkHooksTest, AMontageBeingProcessedRefusesToClose)
{
  TMontage& montage = NewMontage();
  s_messages.clear();
  // Setting the count by hand puts the montage in the busy state without running a real process.
  montage.SetProcessingCount(1);
  EXPECT_TRUE(montage.IsBusy(false));
  EXPECT_EQ(montage.CanCloseDocument(nullptr, 0, true), 0);
  EXPECT_EQ(s_messages, QStringList{"You cannot close show while it is still being processed."});
  montage.SetProcessingCount(0);
  // Once the count is back at zero the same call allows the close, and the message total stays at
  // one because no further box appears.
  EXPECT_EQ(montage.CanCloseDocument(nullptr, 0, true), 1);
  EXPECT_EQ(s_messages.size(), 1);
}

TEST_F(MontageFrameworkHooksTest, AnEmptyCopyKeepsTracksAndSettingsAndAFullCopyEverything)
{
  TMontage& base = NewMontage();
  // The base gets one of everything a copy might carry, starting with a stored snapshot, so that
  // each emptiness check on the copy below has something to have left out.
  ASSERT_TRUE(montage_test::ReadSnapshots(base, {TMontageSnapshot()}));
  ASSERT_EQ(montage_test::StoredSnapshots(base).size(), 1u);
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  // The new track goes in at index 1, behind the track a new montage starts with, which makes the
  // two tracks expected in the copy.
  ASSERT_TRUE(base.InsertNewTrack(1, 2, 0, dispatching));
  base.GetTrack(1)->m_name = "Music";
  base.GetTrack(1)->m_muted = true;
  base.GetOptions().m_dfm = 1234;
  base.SetNotes("notes");
  ClipOfFile(base, Path("a.wav"), 0);
  ClipOfFile(base, Path("b.wav"), 200, 1);
  base.GetMontageMarkers().Insert(new TMarker(50, "m", QString(), EMarkerGeneric, 0, 0));

  // A new montage on the base (as the montage window's "new montage" does) is its empty copy.
  TFileNameList const none;
  TMontageFromFilesOptions options;
  options.baseMontage = &base;
  // No view is opened, since the test runs without a window.
  options.show = false;
  m_montages.emplace_back(CreateMontageFromFiles(&none, nullptr, nullptr, nullptr, 0,
                                                 TFilePlacement::DefaultValid(), QString(), options));
  TMontage* const empty = m_montages.back().get();
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->GetTrackCount(), 2);
  EXPECT_EQ(empty->GetTrack(1)->m_name, "Music");
  // The track keeps its name but not its mute state, in contrast to the full copy below.
  EXPECT_FALSE(empty->GetTrack(1)->m_muted);
  EXPECT_EQ(empty->GetOptions().m_dfm, 1234);
  EXPECT_TRUE(empty->GetClips().empty());
  EXPECT_TRUE(empty->GetMediaFiles().empty());
  EXPECT_TRUE(empty->GetMontageMarkers().IsEmpty());
  EXPECT_TRUE(empty->GetNotes().isEmpty());
  EXPECT_TRUE(montage_test::StoredSnapshots(*empty).empty());
  // A fresh copy must not count as edited, or closing it untouched would look like losing work.
  EXPECT_FALSE(empty->IsChanged());

  // The duplicate keeps clips, markers and the muted track.
  m_montages.emplace_back(base.DuplicateAsNewDocument(TFilePlacement::DefaultValid()));
  TMontage* const full = m_montages.back().get();
  ASSERT_TRUE(full);
  ASSERT_EQ(full->GetClips().size(), 2u);
  // The second clip was placed on track 1, so this shows that the copy keeps clips on their own
  // tracks.
  EXPECT_EQ(full->GetClips()[1]->m_track, 1);
  EXPECT_EQ(full->GetMontageMarkers().GetCount(), 1);
  EXPECT_TRUE(full->GetTrack(1)->m_muted);
  // The duplicate is a document in its own right and needs an identity different from the base.
  EXPECT_NE(full->GetUid(), base.GetUid());
}
