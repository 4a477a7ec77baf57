/*
 * Splits a clip in two as an undoable step, either at a position or round an inner range that is
 * cut out or erased. Execute clones the clip twice, trims the clones into a left and a right part,
 * and calls Reexecute, which exchanges the clip for the parts; Unexecute exchanges them back. Redo
 * therefore uses the parts built the first time. Ownership moves between the operation and the
 * montage with each exchange, while raw pointers keep naming the same three clips. All bounds are
 * inclusive frames, and changes are made under the montage's critical section.
 */
#include "source/montage/ClipSplitOperations.h"

#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include "core/runtime/TCriticalSection.h"

#include <QCoreApplication>

#include <algorithm>

namespace
{
// The level envelope's fades of an audio clip, in frames of its source.
bool IsAudio(TClip const& clip)
{
  return clip.m_mediaType == 0;
}

// One less than the number of source frames, since both ends are inclusive.
frame_t LastSourceOffset(TClip const& clip)
{
  return clip.m_sourceEnd - clip.m_sourceStart;
}

// Changes the fade on the level envelopes only, and leaves clips that are not audio alone. A
// length of 0 removes the fade; the crossfade argument merely selects the creation kind stored
// with it.
void SetFade(TClip& clip, frame_t length, bool fadeIn, bool crossfade)
{
  if (!IsAudio(clip))
    return;
  int32_t const creation = crossfade ? FadeCrossfade : FadeFromDefault;
  for (TClipEnvelope& envelope : clip.m_envelopes.m_envelopes)
  {
    if (!envelope.IsLevel())
      continue;
    if (fadeIn)
      envelope.SetFadeInLength(nullptr, length, LastSourceOffset(clip), nullptr, creation);
    else
      envelope.SetFadeOutLength(nullptr, length, LastSourceOffset(clip), nullptr, creation);
  }
}

constexpr int32_t kCueFollowsFadeIn = 0x010;
constexpr int32_t kCueFollowsFadeOut = 0x020;

// Reads the manual fade-in, so it has to run after ResetManualFades. Without the flag the cue
// point stays where the clone had it.
void PlaceCueOfLeftPart(TClip& left)
{
  if (left.m_flags & kCueFollowsFadeIn)
    left.m_cuePoint = left.m_manualFadeIn;
}

void PlaceCueOfRightPart(TClip& right)
{
  // The cue point is an offset into the part: with source 350 to 999 and a manual fade-out of 100
  // it lies at 549. Without the flag it goes to the end of the manual fade-in.
  right.m_cuePoint = (right.m_flags & kCueFollowsFadeOut)
                         ? right.m_sourceEnd - right.m_sourceStart - right.m_manualFadeOut
                         : right.m_manualFadeIn;
}

// Both comparisons with the clip's bounds are strict, so at least one frame is kept on each side:
// in a clip from 1000 to 1999 the range may reach from 1001 to 1998.
bool CanCutInside(TClip const& clip, frame_t r1, frame_t r2)
{
  return clip.m_media && r1 > clip.m_start && r2 < clip.m_end && r1 <= r2;
}
} // namespace

// The parts.

TClipCutBase::TClipCutBase(TOperation::TTemplate const& kind, TMontage& montage, TClip& clip)
    : TOperation(kind, montage.GetHistory(), reinterpret_cast<intptr_t>(&clip), 0), m_montage(montage),
      m_clip(&clip)
{
}

// Frees what the operation holds at that time: the original clip while the split is in effect, the
// two parts after an undo. Clips are released and end through DeleteSelf, not through the
// unique_ptr's delete.
TClipCutBase::~TClipCutBase()
{
  for (std::unique_ptr<TClip>* owned : {&m_ownedClip, &m_ownedLeft, &m_ownedRight})
    if (*owned)
      owned->release()->DeleteSelf();
}

QString TClipCutBase::GetDetailedDescription() const
{
  return QCoreApplication::translate("AudioMontage", "Clip Name: \"%1\"").arg(m_clip->GetDisplayName());
}

// The clones stay outside the montage and are owned here until PutPartsIn. The raw pointers
// outlive that transfer and are what later steps use.
void TClipCutBase::MakeParts()
{
  m_ownedLeft.reset(m_clip->CloneInto(&m_montage, false, nullptr));
  m_ownedRight.reset(m_clip->CloneInto(&m_montage, false, nullptr));
  m_left = m_ownedLeft.get();
  m_right = m_ownedRight.get();
}

void TClipCutBase::PutPartsIn(bool removeMarkers, TMarkerSequence const* leftMarkers,
                              TMarkerSequence const* rightMarkers, int notify)
{
  // Execute already holds this lock when it gets here, so the critical section must let the same
  // thread enter again.
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  if (std::unique_ptr<TClip> taken = m_montage.RemoveClip(m_clip, removeMarkers, notify != 0))
    m_ownedClip = std::move(taken);
  // The start and track are read through m_left because m_ownedLeft may already be empty when the
  // arguments are evaluated.
  m_montage.AddClip(std::move(m_ownedLeft), leftMarkers, m_left->m_start, m_left->m_track, notify != 0,
                    false);
  m_right->Deselect();
  m_montage.AddClip(std::move(m_ownedRight), rightMarkers, m_right->m_start, m_right->m_track, notify != 0,
                    true);
  m_montage.SetLastClickedClipUid(m_left->m_uid);
}

void TClipCutBase::PutClipBack(bool removeMarkers, TMarkerSequence const* markers, int notify)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  // The parts return to the operation, which makes a redo possible. The clip put back is the same
  // object as before, so pointers to it still hold.
  m_ownedLeft = m_montage.RemoveClip(m_left, removeMarkers, notify != 0);
  m_ownedRight = m_montage.RemoveClip(m_right, removeMarkers, notify != 0);
  m_montage.AddClip(std::move(m_ownedClip), markers, m_clip->m_start, m_clip->m_track, notify != 0, true);
  m_montage.SetLastClickedClipUid(m_clip->m_uid);
}

// Splitting at a position.

TOp_SplitClip::TOp_SplitClip(TMontage& montage, TClip& clip, frame_t position, frame_t crossfadeLength)
    : TClipCutBase(g_kindSplitClip, montage, clip), m_position(position), m_crossfadeLength(crossfadeLength)
{
}

TOp_SplitClip* TOp_SplitClip::Create(TMontage& montage, TClip& clip, frame_t position,
                                     frame_t crossfadeLength)
{
  auto* op = new TOp_SplitClip(montage, clip, position, crossfadeLength);
  return montage.GetHistory().SubmitOperation(op, TChiefOperator::EExecute, 1, true, nullptr) ? op : nullptr;
}

// Trims both parts so that they overlap by 2 * t frames round the position. For a clip from 1000
// to 1999 without fades, split at 1400 with a crossfade of 100, d is 400 and t is 50: the left
// part ends at 1449 and the right one starts at 1350, which makes 100 common frames.
bool TOp_SplitClip::Execute(int notify)
{
  TClip const& clip = *m_clip;
  frame_t const p = m_position;
  // The position becomes the first frame of the right part when there is no crossfade, so it may
  // equal the clip's end but not its start, where the left part would be empty.
  if (clip.m_start >= clip.m_end || p <= clip.m_start || p > clip.m_end || !clip.m_media)
    return false;
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  // Must come before Reexecute, which removes the clip's markers; undo restores them from this
  // copy.
  m_savedMarkers.CopyMarkersOfClip(m_montage.GetMontageMarkers(), clip.m_uid);
  MakeParts();
  TClip& left = *m_left;
  TClip& right = *m_right;
  frame_t const length = clip.m_sourceEnd - clip.m_sourceStart + 1;
  frame_t fadeIn = clip.GetFadeInLength();
  frame_t fadeOut = clip.GetFadeOutLength();
  frame_t const d = p - clip.m_start;
  frame_t h = m_crossfadeLength / 2;
  // A fade-in that would reach into the crossfade is shortened to end where the crossfade begins.
  // With d 400, h 50 and a fade-in of 380 it becomes 350. The fade-out of the right part is
  // treated likewise below.
  if (d < fadeIn + h)
  {
    SetFade(left, std::max<frame_t>(d - h, 0), true, false);
    fadeIn = left.GetFadeInLength();
  }
  if (h + d > length - fadeOut)
  {
    SetFade(right, std::max<frame_t>(length - h - d, 0), false, false);
    fadeOut = right.GetFadeOutLength();
  }
  // Shrinks the half crossfade until at least one frame lies between it and the fades, and never
  // below 0. Split at the clip's last frame, t becomes 0 and the parts just touch.
  if (d - h < fadeIn + 1)
    h = d - 1 - fadeIn;
  frame_t t = std::max<frame_t>(h, 0);
  if (t + d > length - 1 - fadeOut)
    t = length - d - 1 - fadeOut;
  t = std::max<frame_t>(t, 0);

  // The clone's fade-out goes before the end is cut, and the crossfade is added only once the
  // envelopes fit the new length.
  SetFade(left, 0, false, false);
  left.m_sourceEnd = left.m_sourceStart + d + t - 1;
  left.m_end = left.m_start + d + t - 1;
  left.FitEnvelopesToLength(false, true);
  SetFade(left, 2 * t, false, true);
  left.ResetManualFades();
  PlaceCueOfLeftPart(left);

  SetFade(right, 0, true, false);
  // Offset of the right part's first frame from its last. Counting back from the end keeps its end
  // and source end unchanged: 1000 - 400 + 50 - 1 is 649, so it starts at 1999 - 649 = 1350.
  frame_t const k = length - d + t - 1;
  right.m_sourceStart = right.m_sourceEnd - k;
  right.m_start = right.m_end - k;
  right.FitEnvelopesToLength(true, true);
  SetFade(right, 2 * t, true, true);
  right.ResetManualFades();
  right.m_flags |= kCueFollowsFadeIn;
  PlaceCueOfRightPart(right);

  Reexecute(notify);
  return true;
}

// The markers are dealt out afresh from the saved set at each call, bound to the uids of the
// parts, so a redo gives the same result as the first run.
void TClipCutBase::PutPartsInWithMarkers(TMarkerSequence const& saved, frame_t leftEnd, frame_t rightStart,
                                         int notify)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  TMarkerSequence leftMarkers;
  TMarkerSequence rightMarkers;
  leftMarkers.CopyMarkersForClip(saved, true, leftEnd, m_left, m_left->m_uid);
  rightMarkers.CopyMarkersForClip(saved, false, rightStart, m_right, m_right->m_uid);
  PutPartsIn(true, &leftMarkers, &rightMarkers, notify);
}

void TOp_SplitClip::Reexecute(int notify)
{
  PutPartsInWithMarkers(m_savedMarkers, m_position, m_position, notify);
}

void TOp_SplitClip::Unexecute(int notify)
{
  PutClipBack(true, &m_savedMarkers, notify);
}

// Cutting an inner range out and closing the gap.

TOp_SplitCutClip::TOp_SplitCutClip(TMontage& montage, TClip& clip, TFrameRange range)
    : TClipCutBase(g_kindSplitCutClip, montage, clip), m_rangeStart(range.first), m_rangeEnd(range.last)
{
}

void TOp_SplitCutClip::Create(TMontage& montage, TClip& clip, TFrameRange range)
{
  montage.GetHistory().SubmitOperation(new TOp_SplitCutClip(montage, clip, range), TChiefOperator::EExecute,
                                       1, true, nullptr);
}

bool TOp_SplitCutClip::Execute(int notify)
{
  TClip const& clip = *m_clip;
  frame_t const r1 = m_rangeStart;
  frame_t const r2 = m_rangeEnd;
  // A clip without media cannot be cut: its parts would play nothing the user could check.
  if (!CanCutInside(clip, r1, r2))
    return false;
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  frame_t const keptLeft = r1 - clip.m_start;
  frame_t const keptRight = clip.m_end - r2;
  frame_t const removed = r2 - r1 + 1;
  frame_t const fadeIn = clip.GetFadeInLength();
  frame_t const fadeOut = clip.GetFadeOutLength();
  frame_t const h = (m_montage.IsAutoCreateFades() ? m_montage.GetFadeInFrames(true) : 0) / 2;
  // Half the crossfade, limited by what is kept on either side, so that neither part is extended
  // beyond the original clip.
  frame_t const t = std::min({h, keptRight, keptLeft});
  MakeParts();
  TClip& left = *m_left;
  TClip& right = *m_right;

  SetFade(left, 0, false, false);
  // The left part is keptLeft + t frames long and must hold the fade-in besides the 2 * t
  // crossfade; otherwise the fade-in is shortened to keptLeft - t.
  if (keptLeft + t < fadeIn + 2 * t)
    SetFade(left, std::max<frame_t>(keptLeft - t, 0), true, false);
  // Each part runs t frames past its cut. With 1400 to 1499 cut from a clip from 1000 to 1999 and
  // t 50, the left part ends at 1449 and the right one starts at 1450 for now.
  frame_t const leftEnd = r1 - 1 + t;
  left.m_sourceEnd += leftEnd - left.m_end;
  left.m_end = leftEnd;
  left.FitEnvelopesToLength(false, true);
  SetFade(left, 2 * t, false, true);
  left.ResetManualFades();
  PlaceCueOfLeftPart(left);

  SetFade(right, 0, true, false);
  if (keptRight + t < fadeOut + 2 * t)
    SetFade(right, std::max<frame_t>(keptRight - t, 0), false, false);
  frame_t const rightStart = r2 + 1 - t;
  right.m_sourceStart += rightStart - right.m_start;
  right.m_start = rightStart;
  right.FitEnvelopesToLength(true, true);
  // Closes the gap by moving the part without touching its source range: 1450 to 1999 becomes 1350
  // to 1899, which overlaps the left part by the 100 frames of the crossfade.
  right.m_start -= removed;
  right.m_end -= removed;
  SetFade(right, 2 * t, true, true);
  right.ResetManualFades();
  PlaceCueOfRightPart(right);
  left.Deselect();
  right.Deselect();

  Reexecute(notify);
  return true;
}

void TOp_SplitCutClip::Reexecute(int notify)
{
  // The clip's markers stay where they lie, unbound, until an undo brings the clip back.
  PutPartsIn(false, nullptr, nullptr, notify);
  m_montage.ClearTimeSelection();
}

void TOp_SplitCutClip::Unexecute(int notify)
{
  PutClipBack(false, nullptr, notify);
}

// Erasing an inner range and leaving the gap.

TOp_SplitEraseClip::TOp_SplitEraseClip(TMontage& montage, TClip& clip, TFrameRange range, bool crossfade)
    : TClipCutBase(g_kindSplitEraseClip, montage, clip), m_rangeStart(range.first), m_rangeEnd(range.last),
      m_crossfade(crossfade)
{
}

// Unlike the cutting operation, this one neither extends nor moves a part: the left one ends at r1
// - 1, the right one starts at r2 + 1, and each gets a fade of its own at the gap.
bool TOp_SplitEraseClip::Execute(int notify)
{
  TClip const& clip = *m_clip;
  frame_t const r1 = m_rangeStart;
  frame_t const r2 = m_rangeEnd;
  if (!CanCutInside(clip, r1, r2))
    return false;
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  m_savedMarkers.CopyMarkersOfClip(m_montage.GetMontageMarkers(), clip.m_uid);
  frame_t const keptLeft = r1 - clip.m_start;
  frame_t const keptRight = clip.m_end - r2;
  frame_t const fadeIn = clip.GetFadeInLength();
  frame_t const fadeOut = clip.GetFadeOutLength();
  frame_t const fade = (m_montage.IsAutoCreateFades() ? m_montage.GetFadeInFrames(m_crossfade) : 0);
  MakeParts();
  TClip& left = *m_left;
  TClip& right = *m_right;

  SetFade(left, 0, false, false);
  // The old fade-in gives way to the new fade-out: with 400 frames kept, a fade of 100 and a
  // fade-in of 350, the fade-in becomes 300.
  if (keptLeft < fade + fadeIn)
    SetFade(left, std::max<frame_t>(keptLeft - fade, 0), true, false);
  left.m_sourceEnd += (r1 - 1) - left.m_end;
  left.m_end = r1 - 1;
  left.FitEnvelopesToLength(false, true);
  SetFade(left, fade, false, true);
  left.ResetManualFades();
  PlaceCueOfLeftPart(left);

  SetFade(right, 0, true, false);
  if (keptRight < fade + fadeOut)
    SetFade(right, std::max<frame_t>(keptRight - fade, 0), false, false);
  // Source start and start move by the same distance, so the remaining audio keeps its place on
  // the timeline.
  right.m_sourceStart += (r2 + 1) - right.m_start;
  right.m_start = r2 + 1;
  right.FitEnvelopesToLength(true, true);
  SetFade(right, fade, true, true);
  right.ResetManualFades();
  PlaceCueOfRightPart(right);

  Reexecute(notify);
  left.Deselect();
  right.Deselect();
  return true;
}

void TOp_SplitEraseClip::Reexecute(int notify)
{
  PutPartsInWithMarkers(m_savedMarkers, m_rangeStart, m_rangeEnd, notify);
}

void TOp_SplitEraseClip::Unexecute(int notify)
{
  PutClipBack(true, &m_savedMarkers, notify);
}

// Splitting every clip under the current position.

void TMontage::SplitClipsAtCursor(bool onlySelected)
{
  frame_t const p = GetCurrentPosition();
  // Collected first, because each split takes a clip out of m_clips and adds two, which would
  // upset a loop over that list.
  std::vector<TClip*> chosen;
  for (auto const& clip : m_clips)
  {
    // The same bounds as in TOp_SplitClip::Execute: a clip that starts exactly at the position is
    // passed over, one that ends there is split.
    if (clip->m_start >= p || p > clip->m_end || (onlySelected && !clip->IsSelected()))
      continue;
    TAudioTrack const* track = GetTrack(clip->m_track);
    if (m_options.m_imt && track && track->m_muted)
      continue;
    chosen.push_back(clip.get());
  }
  if (chosen.empty())
    return;
  // Recording starts only when there is a clip to split, so no empty macro is left behind.
  m_history.StartMacroRecording(g_kindSplitAllTracks, true);
  for (TClip* clip : chosen)
    TOp_SplitClip::Create(*this, *clip, p, IsAutoCreateFades() ? GetFadeInFrames(true) : 0);
  m_history.ValidateMacroRecording(true, true, false);
}
