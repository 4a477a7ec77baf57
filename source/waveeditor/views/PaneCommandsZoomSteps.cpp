// The pane's stepped zoom commands: one page of the horizontal zoom wheel per call, repeated while the
// key is held, and the ten-fold zoom around the cursor.
#include "platform/ambrel/QtThumbWheel.h"
#include "platform/ambrel/TActionRegistry.h"
#include "source/documents/TWave.h"
#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QAbstractSlider>

// The slots are passed by name, so renaming _OneZoomInTrigger or _OneZoomOutTrigger means changing
// these strings as well.
void TWaveControl::ZoomStepCommand(TActionRegistry const* ar, bool in)
{
  if (!TActionRegistry::Executes(ar, true))
    return;
  // The lock is a local of this call, so it covers the direction mark and the start of the trigger
  // but is gone when the command returns.
  TWaveControlUpdateLock const step(*this);
  m_horzZoom->SetDirectionMark(in ? 1 : 2);
  TriggerSlotOnKeyPressed(this, in ? "_OneZoomInTrigger" : "_OneZoomOutTrigger");
}

void TWaveControl::_ActZoomInAudio(TActionRegistry const* ar)
{
  ZoomStepCommand(ar, true);
}

void TWaveControl::_ActZoomInAudio2(TActionRegistry const* ar)
{
  _ActZoomInAudio(ar);
}

void TWaveControl::_ActZoomOutAudio(TActionRegistry const* ar)
{
  ZoomStepCommand(ar, false);
}

void TWaveControl::_ActZoomOutAudio2(TActionRegistry const* ar)
{
  _ActZoomOutAudio(ar);
}

void TWaveControl::_OneZoomInTrigger()
{
  m_horzZoom->triggerAction(QAbstractSlider::SliderPageStepAdd);
}

void TWaveControl::_OneZoomOutTrigger()
{
  m_horzZoom->triggerAction(QAbstractSlider::SliderPageStepSub);
}

void TWaveControl::_ActZoomInAudio10(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  // Both end frames are visible, hence the + 1: frames 0 to 999 make 1000.
  frame_t const v = m_scene->GetLastVisibleFrame() - m_scene->GetFirstVisibleFrame() + 1;
  frame_t const c = m_document->GetCursorPosition();
  // A twentieth on each side makes a tenth: with v = 1000 the range runs from c - 50 to c + 50.
  ShowRange({c - v / 20, c + v / 20}, 0, false, false);
}

void TWaveControl::_ActZoomOutAudio10(TActionRegistry const* ar)
{
  if (!TActionRegistry::Executes(ar, true) || !m_document)
    return;
  frame_t const v = m_scene->GetLastVisibleFrame() - m_scene->GetFirstVisibleFrame() + 1;
  frame_t const c = m_document->GetCursorPosition();
  // Five widths on each side make ten: with v = 1000 the range runs from c - 5000 to c + 5000.
  ShowRange({c - 5 * v, c + 5 * v}, 0, false, false);
}
