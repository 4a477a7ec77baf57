/*
 * Gives containers their searches, positions and copying on top of the iterator, Add and the
 * ownership mode. The searches make a new iterator and walk it from the first item, so their cost
 * grows with the number of items. CopyFrom and AddAll both end in AddCopies, which hands items or
 * clones to the derived class's Add.
 */
#include "source/framework/objects/CmContainer.h"

#include <memory>

namespace Tolvarine
{
MetaClass CmContainer::metaClass;
// No create function is registered, because the class is abstract.
static bool const g_cmContainerRegistered =
    RegisterMetaClass(&CmContainer::metaClass, "CmContainer", nullptr, nullptr, &CmObject::metaClass);

bool CmIterator::SeekTo(CmObject const* object)
{
  First();
  while (!IsDone() && Current() != object)
    Next();
  return true;
}

CmObject* CmIterator::SkipForward(int32 count)
{
  for (int32 i = 0; i < count; ++i)
    Next();
  return Current();
}

CmObject* CmIterator::SkipBack(int32 count)
{
  for (int32 i = 0; i < count; ++i)
    Previous();
  return Current();
}

MetaClass const* CmContainer::GetMetaClass() const
{
  return &metaClass;
}

CmObject* CmContainer::At(int32 index) const
{
  if (index < 0 || index >= GetSize())
    return nullptr;
  std::unique_ptr<CmIterator> it(NewIterator());
  // GetSize may count slots instead of items, so the walk also stops at the end: with 8 slots and
  // 3 items, index 5 gives null.
  for (int32 i = 0; i < index && !it->IsDone(); ++i)
    it->Next();
  return it->Current();
}

CmObject* CmContainer::Find(CmObject const* key) const
{
  if (!key)
    return nullptr;
  std::unique_ptr<CmIterator> it(NewIterator());
  while (!it->IsDone())
  {
    CmObject* item = it->Next();
    if (key->IsEqual(item))
      return item;
  }
  return nullptr;
}

bool CmContainer::Contains(CmObject const* key) const
{
  return Find(key) != nullptr;
}

bool CmContainer::ContainsInstance(CmObject const* object) const
{
  if (!object)
    return false;
  std::unique_ptr<CmIterator> it(NewIterator());
  while (!it->IsDone())
    if (it->Next() == object)
      return true;
  return false;
}

uint32 CmContainer::CountEqual(CmObject const* key) const
{
  if (!key)
    return 0;
  uint32 count = 0;
  std::unique_ptr<CmIterator> it(NewIterator());
  while (!it->IsDone())
    if (key->IsEqual(it->Next()))
      ++count;
  return count;
}

int32 CmContainer::IndexOf(CmObject const* key) const
{
  if (!key)
    return -1;
  std::unique_ptr<CmIterator> it(NewIterator());
  for (int32 index = 0; !it->IsDone(); ++index)
    if (key->IsEqual(it->Next()))
      return index;
  return -1;
}

void CmContainer::CopyFrom(CmContainer const& other)
{
  // Copying a container into itself would walk the items it is adding.
  if (&other == this)
    return;
  // The mode is set first, since Add treats the incoming items by it.
  m_ownership = other.m_ownership;
  AddCopies(other, m_ownership == kOwning);
}

bool CmContainer::AddAll(CmContainer const& other)
{
  if (&other != this)
    AddCopies(other, m_ownership == kOwning);
  return true;
}

void CmContainer::AddCopies(CmContainer const& other, bool clone)
{
  std::unique_ptr<CmIterator> it(other.NewIterator());
  while (!it->IsDone())
  {
    CmObject* item = it->Next();
    if (!clone)
    {
      Add(item);
      continue;
    }
    // In owning mode Add takes over the reference the clone came with.
    CmObject* copy = item->Clone();
    // A refused clone is nobody's.
    if (copy && !Add(copy))
      copy->release();
  }
}

void CmContainer::RetainElement(CmObject* object) const
{
  if (object && m_ownership == kShared)
    object->addRef();
}

// Owning mode releases here although RetainElement added nothing, because it took the caller's
// reference: a count of 1 stays 1 on add and drops to 0 on removal. In shared mode it goes from 1
// to 2 and back.
void CmContainer::ReleaseElement(CmObject* object) const
{
  if (object && (m_ownership == kOwning || m_ownership == kShared))
    object->release();
}
} // namespace Tolvarine
