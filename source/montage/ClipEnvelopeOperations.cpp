/*
 * Builds the undo steps for a clip's envelopes, fades, cue point and pan mode, and the TMontage
 * starters that submit them to the history. The envelope steps are made after the clip has already
 * changed: they carry the state from before, Execute compares and announces, and Swap trades the
 * stored state with the clip's. The auto fade, cue point and pan mode steps make their change in
 * Execute itself. Clip data is exchanged under the montage's mutex, and notifications go out after
 * it is released. Merging lets the newer step take over the older one's stored state, so one undo
 * spans both.
 */
#include "source/montage/ClipEnvelopeOperations.h"

#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TCriticalSection.h"
#include "source/montage/MontageOperationKinds.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QCoreApplication>

#include <cstring>
#include <utility>

namespace
{
constexpr int kClipEnvelopeChanged = 37;
// The third argument of this notification is 0 when TOp_SetCuePoint reports its own run, and 1
// when the cue point was moved by an envelope swap or by being tied to a fade.
constexpr int kCuePointChanged = 40;
constexpr int kClipEnvelopeSetChanged = 41;
constexpr int kPanModeChanged = 42;

QString Translate(char const* text)
{
  return QCoreApplication::translate("AudioMontage", text);
}

QString ClipNameDescription(TClip const& clip)
{
  return Translate("Clip Name: \"%1\"").arg(clip.GetDisplayName());
}

// Serves only as a key: where long has 32 bits, the upper half of the address is dropped. The
// merge methods therefore compare the clip pointers themselves.
long ClipKey(TClip const& clip)
{
  return static_cast<long>(reinterpret_cast<intptr_t>(&clip));
}

// XOR makes the key independent of the order of the clips: 0x10 and 0x30 give 0x20 either way
// round. An empty list gives 0, and a clip listed twice cancels itself out. Different sets can
// share a key, so the merge compares the full lists.
long ClipsKey(std::vector<TClip*> const& clips)
{
  uint64_t key = 0;
  for (TClip const* clip : clips)
    key ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(clip));
  return static_cast<int32_t>(static_cast<uint32_t>(key));
}

// A null context string counts as empty, so two steps without a context match.
bool SameContext(TOperation const& a, TOperation const& b)
{
  char const* x = a.GetContext().c_str();
  char const* y = b.GetContext().c_str();
  return std::strcmp(x ? x : "", y ? y : "") == 0;
}

long ClipValue(TClip* clip)
{
  return static_cast<long>(reinterpret_cast<intptr_t>(clip));
}

// The static is built on first use and stays empty until SetFadeChangeHint fills it, so there is
// one hint for the whole process.
TFadeChangeHint& FadeChangeHint()
{
  static TFadeChangeHint hint;
  return hint;
}
} // namespace

// The running number goes on across clips and is what ties an envelope to its slot in a
// TEnvelopeList. If the first clip has two envelopes of the kind and the second has one, they get
// 0 and 1, then 2. Collecting and swapping both go through here, so their numbering agrees as long
// as the clips and their envelopes stay the same.
void ForEachEnvelopeOfKind(std::vector<TClip*> const& clips, int32_t kind,
                           std::function<void(TClip& clip, int index, int number)> const& f)
{
  int number = 0;
  TClip const* previous = nullptr;
  for (TClip* clip : clips)
  {
    // Only neighbouring duplicates are skipped; a clip that comes back later in the list is
    // visited again.
    if (clip == previous)
      continue;
    previous = clip;
    TClipEnvelope const* first = nullptr;
    TClipEnvelope const* partner = nullptr;
    clip->m_envelopes.FindByKind(kind, &first, &partner);
    // When both results are the same envelope, the second is replaced by null so that it is not
    // numbered twice. A clip without the kind uses up no number.
    for (TClipEnvelope const* found : {first, partner == first ? nullptr : partner})
      if (found)
        f(*clip, clip->m_envelopes.IndexOf(found), number++);
  }
}

// Appends to what the list already holds, in the numbering of ForEachEnvelopeOfKind. The copies
// are stored without curves; whoever puts one back into a clip has to call UpdateCurve.
void CollectEnvelopes(std::vector<TClip*> const& clips, TEnvelopeList& list, int32_t kind)
{
  ForEachEnvelopeOfKind(clips, kind,
                        [&list](TClip& clip, int index, int) { list.Append(clip.m_envelopes[index]); });
  list.FreeCurves();
}

void SetFadeChangeHint(TFadeChangeHint hint)
{
  FadeChangeHint() = std::move(hint);
}

// Does nothing while no hint is set. The clip is passed by its uid, not by pointer.
void TellFadeChanged(TMontage& montage, TClip const& clip, int kind)
{
  if (FadeChangeHint())
    FadeChangeHint()(montage, clip.m_uid, kind);
}

// One envelope.

TOp_ModifyEnvelope::TOp_ModifyEnvelope(TMontage& montage, TClip& clip, int envelopeIndex,
                                       TClipEnvelope const& before, TManualFades const& fadesBefore,
                                       frame_t cuePointBefore, int extraEvent)
    : TSwapOperation(g_kindModifyEnvelope, montage.GetHistory(), ClipKey(clip), 0), m_montage(montage),
      m_clip(&clip), m_envelopeIndex(envelopeIndex), m_otherEnvelope(before), m_otherManualFades(fadesBefore),
      m_otherCuePoint(cuePointBefore), m_extraEvent(extraEvent)
{
  // Stored envelopes are kept without their curve; Swap rebuilds it once the envelope is back in
  // the clip.
  m_otherEnvelope.FreeCurve();
}

QString TOp_ModifyEnvelope::GetDetailedDescription() const
{
  // The index is checked because the text reads the clip's present envelope list, which may have
  // become shorter; the general wording is then used.
  bool const level = m_envelopeIndex >= 0 && m_envelopeIndex < m_clip->m_envelopes.Count() &&
                     m_clip->m_envelopes[m_envelopeIndex].IsLevel();
  return (level ? Translate("Modify level envelope of clip \"%1\"")
                : Translate("Modify envelope of clip \"%1\""))
      .arg(m_clip->GetDisplayName());
}

// An extra event of 0 means none; otherwise it goes out ahead of the envelope change.
void TOp_ModifyEnvelope::Notify()
{
  if (m_extraEvent)
    m_montage.SendNotification(m_extraEvent, ClipValue(m_clip));
  m_montage.SendNotification(kClipEnvelopeChanged, ClipValue(m_clip));
}

// The clip already holds the new envelope, so this only checks that it differs from the stored one
// and tells the listeners. Fades and cue point are not part of the comparison.
bool TOp_ModifyEnvelope::Execute(int notify)
{
  if (m_envelopeIndex < 0 || m_envelopeIndex >= m_clip->m_envelopes.Count() ||
      m_clip->m_envelopes[m_envelopeIndex].IsEqual(m_otherEnvelope))
    return false;
  if (notify)
    Notify();
  return true;
}

// The same exchange serves undo and redo, since each run leaves the opposite state stored. The
// index is not checked here, so the envelope list must be in the same shape as when Execute
// accepted it.
void TOp_ModifyEnvelope::Swap(int notify)
{
  bool level = false;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    TClipEnvelope& envelope = m_clip->m_envelopes[m_envelopeIndex];
    std::swap(envelope, m_otherEnvelope);
    // The envelope just came from storage without a curve, so it is rebuilt before the lock is
    // released.
    envelope.UpdateCurve();
    m_otherEnvelope.FreeCurve();
    m_otherManualFades.SwapWith(*m_clip);
    // Only a level envelope brings the cue point with it. The result is kept in a local because
    // the notification is sent after the lock is gone.
    level = envelope.IsLevel();
    if (level)
      std::swap(m_otherCuePoint, m_clip->m_cuePoint);
  }
  if (level && notify)
    m_montage.SendNotification(kCuePointChanged, ClipValue(m_clip), 1);
  if (notify)
    Notify();
}

bool TOp_ModifyEnvelope::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_ModifyEnvelope*>(&older);
  if (!previous || previous->m_clip != m_clip || !SameContext(*this, older) ||
      previous->m_envelopeIndex != m_envelopeIndex)
    return false;
  // This step holds the state between the two changes and the older one holds the state before
  // both. For changes A to B to C, it stored B and now takes A, so undo goes from C straight to A.
  m_otherEnvelope = previous->m_otherEnvelope;
  m_otherCuePoint = previous->m_otherCuePoint;
  m_otherManualFades = previous->m_otherManualFades;
  return true;
}

// The level of several clips.

TOp_ModifyMultiLevels::TOp_ModifyMultiLevels(TMontage& montage, int32_t kind, TEnvelopeList const& before,
                                             std::vector<TClip*> clips)
    : TSwapOperation(g_kindModifyMultiLevels, montage.GetHistory(), ClipsKey(clips), 0), m_montage(montage),
      m_kind(kind), m_otherEnvelopes(before), m_targetClips(std::move(clips))
{
  // The base class has already computed the key from the clips by the time the list is moved into
  // the member, because bases are initialised first.
  m_otherEnvelopes.FreeCurves();
}

bool TOp_ModifyMultiLevels::Execute(int notify)
{
  TEnvelopeList current;
  CollectEnvelopes(m_targetClips, current, m_kind);
  // Envelopes are matched by position, so a different count means the two lists cannot be compared
  // and the step is refused, as it is when nothing was found or nothing changed.
  if (current.Count() == 0 || current.Count() != m_otherEnvelopes.Count() ||
      current.IsEqual(m_otherEnvelopes))
    return false;
  if (notify)
    for (TClip* clip : m_targetClips)
      m_montage.SendNotification(kClipEnvelopeChanged, ClipValue(clip));
  return true;
}

void TOp_ModifyMultiLevels::Swap(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    ForEachEnvelopeOfKind(m_targetClips, m_kind,
                          [this](TClip& clip, int index, int number)
                          {
                            // Envelopes beyond the stored ones have no counterpart and are left as
                            // they are.
                            if (number >= m_otherEnvelopes.Count())
                              return;
                            TClipEnvelope& envelope = clip.m_envelopes[index];
                            std::swap(envelope, m_otherEnvelopes[number]);
                            envelope.UpdateCurve();
                            m_otherEnvelopes[number].FreeCurve();
                          });
  }
  if (notify)
    for (TClip* clip : m_targetClips)
      m_montage.SendNotification(kClipEnvelopeChanged, ClipValue(clip));
}

bool TOp_ModifyMultiLevels::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_ModifyMultiLevels*>(&older);
  // The clip lists must match in order as well as content, because the stored envelopes are
  // addressed by their position.
  if (!previous || previous->m_kind != m_kind || previous->m_targetClips != m_targetClips)
    return false;
  m_otherEnvelopes = previous->m_otherEnvelopes;
  return true;
}

// The whole envelope list.

TOp_ChangeClipEnvelopeSet::TOp_ChangeClipEnvelopeSet(TMontage& montage, TClip& clip,
                                                     TEnvelopeList const& before,
                                                     TManualFades const& fadesBefore, QString description,
                                                     frame_t const* cuePointBefore)
    : TSwapOperation(g_kindChangeClipEnvelopeSet, montage.GetHistory(), ClipKey(clip), 0), m_montage(montage),
      m_clip(&clip), m_otherEnvelopes(before), m_otherManualFades(fadesBefore),
      m_otherCuePoint(cuePointBefore ? *cuePointBefore : clip.m_cuePoint),
      m_description(std::move(description))
{
  // When no earlier cue point was passed, the clip's current one is stored, so the first swap
  // leaves the cue point in place if it has not moved since.
  m_otherEnvelopes.FreeCurves();
}

QString TOp_ChangeClipEnvelopeSet::GetDetailedDescription() const
{
  return ClipNameDescription(*m_clip);
}

bool TOp_ChangeClipEnvelopeSet::Execute(int notify)
{
  // The envelope list has been changed by the caller, so the active envelope is looked up afresh
  // before listeners are told. They are told even when the comparison below finds no difference.
  m_clip->FindActiveEnvelope();
  if (notify)
    m_montage.SendNotification(kClipEnvelopeSetChanged, ClipValue(m_clip));
  return !m_clip->m_envelopes.IsEqual(m_otherEnvelopes);
}

void TOp_ChangeClipEnvelopeSet::Swap(int notify)
{
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    std::swap(m_clip->m_envelopes, m_otherEnvelopes);
    m_clip->m_envelopes.UpdateCurves();
    m_otherEnvelopes.FreeCurves();
    m_otherManualFades.SwapWith(*m_clip);
    std::swap(m_otherCuePoint, m_clip->m_cuePoint);
    // Has to follow the exchange, so that the lookup runs on the list the clip now owns.
    m_clip->FindActiveEnvelope();
  }
  // Sent whatever notify says, unlike the envelope set notification after it.
  m_montage.SendNotification(kCuePointChanged, ClipValue(m_clip), 1);
  if (notify)
    m_montage.SendNotification(kClipEnvelopeSetChanged, ClipValue(m_clip));
}

bool TOp_ChangeClipEnvelopeSet::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_ChangeClipEnvelopeSet*>(&older);
  if (!previous || previous->m_clip != m_clip)
    return false;
  // The merged step undoes to the state before the older one: its fades and cue point too.
  m_otherEnvelopes = previous->m_otherEnvelopes;
  m_otherManualFades = previous->m_otherManualFades;
  m_otherCuePoint = previous->m_otherCuePoint;
  return true;
}

// Automatic fades.

TOp_AutoFadeToggle::TOp_AutoFadeToggle(TMontage& montage, TClip& clip, bool fadeIn)
    : TSwapOperation(g_kindAutoFadeToggle, montage.GetHistory(), ClipKey(clip), 0), m_montage(montage),
      m_clip(&clip), m_fadeIn(fadeIn), m_otherManualFades(TManualFades::Of(clip))
{
}

QString TOp_AutoFadeToggle::GetDetailedDescription() const
{
  return ClipNameDescription(*m_clip);
}

// Changes the clip directly, and notify is not used. The flag is flipped first, so the length
// stored as the manual fade is the one the clip reports in its new mode. The manual fades from
// before were saved when the step was built.
bool TOp_AutoFadeToggle::Execute(int)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  if (m_fadeIn)
  {
    m_clip->m_flags ^= 0x001;
    m_clip->m_manualFadeIn = m_clip->GetFadeInLength();
  }
  else
  {
    m_clip->m_flags ^= 0x002;
    m_clip->m_manualFadeOut = m_clip->GetFadeOutLength();
  }
  return true;
}

void TOp_AutoFadeToggle::Swap(int)
{
  TScopedCriticalSection const lock(m_montage.GetCriticalSection());
  m_otherManualFades.SwapWith(*m_clip);
  // XOR is its own inverse, so the same line serves undo and redo.
  m_clip->m_flags ^= m_fadeIn ? 0x001 : 0x002;
}

// The cue point.

TOp_SetCuePoint::TOp_SetCuePoint(TMontage& montage, TClip& clip, frame_t value, int mode)
    : TOperation(g_kindSetCuePoint, montage.GetHistory(), ClipKey(clip), 0), m_montage(montage),
      m_clip(&clip), m_value(value), m_mode(mode)
{
}

QString TOp_SetCuePoint::GetDetailedDescription() const
{
  return ClipNameDescription(*m_clip);
}

// Every run leaves the previous cue point and mode in the step, so running it again goes back.
// Mode 1 ties the cue point to the end of the fade-in, mode 2 to the start of the fade-out, and
// any other value sets it freely. Example: the cue point is at 200 with mode 1 and the step holds
// 3500 with mode 0; afterwards the clip has 3500 untied, and the step holds 200 with mode 1.
bool TOp_SetCuePoint::Execute(int notify)
{
  bool moved = false;
  int32_t remembered = 0;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    TClip& clip = *m_clip;
    remembered = clip.m_flags;
    // Both ties are cleared first, so at most one of the two bits is set afterwards.
    clip.m_flags &= ~0x030;
    if (m_mode == 1 || m_mode == 2)
    {
      clip.m_flags |= m_mode == 1 ? 0x010 : 0x020;
      // The cue point counts from the start of the clip. With a source from 1000 to 5000 and a
      // fade-out of 500, mode 2 gives 5000 - 1000 - 500 = 3500.
      frame_t const cue =
          m_mode == 1 ? clip.m_manualFadeIn : clip.m_sourceEnd - clip.m_sourceStart - clip.m_manualFadeOut;
      m_value = clip.m_cuePoint;
      clip.m_cuePoint = cue;
      moved = m_value != cue;
    }
    else
      std::swap(clip.m_cuePoint, m_value);
  }
  if (moved)
    m_montage.SendNotification(kCuePointChanged, ClipValue(m_clip), 1);
  if (notify)
    m_montage.SendNotification(kCuePointChanged, ClipValue(m_clip), 0);
  // Taken from the flags as they were before this run, so the next run restores the earlier tie.
  m_mode = (remembered & 0x010) ? 1 : (remembered & 0x020) ? 2 : 0;
  return true;
}

bool TOp_SetCuePoint::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_SetCuePoint*>(&older);
  if (!previous || previous->m_clip != m_clip)
    return false;
  m_value = previous->m_value;
  m_mode = previous->m_mode;
  return true;
}

// The pan mode.

TOp_ChangePanMode::TOp_ChangePanMode(TMontage& montage, TClip& clip, int32_t panMode)
    : TOperation(g_kindChangePanMode, montage.GetHistory(), ClipKey(clip), 0), m_montage(montage),
      m_clip(&clip), m_otherPanMode(panMode)
{
}

QString TOp_ChangePanMode::GetDetailedDescription() const
{
  return ClipNameDescription(*m_clip);
}

// The exchange leaves the former mode in the step, so a second run restores it. Asking for the
// mode the clip already has changes nothing and returns false.
bool TOp_ChangePanMode::Execute(int notify)
{
  if (m_clip->m_panMode == m_otherPanMode)
    return false;
  {
    TScopedCriticalSection const lock(m_montage.GetCriticalSection());
    std::swap(m_clip->m_panMode, m_otherPanMode);
  }
  if (notify)
    m_montage.SendNotification(kPanModeChanged, ClipValue(m_clip));
  return true;
}

bool TOp_ChangePanMode::MergeWithPreviousOperation(TOperation& older)
{
  auto* previous = dynamic_cast<TOp_ChangePanMode*>(&older);
  if (!previous || previous->m_clip != m_clip)
    return false;
  m_otherPanMode = previous->m_otherPanMode;
  return true;
}

// The starters.

bool TMontage::ModifyEnvelope(int notify, TClip& clip, int envelopeIndex, TClipEnvelope const& before,
                              TManualFades const& fadesBefore, frame_t cuePointBefore, int extraEvent,
                              bool mergeAtOnce, char const* context)
{
  // The before values must be copies taken ahead of the change, which the clip must already
  // contain. Merging and context are set before submission, as nothing here touches the step once
  // the history has it.
  auto* op =
      new TOp_ModifyEnvelope(*this, clip, envelopeIndex, before, fadesBefore, cuePointBefore, extraEvent);
  op->SetMergeableAtOnce(mergeAtOnce);
  if (context)
    op->SetContext(context);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, notify, true, nullptr);
}

// The before list must come from CollectEnvelopes, or follow its numbering, for the same clips in
// the same order; otherwise envelopes would be swapped into the wrong clips.
bool TMontage::ModifyMultiLevels(int notify, int32_t kind, TEnvelopeList const& before,
                                 std::vector<TClip*> const& clips, bool mergeAtOnce)
{
  auto* op = new TOp_ModifyMultiLevels(*this, kind, before, clips);
  op->SetMergeableAtOnce(mergeAtOnce);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, notify, true, nullptr);
}

// A null cuePointBefore means the caller did not move the cue point.
bool TMontage::ChangeClipEnvelopeSet(int notify, TClip& clip, TEnvelopeList const& before,
                                     TManualFades const& fadesBefore, QString const& description,
                                     bool mergeAtOnce, frame_t const* cuePointBefore)
{
  auto* op = new TOp_ChangeClipEnvelopeSet(*this, clip, before, fadesBefore, description, cuePointBefore);
  op->SetMergeableAtOnce(mergeAtOnce);
  return m_history.SubmitOperation(op, TChiefOperator::EExecute, notify, true, nullptr);
}

// Unlike the envelope starters, this one and the two below are called before the change, which the
// step makes when the history executes it.
bool TMontage::ToggleAutoFade(TClip& clip, bool fadeIn)
{
  return m_history.SubmitOperation(new TOp_AutoFadeToggle(*this, clip, fadeIn), TChiefOperator::EExecute, 1,
                                   true, nullptr);
}

// The value counts only when the mode is neither 1 nor 2; in those modes the position is worked
// out from the fades.
bool TMontage::SetCuePoint(TClip& clip, frame_t value, int mode)
{
  return m_history.SubmitOperation(new TOp_SetCuePoint(*this, clip, value, mode), TChiefOperator::EExecute, 1,
                                   true, nullptr);
}

bool TMontage::ChangePanMode(TClip& clip, int32_t panMode)
{
  return m_history.SubmitOperation(new TOp_ChangePanMode(*this, clip, panMode), TChiefOperator::EExecute, 1,
                                   true, nullptr);
}
