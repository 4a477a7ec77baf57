// A fixed-seed sequence of edits and undos on a small montage (moves, resizes, splits, deletions,
// mutes, track insertions and deletions): after every step each clip's montage and source lengths
// agree, the media list stays sorted, the end position is right and the tracks hold the clips; undoing
// everything at the end gives back the montage as it started.
#include "source/montage/ClipEditOperations.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/TrackOperations.h"

#include "tests/source/montage/MontageTestSupport.h"

#include "source/montage/MediaFileLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{
using montage_test::Snapshot;
using montage_test::TFakeMedia;
using montage_test::TFakeWindow;
using montage_test::TMontageState;

std::string Invariants(TMontage const& montage)
{
  frame_t end = 0;
  for (TClip const* clip : montage.GetClips())
  {
    if (clip->m_end - clip->m_start != clip->m_sourceEnd - clip->m_sourceStart)
      return "a clip's montage and source lengths differ";
    if (clip->m_start < 0 || clip->m_sourceStart < 0 || clip->m_end < clip->m_start)
      return "a clip lies before 0 or is reversed";
    if (clip->m_track < 0 || clip->m_track >= montage.GetTrackCount())
      return "a clip lies on no track";
    end = std::max(end, clip->m_end);
  }
  if (montage.GetEndPosition() != end)
    return "the end position is wrong";
  std::vector<TMediaFileEntry*> const media = montage.GetMediaFiles();
  for (size_t i = 1; i < media.size(); ++i)
    if (media[i - 1]->m_reference.m_uid >= media[i]->m_reference.m_uid)
      return "the media list is not sorted";
  for (int i = 0; i < montage.GetTrackCount(); ++i)
    if (montage.GetTrack(i)->m_index != i)
      return "a track's index is not its position";
  return std::string();
}

TEST(MontageOperationSequence, EveryStepKeepsTheInvariantsAndUndoingAllGivesBackTheStart)
{
  TMontage document;
  TFakeMedia first(&document, 200000);
  TFakeMedia second(&document, 200000);
  TMontage montage(TSamplePattern(0x8105, 2, true, 48000), 0, "M");
  TFakeWindow window;
  montage.SetWindow(&window);
  ASSERT_TRUE(montage.InsertTrackOfKind(1, 2, 0, false));
  for (int i = 0; i < 6; ++i)
  {
    TFakeMedia& media = i % 2 ? second : first;
    auto clip = std::make_unique<TClip>();
    clip->m_track = i % 2;
    clip->m_start = i * 30000;
    clip->m_end = clip->m_start + 19999;
    clip->m_sourceStart = 1000;
    clip->m_sourceEnd = 20999;
    clip->m_mediaUid = montage.AddMediaFile(TMediaReference(&media));
    clip->m_media = &media;
    clip->m_gapMs = 0;
    clip->m_envelopes.EnsureEnvelope(0x20002, 19999);
    clip->m_envelopes[0].InitLevelPoints(19999, 0, false);
    montage.AddClip(std::move(clip));
  }
  TMontageState const start = Snapshot(montage);

  std::mt19937 random(76);
  auto pick = [&random](size_t count) { return size_t(random() % count); };
  TChiefOperator& history = montage.GetHistory();
  for (int step = 0; step < 400; ++step)
  {
    std::vector<TClip*> const clips = montage.GetClips();
    int const kind = int(random() % 9);
    TClip* clip = clips.empty() ? nullptr : clips[pick(clips.size())];
    switch (kind)
    {
    case 0:
      if (clip)
      {
        TClipPositionList positions = {{clip->m_start, clip->m_track, clip}};
        frame_t offset = frame_t(random() % 4000) - 2000;
        ClampMoveOffset(positions, offset);
        clip->m_start += offset;
        clip->m_end += offset;
        montage.MoveClips(positions, nullptr, -1, false);
      }
      break;
    case 1:
      if (clip && clip->m_end - clip->m_start > 2000)
      {
        std::vector<TClipResizeEntry> const entries = {TClipResizeEntry(*clip)};
        clip->m_end -= 500;
        clip->m_sourceEnd -= 500;
        montage.ResizeClips(entries, nullptr, false, false, nullptr);
      }
      break;
    case 2:
      if (clip)
        TOp_SplitClip::Create(montage, *clip, clip->m_start + (clip->m_end - clip->m_start) / 3,
                              random() % 2 ? 200 : 0);
      break;
    case 3:
      if (clip && clips.size() > 6)
        montage.DeleteClips({clip});
      break;
    case 4:
    {
      TAudioTrack& track = *montage.GetTrack(int(pick(size_t(montage.GetTrackCount()))));
      std::vector<bool> const before = montage.GetTrackMuteStates();
      track.SetMute(!track.m_muted, true);
      montage.MuteTracks(before);
      break;
    }
    case 5:
    {
      int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
      if (montage.GetTrackCount() < 5)
        montage.InsertNewTrack(int(pick(size_t(montage.GetTrackCount()) + 1)), 2, 0, dispatching);
      else if (clips.size() > 8)
        montage.DeleteTrack(int(pick(size_t(montage.GetTrackCount()))));
      break;
    }
    case 6:
      if (clip && montage.GetTrackCount() > 1)
      {
        TClipPositionList positions = {{clip->m_start, clip->m_track, clip}};
        clip->m_track = (clip->m_track + 1) % montage.GetTrackCount();
        montage.MoveClips(positions, nullptr, -1, false);
      }
      break;
    case 7:
      history.UndoOperation(1);
      break;
    default:
      history.RedoOperation(1);
      break;
    }
    ASSERT_EQ(Invariants(montage), "") << "step " << step << " of kind " << kind;
  }
  // The sequence did edit: most steps stand in the history.
  EXPECT_GT(history.GetNumUndoableOperations(), 50);
  EXPECT_GT(montage.GetClips().size(), 0u);
  while (history.GetNumUndoableOperations() > 0)
  {
    ASSERT_TRUE(history.UndoOperation(1));
    ASSERT_EQ(Invariants(montage), "");
  }
  EXPECT_EQ(Snapshot(montage), start);
  montage.SetWindow(nullptr);
}
} // namespace
