/*
 * Holds the connection state in atomics, so readers on any thread need no lock.
 */
#include "source/documents/base/AudioConnectionState.h"

std::atomic<bool> g_audioConnectionApplied{false};

namespace
{
std::atomic<int> g_transferWidth{1};
std::atomic<int (*)()> g_playbackResolutionQuery{nullptr};
} // namespace

int GetAudioConnectionTransferWidth()
{
  return g_transferWidth.load(std::memory_order_relaxed);
}

int GetAudioConnectionPlaybackResolution()
{
  // Loaded once, so the null test and the call use the same pointer even if another thread
  // replaces it.
  int (*const query)() = g_playbackResolutionQuery.load(std::memory_order_acquire);
  return query ? query() : 16;
}

void SetAudioConnectionPlaybackResolutionQuery(int (*query)())
{
  g_playbackResolutionQuery.store(query, std::memory_order_release);
}
