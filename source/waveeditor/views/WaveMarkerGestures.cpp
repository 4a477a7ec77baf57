/*
 * Carries a marker through press, drag and release. The press selects it and, on a second click,
 * acts on it; moves only work out a snapped position, kept in m_magnets; the release turns that
 * position into an edit through Drop. The marker is looked up by id in each handler, so each must
 * cope with it being gone. The release takes back the cursor override and the moving flag, and the
 * destructor does so too, for a gesture that ends early.
 */
#include "source/waveeditor/views/WaveMarkerGestures.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TPopupText.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerEdits.h"
#include "source/documents/WaveUndo.h"
#include "source/markers/TMarkerSequence.h"
#include "source/transport/ui/TTransportBar.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/workspace/TMainWorkspace.h"

#include <QApplication>
#include <QCoreApplication>

#include <algorithm>

namespace
{
QString MarkerText(char const* text)
{
  return QCoreApplication::translate("Markers", text);
}

// The claim's second value: 4 for a marker of a region whose partner is there, else 0.
int32_t ClaimRegionValue(TWave const* document, TMarker const* marker)
{
  // One bit per marker type makes the membership test a single mask operation, which requires the
  // type values to stay below 32.
  static uint32_t constexpr kRegionTypes =
      1u << EMarkerCdTrackStart | 1u << EMarkerCdTrackEnd | 1u << EMarkerCdTrackSplice |
      1u << EMarkerLoopStart | 1u << EMarkerLoopEnd | 1u << EMarkerExclusionStart |
      1u << EMarkerExclusionEnd | 1u << EMarkerRegionStart | 1u << EMarkerRegionEnd | 1u << EMarkerErrorEnd |
      1u << EMarkerCorrectionEnd;
  if (!document || !marker || (kRegionTypes & (1u << marker->GetType())) == 0)
    return 0;
  return document->GetWaveMarkers().FindPartner(*marker, false, false) ? 4 : 0;
}
} // namespace

// ClaimRegionValue reads m_document, so that member must stay declared before m_claim: members are
// initialised in declaration order.
TMoveWaveMarkerAction::TMoveWaveMarkerAction(TWaveScene* scene, TMarker* marker, QPoint const&,
                                             Qt::KeyboardModifiers)
    : TMouseAction(-1), m_scene(scene), m_document(scene ? scene->GetDocument() : nullptr),
      m_magnets(scene, true),
      m_claim(scene ? scene->window() : nullptr, 16, ClaimRegionValue(m_document, marker), 0),
      m_markerId(marker ? marker->GetId() : -1)
{
  if (scene)
    scene->DeleteKeptMagnetHint();
  if (marker)
  {
    marker->AddFlags(EMarkerMoving);
    m_magnets.SetPosition(marker->GetPosition());
  }
}

TMoveWaveMarkerAction::~TMoveWaveMarkerAction()
{
  RestoreCursor();
  if (TMarker* const marker = Marker())
    marker->ClearFlags(EMarkerMoving);
}

void TMoveWaveMarkerAction::RestoreCursor()
{
  // Qt keeps override cursors on a stack, so each one set must be popped exactly once. Count means
  // that this gesture has none there, which makes repeated calls harmless.
  if (m_cursorKind == EWaveSceneCursor::Count)
    return;
  QApplication::restoreOverrideCursor();
  m_cursorKind = EWaveSceneCursor::Count;
}

void TMoveWaveMarkerAction::UpdateCursor(int y)
{
  TMarker const* const marker = Marker();
  if (!marker || !IsDragging())
    return;
  EWaveSceneCursor const kind = MarkerDragCursor(marker->GetType(), AboveMarkerLine(y));
  if (kind == m_cursorKind)
    return;
  // The old override is popped before the new one is pushed, so the gesture never holds more than
  // one.
  RestoreCursor();
  QApplication::setOverrideCursor(WaveSceneCursor(kind));
  m_cursorKind = kind;
}

// OnMouseMove sends the snapped position with each move, and OnButtonUp ends the series with -1.
void TMoveWaveMarkerAction::TellTransportBar(frame_t position)
{
  TTransportBar* const bar = m_scene ? FindTransportBar(m_scene->window()) : nullptr;
  if (bar && m_document)
    bar->SetClickedMarker(m_document, m_markerId, position);
}

void TMoveWaveMarkerAction::GetDragHint(TDragHint& hint) const
{
  TMarker const* const marker = Marker();
  if (!marker || !m_scene)
    return;
  hint.show = true;
  // m_above dates from the last move, as no mouse position comes with this request. A locked
  // marker shows its position instead, because its release deletes nothing.
  if (m_above && !marker->IsLocked())
  {
    hint.text = QCoreApplication::translate("marker", "Delete");
    hint.icon = 1;
    hint.placement = 15;
    return;
  }
  // Until the magnets hold a position, the marker's own one is shown.
  frame_t const position = m_magnets.HasPosition() ? m_magnets.GetPosition() : marker->GetPosition();
  hint.text = m_scene->GetRulerFormat().PositionToString(position, true, 0);
  hint.placement = 10;
  if (m_magnets.IsSnapped())
    hint.icon = 4;
}

TMarker* TMoveWaveMarkerAction::Marker() const
{
  // A negative id comes from construction without a marker; the document pointer turns null by
  // itself when the document is destroyed.
  if (!m_document || m_markerId < 0)
    return nullptr;
  TWaveMarkerSequence& markers = m_document->GetWaveMarkers();
  return markers.At(markers.IndexOfId(m_markerId));
}

bool TMoveWaveMarkerAction::AboveMarkerLine(int y) const
{
  // Scene y grows downwards, so a smaller y lies above the line.
  return m_scene && y < MarkerLineRect(m_scene->GetLayout()).top();
}

int TMoveWaveMarkerAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  TMarker* const marker = Marker();
  if (!marker || !m_document)
    return EEnd;
  TWave& document = *m_document;
  // Set again although the constructor did so: OnButtonUp clears the flag and keeps the action
  // after a click, so a second press can reach the same object.
  marker->AddFlags(EMarkerMoving);
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  bool const control = (record.modifiers & Qt::ControlModifier) != 0;
  bool const shift = (record.modifiers & Qt::ShiftModifier) != 0;
  // Shift with nothing selected has no start for a range and falls back to selecting this marker.
  if (shift && markers.HasSelected())
    markers.SelectBetween(markers.FindFirstSelected(), marker);
  else
    markers.SelectMarker(marker, !control, control);
  emit document.SignalMarkerSelection();
  document.NotifyViews(0, 1008);
  // Only the second click goes on. With several keys held, Alt wins over Control and Control over
  // Shift.
  if (clickCount != 1)
    return EKeep;
  frame_t const position = marker->GetPosition();
  if (record.modifiers & Qt::AltModifier)
  {
    if (TMainWorkspace* const workspace = GetMainWorkspace())
      workspace->ShowMarkerInMarkersWindow(true, m_markerId);
  }
  else if (control)
    document.PlayDocument(4, position);
  else if (shift)
  {
    if (TMarker const* const partner = markers.FindPartner(*marker, false, false))
    {
      frame_t const from = std::min(position, partner->GetPosition());
      frame_t const to = std::max(position, partner->GetPosition());
      // The later marker's frame is left out: markers at 100 and 250 select frames 100 to 249. Two
      // markers at one position select nothing.
      if (to > from)
        document.SelectRange(from, to - 1, document.GetEditChannels(), true, true);
    }
  }
  else
    document.SetCursorPosition(document.GetEditChannels(), position, true, false, true);
  return EKeep;
}

int TMoveWaveMarkerAction::OnMouseMove(TMouseRecord const& record)
{
  TMarker* const marker = Marker();
  if (!IsDragging() || !marker || !m_scene)
    return EKeep;
  // The action is cancelled before the throw, since nothing after it in this method runs. Checking
  // ahead of UpdateCursor means that a locked marker sets no drag cursor.
  if (marker->IsLocked())
  {
    CancelAction();
    TExceptionThrower(false).SetAndThrow(
        QCoreApplication::translate("Audio", "To move this marker, you must first unlock it."));
  }
  UpdateCursor(record.point.y());
  TWaveScene& scene = *m_scene;
  QPoint const point = record.point;
  m_above = AboveMarkerLine(point.y());
  if (TWaveControl* const pane = scene.GetPane())
    pane->EnableAutoScroll(false);
  // Above the marker line no magnet is searched for, so the hint call gets null there.
  TWaveMagnet const* const magnet = m_above ? nullptr
                                            : scene.GetMagnets().FindNearest(EWaveMagnetKindMarker, point.x(),
                                                                             0, 0, marker, -1, -1, nullptr);
  frame_t const position =
      m_magnets.ShowMagnetHint(point, magnet, 0, ChannelRect(scene.GetLayout(), -1), 0, false, nullptr);
  TellTransportBar(position);
  return EKeep;
}

int TMoveWaveMarkerAction::OnButtonUp(TMouseRecord const& record)
{
  TMarker* const marker = Marker();
  // A click stops what played; a drag leaves it.
  if (!HasDragged() && GetClickCount() == 0)
    m_claim.Stop();
  if (TWaveControl* const pane = m_scene ? m_scene->GetPane() : nullptr)
    pane->DisableAutoScroll();
  // Cleared ahead of Drop, so the flag is already off when the undo transaction opens.
  if (marker)
    marker->ClearFlags(EMarkerMoving);
  if (marker && m_document && HasDragged() && !marker->IsLocked())
  {
    m_magnets.HideIndicator(false);
    // Drop may delete the marker, so the reference must not be used after this call; the remaining
    // steps work from members only.
    Drop(*marker, record);
    TPopupText::Hide();
    if (m_scene)
    {
      m_scene->SetSnapIndicator(0, 0);
      m_scene->update();
    }
  }
  RestoreCursor();
  TellTransportBar(-1);
  // A click without a drag keeps the action for a possible second press.
  return HasDragged() ? EEnd : EKeep;
}

void TMoveWaveMarkerAction::Drop(TMarker& marker, TMouseRecord const& record)
{
  TWave& document = *m_document;
  // A release above the pane is decided first, whatever the snapped position or Shift say. The
  // return stands outside the processing check, so a refused deletion does not become a move.
  if (record.point.y() < 0)
  {
    if (document.CanStartProcessing(true))
      DeleteWaveMarker(document, &marker);
    return;
  }
  frame_t const position = m_magnets.GetPosition();
  if (position < 0 || !m_magnets.HasPosition() || !document.CanStartProcessing(true))
    return;
  bool const copy = (record.modifiers & Qt::ShiftModifier) != 0;
  // Opened before the sequence is touched, so that the undo step can cover the whole change.
  TWaveUndoTransaction transaction(document, kUndoMarkers, MarkerText(copy ? "Copy marker" : "Move marker"));
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  if (copy)
    markers.CopyMarkerTo(&document, marker, position);
  else
    markers.MoveMarker(&document, &marker, position);
  int const type = marker.GetType();
  // A moved loop marker changes the range that may be playing. The regions are updated first, so
  // that the lookup at the marker's new position finds the new loop; a copy leaves the original
  // marker in place and skips this.
  if (!copy && (type == EMarkerLoopStart || type == EMarkerLoopEnd))
  {
    frame_t start = 0;
    frame_t end = -1;
    markers.UpdateRegions();
    if (markers.GetRegionAt(TMarkerSequence::ELoops, marker.GetPosition(), start, end, 0))
      document.UpdatePlayRangeWhilePlaying(TFrameRange{start, end});
  }
  markers.SetChanged(true);
  markers.UpdateModified(&document);
  // The style change is announced only when the commit reports success.
  if (transaction.Commit())
    document.NotifyStyleChanged(true);
}
