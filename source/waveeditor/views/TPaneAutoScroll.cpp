/*
 * Switches a pane's auto-scroll through a scene pointer that may have become null, and remembers a
 * successful switch-on so that only that one is undone.
 */
#include "source/waveeditor/views/TPaneAutoScroll.h"

#include "source/waveeditor/views/TWaveControl.h"
#include "source/waveeditor/views/TWaveScene.h"

void TPaneAutoScroll::Enable(bool tall)
{
  TWaveControl* const pane = m_scene ? m_scene->GetPane() : nullptr;
  if (!pane)
    return;
  pane->EnableAutoScroll(tall);
  m_on = true;
}

void TPaneAutoScroll::Disable()
{
  if (!m_on)
    return;
  m_on = false;
  if (TWaveControl* const pane = m_scene ? m_scene->GetPane() : nullptr)
    pane->DisableAutoScroll();
}
