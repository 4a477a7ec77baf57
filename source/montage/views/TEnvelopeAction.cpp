/*
 * Turns a mouse gesture on a clip's envelope into edits of its points or segments. A press adjusts
 * the selection and stores the envelope as m_lastPress; each move starts again from that state,
 * applies the whole distance since the press to m_work and passes the result to the clip under the
 * montage's critical section. The release restores or clears the selection and commits when
 * something was dragged or double-clicked. After a plain click the action stays alive, so a second
 * press can act on the same point, and members set by the first press are still there.
 */
#include "source/montage/views/TEnvelopeAction.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "source/montage/MontagePreferences.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ClipEnvelopeGeometry.h"
#include "source/montage/views/TTrackArea.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
constexpr int32_t kPanKind = 0x10001;
constexpr uint32_t kJunction = EnvPointPartStart | EnvPointPartEnd;

long ClipValue(TClip* clip)
{
  return static_cast<long>(reinterpret_cast<intptr_t>(clip));
}

// Both part flags are required here, while the deletion test in StartDoubleClick refuses a point
// that has either one.
bool IsJunction(uint32_t flags)
{
  return (flags & kJunction) == kJunction;
}

// The test for a negative index keeps an invalid point from matching a failed search.
bool IsFadeInEnd(TClipEnvelope const& envelope, int index)
{
  return envelope.IsLevel() && index >= 0 && index == envelope.FindFadePointIndex(false);
}

bool IsFadeOutStart(TClipEnvelope const& envelope, int index)
{
  return envelope.IsLevel() && index >= 0 && index == envelope.FindFadePointIndex(true);
}

// The part the point belongs to picks the envelope flag that decides: one for fade-in points, one
// for fade-out points and one for the rest. An index outside the envelope counts as not locked.
bool InLockedPart(TClipEnvelope const& envelope, int index)
{
  if (index < 0 || index >= envelope.PointCount())
    return false;
  uint32_t const flags = envelope.Point(index).flags;
  if (flags & EnvPointFadeInPart)
    return envelope.m_flags & 0x4;
  if (flags & EnvPointFadeOutPart)
    return envelope.m_flags & 0x8;
  return envelope.m_flags & 0x10;
}
} // namespace

TEnvelopeAction::TEnvelopeAction(TTrackArea* area, TClip* clip, int envelopeIndex, int pointIndex,
                                 bool onPoint)
    : TMontageMouseAction(area, -1), TClipEnvelopeAssistant(*clip, envelopeIndex, onPoint, pointIndex),
      TAudioEditingTracker(area ? area->window() : nullptr, 2, 96, 16), m_geometry(clip)
{
  // The geometry is copied, because the track area may delete its clip views while the gesture
  // lasts. Without a view the one built from the clip alone remains.
  if (area)
    if (TClipView const* view = area->FindClipView(clip))
      m_geometry = *view;
  m_lastPress = m_pressCopy;
}

TEnvelopeAction::~TEnvelopeAction() = default;

// The envelope is looked up by index on each call, so callers must first check that the index is
// still below the clip's envelope count.
TClipEnvelope& TEnvelopeAction::Live() const
{
  return m_clip->m_envelopes[m_envelopeIndex];
}

// The point index travels in the pointer argument as a plain number and must not be dereferenced.
// Control and Shift presses send index 0 with -1, while other changes send the point and the
// envelope index.
void TEnvelopeAction::SendSelection(int pointIndex, double value)
{
  if (m_montage)
    m_montage->SendNotification(79, ClipValue(m_clip), value, reinterpret_cast<void*>(intptr_t(pointIndex)));
}

int TEnvelopeAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  TMontageMouseAction::OnButtonDown(record, clickCount);
  // A gesture kept for a double-click may meet a clip that an edit in between took away.
  std::vector<TClip*> const clips = m_montage ? m_montage->GetClips() : std::vector<TClip*>();
  // The order matters: the clip is compared by address only, and its envelopes are read only once
  // it is known to be in the montage. Without a montage the list is empty and the action ends.
  if (std::find(clips.begin(), clips.end(), m_clip) == clips.end() ||
      m_envelopeIndex >= m_clip->m_envelopes.Count())
  {
    CancelAction();
    return EEnd;
  }
  m_pressX = record.point.x();
  m_lastY = record.point.y();
  // A click count of 1 marks the second press of a double-click here, not a first press.
  if (clickCount == 1)
    StartDoubleClick();
  else
    StartPress(record.modifiers);
  return EKeep;
}

void TEnvelopeAction::StartDoubleClick()
{
  // Set before any return, this makes OnMouseMove ignore the rest of the gesture and lets
  // OnButtonUp commit without a drag.
  m_doubleClicked = true;
  TClipEnvelope& envelope = Live();
  if (InLockedPart(m_pressCopy, m_pointIndex))
    return;
  if (m_onPoint)
  {
    if (m_pointIndex < 0 || m_pointIndex >= envelope.PointCount())
      return;
    // A point that bounds a fade or sustain part must stay, so the action is cancelled before the
    // message is raised.
    if (envelope.Point(m_pointIndex).flags & kJunction)
    {
      CancelAction();
      TExceptionThrower(false).SetAndThrow(QCoreApplication::translate(
          "AudioMontage", "This particular point cannot be deleted because it is the "
                          "junction between the fade and the sustain parts."));
      return;
    }
    // The lock ends with this block, so the notification below is sent after it is released.
    TScopedCriticalSection const lock(m_montage->GetCriticalSection());
    envelope.DeletePoint(m_pointIndex);
  }
  else if (TTrackArea* area = Area())
  {
    // Envelope positions count from the clip's start: a click at 5000 on a clip starting at 2000
    // inserts at 3000.
    frame_t const at = area->PixelToPosition(m_pressX) - m_clip->m_start;
    TScopedCriticalSection const lock(m_montage->GetCriticalSection());
    envelope.InsertPoint(at, -1.0f);
  }
  m_montage->SendNotification(37, ClipValue(m_clip));
  if (Area())
    Area()->Redraw(false);
}

void TEnvelopeAction::StartPress(Qt::KeyboardModifiers keys)
{
  TClipEnvelope& envelope = Live();
  bool const shift = keys & Qt::ShiftModifier;
  bool const control = keys & Qt::ControlModifier;
  bool const alt = keys & Qt::AltModifier;
  int const n = envelope.PointCount();
  if (m_pointIndex < 0 || m_pointIndex >= n)
    return;
  int const part = EnvelopePointPart(envelope, m_pointIndex, m_onPoint);
  if (TMainWorkspace* workspace = GetMainWorkspace())
    emit workspace->SignalEditEnvelope(m_clip, envelope.m_kind, envelope.m_subKind, part,
                                       frame_t(envelope.Point(m_pointIndex).position));
  if (m_onPoint)
  {
    // This is a copy taken before the selection changes, so the later test for an already selected
    // point sees the state before the press.
    uint32_t const flags = envelope.Point(m_pointIndex).flags;
    if (IsJunction(flags) && !shift && alt)
      CollectSelectedClips();
    if (control)
    {
      envelope.MutablePoint(m_pointIndex).flags ^= EnvPointSelected;
      SendSelection(0, -1.0);
    }
    else if (shift)
    {
      // Shift extends from the nearest selected point at least two places away, looking left first
      // and then right. Level envelopes leave out their first and last points. With point 2
      // selected and 5 pressed, the search tries 3, then 2, and points 2 to 5 are selected. When
      // none is found only the pressed point is added.
      bool const level = envelope.IsLevel();
      int anchor = -1;
      for (int k = m_pointIndex - 2; k >= (level ? 1 : 0) && anchor < 0; --k)
        if (envelope.Point(k).flags & EnvPointSelected)
          anchor = k;
      for (int k = m_pointIndex + 2; k <= (level ? n - 2 : n - 1) && anchor < 0; ++k)
        if (envelope.Point(k).flags & EnvPointSelected)
          anchor = k;
      if (anchor < 0)
        anchor = m_pointIndex;
      for (int k = std::min(anchor, m_pointIndex); k <= std::max(anchor, m_pointIndex); ++k)
        envelope.MutablePoint(k).flags |= EnvPointSelected;
      SendSelection(0, -1.0);
    }
    else
    {
      // A press on a selected point keeps the whole selection so that the group can be dragged;
      // without a drag, OnButtonUp clears it. An unselected point becomes the only selected one,
      // and OnButtonUp deselects it after a drag.
      m_pointWasSelected = flags & EnvPointSelected;
      if (!m_pointWasSelected)
      {
        envelope.SelectAllPoints(false);
        envelope.MutablePoint(m_pointIndex).flags |= EnvPointSelected;
        SendSelection(m_pointIndex, m_envelopeIndex);
        m_pointNewlySelected = true;
      }
    }
    if (IsFadeInEnd(envelope, m_pointIndex))
      m_montage->SetNudgeTarget(4, false);
    else if (IsFadeOutStart(envelope, m_pointIndex))
      m_montage->SetNudgeTarget(5, false);
  }
  else
  {
    if (!shift && !control && alt)
      CollectSelectedClips();
    // For a segment, m_pointIndex is its left point, so the right one must exist before it is
    // read.
    if (m_pointIndex + 1 < n)
    {
      TEnvelopePoint const& a = envelope.Point(m_pointIndex);
      TEnvelopePoint const& b = envelope.Point(m_pointIndex + 1);
      // Evaluated before SelectAllPoints below clears the flags it reads.
      bool const bothSelected = (a.flags & EnvPointSelected) && (b.flags & EnvPointSelected);
      if (shift || control)
      {
        envelope.SelectAllPoints(false);
        envelope.MutablePoint(m_pointIndex).flags |= EnvPointSelected;
        envelope.MutablePoint(m_pointIndex + 1).flags |= EnvPointSelected;
        m_segmentPointsSelected = m_restoreSelection = true;
      }
      else if (bothSelected && !HasCollectedClips())
        m_segmentPointsSelected = m_restoreSelection = true;
      else
      {
        // Scaling by a ratio cannot lift a segment that lies at zero, so such a drag works with
        // offsets instead.
        if (a.value == 0.0f && b.value == 0.0f)
          m_relativeAllowed = false;
        m_restoreSelection = true;
      }
    }
    else
      m_restoreSelection = true;
    int const collected = HasCollectedClips() ? 1 : 0;
    if (envelope.m_kind == 0x10001)
      m_montage->SetNudgeTarget(11 + collected, false);
    else if (envelope.IsLevel())
      m_montage->SetNudgeTarget(13 + collected, false);
  }
  // The count and the stored state must follow the selection changes above, since the moves choose
  // their mode by the count and take their selected points from the stored envelope.
  m_selectedAtPress = envelope.CountSelectedPoints(false);
  m_lastPress = envelope;
  m_lastPress.FreeCurve();
  // A new press state: the drag finds its point's curve entry again.
  m_trackingChecked = false;
  m_pairReady = false;
  if (Area())
    Area()->Redraw(false);
}

int TEnvelopeAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* area = Area();
  if (!IsDragging() || !area || !m_montage || m_doubleClicked ||
      m_envelopeIndex >= m_clip->m_envelopes.Count())
    return EKeep;
  Qt::KeyboardModifiers const keys = record.modifiers;
  bool const shift = keys & Qt::ShiftModifier;
  bool const control = keys & Qt::ControlModifier;
  bool const alt = keys & Qt::AltModifier;
  // Exactly one point moves, unless several were selected or Shift alone moves the single selected
  // one along the time axis. Only this case can use the tracked curve.
  bool const onePoint =
      m_onPoint && !(m_selectedAtPress > 1 || (m_selectedAtPress == 1 && shift && !control));
  bool const tracked = onePoint && PrepareTrackedStep();
  if (!tracked)
  {
    // The points of the press state; the curve is built again from them.
    m_pairReady = false;
    m_work.AssignReusing(m_lastPress, false);
  }
  TClipEnvelope& copy = m_work;
  TEnvelopeLane const lane = EnvelopeLaneOf(m_geometry, *m_clip, copy.m_kind);
  int const pressY = GetPressPoint().y();
  int const y = record.point.y();
  double const pressValue = lane.Value(pressY);
  double const value = lane.Value(y);
  // Screen y grows downwards, hence the minus: 40 pixels up at a scale of 20 gives +2.
  double const offset = lane.scale > 0 ? -(y - pressY) / lane.scale : 0;
  // A press at value 0.5 dragged to 0.25 gives 0.5. Zero means that no ratio can be formed, and
  // the offset is used instead.
  double const ratio = pressValue > 0 && value > 0 ? value / pressValue : 0;
  bool const relative = ratio != 0 && m_relativeAllowed && copy.m_kind != kPanKind;
  float const amount = float(relative ? ratio : offset);
  float const neutral = relative ? 1.0f : 0.0f;
  int const dx = record.point.x() - m_pressX;
  // The length is converted without its sign, which is put back afterwards, so equal distances
  // left and right give equal frame counts.
  frame_t frames = area->PixelsToLength(std::abs(dx));
  if (dx < 0)
    frames = -frames;
  frame_t const length = m_clip->m_sourceEnd - m_clip->m_sourceStart;
  int result = 0;
  bool moved = false;
  bool fadeIn = false;
  bool fadeOut = false;
  std::vector<TClip*> changed;
  if (m_onPoint)
  {
    // Shift alone moves the points in time and keeps their values; Shift with Control changes the
    // values and keeps the times.
    if (m_selectedAtPress > 1 || (m_selectedAtPress == 1 && shift && !control))
      moved = copy.MoveSelectedPoints(length, shift && control ? 0 : frames, relative,
                                      shift && !control ? neutral : amount);
    else
    {
      if (shift && control)
        frames = 0;
      bool const outStart = IsFadeOutStart(copy, m_pointIndex);
      bool const inEnd = IsFadeInEnd(copy, m_pointIndex);
      if (alt && (outStart || inEnd))
      {
        // Without clips collected at the press, Alt moves nothing.
        if (HasCollectedClips())
          result = MoveFadePoints(outStart, frames, relative, control, changed, amount);
      }
      else if (tracked)
        moved =
            copy.MoveTrackedPoint(length, m_pointIndex, m_trackedEntry, frames, relative, control, amount);
      else
        moved =
            copy.MovePoint(length, m_pointIndex, frames, relative, control, amount,
                           &m_montage->GetFadeTemplates(), nullptr, m_montage->GetOptions().m_fadeEditMode);
      fadeOut = outStart;
      fadeIn = inEnd;
    }
  }
  else if (m_segmentPointsSelected)
    moved = shift ? copy.MoveSelectedPoints(length, frames, relative, neutral)
                  : copy.MoveSelectedPoints(length, 0, relative, amount);
  else
  {
    // Every point of the working copy is selected so that the level change applies to the whole
    // envelope. StartPress has set m_restoreSelection for this case, and OnButtonUp brings the old
    // selection back.
    copy.SelectAllPoints(true);
    if (y != m_lastY)
      result = ChangeLevels(copy, relative, amount);
  }
  m_lastY = y;
  if (!moved && result == 0)
    return EKeep;
  // Any other nonzero result skips handing over the working copy but still sends the notifications
  // below.
  if (moved || result == 1)
  {
    // The curve is built before the lock is taken, which keeps the time in the critical section
    // short.
    if (copy.Curve().empty())
      copy.UpdateCurve();
    // The clip takes the working copy whole; its old storage serves the next step.
    TScopedCriticalSection const lock(m_montage->GetCriticalSection());
    // The first tracked step copies, so that the clip and m_work both hold a full envelope and
    // curve. Later steps swap them, and PrepareTrackedStep then needs to reset just one point.
    if (tracked && !m_pairReady)
    {
      // Both copies must differ from the press state in the dragged point only.
      Live().AssignReusing(copy);
      m_pairReady = true;
    }
    else
      Live().SwapWith(copy);
  }
  m_montage->SendNotification(37, ClipValue(m_clip));
  if (fadeIn || fadeOut)
  {
    m_junctionMoved = true;
    std::vector<TClip*> const& clips = HasCollectedClips() ? m_clips : std::vector<TClip*>{m_clip};
    TClip const* previous = nullptr;
    // Only neighbouring duplicates are skipped: the list A, A, B notifies A and B once each.
    for (TClip* clip : clips)
      if (clip != previous)
      {
        previous = clip;
        m_montage->SendNotification(fadeIn ? 38 : 39, ClipValue(clip));
      }
  }
  // The texts are made only where they are shown.
  TMontagePreferences const& preferences = MontagePreferences();
  if (preferences.infoLine || preferences.envelopeFlyingTips)
    m_hint = m_montage->GetEnvelopeHintText(m_onPoint ? 14 : 15, *m_clip, m_envelopeIndex, m_pointIndex);
  if (preferences.infoLine)
    area->SetHintText(QStringLiteral("{I}  ") + m_hint);
  ++m_popupCount;
  area->Redraw(false);
  return EKeep;
}

bool TEnvelopeAction::PrepareTrackedStep()
{
  // The first step after a press looks up the curve entry of the dragged point. A negative entry
  // is remembered, and the following steps use the general path.
  if (!m_trackingChecked)
  {
    m_trackingChecked = true;
    m_pairReady = false;
    m_work.AssignReusing(m_lastPress, false);
    m_trackedEntry = m_work.UpdateCurveTracking(m_pointIndex);
    return m_trackedEntry >= 0;
  }
  if (m_trackedEntry < 0)
    return false;
  TClipEnvelope const& live = Live();
  // The short way holds only while the clip's envelope and the working copy still agree in point
  // and curve size; otherwise the working copy is rebuilt from the press state.
  if (m_pairReady && live.PointCount() == m_work.PointCount() && live.Curve().size() == m_work.Curve().size())
  {
    TEnvelopePoint const& press = m_lastPress.Point(m_pointIndex);
    TEnvelopePoint& point = m_work.MutablePoint(m_pointIndex);
    point.position = press.position;
    point.value = press.value;
    return true;
  }
  m_pairReady = false;
  m_work.AssignReusing(m_lastPress, false);
  // A different entry than before means the tracking no longer fits, and the caller then takes the
  // general path for this step.
  return m_work.UpdateCurveTracking(m_pointIndex) == m_trackedEntry;
}

void TEnvelopeAction::GetDragHint(TDragHint& hint) const
{
  hint.text = m_hint;
  hint.show = MontagePreferences().envelopeFlyingTips && !m_hint.isEmpty();
}

int TEnvelopeAction::OnButtonUp(TMouseRecord const& record)
{
  if (!m_doubleClicked)
    Stop();
  TMontageMouseAction::OnButtonUp(record);
  if (!m_montage || m_envelopeIndex >= m_clip->m_envelopes.Count())
    return EEnd;
  TClipEnvelope& envelope = Live();
  // Taken before the selection is restored or cleared, so that the comparison below notifies only
  // about a real change.
  TClipEnvelope const before = envelope;
  if (m_restoreSelection)
  {
    // After a double-click inserted or deleted a point, the indices no longer match those of the
    // press copy, so the selection is cleared instead of restored.
    if (envelope.PointCount() != m_pressCopy.PointCount())
      envelope.SelectAllPoints(false);
    else
      for (int k = 0; k < envelope.PointCount(); ++k)
      {
        uint32_t& flags = envelope.MutablePoint(k).flags;
        // Only the selection bit comes from the press copy; the other flags keep what the edit
        // left.
        flags = (flags & ~uint32_t(EnvPointSelected)) | (m_pressCopy.Point(k).flags & EnvPointSelected);
      }
  }
  bool const recorded = m_doubleClicked || HasDragged();
  if (recorded)
  {
    // The temporary selection goes before Commit, so it is not part of the committed state.
    if (m_pointNewlySelected)
      envelope.SelectAllPoints(false);
    Commit(0, false);
  }
  else if (m_pointWasSelected)
    envelope.SelectAllPoints(false);
  // A changed point count already counts as a change, and it also keeps the loop from comparing
  // points that do not correspond.
  bool selectionChanged = envelope.PointCount() != before.PointCount();
  for (int k = 0; !selectionChanged && k < envelope.PointCount(); ++k)
    selectionChanged = (envelope.Point(k).flags ^ before.Point(k).flags) & EnvPointSelected;
  if (selectionChanged)
    SendSelection(m_pointIndex, m_envelopeIndex);
  if (Area())
    Area()->Redraw(false);
  // A single press waits for a second one: the double-click acts on the same point.
  return recorded ? EEnd : EKeep;
}
