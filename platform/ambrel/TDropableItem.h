// TDropableItem: drag data that means something only inside this process: an item kind, a pointer
// to what is dragged and the object (widget) the drag came from. A drop target that finds the item's format
// must find this type too (another process's data with the same format carries no pointer here).
// The copy a two-pass drop keeps is a TDropableItem again. Main thread only.
#pragma once

#include "platform/ambrel/TMimeData.h"

#include <QObject>
#include <QPointer>

#include <memory>

class TDropableItem : public TMimeData
{
  Q_OBJECT

public:
  // The pointer is not owned; source may be null.
  TDropableItem(QObject* source, int kind, void* pointer);
  ~TDropableItem() override;

  QObject* GetSource() const { return m_source.data(); }
  int GetKind() const { return m_kind; }
  void* GetPointer() const { return m_pointer; }
  void SetPointer(void* pointer) { m_pointer = pointer; }

  std::unique_ptr<TMimeData> Clone() const override;

protected:
  // Copies kind, pointer, source and formats into a subclass's copy.
  void CopyInto(TDropableItem& copy) const;

private:
  QPointer<QObject> m_source;
  int m_kind;
  void* m_pointer;
};
