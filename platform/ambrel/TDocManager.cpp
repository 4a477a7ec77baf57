#include "platform/ambrel/TDocManager.h"

#include "platform/ambrel/TDocument.h"

#include <QUuid>

namespace
{
TDocManager* s_applicationDocManager = nullptr;
} // namespace

TDocManager* GetApplicationDocManager()
{
  return s_applicationDocManager;
}

void SetApplicationDocManager(TDocManager* manager)
{
  s_applicationDocManager = manager;
}

TDocManager::TDocManager(QObject* parent) : QObject(parent) {}

TDocManager::~TDocManager()
{
  // Documents that outlive the manager must not call back into it.
  for (TDocument* document : m_documents)
    document->m_manager = nullptr;
}

bool TDocManager::IsListed(TDocument const* document) const
{
  return m_documents.contains(const_cast<TDocument*>(document));
}

TDocument* TDocManager::FindDocument(TDocFactory const* factory, TFileName const& name) const
{
  for (TDocument* document : m_documents)
    if ((!factory || document->GetFactory() == factory) && !IsCondemned(document) &&
        document->IsAttachedTo(name))
      return document;
  return nullptr;
}

TDocument* TDocManager::FindDocument(QUuid const& id, bool alsoCondemned) const
{
  if (id.isNull())
    return nullptr;
  for (TDocument* document : m_documents)
    if (document->GetId() == id && (alsoCondemned || !IsCondemned(document)))
      return document;
  return nullptr;
}

void TDocManager::_DeleteDoc(QByteArray const& id)
{
  if (TDocument* document = FindDocument(QUuid::fromRfc4122(id), false))
  {
    Condemn(*document);
    DeleteCondemned();
  }
}

void TDocManager::Condemn(TDocument& document)
{
  if (IsListed(&document) && !IsCondemned(&document))
    m_condemned.append(&document);
}

bool TDocManager::IsCondemned(TDocument const* document) const
{
  return m_condemned.contains(const_cast<TDocument*>(document));
}

void TDocManager::DeleteCondemned()
{
  QList<TDocument*> const condemned = m_condemned;
  for (TDocument* document : condemned)
  {
    // A destructor may have taken another condemned document with it.
    if (m_condemned.removeOne(document))
      document->DeleteSelf();
  }
}

void TDocManager::Add(TDocument* document)
{
  m_documents.append(document);
}

void TDocManager::Remove(TDocument* document)
{
  m_condemned.removeAll(document);
  m_documents.removeAll(document);
  emit SignalDestroyedDocument(*document);
}
