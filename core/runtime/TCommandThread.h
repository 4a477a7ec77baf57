// A thread that executes one command at a time for other threads, through a one-command mailbox:
// a sender hands over a message number and two 64-bit arguments with SendMessageTimeOut and blocks
// until the command has run or its time-out has passed. Senders may be on any thread; OnCommand
// runs on the command thread only, never two at once. A result reaches the sender only when the
// command ran within the sender's time-out: a command executed after its sender gave up still runs,
// but its result stays in the mailbox and is never written into the sender's storage; a command
// once handed over is never overwritten by the next sender.
#pragma once

#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"

#include <QMutex>

#include <cstdint>

#pragma GCC visibility push(default)

class TCommandThread : public TThread
{
public:
  explicit TCommandThread(char const* name);
  ~TCommandThread() override;

  // Starts the loop at normal priority and returns once it waits for commands; false, logged,
  // when the thread could not be started or its loop did not begin.
  bool StartThread();
  // True when the command was executed within timeoutMs (counted from the call, at least 1 ms for
  // each wait); the result, when asked for, is then the handler's value sign-extended. On false the
  // command may still have been handed over and run later. The sender spins for at most 50 us on
  // the answer before it sleeps, which keeps short commands quick.
  bool SendMessageTimeOut(int message, long first, long second, unsigned int timeoutMs,
                          unsigned long* result);
  // The same; delivered (when given) tells whether the command reached the mailbox, so that it runs
  // even when the answer is false. A sender that hands over something to free needs to know.
  bool SendMessageTimeOut(int message, long first, long second, unsigned int timeoutMs, unsigned long* result,
                          bool* delivered);

  // Returns once the loop runs (true); false when the thread is not running and never began.
  bool WaitStarted() override;
  int MainLoop() override;

  // Implemented by each command thread; runs on the command thread with the mailbox locked.
  virtual int OnCommand(int message, long first, long second) = 0;

  // The deadline of the command in the mailbox, in GetMacMilliseconds time.
  int64_t GetDeadline() const { return m_deadline; }

protected:
  // Ends the loop and waits for the thread, letting a command in progress finish first. A subclass
  // calls it first in its destructor, so that no command runs while the subclass is torn down.
  void StopCommandLoop();

private:
  int64_t m_deadline = 0;
  int32_t m_message = 0;
  int64_t m_first = 0;
  int64_t m_second = 0;
  // The mailbox's own result slot: written by the command thread, copied out by the sender only
  // while it still waits.
  unsigned long m_result = 0;
  // No command in the mailbox waits for the thread; cleared when one is written.
  bool m_done = true;
  QMutex m_senderLock;
  QMutex m_mailboxLock;
  TThreadEvent m_commandPending;
  TThreadEvent m_commandDone;
  TThreadEvent m_started;
};

#pragma GCC visibility pop
