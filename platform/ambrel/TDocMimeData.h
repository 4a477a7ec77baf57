// The mime data of a document dragged out of its view: the document (while it lives), its kind name
// and its 16-byte identifier, so that a drop can tell a document dropped onto itself; or of a file
// dragged out of a list, which names the file only. Main thread.
#pragma once

#include "core/files/TFileName.h"
#include "platform/ambrel/TMimeData.h"

#include <QByteArray>
#include <QPointer>

class TDocument;

class TDocMimeData : public TMimeData
{
  Q_OBJECT

public:
  TDocMimeData(TDocument* document, QByteArray const& kindName);
  explicit TDocMimeData(TFileName const& fileName);

  // The file the data was made from (empty for a document's).
  TFileName const& GetFileName() const { return m_fileName; }

  TDocument* Document() const;
  bool IsSameDocTypeAs(QByteArray const& kindName) const { return m_kindName == kindName; }
  QByteArray const& GetKindName() const { return m_kindName; }
  // The document's identifier (16 bytes), empty when none was given.
  QByteArray const& GetDocumentId() const { return m_documentId; }

  // Keeps the document as a guarded pointer: the copy of a drop reads null once it is gone.
  std::unique_ptr<TMimeData> Clone() const override;

private:
  TDocMimeData() = default;

  TFileName m_fileName;
  QPointer<TDocument> m_document;
  QByteArray m_kindName;
  QByteArray m_documentId;
};
