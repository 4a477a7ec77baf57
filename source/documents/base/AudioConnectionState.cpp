#include "source/documents/base/AudioConnectionState.h"

std::atomic<bool> g_audioConnectionApplied{false};

namespace
{
std::atomic<int> g_transferWidth{1};
} // namespace

int GetAudioConnectionTransferWidth()
{
  return g_transferWidth.load(std::memory_order_relaxed);
}

void SetAudioConnectionTransferWidth(int width)
{
  g_transferWidth.store(width, std::memory_order_relaxed);
}
