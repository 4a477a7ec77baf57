#include "platform/ambrel/TDocument.h"

#include "platform/ambrel/TDocManager.h"

TDocument::TDocument(TDocManager* manager) : m_id(QUuid::createUuid())
{
  m_manager = manager ? manager : GetApplicationDocManager();
  if (m_manager)
    m_manager->Add(this);
}

TDocument::~TDocument()
{
  if (m_manager)
    m_manager->Remove(this);
}

void TDocument::DeleteSelf()
{
  delete this;
}
