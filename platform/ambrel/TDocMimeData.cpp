/*
 * Packs a dragged document or file as mime data and copies it for a drop, the identifier being a
 * plain copy beside the guarded pointer.
 */
#include "platform/ambrel/TDocMimeData.h"

#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TDropHandler.h"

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

std::unique_ptr<TMimeData> TDocMimeData::Clone() const
{
  // The default constructor is private, so std::make_unique could not reach it; the fields are
  // filled in by hand.
  std::unique_ptr<TDocMimeData> copy(new TDocMimeData);
  copy->m_fileName = m_fileName;
  copy->m_document = m_document;
  copy->m_kindName = m_kindName;
  copy->m_documentId = m_documentId;
  CopyMimeFormats(*this, *copy);
  return copy;
}
