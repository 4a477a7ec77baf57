// What the DSP primitives tell about the processor: the instruction-set extensions their loops were
// compiled for. Callable from any thread.
#pragma once

// Writes the extensions as one text ("SSE2 SSE4.2 AVX2", say) into the buffer of the given size,
// always terminated; false, with the buffer emptied, when there is nothing to report or no room.
bool GetCpuOptimizationsAsText(char* buffer, int size);
