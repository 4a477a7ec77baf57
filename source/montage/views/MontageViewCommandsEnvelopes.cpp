// The montage window's clip envelope and fade commands: enabled with a focused audio clip, the
// point commands only while its active envelope has selected points, the shape commands ticked for
// the current shapes; each runs through the montage's envelope command entry. Also the ribbon's fade
// part toggles and the zoom onto the envelope's range.
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/TRibbonControl.h"
#include "source/montage/ClipEnvelopeCommands.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"

namespace
{
// Each command function answers for its state and carries out the run. It works out whether it is
// enabled and ticked, hands that to TActionRegistry::Executes, and goes on only if the call
// returns true and the command is enabled. Most commands are one-line wrappers that pass an action
// key and a kind number to RunClipEnvelopeCommand, where the kind picks the extra conditions and
// the follow-up refresh. The fade part commands go through EditFadePart to the ribbon instead, and
// the zoom works on the view itself.
constexpr int32_t kLevelEnvelopeKind = 0x20002;

// The envelope the clip's envelope commands act on; null when none is active.
TClipEnvelope const* ActiveEnvelope(TClip const& clip)
{
  // The stored index counts only while it lies inside the list and its envelope has flag bit 0
  // set. With three envelopes, an index of -1 or 3, or an index to an envelope without the bit,
  // falls through to the search.
  int const index = clip.m_activeEnvelope;
  return index >= 0 && index < clip.m_envelopes.Count() && (clip.m_envelopes[index].m_flags & 1)
             ? &clip.m_envelopes[index]
             : clip.m_envelopes.FindActiveEnvelope();
}

// Null while there is no main workspace, so callers test the result before using it.
TRibbonControl* MainRibbon()
{
  TMainWorkspace* const workspace = GetMainWorkspace();
  return workspace ? workspace->GetRibbon() : nullptr;
}
} // namespace

// The kind selects the rules: 0 needs only an audio clip, 1 also selected points, 2 and 3 are
// fade-in and fade-out shapes with a tick, and 4 depends on the edited envelope kind. The key must
// be a name known to g_clipEnvelopeCommands, because the tick is found by comparing command ids.
void TMontageView::RunClipEnvelopeCommand(const TActionRegistry* registry, char const* key, int kind)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  bool enabled = clip && clip->m_mediaType == 0;
  bool checked = false;
  // Looked up only with a valid audio clip, since ActiveEnvelope takes a reference. It can still
  // be null for such a clip, hence the null tests below.
  TClipEnvelope const* const active = enabled ? ActiveEnvelope(*clip) : nullptr;
  // A clip without an active envelope disables the point commands too.
  if (enabled && kind == 1)
    enabled = active && active->HasSelectedPoints(false);
  // The sustain level belongs to the level envelope: only while that is the edited kind.
  if (enabled && kind == 4)
    enabled = m_montage->GetOptions().m_vet == kLevelEnvelopeKind;
  // The tick comes from a level envelope only. While another envelope is active, the shape
  // commands stay enabled but none is ticked.
  if (enabled && (kind == 2 || kind == 3) && active && active->IsLevel())
  {
    int in = 0;
    int out = 0;
    // The shape is read from the side the command is about, and of the two ids only that side's is
    // compared. For kind 3 the fade-out shape goes in, and out is matched against the id of the
    // key, such as ActClipFadeOutLog.
    GetFadeShapeCommandIds(kind == 2 ? active->GetFadeInShape() : active->GetFadeOutShape(), in, out);
    checked =
        (kind == 2 ? in : out) ==
        ActionKeytoCommandId(g_clipEnvelopeCommands, kClipEnvelopeCommandCount, QString::fromLatin1(key));
  }
  // The state has to be complete before this call, as it is handed over here. Nothing above this
  // line changes the montage.
  if (!TActionRegistry::Executes(registry, enabled, checked) || !enabled)
    return;
  // The clip and envelope pointers read above are not used after this call, so the command may
  // change the envelope freely.
  TMontage::ExecuteClipEnvelopeCommand(QString::fromLatin1(key), m_montage);
  // One shape is ticked at a time: its six siblings and the smoothing ask again.
  if (kind == 2)
    RefreshActions(registry, {"ActClipFadeInLinear", "ActClipFadeInSinus", "ActClipFadeInSqRoot",
                              "ActClipFadeInSinusoid", "ActClipFadeInLog", "ActClipFadeInExp",
                              "ActClipFadeInExpPlus", "ActFadeInSmoothing"});
  else if (kind == 3)
    RefreshActions(registry, {"ActClipFadeOutLinear", "ActClipFadeOutSinus", "ActClipFadeOutSqRoot",
                              "ActClipFadeOutSinusoid", "ActClipFadeOutLog", "ActClipFadeOutExp",
                              "ActClipFadeOutExpPlus", "ActFadeOutSmoothing"});
}

void TMontageView::_ActEnvResetAll(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActEnvResetAll", 0);
}

// Kind 4 checks the montage's edited envelope kind, not the clip's active envelope.
void TMontageView::_ActEnvSustain0(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActEnvSustain0", 4);
}

void TMontageView::_ActApplyDefaultFadeIn(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActApplyDefaultFadeIn", 0);
}

void TMontageView::_ActApplyDefaultFadeOut(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActApplyDefaultFadeOut", 0);
}

void TMontageView::_ActSetFadeInTime(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActSetFadeInTime", 0);
}

void TMontageView::_ActSetFadeOutTime(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActSetFadeOutTime", 0);
}

void TMontageView::_ActStoreFadeInDefault(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActStoreFadeInDefault", 0);
}

void TMontageView::_ActStoreFadeOutDefault(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActStoreFadeOutDefault", 0);
}

void TMontageView::_ActStoreXFadeInDefault(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActStoreXFadeInDefault", 0);
}

void TMontageView::_ActStoreXFadeOutDefault(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActStoreXFadeOutDefault", 0);
}

// As kind 0 this asks only for an audio clip, so it is enabled even when the clip has no active
// envelope.
void TMontageView::_ActCopyEnvelope(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActCopyEnvelope", 0);
}

void TMontageView::_ActCopyFadeOut(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActCopyFadeOut", 0);
}

// Kind 1 greys this out as soon as the active envelope has no selected point left.
void TMontageView::_ActEnvDeleteSelPoints(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActEnvDeleteSelPoints", 1);
}

void TMontageView::_ActEnvResetSelectedPoints(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActEnvResetSelectedPoints", 1);
}

void TMontageView::_ActEnvDeselectAllPoints(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActEnvDeselectAllPoints", 1);
}

// The seven fade-in shapes share kind 2, so running one makes the whole group renew its ticks.
void TMontageView::_ActClipFadeInLinear(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeInLinear", 2);
}

void TMontageView::_ActClipFadeInSinus(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeInSinus", 2);
}

void TMontageView::_ActClipFadeInSqRoot(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeInSqRoot", 2);
}

void TMontageView::_ActClipFadeInSinusoid(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeInSinusoid", 2);
}

void TMontageView::_ActClipFadeInExp(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeInExp", 2);
}

void TMontageView::_ActClipFadeInExpPlus(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeInExpPlus", 2);
}

void TMontageView::_ActClipFadeInLog(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeInLog", 2);
}

// Kind 3 is the fade-out counterpart: it reads the fade-out shape and refreshes only the fade-out
// actions.
void TMontageView::_ActClipFadeOutLinear(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeOutLinear", 3);
}

void TMontageView::_ActClipFadeOutSinus(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeOutSinus", 3);
}

void TMontageView::_ActClipFadeOutSqRoot(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeOutSqRoot", 3);
}

void TMontageView::_ActClipFadeOutSinusoid(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeOutSinusoid", 3);
}

void TMontageView::_ActClipFadeOutExp(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeOutExp", 3);
}

void TMontageView::_ActClipFadeOutExpPlus(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeOutExpPlus", 3);
}

void TMontageView::_ActClipFadeOutLog(const TActionRegistry* registry)
{
  RunClipEnvelopeCommand(registry, "ActClipFadeOutLog", 3);
}

void TMontageView::_ActEnvNewPoint(const TActionRegistry* registry)
{
  // The point commands of the envelope under the mouse belong to the track area's gestures; the
  // window only tells whether there is a clip for them.
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  // The result is dropped on purpose of the above: only the state is reported, and a run does
  // nothing further here.
  TActionRegistry::Executes(registry, clip && clip->m_mediaType == 0);
}

void TMontageView::_ActEnvDeletePoint(const TActionRegistry* registry)
{
  _ActEnvNewPoint(registry);
}

void TMontageView::_ActEnvResetPoint(const TActionRegistry* registry)
{
  _ActEnvNewPoint(registry);
}

// The tick mirrors the ribbon while the enabled state depends on the clip alone. Without a ribbon
// the command is therefore enabled and unticked, and running it has no effect.
void TMontageView::EditFadePart(const TActionRegistry* registry, bool fadeIn)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  TRibbonControl* const ribbon = MainRibbon();
  bool const enabled = clip && clip->m_mediaType == 0;
  bool const checked =
      ribbon && (fadeIn ? ribbon->IsFirstEnvelopePartChecked() : ribbon->IsSecondEnvelopePartChecked());
  if (!TActionRegistry::Executes(registry, enabled, checked) || !enabled || !ribbon)
    return;
  // True is passed whatever the current tick, so choosing a part that is already ticked asks for
  // it to be shown again, not hidden.
  if (fadeIn)
    ribbon->ShowEnvelopeSectionFirstPart(true);
  else
    ribbon->ShowEnvelopeSectionSecondPart(true);
}

void TMontageView::_ActEditFadeIn(const TActionRegistry* registry)
{
  EditFadePart(registry, true);
}

void TMontageView::_ActEditFadeOut(const TActionRegistry* registry)
{
  EditFadePart(registry, false);
}

void TMontageView::_ActZoomEnvelope(const TActionRegistry* registry)
{
  TClip* const clip = m_montage ? m_montage->GetFocusedClip(false) : nullptr;
  bool const enabled = clip && clip->m_mediaType == 0;
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  // Safe to dereference the clip only after the enabled test above.
  TClipEnvelope const* const active = ActiveEnvelope(*clip);
  TRibbonControl* const ribbon = MainRibbon();
  // The range between the fades is used only when the level envelope is active and the ribbon's
  // first part is ticked. In every other case, a missing ribbon included, the zoom goes to the
  // clip as a whole.
  if (active && active->m_kind == kLevelEnvelopeKind && ribbon && ribbon->IsFirstEnvelopePartChecked())
  {
    // The level between the fades, or the whole clip when the fades fill it.
    TFrameRange range{clip->m_start + clip->GetFadeInLength(), clip->m_end - clip->GetFadeOutLength()};
    // Both ends are inclusive. A clip from 1000 to 4999 with fades of 1500 and 1000 frames gives
    // 2500 to 3999; with two fades of 2000 it gives 3000 to 2999, which is empty, so the clip's
    // own range is taken. A single remaining frame, first equal to last, is still kept.
    if (range.first > range.last)
      range = {clip->m_start, clip->m_end};
    // The track change and the range change sit in one navigation step. The step must be closed
    // before returning, so no early exit belongs between the two calls.
    BeginNavigationStep(true, false);
    ShowTracks(clip->m_track, 1);
    m_trackArea->SetVisibleRange(range, 5, false);
    EndNavigationStep();
    return;
  }
  // The clip for action may differ from the focused one or be null, and with null nothing is
  // zoomed.
  if (TClip* const target = m_montage->GetClipForAction(clip))
    ZoomToClip(*target);
}
