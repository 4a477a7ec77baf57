#include "platform/ambrel/DocumentLists.h"

#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TView.h"

#include <QMetaObject>

QList<TDocument*> BuildDocumentList(TDocManager const& manager, QMetaObject const& kind, int flags)
{
  QList<TDocument*> documents;
  for (TDocument* document : manager.GetDocuments())
  {
    if (manager.IsCondemned(document) || !document->metaObject()->inherits(&kind))
      continue;
    if ((flags & EDocumentListWithViewOnly) != 0 && GetViewsOf(document).isEmpty())
      continue;
    documents.append(document);
  }
  return documents;
}
