// TMontageZoomingAction: the gesture of a left press in the montage's time ruler. A click puts the
// edit cursor there (a double click plays from the cursor); dragging above the marker band zooms in
// and below the ruler zooms out, by the distance from it, while the cursor follows the mouse and
// snaps to magnets (with Shift the zoom keeps the cursor's place and the cursor stays). The whole
// gesture is one step of the window's navigation history; playback does not scroll the view while
// it lasts. Main thread only.
#pragma once

#include "platform/ambrel/TMouseObserver.h"
#include "source/documents/base/FrameTypes.h"
#include "source/montage/views/TMagneticAction.h"

#include <QPointer>

#include <cstdint>

class TMontage;
class TTrackArea;

class TMontageZoomingAction : public TMouseAction, public TMagneticAction
{
public:
  explicit TMontageZoomingAction(TTrackArea* area);
  ~TMontageZoomingAction() override;

  int OnButtonDown(TMouseRecord const& record, int clickCount) override;
  int OnMouseMove(TMouseRecord const& record) override;
  int OnButtonUp(TMouseRecord const& record) override;

  // The zoom (frames per pixel) a drag to row y asks for, from the factor at the press, the bottom
  // of the marker band and the top of the first track row, limited for the length and width.
  static double FactorAt(double pressFactor, int y, int markerBandBottom, int firstRowTop, frame_t length,
                         int width);

  bool IsDone() const { return m_done; }

private:
  frame_t PositionAt(int x) const;
  void SetCursor(frame_t position);
  void Play(frame_t position);
  void ScheduleRedraw();
  void RestoreCursorShape();
  void EndNavigation();

  QPointer<TMontage> m_montage;
  double m_pressFactor = 0.0;
  int m_savedScrollOnPlay = 0;
  int64_t m_pressMs = 0;
  bool m_done = false;
  bool m_overrideCursor = false;
  bool m_navigating = false;
};
