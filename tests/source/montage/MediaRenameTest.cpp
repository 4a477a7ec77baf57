// A sox-made Wave file that a montage plays tells of its new name: the clips named after the file
// take its new title (event 6 for each, the montage marked changed), a clip with a name of its own
// and a clip of another file keep theirs.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/support/EditFixture.h"

#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TDocManager.h"

#include <QFileInfo>

#include <vector>

namespace
{
// Which clips the montage said were renamed (event 6).
class TClipNameEvents : public TEventSubscriber
{
public:
  TClipNameEvents() : TEventSubscriber("ClipNameEvents") {}
  // The montage sends the renamed clip's address in the integer value, so it is cast back to a
  // pointer. Other events are ignored.
  void OnNotification(int event, long value, double, void*, TEventPublisher*, int) override
  {
    if (event == 6)
      clips.push_back(reinterpret_cast<TClip*>(value));
  }
  std::vector<TClip*> clips;
};

// The document manager is made known to the application in the constructor and withdrawn in the
// destructor body, which runs before the member itself is destroyed.
class MediaRenameTest : public EditFixture
{
protected:
  MediaRenameTest() { SetApplicationDocManager(&m_manager); }
  ~MediaRenameTest() override { SetApplicationDocManager(nullptr); }
  // Before the fixture lets the files go.
  void TearDown() override
  {
    m_montage.reset();
    EditFixture::TearDown();
  }

  // The file lasts 0.1 s, as only its name matters here. Keep hands the wave to the fixture, so
  // the returned reference stays usable during the test.
  TWave& OpenWave(QString const& name)
  {
    QString const path = Synth(name, {"synth", "0.1", "sine", "440"});
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    return Keep(new TWave(file, TFileName(path), true, TWaveMementoRef(), &m_manager));
  }

  // The montage owns the clip after the move; the returned pointer is only for looking at it.
  TClip* AddClip(int32_t mediaUid, QString const& name)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_mediaUid = mediaUid;
    clip->m_name = name;
    return m_montage->AddClip(std::move(clip));
  }

  TDocManager m_manager;
  // Built from the manager's address, so it has to be declared after the manager.
  std::unique_ptr<TMontage> m_montage = std::make_unique<TMontage>(&m_manager);
};
} // namespace

TEST_F(MediaRenameTest, ClipsNamedAfterTheFileTakeItsNewTitle)
{
  TWave& take = OpenWave("take.wav");
  TWave& other = OpenWave("other.wav");
  int32_t const takeUid = m_montage->AddMediaFile(TMediaReference(static_cast<TAbstractMedia*>(&take)));
  int32_t const otherUid = m_montage->AddMediaFile(TMediaReference(static_cast<TAbstractMedia*>(&other)));
  ASSERT_TRUE(takeUid != 0 && otherUid != 0);
  // The file's title is "take": the match ignores case, so this clip is renamed to "final" as
  // well.
  TClip* const named = AddClip(takeUid, "Take");
  TClip* const own = AddClip(takeUid, "Chorus");
  // Has the very name of the renamed file but plays the other one, so the uid must decide and not
  // the name alone.
  TClip* const ofOther = AddClip(otherUid, "take");
  // Adding files and clips may mark the montage changed; clearing that here leaves the rename as
  // the only cause of the mark checked below.
  m_montage->_SetChangedStatus(false);
  TClipNameEvents events;
  m_montage->GetPublisher().SubscribeAll(events);

  TFileName const oldName = take.GetFileName(0);
  EXPECT_TRUE(take.NotifyFileRenamed(
      oldName, TFileName(QFileInfo(oldName.qString()).absolutePath() + QStringLiteral("/final.wav"))));
  EXPECT_EQ(named->m_name, QStringLiteral("final"));
  EXPECT_EQ(own->m_name, QStringLiteral("Chorus"));
  EXPECT_EQ(ofOther->m_name, QStringLiteral("take"));
  EXPECT_EQ(events.clips, std::vector<TClip*>({named}));
  EXPECT_TRUE(m_montage->IsChanged());
  // The subscriber is a local that dies before TearDown frees the montage, so it must be
  // unsubscribed first.
  m_montage->GetPublisher().UnsubscribeAll(events);
}

TEST_F(MediaRenameTest, ASaveUnderTheSameNameRenamesNothingAndChangesNothing)
{
  TWave& take = OpenWave("take.wav");
  int32_t const takeUid = m_montage->AddMediaFile(TMediaReference(static_cast<TAbstractMedia*>(&take)));
  ASSERT_NE(takeUid, 0);
  // This clip would qualify for a rename by its name and file, so only the equality of old and new
  // name keeps it untouched.
  TClip* const named = AddClip(takeUid, "take");
  m_montage->_SetChangedStatus(false);
  TClipNameEvents events;
  m_montage->GetPublisher().SubscribeAll(events);

  TFileName const name = take.GetFileName(0);
  take.NotifyFileRenamed(name, name);
  EXPECT_EQ(named->m_name, QStringLiteral("take"));
  EXPECT_TRUE(events.clips.empty());
  EXPECT_FALSE(m_montage->IsChanged());
  m_montage->GetPublisher().UnsubscribeAll(events);
}
