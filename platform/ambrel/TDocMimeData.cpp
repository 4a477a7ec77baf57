#include "platform/ambrel/TDocMimeData.h"

#include "platform/ambrel/TDocument.h"

TDocMimeData::TDocMimeData(TDocument* document, QByteArray const& kindName)
    : m_document(document), m_kindName(kindName)
{
  if (document)
    m_documentId = document->GetId().toRfc4122();
}

TDocMimeData::TDocMimeData(TFileName const& fileName) : m_fileName(fileName) {}

TDocument* TDocMimeData::Document() const
{
  return m_document.data();
}
