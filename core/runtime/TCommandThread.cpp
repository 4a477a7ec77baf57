#include "core/runtime/TCommandThread.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/PlatformServices.h"

#include <QLoggingCategory>

#include <algorithm>
#include <climits>

namespace
{
// The idle loop looks at the stop request at least this often, even if a wake-up were lost.
constexpr unsigned long kIdleSliceMs = 1000;
// Start-up and end waits are cut into slices of this length so that a thread that is gone or
// stuck is noticed.
constexpr unsigned long kLifecycleSliceMs = 100;
constexpr unsigned long kEndWaitWarningMs = 5000;

// A sender that has handed over its command spins this long on the done flag before it sleeps: a
// short command then comes back without the cost of putting the sender to sleep and waking it.
constexpr uint64_t kSenderSpinNs = 50000;

bool SpinUntilSet(TThreadEvent const& event, uint64_t ns)
{
  static bool const severalCores = QThread::idealThreadCount() > 1;
  if (!severalCores)
    return event.IsSet();
  uint64_t const end = GetMacNanoseconds() + ns;
  do
  {
    for (int i = 0; i < 64; ++i)
    {
      if (event.IsSet())
        return true;
#if defined(__x86_64__) || defined(__i386__)
      __builtin_ia32_pause();
#endif
    }
  } while (GetMacNanoseconds() < end);
  return event.IsSet();
}

int ToMutexTimeout(uint64_t ms)
{
  return static_cast<int>(std::min<uint64_t>(ms, INT_MAX));
}
} // namespace

TCommandThread::TCommandThread(char const* name) : TThread(name, nullptr) {}

TCommandThread::~TCommandThread()
{
  StopCommandLoop();
}

void TCommandThread::StopCommandLoop()
{
  ExchangeStopRequest(1);
  m_commandPending.SetTrue();
  if (QThread::currentThread() == this)
    return;
  while (!wait(kEndWaitWarningMs))
    qCWarning(LogProcess()) << "Still waiting for the command thread" << objectName() << "to end";
}

bool TCommandThread::StartThread()
{
  m_priority = QThread::NormalPriority;
  if (!SetupAndRun(QThread::NormalPriority, 0))
    return false;
  if (WaitStarted())
    return true;
  qCWarning(LogProcess()) << "The command loop of" << objectName() << "did not begin";
  return false;
}

bool TCommandThread::WaitStarted()
{
  while (!m_started.WaitForIt(kLifecycleSliceMs))
  {
    // A thread that is not running will never set the event (not started, failed, or ended).
    if (!isRunning())
      return m_started.IsSet();
  }
  return true;
}

bool TCommandThread::SendMessageTimeOut(int message, long first, long second, unsigned int timeoutMs,
                                        unsigned long* result)
{
  return SendMessageTimeOut(message, first, second, timeoutMs, result, nullptr);
}

bool TCommandThread::SendMessageTimeOut(int message, long first, long second, unsigned int timeoutMs,
                                        unsigned long* result, bool* delivered)
{
  if (delivered)
    *delivered = false;
  uint64_t const deadline = GetMacMilliseconds() + timeoutMs;
  auto timeLeft = [deadline]() -> uint64_t
  {
    uint64_t const now = GetMacMilliseconds();
    return now >= deadline ? 1 : std::max<uint64_t>(1, deadline - now);
  };

  if (!m_senderLock.tryLock(ToMutexTimeout(timeoutMs)))
    return false;
  for (;;)
  {
    if (!m_mailboxLock.tryLock(ToMutexTimeout(timeLeft())))
    {
      m_senderLock.unlock();
      return false;
    }
    if (m_done)
      break;
    // The mailbox still holds a command whose sender gave up before the thread took it: it keeps
    // its place and runs first, so wait for it instead of overwriting it.
    m_mailboxLock.unlock();
    if (GetMacMilliseconds() >= deadline)
    {
      m_senderLock.unlock();
      return false;
    }
    m_commandDone.WaitForIt(static_cast<unsigned long>(timeLeft()));
  }
  m_deadline = static_cast<int64_t>(deadline);
  m_message = message;
  m_first = first;
  m_second = second;
  m_done = false;
  m_commandDone.SetFalse();
  m_commandPending.SetTrue();
  m_mailboxLock.unlock();
  if (delivered)
    *delivered = true;

  bool const executed =
      SpinUntilSet(m_commandDone, std::min<uint64_t>(kSenderSpinNs, timeoutMs * 1000000ull)) ||
      m_commandDone.WaitForIt(static_cast<unsigned long>(timeLeft()));
  // Only a sender that still waits takes the result; the next command cannot overwrite it before
  // the sender lock is released.
  if (executed && result)
    *result = m_result;
  m_senderLock.unlock();
  return executed;
}

int TCommandThread::MainLoop()
{
  m_started.SetTrue();
  while (GetStopRequest() == 0)
  {
    if (!m_commandPending.WaitForIt(kIdleSliceMs))
      continue;
    if (GetStopRequest() != 0)
      break;
    m_mailboxLock.lock();
    int const value = OnCommand(m_message, static_cast<long>(m_first), static_cast<long>(m_second));
    m_result = static_cast<unsigned long>(static_cast<long>(value));
    m_done = true;
    m_commandDone.SetTrue();
    m_commandPending.SetFalse();
    m_mailboxLock.unlock();
  }
  return 1;
}
