// The pane's navigation and zoom commands: back and forth through the view history, the whole file, the
// selection, fixed factors, the zoom dialog and the time presets. They change the view only, each as one
// navigation step.
#include "core/runtime/TTimeMetrics.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/ui/TZoomDialog.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <cmath>

namespace
{
bool Asks(TActionRegistry const* ar, bool enabled)
{
  return !ar || ar->IsExecuteContext(enabled, false, nullptr, nullptr);
}
} // namespace

// A null registry (the pane's own buttons) executes without asking.
void TWaveControl::_ActNavigateBackwards(TActionRegistry const* ar)
{
  if (!Asks(ar, FirstUndoableOperation() != nullptr))
    return;
  UndoOperation();
  emit SignalNavigationEvent();
}

void TWaveControl::_ActNavigateForwards(TActionRegistry const* ar)
{
  if (!Asks(ar, GetNumRedoableOperations() > 0))
    return;
  RedoOperation();
  emit SignalNavigationEvent();
}

void TWaveControl::_ActNavigateBackwards2(TActionRegistry const* ar)
{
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
  TWaveControlUpdateLock const step(*this);
  SetZoomCentred(factor);
}

void TWaveControl::_ActZoomForOverview(TActionRegistry const* ar)
{
  if (!Asks(ar, true) || !m_document)
    return;
  frame_t const o = GetOverviewLength(m_document, true);
  ShowRange({0, o + o / 100}, 0, false, false);
}

void TWaveControl::_ZoomOutSelectionOrAll(TActionRegistry const* ar)
{
  if (!Asks(ar, true) || !m_document)
    return;
  if (m_document->HasSelection())
    ShowRange({m_document->GetSelectionStart(), m_document->GetSelectionEnd()}, 5, false, false);
  else
    _ActZoomForOverview(nullptr);
}

void TWaveControl::_ActZoomSelection(TActionRegistry const* ar)
{
  if (!Asks(ar, m_document && m_document->HasSelection()) || !m_document || !m_document->HasSelection())
    return;
  ShowRange({m_document->GetSelectionStart(), m_document->GetSelectionEnd()}, 5, false, false);
}

void TWaveControl::_ActZoom1_1(TActionRegistry const* ar)
{
  if (!Asks(ar, true))
    return;
  // A NaN factor counts as different.
  if (!(m_scene->GetZoom().m_factor == 1.0))
    ApplyZoomStep(1.0);
}

void TWaveControl::_ActZoomMicroscope(TActionRegistry const* ar)
{
  if (Asks(ar, true))
    ApplyZoomStep(0.03125);
}

void TWaveControl::_ActZoomCustom(TActionRegistry const* ar)
{
  if (!Asks(ar, true) || !m_document)
    return;
  TZoomDialog dialog(this, SceneWidth(), m_document->m_sampleRate, m_scene->GetZoom().m_factor,
                     m_horzZoomMap.maximum);
  if (dialog.exec() == QDialog::Accepted && dialog.GetChosenFactor() != 0)
    ApplyZoomStep(dialog.GetChosenFactor());
}

void TWaveControl::TimePresetCommand(TActionRegistry const* ar, int milliseconds)
{
  if (!Asks(ar, true) || !m_document)
    return;
  int const width = SceneWidth();
  if (width <= 0)
    return;
  frame_t const frames = FramesFromMilliseconds(milliseconds, m_document->m_sampleRate);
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
