#include "source/framework/files/FUrlHandler.h"

#include "source/framework/objects/CmLinkedList.h"

namespace Tolvarine
{
FUrlHandler::~FUrlHandler()
{
  if (m_stream)
    m_stream->release();
}

FStream* FUrlHandler::getStream()
{
  if (m_stream)
    m_stream->addRef();
  return m_stream;
}

void FUrlHandler::setStream(FStream* stream)
{
  if (m_stream)
    m_stream->release();
  m_stream = stream;
}

CmLinkedList* UrlHandlerRegistry()
{
  // Made on first use, so that a unit's initialiser may register before this unit's ran.
  static CmLinkedList registry;
  return &registry;
}

bool registerUrlHandler(char8 const* protocol, uint16 defaultPort, UrlHandlerCreateFunction create)
{
  CmLinkedList* registry = UrlHandlerRegistry();
  registry->SetOwnership(CmContainer::kOwning);
  registry->AddTail(new UrlMetaHandler(String(protocol ? protocol : ""), defaultPort, create));
  return true;
}

UrlMetaHandler const* FindUrlMetaHandler(String const& protocol)
{
  CmLinkedList const* registry = UrlHandlerRegistry();
  for (int32 i = 0; i < registry->GetCount(); ++i)
  {
    auto const* entry = static_cast<UrlMetaHandler const*>(registry->At(i));
    if (entry && entry->protocol().compare(protocol) == 0)
      return entry;
  }
  return nullptr;
}

bool RegisterUrlHandlerProcedure(OneTimeProcedure* record, OneTimeProcedureFunction procedure,
                                 char const* name)
{
  return RegisterOneTimeProcedure(record, true, procedure, name, kUrlHandlerProcedurePriority);
}
} // namespace Tolvarine
