/*
 * Copies in-process drag data; the pointer is copied as it is, so it must outlive every copy's
 * use.
 */
#include "platform/ambrel/TDropableItem.h"

#include "platform/ambrel/TDropHandler.h"

TDropableItem::TDropableItem(QObject* source, int kind, void* pointer)
    : m_source(source), m_kind(kind), m_pointer(pointer)
{
}

TDropableItem::~TDropableItem() = default;

// A subclass without its own override is cloned as a plain TDropableItem.
std::unique_ptr<TMimeData> TDropableItem::Clone() const
{
  auto copy = std::make_unique<TDropableItem>(m_source.data(), m_kind, m_pointer);
  CopyMimeFormats(*this, *copy);
  return copy;
}

void TDropableItem::CopyInto(TDropableItem& copy) const
{
  copy.m_source = m_source;
  copy.m_kind = m_kind;
  copy.m_pointer = m_pointer;
  CopyMimeFormats(*this, copy);
}
