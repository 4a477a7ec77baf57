// What the core library exports. It is built with hidden visibility (-fvisibility=hidden,
// -fvisibility-inlines-hidden): only what a public header declares between
//   #pragma GCC visibility push(default)
//   ...
//   #pragma GCC visibility pop
// (after its includes, to the end of the file) is seen by the application, the platform layers,
// the tests, fuzz targets and benchmarks. A new public header takes the same pair; a header meant
// for the library's own files only (DescriptorWrites.h, FileErrors.h, LinkedChain.h,
// StableArraySort.h, UnitSearch.h) leaves it out. CORE_EXPORT marks a single declaration outside
// such a block.
#pragma once

#define CORE_EXPORT __attribute__((visibility("default")))
