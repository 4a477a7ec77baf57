#include "source/audiofile/AudioFileHost.h"

#include <atomic>

namespace
{
std::atomic<int> s_deletionEventType{0};
std::atomic<bool> s_hostGone{false};
} // namespace

void SetAudioFileDeletionEventType(int type)
{
  s_deletionEventType.store(type, std::memory_order_release);
}

int GetAudioFileDeletionEventType()
{
  return s_deletionEventType.load(std::memory_order_acquire);
}

void SetAudioFileHostGone(bool gone)
{
  s_hostGone.store(gone, std::memory_order_release);
}

bool IsAudioFileHostGone()
{
  return s_hostGone.load(std::memory_order_acquire);
}
