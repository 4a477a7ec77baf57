#include "source/audiofile/AudioFileHost.h"

#include <atomic>

namespace
{
std::atomic<bool> s_hostGone{false};
} // namespace

void SetAudioFileHostGone(bool gone)
{
  s_hostGone.store(gone, std::memory_order_release);
}

bool IsAudioFileHostGone()
{
  return s_hostGone.load(std::memory_order_acquire);
}
