/*
 * Turns a press, drag and release on a track area into cursor moves, playback and zoom changes.
 * The constructor opens a navigation step, notes the zoom and the time, shows an override cursor
 * and suspends scrolling during playback; the destructor takes back whatever the release has not.
 * The press places the edit cursor, moves derive a new zoom from the one noted and place the
 * cursor again, and the release either ends a drag or treats the gesture as a click. m_done
 * records that playback was started, so that a later event does not start it again.
 */
#include "source/montage/views/TMontageZoomingAction.h"

#include "core/runtime/TOperation.h"
#include "source/documents/WavePlayRequests.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/ITrackAreaWindow.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/montage/views/TTrackArea.h"
#include "source/montage/views/TTrackLayout.h"
#include "source/preferences/TWavePref.h"
#include "source/waveeditor/TZoomFactor.h"
#include "source/waveeditor/views/RulerGestures.h"

#include <QApplication>
#include <QCursor>

#include <algorithm>

namespace
{
// The top of the first track row; below the ruler when no row is laid out.
int FirstRowTop(TTrackArea const& area)
{
  TTrackLayout const* const layout = area.GetLayout();
  if (layout && layout->GetRowCount() > 0)
    return layout->GetRows().front().top;
  return area.GetMarkerBandHeight() + area.GetRulerHeight();
}
} // namespace

// The factor starts from the one at the press, not from the current one, so successive moves do
// not compound.
double TMontageZoomingAction::FactorAt(double pressFactor, int y, int markerBandBottom, int firstRowTop,
                                       frame_t length, int width)
{
  return ClampZoomFactor(length, width, RulerDragZoom(pressFactor, y, markerBandBottom, firstRowTop));
}

TMontageZoomingAction::TMontageZoomingAction(TTrackArea* area)
    : TMouseAction(0), TMagneticAction(area, false, 0), m_montage(area ? area->GetMontage() : nullptr)
{
  if (area && area->GetWindow())
  {
    // The flag is set only when a step was really begun, which keeps begin and end calls paired.
    area->GetWindow()->BeginNavigationStep(true, false);
    m_navigating = true;
  }
  if (area)
    m_pressFactor = area->GetZoom().m_factor;
  QApplication::setOverrideCursor(QCursor(Qt::SizeAllCursor));
  m_overrideCursor = true;
  // The preference is shared by the whole program, so the user's value waits in this member until
  // the destructor puts it back.
  SuspendScrollOnPlay(m_savedScrollOnPlay);
  m_pressMs = TMouseObserver::Clock().GetMilliseconds();
}

TMontageZoomingAction::~TMontageZoomingAction()
{
  RestoreScrollOnPlay(m_savedScrollOnPlay);
  RestoreCursorShape();
  EndNavigation();
}

frame_t TMontageZoomingAction::PositionAt(int x) const
{
  TTrackArea const* const area = GetTrackArea();
  return area ? std::max<frame_t>(0, area->PixelToPosition(x)) : 0;
}

void TMontageZoomingAction::SetCursor(frame_t position)
{
  if (m_montage)
    m_montage->SetCursorPosition(position, false, BUserIntent);
}

void TMontageZoomingAction::Play(frame_t position)
{
  if (m_montage)
    m_montage->PlayDocument(0, position, 0, nullptr);
}

void TMontageZoomingAction::ScheduleRedraw()
{
  // Climbs from the area through its parents and asks the nearest TAudioObjectWidget only; without
  // one nothing happens.
  for (QWidget* widget = GetTrackArea(); widget; widget = widget->parentWidget())
    if (auto* const view = qobject_cast<TAudioObjectWidget*>(widget))
    {
      view->ScheduleRedraw(true);
      return;
    }
}

void TMontageZoomingAction::RestoreCursorShape()
{
  // Qt keeps override cursors on a stack, so a second restore would remove a cursor set by someone
  // else.
  if (!m_overrideCursor)
    return;
  QApplication::restoreOverrideCursor();
  m_overrideCursor = false;
}

void TMontageZoomingAction::EndNavigation()
{
  if (!m_navigating)
    return;
  // Cleared before the call, so the release and the destructor cannot both end the step.
  m_navigating = false;
  TTrackArea* const area = GetTrackArea();
  if (area && area->GetWindow())
    area->GetWindow()->EndNavigationStep();
}

int TMontageZoomingAction::OnButtonDown(TMouseRecord const& record, int clickCount)
{
  if (!GetTrackArea() || !m_montage)
    return EEnd;
  // The second press of a double click plays from the cursor unless the first click already
  // started playback.
  if (clickCount == 1)
  {
    if (!m_done)
    {
      Play(m_montage->GetCursorPosition());
      m_done = true;
    }
    CancelAction();
    RestoreCursorShape();
    return EEnd;
  }
  if (clickCount != 0)
    return EKeep;
  frame_t const position = PositionAt(record.point.x());
  // Something else is playing: this montage takes over at the press, and m_done makes the release
  // end without playing again.
  if (DocumentTransport::IsPlaybackActive() && !m_montage->IsBeingPlayed())
  {
    Play(position);
    m_done = true;
  }
  SetCursor(position);
  ScheduleRedraw();
  return EKeep;
}

int TMontageZoomingAction::OnMouseMove(TMouseRecord const& record)
{
  TTrackArea* const area = GetTrackArea();
  if (!area || !m_montage || !IsDragging())
    return EKeep;
  area->EnableAutoScroll();
  QPoint const point = record.point;
  bool const shift = (record.modifiers & Qt::ShiftModifier) != 0;
  double const factor = FactorAt(m_pressFactor, point.y(), area->GetMarkerBandHeight(), FirstRowTop(*area),
                                 m_montage->GetLengthWithMargin(), area->width());
  frame_t const anchor = shift ? m_montage->GetCursorPosition() : PositionAt(point.x());
  if (factor != area->GetZoom().m_factor)
  {
    // SetZoom puts the anchor frame back at this column, so the frame under the mouse stays there.
    // An anchor out of view is pulled to the edge: pixel 950 in a width of 800 becomes column 799.
    int const column = std::clamp(area->PositionToPixel(anchor), 0, std::max(0, area->width() - 1));
    area->SetZoom(anchor, column, false, true, factor, false);
  }
  if (!shift)
  {
    // Read again because the zoom above may have changed what lies under the mouse.
    frame_t position = PositionAt(point.x());
    // Below 0.5 frames per pixel a frame is more than two pixels wide; the preference then turns
    // snapping off.
    if (!(g_wavePref.NoSnapIfHyperZoom && area->GetZoom().m_factor < 0.5) && area->GetMagnets())
    {
      TMontageMagnet const* const magnet =
          area->GetMagnets()->FindNearest(kMagnetCursor, point.x(), 0, 0, nullptr, -1, -1, nullptr);
      position = ShowMagnetHint(point, magnet, 0);
    }
    SetCursor(position);
  }
  ScheduleRedraw();
  return EKeep;
}

int TMontageZoomingAction::OnButtonUp(TMouseRecord const& record)
{
  (void)record;
  TTrackArea* const area = GetTrackArea();
  if (area)
    area->DisableAutoScroll();
  HideIndicator();
  RestoreCursorShape();
  if (m_done || !area || !m_montage)
    return EEnd;
  if (!HasDragged())
  {
    frame_t const position = PositionAt(GetPressPoint().x());
    SetCursor(position);
    if (DocumentTransport::IsPlaybackActive())
    {
      // The guarded copy is tested after Play, so a montage that went away during the call is not
      // touched.
      QPointer<TMontage> const montage = m_montage;
      // A press held for 500 ms or longer counts as late.
      bool const late = TMouseObserver::Clock().GetMilliseconds() - m_pressMs >= 500;
      Play(position);
      if (montage)
        montage->SetCursorMovedByUser(late);
      m_done = true;
    }
    // Kept for a double click, which plays from the cursor, unless playback restarted here.
    return m_done ? EEnd : EKeep;
  }
  EndNavigation();
  return EEnd;
}
