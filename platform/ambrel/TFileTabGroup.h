// Least form of the document tab group until the edit area's own arrives: a tab widget in a dock
// space, known by its key and name, whose tabs are the views of the project's documents. Main
// thread only.
#pragma once

#include <QByteArray>
#include <QTabWidget>

class TDockSpace;

class TFileTabGroup : public QTabWidget
{
  Q_OBJECT

public:
  TFileTabGroup(TDockSpace* space, QByteArray const& key, QByteArray const& name);

  QByteArray const& GetKey() const { return m_key; }
  QByteArray const& GetName() const { return m_name; }

private:
  QByteArray m_key;
  QByteArray m_name;
};
