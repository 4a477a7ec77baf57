#include "core/files/MappedReads.h"

#include <atomic>
#include <csetjmp>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <ucontext.h>

namespace
{
struct TReadGuard
{
  sigjmp_buf jump;
  TReadGuard* outer;
};

thread_local TReadGuard* t_guard = nullptr;
struct sigaction g_previous;
std::once_flag g_installed;

void OnBusError(int signal, siginfo_t* info, void* context)
{
  if (TReadGuard* const guard = t_guard)
  {
    t_guard = guard->outer;
    // The jump keeps the mask of the handler (a sanitizer may block every signal in it): back to
    // the mask of the interrupted read.
    if (context)
      ::pthread_sigmask(SIG_SETMASK, &static_cast<ucontext_t*>(context)->uc_sigmask, nullptr);
    siglongjmp(guard->jump, 1);
  }
  // Not a guarded read: whoever handled bus errors before us decides.
  if (g_previous.sa_flags & SA_SIGINFO)
  {
    if (g_previous.sa_sigaction)
    {
      g_previous.sa_sigaction(signal, info, context);
      return;
    }
  }
  else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN)
  {
    g_previous.sa_handler(signal);
    return;
  }
  // The default action: the faulting access runs again and ends the process as it would have.
  struct sigaction fallback = {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(SIGBUS, &fallback, nullptr);
}

void InstallHandler()
{
  struct sigaction action = {};
  action.sa_sigaction = OnBusError;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, &g_previous);
}
} // namespace

bool RunMappedRead(void (*read)(void* context), void* context)
{
  std::call_once(g_installed, InstallHandler);
  TReadGuard guard;
  guard.outer = t_guard;
  // The mask is not saved here (0): that would cost a system call on every read; the handler
  // restores it.
  if (sigsetjmp(guard.jump, 0) != 0)
    return false;
  t_guard = &guard;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  read(context);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  t_guard = guard.outer;
  return true;
}
