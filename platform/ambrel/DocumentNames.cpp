#include "platform/ambrel/DocumentNames.h"

#include "platform/ambrel/TDocument.h"

void SetUserFileName(TDocument& document, TFileName const& name)
{
  document.UpdateFileNameList(name, 0);
}

TFileName GetUserFileName(TDocument const& document)
{
  return document.GetFileName(0);
}

bool HasUserFileName(TDocument const& document)
{
  return document.HasUserFileName();
}

QString GetDocumentTitle(TDocument const& document)
{
  return document.GetTitle();
}
