// The pane's cursor commands: the edit channels, cursor moves by pixels and big steps, to the ends,
// the selection's edges, markers and region edges, the selection steps, the position dialog and the
// snapped cursor. The "2" variants repeat the plain ones.
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/documents/ZeroCrossing.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/ui/TCursorPositionDialog.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"

#include <algorithm>

namespace
{
// PaneCommandsMarkers.cpp defines the same hint value for its own marker selection changes, so the
// two constants have to stay equal.
int const kMarkerSelectionHint = 1008;
// Region starts and track splices backwards, region ends and splices forwards.
uint32_t const kBackwardEdges = 0xA954;
// Each bit stands for one marker type. Bit 11, the type that the region start command inserts, is
// set only in the backward mask, and bit 12, the region end, only in this one.
uint32_t const kForwardEdges = 0x15298;
} // namespace

// Without a document this gives 0, so the commands that move left, which are enabled by a position
// above 0, are then disabled.
frame_t TWaveControl::CursorOrZero() const
{
  return m_document ? m_document->GetCursorPosition() : 0;
}

// Negative values move to the left. The pane may have no view, in which case the cursor still
// moves and only the redraw is left out.
void TWaveControl::StepCursor(int pixels)
{
  if (!m_document)
    return;
  MoveCursorByPixels(pixels, false);
  if (m_view)
    m_view->ScheduleRedraw(true);
}

// Unit 0 counts pixels, unit 1 big steps and any other value ten big steps, and direction 2 turns
// the move to the left. With a big step of 50, unit 2 and an amount of 1.5 give 750 pixels, or
// -750 for direction 2.
void TWaveControl::MoveCursorBySteps(int direction, int unit, double amount)
{
  int const big = GetAutoScrollStep(m_scene);
  double const step = unit == 0 ? 1.0 : unit == 1 ? big : 10.0 * big;
  // Converting a double that does not fit an int is undefined, so the value is limited before the
  // cast. One thousand million still fits in 32 bits.
  double const pixels = std::clamp(amount * step, -1e9, 1e9);
  // The cast cuts towards zero, so an amount of 0.5 in unit 0 becomes 0 and the cursor is left
  // alone.
  int const whole = static_cast<int>(pixels);
  if (whole != 0)
    StepCursor(direction == 2 ? -whole : whole);
}

void TWaveControl::GoToMarker(bool forwards, uint32_t types)
{
  if (!m_document)
    return;
  // The lock lives until the function returns, so it spans both the cursor move and the marker
  // selection that follows.
  TWaveControlUpdateLock const step(*this);
  TMarker* const marker =
      forwards ? m_document->GotoNextMarker(types) : m_document->GotoPreviousMarker(types);
  // Nothing of the wanted types lies in that direction, so the marker selection stays as it was.
  if (!marker)
    return;
  // The marker is selected before the signal and the view notice go out, so that whoever answers
  // them already finds the new selection.
  m_document->GetWaveMarkers().SelectMarker(marker, false, false);
  m_document->SignalMarkerSelection();
  m_document->NotifyViews(kMarkerSelectionHint);
}

void TWaveControl::_ActToggleCursorChannel(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->m_channelCount > 1) || !m_document)
    return;
  TWaveControlUpdateLock const step(*this);
  m_document->ToggleCursorChannel();
}

void TWaveControl::_ActMoveCursorToStart(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, CursorOrZero() > 0) || !m_document)
    return;
  TWaveControlUpdateLock const step(*this);
  m_document->MoveCursorToStart(m_view);
}

void TWaveControl::_ActMoveCursorToEnd(TActionRegistry const* ar)
{
  // The end position is the length itself, one past the last frame, so the command stays enabled
  // while the cursor is on the last frame.
  if (!TActionRegistry::Executes(ar, m_document && CursorOrZero() != m_document->GetLength()) || !m_document)
    return;
  TWaveControlUpdateLock const step(*this);
  m_document->MoveCursorToEnd(m_view);
}

void TWaveControl::_ActMoveCursorLeftBigStep(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, CursorOrZero() > 0))
    StepCursor(-GetAutoScrollStep(m_scene));
}

void TWaveControl::_ActMoveCursorRightBigStep(TActionRegistry const* ar)
{
  // Moves to the right are reported as enabled wherever the cursor is, while those to the left
  // need a position above 0.
  if (TActionRegistry::Executes(ar, true))
    StepCursor(GetAutoScrollStep(m_scene));
}

void TWaveControl::_ActMoveCursorLeftOnePoint(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, CursorOrZero() > 0))
    StepCursor(-1);
}

void TWaveControl::_ActMoveCursorRightOnePoint(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    StepCursor(1);
}

void TWaveControl::_ActMoveCursorLeftBigStep2(TActionRegistry const* ar)
{
  _ActMoveCursorLeftBigStep(ar);
}

void TWaveControl::_ActMoveCursorRightBigStep2(TActionRegistry const* ar)
{
  _ActMoveCursorRightBigStep(ar);
}

// The cursor is scrolled into view before the step as well as after it, so the scene extends the
// selection from a visible place and the new edge is shown too.
void TWaveControl::ExtendSelectionStep(bool left, bool big)
{
  if (!m_document)
    return;
  int const margin = left ? 0 : 1;
  EnsureFrameVisible(m_document->GetCursorPosition(), margin);
  if (left)
    big ? m_scene->ExtendSelectionLeftBigStep() : m_scene->ExtendSelectionLeftOnePoint();
  else
    big ? m_scene->ExtendSelectionRightBigStep() : m_scene->ExtendSelectionRightOnePoint();
  // The document is tested again because the scene call above may have had effects on the pane.
  if (m_document)
    EnsureFrameVisible(m_document->GetCursorPosition(), margin);
}

void TWaveControl::_ActMoveCursorLeftOnePointSel(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, CursorOrZero() > 0))
    ExtendSelectionStep(true, false);
}

void TWaveControl::_ActMoveCursorRightOnePointSel(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    ExtendSelectionStep(false, false);
}

void TWaveControl::_ActMoveCursorLeftBigStepSel(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, CursorOrZero() > 0))
    ExtendSelectionStep(true, true);
}

void TWaveControl::_ActMoveCursorRightBigStepSel(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    ExtendSelectionStep(false, true);
}

void TWaveControl::_ActMoveCursorToStartSel(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasSelection()) || !m_document)
    return;
  TWaveControlUpdateLock const step(*this);
  m_document->MoveCursorToSelectionStart(m_view);
}

void TWaveControl::_ActMoveCursorToEndSel(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasSelection()) || !m_document)
    return;
  TWaveControlUpdateLock const step(*this);
  m_document->MoveCursorToSelectionEnd(m_view);
}

void TWaveControl::_ActMoveCursorToPrevMarker(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    GoToMarker(false, kAllMarkerTypes);
}

void TWaveControl::_ActMoveCursorToNextMarker(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    GoToMarker(true, kAllMarkerTypes);
}

void TWaveControl::_ActMoveCursorToPrevRegionEdge(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    GoToMarker(false, kBackwardEdges);
}

void TWaveControl::_ActMoveCursorToNextRegionEdge(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    GoToMarker(true, kForwardEdges);
}

void TWaveControl::_ActMoveCursorCustom(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  frame_t position = m_document->GetCursorPosition();
  // The dialog runs its own event loop, in which the pane can be destroyed. The guarded pointer
  // then turns null, and it has to be tested before m_document, since that member would belong to
  // a deleted object.
  QPointer<TWaveControl> const self(this);
  if (!RunCursorPositionDialog(window(), &position) || !self || !m_document)
    return;
  m_document->SetCursor(position, BUserIntent);
  // The position is read back from the document, so the pane scrolls to where the cursor really is
  // and not to the number typed.
  ScrollToFrame(m_document->GetCursorPosition(), false);
}

void TWaveControl::_ActSnapCursor(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  TWave& document = *m_document;
  // With a selection its own channels count, otherwise the edit channels after clamping.
  uint64_t const channels =
      document.HasSelection() ? document.GetEditChannels() : document.ClampEditChannels();
  // This turns the channel mask into an index: mask 1 gives channel 0, mask 2 gives channel 1, and
  // any other mask, such as 3 for both, gives -1.
  int const channel = channels == 1 ? 0 : channels == 2 ? 1 : -1;
  // The magnets are applied first, and the result is then refined by the wave snap below.
  frame_t c = m_scene->SnapFrameToMagnet(document.GetCursorPosition(), channel);
  // The wave snap needs an existing frame. In a file of 1000 frames, position 999 is still
  // snapped, while 1000, the end, is kept as it is. An empty file skips the step as well.
  if (c <= document.GetLength() - 1)
    c = SnapWavePosition(document, c, channels, false);
  document.SetCursorPosition(channels, c, true, false, true);
  EnsureFrameVisible(document.GetCursorPosition(), -1);
}
