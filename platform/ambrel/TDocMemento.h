// TDocMemento: the framework's memento of a document: what is not part of the file but should be
// found again when the document is reopened. It names the factory of its document kind and may hold
// the memento of the document's window (opaque bytes). Subclasses add their state inside the group
// that WriteState and RestoreState open. Mementos are shared (QSharedPointer); one thread at a time.
#pragma once

#include <QByteArray>

class TTaggedInputStream;
class TTaggedOutputStream;

class TDocMemento
{
public:
  explicit TDocMemento(QByteArray const& factoryId);
  TDocMemento(TDocMemento const&) = default;
  TDocMemento& operator=(TDocMemento const&) = default;
  virtual ~TDocMemento();

  virtual TDocMemento* Clone() const;
  // Class id and a type name of up to four letters; false when the memento has none.
  virtual bool GetClassId(int* id, char typeName[5]) const;
  // The framework's part, inside the caller's group: "fac" the factory id, "win" the window memento.
  virtual void WriteState(TTaggedOutputStream& stream, long argument, char const* tag, int index) const;
  virtual bool RestoreState(TTaggedInputStream& stream, long argument, char const* tag, int index);

  QByteArray const& GetSubWindowMemento() const { return m_subWindowMemento; }
  void AssignSubWindowMemento(QByteArray const& memento) { m_subWindowMemento = memento; }

private:
  QByteArray m_factoryId;
  QByteArray m_subWindowMemento;
};
