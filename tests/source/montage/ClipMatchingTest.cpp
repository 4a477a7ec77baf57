// Matching a moved clip's waveform to the clip before it, on documents over sox-made files: the exact
// continuation found (and the search stopped there), mono and stereo clips, and the cases that cannot
// be compared.
#include "source/montage/ClipMatching.h"

#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TMontage.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
class ClipMatchingTest : public ::testing::Test
{
protected:
  void TearDown() override
  {
    m_documents.clear();
    DeleteCondemnedAudioFiles();
  }
  TWave& Make(QString const& name, int channels)
  {
    QString const path = m_dir.filePath(name);
    QProcess::execute("sox", {"-r", "44100", "-n", "-b", "24", "-c", QString::number(channels), path, "synth",
                              "1", "sine", "441.3", "sine", "997", "vol", "0.5"});
    bool isNew = false;
    TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false, true);
    EXPECT_TRUE(file);
    m_documents.push_back(std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef()));
    return *m_documents.back();
  }
  static TClip Clip(TWave& media, frame_t position, frame_t sourceStart, frame_t sourceEnd, int channels)
  {
    TClip clip;
    clip.m_media = &media;
    clip.m_start = position;
    clip.m_sourceStart = sourceStart;
    clip.m_sourceEnd = sourceEnd;
    clip.m_end = position + sourceEnd - sourceStart;
    clip.m_channelCount = channels;
    clip.m_channelMask = channels == 2 ? 3 : 1;
    return clip;
  }

  QTemporaryDir m_dir;
  std::vector<std::unique_ptr<TWave>> m_documents;
};
} // namespace

TEST_F(ClipMatchingTest, TheContinuationIsFound)
{
  for (int channels : {1, 2})
  {
    SCOPED_TRACE(channels);
    TWave& media = Make(QString("tone%1.wav").arg(channels), channels);
    TClip const neighbour = Clip(media, 0, 0, 44099, channels);
    // The moved clip plays the same audio from frame 43000: its start continues the neighbour there.
    TClip const moved = Clip(media, 43700, 43000, 44099, channels);
    static std::vector<bool> busy;
    busy.clear();
    SetClipMatchingBusyHook([](bool on) { busy.push_back(on); });
    EXPECT_EQ(MatchClipWaveform(44100, moved, neighbour, 1, 20), 43000);
    SetClipMatchingBusyHook(nullptr);
    EXPECT_EQ(busy, (std::vector<bool>{true, false}));
    // The neighbour placed later in the montage moves the answer with it.
    TClip const later = Clip(media, 1000, 0, 44099, channels);
    TClip const movedLater = Clip(media, 44700, 43000, 44099, channels);
    EXPECT_EQ(MatchClipWaveform(44100, movedLater, later, 1, 20), 44000);
  }
}

TEST_F(ClipMatchingTest, CasesThatCannotBeCompared)
{
  TWave& media = Make("tone.wav", 1);
  // A neighbour shorter than the window and the comparison (882 + 441 frames).
  EXPECT_EQ(MatchClipWaveform(44100, Clip(media, 1000, 0, 999, 1), Clip(media, 0, 0, 1321, 1), 1, 20), -1);
  // A search that would start before the montage's first frame.
  EXPECT_EQ(MatchClipWaveform(44100, Clip(media, 0, 0, 999, 1), Clip(media, 0, 0, 44099, 1), 1, 20), -1);
  // A source end past the media, and no media at all.
  EXPECT_EQ(MatchClipWaveform(44100, Clip(media, 43700, 43000, 50000, 1), Clip(media, 0, 0, 44099, 1), 1, 20),
            -1);
  TClip empty;
  EXPECT_EQ(MatchClipWaveform(44100, empty, Clip(media, 0, 0, 44099, 1), 1, 20), -1);
}

TEST_F(ClipMatchingTest, ALiveMoveOverTheNeighboursEndSnapsToTheMatchedFrame)
{
  TWave& media = Make("move.wav", 1);
  TMontage montage;
  montage.m_sampleRate = 44100;
  GlobalMontageOptions().snapXFadeToWaveform = true;
  auto add = [&](frame_t position, frame_t sourceStart, frame_t sourceEnd)
  {
    auto clip = std::make_unique<TClip>(Clip(media, position, sourceStart, sourceEnd, 1));
    clip->m_mediaUid = montage.AddMediaFile(TMediaReference(&media));
    clip->m_gapMs = 0;
    return montage.AddClip(std::move(clip));
  };
  add(0, 0, 44099);
  // The moved clip plays the file from frame 43000; dropped at 43650 it belongs at 43000.
  TClip* moved = add(50000, 43000, 44099);
  moved->Select();
  {
    TClipMoveState move(montage, nullptr, *moved, 0, true, false, false, false, false);
    move.MoveTo(43650 - 50000);
    EXPECT_TRUE(move.AdjustOffset(0));
  }
  EXPECT_EQ(moved->m_start, 43000);
  // Placed after the neighbour's end nothing snaps.
  {
    TClipMoveState move(montage, nullptr, *moved, 0, true, false, false, false, false);
    move.MoveTo(46000 - 43000);
    EXPECT_TRUE(move.AdjustOffset(0));
  }
  EXPECT_EQ(moved->m_start, 46000);
  GlobalMontageOptions() = TGlobalMontageOptions();
}
