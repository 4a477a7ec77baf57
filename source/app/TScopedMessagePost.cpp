/*
 * Ends the scope by either handing the message over or deleting it, never both.
 */
#include "source/app/TScopedMessagePost.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"

#include <climits>

TScopedMessagePost::~TScopedMessagePost()
{
  if (!m_message)
    return;
  if (m_cancel == 0)
    g_mainThreadVitalMessageManager.PostOrExecute(m_message, INT_MAX);
  else
    delete m_message;
}
