// A typed array with a count for its users, holding either its own data (from new[]) or external
// memory it does not free. Users fill the fields directly. One thread at a time.
#pragma once

#include "core/runtime/PlatformServices.h"

#include <cstddef>
#include <new>

#pragma GCC visibility push(default)

template<typename T> class TBuffer
{
public:
  TBuffer() = default;
  // An owning source gives a copy with its own array; a non-owning one shares the data. When the
  // array cannot be allocated the copy is left without storage.
  TBuffer(TBuffer const& other) : owns(other.owns)
  {
    if (!other.data)
      return;
    count = other.count;
    if (!other.owns)
    {
      data = other.data;
      size = other.size;
      return;
    }
    data = new (std::nothrow) T[static_cast<std::size_t>(other.size > 0 ? other.size : 0)];
    if (!data)
    {
      count = 0;
      return;
    }
    size = other.size;
    FastCopyEx(other.data, data, static_cast<unsigned long>(sizeof(T)) * static_cast<unsigned long>(size));
  }
  // Member-wise assignment would free the same array twice.
  TBuffer& operator=(TBuffer const&) = delete;
  virtual ~TBuffer()
  {
    if (owns)
      delete[] data;
    data = nullptr;
    size = 0;
    count = 0;
  }

  int count = 0;
  int owns = 1;
  T* data = nullptr;
  int size = 0;
};

#pragma GCC visibility pop
