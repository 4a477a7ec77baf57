// The library's recursive lock and the one process-wide instance of it for short sections.
// A critical section owns its own recursive mutex: copies get a fresh, unlocked one and never
// share the source's. Any thread may lock; the holder may lock again and unlocks as often.
#pragma once

#pragma GCC visibility push(default)

class QMutex;

class TCriticalSection
{
public:
  TCriticalSection();
  TCriticalSection(TCriticalSection const& other);
  TCriticalSection& operator=(TCriticalSection const& other);
  ~TCriticalSection();

  void Lock();
  void Unlock();
  // Takes the lock only if it is free (or already held by this thread).
  bool TryLock();

  QMutex* GetMutex() const { return m_mutex; }

private:
  QMutex* m_mutex;
};

// The process-wide section, created thread-safely on first use and destroyed at exit.
TCriticalSection& GetGlobalCriticalSection();

// Holds the section for the scope.
class TScopedCriticalSection
{
public:
  explicit TScopedCriticalSection(TCriticalSection& section) : m_section(section) { m_section.Lock(); }
  ~TScopedCriticalSection() { m_section.Unlock(); }
  TScopedCriticalSection(TScopedCriticalSection const&) = delete;
  TScopedCriticalSection& operator=(TScopedCriticalSection const&) = delete;

private:
  TCriticalSection& m_section;
};

// Holds the section for the scope. A negative ms blocks in the mutex; otherwise the lock is polled,
// sleeping ms milliseconds between tries, without limit.
class TScopedRelaxedCriticalSection
{
public:
  TScopedRelaxedCriticalSection(TCriticalSection& section, int ms);
  ~TScopedRelaxedCriticalSection();
  TScopedRelaxedCriticalSection(TScopedRelaxedCriticalSection const&) = delete;
  TScopedRelaxedCriticalSection& operator=(TScopedRelaxedCriticalSection const&) = delete;

private:
  TCriticalSection& m_section;
};

// Base of objects that several threads use: owns a critical section on the heap; a copy gets
// a new one, so source and copy lock independently.
class TMultithreadedObjectIndirect
{
public:
  TMultithreadedObjectIndirect();
  TMultithreadedObjectIndirect(TMultithreadedObjectIndirect const& other);
  TMultithreadedObjectIndirect& operator=(TMultithreadedObjectIndirect const& other);
  virtual ~TMultithreadedObjectIndirect();

  TCriticalSection& GetCriticalSection() const { return *m_criticalSection; }
  void Lock() const { m_criticalSection->Lock(); }
  void Unlock() const { m_criticalSection->Unlock(); }

private:
  TCriticalSection* m_criticalSection;
};

// Base of objects that carry their own recursive lock, held by whoever works with the object (a
// loaded plug-in module while instances of it are made or closed). A copy gets a fresh lock.
class TMultithreadedObject
{
public:
  TMultithreadedObject() = default;
  TMultithreadedObject(TMultithreadedObject const&) {}
  TMultithreadedObject& operator=(TMultithreadedObject const&) { return *this; }
  virtual ~TMultithreadedObject() = default;

  TCriticalSection* GetMutex() const { return &m_mutex; }
  void Lock() const { m_mutex.Lock(); }
  void Unlock() const { m_mutex.Unlock(); }

private:
  mutable TCriticalSection m_mutex;
};

#pragma GCC visibility pop
