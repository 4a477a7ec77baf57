// ITrackAreaWindow: what the montage track area asks of the window around it (its scroll bars, zoom
// wheels, navigation history, track headers and actions), so that the area can be tested without the
// window. The montage view implements it; tests fake it. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QRect>
#include <QString>

#include <cstdint>

class QWidget;

class ITrackAreaWindow
{
public:
  virtual ~ITrackAreaWindow() = default;

  // The horizontal scroll bar's range and value from the pixel of the visible start (counted from
  // position 0) and the area's width.
  virtual void UpdateHorizontalScrollBar(int64_t startPixel, int width) = 0;
  // The horizontal zoom map and wheel are reset for the zoom (frames per pixel) and the montage
  // length with margin.
  virtual void ResetHorizontalZoomWheel(double factor, frame_t lengthWithMargin) = 0;
  // A navigation step of the window's own history; steps nest and make one entry.
  virtual void BeginNavigationStep(bool flushFirst, bool immediate) = 0;
  virtual void EndNavigationStep() = 0;
  // Clicks the zoom-track-in (true) or zoom-track-out button.
  virtual void ClickTrackZoomButton(bool zoomIn) = 0;
  // One single step of the vertical (track) scroll bar: add (true) or subtract.
  virtual void StepVerticalScrollBar(bool add) = 0;
  // One single step of the vertical zoom wheel: add (true) or subtract.
  virtual void StepVerticalZoomWheel(bool add) = 0;
  // One page step of the horizontal zoom wheel, add (true) or subtract, after setting the wheel's
  // step direction (1 zoom in, 2 zoom out).
  virtual void PageStepHorizontalZoomWheel(bool add, int stepDirection) = 0;
  // One single step of the horizontal scroll bar: add (true) or subtract.
  virtual void StepHorizontalScrollBar(bool add) = 0;
  // The horizontal scroll bar scrolls while the mouse is outside the rectangle of the widget.
  virtual void EnableHorizontalAutoScroll(QWidget* widget, QRect const& rect) = 0;
  virtual void DisableHorizontalAutoScroll() = 0;
  // The corner widget above the track headers is at least this high.
  virtual void SetCornerMinimumHeight(int height) = 0;
  // The first track and track count the view memento remembered (-1: none).
  virtual void GetRememberedTracks(int& first, int& count) const = 0;
  // The vertical scroll bar follows the layout: first shown track, shown count, track count.
  virtual void UpdateVerticalScrollBar(int first, int count, int trackCount) = 0;
  // The track headers re-lay out their controls after a new layout.
  virtual void RelayoutTrackHeaders() = 0;
  // Refreshes the enabled and checked state of the named action.
  virtual void UpdateAction(char const* name) = 0;
  // Whether the workspace's backstage view covers the window, so that nothing need repaint.
  virtual bool IsCoveredByBackstage() const = 0;
  // The hint line shows the rich text; empty hides it.
  virtual void ShowHintLine(QString const& html) { (void)html; }
};
