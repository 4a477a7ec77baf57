// TMagneticAction: the snapping companion of one montage gesture. It turns the mouse point and the
// magnet the track area's array found into the position to use, names the magnet in a hint arrow and
// has the track area draw the snap indicator. A gesture may outlive its track area: then it touches
// nothing of it. Once hidden, the indicator stays off for the rest of the gesture. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/MagnetArray.h"

#include <QPoint>
#include <QPointer>

#include <cstdint>

class TPopupArrow;
class TTrackArea;

class TMagneticAction
{
public:
  TMagneticAction(TTrackArea* area, bool showIndicator, int indicatorKind);
  virtual ~TMagneticAction();
  TMagneticAction(TMagneticAction const&) = delete;
  TMagneticAction& operator=(TMagneticAction const&) = delete;

  // Whether a position on the lane (track) may take the dragged thing; every one by default.
  virtual bool AcceptsPosition(int lane, frame_t position) const;

  // The position for the mouse at point (track area coordinates) and the magnet found, or none; side
  // 1 for a right edge (the arrow sits right of the magnet, the position under the mouse is the last
  // one of its column).
  frame_t ShowMagnetHint(QPoint const& point, TMontageMagnet const* magnet, int side);
  void HideIndicator();

  bool IsSnapped() const { return m_snapped; }
  TTrackArea* GetTrackArea() const;

private:
  QPointer<TTrackArea> m_area;
  QPointer<TPopupArrow> m_arrow;
  TMontageMagnet m_lastMagnet;
  bool m_snapped = false;
  int8_t m_indicatorKind;
  bool m_showIndicator;
  bool m_indicatorValid = false;
  frame_t m_snappedPosition = 0;
};
