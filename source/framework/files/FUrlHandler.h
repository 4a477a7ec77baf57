// URL handlers: the object a URL asks to open a stream to what it names, and the process-wide registry
// that maps a protocol to its default port and the function making its handler. The registry is
// filled by init procedures (priority 50) at start and read afterwards without a lock. The URL
// stream of the network handlers (FUrlStream) lives with the network streams it derives from.
#pragma once

#include "source/framework/files/FStream.h"
#include "source/framework/registry/OneTimeProcedures.h"

namespace Tolvarine
{
class CmLinkedList;
class FUrl;

class FUrlHandler : public CmObject
{
public:
  // The URL owns its handler, so the handler holds no reference to it.
  explicit FUrlHandler(FUrl* url) : m_url(url) {}
  FUrlHandler(FUrlHandler const&) = delete;
  FUrlHandler& operator=(FUrlHandler const&) = delete;
  // Releases a stream still held.
  ~FUrlHandler() override;

  FClassID className() const override { return "FUrlHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FUrlHandler") || (askBaseClass && CmObject::isTypeOf(s, true));
  }

  virtual bool open() = 0;
  virtual bool close() = 0;
  virtual void abort() {}
  // The open stream with a new reference for the caller; null when closed.
  virtual FStream* getStream();
  // The content's byte size when known, else 0.
  virtual int64 getSize() { return 0; }

  FUrl* getUrl() const { return m_url; }
  // The held stream without a new reference.
  FStream* stream() const { return m_stream; }

protected:
  // Takes over the caller's reference; a stream held before is released.
  void setStream(FStream* stream);

  FUrl* m_url;
  FStream* m_stream = nullptr;
  int64 m_size = 0;
};

// A new handler for the URL (count 1, the caller's), or null.
using UrlHandlerCreateFunction = FUrlHandler* (*)(FUrl* url);

// One registry entry.
class UrlMetaHandler : public CmObject
{
public:
  UrlMetaHandler(String const& protocol, uint16 defaultPort, UrlHandlerCreateFunction create)
      : m_protocol(protocol), m_defaultPort(defaultPort), m_create(create)
  {
  }
  UrlMetaHandler(UrlMetaHandler const& other)
      : CmObject(other), m_protocol(other.m_protocol), m_defaultPort(other.m_defaultPort),
        m_create(other.m_create)
  {
  }

  FClassID className() const override { return "UrlMetaHandler"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "UrlMetaHandler") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  UrlMetaHandler* Clone() const override { return new UrlMetaHandler(*this); }

  String const& protocol() const { return m_protocol; }
  uint16 defaultPort() const { return m_defaultPort; }
  // Null when the entry has no create function.
  FUrlHandler* create(FUrl* url) const { return m_create ? m_create(url) : nullptr; }

private:
  String m_protocol;
  uint16 m_defaultPort;
  UrlHandlerCreateFunction m_create;
};

// The registry, in registration order; it owns its entries and lives until the process ends.
CmLinkedList* UrlHandlerRegistry();
// Appends an entry; true. A second entry of a protocol is found only after the first.
bool registerUrlHandler(char8 const* protocol, uint16 defaultPort, UrlHandlerCreateFunction create);
// The first entry whose protocol equals this one (case-sensitive), or null.
UrlMetaHandler const* FindUrlMetaHandler(String const& protocol);

// The priority of the init procedures that register the handlers.
constexpr uint32 kUrlHandlerProcedurePriority = 50;
// Registers the init procedure that calls registerUrlHandler for one protocol; for a unit's static
// initialiser.
bool RegisterUrlHandlerProcedure(OneTimeProcedure* record, OneTimeProcedureFunction procedure,
                                 char const* name);
} // namespace Tolvarine
