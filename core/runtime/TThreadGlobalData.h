// The core library's per-thread record, created on a thread's first CoreThreadData() call and
// deleted when the thread ends. It owns the thread's queue of delayed notifications.
#pragma once

class TNotificationQueue;

class TThreadGlobalData
{
public:
  TThreadGlobalData();
  ~TThreadGlobalData();
  TThreadGlobalData(TThreadGlobalData const&) = delete;
  TThreadGlobalData& operator=(TThreadGlobalData const&) = delete;

  TNotificationQueue* notificationQueue;
};

// The calling thread's record.
TThreadGlobalData* CoreThreadData();
