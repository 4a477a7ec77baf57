// The montage's small questions about its clips (which clip lies where, the next boundary, the gap
// before a clip), the selection a rippling move or edge edit takes along, the clip list's block
// reorder, and markers that follow their clips. Plain functions of the clip list; none is undoable
// by itself (the marker commands submit their own steps). Main thread only.
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageMarkerOperations.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"

#include <QCoreApplication>

#include <algorithm>
#include <climits>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{
// A media type of -1 and a negative track act as wildcards, so Takes(clip, -1, -1) accepts
// whatever clip it is given.
bool Takes(TClip const& clip, int mediaType, int track)
{
  return (mediaType == -1 || clip.m_mediaType == mediaType) && (track < 0 || clip.m_track == track);
}

// Both ends are inclusive: m_end is the last frame a clip occupies, and the frame after it is
// m_end + 1. A clip of 100..199 holds 199 but not 200.
bool Holds(TClip const& clip, frame_t position)
{
  return clip.m_start <= position && position <= clip.m_end;
}

bool Touch(TClip const& a, TClip const& b)
{
  return (a.m_end >= b.m_start && b.m_end >= a.m_start) || a.m_start == b.m_end + 1 ||
         b.m_start == a.m_end + 1;
}

// Clips in list order; one joins the group of the first earlier clip it touches that lies on its
// track or shares its sibling (any track with grouping 2); grouping 0 keeps every clip alone.
std::vector<std::vector<TClip*>> TouchingGroups(std::vector<std::unique_ptr<TClip>> const& clips,
                                                int grouping)
{
  std::vector<std::vector<TClip*>> groups;
  std::vector<size_t> groupOf;
  for (size_t i = 0; i < clips.size(); ++i)
  {
    TClip const& clip = *clips[i];
    // An index equal to groups.size() stands for "no group yet". If the scan below finds no
    // related clip, the same value becomes the index of the group that is then appended.
    size_t group = groups.size();
    if (grouping != 0)
      for (size_t j = 0; j < i; ++j)
      {
        TClip const& earlier = *clips[j];
        bool const related = grouping == 2 || earlier.m_track == clip.m_track ||
                             (clip.m_siblingUid != 0 && earlier.m_siblingUid == clip.m_siblingUid);
        if (related && Touch(earlier, clip))
        {
          // The scan stops at the first match, so the outcome depends on list order. With 0..99,
          // 200..299 and 100..199 listed in that order on one track, the third clip joins the
          // first one's group and the second stays in its own.
          group = groupOf[j];
          break;
        }
      }
    if (group == groups.size())
      groups.emplace_back();
    groups[group].push_back(clips[i].get());
    groupOf.push_back(group);
  }
  return groups;
}

// The clip whose value (a start or an end + 1) is nearest the position on the wanted side; a clip
// exactly at it is taken at once.
template<typename Value, typename Better>
TClip* FindBy(std::vector<std::unique_ptr<TClip>> const& clips, int mediaType, int track, Value value,
              Better better)
{
  TClip* found = nullptr;
  for (auto const& clip : clips)
  {
    if (!Takes(*clip, mediaType, track))
      continue;
    // The callback answers 2 for an exact hit, 1 for a better candidate than the one found so far
    // and 0 for no. The 0 passed as the best value is only a filler; the last argument tells the
    // callback whether that value counts.
    int const answer = better(value(*clip), found ? value(*found) : 0, found != nullptr);
    if (answer == 2)
      return clip.get();
    if (answer == 1)
      found = clip.get();
  }
  return found;
}
} // namespace

// Where clips overlap at the position, the one earliest in the list wins. The except clip is
// skipped, so a caller can ask what else lies under a clip.
TClip* TMontage::FindClipAt(int mediaType, frame_t position, int track, TClip const* except) const
{
  for (auto const& clip : m_clips)
    if (clip.get() != except && Takes(*clip, mediaType, track) && Holds(*clip, position))
      return clip.get();
  return nullptr;
}

// Picks the clip that shares the most frames with the range, unless the clip with preferredUid
// also overlaps it, which then wins whatever its share. A preferredUid of 0 means no preference.
// Null is returned, and a count of 0, when nothing overlaps.
TClip* TMontage::FindClipInRange(int mediaType, TFrameRange const& range, int track, int32_t preferredUid,
                                 int* count) const
{
  TClip* best = nullptr;
  frame_t bestOverlap = -1;
  int overlapping = 0;
  TClip* preferred = nullptr;
  for (auto const& clip : m_clips)
  {
    if (!Takes(*clip, mediaType, track) || clip->m_end < range.first || clip->m_start > range.last)
      continue;
    ++overlapping;
    if (preferredUid != 0 && clip->m_uid == preferredUid)
      preferred = clip.get();
    // Inclusive ends need the + 1: range 100..199 and clip 0..149 share 149 - 100 + 1 = 50 frames.
    // The strict comparison below leaves a tie with the clip that comes first in the list.
    frame_t const overlap = std::min(clip->m_end, range.last) - std::max(clip->m_start, range.first) + 1;
    if (overlap > bestOverlap)
    {
      best = clip.get();
      bestOverlap = overlap;
    }
  }
  // A preferred clip settles the choice, so the count is reported as 1 even when further clips
  // overlap the range.
  if (preferred)
    overlapping = 1;
  if (count)
    *count = overlapping;
  return preferred ? preferred : best;
}

TClip* TMontage::FindFirstClipStartingAtOrAfter(int mediaType, frame_t position, int track) const
{
  return FindBy(
      m_clips, mediaType, track, [](TClip const& c) { return c.m_start; },
      [position](frame_t v, frame_t best, bool any) {
        // An exact start ends the search at once; otherwise the smallest start beyond the position
        // is kept. Clips that start before the position are ignored even if they reach over it.
        return v == position ? 2 : v > position && (!any || v < best) ? 1 : 0;
      });
}

// Compares m_end + 1, the first frame after the clip, with the position. A clip of 0..99 is
// therefore an exact match for position 100, and one still sounding at the position does not
// qualify.
TClip* TMontage::FindLastClipEndingBefore(int mediaType, frame_t position, int track) const
{
  return FindBy(
      m_clips, mediaType, track, [](TClip const& c) { return c.m_end + 1; },
      [position](frame_t v, frame_t best, bool any) {
        return v == position ? 2 : v < position && (!any || v > best) ? 1 : 0;
      });
}

// Boundaries are a clip's start and the frame after its end, on all tracks. The comparison is
// strict, so stepping from a boundary moves on to an earlier one. -1 means there is none, since 0
// is a valid boundary.
frame_t TMontage::FindPreviousClipBoundary(int mediaType, frame_t position) const
{
  frame_t found = -1;
  for (auto const& clip : m_clips)
    if (Takes(*clip, mediaType, -1))
      for (frame_t const boundary : {clip->m_start, clip->m_end + 1})
        if (boundary < position)
          found = std::max(found, boundary);
  return found;
}

// Mirror of FindPreviousClipBoundary. With a single clip of 100..199, position 100 gives 200 and
// position 200 gives -1. A negative found value marks that no candidate has been seen yet.
frame_t TMontage::FindNextClipBoundary(int mediaType, frame_t position) const
{
  frame_t found = -1;
  for (auto const& clip : m_clips)
    if (Takes(*clip, mediaType, -1))
      for (frame_t const boundary : {clip->m_start, clip->m_end + 1})
        if (boundary > position && (found < 0 || boundary < found))
          found = boundary;
  return found;
}

// Looks for a clip that starts strictly before this one and reaches at least the frame ahead of
// its start. For a clip starting at 1000, a neighbour ending at 999 qualifies and one ending at
// 998 does not. Among several, the one that ends first is taken. With inter-track crossfading on,
// clips on the focused track are candidates too.
TClip* TMontage::FindCrossfadePartner(TClip const& clip) const
{
  bool const interTrack = GlobalMontageOptions().interTrackCrossfading;
  TClip* found = nullptr;
  for (auto const& other : m_clips)
  {
    bool const onTrack = other->m_track == clip.m_track || (interTrack && other->m_track == m_focusedTrack);
    if (other.get() == &clip || !onTrack || other->m_start >= clip.m_start || other->m_end < clip.m_start - 1)
      continue;
    if (!found || other->m_end < found->m_end)
      found = other.get();
  }
  return found;
}

TClip* TMontage::FindLastClipOnTrack(int track) const
{
  TClip* found = nullptr;
  for (auto const& clip : m_clips)
    if ((track < 0 || clip->m_track == track) && (!found || clip->m_end > found->m_end))
      found = clip.get();
  return found;
}

// The result is exclusive, the first frame after the last audible clip, and 0 when there is none.
// Muted clips and clips on muted tracks do not count; a clip whose track lookup gives null is
// treated as audible. With withTail, a clip with a long tail can outlast one that ends later.
frame_t TMontage::GetEndOfLastClip(bool withTail) const
{
  frame_t end = 0;
  for (auto const& clip : m_clips)
  {
    TAudioTrack const* track = GetTrack(clip->m_track);
    if (!clip->IsMuted() && !(track && track->m_muted))
      end = std::max(end, clip->m_end + 1 + (withTail ? frame_t(clip->GetActiveTailSum()) : 0));
  }
  return end;
}

// 255 in the montage's own option means "follow the global option"; every other value is read as a
// plain off (0) or on.
bool TMontage::IsAutoCreateFades() const
{
  return m_options.m_autoCreateFades == 255 ? GlobalMontageOptions().autoCreateFades
                                            : m_options.m_autoCreateFades != 0;
}

// m_dfm is in milliseconds and the result is rounded to the nearest sample: 20 at 44100 Hz gives
// 882.
frame_t TMontage::GetDfmInSamples() const
{
  return static_cast<frame_t>(std::llround(m_options.m_dfm * double(m_sampleRate) * 0.001));
}

// INT32_MIN marks an unset mode that falls back to the global one, which leaves 0 and the other
// negative numbers usable as real settings.
int32_t TMontage::GetAutoCrossfadeMode() const
{
  return m_options.m_autoCrossfadeMode == INT32_MIN ? GlobalMontageOptions().autoCrossfadeMode
                                                    : m_options.m_autoCrossfadeMode;
}

frame_t TMontage::GetFadeInFrames(bool crossfade) const
{
  // The time is widened to 64 bits before it is multiplied by the sample rate. The division then
  // truncates: 15 ms at 44100 Hz is 661.5 frames and yields 661.
  int64_t const ms = crossfade ? m_options.m_defaultCrossfadeInTime : m_options.m_defaultFadeInTime;
  return ms * m_sampleRate / 1000;
}

frame_t TMontage::GetFadeOutFrames(bool crossfade) const
{
  int64_t const ms = crossfade ? m_options.m_defaultCrossfadeOutTime : m_options.m_defaultFadeOutTime;
  return ms * m_sampleRate / 1000;
}

// Whole milliseconds, with the rest given in units of 1/m_sampleRate of a millisecond. At 44100
// Hz, 1000 frames give 22 and a remainder of 29800. A sample rate of 0 yields 0 for both instead
// of dividing by zero.
frame_t TMontage::FramesToMs(frame_t frames, frame_t* remainder) const
{
  frame_t const scaled = frames * 1000;
  if (remainder)
    *remainder = m_sampleRate ? scaled % m_sampleRate : 0;
  return m_sampleRate ? scaled / m_sampleRate : 0;
}

// Sets m_gapBefore: positive for frames of silence before the clip, negative for an overlap, 0
// when it adjoins. For 0..99, 150..249 and 200..300 on one track the values are 0, 50 and -50.
// With allTracks, clips are compared as if they shared one track.
void TMontage::ComputeClipGaps(bool allTracks)
{
  // One sweep per group (a track, or all tracks) in start order instead of a scan of every clip per
  // clip: the furthest end of the clips that start earlier gives the silence before a clip, and the
  // smallest end among the other clips holding its start gives its smallest overlap.
  std::vector<TClip*> order;
  order.reserve(m_clips.size());
  for (auto const& clip : m_clips)
    order.push_back(clip.get());
  auto const group = [allTracks](TClip const* clip) { return allTracks ? 0 : clip->m_track; };
  std::sort(order.begin(), order.end(),
            [&](TClip const* a, TClip const* b)
            { return std::make_pair(group(a), a->m_start) < std::make_pair(group(b), b->m_start); });
  std::multiset<frame_t> holding; // ends not before the current start, of clips started so far
  bool hasEarlier = false;
  frame_t furthest = 0; // the furthest end of the group's clips starting before the current start
  for (size_t i = 0; i < order.size();)
  {
    // A new group starts without history. furthest needs no reset because it is not read while
    // hasEarlier is false.
    if (i == 0 || group(order[i]) != group(order[i - 1]))
    {
      holding.clear();
      hasEarlier = false;
    }
    frame_t const start = order[i]->m_start;
    size_t run = i;
    // All clips with the same start are handled as one run, and their ends go in before any gap is
    // computed, so each of them sees the others as overlapping.
    while (run < order.size() && order[run]->m_start == start && group(order[run]) == group(order[i]))
      holding.insert(order[run++]->m_end);
    // Ends dropped here are not needed again, because starts only grow within a group.
    while (!holding.empty() && *holding.begin() < start)
      holding.erase(holding.begin());
    for (size_t k = i; k < run; ++k)
    {
      TClip& clip = *order[k];
      clip.m_gapBefore = 0;
      // Silence is possible only if the start is not 0 and no earlier clip reaches the frame
      // before it. Clips of one run do not count as earlier for each other: two that start at 500
      // with nothing before them both get 500.
      if (start != 0 && !(hasEarlier && furthest >= start - 1))
      {
        frame_t const silenceFrom = hasEarlier ? furthest + 1 : 0;
        // Without an earlier clip silenceFrom is 0, so this test keeps a negative start from
        // producing a gap.
        if (silenceFrom <= start - 1)
          clip.m_gapBefore = start - silenceFrom;
        continue;
      }
      // The clip's own end is no other clip's.
      bool const own = clip.m_end >= start;
      // A clip that ends before its start has already been dropped from the set, so find would
      // return end(), which must not be erased; own guards against that. One occurrence is
      // removed, not the value, so another clip with the same end still counts.
      if (own)
        holding.erase(holding.find(clip.m_end));
      // The clip's own end caps the overlap, which therefore cannot exceed the clip's length. The
      // nearest end among the others gives the smallest overlap.
      if (!holding.empty())
        clip.m_gapBefore = -(std::min(clip.m_end, *holding.begin()) - start + 1);
      // Put back so that the next clips of the run and later starts can see this end again.
      if (own)
        holding.insert(clip.m_end);
    }
    // Updated after the whole run is done, which is what keeps clips with equal starts from being
    // each other's earlier clip.
    for (size_t k = i; k < run; ++k)
    {
      furthest = hasEarlier ? std::max(furthest, order[k]->m_end) : order[k]->m_end;
      hasEarlier = true;
    }
    i = run;
  }
}

// All or nothing: one clip without a matching target track refuses the whole move. The target must
// exist, have the same channel count and carry the clip's media type. An empty list passes.
bool TMontage::CanMoveClipsByTracks(std::vector<TClip*> const& clips, int delta) const
{
  for (TClip const* clip : clips)
  {
    TAudioTrack const* from = GetTrack(clip->m_track);
    TAudioTrack const* to = GetTrack(clip->m_track + delta);
    if (!from || !to || from->m_channelCount != to->m_channelCount || to->m_trackType != clip->m_mediaType)
      return false;
  }
  return true;
}

// Groups are formed from all clips first and filtered afterwards, so one fixed, unselected or
// off-track clip removes its whole group rather than splitting it. With grouping 2, a track filter
// thus drops groups that span tracks.
std::vector<std::vector<TClip*>> TMontage::GroupTouchingClips(int grouping, int track,
                                                              bool selectedOnly) const
{
  std::vector<std::vector<TClip*>> groups = TouchingGroups(m_clips, grouping);
  auto const dropped = [&](std::vector<TClip*> const& g)
  {
    return std::any_of(g.begin(), g.end(),
                       [&](TClip const* c) {
                         return c->IsFixed() || (track >= 0 && c->m_track != track) ||
                                (selectedOnly && !c->IsSelected());
                       });
  };
  groups.erase(std::remove_if(groups.begin(), groups.end(), dropped), groups.end());
  return groups;
}

// Siblings form a chain through m_siblingUid, often a ring. For A to B to C and back to A, the
// result for A is B, C. The walk ends at uid 0, an unknown uid, the clip itself or a clip already
// collected, so a loop cannot run forever.
std::vector<TClip*> TMontage::GetLinkedClips(TClip const& clip) const
{
  std::vector<TClip*> chain;
  for (int32_t uid = clip.m_siblingUid; uid != 0;)
  {
    TClip* next = FindClipById(uid);
    if (!next || next == &clip || std::find(chain.begin(), chain.end(), next) != chain.end())
      break;
    chain.push_back(next);
    uid = next->m_siblingUid;
  }
  return chain;
}

namespace
{
// The track of every selected clip when they share one, else -1.
int SingleSelectedTrack(std::vector<std::unique_ptr<TClip>> const& clips, bool* single)
{
  int track = -1;
  bool one = true;
  for (auto const& clip : clips)
    if (clip->IsSelected())
    {
      if (track >= 0 && clip->m_track != track)
        one = false;
      track = clip->m_track;
    }
  // With nothing selected, single is true although the function returns -1, so the two results
  // have to be read separately.
  if (single)
    *single = one;
  return one ? track : -1;
}
} // namespace

// Grows the selection in three steps: touching clips, then clips behind for ripple, then siblings.
// The order matters, as each step works from what the earlier ones selected. Fixed clips are not
// added. The result counts the clips added by ripple and by siblings, not those added by touching.
int TMontage::ExtendSelectionForMove(int ripple, bool notify, bool* singleTrack)
{
  // 3 stands for the montage's own ripple mode; 0 is no ripple, 2 covers all tracks and other
  // values stay on the clip's track.
  if (ripple == 3)
    ripple = m_rippleMode;
  // The user's selection is kept in m_groupMark before anything is added; EndLiveClipEdit restores
  // it from there.
  for (auto const& clip : m_clips)
    clip->m_groupMark = clip->IsSelected();
  auto const select = [](TClip& clip)
  {
    clip.Select();
    return 1;
  };

  if (m_options.m_cag != 0)
    for (bool added = true; added;)
    {
      added = false;
      for (auto const& clip : m_clips)
      {
        if (clip->IsSelected() || clip->IsFixed())
          continue;
        bool const touches = std::any_of(m_clips.begin(), m_clips.end(),
                                         [&](std::unique_ptr<TClip> const& other)
                                         {
                                           return other->IsSelected() &&
                                                  (m_options.m_cag == 2 || other->m_track == clip->m_track) &&
                                                  Touch(*other, *clip);
                                         });
        if (touches)
          added = select(*clip) != 0;
      }
    }

  int counted = 0;
  if (ripple != 0)
  {
    std::vector<TClip*> selected;
    for (auto const& clip : m_clips)
      if (clip->IsSelected())
        selected.push_back(clip.get());
    for (auto const& clip : m_clips)
    {
      if (clip->IsSelected() || clip->IsFixed())
        continue;
      bool const behind =
          std::any_of(selected.begin(), selected.end(),
                      [&](TClip const* s) {
                        // An equal start counts as behind here, so a clip that begins together
                        // with a selected one travels along.
                        return (ripple == 2 || s->m_track == clip->m_track) && clip->m_start >= s->m_start;
                      });
      if (behind)
        counted += select(*clip);
    }
  }
  // Runs last so that siblings of clips taken by ripple come too. A sibling added here does not
  // start a ripple of its own on its track.
  for (size_t i = 0; i < m_clips.size(); ++i)
    if (m_clips[i]->IsSelected() && m_clips[i]->m_siblingUid != 0)
      for (TClip* sibling : GetLinkedClips(*m_clips[i]))
        if (!sibling->IsSelected() && !sibling->IsFixed())
          counted += select(*sibling);

  int const track = SingleSelectedTrack(m_clips, singleTrack);
  if (counted > 0 && notify && m_window)
  {
    if (track >= 0)
      m_window->RedrawTrackRow(track);
    else
      m_window->Redraw(false);
  }
  return counted;
}

// Replaces the selection with the given clip and, if bit 1 of flags (value 2) is set, the clips
// rippling behind it. Returns the number of followers, without the clip itself, or -1 before any
// change when its media has no length. Clips in except keep their selection and marks untouched.
int TMontage::SelectForRipple(int ripple, TClip& clip, int flags, bool notify, bool* singleTrack,
                              std::vector<TClip*> const* except)
{
  if (ripple == 3)
    ripple = m_rippleMode;
  if (clip.m_media && clip.m_media->GetMediaLength(m_sampleRate) <= 0)
    return -1;
  bool single = true;
  bool changed = false;
  int counted = 0;
  for (auto const& other : m_clips)
  {
    if (except && std::find(except->begin(), except->end(), other.get()) != except->end())
      continue;
    // Must precede SetSelected below, or the mark would hold the new selection and EndLiveClipEdit
    // could not bring back the old one.
    other->m_groupMark = other->IsSelected();
    bool selected = other.get() == &clip;
    // Followers must start strictly later than the clip, unlike in ExtendSelectionForMove, where
    // an equal start is enough.
    if (!selected && ripple != 0 && (flags & 2) && !other->IsFixed() && other->m_start > clip.m_start &&
        (ripple == 2 || other->m_track == clip.m_track))
    {
      selected = true;
      ++counted;
    }
    if (selected && other->m_track != clip.m_track)
      single = false;
    changed = changed || selected != other->IsSelected();
    other->SetSelected(selected);
    other->m_pickable = !selected;
  }
  if (singleTrack)
    *singleTrack = single;
  if (changed && notify && m_window)
  {
    if (single)
      m_window->RedrawTrackRow(clip.m_track);
    else
      m_window->Redraw(false);
  }
  return counted;
}

// Closes a live edit. With restore, the selection returns to what m_groupMark holds, so
// ExtendSelectionForMove, SelectForRipple or PrepareClipReorder must have filled the marks
// beforehand.
void TMontage::EndLiveClipEdit(bool restore, bool notifyAlways)
{
  bool changed = false;
  for (auto const& clip : m_clips)
  {
    // Bit 3 tells the clips a command created from those it found (a render replacing clips through
    // insertions that end in a move state selects them afterwards); the scratch bits go.
    clip->m_marks &= 8;
    if (restore && clip->IsSelected() != clip->m_groupMark)
    {
      clip->SetSelected(clip->m_groupMark);
      changed = true;
    }
  }
  if ((changed || notifyAlways) && m_window)
  {
    // Read after the restore, so the choice between one row and the full view follows the final
    // selection.
    int const track = SingleSelectedTrack(m_clips, nullptr);
    if (track >= 0)
      m_window->RedrawTrackRow(track);
    else
      m_window->Redraw(false);
  }
}

// Captures start, track and a plain pointer for each clip. The montage keeps ownership, so the
// records are usable only as long as their clips stay in the list.
std::vector<TClipPosition> TMontage::MakeMoveRecords(bool selectedOnly, size_t capacity, bool withFixed) const
{
  std::vector<TClipPosition> positions;
  // capacity is only a reservation hint, with a minimum of 20, and does not limit how many records
  // are returned.
  positions.reserve(std::max<size_t>(20, selectedOnly ? capacity : std::max(capacity, m_clips.size())));
  for (auto const& clip : m_clips)
    if ((withFixed || !clip->IsFixed()) && (!selectedOnly || clip->IsSelected()))
      positions.push_back({clip->m_start, clip->m_track, clip.get()});
  return positions;
}

void TMontage::ClearCrossfadePartners()
{
  for (auto const& clip : m_clips)
    clip->m_crossfadeLeft = clip->m_crossfadeRight = nullptr;
}

void TMontage::SaveClipPositions()
{
  for (auto const& clip : m_clips)
  {
    clip->m_editSourceRange = {clip->m_sourceStart, clip->m_sourceEnd};
    clip->m_editRange = {clip->m_start, clip->m_end};
  }
}

// Appends to ids without clearing it, so a caller can gather into a list that already has entries.
void TMontage::CollectSelectedMarkerIds(std::vector<int32_t>& ids) const
{
  for (TMarker const* marker : m_markers)
    if (marker->IsSelected())
      ids.push_back(marker->GetId());
}

namespace
{
// The montage's event for a changed view.
constexpr int kViewChanged = 2;

// Marker types that mark excluded ranges: not positions to take over.
constexpr int kExclusionStart = 8;
constexpr int kExclusionEnd = 9;

QString AudioMontageText(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// The clip of the list starting first at or after the position that passes the filter.
template<typename Filter>
TClip* FirstStartingFrom(std::vector<std::unique_ptr<TClip>> const& clips, frame_t position, Filter filter)
{
  TClip* found = nullptr;
  for (auto const& clip : clips)
    if (clip->m_start >= position && filter(*clip) && (!found || clip->m_start < found->m_start))
      found = clip.get();
  return found;
}
} // namespace

bool TMontage::HasSelectedPictureOrTextClip() const
{
  return std::any_of(m_clips.begin(), m_clips.end(),
                     [](std::unique_ptr<TClip> const& clip)
                     { return clip->IsSelected() && (clip->m_mediaType == 1 || clip->m_mediaType == 3); });
}

// Returns the m_index of the first track with any channel in the time selection, or -1 when no
// track has one.
int TMontage::GetTimeSelectionTrack() const
{
  for (TAudioTrack const& track : m_tracks)
    if (track.m_timeSelectionChannels != 0)
      return track.m_index;
  return -1;
}

// A clip refers to its media by uid, so the file is compared through its media entry. Clips
// without an entry are passed over.
bool TMontage::IsMediaLinkUsed(TMediaReference const& link) const
{
  return std::any_of(m_clips.begin(), m_clips.end(),
                     [&](std::unique_ptr<TClip> const& clip)
                     {
                       TMediaFileEntry const* entry = FindMediaFileEntry(clip->m_mediaUid);
                       return entry && entry->m_reference.IsSameFile(link);
                     });
}

QString TMontage::FormatTime(frame_t position) const
{
  return FormatTime(position, true);
}

QString TMontage::FormatTime(frame_t position, bool addOrigin) const
{
  return m_timeRulerFormat.PositionToString(position, addOrigin, 0);
}

// ApplyBlockReorder reads m_moveClass, so clearing it between PrepareClipReorder and the apply
// would leave every clip where it is.
void TMontage::ResetClipMoveState()
{
  for (auto const& clip : m_clips)
    clip->m_moveClass = 0;
}

// Plans moving the selected block to the other side of target without shifting anything yet. Each
// clip gets a class: 1 the block, 2 the clips that make room, 3 those further behind, 0 the ones
// that stay. reorder holds a distance for each of 1 to 3. Returns the number of classified clips,
// or 0 with an empty reorder and unchanged clips if nothing is selected or target lies within the
// block.
int TMontage::PrepareClipReorder(TClip const& target, frame_t gap, TBlockReorder& reorder)
{
  reorder = TBlockReorder();
  std::vector<TClip*> block;
  for (auto const& clip : m_clips)
    if (clip->IsSelected())
      block.push_back(clip.get());
  if (block.empty())
    return 0;
  // Grouping grows the block by the touching groups that hold a selected clip.
  if (m_options.m_cag == 1 || m_options.m_cag == 2)
    for (std::vector<TClip*> const& group : TouchingGroups(m_clips, m_options.m_cag))
      if (std::any_of(group.begin(), group.end(), [](TClip const* c) { return c->IsSelected(); }))
        for (TClip* clip : group)
          if (std::find(block.begin(), block.end(), clip) == block.end())
            block.push_back(clip);

  // The block's span runs from the earliest start (b1) to the furthest end (b2), which may belong
  // to different clips.
  TClip const* b1 = block.front();
  TClip const* b2 = block.front();
  for (TClip const* clip : block)
  {
    if (clip->m_start < b1->m_start)
      b1 = clip;
    if (clip->m_end > b2->m_end)
      b2 = clip;
  }
  if (target.m_start >= b1->m_start && target.m_end <= b2->m_end)
    return 0;

  for (auto const& clip : m_clips)
  {
    // Clips lying wholly within the span join the block even if unselected and on another track.
    bool const inBlock = std::find(block.begin(), block.end(), clip.get()) != block.end() ||
                         (clip->m_start >= b1->m_start && clip->m_end <= b2->m_end);
    clip->m_moveClass = inBlock ? 1 : 0;
  }
  auto const unclassified = [](TClip const& clip) { return clip.m_moveClass == 0; };
  if (target.m_start < b1->m_start)
  {
    // Has to be found while the clips outside the block are still class 0, since the filter looks
    // for exactly that.
    TClip const* first = FirstStartingFrom(m_clips, b1->m_start, unclassified);
    TClip const* last = nullptr;
    for (auto const& clip : m_clips)
    {
      if (clip->m_moveClass != 0)
        continue;
      if (first && clip->m_start >= first->m_start)
        clip->m_moveClass = 3;
      else if (clip->m_start >= target.m_start)
      {
        clip->m_moveClass = 2;
        if (!last || clip->m_end > last->m_end)
          last = clip.get();
      }
    }
    // Leftward example: target 100..199, a clip at 200..299, block 300..399, a follower at 400 and
    // gap 10. block is -200, so the block lands on 100..199. room is 110, so the two passed clips
    // land on 210..309 and 310..409. second is 20, which puts the follower at 420, ten frames
    // behind them.
    reorder.block = target.m_start - b1->m_start;
    reorder.room = reorder.block + b2->m_end + gap - target.m_start + 1;
    reorder.second = first && last ? reorder.room + gap + last->m_end - first->m_start + 1 : 0;
  }
  else
  {
    // The search starts one frame after target's start so that target itself falls into class 2
    // rather than becoming the first clip behind.
    TClip const* first = FirstStartingFrom(m_clips, target.m_start + 1, unclassified);
    TClip const* earliest = nullptr;
    for (auto const& clip : m_clips)
    {
      if (clip->m_moveClass != 0)
        continue;
      if (first && clip->m_start >= first->m_start)
        clip->m_moveClass = 3;
      else if (clip->m_start >= b1->m_start && clip->m_start <= target.m_start)
      {
        clip->m_moveClass = 2;
        if (!earliest || clip->m_start < earliest->m_start)
          earliest = clip.get();
      }
    }
    // Rightward example: block 0..99, target 100..299, a follower at 300 and gap 10. room is -100,
    // so target lands on 0..199. block is 210, giving 210..309, and second is 20, so the follower
    // starts at 320. room must be computed first because block builds on it, and second on block.
    reorder.room = earliest ? b1->m_start - earliest->m_start : 0;
    reorder.block = gap + reorder.room + target.m_end - b1->m_start + 1;
    reorder.second = first ? gap + reorder.block + b2->m_end - first->m_start + 1 : 0;
  }

  int counted = 0;
  for (auto const& clip : m_clips)
  {
    // The earlier selection is saved before the moving clips are selected, so that EndLiveClipEdit
    // can restore it.
    clip->m_groupMark = clip->IsSelected();
    if (clip->m_moveClass != 0)
    {
      clip->Select();
      ++counted;
    }
  }
  // Taken while exactly the classified clips are selected and still at their old places;
  // ApplyBlockReorder measures from these starts.
  reorder.positions = MakeMoveRecords(true, 0);
  return counted;
}

// Shifts the clips by the distances PrepareClipReorder worked out. New positions come from the
// recorded starts, not the current ones, so applying the same plan twice does not add up.
void TMontage::ApplyBlockReorder(TBlockReorder const& reorder)
{
  {
    // Only the position changes happen under the lock; it is released before the end update, the
    // notification and the redraw.
    TScopedCriticalSection const lock(GetCriticalSection());
    for (TClipPosition const& position : reorder.positions)
    {
      TClip& clip = *position.clip;
      // Indexed by move class; the leading 0 is the entry for clips that stay.
      frame_t const distances[] = {0, reorder.block, reorder.room, reorder.second};
      frame_t const distance =
          clip.m_moveClass >= 1 && clip.m_moveClass <= 3 ? distances[clip.m_moveClass] : 0;
      // Read before m_start changes. The end is rebuilt from it, so the length survives even when
      // the start is clamped to 0.
      frame_t const length = clip.m_end - clip.m_start;
      clip.m_start = std::max<frame_t>(position.start + distance, 0);
      clip.m_end = clip.m_start + length;
    }
  }
  UpdateEndPosition();
  if (m_window)
    m_window->SetDirty(true);
  SendNotification(kViewChanged);
  // Runs after all clips have their final places, since markers bound to clips take their
  // positions from them.
  UpdateClipBoundMarkers(true, nullptr, 0);
  if (m_window)
    m_window->Redraw(false);
}

// Works on the clip GetClipForAction settles on from the focused one. Without such a clip the user
// gets a message, no marker is touched and the result is false.
bool TMontage::AttachMarkersToClip(std::vector<int32_t> const& markerIds, int kind)
{
  if (TClip* clip = GetClipForAction(GetFocusedClip(false)))
    return ChangeMarkerClipReference(markerIds, clip, kind);
  MessOk(AudioMontageText("The operation could not be carried out because there is no selected clip."),
         QString());
  return false;
}

// Copies the markers of the clip's media that fall in its used source range to the montage and
// binds each to the clip. Returns whether any were made. Media without markers and clips without
// media are treated alike; interactive only decides whether a message reports that.
bool TMontage::TranscribeSourceMarkers(TClip& clip, bool interactive, bool keepComments)
{
  TMarkerSequence* const source = clip.m_media ? clip.m_media->GetMediaMarkers() : nullptr;
  std::vector<TMarker*> made;
  if (source)
    for (TMarker const* marker : *source)
    {
      frame_t const position = marker->GetPosition();
      // sourceEnd + 1 is allowed so that a marker sitting right at the clip's end boundary is
      // kept.
      if (marker->GetType() == kExclusionStart || marker->GetType() == kExclusionEnd ||
          position < clip.m_sourceStart || position > clip.m_sourceEnd + 1)
        continue;
      // Shifts from source to montage time: a marker at 5000 in a clip that starts at 10000 and
      // uses its source from 4000 lands at 11000.
      auto* copy = new TMarker(position + clip.m_start - clip.m_sourceStart, marker->GetName(),
                               keepComments ? marker->GetComment() : QString(), marker->GetType(), 0, 0);
      BindMarkerToClip(*copy, clip, 3);
      made.push_back(copy);
    }
  if (!made.empty())
  {
    // The copies are gathered beforehand so that a macro is opened only when there is something to
    // add, and all additions fall into that one recording.
    m_history.StartMacroRecording(g_kindTranscribeMarkers, true);
    for (TMarker* marker : made)
      AddMarker(marker, nullptr);
    m_history.ValidateMacroRecording(true, true, false);
  }
  else if (interactive)
    MessOk(AudioMontageText("No marker was found."), QString());
  return !made.empty();
}
