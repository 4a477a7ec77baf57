// The allocation functions every container, string and stream of the system uses, page-aligned
// blocks for file input and output, and small helpers for raw byte blocks. Allocators never return
// null for a non-zero size: running out of memory throws the int 0. Stateless; any thread.
#pragma once

#include "core/runtime/CoreTypes.h"

#include <QByteArray>

#pragma GCC visibility push(default)

void* malloc_ex(unsigned long n);
void free_ex(void* p);
void* realloc_ex(void* p, unsigned long n);

// n usable bytes at a multiple of 4096; the 8 bytes in front of the block hold the address that
// malloc returned. Out of memory throws the int 0 when e is set, else returns null.
void* AllocPageAlignedMemory(unsigned int n, ECanException e);
// Frees a block of AllocPageAlignedMemory; null is ignored.
void FreePageAlignedMemory(void* p);

// Handle-like blocks: a malloc'ed pointer with a byte count kept beside it.
void FreeHL(void** p);
// Replaces *dst (when dst is given) with a copy of the n bytes of src, or with null when there is
// nothing to copy; *outSize (when given) receives n in every case.
void CopyHL(void const* src, int n, void** dst, int* outSize);
// Null blocks are equal only to each other.
bool AreEqualHL(void const* a, int na, void const* b, int nb);
QByteArray QByteArrayFrom(void const* data, int n);

// Takes the first non-null of count slots and clears it; when all are empty, first fills every
// slot with a new char[size] block. The caller releases the block with delete[].
void* GetSlotPtr(int size, void** slotArray, int count);
// True for n <= 0.
bool IsZeroedMemory(void const* p, int n);
// The regions must not overlap.
void SwapBinaryData(void* a, void* b, int n);

#pragma GCC visibility pop
