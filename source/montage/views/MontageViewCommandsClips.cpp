// The montage window's clip commands: splitting at the position, deleting, cutting and copying the
// focused clip, zooming onto it, its lock, time lock and mute, its cue point and automatic fades.
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/ToggledOptionHint.h"
#include "source/montage/ClipSplitOperations.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"

#include <QCoreApplication>

#include <algorithm>
#include <vector>

namespace
{
// Commands here share one shape: pick a clip, derive the enabled and checked state from it, pass
// both to TActionRegistry::Executes, and act only when that returns true. The state is worked out
// before the call because the same method also answers a registry that only asks for it. Some
// commands take the focused clip directly and others pass it through GetClipForAction first, so
// two commands can end up with different clips. Edits go through m_montage and view changes
// through m_trackArea. The lock and cue point commands then refresh the actions whose state
// depends on what they changed.
constexpr int kAutoFadeInFlag = 0x1;
constexpr int kAutoFadeOutFlag = 0x2;
constexpr int kLockedFlag = 0x4;
// With this bit or the next one set, the cue point is tied to a fade. The pre-gap command counts
// as checked only while both are clear.
constexpr int kFadeInCueFlag = 0x10;
constexpr int kFadeOutCueFlag = 0x20;
constexpr int kCustomEndCueFlag = 0x400;
constexpr int kTimeLockedFlag = 0x800;

// The context string has to match the one in the translation catalogues. Qt returns the source
// text unchanged when it finds no translation.
QString Text(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

// Splitting rules out types 1 and 3, while the mute, cue point and fade commands insist on type 0.
// The two tests are not opposites: a type 2 clip would pass here and still be refused there.
bool IsPictureOrText(TClip const& clip)
{
  return clip.m_mediaType == 1 || clip.m_mediaType == 3;
}

// The executed action's hint; none outside a registry.
QAction const* Executed(const TActionRegistry* registry)
{
  return registry ? registry->CurrentlyExecutedAction() : nullptr;
}
} // namespace

void ShowNoSelectedClipMessage()
{
  AutoCloseMessage_Info(Text("The operation could not be carried out because there is no selected clip."),
                        2000);
}

// Shared by two split commands. selectedFirst lets a clip selection take over from the focused
// clip, and messageBox chooses between a box the user must close and a message that closes itself.
void TMontageView::SplitAtPosition(const TActionRegistry* registry, bool selectedFirst, bool messageBox)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  // A focused clip is required even when the selected clips are the ones to be split. The second
  // test of clip guards the dereferences below, whatever Executes returns.
  if (!TActionRegistry::Executes(registry, clip != nullptr) || !clip)
    return;
  if (selectedFirst && m_montage->CountSelectedClips(-1) > 0)
  {
    m_montage->SplitClipsAtCursor(true);
    return;
  }
  frame_t const position = m_montage->GetCurrentPosition();
  // One millisecond in whole frames, rounded down: 44100 / 1000 gives 44.
  frame_t const ms = m_montage->m_sampleRate / 1000;
  // Both parts must keep at least a millisecond. At 44100 Hz a clip from 1000 to 50000 can be
  // split from 1044 to 49956, both included. A clip shorter than two milliseconds has no valid
  // position.
  if (!IsPictureOrText(*clip) && clip->m_start + ms <= position && position <= clip->m_end - ms)
  {
    // The last argument is the fade length for the cut, and is 0 when automatic fades are off.
    TOp_SplitClip::Create(*m_montage, *clip, position,
                          m_montage->IsAutoCreateFades() ? m_montage->GetFadeInFrames(true) : 0);
    return;
  }
  // Stopped, a split that cannot be made says nothing: the user sees the cursor beside the clip.
  if (!m_montage->IsBeingPlayed())
    return;
  QString const text = Text("The edit cursor is in the wrong location to split the active clip.");
  if (messageBox)
    ExclamMessage(text);
  else
    AutoCloseMessage_Info(text, 2000);
}

void TMontageView::_ActSplitAtCursor(const TActionRegistry* registry)
{
  SplitAtPosition(registry, true, false);
}

void TMontageView::_ActSplitActiveClip(const TActionRegistry* registry)
{
  SplitAtPosition(registry, false, true);
}

// Unlike _ActSplitAtCursor, this never falls back to the focused clip: with nothing selected it
// shows a message. The command's enabled state still depends on a focused clip, not on the
// selection.
void TMontageView::_ActSplitSelectedAtCursor(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetFocusedClip(false);
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  if (m_montage->CountSelectedClips(-1) > 0)
    m_montage->SplitClipsAtCursor(true);
  else
    ShowNoSelectedClipMessage();
}

void TMontageView::_ActDeleteClip(const TActionRegistry* registry)
{
  // GetClipForAction may receive null here when no clip has the focus, so its result is tested
  // before use.
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  if (TActionRegistry::Executes(registry, clip != nullptr) && clip)
    m_montage->DeleteClip(*clip);
}

namespace
{
// The overlap of the time selection with the clip when the selection lies on the clip's track.
bool SelectionOverlap(TMontage& montage, TClip const& clip, TFrameRange& overlap)
{
  if (!montage.HasTimeSelectionOnTrack(clip.m_track))
    return false;
  // The later start and the earlier end. A selection 500 to 2000 on a clip 1000 to 5000 gives 1000
  // to 2000. A selection 6000 to 7000 gives 6000 to 5000, which the next test rejects. overlap has
  // been written by then, so callers may use it only after true.
  overlap = {std::max(montage.GetSelectionStart(), clip.m_start),
             std::min(montage.GetSelectionEnd(), clip.m_end)};
  // Both ends belong to the range, so equal ends still mean one frame of overlap.
  return overlap.first <= overlap.last;
}
} // namespace

void TMontageView::_ActCutClip(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  if (!TActionRegistry::Executes(registry, clip != nullptr) || !clip)
    return;
  // Last below first is the empty range under this inclusive convention.
  TFrameRange overlap{0, -1};
  if (SelectionOverlap(*m_montage, *clip, overlap))
  {
    // When the selection overlaps a clip of another media type nothing is cut, neither the range
    // nor the whole clip. Copying has no such restriction.
    if (clip->m_mediaType == 0)
      m_montage->CutClipRange(*clip, overlap);
  }
  else
    m_montage->CutFocusedClip();
}

void TMontageView::_ActCopyClip(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  if (!TActionRegistry::Executes(registry, clip != nullptr) || !clip)
    return;
  TFrameRange overlap{0, -1};
  if (SelectionOverlap(*m_montage, *clip, overlap))
    m_montage->CopyClipRange(*clip, overlap);
  else
    m_montage->CopyFocusedClip();
}

// The clip is dereferenced without a test, so the caller has to hold a valid one.
void TMontageView::ZoomToClip(TClip const& clip)
{
  // One navigation step: the clip's track alone, then the clip across the width.
  BeginNavigationStep(false, true);
  m_trackArea->ShowSingleTrack(clip.m_track);
  m_trackArea->SetVisibleRange({clip.m_start, clip.m_end}, 10, false);
  EndNavigationStep();
}

void TMontageView::_ActZoomClip(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  if (TActionRegistry::Executes(registry, clip != nullptr) && clip)
    ZoomToClip(*clip);
}

void TMontageView::_ActLockClip(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  bool const locked = clip && (clip->m_flags & kLockedFlag) != 0;
  if (!TActionRegistry::Executes(registry, clip != nullptr, locked) || !clip)
    return;
  m_montage->ToggleClipLock(*clip);
  // The time lock action is disabled and shown checked while the clip is locked, so its state
  // changes with every toggle here.
  RefreshActions(registry, {"ActTimeLockClip"});
}

void TMontageView::_ActTimeLockClip(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  bool const locked = clip && (clip->m_flags & kLockedFlag) != 0;
  bool const enabled = clip && !locked;
  // A full lock implies the time lock. A clip with only 0x4 set still matches the combined mask
  // 0x804 and shows as checked, though its own time lock bit is clear.
  bool const checked = clip && (clip->m_flags & (kLockedFlag | kTimeLockedFlag)) != 0;
  if (TActionRegistry::Executes(registry, enabled, checked) && enabled)
    m_montage->ToggleClipTimeLock(*clip);
}

void TMontageView::_ActMuteClip(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  // enabled comes first in the checked argument so that IsMuted is not reached through a null
  // clip.
  if (TActionRegistry::Executes(registry, enabled, enabled && clip->IsMuted()) && enabled)
    m_montage->ToggleClipsMute(clip);
}

void TMontageView::_ActCuePointAtCursor(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  // The cue point is stored as an offset from the clip's start, not as a montage position. A clip
  // starting at 1000 with a cue point of 500 is checked when the cursor stands at 1500.
  bool const checked = enabled && clip->m_start + clip->m_cuePoint == m_montage->GetCursorPosition();
  if (!TActionRegistry::Executes(registry, enabled, checked) || !enabled)
    return;
  // A cursor left of the clip gives a negative offset: cursor 800 and start 1000 store -200. The
  // final 0 ties the cue point to neither fade, where CuePointAtFade passes 1 or 2.
  m_montage->SetCuePoint(*clip, m_montage->GetCursorPosition() - clip->m_start, 0);
  // The four cue point actions describe the same value, so setting it through one can change the
  // check mark of the others.
  RefreshActions(registry,
                 {"ActCuePointAtPreGap", "ActCuePointAtCursor", "ActCuePointFadeIn", "ActCuePointFadeOut"});
  ShowHintAboutSelectedOptionWithShortcut(Executed(registry));
}

void TMontageView::_ActCuePointAtPreGap(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  frame_t const preGap = m_montage ? m_montage->GetDfmInSamples() : 0;
  // The flags are tested as well as the offset because a cue point tied to a fade is set with
  // offset 0. With a pre-gap of 0 it would otherwise look like this choice.
  bool const checked =
      enabled && (clip->m_flags & (kFadeInCueFlag | kFadeOutCueFlag)) == 0 && clip->m_cuePoint == -preGap;
  if (!TActionRegistry::Executes(registry, enabled, checked) || !enabled)
    return;
  // The minus sign puts the cue point before the clip's start by the length of the pre-gap.
  m_montage->SetCuePoint(*clip, -preGap, 0);
  RefreshActions(registry,
                 {"ActCuePointAtPreGap", "ActCuePointAtCursor", "ActCuePointFadeIn", "ActCuePointFadeOut"});
  ShowHintAboutSelectedOptionWithShortcut(Executed(registry));
}

void TMontageView::_ActCustomEndCuePoint(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  if (!TActionRegistry::Executes(registry, enabled, enabled && (clip->m_flags & kCustomEndCueFlag) != 0) ||
      !enabled)
    return;
  // A view setting of the clip, not an undoable step.
  clip->m_flags ^= kCustomEndCueFlag;
  // The flag was flipped directly on the clip, so the closing state and the track area are brought
  // up to date from here.
  m_montage->ResetUnmodifiedClosingMode();
  m_trackArea->OnEndCuePointsChanged();
  m_trackArea->GetClipRect(clip, true);
  m_trackArea->Redraw(true);
}

void TMontageView::_ActAutoFadeInChanges(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  if (!TActionRegistry::Executes(registry, enabled, enabled && (clip->m_flags & kAutoFadeInFlag) != 0) ||
      !enabled)
    return;
  m_montage->ToggleAutoFade(*clip, true);
  // The flag is read again after the toggle, so the hint reports the new state and not the one
  // Executes was given.
  ShowHintAboutToggledOptionWithShortcut(Executed(registry), (clip->m_flags & kAutoFadeInFlag) != 0);
}

void TMontageView::_ActAutoFadeOutChanges(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  if (!TActionRegistry::Executes(registry, enabled, enabled && (clip->m_flags & kAutoFadeOutFlag) != 0) ||
      !enabled)
    return;
  m_montage->ToggleAutoFade(*clip, false);
  ShowHintAboutToggledOptionWithShortcut(Executed(registry), (clip->m_flags & kAutoFadeOutFlag) != 0);
}

// Sets the cue point at offset 0 and ties it to one fade. It does so only when that fade still has
// its manual length.
void TMontageView::CuePointAtFade(const TActionRegistry* registry, bool fadeIn)
{
  TClip* const clip = m_montage ? m_montage->GetClipForAction(m_montage->GetFocusedClip(false)) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  int const flag = fadeIn ? kFadeInCueFlag : kFadeOutCueFlag;
  bool const checked = enabled && (clip->m_flags & flag) != 0;
  if (!TActionRegistry::Executes(registry, enabled, checked) || !enabled)
    return;
  // Chosen again, the cue point stays where it is and no empty step is recorded.
  if (checked && clip->m_cuePoint == 0)
    return;
  // An automatic crossfade owns the fade now: its cue point would not stay.
  bool const own = fadeIn ? clip->m_manualFadeIn == clip->GetFadeInLength()
                          : clip->m_manualFadeOut == clip->GetFadeOutLength();
  // The manual length differs from the length in force, for example 4410 against 8820. The user is
  // told and the cue point is left alone.
  if (!own)
  {
    ExclamMessage(Text("This function has no effect because automatic crossfading is currently being "
                       "activated for this clip."));
    return;
  }
  m_montage->SetCuePoint(*clip, 0, fadeIn ? 1 : 2);
  RefreshActions(registry,
                 {"ActCuePointAtPreGap", "ActCuePointAtCursor", "ActCuePointFadeIn", "ActCuePointFadeOut"});
  ShowHintAboutSelectedOptionWithShortcut(Executed(registry));
}

void TMontageView::_ActCuePointFadeIn(const TActionRegistry* registry)
{
  CuePointAtFade(registry, true);
}

void TMontageView::_ActCuePointFadeOut(const TActionRegistry* registry)
{
  CuePointAtFade(registry, false);
}

// Shows one end of the clip, sized by its fade, on the clip's track alone.
void TMontageView::ZoomOntoFade(const TActionRegistry* registry, bool fadeIn)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  frame_t const rate = m_montage->m_sampleRate;
  frame_t d = fadeIn ? clip->GetFadeInLength() : clip->GetFadeOutLength();
  // Without a fade a tenth of a second is shown, 4410 frames at 44100 Hz.
  if (d <= 0)
    d = rate / 10;
  // The floor is a hundredth of a second. At 44100 Hz a fade of 100 frames is widened to 441, so
  // the view never zooms in on a sliver.
  d = std::max(d, rate / 100);
  // The fade-out range runs backwards from the clip's end and could pass the montage start. With
  // an end of 2000 and d of 4410 it would begin at -2410, so it is held at 0.
  TFrameRange const range = fadeIn ? TFrameRange{clip->m_start, clip->m_start + d}
                                   : TFrameRange{std::max<frame_t>(0, clip->m_end - d), clip->m_end};
  BeginNavigationStep(true, false);
  ShowTracks(clip->m_track, 1);
  m_trackArea->SetVisibleRange(range, 20, false);
  EndNavigationStep();
}

void TMontageView::_ActZoomClipFadeIn(const TActionRegistry* registry)
{
  ZoomOntoFade(registry, true);
}

void TMontageView::_ActZoomClipFadeOut(const TActionRegistry* registry)
{
  ZoomOntoFade(registry, false);
}

void TMontageView::_ActZoomClipSelection(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->CountSelectedClips(-1) > 0;
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  std::vector<TClip*> clips;
  m_montage->GetSelectedClips(clips, -1);
  // front() needs a non-empty list, which the selection count above stands for. Starting from a
  // real clip avoids made-up limits for the minimum and maximum.
  TFrameRange range{clips.front()->m_start, clips.front()->m_end};
  int tracks[2] = {clips.front()->m_track, clips.front()->m_track};
  for (TClip const* clip : clips)
  {
    // The range and the track pair grow to enclose every selected clip. Clips 1000 to 5000 on
    // track 2 and 3000 to 9000 on track 0 give 1000 to 9000 and tracks 0 to 2.
    range.first = std::min(range.first, clip->m_start);
    range.last = std::max(range.last, clip->m_end);
    tracks[0] = std::min(tracks[0], clip->m_track);
    tracks[1] = std::max(tracks[1], clip->m_track);
  }
  m_trackArea->ZoomToRangeAndTracks(range, tracks, 10);
}
