// The playback lock: the mutex that the playback path holds while it reads audio file objects, so that
// none is deleted under it. The playback engine installs its mutex while it exists; the audio file
// layer takes it without knowing the engine. Any thread.
#pragma once

class TCriticalSection;

// Null: no engine, nothing to lock.
void SetPlaybackLockMutex(TCriticalSection* mutex);

// Holds the installed mutex, if any, for its lifetime.
class TScopedPlaybackLock
{
public:
  TScopedPlaybackLock();
  ~TScopedPlaybackLock();
  TScopedPlaybackLock(TScopedPlaybackLock const&) = delete;
  TScopedPlaybackLock& operator=(TScopedPlaybackLock const&) = delete;

private:
  TCriticalSection* m_mutex;
};
