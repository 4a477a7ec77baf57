/*
 * Ends a producer and consumer pair and releases the side that still waits. The base class settles
 * which thread frees the shared objects, the middle class publishes an end reason and then raises
 * its events, and the derived class polls a separate ended event between short waits.
 */
#include "core/runtime/TThreadSynchronizer.h"

#include "core/runtime/TCriticalSection.h"

TThreadSynchronizer::~TThreadSynchronizer() = default;

bool TThreadSynchronizer::SetThreadEndCode(EReadWriteThread which, int code, TCriticalSection* section)
{
  int const self = which == EReadThread ? 0 : 1;
  section->Lock();
  m_endCodes[self] = code;
  if (m_endCodes[1 - self] == 0)
  {
    section->Unlock();
    return false;
  }
  // The other thread has ended and no longer touches the pair: nobody else can reach it now.
  delete this;
  // The section is a parameter, not a member, so it can still be used after the synchronizer is
  // gone. It has to be unlocked before it is deleted.
  section->Unlock();
  delete section;
  return true;
}

TReadWriteSynchronizer::TReadWriteSynchronizer(bool writerWaits, bool readerWaits)
    : m_canWrite(!writerWaits), m_canRead(!readerWaits), m_empty(readerWaits)
{
}

void TReadWriteSynchronizer::UnlockAll()
{
  m_canWrite.Set_cached(true);
  m_canRead.Set_cached(true);
}

void TReadWriteSynchronizer::SetEndReason(int32_t reason)
{
  int32_t old = m_endReason.load(std::memory_order_relaxed);
  // A failed exchange reloads old, so the bits above the reason survive a race: 5 with reason 2
  // becomes 6.
  while (!m_endReason.compare_exchange_weak(old, (old & ~3) | reason, std::memory_order_acq_rel))
  {
  }
}

void TReadWriteSynchronizer::NotifyCancelledProcess()
{
  // The reason goes in before the events, so a thread they wake already reads it.
  SetEndReason(EEndCancelled);
  UnlockAll();
}

void TReadWriteSynchronizer::NotifyNaturalEnd()
{
  SetEndReason(EEndNatural);
  UnlockAll();
}

TReadWriteSynchronizerEx::TReadWriteSynchronizerEx(bool writerWaits, bool readerWaits)
    : TReadWriteSynchronizer(writerWaits, readerWaits)
{
}

bool TReadWriteSynchronizerEx::WaitCancelOr(TThreadEvent& event)
{
  for (;;)
  {
    // The data event is tested before the end, so data that is ready still gives true after the
    // process has ended.
    if (event.WaitForIt(200))
      return true;
    if (m_processEnded.IsSet())
      return false;
  }
}

bool TReadWriteSynchronizerEx::WaitCancelOrEmptyProviderOrCanRead()
{
  return WaitCancelOr(CanReadEvent());
}

bool TReadWriteSynchronizerEx::WaitCancelOrCanWrite()
{
  return WaitCancelOr(CanWriteEvent());
}

void TReadWriteSynchronizerEx::NotifyCancelledProcess()
{
  m_processEnded.SetTrue();
}

void TReadWriteSynchronizerEx::NotifyEmptyProvider()
{
  m_processEnded.SetTrue();
}
