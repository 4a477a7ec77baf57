// TDocument: the framework's document base: an identity (QUuid) and membership of the document
// manager from construction to destruction. Main thread only.
#pragma once

#include <QObject>
#include <QUuid>

class TDocManager;

class TDocument : public QObject
{
  Q_OBJECT

public:
  // Joins the manager (the application's, GetApplicationDocManager, when none is given).
  explicit TDocument(TDocManager* manager = nullptr);
  // The manager announces the destruction while the document's id can still be read.
  ~TDocument() override;

  QUuid const& GetId() const { return m_id; }
  TDocManager* GetDocManager() const { return m_manager; }

  virtual void DeleteSelf();

private:
  friend class TDocManager;

  TDocManager* m_manager = nullptr;
  QUuid m_id;
};
