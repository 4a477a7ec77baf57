// The allocation functions every container, string and stream of the system uses.
// They never return null for a non-zero size: running out of memory throws the int 0.
// Stateless; callable from any thread.
#pragma once

void* malloc_ex(unsigned long n);
void free_ex(void* p);
void* realloc_ex(void* p, unsigned long n);
