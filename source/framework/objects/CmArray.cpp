/*
 * Implements arrays of object pointers over a shared slot store: CmArray keeps insertion order,
 * CmOrderedArray keeps items sorted by Compare. Adding first makes room, then places the pointer
 * and retains it; removal closes the gap before releasing the element. Items occupy the slots from
 * 0 to the count without gaps, which the searches and iterators rely on.
 */
#include "source/framework/objects/CmArray.h"

#include <cstdlib>
#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmArray()
{
  return new CmArray;
}

FUnknown* CreateCmOrderedArray()
{
  return new CmOrderedArray;
}

CmObject** AllocateSlots(int32 count)
{
  // Zeroed slots, and null instead of an exception when memory runs out, which is why the callers
  // test the result.
  return static_cast<CmObject**>(std::calloc(size_t(count), sizeof(CmObject*)));
}
} // namespace

MetaClass CmArray::metaClass;
MetaClass CmOrderedArray::metaClass;
static bool const g_cmArrayRegistered =
    RegisterMetaClass(&CmArray::metaClass, "CmArray", &CreateCmArray, nullptr, &CmContainer::metaClass);
static bool const g_cmOrderedArrayRegistered = RegisterMetaClass(
    &CmOrderedArray::metaClass, "CmOrderedArray", &CreateCmOrderedArray, nullptr, &CmContainer::metaClass);

CmSlotArray::CmSlotArray(int32 initialSize, int32 growth) : m_growth(growth)
{
  if (initialSize > 0)
    m_slots = AllocateSlots(initialSize);
  // After a failed allocation the size is 0, so the first Add tries again through MakeRoom.
  m_size = m_slots ? initialSize : 0;
}

CmSlotArray::CmSlotArray(CmSlotArray const& other) : CmContainer(other), m_growth(other.m_growth)
{
  if (other.m_size > 0)
    m_slots = AllocateSlots(other.m_size);
  m_size = m_slots ? other.m_size : 0;
}

CmSlotArray::~CmSlotArray()
{
  RemoveAll();
  std::free(m_slots);
}

// Ensures one free slot. A positive growth adds that many, so 10 gives 10, 20, 30; -1 doubles, so
// an empty array goes 10, 20, 40; with other values the array stays at its size and a full one
// refuses.
bool CmSlotArray::MakeRoom()
{
  if (m_count < m_size)
    return true;
  int32 grown = 0;
  if (m_growth > 0)
    grown = m_size + m_growth;
  else if (m_growth == -1)
    grown = m_size > 0 ? 2 * m_size : 10;
  if (grown <= m_size)
    return false;
  CmObject** grownSlots = AllocateSlots(grown);
  // The old slots are still in place here, so a failed growth loses no element.
  if (!grownSlots)
    return false;
  if (m_count > 0)
    std::memcpy(grownSlots, m_slots, size_t(m_count) * sizeof(CmObject*));
  std::free(m_slots);
  m_slots = grownSlots;
  m_size = grown;
  return true;
}

// Compares addresses, not contents; an object held twice is found at its lower slot.
int32 CmSlotArray::SlotOf(CmObject const* object) const
{
  if (!object)
    return -1;
  for (int32 i = 0; i < m_count; ++i)
    if (m_slots[i] == object)
      return i;
  return -1;
}

// The iterator's index is not moved, so afterwards it stands on the element that followed the
// removed one.
bool CmSlotArray::RemoveCurrent(CmIterator* iterator)
{
  if (m_count == 0 || !iterator)
    return false;
  int32 const slot = SlotOf(iterator->Current());
  return slot >= 0 && RemoveAt(slot);
}

bool CmSlotArray::RemoveAt(int32 index)
{
  if (index < 0 || index >= m_count)
    return false;
  CmObject* item = m_slots[index];
  // The ranges overlap, hence memmove: removing index 1 of 5 items shifts 3 pointers down.
  std::memmove(m_slots + index, m_slots + index + 1, size_t(m_count - index - 1) * sizeof(CmObject*));
  m_slots[--m_count] = nullptr;
  // Released once it is out, so whatever its destruction does sees a consistent array.
  ReleaseElement(item);
  return true;
}

void CmSlotArray::RemoveAll()
{
  // Takes items from the end and rereads the count each round, with the slot already emptied
  // before the release, so a destructor that reaches back into the array sees a valid state.
  while (m_count > 0)
  {
    CmObject* item = m_slots[--m_count];
    m_slots[m_count] = nullptr;
    ReleaseElement(item);
  }
}

CmObject* CmSlotArray::At(int32 index) const
{
  return index >= 0 && index < m_count ? m_slots[index] : nullptr;
}

bool CmSlotArray::ContainsInstance(CmObject const* object) const
{
  return SlotOf(object) >= 0;
}

uint32 CmSlotArray::CountEqual(CmObject const* key) const
{
  if (!key)
    return 0;
  uint32 count = 0;
  for (int32 i = 0; i < m_count; ++i)
    if (m_slots[i]->IsEqual(key))
      ++count;
  return count;
}

bool CmArray::Add(CmObject* object)
{
  if (!object || !MakeRoom())
    return false;
  m_slots[m_count++] = object;
  RetainElement(object);
  return true;
}

bool CmArray::Remove(CmObject* object)
{
  // Removes this very object; an equal but different one stays, unlike in CmOrderedArray.
  int32 const slot = SlotOf(object);
  return slot >= 0 && RemoveAt(slot);
}

CmObject* CmArray::Find(CmObject const* key) const
{
  int32 const slot = IndexOfEqual(key);
  return slot >= 0 ? m_slots[slot] : nullptr;
}

bool CmArray::Contains(CmObject const* key) const
{
  return IndexOfEqual(key) >= 0;
}

CmIterator* CmArray::NewIterator() const
{
  return new CmArrayIterator(*this);
}

int32 CmArray::IndexOfEqual(CmObject const* key) const
{
  if (!key)
    return -1;
  for (int32 i = 0; i < m_count; ++i)
    if (m_slots[i]->IsEqual(key))
      return i;
  return -1;
}

bool CmOrderedArray::Add(CmObject* object)
{
  // Room has to be made before the search, because FindInsertIndex answers -1 for a full array.
  if (!object || !MakeRoom())
    return false;
  int32 const index = FindInsertIndex(object);
  if (index < 0)
    return false;
  std::memmove(m_slots + index + 1, m_slots + index, size_t(m_count - index) * sizeof(CmObject*));
  m_slots[index] = object;
  ++m_count;
  RetainElement(object);
  return true;
}

// Tests both ends first, then searches by halves. Inserting 3 into 1, 3, 3, 5 hits index 1 and
// walks on to 3, so equal items keep the order in which they were added.
int32 CmOrderedArray::FindInsertIndex(CmObject const* object) const
{
  if (!object || m_count == m_size)
    return -1;
  if (m_count == 0 || object->Compare(m_slots[0]) < 0)
    return 0;
  if (object->Compare(m_slots[m_count - 1]) >= 0)
    return m_count;
  int32 low = 0;
  int32 high = m_count - 1;
  int32 middle = high / 2;
  while (high >= low)
  {
    int32 const d = m_slots[middle]->Compare(object);
    if (d == 0)
      break;
    if (d >= 1)
      high = middle - 1;
    else
      low = middle + 1;
    middle = (low + high) / 2;
  }
  // Behind every item comparing equal; the last item sorts after the object, so this ends.
  int32 p = middle < 0 ? 0 : middle;
  while (p < m_count && object->Compare(m_slots[p]) >= 0)
    ++p;
  return p;
}

int32 CmOrderedArray::SearchEqual(CmObject const* key) const
{
  int32 low = 0;
  int32 high = m_count - 1;
  while (high >= low)
  {
    int32 const middle = (low + high) / 2;
    int32 const d = m_slots[middle]->Compare(key);
    if (d == 0)
    {
      // The halving may land anywhere within a run of equal items, so it steps back to the first
      // of them.
      int32 first = middle;
      while (first > 0 && m_slots[first - 1]->Compare(key) == 0)
        --first;
      return first;
    }
    if (d > 0)
      high = middle - 1;
    else
      low = middle + 1;
  }
  return -1;
}

int32 CmOrderedArray::FirstEqualSlot(CmObject const* key, int32 from) const
{
  for (int32 i = from; i < m_count; ++i)
    if (m_slots[i]->IsEqual(key))
      return i;
  return -1;
}

int32 CmOrderedArray::FindIndex(CmObject const* key) const
{
  if (!key || m_count == 0)
    return -1;
  // Larger arrays are searched by Compare, those of one or two items by IsEqual, so an element
  // class needs the two to agree for the same answer at any size.
  if (m_count > 2)
    return SearchEqual(key);
  return FirstEqualSlot(key, 0);
}

// Matches by equality, so the element removed may be another object than the one passed in. Above
// two items, Compare finds where the run starts, and the IsEqual scan goes on from there.
bool CmOrderedArray::Remove(CmObject* object)
{
  if (!object || m_count == 0)
    return false;
  int32 from = 0;
  if (m_count > 2)
  {
    from = SearchEqual(object);
    if (from < 0)
      return false;
  }
  int32 const slot = FirstEqualSlot(object, from);
  return slot >= 0 && RemoveAt(slot);
}

CmObject* CmOrderedArray::Find(CmObject const* key) const
{
  int32 const index = FindIndex(key);
  return index >= 0 ? m_slots[index] : nullptr;
}

bool CmOrderedArray::Contains(CmObject const* key) const
{
  return FindIndex(key) >= 0;
}

CmIterator* CmOrderedArray::NewIterator() const
{
  return new CmOrderedArrayIterator(*this);
}

CmObject* CmArrayIterator::Next()
{
  if (IsDone())
    return nullptr;
  // Returns the current item and then steps, so a fresh loop on Next starts with the item the
  // iterator already stands on.
  return m_array.m_slots[m_index++];
}

CmObject* CmArrayIterator::Previous()
{
  if (IsDone())
    return nullptr;
  // Also returns before stepping: at index 2 it gives item 2 and leaves the index at 1.
  return m_array.m_slots[m_index--];
}

CmObject* CmArrayIterator::Current() const
{
  return IsDone() ? nullptr : m_array.m_slots[m_index];
}

CmObject* CmArrayIterator::SkipForward(int32 count)
{
  // The index is not clamped; a skip beyond the items yields null from Current, and an opposite
  // skip of the same count returns to the old position.
  m_index += count;
  return Current();
}

CmObject* CmArrayIterator::SkipBack(int32 count)
{
  m_index -= count;
  return Current();
}
} // namespace Tolvarine
