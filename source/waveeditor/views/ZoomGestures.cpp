// The zoom mode of the range gesture: a rubber band swept over a pane zooms the main pane to it, a
// range box dragged in the overview moves or resizes the main pane's view (at once while the panes
// do not follow each other), and a click in the overview scrolls the main pane to the clicked frame.
#include "platform/ambrel/ScreenSpecs.h"
#include "platform/ambrel/TRubberBand.h"
#include "source/waveeditor/TWaveSceneHit.h"
#include "source/waveeditor/TWaveSceneLayout.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/waveeditor/views/WaveSelectionGestures.h"

#include <algorithm>

namespace
{
// Frame-to-pixel results far outside the view are limited to this.
int const c_pixelLimit = 20000;
// The band follows the mouse this far beside the scene.
int const c_bandReach = 100;
// In the overview a narrow band right after a click is a click, not a zoom.
int const c_overviewMinimumBand = 9;
int64_t const c_overviewClickMs = 199;

TWaveView* ViewOf(TWaveScene const* scene)
{
  TWaveControl* const pane = scene ? scene->GetPane() : nullptr;
  return pane ? pane->GetView() : nullptr;
}

TWaveControl* MainPaneOf(TWaveScene const* scene)
{
  TWaveView* const view = ViewOf(scene);
  return view ? view->GetMainControl() : nullptr;
}
} // namespace

void TSelectWaveRangeAction::StartZoomMode()
{
  if (!m_scene)
    return;
  if (m_pressFlags & EWaveHitRangeBox)
  {
    TWaveControl* const main = MainPaneOf(m_scene);
    if (TWaveScene* const mainScene = main ? main->GetScene() : nullptr)
    {
      m_boxRange = {mainScene->GetFirstVisibleFrame(), mainScene->GetLastVisibleFrame()};
      m_boxLeft = std::clamp(m_scene->FrameToPixel(m_boxRange.first, 2), -c_pixelLimit, c_pixelLimit);
      m_boxRight = std::clamp(m_scene->FrameToPixelEnd(m_boxRange.second, 2), -c_pixelLimit, c_pixelLimit);
    }
    m_boxTop = TimeScaleRect(m_scene->GetLayout()).top();
    m_boxBottom = m_scene->GetLayout().m_bottom - 2;
  }
  if (TWaveView* const view = ViewOf(m_scene))
    view->SetGestureTool(m_tool);
}

TSelectWaveRangeAction::~TSelectWaveRangeAction()
{
  if (TWaveView* const view = ViewOf(m_scene))
    view->SetGestureTool(-1);
  if (m_rubberBand)
    m_rubberBand->Hide();
  m_rubberBand.reset();
  if (m_indicatorSet && m_scene)
  {
    m_scene->SetSnapIndicator(0, 0);
    m_scene->repaint();
  }
}

void TSelectWaveRangeAction::ZoomModeMove(QPoint const& point)
{
  TWaveScene& scene = *m_scene;
  int const dx = point.x() - GetPressPoint().x();
  QRect rect;
  if (m_pressFlags & EWaveHitRangeBox)
  {
    int left = m_boxLeft;
    int right = m_boxRight;
    if (m_pressFlags & EWaveHitRangeBoxInside)
    {
      left += dx;
      right += dx;
      if (left < 0)
      {
        left = 0;
        right = m_boxRight - m_boxLeft;
      }
    }
    else if (m_pressFlags & EWaveHitRangeBoxLeft)
      left += dx;
    else
      right += dx;
    rect = QRect(QPoint(left, m_boxTop), QPoint(right, m_boxBottom));
  }
  else
  {
    int const top = scene.IsOverview() ? 0 : scene.GetLayout().m_top;
    rect = QRect(QPoint(std::min(GetPressPoint().x(), point.x()), top),
                 QPoint(std::max(GetPressPoint().x(), point.x()), scene.height() - 2));
  }
  bool const near = point.y() >= 0 && point.y() < scene.height() && point.x() >= -c_bandReach &&
                    point.x() < scene.width() + c_bandReach;
  if (!near)
  {
    if (m_rubberBand)
      m_rubberBand->Hide();
    return;
  }
  if (!m_rubberBand)
    m_rubberBand = std::make_shared<TRubberBand>(&scene);
  m_rubberBand->ProcessRubberBand(rect, 0);
  TWaveView* const view = ViewOf(m_scene);
  if (scene.IsOverview() && view && !view->GetSyncViews())
    ZoomToRubberBand();
}

void TSelectWaveRangeAction::ZoomToRubberBand()
{
  if (!m_scene || !m_rubberBand || !m_rubberBand->IsVisible())
    return;
  TWaveScene& scene = *m_scene;
  QRect const band = m_rubberBand->GetRect();
  int const left = band.left();
  int const right = band.right();
  frame_t start = scene.PixelToFrame(left);
  frame_t end = scene.PixelToFrameRange(right - 1);
  if ((m_pressFlags & EWaveHitRangeBox) && !m_rubberBand->IsInverted())
  {
    // The edge the drag did not move keeps its exact frame; a moved box keeps its length.
    if (m_pressFlags & EWaveHitRangeBoxInside)
      end = start + (m_boxRange.second - m_boxRange.first);
    else if (m_pressFlags & EWaveHitRangeBoxLeft)
      end = m_boxRange.second;
    else
      start = m_boxRange.first;
  }
  int const width = right - left;
  if (end < start || (width <= 1 && !m_zoomApplied))
    return;
  int64_t const sinceClick = MsSinceLastClick();
  if (scene.IsOverview() && width <= c_overviewMinimumBand && sinceClick >= 0 &&
      sinceClick <= c_overviewClickMs)
    return;
  TWaveControl* const main = MainPaneOf(m_scene);
  if (!main)
    return;
  scene.SetRangeBoxVisible(false);
  main->ShowRange({start, end}, 0, false, false);
  m_zoomApplied = true;
}

int TSelectWaveRangeAction::ZoomModeRelease(QPoint const& point)
{
  TWaveScene& scene = *m_scene;
  if (m_rubberBand && m_rubberBand->IsVisible())
  {
    ZoomToRubberBand();
    m_rubberBand->Hide();
    scene.SetRangeBoxVisible(true);
  }
  else if (scene.IsOverview() && GetClickCount() == 0 && !HasDragged() && !(m_pressFlags & EWaveHitRangeBox))
  {
    scene.SetSnapIndicator(3, point.x());
    m_indicatorSet = true;
    scene.repaint();
    if (TWaveControl* const main = MainPaneOf(m_scene))
      main->SetFirstVisibleFrameClamped(scene.PixelToFrame(point.x()), true);
    return EKeep;
  }
  if (TWaveView* const view = ViewOf(m_scene))
    view->SetGestureTool(-1);
  return EEnd;
}
