/*
 * Counts the holders of shared records and builds the keys by which references are compared.
 * Create and WithKey fill a fresh record before a handle can share it, and nothing here changes
 * its contents afterwards. A record is born with a count of 1, which the private constructor takes
 * over without adding; copying adds one, and Drop takes one away and deletes the record at the
 * last.
 */
#include "source/PlugIns/TPluginRef.h"

TPluginRef::TRecord* TPluginRef::EmptyRecord()
{
  // Never freed: the process holds one reference of its own.
  static TRecord* const empty = new TRecord;
  return empty;
}

void TPluginRef::Drop(TRecord* record)
{
  // fetch_sub returns the count before the subtraction, so 1 means this was the last holder.
  // Acquire-release ordering puts the other threads' earlier use of the record before the delete.
  if (record->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    delete record;
}

TPluginRef::TPluginRef() : m_record(EmptyRecord())
{
  m_record->count.fetch_add(1, std::memory_order_relaxed);
}

TPluginRef::TPluginRef(QString const& name, int kind) : TPluginRef(Create(name, kind, QByteArray())) {}

TPluginRef::TPluginRef(TPluginRef const& other) : m_record(other.m_record)
{
  m_record->count.fetch_add(1, std::memory_order_relaxed);
}

TPluginRef& TPluginRef::operator=(TPluginRef const& other)
{
  // The new record first, so that assigning a reference to itself keeps it alive.
  other.m_record->count.fetch_add(1, std::memory_order_relaxed);
  TRecord* const old = m_record;
  m_record = other.m_record;
  Drop(old);
  return *this;
}

TPluginRef::~TPluginRef()
{
  Drop(m_record);
}

TPluginRef TPluginRef::Create(QString const& name, int kind, QByteArray const& id)
{
  auto* record = new TRecord;
  record->key = MakeKey(name, kind, id);
  record->name = name;
  record->kind = kind;
  record->id = id;
  return TPluginRef(record);
}

TPluginRef TPluginRef::WithKey(QByteArray const& key) const
{
  auto* record = new TRecord;
  record->key = key;
  record->name = m_record->name;
  record->kind = m_record->kind;
  record->id = m_record->id;
  return TPluginRef(record);
}

QByteArray TPluginRef::MakeKey(QString const& name, int kind, QByteArray const& id)
{
  if (kind == 5)
    return id;
  if (name.isEmpty())
    return QByteArray();
  // For example, "Gain", 0 and the id "x" give "[gain/7/x]", while an empty id gives "[gain/0]".
  if (kind == 0 && !id.isEmpty())
    kind = 7;
  QByteArray key = "[" + name.toLower().toUtf8() + "/" + QByteArray::number(kind);
  if (!id.isEmpty())
    key += "/" + id;
  return key + "]";
}
