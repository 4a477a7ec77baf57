#include "platform/ambrel/TDocument.h"

#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocManager.h"

TDocument::TDocument(TDocManager* manager) : m_id(QUuid::createUuid())
{
  m_manager = manager ? manager : (g_app ? &g_app->GetDocManager() : nullptr);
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
