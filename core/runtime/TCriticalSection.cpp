/*
 * Wraps a heap-allocated recursive QMutex and builds a polling scope holder, a process-wide
 * instance and a lockable base object on it. Copies never carry over lock state, as each section
 * creates and deletes its own mutex. A thread that locks repeatedly must unlock as often before
 * others can enter.
 */
#include "core/runtime/TCriticalSection.h"

#include <QMutex>
#include <QThread>

TCriticalSection::TCriticalSection() : m_mutex(new QMutex(QMutex::Recursive)) {}

TCriticalSection::TCriticalSection(TCriticalSection const&) : m_mutex(new QMutex(QMutex::Recursive)) {}

TCriticalSection& TCriticalSection::operator=(TCriticalSection const& other)
{
  if (this != &other)
  {
    // The target keeps no link to the source: it starts over with a free mutex of its own.
    QMutex* fresh = new QMutex(QMutex::Recursive);
    // Allocating first keeps the old mutex if new throws. Nobody may hold it here: Qt leaves
    // destroying a locked mutex undefined.
    delete m_mutex;
    m_mutex = fresh;
  }
  return *this;
}

TCriticalSection::~TCriticalSection()
{
  delete m_mutex;
}

void TCriticalSection::Lock()
{
  m_mutex->lock();
}

void TCriticalSection::Unlock()
{
  m_mutex->unlock();
}

bool TCriticalSection::TryLock()
{
  return m_mutex->tryLock();
}

TCriticalSection& GetGlobalCriticalSection()
{
  // Function-local static: C++11 makes the first construction thread-safe.
  static TCriticalSection section;
  return section;
}

TScopedRelaxedCriticalSection::TScopedRelaxedCriticalSection(TCriticalSection& section, int ms)
    : m_section(section)
{
  if (ms < 0)
  {
    m_section.Lock();
    return;
  }
  // A free lock is taken without sleeping. With ms 5, one freed 1 ms into a sleep is noticed about
  // 4 ms later.
  while (!m_section.TryLock())
    QThread::msleep(static_cast<unsigned long>(ms));
}

TScopedRelaxedCriticalSection::~TScopedRelaxedCriticalSection()
{
  m_section.Unlock();
}

TMultithreadedObjectIndirect::TMultithreadedObjectIndirect() : m_criticalSection(new TCriticalSection) {}

TMultithreadedObjectIndirect::TMultithreadedObjectIndirect(TMultithreadedObjectIndirect const&)
    : m_criticalSection(new TCriticalSection)
{
}

TMultithreadedObjectIndirect& TMultithreadedObjectIndirect::operator=(TMultithreadedObjectIndirect const&)
{
  // Each object keeps its own section.
  return *this;
}

TMultithreadedObjectIndirect::~TMultithreadedObjectIndirect()
{
  // References obtained from GetCriticalSection dangle from here on.
  delete m_criticalSection;
}
