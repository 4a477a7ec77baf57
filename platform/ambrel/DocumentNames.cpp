#include "platform/ambrel/DocumentNames.h"

#include "platform/ambrel/TDocument.h"

#include <QCoreApplication>
#include <QVariant>

namespace
{
char const kUserFileNameProperty[] = "ambrelUserFileName";
} // namespace

void SetUserFileName(TDocument& document, TFileName const& name)
{
  document.setProperty(kUserFileNameProperty, name.IsEmpty() ? QVariant() : QVariant(name.qString()));
}

TFileName GetUserFileName(TDocument const& document)
{
  return TFileName(document.property(kUserFileNameProperty).toString());
}

bool HasUserFileName(TDocument const& document)
{
  return !document.property(kUserFileNameProperty).toString().isEmpty();
}

QString GetDocumentTitle(TDocument const& document)
{
  if (!HasUserFileName(document))
    return QCoreApplication::translate("TDocument", "Untitled");
  return GetUserFileName(document).GetTitleQ();
}
