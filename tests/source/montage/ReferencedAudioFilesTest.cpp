// The audio files a montage's clips play, as the application's file menus and the backup ask for
// them: a sox-made Wave file opened as a document and played by one clip, another entry no clip
// plays.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/support/EditFixture.h"

#include "core/files/TFileNameList.h"
#include "platform/ambrel/TDocManager.h"

namespace
{
class ReferencedAudioFilesTest : public EditFixture
{
protected:
  ReferencedAudioFilesTest() { SetApplicationDocManager(&m_manager); }
  ~ReferencedAudioFilesTest() override { SetApplicationDocManager(nullptr); }

  TWave& OpenWave(QString const& name)
  {
    QString const path = Synth(name, {"synth", "0.1", "sine", "440"}, 2);
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    EXPECT_TRUE(file);
    return Keep(new TWave(file, TFileName(path), true, TWaveMementoRef(), &m_manager));
  }

  TDocManager m_manager;
};
} // namespace

TEST_F(ReferencedAudioFilesTest, OnlyTheFilesClipsPlayAreReferenced)
{
  TWave& played = OpenWave("played.wav");
  TWave& idle = OpenWave("idle.wav");
  TMontage montage(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
  int32_t const uid = montage.AddMediaFile(TMediaReference(static_cast<TAbstractMedia*>(&played)));
  montage.AddMediaFile(TMediaReference(static_cast<TAbstractMedia*>(&idle)));
  auto clip = std::make_unique<TClip>();
  clip->m_mediaUid = uid;
  montage.AddClip(std::move(clip));

  EXPECT_EQ(montage.GetReferencedAudioFiles(), QList<TAudioFile*>{played.GetAudioFile()});
  TMediaFileEntry* const entry = montage.FindMediaFileOfWave(&played);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->m_reference.m_uid, uid);
  EXPECT_EQ(montage.FindMediaFileOfWave(&montage), nullptr);

  TFileNameList files;
  bool unsaved = false;
  montage.CollectBackupMediaFiles(files, &unsaved);
  EXPECT_EQ(files.ToQStringList(), QStringList{Path("played.wav")});
  EXPECT_FALSE(unsaved);
  montage.ReleaseMediaFile(uid, false);
}
