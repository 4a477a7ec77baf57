// Pairs a producer thread with a consumer thread in a streaming pipeline. TThreadSynchronizer
// holds one end code per thread of the pair and is freed by the last of the two to end;
// TReadWriteSynchronizer adds the can-write / can-read / empty events both sides wait on and the
// reason the stream ended. Every member is safe to use from both threads of the pair.
#pragma once

#include "core/runtime/TThreadEvent.h"

#include <atomic>
#include <cstdint>

#pragma GCC visibility push(default)

class TCriticalSection;

// Which thread of a pair an end code belongs to: 0 and any other value.
enum EReadWriteThread : int
{
  EReadThread = 0,
  EWriteThread = 1
};

class TThreadSynchronizer
{
public:
  TThreadSynchronizer() = default;
  TThreadSynchronizer(TThreadSynchronizer const&) = delete;
  TThreadSynchronizer& operator=(TThreadSynchronizer const&) = delete;
  virtual ~TThreadSynchronizer();

  // Stores the end code of one thread under section. The second of the pair to end (the other
  // thread's code is no longer 0) deletes this synchronizer and the section and gets true.
  // End codes are non-zero: a thread that ends with 0 keeps the pair alive.
  bool SetThreadEndCode(EReadWriteThread which, int code, TCriticalSection* section);

private:
  int32_t m_endCodes[2] = {0, 0};
};

class TReadWriteSynchronizer : public TThreadSynchronizer
{
public:
  // Bits 0-1 of the end reason.
  enum : int32_t
  {
    EEndCancelled = 1,
    EEndNatural = 2
  };

  // can-write = !writerWaits, can-read = !readerWaits, empty = readerWaits.
  TReadWriteSynchronizer(bool writerWaits, bool readerWaits);

  TThreadEvent& CanWriteEvent() { return m_canWrite; }
  TThreadEvent& CanReadEvent() { return m_canRead; }
  TThreadEvent& EmptyEvent() { return m_empty; }
  int32_t GetEndReason() const { return m_endReason.load(std::memory_order_acquire); }

  // Sets can-write and can-read so that neither side keeps waiting.
  void UnlockAll();
  void NotifyCancelledProcess();
  void NotifyNaturalEnd();

private:
  void SetEndReason(int32_t reason);

  TThreadEvent m_canWrite;
  TThreadEvent m_canRead;
  TThreadEvent m_empty;
  std::atomic<int32_t> m_endReason{0};
};

// Adds the process-ended event, raised when the process is cancelled or the provider ran empty.
class TReadWriteSynchronizerEx : public TReadWriteSynchronizer
{
public:
  TReadWriteSynchronizerEx(bool writerWaits, bool readerWaits);

  // Wait in 200 ms steps until the data event is set (true) or the process has ended (false).
  bool WaitCancelOrEmptyProviderOrCanRead();
  bool WaitCancelOrCanWrite();

  void NotifyCancelledProcess();
  void NotifyEmptyProvider();

private:
  bool WaitCancelOr(TThreadEvent& event);

  TThreadEvent m_processEnded;
};

#pragma GCC visibility pop
