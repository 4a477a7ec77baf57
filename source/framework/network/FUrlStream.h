// The network stream through which a URL handler delivers what its URL names (an HTTP body, say). It
// knows the URL whose handler opened it, so that closing the stream can reach that handler.
#pragma once

#include "source/framework/network/NStream.h"

namespace Tolvarine
{
class FUrl;

class FUrlStream : public NStream
{
public:
  // The URL owns the handler that owns the stream: no reference is held.
  explicit FUrlStream(FUrl* url = nullptr) : NStream(true), m_url(url) {}

  FClassID className() const override { return "FUrlStream"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FUrlStream") || (askBaseClass && NStream::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // The copy holds a dup of the socket, so each closes its own descriptor.
  FUrlStream* Clone() const override { return new FUrlStream(*this); }

  // May be null.
  FUrl* getUrl() const { return m_url; }

  static MetaClass metaClass;

protected:
  FUrlStream(FUrlStream const& other) : NStream(other), m_url(other.m_url) {}

private:
  FUrl* m_url;
};
} // namespace Tolvarine
