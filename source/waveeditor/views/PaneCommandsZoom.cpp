// The pane's navigation and zoom commands: back and forth through the view history, the whole file, the
// selection, fixed factors, the zoom dialog and the time presets. They change the view only, each as one
// navigation step.
#include "core/runtime/TTimeMetrics.h"
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/documents/base/LevelUnits.h"
#include "source/waveeditor/ui/TZoomDialog.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <cmath>

// A null registry (the pane's own buttons) executes without asking.
void TWaveControl::_ActNavigateBackwards(TActionRegistry const* ar)
{
  // The view history is kept as undoable operations of this control, so going back is an undo and
  // going forwards a redo.
  if (!TActionRegistry::Executes(ar, FirstUndoableOperation() != nullptr))
    return;
  UndoOperation();
  // Sent after the step, so that receivers see the new state of the history.
  emit SignalNavigationEvent();
}

void TWaveControl::_ActNavigateForwards(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, GetNumRedoableOperations() > 0))
    return;
  RedoOperation();
  emit SignalNavigationEvent();
}

void TWaveControl::_ActNavigateBackwards2(TActionRegistry const* ar)
{
  // The numbered variants share one history with the plain command and differ only in the action
  // that calls them.
  _ActNavigateBackwards(ar);
}
void TWaveControl::_ActNavigateForwards2(TActionRegistry const* ar)
{
  _ActNavigateForwards(ar);
}
void TWaveControl::_ActNavigateBackwards3(TActionRegistry const* ar)
{
  _ActNavigateBackwards(ar);
}
void TWaveControl::_ActNavigateForwards3(TActionRegistry const* ar)
{
  _ActNavigateForwards(ar);
}

void TWaveControl::ApplyZoomStep(double factor)
{
  // The lock lasts until the end of the function and so encloses the whole zoom change. It has to
  // be a named object, as a temporary would be released before SetZoomCentred runs.
  TWaveControlUpdateLock const step(*this);
  SetZoomCentred(factor);
}

void TWaveControl::_ActZoomForOverview(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  frame_t const o = GetOverviewLength(m_document, true);
  // Leaves a margin of one percent behind the end: 1000000 frames are shown as 0 to 1010000. The
  // division is in whole frames, so lengths below 100 get no margin.
  ShowRange({0, o + o / 100}, 0, false, false);
}

void TWaveControl::_ZoomOutSelectionOrAll(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  // Unlike _ActZoomSelection this is always enabled and falls back to the whole file when nothing
  // is selected.
  if (m_document->HasSelection())
    ShowRange({m_document->GetSelectionStart(), m_document->GetSelectionEnd()}, 5, false, false);
  else
    _ActZoomForOverview(nullptr);
}

void TWaveControl::_ActZoomSelection(TActionRegistry const* ar)
{
  // The selection is tested a second time because a null registry executes whatever the enabled
  // state, and without a selection there is no range to show.
  if (!TActionRegistry::Executes(ar, m_document && m_document->HasSelection()) || !m_document ||
      !m_document->HasSelection())
    return;
  ShowRange({m_document->GetSelectionStart(), m_document->GetSelectionEnd()}, 5, false, false);
}

void TWaveControl::_ActZoom1_1(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true))
    return;
  // A NaN factor counts as different.
  if (!(m_scene->GetZoom().m_factor == 1.0))
    ApplyZoomStep(1.0);
}

void TWaveControl::_ActZoomMicroscope(TActionRegistry const* ar)
{
  // The factor is frames per pixel, so 0.03125 draws each frame 32 pixels wide.
  if (TActionRegistry::Executes(ar, true))
    ApplyZoomStep(0.03125);
}

void TWaveControl::_ActZoomCustom(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  // The dialog starts from the current factor and writes its result into the same variable, which
  // is applied only if it returns true.
  double factor = m_scene->GetZoom().m_factor;
  if (RunZoomDialog(this, &factor, SceneWidth(), m_document->m_sampleRate, m_horzZoomMap.maximum))
    ApplyZoomStep(factor);
}

void TWaveControl::TimePresetCommand(TActionRegistry const* ar, int milliseconds)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  int const width = SceneWidth();
  // The width is the divisor below, and a pane that is not laid out yet may have none.
  if (width <= 0)
    return;
  frame_t const frames = FramesFromMilliseconds(milliseconds, m_document->m_sampleRate);
  // The preset is the time that fills the pane's width. At 44100 Hz, 20 ms are 882 frames; on a
  // scene 441 pixels wide that gives a factor of 2.0 frames per pixel.
  ApplyZoomStep(double(frames) / double(width));
}

void TWaveControl::_ActZoom_20MS(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 20);
}
void TWaveControl::_ActZoom_100MS(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 100);
}
void TWaveControl::_ActZoom_500MS(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 500);
}
void TWaveControl::_ActZoom_2SEC(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 2000);
}
void TWaveControl::_ActZoom_10SEC(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 10000);
}
void TWaveControl::_ActZoom_30SEC(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 30000);
}
void TWaveControl::_ActZoom_1MIN(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 60000);
}
void TWaveControl::_ActZoom_4MIN(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 240000);
}
void TWaveControl::_ActZoom_20MIN(TActionRegistry const* ar)
{
  TimePresetCommand(ar, 1200000);
}

void TWaveControl::_ActZoomOptimizeVertical(TActionRegistry const* ar)
{
  if (TActionRegistry::Executes(ar, true))
    OptimizeVerticalZoom();
}

void TWaveControl::_ActZoomResetVertical(TActionRegistry const* ar)
{
  // Enabled only while the vertical zoom differs from its reset state.
  if (!TActionRegistry::Executes(ar, !m_scene->IsVerticalZoomReset()))
    return;
  // Zoom and offset are separate settings, and both have to go back to return to the initial
  // vertical view.
  _ResetVerticalZoom();
  _ResetVerticalOffset();
}

void TWaveControl::_ActZoomInVertical(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true))
    return;
  // One command moves the wheel by two single steps. Going through the wheel's own action keeps it
  // in line with the zoom and within its range.
  for (int i = 0; i < 2; ++i)
    m_vertZoom->triggerAction(QAbstractSlider::SliderSingleStepAdd);
}

void TWaveControl::_ActZoomOutVertical(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true))
    return;
  for (int i = 0; i < 2; ++i)
    m_vertZoom->triggerAction(QAbstractSlider::SliderSingleStepSub);
}

// -N dB fills the pane's height: the vertical zoom 1 / gain(-N dB).
void TWaveControl::LevelPresetCommand(TActionRegistry const* ar, double decibels)
{
  if (!TActionRegistry::Executes(ar, true))
    return;
  // For 6 dB the gain is about 0.501 and the zoom about 2; for 96 dB the zoom is about 63096.
  double const gain = DbToGain(-decibels);
  // Guards the division. The wheel works in index steps, so the zoom value is mapped to an index
  // before it is set.
  if (gain > 0)
    m_vertZoom->setValue(m_vertZoomMap.ValueToIndex(1 / gain, false));
}

void TWaveControl::_ActZoom_6dB(TActionRegistry const* ar)
{
  LevelPresetCommand(ar, 6);
}
void TWaveControl::_ActZoom_12dB(TActionRegistry const* ar)
{
  LevelPresetCommand(ar, 12);
}
void TWaveControl::_ActZoom_24dB(TActionRegistry const* ar)
{
  LevelPresetCommand(ar, 24);
}
void TWaveControl::_ActZoom_48dB(TActionRegistry const* ar)
{
  LevelPresetCommand(ar, 48);
}
void TWaveControl::_ActZoom_96dB(TActionRegistry const* ar)
{
  LevelPresetCommand(ar, 96);
}

bool TWaveControl::IsFrameVisible(frame_t frame) const
{
  // Both limits count as visible, so a frame exactly at the edge of the pane does not enable a
  // scroll command.
  return m_scene->GetFirstVisibleFrame() <= frame && frame <= m_scene->GetLastVisibleFrame();
}

void TWaveControl::_ActScrollToStart(TActionRegistry const* ar)
{
  // The second test covers a view that lies wholly before frame 0, from where scrolling to the
  // start is also useful.
  bool const enabled = m_scene->GetFirstVisibleFrame() > 0 || m_scene->GetLastVisibleFrame() < 0;
  if (TActionRegistry::Executes(ar, enabled))
    SetFirstVisibleFrame(0, true);
}

void TWaveControl::_ActScrollToEnd(TActionRegistry const* ar)
{
  // The target is the length, one past the last frame, so the action stays enabled until the end
  // of the file itself is in view.
  if (m_document && TActionRegistry::Executes(ar, !IsFrameVisible(m_document->GetLength())))
    ScrollToFrame(m_document->GetLength(), false);
}

void TWaveControl::_ActScrollToSelectionStart(TActionRegistry const* ar)
{
  bool const enabled =
      m_document && m_document->HasSelection() && !IsFrameVisible(m_document->GetSelectionStart());
  // Tests enabled again, because a null registry would get past Executes even without a document
  // or selection to read the start from.
  if (TActionRegistry::Executes(ar, enabled) && enabled)
    ScrollToFrame(m_document->GetSelectionStart(), false);
}

void TWaveControl::_ActScrollToSelectionEnd(TActionRegistry const* ar)
{
  // The selection's end is its last frame, so the edge to show is one further: for 100 to 199 it
  // is 200. The test and the scroll must use the same frame, or the action could stay enabled
  // after it has run.
  bool const enabled =
      m_document && m_document->HasSelection() && !IsFrameVisible(m_document->GetSelectionEnd() + 1);
  if (TActionRegistry::Executes(ar, enabled) && enabled)
    ScrollToFrame(m_document->GetSelectionEnd() + 1, false);
}

void TWaveControl::_ActScrollToCursor(TActionRegistry const* ar)
{
  // Enabled only while the cursor is out of view, so a visible cursor never makes the pane jump.
  if (m_document && TActionRegistry::Executes(ar, !IsFrameVisible(m_document->GetCursorPosition())))
    ScrollToFrame(m_document->GetCursorPosition(), false);
}
