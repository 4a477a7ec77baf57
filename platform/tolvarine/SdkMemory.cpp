/*
 * Hands out aligned heap blocks that keep the address malloc returned just before them, where the
 * freeing function reads it back, and works on speaker arrangements as masks with one bit per
 * speaker.
 */
#include "platform/tolvarine/SdkMemory.h"

#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
void* AlignedAlloc(uint32 numBytes, int32 alignment)
{
  if (alignment < 2 || alignment % 2)
    return nullptr;
  size_t const extra = size_t(alignment) + sizeof(void*);
  auto* raw = static_cast<uint8_t*>(std::malloc(size_t(numBytes) + extra));
  if (!raw)
    throw "Not enough memory!";
  // Rounding down from raw + extra leaves at least sizeof(void*) bytes before the result: with
  // 8-byte pointers, raw 0x1008 and alignment 16 give 0x1020.
  uintptr_t const aligned = (reinterpret_cast<uintptr_t>(raw) + extra) & ~(uintptr_t(alignment) - 1);
  void* const rawAddress = raw;
  std::memcpy(reinterpret_cast<uint8_t*>(aligned) - sizeof(void*), &rawAddress, sizeof(void*));
  return reinterpret_cast<void*>(aligned);
}

bool AlignedFree(void* block)
{
  if (!block)
    return true;
  void* raw = nullptr;
  std::memcpy(&raw, static_cast<uint8_t*>(block) - sizeof(void*), sizeof(void*));
  std::free(raw);
  return true;
}

tresult Vst::speakerIndexInArrangement(uint64_t arrangement, uint64_t speaker, int32& index)
{
  if (!speaker || (arrangement & speaker) == 0)
  {
    index = -1;
    return kResultFalse;
  }
  // Counts the arrangement's bits below the speaker's: 0x33 with speaker 0x10 leaves 0x3, so index
  // 2.
  index = __builtin_popcountll(arrangement & (speaker - 1));
  return kResultOk;
}

uint64_t Vst::SurroundArrangementForChannels(int32 channels)
{
  switch (channels)
  {
  case 3:
    return 0x7;
  case 4:
    return 0x33;
  case 5:
    return 0x37;
  case 6:
    return 0x3F;
  case 8:
    return 0x737;
  default:
    return 0;
  }
}
} // namespace Tolvarine
