/*
 * Keeps the list of documents, looks them up, and maps kind names to type bits. Documents enter
 * through Add and leave through Remove. Deletion has two steps: Condemn only marks a listed
 * document, and DeleteCondemned later calls DeleteSelf on it. In between, ForEachDocument, the
 * lookup by file name and the check for changed documents pass over it. ForEachDocument and
 * DeleteCondemned walk copies and test membership again before they follow a pointer.
 */
#include "platform/ambrel/TDocManager.h"

#include "platform/ambrel/TDocFactory.h"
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

TDocFactory* TDocManager::FindFactory(QByteArray const& kindName)
{
  for (TDocFactory* factory : TDocFactory::AllFactories())
    if (factory->GetKindName() == kindName)
      return factory;
  return nullptr;
}

TDocFactory* TDocManager::FindFactory(int docType)
{
  // Factories of kinds missing from the table report 0 too, so without this test a search for 0
  // could return one of them.
  if (docType == 0)
    return nullptr;
  for (TDocFactory* factory : TDocFactory::AllFactories())
    if (factory->GetDocType() == docType)
      return factory;
  return nullptr;
}

namespace
{
struct TKindType
{
  char const* name;
  int type;
};

// Each type is a bit of its own, so types can be joined into a mask. The last becomes a negative
// int: test a type against 0 with !=, not >.
TKindType const kKindTypes[] = {{"Wave", 1},           {"AudioMontage", 2},    {"Batch", 4},
                                {"DvdAudio", 8},       {"BasicAudioCd", 16},   {"Podcast", 32},
                                {"WaveTemplate", 512}, {"Xml", 8192},          {"UnknownWave", 0x4000},
                                {"Script", 1 << 29},   {"FileGroup", 1 << 30}, {"Project", int(1u << 31)}};
} // namespace

int TDocManager::DocTypeOfKind(QByteArray const& kindName)
{
  for (TKindType const& kind : kKindTypes)
    if (kindName == kind.name)
      return kind.type;
  return 0;
}

// Takes one type, not a mask: 3, for Wave and AudioMontage together, equals no entry and gives an
// empty name.
QByteArray TDocManager::KindOfDocType(int docType)
{
  for (TKindType const& kind : kKindTypes)
    if (docType != 0 && docType == kind.type)
      return QByteArray(kind.name);
  return QByteArray();
}

QList<TDocFactory*> TDocManager::EditableDocFactories()
{
  QList<TDocFactory*> factories;
  for (TDocFactory* factory : TDocFactory::AllFactories())
  {
    int const type = factory->GetDocType();
    if (type == 1 || type == 2 || type == 0x4000)
      factories.append(factory);
  }
  return factories;
}

int TDocManager::EditableDocTypeMask()
{
  int mask = 0;
  // With factories for all three editable kinds this gives 1 | 2 | 0x4000 = 0x4003.
  for (TDocFactory* factory : EditableDocFactories())
    mask |= factory->GetDocType();
  return mask;
}

TDocManager::~TDocManager()
{
  // Documents that outlive the manager must not call back into it.
  for (TDocument* document : m_documents)
    document->m_manager = nullptr;
}

// Compares the pointer without following it, so it may be asked about a document already
// destroyed.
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

bool TDocManager::ForEachDocument(TDocFactory const* factory,
                                  std::function<bool(TDocument*)> const& visit) const
{
  // The visit may destroy documents, so IsListed must be tested before the pointer is followed.
  // Documents added meanwhile are not visited.
  QList<TDocument*> const documents = m_documents;
  for (TDocument* document : documents)
    if (IsListed(document) && !IsCondemned(document) && (!factory || document->GetFactory() == factory) &&
        !visit(document))
      return false;
  return true;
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
  // An id that is not 16 bytes long becomes a null QUuid, which finds nothing. When one is found,
  // documents condemned earlier are deleted along with it.
  if (TDocument* document = FindDocument(QUuid::fromRfc4122(id), false))
  {
    Condemn(*document);
    DeleteCondemned();
  }
}

void TDocManager::MarkDocumentsAsAlreadyOpen(TDocFactory const* factory) const
{
  // A QPointer turns null when its document is destroyed; these leftovers go first. Earlier marks
  // stay, so calls for different factories add up.
  m_alreadyOpen.removeAll(QPointer<TDocument>());
  ForEachDocument(factory,
                  [this](TDocument* document)
                  {
                    if (!IsMarkedAlreadyOpen(document))
                      m_alreadyOpen.append(document);
                    return true;
                  });
}

bool TDocManager::IsMarkedAlreadyOpen(TDocument const* document) const
{
  for (QPointer<TDocument> const& open : m_alreadyOpen)
    if (document && open.data() == document)
      return true;
  return false;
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
  // DeleteSelf may change m_condemned, hence the copy. Each entry is taken off before the call, so
  // a nested DeleteCondemned does not delete the document twice.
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
  // The connection ends when either side is destroyed, so the captured pointer is not used after
  // the document has gone.
  connect(document, &TDocument::SignalChangedStatus, this,
          [this, document](bool) { emit SignalDocumentUpdatedChangeStatus(document->GetId()); });
}

bool TDocManager::ExistsAnyChangedDocument() const
{
  for (TDocument* const document : m_documents)
    if (!IsCondemned(document) && document->IsChanged())
      return true;
  return false;
}

void TDocManager::FlushOngoingOperations()
{
  DeleteCondemned();
}

void TDocManager::Remove(TDocument* document)
{
  m_condemned.removeAll(document);
  m_documents.removeAll(document);
  // Sent after both lists are updated, so a listener no longer finds the document through the
  // manager.
  emit SignalDestroyedDocument(*document);
}

void TDocManager::UpdateAllViewTitles() const
{
  ForEachDocument(nullptr,
                  [](TDocument* document)
                  {
                    document->UpdateViewTitles();
                    return true;
                  });
}
