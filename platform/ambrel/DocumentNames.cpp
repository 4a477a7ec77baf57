#include "platform/ambrel/DocumentNames.h"

#include "platform/ambrel/TDocument.h"

bool HasUserFileName(TDocument const& document)
{
  return document.HasUserFileName();
}

QString GetDocumentTitle(TDocument const& document)
{
  return document.GetTitle();
}
