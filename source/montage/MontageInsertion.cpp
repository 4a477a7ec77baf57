/*
 * Inserts clips into a montage, as one new clip cut from a media or as copies of existing clips,
 * and builds the paste modes on top of that. Two undoable operations do the insertion; they own
 * their clips while these are outside the montage, and keep a list of displaced clips whose starts
 * are swapped on undo and redo. PasteAt wraps an insertion, the cuts it needs in old clips and a
 * closing move state into one macro, so each return after the macro starts has to close it first.
 * The remaining entry points check the material, choose a mode or track and submit an operation
 * directly or go through PasteAt. Clip and range ends are inclusive throughout, hence the many +1
 * and -1 terms.
 */
#include "source/montage/MontageInsertion.h"

#include "source/montage/ClipEditOperations.h"
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TClipResizeState.h"
#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TCriticalSection.h"
#include "source/documents/TClipPlacement.h"
#include "source/documents/base/TAbstractMedia.h"
#include "source/documents/base/TSamplePattern.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <set>
#include <utility>

namespace
{
constexpr int kClipsShifted = 23;
constexpr int kMarkersMoved = 14;
constexpr int32_t kLockedFlag = 0x004;

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

int ChannelsOfMask(uint64_t mask)
{
  int count = 0;
  // Each round clears the lowest set bit, so the loop runs once per channel: 0b101 becomes 0b100,
  // then 0, giving 2.
  for (; mask; mask &= mask - 1)
    ++count;
  return count;
}

// A clip's selection kept across a move state, which clears the scratch marks of every clip.
class TSelectionStash
{
public:
  // Clips are remembered by address and looked up again among the montage's clips at the end, so
  // one removed in between is not touched, and one added in between ends up deselected.
  explicit TSelectionStash(TMontage& montage) : m_montage(montage)
  {
    for (TClip* clip : montage.GetClips())
      if (clip->IsSelected())
        m_selected.insert(clip);
    for (TClip* clip : montage.GetClips())
      clip->Deselect();
  }
  ~TSelectionStash()
  {
    for (TClip* clip : m_montage.GetClips())
      clip->SetSelected(m_selected.count(clip) != 0);
  }
  TSelectionStash(TSelectionStash const&) = delete;
  TSelectionStash& operator=(TSelectionStash const&) = delete;

private:
  TMontage& m_montage;
  std::set<TClip*> m_selected;
};

// The move state a paste ends with: the clip alone (and what ripples with it) moved by the offset and
// adjusted (crossfades, snapping) as a drag ends; the selection comes back afterwards.
void RunMoveState(TMontage& montage, TClip& clip, int ripple, bool snapWaveform, frame_t offset)
{
  // Declared before the move state and therefore destroyed after it, so the old selection returns
  // once the state is gone.
  TSelectionStash const stash(montage);
  clip.Select();
  TGlobalMontageOptions const& options = GlobalMontageOptions();
  TClipMoveState state(montage, montage.GetWindow(), clip, ripple,
                       snapWaveform && options.snapXFadeToWaveform, options.snapXFadeToWaveformEx,
                       options.snapXFade, false, false);
  state.ConstrainOffset(offset);
  // With an offset of 0 the clip already stands where it belongs, and the run serves the
  // adjustment that follows.
  state.MoveTo(offset);
  state.AdjustOffset(0);
}

// Copies of the clips, relative to the block's start, cut at the length: what mode 10 pastes into a
// time selection. The copies keep their montage and media so that the copy step can register them.
std::vector<std::unique_ptr<TClip>> FitClipList(std::vector<TClip*> const& clips, frame_t length)
{
  frame_t first = std::numeric_limits<frame_t>::max();
  for (TClip const* clip : clips)
    first = std::min(first, clip->m_start);
  std::vector<std::unique_ptr<TClip>> fitted;
  for (TClip const* clip : clips)
  {
    frame_t const start = clip->m_start - first;
    // A clip that starts at or beyond the length has nothing inside the selection and is dropped.
    if (start >= length)
      continue;
    auto copy = std::make_unique<TClip>(*clip);
    copy->m_start = start;
    copy->m_end = clip->m_end - first;
    // The source is shortened by the same amount as the clip, and before m_end is overwritten,
    // since the difference needs the old end. With length 100, a copy at 60..129 ends at 99 and
    // its source end goes back by 30.
    if (copy->m_end > length - 1)
    {
      copy->m_sourceEnd -= copy->m_end - (length - 1);
      copy->m_end = length - 1;
    }
    fitted.push_back(std::move(copy));
  }
  return fitted;
}

// Callers look at the operation again only after this returned true; after false they leave the
// pointer alone.
bool Submit(TMontage& montage, TOperation* op)
{
  return montage.GetHistory().SubmitOperation(op, TChiefOperator::EExecute, 1, true, nullptr);
}
} // namespace

// One clip from a media.

TOp_InsertNewClip::TOp_InsertNewClip(TMontage& montage, TAbstractMedia* media, uint64_t channelMask,
                                     TFrameRange source, frame_t position, int track, int ripple,
                                     QString const& name, bool addGap)
    : TOperation(g_kindInsertNewClip, montage.GetHistory(), 0, 0), m_montage(montage), m_media(media),
      m_channelMask(channelMask), m_sourceFirst(source.first), m_sourceLast(source.last),
      m_position(position), m_track(track), m_ripple(ripple), m_name(name), m_addGap(addGap)
{
}

// The operation owns the clip only while the insertion is undone; then the clip goes through
// DeleteSelf instead of a plain delete.
TOp_InsertNewClip::~TOp_InsertNewClip()
{
  if (m_ownedClip)
    m_ownedClip.release()->DeleteSelf();
}

QString TOp_InsertNewClip::GetDetailedDescription() const
{
  TFileName name;
  if (m_media)
    m_media->GetFileNames(&name, nullptr, nullptr, nullptr);
  QString file = QFileInfo(name.qString()).fileName();
  // A media without a file name is described by its title instead.
  if (file.isEmpty() && m_media)
    file = m_media->GetMediaTitle(0);
  return Translate("Insert clip [%1, %2] from file \"%3\" into track #%4, at position %5")
      .arg(m_montage.FormatTime(m_sourceFirst), m_montage.FormatTime(m_sourceLast), file,
           QString::number(m_track + 1), m_montage.FormatTime(m_position));
}

// Exchanges each clip's start with the recorded one and moves the end by the same distance, so the
// length stays. A clip at 100..149 with record 300 goes to 300..349 and the record becomes 100; a
// second call restores both. Undo and redo therefore share this method, and calls must stay
// strictly paired.
void TOp_InsertNewClip::SwapShifted()
{
  for (TClipPosition& record : m_shifted)
  {
    frame_t const current = record.clip->m_start;
    record.clip->m_end += record.start - current;
    record.clip->m_start = record.start;
    record.start = current;
  }
}

bool TOp_InsertNewClip::Execute(int notify)
{
  // A clip from an earlier run means this is a redo: the displaced clips are already recorded and
  // must not be collected twice.
  if (m_clip)
  {
    Reexecute(notify);
    return true;
  }
  // Both source bounds are inclusive, so equal bounds are a valid clip of one frame, and only a
  // last frame before the first is refused.
  if (!m_media || !m_montage.GetTrack(m_track) || m_sourceLast < m_sourceFirst)
    return false;
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  frame_t const length = m_sourceLast - m_sourceFirst + 1;
  if (m_ripple != 0)
  {
    // A clip of 1000 frames with a gap of 200 moves the others by 1200.
    frame_t const shift = length + (m_addGap ? m_montage.GetDfmInSamples() : 0);
    // Ripple 2 takes clips on all tracks, any other nonzero value those on the target track. A
    // clip that starts before the position stays put even when it reaches across it.
    for (TClip* clip : m_montage.GetClips())
      if (clip->m_start >= m_position && (m_ripple == 2 || clip->m_track == m_track))
      {
        // The record takes the old start because the shift is applied right here; the next swap,
        // on undo, puts the clip back. TOp_CopyClips fills its records the other way round.
        m_shifted.push_back({clip->m_start, clip->m_track, clip});
        clip->m_start += shift;
        clip->m_end += shift;
      }
  }
  m_montage.UpdateClipBoundMarkers(notify != 0, nullptr, 0);
  m_clip = m_montage.CreateClip(m_position, TMediaReference(m_media), m_name, m_channelMask,
                                {m_sourceFirst, m_sourceLast}, m_track, m_montage.IsAutoCreateFades(),
                                notify != 0);
  // Without a new clip the space made for it is closed again, so a refused insertion leaves the
  // others where they were.
  if (!m_clip)
    SwapShifted();
  m_montage.UpdateEndPosition();
  return m_clip != nullptr;
}

// Runs after an undo, when the records hold the shifted starts; the swap opens the space before
// the clip is put back into it.
void TOp_InsertNewClip::Reexecute(int notify)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  SwapShifted();
  if (!m_shifted.empty())
    m_montage.UpdateEndPosition();
  m_montage.UpdateClipBoundMarkers(notify != 0, nullptr, 0);
  if (notify && !m_shifted.empty())
    m_montage.SendNotification(kClipsShifted);
  // m_clip is not assigned again here, so a later undo relies on the montage holding this same
  // clip object.
  if (m_ownedClip)
    m_montage.AddClip(std::move(m_ownedClip), nullptr, m_position, m_track, notify != 0, false);
  m_montage.CheckMarkerClipReferences(notify != 0);
  m_montage.UpdateEndPosition();
}

// Puts the displaced clips back and takes ownership of the inserted one. m_clip keeps its value,
// which is how Execute recognises a redo.
void TOp_InsertNewClip::Unexecute(int notify)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  SwapShifted();
  m_ownedClip = m_montage.RemoveClip(m_clip, false, notify != 0);
  m_montage.UpdateClipBoundMarkers(notify != 0, nullptr, 0);
  m_montage.CheckMarkerClipReferences(notify != 0);
  m_montage.UpdateEndPosition();
  m_montage.ValidateFocusedClip(false);
}

// Copies of clips.

TOp_CopyClips::TOp_CopyClips(TMontage& montage, std::vector<TClip*> const& clips,
                             TMarkerSequence const* markers, int baseTrack, int track, frame_t position,
                             int ripple, bool addGap)
    : TOp_CopyClips(g_kindCopyClips, montage, clips, markers, baseTrack, track, position, ripple, addGap)
{
}

// The clips are cloned at construction, not at execution, so the operation does not depend on the
// source list afterwards; PasteAt frees its fitted copies on that ground. Clip-bound markers are
// copied along, and only the fact that there were some is kept, not the caller's pointer.
TOp_CopyClips::TOp_CopyClips(TOperation::TTemplate const& kind, TMontage& montage,
                             std::vector<TClip*> const& clips, TMarkerSequence const* markers, int baseTrack,
                             int track, frame_t position, int ripple, bool addGap)
    : TOperation(kind, montage.GetHistory(), 0, 0), m_montage(montage), m_baseTrack(baseTrack),
      m_track(track), m_position(position), m_ripple(ripple), m_hasMarkers(markers != nullptr),
      m_addGap(addGap)
{
  int lowest = std::numeric_limits<int>::max();
  for (TClip const* clip : clips)
  {
    lowest = std::min(lowest, clip->m_track);
    // The copy plays the same file through this montage's own entry.
    std::unique_ptr<TClip> copy(clip->CloneInto(&montage, false, nullptr));
    if (markers)
      TMontage::CopyClipBoundMarkers(*markers, m_markers, *clip, *copy);
    m_clips.push_back(std::move(copy));
  }
  // A negative base track asks for the lowest source track. An empty list gets 0, as lowest would
  // still hold its start value.
  if (m_baseTrack < 0)
    m_baseTrack = clips.empty() ? 0 : lowest;
}

TOp_CopyClips::~TOp_CopyClips()
{
  for (auto& clip : m_clips)
    clip.release()->DeleteSelf();
}

QString TOp_CopyClips::GetDetailedDescription() const
{
  // A clip is in one list or the other depending on whether the operation is done or undone, so
  // the sum is right in both states.
  return Translate("%1 clip(s) into track #%2, at position %3")
      .arg(QString::number(m_clips.size() + m_inserted.size()), QString::number(m_track + 1),
           m_montage.FormatTime(m_position));
}

// Looks for a track s to carry the lowest clip while the others keep their distance from it. Each
// clip must meet an existing track with its channel count, and at least one must land on m_track.
// With six tracks alike, clips on 2 and 4 and m_track 5, s = 5 fails as track 7 does not exist; 0,
// 1 and 2 miss track 5; s = 3 gives 3 and 5 and is taken.
bool TOp_CopyClips::FindTrackOffset(bool interactive, int& offset) const
{
  std::vector<TClip const*> clips;
  for (auto const& clip : m_clips)
    clips.push_back(clip.get());
  for (TClip const* clip : m_inserted)
    clips.push_back(clip);
  if (clips.empty())
    return false;
  std::set<int> tracks;
  for (TClip const* clip : clips)
    tracks.insert(clip->m_track);
  int const lowest = *tracks.begin();
  int const count = m_montage.GetTrackCount();
  // The requested track is tried first, then the others from the top, so another start is used
  // only when the wanted one does not fit.
  std::vector<int> candidates{m_track};
  for (int s = 0; s < count; ++s)
    if (s != m_track)
      candidates.push_back(s);
  for (int const s : candidates)
  {
    bool fits = true;
    bool onDestination = false;
    for (TClip const* clip : clips)
    {
      int const t = clip->m_track - lowest + s;
      TAudioTrack const* track = m_montage.GetTrack(t);
      if (!track || track->m_channelCount != clip->m_channelCount)
      {
        fits = false;
        break;
      }
      onDestination = onDestination || t == m_track;
    }
    if (fits && onDestination)
    {
      // The bracket is 0 when the base is the lowest source track, as it is for a negative base;
      // the offset is then s itself. It is added later to track numbers made relative by
      // MakeClipsRelative.
      offset = s + (lowest - m_baseTrack);
      return true;
    }
  }
  if (interactive)
    MessOk(Translate("You are trying to copy %1 clips placed on %2 tracks. The operation is not possible "
                     "because there are not enough tracks available at the target position.\nCopy fewer "
                     "clips, or copy them at another place, or create new tracks.")
               .arg(clips.size())
               .arg(tracks.size()),
           QString());
  return false;
}

// Same exchange as in TOp_InsertNewClip, with the end position and the notification included.
void TOp_CopyClips::SwapShifted(int notify)
{
  for (TClipPosition& record : m_shifted)
  {
    frame_t const current = record.clip->m_start;
    record.clip->m_end += record.start - current;
    record.clip->m_start = record.start;
    record.start = current;
  }
  // Whoever hears of the shift may query the clips (spans and end) where they are now.
  if (!m_shifted.empty())
    m_montage.UpdateEndPosition();
  if (notify && !m_shifted.empty())
    m_montage.SendNotification(kClipsShifted);
}

// Settles the track offset and records which clips have to give way, then leaves the actual
// insertion to Reexecute, so that first run and redo take the same path.
bool TOp_CopyClips::Execute(int notify)
{
  int offset = 0;
  if (!FindTrackOffset(true, offset))
    return false;
  m_trackOffset = offset;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    std::vector<TClip*> clips;
    for (auto const& clip : m_clips)
      clips.push_back(clip.get());
    // Must come before the block is measured: only with the first start at 0 is the largest end
    // also the block's last frame.
    TMontage::MakeClipsRelative(clips);
    frame_t shift = m_explicitShift;
    if (m_ripple != 0 && !clips.empty())
    {
      frame_t end = 0;
      for (TClip const* clip : clips)
        end = std::max(end, clip->m_end);
      // The end is inclusive, so a block ending at frame 999 needs 1000 frames, plus the gap. A
      // ripple replaces the explicit shift, which counts only without one.
      shift = end + 1 + (m_addGap ? m_montage.GetDfmInSamples() : 0);
    }
    if (shift != 0)
    {
      // The tracks the copies will land on; unless the ripple is 2, only clips on these give way.
      std::set<int> tracks;
      for (TClip const* clip : clips)
        tracks.insert(m_trackOffset + clip->m_track);
      // The records hold the shifted starts; Reexecute applies them.
      for (TClip* clip : m_montage.GetClips())
        if (clip->m_start >= m_position && (m_ripple == 2 || tracks.count(clip->m_track) != 0))
          m_shifted.push_back({clip->m_start + shift, clip->m_track, clip});
    }
  }
  Reexecute(notify);
  return true;
}

void TOp_CopyClips::Reexecute(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    std::vector<TClip*> clips;
    for (auto const& clip : m_clips)
      clips.push_back(clip.get());
    // Changes nothing on the first run, where Execute has already done it. After an undo it brings
    // the clips back to the relative form, whatever positions they return with.
    TMontage::MakeClipsRelative(clips);
    SwapShifted(notify);
    for (auto& owned : m_clips)
    {
      // Start and track are read into locals first, because the call moves the pointer away and
      // the order in which its arguments are evaluated is not fixed.
      frame_t const start = m_position + owned->m_start;
      int const track = m_trackOffset + owned->m_track;
      m_inserted.push_back(m_montage.AddClip(std::move(owned), m_hasMarkers ? &m_markers : nullptr, start,
                                             track, notify != 0, false));
    }
    // The pointers are empty after the moves; dropping them keeps the destructor from calling
    // DeleteSelf through null.
    m_clips.clear();
    if (m_montage.UpdateClipBoundMarkers(false, nullptr, 0) && notify)
      m_montage.SendNotification(kMarkersMoved);
    m_montage.CheckMarkerClipReferences(notify != 0);
    m_montage.UpdateEndPosition();
  }
  m_montage.SaveSelectionState(true);
  for (TClip* clip : m_inserted)
    clip->Select();
  m_montage.NotifySelectionChanges(notify != 0, nullptr, nullptr);
}

// Moves the displaced clips back and takes the copies out again, each returning to m_clips so that
// a redo can insert it.
void TOp_CopyClips::Unexecute(int notify)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  SwapShifted(notify);
  for (TClip* clip : m_inserted)
    if (std::unique_ptr<TClip> removed = m_montage.RemoveClip(clip, m_hasMarkers, notify != 0))
      m_clips.push_back(std::move(removed));
  // Reexecute appends to this list, so clips left in it would be counted and selected twice after
  // a redo.
  m_inserted.clear();
  if (m_montage.UpdateClipBoundMarkers(false, nullptr, 0) && notify)
    m_montage.SendNotification(kMarkersMoved);
  m_montage.CheckMarkerClipReferences(notify != 0);
  m_montage.UpdateEndPosition();
  m_montage.ValidateFocusedClip(false);
}

// No marker sequence is handed over, so these clips are added without clip-bound markers.
TOp_InsertFiles::TOp_InsertFiles(TMontage& montage, std::vector<TClip*> const& clips, int track,
                                 frame_t position, int ripple, bool addGap)
    : TOp_CopyClips(g_kindInsertFiles, montage, clips, nullptr, track, track, position, ripple, addGap)
{
}

// The insertion engine.

void TMontage::MakeClipsRelative(std::vector<TClip*> const& clips)
{
  // Shifts the clips in place so that the lowest track and the earliest start become 0, with their
  // relations kept. Clips at 500..599 on track 2 and 700..899 on track 4 become 0..99 on track 0
  // and 200..399 on track 2. An empty list is left alone, and a second call has no effect.
  int track = 0x7fffffff;
  frame_t start = 1000000000000000;
  for (TClip const* clip : clips)
  {
    track = std::min(track, clip->m_track);
    start = std::min(start, clip->m_start);
  }
  for (TClip* clip : clips)
  {
    clip->m_track -= track;
    clip->m_start -= start;
    clip->m_end -= start;
  }
}

// The result tells what was done: 0 the clip was deleted, 1 its head was cut, 2 its tail was cut,
// 3 the inside was erased with both sides kept, 4 the inside went through TOp_SplitCutClip. The
// range must overlap the clip; PasteAt intersects the two beforehand. The remainder is written
// only where a part stays behind the range, so callers should initialise it.
int TMontage::EraseRangeOfClip(TClip& clip, TFrameRange range, bool allowSplitErase, TClip** remainder)
{
  if (range.first <= clip.m_start && clip.m_end <= range.last)
  {
    DeleteClips({&clip});
    return 0;
  }
  if (range.first <= clip.m_start || range.last >= clip.m_end)
  {
    bool const head = range.first <= clip.m_start;
    TClipResizeState state(*this, m_window, clip, head ? 5 : 10, 0, false, false);
    // For a clip at 100..199, erasing 100..129 gives 30, so it starts at 130; erasing 150..199
    // gives -50, so it ends at 149.
    frame_t offset = head ? range.last - clip.m_start + 1 : -(clip.m_end - range.first + 1);
    state.MoveEdgeTo(offset);
    state.Commit(0, nullptr);
    // Only a cut head leaves the clip behind the range.
    if (remainder && head)
      *remainder = &clip;
    return head ? 1 : 2;
  }
  if (allowSplitErase)
  {
    EraseInsideClip(clip, range, remainder, false);
    return 3;
  }
  TOp_SplitCutClip::Create(*this, clip, range);
  return 4;
}

// Erases from the middle of a clip and reports the right part. A range that touches an edge goes
// back to EraseRangeOfClip, where one of the first two branches must then apply, so the two
// methods cannot call each other endlessly.
void TMontage::EraseInsideClip(TClip& clip, TFrameRange range, TClip** remainder, bool crossfade)
{
  if (range.first <= clip.m_start || range.last >= clip.m_end)
  {
    // The ripple mode is set to 0 for the deletion or resize and put back afterwards, so the
    // erasure runs without it.
    int const saved = std::exchange(m_rippleMode, 0);
    EraseRangeOfClip(clip, range, false, remainder);
    m_rippleMode = saved;
    return;
  }
  auto* op = new TOp_SplitEraseClip(*this, clip, range, crossfade);
  if (Submit(*this, op) && remainder)
    *remainder = op->GetRightPart();
}

// Modes 1 to 3 insert and may split a clip, 5 to 8 and 13 mix the material in, 4 and 9 to 12
// overwrite. A media takes precedence over the clip list. The result is the first inserted clip,
// or null when nothing was pasted.
TClip* TMontage::PasteAt(QStringList const& names, QString const& clipName, frame_t position,
                         TAbstractMedia* media, uint64_t channelMask, TFrameRange source, int track,
                         int pasteMode, TClip* clipToSplit, int ripple, std::vector<TClip*> const* clips,
                         TMarkerSequence const* markers)
{
  (void)names;
  TAudioTrack const* destination = GetTrack(track);
  bool const withList = !media && clips && !clips->empty();
  if (!destination || (!media && !withList))
    return nullptr;

  // The other rate the material plays at, from the media or the first clip of the list of another rate.
  TSamplePattern pattern;
  bool hasPattern = false;
  if (media)
    hasPattern = media->GetSamplePattern(pattern);
  else
    for (TClip const* clip : *clips)
      if (clip->m_media && clip->m_media->GetSamplePattern(pattern))
      {
        hasPattern = true;
        if (pattern.m_sampleRate != m_sampleRate || clips->size() == 1)
          break;
      }
  if (hasPattern && pattern.m_sampleRate != m_sampleRate && !AskPasteWithOtherSampleRate())
    return nullptr;
  // Mask 0 skips this check, as for the list from PasteClips; TOp_CopyClips compares channel
  // counts itself when it looks for tracks.
  if (channelMask != 0 && ChannelsOfMask(channelMask) != destination->m_channelCount)
  {
    MessOk(Translate("The destination track has the wrong number of channels."), QString());
    return nullptr;
  }
  if (pasteMode < 1 || pasteMode > 13)
    return nullptr;
  TScopedCriticalSection const lock(GetCriticalSection());

  // One step of the family, the first inserted clip its result (null: refused, the macro dropped).
  std::vector<TClip*> inserted;
  auto insertOne = [&](int stepRipple, bool addGap, frame_t at, TFrameRange range,
                       std::vector<TClip*> const* list) -> TClip*
  {
    if (list)
    {
      auto* op = new TOp_CopyClips(*this, *list, markers, -1, track, at, stepRipple, addGap);
      if (!Submit(*this, op) || op->GetInsertedClips().empty())
        return nullptr;
      inserted = op->GetInsertedClips();
      return inserted.front();
    }
    auto* op =
        new TOp_InsertNewClip(*this, media, channelMask, range, at, track, stepRipple, clipName, addGap);
    if (!Submit(*this, op))
      return nullptr;
    inserted = {op->GetClip()};
    return op->GetClip();
  };
  auto refuse = [this]()
  {
    m_history.ValidateMacroRecording(false, true, false);
    return nullptr;
  };

  if ((pasteMode >= 5 && pasteMode <= 8) || pasteMode == 13)
  {
    // Mode 5 does not ripple, 6 and 7 ripple on the track, 8 on all tracks, and 13 follows the
    // caller with negative values taken as 0. Mode 7 differs from 6 by the added gap.
    int const mixRipple = pasteMode == 5 ? 0 : pasteMode == 8 ? 2 : pasteMode == 13 ? std::max(ripple, 0) : 1;
    m_history.StartMacroRecording(g_kindPasteMixClip, true);
    TClip* result = insertOne(mixRipple, pasteMode == 7, position, source, withList ? clips : nullptr);
    if (!result)
      return refuse();
    RunMoveState(*this, *result, mixRipple, true, 0);
    m_history.ValidateMacroRecording(true, true, true);
    return result;
  }

  if (pasteMode <= 3)
  {
    // Modes 1, 2 and 3 stand for ripple 0, 1 and 2.
    int const splitRipple = pasteMode - 1;
    m_history.StartMacroRecording(g_kindPasteInsertClip, true);
    TClip* result = insertOne(splitRipple, false, position, source, withList ? clips : nullptr);
    if (!result)
      return refuse();
    frame_t const fadeIn = result->GetFadeInLength();
    frame_t const fadeOut = result->GetFadeOutLength();
    // The right part of the split clip waits outside the montage while the new clip is adjusted,
    // so it takes no part in that adjustment.
    std::unique_ptr<TClip> remainder;
    if (clipToSplit)
    {
      // The cut lies in the middle of the fade-in: position 1000 with a fade of 200 cuts at 1100.
      // It is skipped unless more than a millisecond of the old clip follows, which is 48 frames
      // at 48000 Hz.
      frame_t const at = position + fadeIn / 2;
      if (at < clipToSplit->m_end - m_sampleRate / 1000)
        if (TOp_SplitClip* split = TOp_SplitClip::Create(*this, *clipToSplit, at, fadeIn))
          if (TClip* right = split->GetRightPart())
            remainder = RemoveClip(right, false, false);
    }
    RunMoveState(*this, *result, splitRipple, true, 0);
    if (remainder)
    {
      // Lets the remainder overlap the new clip by exactly the fade-out. With an end at 5000 and a
      // fade of 200 it starts at 4801, and 4801..5000 are the 200 shared frames.
      frame_t const start = result->m_end + 1 - fadeOut;
      int const remainderTrack = remainder->m_track;
      frame_t const from = remainder->m_start;
      TClip* back = AddClip(std::move(remainder), nullptr, from, remainderTrack, true, false);
      // Has to be filled before the two lines below, as it records the position the clip is moved
      // from.
      TClipPositionList const before{{back->m_start, back->m_track, back}};
      // The end goes first, because its distance is taken from the start that the next line
      // overwrites.
      back->m_end += start - back->m_start;
      back->m_start = start;
      UpdateClipBoundMarkers(true, nullptr, 0);
      UpdateEndPosition();
      // The remainder is where it goes; the step records the move.
      MoveClips(before, nullptr, -1, false);
      RunMoveState(*this, *back, splitRipple, true, 0);
    }
    m_history.ValidateMacroRecording(true, true, true);
    return result;
  }

  // The overwrite family: 4 and 9 .. 12.
  bool const fromSelection = pasteMode >= 9;
  // Checked before the macro starts, so a plain return is enough here.
  if (fromSelection && !HasSelection())
    return nullptr;
  m_history.StartMacroRecording(g_kindPasteOverwriteClip, true);
  frame_t const at = fromSelection ? GetSelectionStart() : position;
  frame_t const selectionEnd = GetSelectionEnd();
  std::vector<std::unique_ptr<TClip>> fitted;
  std::vector<TClip*> fittedList;
  if (pasteMode == 10)
  {
    frame_t const length = selectionEnd - GetSelectionStart() + 1;
    // The source is cut to the selection and to the media. With a selection of 1000 frames and a
    // media of 600, read from 0, the last frame is 599 and the rest of the selection stays
    // unfilled.
    if (media)
      source.last = std::min(source.first + length - 1, media->GetMediaLength(m_sampleRate) - 1);
    else
    {
      fitted = FitClipList(*clips, length);
      for (auto const& clip : fitted)
        fittedList.push_back(clip.get());
    }
  }
  std::vector<TClip*> const* list = withList ? (fittedList.empty() ? clips : &fittedList) : nullptr;
  TClip* result = insertOne(0, false, at, source, list);
  // The operation has cloned these copies, so they can go; fittedList points to freed clips from
  // here on.
  fitted.clear();
  if (!result)
    return refuse();
  std::set<TClip const*> const fresh(inserted.begin(), inserted.end());
  frame_t const fadeIn = result->GetFadeInLength();
  frame_t const fadeOut = result->GetFadeOutLength();
  frame_t blockEnd = result->m_end;
  for (TClip const* clip : inserted)
    blockEnd = std::max(blockEnd, clip->m_end);
  // Mode 4 overwrites as far as the longest inserted clip reaches, the others to the end of the
  // selection even when the material is shorter.
  frame_t const end = pasteMode == 4 ? blockEnd : selectionEnd;
  // Old material is kept beneath both fades so that there is something to fade against. With the
  // paste at 1000..4999 and fades of 100 and 200, frames 1100..4799 are erased. Fades longer than
  // the block leave the range empty and nothing is erased.
  TFrameRange const erase{at + fadeIn, end - fadeOut};
  TClip* remainder = nullptr;
  if (erase.first <= erase.last)
  {
    // Collected before the first erasure, since deleting or splitting changes the montage's clip
    // list. Only the track of the first inserted clip is cleared; new clips, locked ones and media
    // types 1 and 3 are spared.
    std::vector<TClip*> victims;
    for (TClip* clip : GetClips())
      if (clip->m_track == result->m_track && !fresh.count(clip) && clip->m_mediaType != 1 &&
          clip->m_mediaType != 3 && (clip->m_flags & kLockedFlag) == 0)
        victims.push_back(clip);
    for (TClip* clip : victims)
    {
      TFrameRange const overlap{std::max(clip->m_start, erase.first), std::min(clip->m_end, erase.last)};
      if (overlap.first <= overlap.last)
        EraseRangeOfClip(*clip, overlap, true, &remainder);
    }
  }
  int32_t const savedCrossfadeMode = m_options.m_autoCrossfadeMode;
  // The replacement holds for the next move state alone; the saved option is restored right after
  // it.
  if ((pasteMode == 11 || pasteMode == 12) && (GetAutoCrossfadeMode() & 0xC) != 0)
    m_options.m_autoCrossfadeMode = 3;
  RunMoveState(*this, *result, 0, !fromSelection, 0);
  m_options.m_autoCrossfadeMode = savedCrossfadeMode;
  if (pasteMode == 9 || pasteMode == 11 || pasteMode == 12)
  {
    // Mode 9 moves what remains of the overwritten clip. Modes 11 and 12 look for the earliest
    // old, unfixed clip that starts behind the erased range, on the same track for 11 and on any
    // track for 12.
    TClip* follower = pasteMode == 9 ? remainder : nullptr;
    if (pasteMode != 9)
      for (TClip* clip : GetClips())
        if (!fresh.count(clip) && !clip->IsFixed() && clip->m_start >= end - fadeOut + 1 &&
            (pasteMode == 12 || clip->m_track == result->m_track) &&
            (!follower || clip->m_start < follower->m_start))
          follower = clip;
    if (follower)
      RunMoveState(*this, *follower, pasteMode == 9 ? 0 : pasteMode == 11 ? 1 : 2, true, result->m_end - end);
    ClearTimeSelection();
  }
  m_history.ValidateMacroRecording(true, true, true);
  return result;
}

void TMontage::PasteClips(std::vector<TClip*> const& clips, QStringList const& names,
                          TMarkerSequence const* markers, frame_t position, int baseTrack, int track,
                          bool addGap)
{
  if (clips.empty() || (m_window && m_window->RefuseLockedTrack(track)))
    return;
  // Several clips go straight to the copy operation, which checks tracks and channel counts
  // itself. The type and channel warnings below serve the single clip.
  if (clips.size() > 1)
  {
    Submit(*this, new TOp_CopyClips(*this, clips, markers, baseTrack, track, position, m_rippleMode, addGap));
    return;
  }
  TClip* clip = clips.front();
  TAudioTrack const* destination = GetTrack(track);
  if (!destination)
    return;
  if (clip->m_mediaType != destination->m_trackType)
  {
    WarnMediaTypeMismatch(clip->m_mediaType, destination->m_trackType);
    return;
  }
  if (destination->m_channelCount == 2 && clip->m_channelCount == 1)
  {
    WarnPasteMonoIntoStereo();
    return;
  }
  if (destination->m_channelCount == 1 && clip->m_channelCount == 2)
  {
    WarnPasteStereoIntoMono();
    return;
  }
  // The gap decides first and gives mode 7; otherwise an active ripple gives 6 and none gives 5.
  int const mode = addGap ? 7 : m_rippleMode != 0 ? 6 : 5;
  PasteAt(names, QString(), position, nullptr, 0, {clip->m_sourceStart, clip->m_sourceEnd}, track, mode,
          nullptr, m_rippleMode, &clips, markers);
}

bool TMontage::InsertNewClips(std::vector<TClip*> const& clips, frame_t position, int track, int ripple,
                              bool addGap)
{
  if (clips.empty())
    return false;
  if (clips.size() == 1)
  {
    // PasteClips returns nothing, so success is read from the number of clips before and after.
    std::size_t const before = GetClips().size();
    PasteClips(clips, QStringList(), nullptr, position, -1, track, addGap);
    return GetClips().size() != before;
  }
  return InsertClipList(clips, QStringList(), position, track, ripple, addGap);
}

bool TMontage::InsertClipList(std::vector<TClip*> const& clips, QStringList const& names, frame_t position,
                              int track, int ripple, bool addGap)
{
  (void)names;
  if (clips.empty())
    return false;
  TSamplePattern pattern;
  // The first clip with a differing rate raises the question and ends the loop, so the user is
  // asked once for the whole list.
  for (TClip const* clip : clips)
    if (clip->m_media && clip->m_media->GetSamplePattern(pattern) && pattern.m_sampleRate != m_sampleRate)
    {
      if (!AskPasteWithOtherSampleRate())
        return false;
      break;
    }
  return Submit(*this, new TOp_InsertFiles(*this, clips, track, position, ripple, addGap));
}

bool TMontage::InsertClipAtPlacement(TClipPlacement const& placement)
{
  return InsertRecordedFile(placement);
}

// Places a document's whole media on a fitting track, adding a track when none is free, then
// adapts view and cursor. The montage itself is refused as a source, as are empty media and
// anything but mono or stereo.
bool TMontage::InsertRecordedFile(TClipPlacement const& placement)
{
  TAudioObject* document = placement.m_target.data();
  TAbstractMedia* media = document ? document->GetMedia() : nullptr;
  if (!media || document == this)
    return false;
  frame_t const length = media->GetMediaLength(m_sampleRate);
  uint64_t const mask = document->GetChannelMask();
  int const channels = ChannelsOfMask(mask);
  if (length <= 0 || channels < 1 || channels > 2)
    return false;
  TScopedCriticalSection const lock(GetCriticalSection());

  // A negative index means the focused track. When the sum falls outside the existing tracks, the
  // search starts at the first one.
  int first =
      (placement.m_trackIndex >= 0 ? placement.m_trackIndex : m_focusedTrack) + placement.m_trackOffset;
  if (first < 0 || first >= GetTrackCount())
    first = 0;
  int track = -1;
  // Takes the first track of type 0 with the same channel mask that has no clip of type 0 starting
  // at exactly this position. A second take at the same spot thus moves on to the next matching
  // track, while a clip that merely overlaps does not block one.
  for (int index = first; index < GetTrackCount() && track < 0; ++index)
  {
    TAudioTrack const& candidate = m_tracks[std::size_t(index)];
    if (candidate.m_trackType != 0 || candidate.m_channelMask != mask)
      continue;
    bool taken = false;
    for (TClip const* clip : GetClips())
      taken = taken ||
              (clip->m_track == index && clip->m_mediaType == 0 && clip->m_start == placement.m_position);
    if (!taken)
      track = index;
  }
  // The macro is needed only when a track is added, so that track and clip form a single undo
  // step; PasteAt records its own macro inside it.
  bool const macro = track < 0;
  if (macro)
  {
    m_history.StartMacroRecording(g_kindAddFilesAcrossTracks, true);
    int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
    track = GetTrackCount();
    if (!InsertNewTrack(track, channels, 0, dispatching))
    {
      m_history.ValidateMacroRecording(false, true, false);
      return false;
    }
  }
  frame_t position = placement.m_position;
  // A negative position appends: behind a clip ending at 999 the take starts at 1000, and on an
  // empty track at 0.
  if (position < 0)
  {
    TClip const* last = FindLastClipOnTrack(track);
    position = last ? last->m_end + 1 : 0;
  }
  TClip* clip = PasteAt(QStringList(), QString(), position, media, mask, {0, length - 1}, track, 13, nullptr,
                        m_rippleMode, nullptr, nullptr);
  if (!clip)
  {
    // The outer macro is open only if a track was added, and it has to be closed on this path too.
    if (macro)
      m_history.ValidateMacroRecording(false, true, false);
    return false;
  }
  if (m_window && !IsBeingPlayed())
  {
    // Shown when asked, and whenever the take landed (partly) outside what the area shows.
    frame_t visibleStart = 0;
    // Frames are counted inclusively, so 0 and -1 describe an empty area.
    frame_t visibleEnd = -1;
    bool const inside = m_window->GetVisibleRange(visibleStart, visibleEnd) && position >= visibleStart &&
                        position + length - 1 <= visibleEnd;
    if (placement.m_thirdFlag || !inside)
      m_window->SetVisibleRange(position, position + length - 1, 10, false);
  }
  if (macro)
    m_history.ValidateMacroRecording(true, true, false);
  // Counts from the take's last frame: position 1000, length 500 and an offset of 1 put the cursor
  // at 1500, the first frame behind it.
  if (placement.m_moveCursorBehind)
    SetCursor(position + length - 1 + placement.m_positionOffset, BUserIntent);
  return true;
}
