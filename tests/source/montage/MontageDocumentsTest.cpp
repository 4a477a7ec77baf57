// The montage's document hooks around the files it plays: only the documents its clips play count as
// used, a changed audio document marks the montage changed and tells its media once, copies join the
// project through the framework's view opener, the media folders leave placeholders and repeats out,
// the clips' files survive a discard once kept, and a closing montage takes its views down while its
// clips still exist.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/support/EditFixture.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"

#include <QFileInfo>

#include <vector>

namespace
{
class TEvents : public TEventSubscriber
{
public:
  TEvents() : TEventSubscriber("MontageDocumentsEvents") {}
  // Collects only the media pointer of event 96, so other notifications sent along the way do not
  // disturb the count.
  void OnNotification(int event, long, double, void* data, TEventPublisher*, int) override
  {
    if (event == 96)
      media.push_back(data);
  }
  std::vector<void*> media;
};

std::vector<TDocument*> g_opened;

// Holds what was true at the moment the views were taken down. The clip count is taken then
// because the document is gone when the test looks, and its pointer serves only for comparison.
struct TViewDeletion
{
  TDocument* document;
  bool ask;
  size_t clips;
};
std::vector<TViewDeletion> g_viewDeletions;

class MontageDocumentsTest : public EditFixture
{
protected:
  MontageDocumentsTest() { SetApplicationDocManager(&m_manager); }
  // The destructor body runs before the members are destroyed, so the application lets go of the
  // manager while it still exists.
  ~MontageDocumentsTest() override { SetApplicationDocManager(nullptr); }
  void TearDown() override
  {
    // The montage goes before the base cleans up. When a test has released it, the pointer is null
    // and this does nothing.
    m_montage.reset();
    EditFixture::TearDown();
  }

  // Creates a real sound file, opens it and wraps it in a wave document. Keep holds the document
  // for the test, so the returned reference needs no cleanup by the caller.
  TWave& OpenWave(QString const& name)
  {
    QString const path = Synth(name, {"synth", "0.1", "sine", "440"});
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    return Keep(new TWave(file, TFileName(path), true, TWaveMementoRef(), &m_manager));
  }
  int32_t AddMedia(TWave& wave)
  {
    return m_montage->AddMediaFile(TMediaReference(static_cast<TAbstractMedia*>(&wave)));
  }
  // Without a media argument the clip is linked by uid alone. Tests about which files the clips
  // play pass the pointer as well.
  TClip* AddClip(int32_t mediaUid, TAbstractMedia* media = nullptr)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_mediaUid = mediaUid;
    clip->m_media = media;
    clip->m_end = 99;
    return m_montage->AddClip(std::move(clip));
  }

  TDocManager m_manager;
  std::unique_ptr<TMontage> m_montage = std::make_unique<TMontage>(&m_manager);
};
} // namespace

TEST_F(MontageDocumentsTest, AChangedAudioDocumentMarksTheMontageChangedAndTellsItsMediaOnce)
{
  TWave& used = OpenWave("used.wav");
  TWave& unused = OpenWave("unused.wav");
  AddClip(AddMedia(used));
  // Adding media and clips may have marked the montage already, so the flag is cleared to make the
  // check below depend on the hook alone.
  m_montage->_SetChangedStatus(false);
  TEvents events;
  m_montage->GetPublisher().SubscribeAll(events);
  m_montage->OnUsedDocumentChanged(&used);
  EXPECT_TRUE(m_montage->IsChanged());
  // The cast to the media base comes first because the event carries an untyped address, and a
  // base part can lie at a different address than the whole wave object.
  EXPECT_EQ(events.media, std::vector<void*>{static_cast<TAbstractMedia*>(&used)});

  // A document without an entry only marks the montage changed.
  m_montage->_SetChangedStatus(false);
  events.media.clear();
  m_montage->OnUsedDocumentChanged(&unused);
  EXPECT_TRUE(m_montage->IsChanged());
  EXPECT_TRUE(events.media.empty());
  m_montage->GetPublisher().UnsubscribeAll(events);
}

// A copy is made with clips for 2 and without for 1, then passed to the view opener, whose answer
// decides whether it stays.
TEST_F(MontageDocumentsTest, CopiesJoinTheProjectFullOrEmpty)
{
  TWave& wave = OpenWave("take.wav");
  AddClip(AddMedia(wave));
  AddClip(AddMedia(wave));
  EXPECT_FALSE(m_montage->HasNoClips());
  g_opened.clear();
  TDocFactory::SetViewOpener(
      [](QObject*, TDocument& document)
      {
        g_opened.push_back(&document);
        return true;
      });
  TMontage* const full = m_montage->OpenCopy(2);
  TMontage* const empty = m_montage->OpenCopy(1);
  ASSERT_TRUE(full && empty);
  EXPECT_EQ(g_opened, (std::vector<TDocument*>{full, empty}));
  EXPECT_EQ(full->GetClips().size(), 2u);
  EXPECT_TRUE(empty->HasNoClips());
  // The copy without clips still takes over the tracks.
  EXPECT_EQ(empty->GetTrackCount(), m_montage->GetTrackCount());
  // The fixture does not hold the copies, so the test has to close them itself.
  full->DeleteSelf();
  empty->DeleteSelf();

  // A copy that cannot be shown does not stay.
  TDocFactory::SetViewOpener([](QObject*, TDocument&) { return false; });
  // When the opener answers false the caller gets null and has nothing to close.
  EXPECT_EQ(m_montage->OpenCopy(2), nullptr);
  TDocFactory::SetViewOpener(nullptr);
}

TEST_F(MontageDocumentsTest, MediaFoldersLeavePlaceholdersAndRepeatsOut)
{
  TWave& first = OpenWave("first.wav");
  TWave& second = OpenWave("second.wav");
  AddClip(AddMedia(first));
  AddClip(AddMedia(second));
  TMediaFileSpec placeholder;
  // A name in braces marks a document that has no file yet, so it has no folder to offer.
  placeholder.m_fileName = TFileName(QStringLiteral("{Untitled 3}"));
  ASSERT_NE(m_montage->AddMediaFile(TMediaReference(nullptr, &placeholder)), 0);
  TFileNameList folders;
  m_montage->CollectMediaFolders(folders);
  // Three entries are in the montage, yet one folder comes out: both waves lie in the same one,
  // and the placeholder, though accepted with a nonzero uid, adds none.
  ASSERT_EQ(folders.ToQStringList().size(), 1);
  EXPECT_EQ(QFileInfo(folders.ToQStringList().first()).absoluteFilePath(),
            QFileInfo(first.GetFileName(0).qString()).absolutePath());
}

TEST_F(MontageDocumentsTest, KeptClipFilesLoseTheirDiscardMarkAndOtherFilesKeepIt)
{
  TWave& used = OpenWave("kept.wav");
  TWave& unused = OpenWave("other.wav");
  AddClip(AddMedia(used), &used);
  // Listed in the montage but played by no clip, which is why its mark must survive.
  AddMedia(unused);
  // Adds the mark to both waves without dropping their other flags, so the two start out alike.
  for (TWave* wave : {&used, &unused})
    wave->SetFlags(wave->GetFlags() | TWave::RecordedForMontage);
  m_montage->KeepClipMediaFiles();
  EXPECT_EQ(used.GetFlags() & TWave::RecordedForMontage, 0);
  EXPECT_NE(unused.GetFlags() & TWave::RecordedForMontage, 0);
}

TEST_F(MontageDocumentsTest, ClosingTakesTheViewsDownOnceWithoutAskingWhileTheClipsStillExist)
{
  TWave& wave = OpenWave("closing.wav");
  AddClip(AddMedia(wave));
  AddClip(AddMedia(wave));
  g_viewDeletions.clear();
  TDocument::SetViewDeleter(
      [](TDocument& document, bool ask) {
        // Reads the clips during the call, which shows whether they still exist at that point. The
        // cast holds because the montage is the document being closed while this deleter is set.
        g_viewDeletions.push_back({&document, ask, static_cast<TMontage&>(document).GetClips().size()});
      });
  // DeleteSelf ends the object, so the fixture must give up its ownership first or the teardown
  // would delete it a second time.
  TMontage* const closing = m_montage.release();
  closing->DeleteSelf();
  TDocument::SetViewDeleter(nullptr);
  ASSERT_EQ(g_viewDeletions.size(), 1u);
  EXPECT_EQ(g_viewDeletions[0].document, closing);
  EXPECT_FALSE(g_viewDeletions[0].ask);
  // Both clips were still there when the views went, so a view can use them safely until it is
  // gone.
  EXPECT_EQ(g_viewDeletions[0].clips, 2u);
}

// Use is decided by the clips and not by the media list: a listed file without a clip gives false,
// and so does null.
TEST_F(MontageDocumentsTest, OnlyTheDocumentsItsClipsPlayAreUsed)
{
  TWave& played = OpenWave("played.wav");
  TWave& listed = OpenWave("listed.wav");
  AddClip(AddMedia(played), &played);
  AddMedia(listed);
  TDocument other(&m_manager);
  EXPECT_TRUE(m_montage->UsesDocument(&played));
  // A media entry that no clip plays, a document without media and none at all are not used.
  EXPECT_FALSE(m_montage->UsesDocument(&listed));
  EXPECT_FALSE(m_montage->UsesDocument(&other));
  EXPECT_FALSE(m_montage->UsesDocument(nullptr));
}
