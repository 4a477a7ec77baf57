// Aligned memory blocks, the speaker index of an arrangement and the usual surround arrangements, for
// the SDK base's users.
#pragma once

#include "platform/tolvarine/FUnknown.h"

namespace Tolvarine
{
// A block whose address is a multiple of alignment (an even number, a power of two); null for an odd
// alignment or one below 2. Throws the text "Not enough memory!" when nothing can be allocated.
void* AlignedAlloc(uint32 numBytes, int32 alignment);
bool AlignedFree(void* block);

namespace Vst
{
// The position of the speaker among the arrangement's speakers: 0 with the index, or 1 with -1 when
// the arrangement lacks the speaker.
tresult speakerIndexInArrangement(uint64_t arrangement, uint64_t speaker, int32& index);
// The usual arrangement of 3 (L R C), 4 (quadro), 5 (5.0), 6 (5.1) or 8 (7.1 cinema) channels; 0 for
// any other count, whose arrangement each caller decides.
uint64_t SurroundArrangementForChannels(int32 channels);
} // namespace Vst
} // namespace Tolvarine
