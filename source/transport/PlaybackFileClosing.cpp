#include "source/transport/PlaybackFileClosing.h"

#include <atomic>

namespace
{
std::atomic<TFileClosingHook> s_hook{nullptr};
} // namespace

void SetFileClosingHook(TFileClosingHook hook)
{
  s_hook.store(hook, std::memory_order_release);
}

void NotifyFileClosing(TFile const* file)
{
  if (TFileClosingHook hook = s_hook.load(std::memory_order_acquire))
    hook(file);
}
