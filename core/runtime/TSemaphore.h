// A counting semaphore that remembers its initial count, so that a holder of every unit can give
// them all back at once. Any thread may acquire and release; acquiring blocks until units are free.
#pragma once

#include <QSemaphore>

#pragma GCC visibility push(default)

class TSemaphore
{
public:
  explicit TSemaphore(int n);
  TSemaphore(TSemaphore const&) = delete;
  TSemaphore& operator=(TSemaphore const&) = delete;

  void WaitForAccess(int k);
  void ReleaseAccess(int k);
  // The counterpart of WaitForAccess(n): gives back the initial count.
  void ReleaseExclusiveAccess();

private:
  QSemaphore m_semaphore;
  int const m_count;
};

#pragma GCC visibility pop
