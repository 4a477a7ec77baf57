// A byte buffer that can sit in an intrusive list (peak-builder level lists, file buffers).
// Owns its bytes (from new[]) unless its users point it at external memory. One thread at a time.
#pragma once

#include "core/runtime/TBuffer.h"
#include "core/runtime/TObject.h"

#pragma GCC visibility push(default)

class TListableBuffer : public TBuffer<char>, public TListElement
{
public:
  TListableBuffer() = default;
  // n bytes, not cleared; when they cannot be allocated the buffer stays without storage.
  explicit TListableBuffer(int n)
  {
    if (n <= 0)
      return;
    data = new (std::nothrow) char[static_cast<size_t>(n)];
    if (data)
      size = n;
  }
  // The copy is in no list.
  TListableBuffer(TListableBuffer const& other) : TBuffer<char>(other), TListElement(other) {}
  TListableBuffer& operator=(TListableBuffer const&) = delete;
  ~TListableBuffer() override = default;
};

#pragma GCC visibility pop
