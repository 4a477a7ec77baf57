// A sox-made Wave file rendered again 1 s longer and reloaded: the montage playing it fits the clip
// that plays the whole file to the new length, keeps a clip that plays a part of it and is marked
// changed; with the preference off it is left as it was.
#include "source/montage/MediaFileLinks.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/waveeditor/support/EditFixture.h"

#include "platform/ambrel/TDocManager.h"
#include "source/documents/MontageMediaResize.h"
#include "source/documents/RenderedFileRefresh.h"

#include <QFile>

namespace
{
constexpr int32_t kRate = 44100;

class MediaRefreshTest : public EditFixture
{
protected:
  MediaRefreshTest() { SetApplicationDocManager(&m_manager); }
  ~MediaRefreshTest() override
  {
    g_autoResizeOnResizedMedia = true;
    SetApplicationDocManager(nullptr);
  }

  TClip* AddClip(frame_t start, frame_t sourceStart, frame_t sourceEnd, int32_t mediaUid, bool whole)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_start = start;
    clip->m_end = start + sourceEnd - sourceStart;
    clip->m_sourceStart = sourceStart;
    clip->m_sourceEnd = sourceEnd;
    clip->m_mediaUid = mediaUid;
    clip->m_wholeMedia = whole;
    return m_montage->AddClip(std::move(clip));
  }

  // Renders the file at the path with sox, 1 s, then reloads it 2 s long; the clips' ranges after.
  void RunReload(TClip*& whole, TClip*& part)
  {
    QString const path = Synth("mix.wav", {"synth", "1", "sine", "440"}, 2);
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    ASSERT_TRUE(file);
    TWave& wave = Keep(new TWave(file, TFileName(path), true, TWaveMementoRef(), &m_manager));
    ASSERT_EQ(wave.GetLength(), kRate);

    m_montage = std::make_unique<TMontage>(&m_manager);
    m_montage->m_sampleRate = kRate;
    TMediaReference const reference(static_cast<TAbstractMedia*>(&wave));
    int32_t const uid = m_montage->AddMediaFile(reference);
    ASSERT_EQ(m_montage->AddMediaFile(reference), uid);
    whole = AddClip(1000, 0, kRate - 1, uid, true);
    part = AddClip(100000, 100, 22099, uid, false);
    m_montage->_SetChangedStatus(false);

    // The sequencer renders the file again, now 2 s long.
    ASSERT_TRUE(QFile::remove(path));
    Synth("mix.wav", {"synth", "2", "sine", "440"}, 2);
    ASSERT_TRUE(ReloadRenderedSequencerFile(TFileName(path),
                                            [](TFileName const& name)
                                            {
                                              bool again = false;
                                              return GetOrOpenAudioFile(name, &again, false, true);
                                            }));
    EXPECT_EQ(wave.GetLength(), 2 * kRate);
  }

  TDocManager m_manager;
  std::unique_ptr<TMontage> m_montage;
};
} // namespace

TEST_F(MediaRefreshTest, TheWholeFileClipGrowsWithTheReloadedFileAndAPartClipKeepsItsRange)
{
  TClip* whole = nullptr;
  TClip* part = nullptr;
  RunReload(whole, part);
  ASSERT_TRUE(whole && part);
  EXPECT_EQ(whole->m_sourceStart, 0);
  EXPECT_EQ(whole->m_sourceEnd, 2 * kRate - 1);
  EXPECT_EQ(whole->m_end, 1000 + 2 * kRate - 1);
  EXPECT_EQ(part->m_sourceStart, 100);
  EXPECT_EQ(part->m_sourceEnd, 22099);
  EXPECT_EQ(part->m_end, 100000 + 22099 - 100);
  EXPECT_TRUE(m_montage->IsChanged());
  m_montage.reset();
}

TEST_F(MediaRefreshTest, WithThePreferenceOffTheMontageStaysAsItWas)
{
  g_autoResizeOnResizedMedia = false;
  TClip* whole = nullptr;
  TClip* part = nullptr;
  RunReload(whole, part);
  ASSERT_TRUE(whole && part);
  EXPECT_EQ(whole->m_sourceEnd, kRate - 1);
  EXPECT_EQ(whole->m_end, 1000 + kRate - 1);
  EXPECT_EQ(part->m_sourceEnd, 22099);
  EXPECT_FALSE(m_montage->IsChanged());
  m_montage.reset();
}
