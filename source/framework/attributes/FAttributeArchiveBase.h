// The base of the attribute archives, which write a tree and the objects it holds to a framework
// stream in a binary or an XML form and read it back.
#pragma once

#include "source/framework/files/FStream.h"

namespace Tolvarine
{
class FAttributeArchiveBase
{
public:
  // The stream is not owned.
  explicit FAttributeArchiveBase(FStream* stream) : m_stream(stream) {}
  FAttributeArchiveBase(FAttributeArchiveBase const&) = delete;
  FAttributeArchiveBase& operator=(FAttributeArchiveBase const&) = delete;
  virtual ~FAttributeArchiveBase() {}

  FStream* GetStream() const { return m_stream; }

protected:
  FStream* m_stream;
};
} // namespace Tolvarine
