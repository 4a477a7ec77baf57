// The montage window's cursor and scroll commands: the view scrolled to the start, the end, the
// selection or the cursor, and the edit cursor moved by pixels, to the selection's edges, to markers
// and to clip edges. The cursor moves are steps of the window's navigation history, not of the
// montage's undo history.
#include "platform/ambrel/TActionRegistry.h"
#include "source/markers/TMarkerSequence.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageView.h"
#include "source/montage/views/TTrackArea.h"
#include "source/waveeditor/ui/TCursorPositionDialog.h"
#include "source/workspace/TMainWorkspace.h"

#include <algorithm>

namespace
{
// Region starts and ends, CD tracks and the other edge types; not generic, temporary, CD-index or
// playback-start markers.
constexpr uint32_t kRegionEdgeTypes = 130012;
// Notification code sent once a marker command has moved both the selection and the focus to
// another marker.
constexpr int kMarkerSelection = 44;
} // namespace

// A tenth of the track area's width, between 5 and 30 pixels: 200 gives 20, and 300 or more gives
// 30. Below 50 the fixed 5 keeps the step from shrinking towards zero.
int TMontageView::BigStepPixels() const
{
  int const width = TrackAreaWidth();
  return width < 50 ? 5 : std::min(30, width / 10);
}

// Needs a montage, which the callers have already tested. The move and the scroll that follows it
// form one navigation step.
void TMontageView::MoveCursorVisibly(frame_t position)
{
  BeginNavigationStep(false, true);
  // The position is read back for scrolling, because the montage may have put the cursor somewhere
  // other than requested. When the call returns false the view stays put, but the step is still
  // closed.
  if (m_montage->SetCursorPosition(position, false, BUserIntent))
    EnsureFrameVisible(m_montage->GetCursorPosition(), -1);
  EndNavigationStep();
}

void TMontageView::_ActScrollToStart(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_trackArea->GetVisibleStart() != 0;
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    m_trackArea->ScrollTo(0, true);
}

void TMontageView::_ActScrollToEnd(const TActionRegistry* registry)
{
  frame_t const length = m_montage ? m_montage->GetLength() : 0;
  // Enabled only while the end lies outside the view, on either side. With 1000 to 5000 visible, a
  // length of 3000 disables the command, while 800 or 9000 enables it.
  bool const enabled =
      m_montage && (length < m_trackArea->GetVisibleStart() || length > m_trackArea->GetVisibleEnd());
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    m_trackArea->EnsureVisible(m_montage->GetEndPosition() + 1, false);
}

namespace
{
// Positions exactly on the first or last visible frame count as inside.
bool IsOutside(TTrackArea const& area, frame_t position)
{
  return position < area.GetVisibleStart() || position > area.GetVisibleEnd();
}
} // namespace

void TMontageView::_ActScrollToSelectionStart(const TActionRegistry* registry)
{
  bool const enabled =
      m_montage && m_montage->HasSelection() && IsOutside(*m_trackArea, m_montage->GetSelectionStart());
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    m_trackArea->EnsureVisible(m_montage->GetSelectionStart(), false);
}

void TMontageView::_ActScrollToSelectionEnd(const TActionRegistry* registry)
{
  // The selection's end is its last frame, so the edge is one further: 1000 to 1999 has its edge
  // at 2000. The test and the scroll below must use the same position, or the command could be
  // enabled with nothing to do.
  bool const enabled =
      m_montage && m_montage->HasSelection() && IsOutside(*m_trackArea, m_montage->GetSelectionEnd() + 1);
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    m_trackArea->EnsureVisible(m_montage->GetSelectionEnd() + 1, false);
}

void TMontageView::_ActScrollToCursor(const TActionRegistry* registry)
{
  bool const enabled = m_montage && IsOutside(*m_trackArea, m_montage->GetCursorPosition());
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    m_trackArea->EnsureVisible(m_montage->GetCursorPosition(), false);
}

void TMontageView::_ActMoveCursorToStart(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetCursorPosition() > 0;
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    MoveCursorVisibly(0);
}

void TMontageView::_ActMoveCursorToEnd(const TActionRegistry* registry)
{
  bool const enabled = m_montage && m_montage->GetCursorPosition() != m_montage->GetLength();
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    MoveCursorVisibly(m_montage->GetEndPosition() + 1);
}

// Negative pixels move left, which is possible only while the cursor is past 0. Moves to the right
// stay enabled whenever there is a montage, and no limit is checked here.
void TMontageView::MoveCursorCommand(const TActionRegistry* registry, int pixels)
{
  bool const enabled = m_montage && (pixels > 0 || m_montage->GetCursorPosition() > 0);
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  MoveCursorByPixels(pixels, false);
  if (std::abs(pixels) == 1)
    ScheduleRedraw(true);
}

void TMontageView::_ActMoveCursorLeftBigStep(const TActionRegistry* registry)
{
  MoveCursorCommand(registry, -BigStepPixels());
}

// Does exactly what _ActMoveCursorLeftBigStep does, as a separate action. The pair for the right
// works the same way.
void TMontageView::_ActMoveCursorLeftBigStep2(const TActionRegistry* registry)
{
  MoveCursorCommand(registry, -BigStepPixels());
}

void TMontageView::_ActMoveCursorRightBigStep(const TActionRegistry* registry)
{
  MoveCursorCommand(registry, BigStepPixels());
}

void TMontageView::_ActMoveCursorRightBigStep2(const TActionRegistry* registry)
{
  MoveCursorCommand(registry, BigStepPixels());
}

void TMontageView::_ActMoveCursorLeftOnePoint(const TActionRegistry* registry)
{
  MoveCursorCommand(registry, -1);
}

void TMontageView::_ActMoveCursorRightOnePoint(const TActionRegistry* registry)
{
  MoveCursorCommand(registry, 1);
}

// The left variant is disabled with the cursor at 0; the right one needs only a montage. Neither
// changes the time selection, although the commands that call this have Sel in their names.
void TMontageView::ShowCursorAtMargin(const TActionRegistry* registry, bool left)
{
  bool const enabled = m_montage && (!left || m_montage->GetCursorPosition() > 0);
  // The cursor stays; only the view brings it to the margin.
  if (TActionRegistry::Executes(registry, enabled) && enabled)
    EnsureFrameVisible(m_montage->GetCursorPosition(), left ? 0 : 1);
}

// The one-point and big-step variants make the same call, so the step size in the name has no
// effect on the result.
void TMontageView::_ActMoveCursorLeftOnePointSel(const TActionRegistry* registry)
{
  ShowCursorAtMargin(registry, true);
}

void TMontageView::_ActMoveCursorLeftBigStepSel(const TActionRegistry* registry)
{
  ShowCursorAtMargin(registry, true);
}

void TMontageView::_ActMoveCursorRightOnePointSel(const TActionRegistry* registry)
{
  ShowCursorAtMargin(registry, false);
}

void TMontageView::_ActMoveCursorRightBigStepSel(const TActionRegistry* registry)
{
  ShowCursorAtMargin(registry, false);
}

void TMontageView::MoveCursorToSelectionEdge(const TActionRegistry* registry, bool end)
{
  bool const enabled = m_montage && m_montage->HasSelection();
  if (!TActionRegistry::Executes(registry, enabled) || !enabled)
    return;
  // The end edge is the frame after the last selected one, so a selection 1000 to 1999 puts the
  // cursor at 1000 or 2000.
  frame_t const position = end ? m_montage->GetSelectionEnd() + 1 : m_montage->GetSelectionStart();
  // Begin and End have to stay paired, so the scroll sits inside the condition and the closing
  // call outside it.
  BeginNavigationStep(false, true);
  // A playing montage follows the cursor.
  if (m_montage->SetCursorPosition(position, m_montage->IsBeingPlayed(), BUserIntent))
    EnsureFrameVisible(position, -1);
  EndNavigationStep();
}

void TMontageView::_ActMoveCursorToStartSel(const TActionRegistry* registry)
{
  MoveCursorToSelectionEdge(registry, false);
}

void TMontageView::_ActMoveCursorToEndSel(const TActionRegistry* registry)
{
  MoveCursorToSelectionEdge(registry, true);
}

// types is the mask of marker types the search may stop at; the callers pass either all types or
// the region edges.
void TMontageView::MoveCursorToMarker(const TActionRegistry* registry, bool next, uint32_t types)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  TMarker* const marker = next ? m_montage->GotoNextMarker(types) : m_montage->GotoPreviousMarker(types);
  // Without a marker in that direction, the selection and the focus stay as they were and no
  // notification goes out.
  if (!marker)
    return;
  m_montage->GetMontageMarkers().SelectMarker(marker, true, false);
  // The focus is kept in two places: the montage takes the marker itself and the view takes its
  // id. Both are set before the notification, so receivers find them in agreement.
  m_montage->SetFocusedMarker(marker);
  SetFocusedMarker(marker->GetId());
  m_montage->SendNotification(kMarkerSelection);
}

void TMontageView::_ActMoveCursorToPrevMarker(const TActionRegistry* registry)
{
  MoveCursorToMarker(registry, false, kAllMarkerTypes);
}

void TMontageView::_ActMoveCursorToNextMarker(const TActionRegistry* registry)
{
  MoveCursorToMarker(registry, true, kAllMarkerTypes);
}

void TMontageView::_ActMoveCursorToPrevRegionEdge(const TActionRegistry* registry)
{
  MoveCursorToMarker(registry, false, kRegionEdgeTypes);
}

void TMontageView::_ActMoveCursorToNextRegionEdge(const TActionRegistry* registry)
{
  MoveCursorToMarker(registry, true, kRegionEdgeTypes);
}

void TMontageView::_ActMoveCursorToPrevClip(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // The search starts from the cursor, so repeated use walks from one clip edge to the next.
  frame_t const position = m_montage->FindPreviousClipBoundary(-1, m_montage->GetCursorPosition());
  // A negative result means there is no earlier edge. 0 is a valid position and has to pass.
  if (position >= 0)
    MoveCursorVisibly(position);
}

void TMontageView::_ActMoveCursorToNextClip(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  frame_t const position = m_montage->FindNextClipBoundary(-1, m_montage->GetCursorPosition());
  if (position >= 0)
    MoveCursorVisibly(position);
}

void TMontageView::_ActMoveCursorCustom(const TActionRegistry* registry)
{
  if (!TActionRegistry::Executes(registry, m_montage != nullptr) || !m_montage)
    return;
  // The dialog gets the address of this variable, so it starts from the present cursor position
  // and hands the chosen one back the same way.
  frame_t position = m_montage->GetCursorPosition();
  // The main workspace is the preferred parent; the view itself stands in when there is none.
  QWidget* const parent = GetMainWorkspace() ? static_cast<QWidget*>(GetMainWorkspace()) : this;
  if (!RunCursorPositionDialog(parent, &position))
    return;
  // A user's move: the montage keeps it within its length and margin.
  m_montage->SetCursorPosition(position, false, BUserIntent);
  // Scrolls to the position read back from the montage, since the one typed may have been limited.
  m_trackArea->EnsureVisible(m_montage->GetCursorPosition(), false);
}
