// The base of the controllers that follow a worker thread from the user interface (a render job's
// queue controller among them): it remembers the thread it was connected to.
#pragma once

#include "core/runtime/TThread.h"

class TAbstractThreadController
{
public:
  virtual ~TAbstractThreadController() = default;

  // Remembers the thread's unique id (0 for null).
  virtual void ConnectToThread(TThread* thread) { m_threadId = thread ? int(thread->GetUniqueId()) : 0; }
  int GetConnectedThreadId() const { return m_threadId; }

private:
  int m_threadId = 0;
};
