// The identity of a plug-in or built-in element: key, name, kind and id in one implicitly shared,
// immutable record. Copies share the record through an atomic count, so references may cross the
// threads of the audio engine, the scan and the user interface freely.
#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

class TPluginRef
{
public:
  // Shares the process-wide empty record (empty key, name and id, kind 0).
  TPluginRef();
  // A built-in element: as Create with an empty id.
  TPluginRef(QString const& name, int kind);
  TPluginRef(TPluginRef const& other);
  TPluginRef& operator=(TPluginRef const& other);
  ~TPluginRef();

  // A new record; the stored kind is the given one even where the key uses 7 for it.
  static TPluginRef Create(QString const& name, int kind, QByteArray const& id);
  // Kind 5: the id itself. Otherwise empty for an empty name, else "[" + lower-case UTF-8 name +
  // "/" + kind (0 read as 7 when there is an id) + ("/" + id when there is one) + "]".
  static QByteArray MakeKey(QString const& name, int kind, QByteArray const& id);

  // A copy in a record of its own whose key is the given one: a stored reference to a plug-in that
  // is missing in this run keeps the identity it was stored with.
  TPluginRef WithKey(QByteArray const& key) const;

  QByteArray const& GetKey() const { return m_record->key; }
  QString const& GetName() const { return m_record->name; }
  int GetKind() const { return m_record->kind; }
  QByteArray const& GetId() const { return m_record->id; }
  bool IsEmpty() const { return m_record->key.isEmpty(); }

  // Same key.
  bool operator==(TPluginRef const& other) const { return GetKey() == other.GetKey(); }
  bool operator!=(TPluginRef const& other) const { return !(*this == other); }

private:
  struct TRecord
  {
    std::atomic<int> count{1};
    QByteArray key;
    QString name;
    int kind = 0;
    QByteArray id;
  };

  explicit TPluginRef(TRecord* record) : m_record(record) {}
  static TRecord* EmptyRecord();
  static void Drop(TRecord* record);

  TRecord* m_record;
};
