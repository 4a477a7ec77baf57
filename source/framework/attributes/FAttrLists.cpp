/*
 * Supplies the out-of-line parts of the attribute lists: the cursor's step, and who frees the
 * items once a list is copied or destroyed.
 */
#include "source/framework/attributes/FAttrLists.h"

#include "source/framework/attributes/FAttributes.h"

namespace Tolvarine
{
namespace
{
char16* CopyText16(char16 const* text)
{
  size_t length = 0;
  while (text[length])
    ++length;
  auto* copy = new char16[length + 1];
  std::memcpy(copy, text, (length + 1) * sizeof(char16));
  return copy;
}
} // namespace

int32 FAttrList::TakeIndex()
{
  // With two items, successive calls give 0, 1, -1 and then 0 again, so a loop that ends on -1
  // leaves the list ready for another pass.
  if (m_cursor < 0 || m_cursor >= Count())
  {
    m_cursor = 0;
    return -1;
  }
  return m_cursor++;
}

// The copy owns its texts even when the source only borrows them, so neither list depends on the
// other's lifetime. Null entries stay null and keep their index.
FStringList::FStringList(FStringList const& other) : FAttrList(other), m_ownsStrings(true)
{
  m_cursor = 0;
  for (int32 i = 0; i < other.m_items.total(); ++i)
  {
    char16 const* text = other.m_items.at(i);
    m_items.add(text ? CopyText16(text) : nullptr);
  }
}

FStringList::~FStringList()
{
  if (!m_ownsStrings)
    return;
  for (int32 i = 0; i < m_items.total(); ++i)
    delete[] m_items.at(i);
}

FObjectList::FObjectList(bool owning)
{
  m_items.SetOwnership(owning ? CmContainer::kOwning : CmContainer::kReferencing);
}

FObjectList::FObjectList(FObjectList const& other) : FAttrList(other), m_items(other.m_items) {}

FSubList::FSubList()
{
  m_items.SetOwnership(CmContainer::kOwning);
}

FSubList::FSubList(FSubList const& other) : FAttrList(other), m_items(other.m_items) {}

bool FSubList::Append(FAttributes* tree)
{
  return m_items.Add(tree);
}

FAttributes* FSubList::At(int32 index) const
{
  return static_cast<FAttributes*>(m_items.At(index));
}
} // namespace Tolvarine
