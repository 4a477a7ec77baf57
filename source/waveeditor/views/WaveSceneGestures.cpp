// The scene's side of the mouse: the hit test with the pane's state, the hover cursor, and the
// gesture a press starts.
#include "platform/ambrel/TMouseCursorHandler.h"
#include "platform/ambrel/TMouseObserver.h"
#include "platform/ambrel/TPopupText.h"
#include "source/documents/TWave.h"
#include "source/markers/TMarkerSequence.h"
#include "source/preferences/TWavePref.h"
#include "source/waveeditor/TWaveStyle.h"
#include "source/waveeditor/views/DragGestures.h"
#include "source/waveeditor/views/RulerGestures.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"
#include "source/waveeditor/views/WaveMarkerGestures.h"
#include "source/waveeditor/views/WaveSceneCursors.h"
#include "source/waveeditor/views/WaveSelectionGestures.h"

#include <QCursor>

namespace
{
// Kinds with a picture of their own go through WaveSceneCursor, so an installed source can replace
// them; the others map straight to Qt shapes. Unlisted kinds end as the arrow.
QCursor CursorOf(EWaveHitCursor cursor)
{
  switch (cursor)
  {
  case EWaveHitCursor::SizeHorizontal:
    return Qt::SizeHorCursor;
  case EWaveHitCursor::SizeAll:
    return Qt::SizeAllCursor;
  case EWaveHitCursor::RangeMove:
    return Qt::ClosedHandCursor;
  case EWaveHitCursor::Drag:
    return Qt::OpenHandCursor;
  case EWaveHitCursor::Play:
    return WaveSceneCursor(EWaveSceneCursor::Play);
  case EWaveHitCursor::PlayUpperChannel:
    return WaveSceneCursor(EWaveSceneCursor::PlayUpperChannel);
  case EWaveHitCursor::PlayLowerChannel:
    return WaveSceneCursor(EWaveSceneCursor::PlayLowerChannel);
  case EWaveHitCursor::Zoom:
    return Qt::CrossCursor;
  case EWaveHitCursor::MarkerLine:
  case EWaveHitCursor::MarkerHandle:
    return Qt::SplitHCursor;
  case EWaveHitCursor::MarkerLabel:
    return Qt::IBeamCursor;
  case EWaveHitCursor::SelectUpperChannel:
    return WaveSceneCursor(EWaveSceneCursor::SelectUpperChannel);
  case EWaveHitCursor::SelectLowerChannel:
    return WaveSceneCursor(EWaveSceneCursor::SelectLowerChannel);
  case EWaveHitCursor::ToolThree:
  case EWaveHitCursor::Default:
  case EWaveHitCursor::None:
  default:
    return Qt::ArrowCursor;
  }
}
} // namespace

TWaveSceneHit TWaveScene::HitTest(QPoint const& point, Qt::KeyboardModifiers modifiers) const
{
  // Collects the pane's state into one context, so that ComputeWaveSceneHit decides from the
  // values given here. Without a document the selection, cursor and marker fields keep their
  // initial values.
  TWaveHitContext c;
  c.layout = &m_layout;
  c.zoom = &m_zoom;
  c.width = width();
  c.firstVisible = m_first;
  c.lastVisible = m_last;
  c.channelCount = ChannelCount();
  if (m_document)
  {
    std::pair<frame_t, frame_t> const selection = m_document->GetSelection();
    c.selectionStart = selection.first;
    c.selectionEnd = selection.second;
    c.selectedChannels = m_document->GetRawEditChannels();
    c.cursor = m_document->GetCursorPosition();
    c.markers = m_document->GetMarkers();
  }
  // At least one pixel, so that a style with a cursor width of 0 still leaves something to hit.
  c.cursorWidth = std::max(1, Style().m_cursorWidth);
  c.tool = m_pane ? m_pane->GetEffectiveTool() : EWaveToolSelect;
  c.shift = (modifiers & Qt::ShiftModifier) != 0;
  c.control = (modifiers & Qt::ControlModifier) != 0;
  c.forceStereoSelection = g_wavePref.forceStereoSelection;
  c.rulerMode = Style().m_timeRuler.mode;
  if (m_overview && m_pane)
  {
    // An overview also needs the visible range of the other pane. If that pane or its scene is
    // absent, the overview flag stays unset and the point is tested as in a normal pane.
    TWaveControl* const main = m_pane->GetOtherPane();
    if (TWaveScene* const mainScene = main ? main->GetScene() : nullptr)
    {
      c.overview = true;
      c.mainFirst = mainScene->GetFirstVisibleFrame();
      c.mainLast = mainScene->GetLastVisibleFrame();
    }
  }
  return ComputeWaveSceneHit(c, point);
}

void TWaveScene::UpdateHover(QPoint const& point, Qt::KeyboardModifiers modifiers)
{
  // Points outside the pane change nothing: the cursor and a marker tip already shown stay as they
  // are.
  if (!rect().contains(point))
    return;
  TWaveSceneHit const hit = HitTest(point, modifiers);
  m_cursorHandler->SetCursor(CursorOf(hit.cursor));
  if ((hit.flags & EWaveHitMarkerHandle) && hit.marker)
  {
    QString text = MarkerLabel(*hit.marker);
    if (!hit.marker->GetComment().isEmpty())
      text += QLatin1Char('\n') + hit.marker->GetComment().left(200);
    // Shown again only if no tip is up or its text differs, so that moving within one handle does
    // not restart the popup each time. The text is the marker's label plus at most 200 characters
    // of its comment.
    if (!m_markerTipShown || TPopupText::GetText() != text)
      TPopupText::Show(text, this, hit.handle, {800, 0});
    m_markerTipShown = true;
  }
  else if (m_markerTipShown)
  {
    TPopupText::Hide();
    m_markerTipShown = false;
  }
}

// Returns the gesture for a press, or null when there is no document or a menu was opened instead.
// The tests run from the most specific hit to the most general, and the first match wins: a marker
// handle beats the ruler, the ruler beats the play tool, and the play tool beats dragging the
// selection. Reordering them changes what a press does where areas overlap.
std::unique_ptr<TMouseAction> TWaveScene::CreateMouseAction(int kind, QPoint const& point,
                                                            Qt::KeyboardModifiers modifiers)
{
  if (!m_document)
    return nullptr;
  TWaveSceneHit const hit = HitTest(point, modifiers);
  if (kind == 2)
  {
    if ((hit.flags & (EWaveHitMarkerHandle | EWaveHitMarkerLabel)) && hit.marker)
      ShowMarkerMenu(hit.marker, point, modifiers);
    else
      PopupContextMenu(hit, point, modifiers);
    return nullptr;
  }
  // Kind 4 drops the real hit flags and acts as if a marker line was hit. With the handle flag
  // gone it cannot move a marker; it slides the wave in ruler mode 2, without a marker, and zooms
  // in the other modes.
  uint32_t const flags = kind == 4 ? uint32_t(EWaveHitMarkerLine) : hit.flags;
  int const tool = m_pane ? m_pane->GetEffectiveTool() : EWaveToolSelect;
  if ((flags & EWaveHitMarkerLine) && (flags & EWaveHitMarkerHandle) && hit.marker)
    return std::make_unique<TMoveWaveMarkerAction>(this, hit.marker, point, modifiers);
  // The range box selects with the zoom tool whatever tool is active.
  if (flags & EWaveHitRangeBox)
    return std::make_unique<TSelectWaveRangeAction>(this, point, flags, false, EWaveToolZoom);
  if ((flags & EWaveHitMarkerLine) && GetRulerMode() == 2)
    return std::make_unique<TSlideWaveAction>(this, point, kind == 4 ? nullptr : hit.marker, flags);
  if (flags & (EWaveHitMarkerLine | EWaveHitTimeScale))
    return std::make_unique<TMouseZoomingAction>(this, point);
  if (tool == EWaveToolPlay)
    return std::make_unique<TPlayToolAction>(this, point, flags);
  bool const shift = (modifiers & Qt::ShiftModifier) != 0;
  bool const control = (modifiers & Qt::ControlModifier) != 0;
  // Has to stand before the next test, which would also accept Shift with Control and start a drag
  // instead.
  if ((flags & EWaveHitInSelection) && shift && control)
    return std::make_unique<TShiftWaveSelection>(this, point);
  // Shift alone is the one combination that does not drag the selection; it falls through to the
  // gestures below. The keypad bit is masked out first, so Shift with that bit set still counts as
  // Shift alone.
  if ((flags & EWaveHitInSelection) && (modifiers & ~Qt::KeypadModifier) != Qt::ShiftModifier)
    return std::make_unique<TDragWaveSelectionAction>(this, point, flags);
  if (flags & EWaveHitEditCursor)
    return std::make_unique<TCursorMouseAction>(this, point);
  // The remaining presses select a range. Tool three has no selection behaviour of its own here
  // and is passed on as 0.
  return std::make_unique<TSelectWaveRangeAction>(this, point, flags, false,
                                                  tool == EWaveToolThree ? 0 : tool);
}

void TWaveScene::customEvent(QEvent* event)
{
  if (event->type() != TMouseActionChanceEvent::Type())
  {
    QWidget::customEvent(event);
    return;
  }
  auto* const chance = static_cast<TMouseActionChanceEvent*>(event);
  // Accepted even if no action results, as after a context menu; the sender finds the result,
  // possibly null, in m_action.
  chance->accept();
  chance->m_action = CreateMouseAction(chance->m_kind, chance->m_point, chance->m_modifiers);
}
