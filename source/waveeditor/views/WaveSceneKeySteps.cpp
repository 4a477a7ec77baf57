// Keyboard operations of the audio file pane's scene.
#include "source/waveeditor/SegmentEdits.h"
#include "source/waveeditor/views/TWaveScene.h"

#include <QCoreApplication>

#include <algorithm>

int GetAutoScrollStep(int width)
{
  return width < 50 ? 5 : std::min(width / 10, 30);
}

int GetAutoScrollStep(QWidget const* widget)
{
  return GetAutoScrollStep(widget ? widget->width() : 0);
}

void TWaveScene::Nudge(bool right)
{
  TWave* const document = m_document;
  if (!document || !document->HasSelection())
    return;
  frame_t const step = std::max<frame_t>(1, static_cast<frame_t>(m_zoom.m_factor));
  frame_t const start = document->GetSelectionStart();
  frame_t const destination = right ? start + step : std::max<frame_t>(0, start - step);
  if (destination == start)
    return;
  try
  {
    PushAudio(*document, document->GetEditChannels(), destination, start, document->GetSelectionEnd(), true);
    document->DoNotSaveUndoMementosWithName(
        QCoreApplication::translate("Audio", right ? "Nudge right" : "Nudge left"));
  }
  catch (...)
  {
    // A failed push ends the nudge; nothing further is shown.
  }
}
