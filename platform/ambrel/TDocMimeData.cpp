#include "platform/ambrel/TDocMimeData.h"

#include "platform/ambrel/TDocument.h"

#include <QUrl>

TDocMimeData::TDocMimeData(TDocument* document, QByteArray const& kindName)
    : m_document(document), m_kindName(kindName)
{
  if (document)
    m_documentId = document->GetId().toRfc4122();
}

TDocMimeData::TDocMimeData(TFileName const& fileName) : m_fileName(fileName)
{
  // Other programs take the drag as the file.
  setUrls({QUrl::fromLocalFile(fileName.qString())});
}

TDocument* TDocMimeData::Document() const
{
  return m_document.data();
}
