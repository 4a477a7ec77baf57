/*
 * Turns picked files into plain names or open documents, and posts a picked set to a receiver
 * through its event loop.
 */
#include "platform/ambrel/TPickedStuff.h"

#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TFilePlacement.h"

#include <QMetaObject>

#include <utility>

TPickedStuffDelivery::TPickedStuffDelivery(QObject* receiver, TReceive receive)
    : m_receiver(receiver), m_receive(std::move(receive))
{
}

// The callback and the picked set are copied into the queued call, so both this object and the
// caller's set may be gone when it runs.
void TPickedStuffDelivery::Post(TPickedStuff const& picked) const
{
  if (!IsValid())
    return;
  // Queued on the receiver: Qt drops the call when the receiver is deleted first.
  QMetaObject::invokeMethod(
      m_receiver.data(), [receive = m_receive, picked] { receive(picked); }, Qt::QueuedConnection);
}

QStringList TPickedStuff::CollectFileNames() const
{
  QStringList names;
  names.reserve(files.size());
  for (TFileName const& file : files)
    names.append(file.qString());
  return names;
}

QList<TDocument*> TPickedStuff::CollectDocuments(TDocFactory const* factory, QList<bool>* openedHere) const
{
  QList<TDocument*> documents;
  if (openedHere)
    openedHere->clear();
  TDocManager* const manager = GetApplicationDocManager();
  if (!manager || !factory)
    return documents;
  for (TFileName const& name : files)
  {
    // Tested before opening, so that a file the factory does not support is never loaded just to
    // be dropped.
    if (!factory->IsSupportedFile(name))
      continue;
    bool already = false;
    TDocument* const document = OpenProperDocument(*manager, nullptr, name, TFilePlacement::DefaultValid(),
                                                   &already, nullptr, nullptr, EVisibilityHidden);
    if (!document || !document->GetFactory() ||
        document->GetFactory()->GetKindName() != factory->GetKindName())
    {
      // A document of another kind is deleted only if this call opened it; one that was open
      // before belongs to someone else's work and stays.
      if (document && !already)
        document->DeleteSelf();
      continue;
    }
    documents.append(document);
    // Grows together with the documents, so that one index fits both lists.
    if (openedHere)
      openedHere->append(!already);
  }
  return documents;
}
