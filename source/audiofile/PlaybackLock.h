// The playback lock: the mutex that the playback path holds while it reads audio file objects, so that
// none is deleted under it, and the notice that an audio file closes, so that the playback source
// stops reading it. The playback engine installs both while it exists; the audio file layer uses them
// without knowing the engine. Any thread.
#pragma once

class TCriticalSection;
class TFile;

using TFileClosingNotice = void (*)(TFile const* file);

// Null: no engine, nothing to lock or tell.
void SetPlaybackLockMutex(TCriticalSection* mutex, TFileClosingNotice fileClosing = nullptr);

// Tells the installed engine that the file closes; nothing without one.
void NotifyFileClosing(TFile const* file);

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
