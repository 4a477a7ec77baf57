/*
 * Records slides, moves and resizes of clips that have already been made live, and undoes or
 * redoes them by exchanging kept values with the clips. Execute does not apply the edit: it
 * refreshes what depends on it, and for moves and resizes first checks that something changed.
 * Crossfade changes waiting on the clips are taken over by the move or resize built next and
 * swapped along with it. Swaps run under the montage's critical section, while markers and
 * notifications follow after it is released. Merging keeps the older operation's earlier state, so
 * one undo goes back past both edits.
 */
#include "source/montage/ClipOperations.h"

#include "core/runtime/TCriticalSection.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace
{
constexpr int kClipsMovedOrResized = 23;
constexpr int kClipSourceSlid = 28;

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// The history marks an operation 1 while it stands done: a swap seeing 1 is an undo.
bool IsUndoing(TOperation const& op)
{
  return op.GetLastAction() == 1;
}

// Moves the clip's montage range by the change of its source start and end.
void ShiftBySource(TClip& clip, frame_t oldSourceStart, frame_t oldSourceEnd)
{
  // Each source frame keeps its montage place: when the source start goes from 1000 to 800,
  // m_start also moves 200 frames earlier.
  clip.m_start += clip.m_sourceStart - oldSourceStart;
  clip.m_end += clip.m_sourceEnd - oldSourceEnd;
}

// Pending crossfade mementos of every clip go to the operation; those of the skipped clips are
// dropped (their resize entries hold the whole state).
void TakePendingMementos(TMontage& montage, TCrossfadeMementoList& into, std::vector<TClip*> const& skipped)
{
  // Walks the whole montage, not just the operation's clips, because a crossfade can have altered
  // a neighbour too.
  for (TClip* clip : montage.GetClips())
  {
    if (!clip->m_pendingCrossfade)
      continue;
    // Moving the memento out empties the clip's pointer, so the next operation cannot take it
    // again. For a skipped clip it is destroyed at the end of this pass.
    std::unique_ptr<TCrossfadeMemento> memento = std::move(clip->m_pendingCrossfade);
    if (std::find(skipped.begin(), skipped.end(), clip) != skipped.end())
      continue;
    memento->m_envelopes.FreeCurves();
    into.push_back(std::move(*memento));
  }
}

// Our mementos of clips that the older operation also holds one for are dropped (the older one
// holds the state from before both); then the older ones join ours.
void MergeMementos(TCrossfadeMementoList& ours, TCrossfadeMementoList& older)
{
  auto const inOlder = [&older](TCrossfadeMemento const& memento)
  {
    return std::any_of(older.begin(), older.end(),
                       [&memento](TCrossfadeMemento const& other) { return other.m_clip == memento.m_clip; });
  };
  // With clips A and B in ours and A and C in the older list, the result is B, A, C. Two mementos
  // for one clip would undo correctly, but redo walks the list in the same order and would end in
  // the state between the two edits.
  ours.erase(std::remove_if(ours.begin(), ours.end(), inOlder), ours.end());
  for (TCrossfadeMemento& memento : older)
    ours.push_back(std::move(memento));
  older.clear();
}

// The order counts as well, since the merges copy the older positions over by index.
bool SameClips(TClipPositionList const& a, TClipPositionList const& b)
{
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](TClipPosition const& x, TClipPosition const& y) { return x.clip == y.clip; });
}

// Changes the live clips. Their mementos already hold the former manual ranges, so undo brings
// those back.
void SetManualRangeToSource(TCrossfadeMementoList const& mementos)
{
  for (TCrossfadeMemento const& memento : mementos)
  {
    memento.m_clip->m_manualRangeStart = memento.m_clip->m_sourceStart;
    memento.m_clip->m_manualRangeEnd = memento.m_clip->m_sourceEnd;
  }
}

// The automatic crossfade mode in which the manual ranges follow the source ranges.
bool ManualRangesFollowSource(TMontage const& montage)
{
  return montage.GetOptions().m_autoCrossfadeMode == 3;
}

// The Swap methods call this after their lock scope has closed. With notify 0 the end position and
// the markers are still brought up to date, but no notification is sent.
void Finish(TMontage& montage, int notify)
{
  montage.UpdateEndPosition();
  montage.UpdateClipBoundMarkers(notify != 0, nullptr, 0);
  if (notify)
    montage.SendNotification(kClipsMovedOrResized);
}
} // namespace

TManualFades TManualFades::Of(TClip const& clip)
{
  return {clip.m_manualFadeIn, clip.m_manualFadeOut, clip.m_manualRangeStart, clip.m_manualRangeEnd};
}

// A plain exchange, so a second call restores both sides. The Swap methods rely on this to serve
// undo and redo alike.
void TManualFades::SwapWith(TClip& clip)
{
  std::swap(fadeIn, clip.m_manualFadeIn);
  std::swap(fadeOut, clip.m_manualFadeOut);
  std::swap(rangeStart, clip.m_manualRangeStart);
  std::swap(rangeEnd, clip.m_manualRangeEnd);
}

bool TManualFades::operator==(TManualFades const& other) const
{
  return fadeIn == other.fadeIn && fadeOut == other.fadeOut && rangeStart == other.rangeStart &&
         rangeEnd == other.rangeEnd;
}

// Takes the clip's whole resizable state. It has to be made before the live edit, because Execute
// later compares it with the clip to see whether anything changed. The copy drops its curves;
// SwapWith updates them once the envelopes are back in a clip.
TClipResizeEntry::TClipResizeEntry(TClip& clip)
    : m_start(clip.m_start), m_end(clip.m_end), m_sourceStart(clip.m_sourceStart),
      m_sourceEnd(clip.m_sourceEnd), m_envelopes(clip.m_envelopes), m_fades(TManualFades::Of(clip)),
      m_cuePoint(clip.m_cuePoint), m_clip(&clip)
{
  m_envelopes.FreeCurves();
}

// Limits delta in two steps, first so that the dragged edge stays at montage frame 0 or later,
// then by the source range. Returns true if delta had to change. The offset counts from the state
// in entry, not from the clip's present position, so a drag can pass its total distance each time.
bool TClip::ClampResizeOffset(int mode, TClipResizeEntry const& entry, frame_t minimumLength,
                              frame_t& delta) const
{
  frame_t const original = delta;
  bool const right = (mode & TClipResizeEntry::kRightEdge) != 0;
  frame_t const edge = right ? entry.m_end : entry.m_start;
  if (edge + delta < 0)
    delta = -edge;

  frame_t last = m_sourceEnd;
  // The last frame of the media is the furthest source end. Without media or montage the present
  // source end is the limit.
  if (m_media && m_montage)
    last = m_media->GetMediaLength(m_montage->m_sampleRate) - 1;
  // Source ranges include both ends, hence the 1: with a source end of 1099 and a minimum length
  // of 10, the start may go up to 1090.
  frame_t const highestStart = m_sourceEnd - minimumLength + 1;
  frame_t const lowestEnd = m_sourceStart + minimumLength - 1;
  // The upper bound is applied last and wins if the bounds cross, a case std::clamp does not
  // allow.
  auto const limit = [](frame_t value, frame_t low, frame_t high)
  { return std::min(std::max(value, low), high); };

  if ((mode & TClipResizeEntry::kSourceEndFollows) == 0)
  {
    // Dragging the left edge adds delta to the source start, dragging the right edge subtracts it.
    // For a left edge with a saved start of 100, a delta of -150 wants -50, is held at 0 and
    // becomes -100.
    frame_t const wanted = right ? entry.m_sourceStart - delta : entry.m_sourceStart + delta;
    frame_t const start = limit(wanted, 0, highestStart);
    delta = right ? entry.m_sourceStart - start : start - entry.m_sourceStart;
  }
  else
  {
    // For a right edge with a saved source end of 1099 in media of 1200 frames, a delta of 300
    // wants 1399, is held at 1199 and becomes 100.
    frame_t const wanted = right ? entry.m_sourceEnd + delta : entry.m_sourceEnd - delta;
    frame_t const end = limit(wanted, lowestEnd, last);
    delta = right ? end - entry.m_sourceEnd : entry.m_sourceEnd - end;
  }
  return delta != original;
}

void TClipResizeEntry::SwapWith(TClip& clip)
{
  std::swap(m_start, clip.m_start);
  std::swap(m_end, clip.m_end);
  std::swap(m_sourceStart, clip.m_sourceStart);
  std::swap(m_sourceEnd, clip.m_sourceEnd);
  std::swap(m_envelopes, clip.m_envelopes);
  m_fades.SwapWith(clip);
  std::swap(m_cuePoint, clip.m_cuePoint);
  // The envelopes just received were kept without curves, so the clip's must be updated here,
  // while those now kept can drop theirs.
  clip.m_envelopes.UpdateCurves();
  m_envelopes.FreeCurves();
}

bool TClipResizeEntry::DiffersFrom(TClip const& clip) const
{
  return m_start != clip.m_start || m_end != clip.m_end || m_sourceStart != clip.m_sourceStart ||
         m_sourceEnd != clip.m_sourceEnd || m_cuePoint != clip.m_cuePoint ||
         !(m_fades == TManualFades::Of(clip)) || !m_envelopes.IsEqual(clip.m_envelopes);
}

// Holds no montage range. SwapAll derives it from the change of the source range, which makes the
// order against position swaps matter.
TCrossfadeMemento::TCrossfadeMemento(TClip& clip)
    : m_envelopes(clip.m_envelopes), m_sourceStart(clip.m_sourceStart), m_sourceEnd(clip.m_sourceEnd),
      m_fades(TManualFades::Of(clip)), m_cuePoint(clip.m_cuePoint), m_clip(&clip)
{
  m_envelopes.FreeCurves();
}

void TCrossfadeMemento::SwapAll(TCrossfadeMementoList& mementos)
{
  for (TCrossfadeMemento& memento : mementos)
  {
    TClip& clip = *memento.m_clip;
    std::swap(memento.m_envelopes, clip.m_envelopes);
    // The old range must be saved before the swaps, as the montage shift is the difference between
    // the two.
    frame_t const oldStart = clip.m_sourceStart;
    frame_t const oldEnd = clip.m_sourceEnd;
    std::swap(memento.m_sourceStart, clip.m_sourceStart);
    std::swap(memento.m_sourceEnd, clip.m_sourceEnd);
    ShiftBySource(clip, oldStart, oldEnd);
    std::swap(memento.m_cuePoint, clip.m_cuePoint);
    memento.m_fades.SwapWith(clip);
    clip.m_envelopes.UpdateCurves();
    memento.m_envelopes.FreeCurves();
  }
}

// One offset serves all the clips, so their distances stay the same. With starts 500 and 200 and
// an offset of -300, the second clip raises it to -200 and the clips land at 300 and 0. Moves to
// the right are not limited.
bool ClampMoveOffset(TClipPositionList const& positions, frame_t& offset)
{
  frame_t const original = offset;
  for (TClipPosition const& position : positions)
    if (position.start + offset < 0)
      offset = -position.start;
  return offset != original;
}

// The exclusive or makes the key independent of the list order, and an empty list gives 0.
// Different sets may share a key, so merging compares the clips themselves.
long MoveClipsKey(TClipPositionList const& positions)
{
  uint64_t key = 0;
  for (TClipPosition const& position : positions)
  {
    auto const v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(position.clip));
    key ^= v ^ (v >> 31);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(key));
}

// Sliding.

TOp_SlideClipSource::TOp_SlideClipSource(TMontage& montage, TClip& clip, frame_t oldSourceStart,
                                         frame_t newSourceStart, TManualFades const& fadesBefore)
    : TSwapOperation(g_kindSlideClipSource, montage.GetHistory(), reinterpret_cast<intptr_t>(&clip), 0),
      m_montage(montage), m_clip(&clip), m_oldSourceStart(oldSourceStart), m_newSourceStart(newSourceStart),
      m_otherManualFades(fadesBefore)
{
}

QString TOp_SlideClipSource::GetDetailedDescription() const
{
  TTimeRulerFormat const& format = m_montage.GetTimeRulerFormatRecord();
  return Translate("Move origin of clip \"%1\" from %2 to %3 (in the source file)")
      .arg(m_clip->GetDisplayName(), format.PositionToString(m_oldSourceStart, false, 0),
           format.PositionToString(m_newSourceStart, false, 0));
}

// The source has already been slid when this runs, so only the markers need refreshing.
bool TOp_SlideClipSource::Execute(int notify)
{
  m_montage.UpdateClipBoundMarkers(notify != 0, nullptr, 0);
  return true;
}

void TOp_SlideClipSource::Swap(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    frame_t const start = IsUndoing(*this) ? m_oldSourceStart : m_newSourceStart;
    // The end must move first, because the shift is taken from the start that the next line
    // overwrites. Going back to 400, a range of 1000 to 1999 becomes 400 to 1399.
    m_clip->m_sourceEnd += start - m_clip->m_sourceStart;
    m_clip->m_sourceStart = start;
    m_otherManualFades.SwapWith(*m_clip);
  }
  m_montage.UpdateClipBoundMarkers(notify != 0, nullptr, 0);
  if (notify)
    m_montage.SendNotification(kClipSourceSlid, reinterpret_cast<intptr_t>(m_clip));
}

bool TOp_SlideClipSource::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_SlideClipSource*>(&older);
  if (!previous || previous->m_clip != m_clip)
    return false;
  // Slides from 0 to 100 and from 100 to 250 become one from 0 to 250. The fades come from the
  // older operation too, as they must date from before both.
  m_oldSourceStart = previous->m_oldSourceStart;
  m_otherManualFades = previous->m_otherManualFades;
  return true;
}

// Moving.

TOp_MoveClip::TOp_MoveClip(TMontage& montage, TClipPositionList positions, TClip* slidClip,
                           frame_t slidSourceStart)
    : TSwapOperation(g_kindMoveClip, montage.GetHistory(), MoveClipsKey(positions), 0), m_montage(montage),
      m_positions(std::move(positions)), m_slidClip(slidClip), m_slidSourceStart(slidSourceStart)
{
  // No clip is skipped: a position record holds just start and track, so envelopes and source
  // ranges changed by crossfading would otherwise be lost to undo.
  TakePendingMementos(montage, m_mementos, {});
}

// The wording rests on flags that Execute sets and a merge combines, so it is settled only once
// Execute has run.
QString TOp_MoveClip::GetDetailedDescription() const
{
  bool const one = m_positions.size() == 1;
  QString const name = one ? m_positions.front().clip->GetDisplayName() : QString();
  if (!m_positionChanged)
    return one ? Translate("Change track of clip \"%1\"").arg(name)
               : Translate("Change track of several clips");
  if (m_trackChanged)
    return one ? Translate("Move clip \"%1\" (Track and Position)").arg(name)
               : Translate("Move several clips (Track and Position)");
  return one ? Translate("Change position of clip \"%1\"").arg(name)
             : Translate("Change position of several clips");
}

bool TOp_MoveClip::Execute(int notify)
{
  bool const moved = std::any_of(m_positions.begin(), m_positions.end(),
                                 [](TClipPosition const& p)
                                 { return p.clip->m_start != p.start || p.clip->m_track != p.track; });
  // A negative source start means that no source was slid.
  bool const slid = m_slidClip && m_slidSourceStart >= 0 && m_slidClip->m_sourceStart != m_slidSourceStart;
  // A crossfade change alone is enough to keep the operation, even if no clip moved.
  if (m_mementos.empty() && !moved && !slid)
    return false;
  if (ManualRangesFollowSource(m_montage))
    SetManualRangeToSource(m_mementos);
  for (TClipPosition const& position : m_positions)
  {
    m_trackChanged = m_trackChanged || position.clip->m_track != position.track;
    m_positionChanged = m_positionChanged || position.clip->m_start != position.start;
  }
  Finish(m_montage, notify);
  return true;
}

// Start and end shift together, so the length stays. For a kept start of 1000 and a clip at 5000
// to 5999, the clip goes to 1000 to 1999 and 5000 is kept for the next swap.
void TOp_MoveClip::SwapPositions()
{
  for (TClipPosition& position : m_positions)
  {
    TClip& clip = *position.clip;
    frame_t const shift = position.start - clip.m_start;
    position.start = clip.m_start;
    clip.m_start += shift;
    clip.m_end += shift;
    std::swap(position.track, clip.m_track);
  }
  if (m_slidClip && m_slidSourceStart >= 0)
  {
    frame_t const shift = m_slidSourceStart - m_slidClip->m_sourceStart;
    m_slidSourceStart = m_slidClip->m_sourceStart;
    m_slidClip->m_sourceStart += shift;
    m_slidClip->m_sourceEnd += shift;
  }
}

void TOp_MoveClip::Swap(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // Positions are absolute but mementos shift the clip relatively, so undo must run in the
    // reverse order of redo. Take a clip moved from 1000 to 5000 whose crossfade then pulled its
    // start to 4900: undo first gives 5000, then 1000. Positions first would give 1000, then 1100.
    if (IsUndoing(*this))
    {
      TCrossfadeMemento::SwapAll(m_mementos);
      SwapPositions();
    }
    else
    {
      SwapPositions();
      TCrossfadeMemento::SwapAll(m_mementos);
    }
  }
  Finish(m_montage, notify);
}

bool TOp_MoveClip::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_MoveClip*>(&older);
  // A slide can merge only with a slide of the same clip, or neither may have one, since a single
  // kept source start must serve both.
  if (!previous || !SameClips(m_positions, previous->m_positions) || previous->m_slidClip != m_slidClip ||
      (previous->m_slidSourceStart < 0) != (m_slidSourceStart < 0))
    return false;
  for (size_t i = 0; i < m_positions.size(); ++i)
  {
    m_positions[i].start = previous->m_positions[i].start;
    m_positions[i].track = previous->m_positions[i].track;
  }
  m_slidSourceStart = previous->m_slidSourceStart;
  MergeMementos(m_mementos, previous->m_mementos);
  m_positionChanged = m_positionChanged || previous->m_positionChanged;
  m_trackChanged = m_trackChanged || previous->m_trackChanged;
  return true;
}

// Resizing.

TOp_ResizeClip::TOp_ResizeClip(TMontage& montage, std::vector<TClipResizeEntry> const& entries,
                               TClipPositionList ripplePositions, bool hasRipple, bool resetManualRanges)
    : TSwapOperation(g_kindResizeClip, montage.GetHistory(),
                     entries.empty() ? 0 : reinterpret_cast<intptr_t>(entries.front().m_clip), 0),
      m_montage(montage), m_entries(entries), m_ripplePositions(std::move(ripplePositions)),
      m_hasRipple(hasRipple), m_resetManualRanges(resetManualRanges)
{
  std::vector<TClip*> resized;
  for (TClipResizeEntry& entry : m_entries)
  {
    entry.m_envelopes.FreeCurves();
    resized.push_back(entry.m_clip);
  }
  // A resized clip's entry already restores its envelopes, fades and source range. A memento as
  // well would swap them a second time.
  TakePendingMementos(montage, m_mementos, resized);
  if (!m_entries.empty())
  {
    // The new range is copied for the description, which must still name it after an undo has put
    // the old one back into the clip.
    TClip const& first = *m_entries.front().m_clip;
    m_newStart = first.m_start;
    m_newEnd = first.m_end;
    m_newSourceStart = first.m_sourceStart;
    m_newSourceEnd = first.m_sourceEnd;
  }
}

QString TOp_ResizeClip::GetDetailedDescription() const
{
  TTimeRulerFormat const& format = m_montage.GetTimeRulerFormatRecord();
  QString const name = m_entries.empty() ? QString() : m_entries.front().m_clip->GetDisplayName();
  return Translate(
             "Resize clip \"%1\". New range in Audio Montage: [%2 / %3]. New range in source: [%4 / %5]")
      .arg(name, format.PositionToString(m_newStart, true, 0), format.PositionToString(m_newEnd, true, 0),
           format.PositionToString(m_newSourceStart, false, 0),
           format.PositionToString(m_newSourceEnd, false, 0));
}

bool TOp_ResizeClip::Execute(int notify)
{
  // Any changed clip counts, not only the first: a drag may shorten several clips while the first
  // one already sits at its minimum length.
  bool const resized =
      std::any_of(m_entries.begin(), m_entries.end(),
                  [](TClipResizeEntry const& entry) { return entry.DiffersFrom(*entry.m_clip); });
  bool const shifted = std::any_of(m_ripplePositions.begin(), m_ripplePositions.end(),
                                   [](TClipPosition const& p) { return p.clip->m_start != p.start; });
  if (!resized && !shifted && m_mementos.empty())
    return false;
  if (ManualRangesFollowSource(m_montage) || m_resetManualRanges)
    SetManualRangeToSource(m_mementos);
  Finish(m_montage, notify);
  return true;
}

// Resized clips exchange their whole state, whereas rippled clips only shift with their length
// kept.
void TOp_ResizeClip::SwapEntries()
{
  for (TClipResizeEntry& entry : m_entries)
    entry.SwapWith(*entry.m_clip);
  for (TClipPosition& position : m_ripplePositions)
  {
    TClip& clip = *position.clip;
    frame_t const shift = position.start - clip.m_start;
    position.start = clip.m_start;
    clip.m_start += shift;
    clip.m_end += shift;
    // Only notes the present track; unlike a move, a ripple does not change it.
    position.track = clip.m_track;
  }
}

void TOp_ResizeClip::Swap(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    // As with moves, crossfade shifts come off before the absolute ripple starts are put back, and
    // go on again after them.
    if (IsUndoing(*this))
    {
      TCrossfadeMemento::SwapAll(m_mementos);
      SwapEntries();
    }
    else
    {
      SwapEntries();
      TCrossfadeMemento::SwapAll(m_mementos);
    }
  }
  Finish(m_montage, notify);
}

bool TOp_ResizeClip::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_ResizeClip*>(&older);
  // Having a ripple list, even an empty one, differs from having none, and the two kinds do not
  // merge.
  if (!previous || previous->m_hasRipple != m_hasRipple)
    return false;
  if (m_hasRipple && !SameClips(m_ripplePositions, previous->m_ripplePositions))
    return false;
  // Taking the older entries is only sound when they are of the same clips: else the clips that only
  // one of the two resized would not come back on undo.
  bool const sameEntries =
      previous->m_entries.size() == m_entries.size() &&
      std::equal(m_entries.begin(), m_entries.end(), previous->m_entries.begin(),
                 [](TClipResizeEntry const& a, TClipResizeEntry const& b) { return a.m_clip == b.m_clip; });
  if (!sameEntries)
    return false;
  for (size_t i = 0; i < m_ripplePositions.size(); ++i)
  {
    m_ripplePositions[i].start = previous->m_ripplePositions[i].start;
    m_ripplePositions[i].track = previous->m_ripplePositions[i].track;
  }
  // The older entries hold the state from before both resizes, and the clips themselves hold the
  // newest. The range named in the description stays that of this later operation.
  m_entries = previous->m_entries;
  MergeMementos(m_mementos, previous->m_mementos);
  return true;
}

// The starters.

bool TMontage::SlideClipSource(TClip& clip, frame_t oldSourceStart, frame_t newSourceStart,
                               TManualFades const& fadesBefore)
{
  return m_history.SubmitOperation(
      new TOp_SlideClipSource(*this, clip, oldSourceStart, newSourceStart, fadesBefore),
      TChiefOperator::EExecute, 1, true, nullptr);
}

bool TMontage::MoveClips(TClipPositionList positions, TClip* slidClip, frame_t slidSourceStart,
                         bool mergeAtOnce)
{
  auto* op = new TOp_MoveClip(*this, std::move(positions), slidClip, slidSourceStart);
  // Set before submitting, so that the history sees the flag when it receives the operation.
  op->SetMergeableAtOnce(mergeAtOnce);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, 1, true, nullptr);
}

bool TMontage::SubmitClipMove(TClipPositionList records, TClip* sourceFixedClip, frame_t savedSourceStart,
                              int mode)
{
  // Only mode 1 asks for merging at once; other values submit a plain move.
  return MoveClips(std::move(records), sourceFixedClip, savedSourceStart, mode == 1);
}

bool TMontage::ResizeClips(std::vector<TClipResizeEntry> const& entries,
                           TClipPositionList const* ripplePositions, bool resetManualRanges, bool mergeAtOnce,
                           char const* context)
{
  // A null pointer and an empty list both give no positions, so the extra flag keeps them apart
  // for merging.
  auto* op = new TOp_ResizeClip(*this, entries, ripplePositions ? *ripplePositions : TClipPositionList(),
                                ripplePositions != nullptr, resetManualRanges);
  op->SetMergeableAtOnce(mergeAtOnce);
  if (context)
    op->SetContext(context);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, 1, true, nullptr);
}

bool TMontage::SubmitResizeClip(std::vector<TClipResizeEntry> const& states, TClipPositionList const* ripple,
                                bool commitFlag, int flag, char const* context)
{
  // commitFlag becomes the resetting of the manual ranges, and a flag of exactly 1 asks for
  // merging at once.
  return ResizeClips(states, ripple, commitFlag, flag == 1, context);
}
