// The core library's per-thread record, created on a thread's first CoreThreadData() call and kept
// in the global object's per-thread storage, which deletes it when the thread ends. Each thread only
// touches its own record, so it needs no lock. It owns the thread's queue of delayed notifications.
#pragma once

#include <cstdint>

#pragma GCC visibility push(default)

class TNotificationQueue;

class TThreadGlobalData
{
public:
  TThreadGlobalData();
  ~TThreadGlobalData();
  TThreadGlobalData(TThreadGlobalData const&) = delete;
  TThreadGlobalData& operator=(TThreadGlobalData const&) = delete;

  // How deep the thread is in nested config-key comparisons; 0 outside them.
  int32_t compareNesting = 0;
  TNotificationQueue* notificationQueue;
  // While not 0, the file-operation hook is not called for this thread.
  int32_t fileHookSkip = 0;
};

// The calling thread's record.
TThreadGlobalData* CoreThreadData();

#pragma GCC visibility pop
