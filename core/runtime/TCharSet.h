// The set of the 256 byte values, built from a text of member characters.
// A value type; one thread at a time.
#pragma once

#include "core/runtime/TBitSet.h"

#pragma GCC visibility push(default)

class TCharSet : public TBitSet
{
public:
  TCharSet() : TBitSet(256) {}
  TCharSet(TBitSet const& other) : TBitSet(other) {}
  // Every byte of the NUL-terminated text becomes a member; null is the empty set.
  explicit TCharSet(char const* members) : TBitSet(256)
  {
    if (!members)
      return;
    for (unsigned char const* p = reinterpret_cast<unsigned char const*>(members); *p; ++p)
      Enable(*p);
  }
};

#pragma GCC visibility pop
