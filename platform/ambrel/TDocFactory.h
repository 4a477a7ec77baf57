// TDocFactory: the framework's factory base of one document kind: its kind name ("Wave"), the
// document type shown to the user and its id or file extension. The document manager asks a kind's
// factory to create its documents; documents point to the factory that made them. Main thread only.
#pragma once

#include <QByteArray>
#include <QString>

class TDocFactory
{
public:
  TDocFactory(QByteArray const& kindName, QString const& documentType, QString const& idOrExtension);
  virtual ~TDocFactory();
  TDocFactory(TDocFactory const&) = delete;
  TDocFactory& operator=(TDocFactory const&) = delete;

  QByteArray const& GetKindName() const { return m_kindName; }
  QString const& GetDocumentType() const { return m_documentType; }
  QString const& GetIdOrExtension() const { return m_idOrExtension; }

private:
  QByteArray m_kindName;
  QString m_documentType;
  QString m_idOrExtension;
};
