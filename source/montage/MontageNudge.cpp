/*
 * Turns one nudge request, given as a target number, a signed kind and a value, into a small edit
 * of the montage. ComputeNudgeStep first converts kind and value into frames, gain and point
 * amounts. TMontage::Nudge then finds the clip to act on and either does the edit itself or hands
 * it to the fade, selection or envelope helper. NudgeFromRemote is a second entrance that maps a
 * controller's step and signed amount onto the same call. Edits of clip envelopes change the
 * points under the montage's critical section, then notify, then record an undo step from copies
 * taken beforehand.
 */
#include "source/montage/MontageNudge.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TCriticalSection.h"
#include "core/text/QStringUtilities.h"
#include "source/documents/AudioClipboard.h"
#include "source/montage/ClipEnvelope.h"
#include "source/montage/ClipEnvelopeCommands.h"
#include "source/montage/ClipOperations.h"
#include "source/montage/IMontageWindow.h"
#include "source/montage/MontageOptions.h"
#include "source/montage/TClip.h"
#include "source/montage/TClipMoveState.h"
#include "source/montage/TClipResizeState.h"
#include "source/montage/TCrossfadeResizer.h"
#include "source/montage/TMontage.h"
#include "source/transport/TPlaybackOutputStream.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace
{
constexpr int kSelectionChanged = 25;
constexpr int kFadeInNudged = 38;
constexpr int kFadeOutNudged = 39;
constexpr int kNudgeTargetChanged = 98;
constexpr int kClipEnvelopeChanged = 37;
constexpr int32_t kLevelKind = 0x20002;
constexpr int32_t kPanKind = 0x10001;
// A step beyond this many frames is no nudge (an infinite or absurd controller value).
constexpr double kMostNudgeFrames = 1e12;

char const* const kNeedSingleClip =
    "The operation could not be carried out: a single clip needs to be selected.";
char const* const kNoSelectedClip =
    "The operation could not be carried out because there is no selected clip.";
char const* const kNeedFocus = "Put the focus on a clip before using the Nudge function.";

// One hook shared by all montages. The function-local static is built on first use, so installing
// it does not depend on the order in which other statics are initialised.
std::function<void()>& RemoteRefreshHook()
{
  static std::function<void()> hook;
  return hook;
}

void ShowInfo(char const* text)
{
  g_showAutoCloseInfo(Translate(text), 2000);
}

void ShowWarning(char const* text)
{
  MessOk(Translate(text), QString());
}

// The targets that act on the clip for action and refuse without one.
bool NeedsSingleClip(int target)
{
  // Must stay in line with the switch in Nudge: the cases listed here dereference the clip with no
  // check of their own. Targets 1, 12, 14 and 17 need a clip too, but Nudge refuses them
  // separately because they show another message or none.
  switch (target)
  {
  case 2:
  case 3:
  case 4:
  case 5:
  case 6:
  case 11:
  case 13:
  case 16:
    return true;
  default:
    return false;
  }
}

long ClipValue(TClip* clip)
{
  return static_cast<long>(reinterpret_cast<intptr_t>(clip));
}
} // namespace

// The magnitude of kind picks the scale and its sign the direction; value multiplies the step.
// With a time option of 0.01 s at 44100 Hz, kind 2 and value 1 give 441 frames, kind 3 gives 4410
// and kind 1 gives 44. A kind outside -4 to 4 returns the default step.
TNudgeStep ComputeNudgeStep(int target, int kind, double value, int sampleRate,
                            TGlobalMontageOptions const& options)
{
  TNudgeStep step;
  double const T = options.nudgeTimeAsSeconds;
  // The option is a linear factor and has to be above zero for the logarithm. Working in decibels
  // makes the scales powers of it: kind 2 with value 1 gives back the factor itself, kind 3 its
  // cube and kind 1 its square root.
  double const D = 20.0 * std::log10(options.nudgeLevelStep);
  double const v = value;
  switch (kind < 0 ? -kind : kind)
  {
  case 0:
    step.seconds = T;
    step.db = D;
    break;
  case 1:
    step.seconds = T * v / 10;
    step.db = D * v * 0.5;
    step.point = v / 500;
    break;
  case 2:
    step.seconds = T * v;
    step.db = D * v;
    step.point = v / 50;
    break;
  case 3:
    // For target 15 the large step is a fixed second, whatever the option and the value say.
    step.seconds = target == 15 ? 1.0 : T * v * 10;
    step.db = D * v * 3;
    step.point = v / 5;
    break;
  case 4:
    step.seconds = T * v / 100;
    step.db = D * v / 10;
    step.point = v / 5000;
    break;
  default:
    return TNudgeStep{};
  }
  step.gain = std::pow(10.0, step.db / 20);
  // Time and point amounts change sign, while the gain turns into its reciprocal: a factor of 1.25
  // upwards becomes 0.8 downwards, so opposite nudges cancel out.
  if (kind < 0)
  {
    step.seconds = -step.seconds;
    step.point = -step.point;
    step.gain = 1 / step.gain;
  }
  double const frames = std::round(step.seconds * sampleRate);
  // The test comes before the cast because converting an infinite, NaN or too large double to an
  // integer is undefined. Such a step becomes 0 frames, which Nudge refuses.
  step.frames = std::fabs(frames) <= kMostNudgeFrames ? static_cast<frame_t>(frames) : 0;
  return step;
}

void TMontage::SetRemoteRefreshHook(std::function<void()> hook)
{
  RemoteRefreshHook() = std::move(hook);
}

void TMontage::SetFocusedMarker(TMarker const* marker)
{
  // The id is kept instead of the pointer, with 0 for no marker, so nothing here dangles once the
  // marker is gone.
  m_focusedMarkerId = marker ? marker->GetId() : 0;
  SetNudgeTarget(10, false);
}

void TMontage::SetNudgeTarget(int target, bool isExplicit)
{
  // An implicit change, such as focusing a marker, counts only while m_ant is on and the target
  // differs. An explicit one always goes through, so it notifies even when the target stays the
  // same.
  if (!isExplicit && (!m_options.m_ant || target == m_options.m_editMode))
    return;
  m_options.m_editMode = target;
  SendNotification(kNudgeTargetChanged);
  if (RemoteRefreshHook())
    RemoteRefreshHook()();
  // The hint comes after the target is set and does not undo it: the target stays chosen and a
  // clip can be focused later.
  if (isExplicit && NeedsSingleClip(target) && !GetFocusedClip(false))
    ShowInfo(kNeedFocus);
}

bool TMontage::NudgeFromRemote(int step, int target, double x)
{
  if (step < 0 || step > 2 || std::isnan(x))
    return false;
  // Steps 0 to 2 become kinds 1 to 3, and the sign of x moves into the kind because Nudge takes no
  // negative value. Step 1 with x = -0.5 thus calls Nudge with kind -2 and value 0.5.
  int const magnitude = step + 1;
  return Nudge(target, x > 0 ? magnitude : -magnitude, false, std::fabs(x));
}

bool TMontage::Nudge(int target, int kind, bool interactive, double value)
{
  // Written as a negated comparison so that NaN is refused along with negative values.
  if (kind < -4 || kind > 4 || !(value >= 0))
    return false;
  // Kind 0 is a command and not a movement: it applies the default fade (4, 5) or resets an
  // envelope (11, 13). Other targets have no such command.
  if (kind == 0 && target != 4 && target != 5 && target != 11 && target != 13)
    return false;
  TNudgeStep const step = ComputeNudgeStep(target, kind, value, m_sampleRate, GlobalMontageOptions());
  frame_t const frames = step.frames;
  // This holds for every target, also for those that go on to use only the gain or point amount.
  if (frames == 0)
    return false;

  TClip* const clip = GetClipForAction(GetFocusedClip(false));
  // Targets 7, 8, 9, 10 and 15 may go on without a clip, as their cases never touch it.
  if (!clip)
  {
    if (NeedsSingleClip(target))
    {
      if (interactive)
        ShowInfo(kNeedSingleClip);
      return false;
    }
    if (target == 12 || target == 14 || target == 17)
    {
      if (interactive && target != 17)
        ShowInfo(kNoSelectedClip);
      return false;
    }
    if (target == 1)
    {
      if (interactive)
        ShowInfo(kNeedFocus);
      return false;
    }
  }

  switch (target)
  {
  case 1:
  {
    TClipMoveState state(*this, m_window, *clip, 3,
                         clip->IsSelected() && GlobalMontageOptions().snapXFadeToWaveform, false, false,
                         false, false);
    frame_t offset = frames;
    state.ConstrainOffset(offset);
    // ConstrainOffset may cut the offset down to 0. The move is then skipped, but AdjustOffset
    // still ends the operation and supplies the result.
    if (offset != 0)
      state.MoveTo(offset);
    return state.AdjustOffset(1);
  }
  case 2:
  case 3:
  {
    bool const left = target == 2;
    TClipResizeState state(*this, m_window, *clip, left ? 5 : 10, 3, false, true);
    frame_t offset = frames;
    state.ClampOffset(offset, -1);
    // An edge already at its limit leaves nothing to move, so the state is dropped without a
    // commit and no undo step arises.
    if (offset == 0)
      return false;
    state.MoveEdgeTo(offset);
    return state.Commit(1, left ? "k_nudge_clipLeftEdge" : "k_nudge_clipRightEdge");
  }
  case 4:
  case 5:
    if (kind == 0)
      return m_window &&
             m_window->RunViewAction(target == 4 ? "ActApplyDefaultFadeIn" : "ActApplyDefaultFadeOut");
    return NudgeFade(*clip, target == 5, frames);
  case 7:
  {
    frame_t const before = GetCursorPosition();
    SetCursor(before + frames, BUserIntent);
    if (m_window)
      m_window->EnsureVisible(GetCursorPosition());
    // The position is read back rather than assumed, so a cursor that could not move reports
    // failure.
    return GetCursorPosition() != before;
  }
  case 8:
  case 9:
    return NudgeSelectionEdge(target == 9, frames, interactive);
  case 10:
  {
    TMarker const* const marker = GetFocusedMarker();
    if (!marker)
    {
      if (interactive)
        ShowWarning("You must click to select a marker before you can nudge it.");
      return false;
    }
    return MoveMarker(marker->GetId(), std::max<frame_t>(marker->GetPosition() + frames, 0), true);
  }
  case 11:
    if (kind != 0)
      break;
    {
      // Only an existing pan envelope is reset: the command acts on the active envelope.
      TClipEnvelope const* pan = nullptr;
      clip->m_envelopes.FindByKind(kPanKind, &pan, nullptr);
      if (!pan)
        return false;
      clip->SetEnvelopeActive(kPanKind, -1, 0);
    }
    return m_window && m_window->RunViewAction("ActEnvResetAll");
  case 13:
    if (kind == 0)
      return m_window && m_window->RunViewAction("ActEnvSustain0");
    break;
  case 15:
  {
    // Limits the step to what the 32-bit counter takes. The lower bound is one above the minimum
    // so that the negated value fits as well.
    frame_t const limited = std::clamp<frame_t>(frames, std::numeric_limits<int32_t>::min() + 1,
                                                std::numeric_limits<int32_t>::max());
    g_playbackOffsetPending.fetch_sub(static_cast<int32_t>(limited));
    return true;
  }
  case 6:
  {
    TClip* partner = nullptr;
    TClip* focused = nullptr;
    GetFocusedCrossfade(partner, focused);
    // Only focused is tested, so GetFocusedCrossfade has to set both pointers or leave focused
    // null.
    if (!focused)
      return false;
    TCrossfadeResizer resizer(*this, m_window, *partner, *focused, nullptr);
    // The end is inclusive, hence the + 1. A partner ending at 9999 and a clip starting at 9000
    // overlap by 1000 frames; a nudge of -441 makes that 559, and one of -2000 stops at 0.
    resizer.Resize(std::max<frame_t>(frames + partner->m_end + 1 - focused->m_start, 0), false);
    // Mergeable at once, as the other nudges: a run of them is one step.
    return resizer.Finish(true, true, 0);
  }
  default:
    break;
  }
  // Reached by 12, 14, 16 and 17, and by 11 and 13 when kind is not 0.
  return NudgeEnvelopePoints(*clip, target, step);
}

bool TMontage::NudgeEnvelopePoints(TClip& clip, int target, TNudgeStep const& step)
{
  // 11, 13, 16 nudge the envelope of their kind; 12, 14, 17 too but make a missing one (14 falls back
  // to a single level envelope first). 13 and 14 multiply by the gain, the others add the value.
  int32_t kind = 0;
  switch (target)
  {
  case 11:
  case 12:
    kind = kPanKind;
    break;
  case 13:
  case 14:
  case 16:
  case 17:
    kind = kLevelKind;
    break;
  default:
    return false;
  }
  auto const find = [&clip](int32_t wanted)
  {
    TClipEnvelope const* found = nullptr;
    clip.m_envelopes.FindByKind(wanted, &found, nullptr);
    return found ? clip.m_envelopes.IndexOf(found) : -1;
  };
  // The clip's state before: an envelope made here is undone with the step.
  TEnvelopeList const listBefore = clip.m_envelopes;
  TManualFades const fadesBefore = TManualFades::Of(clip);
  frame_t const cueBefore = clip.m_cuePoint;
  auto const make = [this, &clip](int32_t wanted)
  {
    clip.AddEnvelope(wanted);
    SendNotification(kClipEnvelopeChanged, ClipValue(&clip));
  };
  int index = find(kind);
  if (index < 0)
  {
    if (target == 11 || target == 13 || target == 16)
    {
      if (target == 11)
        make(kPanKind);
      // A clip with one level curve for both channels nudges that one, as target 14 does (also
      // for 11, whose new pan envelope then stays neutral).
      if (find(2) >= 0)
      {
        target = 14;
        kind = 2;
      }
      else if (target != 11)
        make(kLevelKind);
    }
    else if (target == 14)
      kind = 2;
    else
      make(kind);
    // Looked up again because the envelope may have just been added or the kind switched.
    index = find(kind);
    if (index < 0)
      return false;
  }
  // Has to follow the fallback above, which may have rewritten the target: a 16 that ended up on
  // kind 2 now multiplies by the gain instead of adding the point amount.
  bool const multiply = target == 13 || target == 14;
  float const amount = float(multiply ? step.gain : step.point);
  // With other clips selected their envelopes of the kind change too, as the envelope action's
  // multi-clip editing does it.
  TClipEnvelopeAssistant editing(clip, index, false, -1);
  if (editing.CollectSelectedClips())
    return editing.ChangeLevels(clip.m_envelopes[index], multiply, amount) != 0 && editing.Commit(0, true);
  {
    // The inner block releases the lock before the notification, so subscribers do not run while
    // it is held.
    TScopedCriticalSection const lock(GetCriticalSection());
    clip.m_envelopes[index].ChangePointLevels(multiply, amount);
  }
  SendNotification(kClipEnvelopeChanged, ClipValue(&clip));
  // The whole list is recorded, so that an envelope made here goes with the step and a run merges.
  return ChangeClipEnvelopeSet(0, clip, listBefore, fadesBefore, Translate("Modify envelope"), true,
                               &cueBefore);
}

bool TMontage::NudgeFade(TClip& clip, bool fadeOut, frame_t frames)
{
  TClipEnvelope const* found = nullptr;
  TClipEnvelope const* partnerFound = nullptr;
  clip.m_envelopes.FindByKind(kLevelKind, &found, &partnerFound);
  if (!found)
    return false;
  // Indices are kept because the edit goes through the clip's own list, while the lookup returns
  // const pointers. The partner index stays -1 when there is no second envelope, which later
  // decides the kind of undo step.
  int const index = clip.m_envelopes.IndexOf(found);
  int const partnerIndex =
      partnerFound && partnerFound != found ? clip.m_envelopes.IndexOf(partnerFound) : -1;
  TEnvelopeList const listBefore = clip.m_envelopes;
  TClipEnvelope const envelopeBefore = *found;
  TManualFades const fadesBefore = TManualFades::Of(clip);
  frame_t const cueBefore = clip.m_cuePoint;
  frame_t const sourceLength = clip.m_sourceEnd - clip.m_sourceStart;
  bool moved = false;
  bool partnerMoved = false;
  {
    TScopedCriticalSection const lock(GetCriticalSection());
    auto const move = [&](TClipEnvelope& envelope)
    {
      int const point = envelope.FindFadePointIndex(fadeOut);
      return point >= 0 && envelope.MovePoint(sourceLength, point, frames, false, false, 0.0f,
                                              &m_fadeTemplates, nullptr, m_options.m_fadeEditMode);
    };
    moved = move(clip.m_envelopes[index]);
    if (partnerIndex >= 0)
      partnerMoved = move(clip.m_envelopes[partnerIndex]);
    // The clip's stored fade lengths follow the moved points, and with the matching flag the cue
    // point follows the fade. It counts from the source start: with a source from 1000 to 51000
    // and a fade-out of 4410, the cue lands at 45590.
    if (moved || partnerMoved)
    {
      if (fadeOut)
      {
        clip.UpdateManualFadeOut();
        if (clip.m_flags & 0x020)
          clip.m_cuePoint = clip.m_sourceEnd - clip.m_manualFadeOut - clip.m_sourceStart;
      }
      else
      {
        clip.UpdateManualFadeIn();
        if (clip.m_flags & 0x010)
          clip.m_cuePoint = clip.m_manualFadeIn;
      }
    }
  }
  if (moved)
    SendNotification(fadeOut ? kFadeOutNudged : kFadeInNudged, ClipValue(&clip));
  // A pair of envelopes is recorded as a whole set so that one undo restores both; a single
  // envelope needs only its own earlier copy.
  if (partnerIndex >= 0)
  {
    if (!moved && !partnerMoved)
      return false;
    return ChangeClipEnvelopeSet(1, clip, listBefore, fadesBefore,
                                 Translate(fadeOut ? "Change fade-out length" : "Change fade-in length"),
                                 true, &cueBefore);
  }
  if (!moved)
    return false;
  return ModifyEnvelope(1, clip, index, envelopeBefore, fadesBefore, cueBefore, 0, true,
                        fadeOut ? "k_nudge_clipFadeOut" : "k_nudge_clipFadeIn");
}

bool TMontage::NudgeSelectionEdge(bool end, frame_t frames, bool interactive)
{
  if (!HasSelection())
  {
    if (interactive)
      ShowWarning("You must define a selection before you can nudge a selection edge.");
    return false;
  }
  if (GetTimeSelectionTrack() < 0)
    return false;
  frame_t& edge = end ? m_selectionEnd : m_selectionStart;
  frame_t const moved = std::max<frame_t>(edge + frames, 0);
  // An edge already at 0 and nudged further left ends here, with no notification and no scrolling.
  if (moved == edge)
    return false;
  edge = moved;
  SendNotification(kSelectionChanged, static_cast<long>(m_selectionStart),
                   static_cast<double>(m_selectionEnd));
  if (m_window)
    m_window->EnsureVisible(moved);
  return true;
}
