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

  // The XML archive's lines go out through the stream's IBStream write; true when all bytes did.
  bool WriteBytes(void const* bytes, int32 count)
  {
    if (!m_stream || count < 0)
      return false;
    int32 written = 0;
    return count == 0 ||
           (static_cast<IBStream*>(m_stream)->write(const_cast<void*>(bytes), count, &written) == kResultOk &&
            written == count);
  }

protected:
  FStream* m_stream;
};
} // namespace Tolvarine
