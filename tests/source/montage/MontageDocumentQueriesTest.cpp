// What the montage answers as a document: its focused track record, the range the selection or the
// focused clip covers, the channels it streams, the clips of a media file, the clips that play their
// whole source, and its time ruler format.
#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using montage_test::TFakeMedia;

class MontageDocumentQueriesTest : public ::testing::Test
{
protected:
  // Both ends are inclusive, hence the minus one: start 100 with length 5000 covers 100 to 5099 on
  // the track and, from source start 0, frames 0 to 4999. Adding the same media again leads to the
  // same entry, so several clips can be found under one media file.
  TClip* AddClip(int track, frame_t start, frame_t sourceStart, frame_t length, TFakeMedia& media)
  {
    auto clip = std::make_unique<TClip>();
    clip->m_track = track;
    clip->m_start = start;
    clip->m_end = start + length - 1;
    clip->m_sourceStart = sourceStart;
    clip->m_sourceEnd = sourceStart + length - 1;
    clip->m_mediaUid = m_montage.AddMediaFile(TMediaReference(&media));
    clip->m_media = &media;
    return m_montage.AddClip(std::move(clip));
  }

  // Members are destroyed in reverse order: the montage goes first, then the media its clips point
  // to, then the document those media belong to.
  TMontage m_document;
  TFakeMedia m_media{&m_document, 5000};
  TFakeMedia m_other{&m_document, 8000};
  TMontage m_montage{TSamplePattern(0x8105, 2, true, 48000), 0, "M"};
};

TEST_F(MontageDocumentQueriesTest, AnswerTheFocusedTrackAndTheSelectedRange)
{
  EXPECT_EQ(m_montage.GetSelectionOrFocusedClipRange().first, 0);
  // A last frame before the first one, 0 to -1, is the empty answer when there is neither a
  // selected nor a focused clip.
  EXPECT_EQ(m_montage.GetSelectionOrFocusedClipRange().last, -1);
  TClip* a = AddClip(0, 100, 0, 5000, m_media);
  TClip* b = AddClip(2, 9000, 10, 500, m_media);
  AddClip(1, 20000, 0, 8000, m_other);
  m_montage.SetFocusedTrack(2, false);
  EXPECT_EQ(m_montage.GetFocusedTrackRecord(), m_montage.GetTrack(2));

  m_montage.SetFocusedClip(b);
  EXPECT_EQ(m_montage.GetSelectionOrFocusedClipRange().first, 9000);
  // Clip b starts at 9000 with 500 frames, so its last frame is 9499. No clip is selected yet, so
  // the focused one decides.
  EXPECT_EQ(m_montage.GetSelectionOrFocusedClipRange().last, 9499);
  a->Select();
  b->Select();
  // Selected clips take precedence over the focus. The range runs from the earliest start to the
  // latest end, 100 to 9499, including the gap between the clips; the unselected clip at 20000
  // does not widen it.
  EXPECT_EQ(m_montage.GetSelectionOrFocusedClipRange().first, 100);
  EXPECT_EQ(m_montage.GetSelectionOrFocusedClipRange().last, 9499);

  TMontage empty;
  // A montage from the default constructor has no tracks, so callers must expect null here.
  EXPECT_EQ(empty.GetFocusedTrackRecord(), nullptr);
}

TEST_F(MontageDocumentQueriesTest, FindTheAudioClipsOfAMediaFile)
{
  TClip* whole = AddClip(0, 0, 0, 5000, m_media);
  TClip* part = AddClip(0, 6000, 10, 100, m_media);
  AddClip(1, 0, 0, 8000, m_other);
  TClip* picture = AddClip(2, 0, 0, 5000, m_media);
  // This clip plays the same media file as the first two and is left out of the result only
  // because of its type.
  picture->m_mediaType = 1;

  TMediaReference reference(&m_media);
  // The lookup below uses this registered reference, and its uid is what releases it again at the
  // end of the test.
  m_montage.RegisterMediaReference(reference);
  EXPECT_EQ(m_montage.GetClipsOfMediaFile(reference), (std::vector<TClip*>{whole, part}));
  EXPECT_TRUE(m_montage.GetClipsOfMediaFile(TMediaReference()).empty());
  m_montage.ReleaseMediaFile(reference.m_uid, false);
}

TEST_F(MontageDocumentQueriesTest, StreamChannelsAndRulerFormat)
{
  TMontage mono(TSamplePattern(0x8105, 1, true, 48000), 0, "Mono");
  // Even a mono montage streams two channels, whereas the six-channel one below streams all six.
  EXPECT_EQ(mono.GetStreamChannelCount(), 2);
  EXPECT_EQ(m_montage.GetStreamChannelCount(), 2);
  TMontage surround(TSamplePattern(0x8105, TChannelSet(6, 0, 0, TChannelSet::ETypeOther), true, 48000), 0,
                    "Six");
  EXPECT_EQ(surround.GetStreamChannelCount(), 6);
  EXPECT_EQ(m_montage.GetTypeForChannels(5), 0);
  TTimeRulerFormat format;
  EXPECT_TRUE(m_montage.GetViewTimeRulerFormat(format));
  // The formats are compared by the text they give for 48000, one second at this montage's rate.
  EXPECT_EQ(format.PositionToString(48000, false, 0),
            m_montage.GetTimeRulerFormatRecord().PositionToString(48000, false, 0));
}
} // namespace
