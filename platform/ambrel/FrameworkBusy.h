// The framework's busy counter: how many blocking operations of the framework are under way on the
// main thread. Display work that could re-enter them waits while it is not 0. Main thread only.
#pragma once

int GetFrameworkBusyCount();

// Counts one blocking operation for its lifetime.
class TScopedFrameworkBusy
{
public:
  TScopedFrameworkBusy();
  ~TScopedFrameworkBusy();
  TScopedFrameworkBusy(TScopedFrameworkBusy const&) = delete;
  TScopedFrameworkBusy& operator=(TScopedFrameworkBusy const&) = delete;
};
