#include "core/runtime/TDoubleListOfPointers.h"

#include "core/runtime/LinkedChain.h"
#include "core/runtime/StableArraySort.h"
#include "core/runtime/TDoubleList.h"
#include "core/runtime/TRandomizer.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <new>
#include <utility>

TDoubleListOfPointers::TDoubleListOfPointers(EAutoDelete autoDelete) : TCollectionOfPointers(autoDelete) {}

TDoubleListOfPointers::TDoubleListOfPointers(TDoubleListOfPointers const& other)
    : TCollectionOfPointers(other)
{
  AppendClones(other, nullptr, nullptr);
}

TDoubleListOfPointers& TDoubleListOfPointers::operator=(TDoubleListOfPointers const& other)
{
  Assign(other, nullptr);
  return *this;
}

TDoubleListOfPointers::~TDoubleListOfPointers()
{
  if (IsAutoDelete())
    DeleteAll();
  else
    DetachAll();
}

// Without a compare callback items order by address, so that equality is identity.
int TDoubleListOfPointers::CompareItems(void const* a, void const* b) const
{
  if (compareCallback)
    return compareCallback(a, b);
  return std::less<void const*>()(a, b) ? -1 : (a == b ? 0 : 1);
}

void TDoubleListOfPointers::DeleteItem(void* item) const
{
  if (deleteCallback && item)
    deleteCallback(item);
}

// Without a clone callback the pointer itself is shared.
void* TDoubleListOfPointers::CloneItem(void const* item, void const* cloneContext) const
{
  return cloneCallback ? cloneCallback(item, cloneContext) : const_cast<void*>(item);
}

void TDoubleListOfPointers::LinkNode(TListNode* node, TListNode* before)
{
  LinkedChain::Link(head, tail, node, before);
  ++count;
}

TListNode* TDoubleListOfPointers::LinkNew(void* item, TListNode* before)
{
  TListNode* node = new TListNode;
  node->item = item;
  LinkNode(node, before);
  return node;
}

void TDoubleListOfPointers::UnlinkNode(TListNode* node)
{
  LinkedChain::Unlink(head, tail, node);
  --count;
}

void TDoubleListOfPointers::FreeNode(TListNode* node)
{
  UnlinkNode(node);
  delete node;
}

void TDoubleListOfPointers::RemoveOwnItems()
{
  if (IsAutoDelete())
    DeleteAll();
  else
    DetachAll();
}

void TDoubleListOfPointers::AppendClones(TDoubleListOfPointers const& other, TListNode* before,
                                         void const* cloneContext)
{
  // Copies gather in a list of their own first: the source may be this list.
  TDoubleListOfPointers copies(ENoAutoDelete);
  try
  {
    for (TListNode const* n = other.head; n; n = n->next)
      copies.LinkNew(other.CloneItem(n->item, cloneContext), nullptr);
  }
  catch (...)
  {
    if (other.cloneCallback)
      for (TListNode* n = copies.head; n; n = n->next)
        DeleteItem(n->item);
    throw;
  }
  AbsorbBefore(copies, before);
}

void TDoubleListOfPointers::Assign(TDoubleListOfPointers const& other, void const* cloneContext)
{
  if (this == &other)
    return;
  RemoveOwnItems();
  AppendClones(other, nullptr, cloneContext);
}

void TDoubleListOfPointers::SwapWith(TDoubleListOfPointers& other)
{
  TCollection::SwapWith(other);
  std::swap(deleteCallback, other.deleteCallback);
  std::swap(compareCallback, other.compareCallback);
  std::swap(cloneCallback, other.cloneCallback);
  std::swap(head, other.head);
  std::swap(tail, other.tail);
}

TListNode* TDoubleListOfPointers::FindNode(void const* item) const
{
  for (TListNode* n = head; n; n = n->next)
    if (n->item == item)
      return n;
  return nullptr;
}

TListNode* TDoubleListOfPointers::FindNode(int index) const
{
  if (index < 0)
    return nullptr;
  TListNode* n = head;
  for (int i = 0; n && i < index; ++i)
    n = n->next;
  return n;
}

TListNode* TDoubleListOfPointers::DetachNode(TListNode const* node)
{
  TListNode* n = const_cast<TListNode*>(node);
  if (n)
    UnlinkNode(n);
  return n;
}

void* TDoubleListOfPointers::GetPrev(void const* item) const
{
  TListNode* n = FindNode(item);
  return n && n->previous ? n->previous->item : nullptr;
}

void* TDoubleListOfPointers::GetNext(void const* item) const
{
  TListNode* n = FindNode(item);
  return n && n->next ? n->next->item : nullptr;
}

void* TDoubleListOfPointers::Append(void* item)
{
  LinkNew(item, nullptr);
  return item;
}

void* TDoubleListOfPointers::Prepend(void* item)
{
  LinkNew(item, head);
  return item;
}

void* TDoubleListOfPointers::InsertAfter(void* item, void const* after)
{
  TListNode* anchor = after ? FindNode(after) : nullptr;
  LinkNew(item, anchor ? anchor->next : head);
  return item;
}

void* TDoubleListOfPointers::InsertBefore(void* item, void const* before)
{
  LinkNew(item, before ? FindNode(before) : nullptr);
  return item;
}

void* TDoubleListOfPointers::InsertInSortedList(void* item)
{
  TListNode* p = head;
  while (p && CompareItems(item, p->item) >= 0)
    p = p->next;
  LinkNew(item, p);
  return item;
}

void* TDoubleListOfPointers::AddUnique(void* item, bool* existed)
{
  for (TListNode* n = head; n; n = n->next)
    if (CompareItems(n->item, item) == 0)
    {
      if (existed)
        *existed = true;
      if (IsAutoDelete() && n->item != item)
        DeleteItem(item);
      return n->item;
    }
  LinkNew(item, nullptr);
  if (existed)
    *existed = false;
  return item;
}

void* TDoubleListOfPointers::Detach(void const* item)
{
  if (TListNode* n = FindNode(item))
    FreeNode(n);
  return const_cast<void*>(item);
}

void TDoubleListOfPointers::Delete(void* item)
{
  if (TListNode* n = FindNode(item))
    FreeNode(n);
  DeleteItem(item);
}

void TDoubleListOfPointers::Delete(int index)
{
  if (index < 0 || index >= count)
    return;
  TListNode* n = FindNode(index);
  void* item = n->item;
  FreeNode(n);
  DeleteItem(item);
}

bool TDoubleListOfPointers::DetachEqual(void const* key)
{
  for (TListNode* n = head; n; n = n->next)
    if (CompareItems(n->item, key) == 0)
    {
      FreeNode(n);
      return true;
    }
  return false;
}

bool TDoubleListOfPointers::DeleteEqual(void const* key)
{
  for (TListNode* n = head; n; n = n->next)
    if (CompareItems(n->item, key) == 0)
    {
      void* item = n->item;
      FreeNode(n);
      DeleteItem(item);
      return true;
    }
  return false;
}

void* TDoubleListOfPointers::Replace(void const* old, void* item, bool deleteOld)
{
  if (old == item)
    return item;
  if (TListNode* n = FindNode(old))
  {
    n->item = item;
    if (deleteOld)
      DeleteItem(const_cast<void*>(old));
  }
  return item;
}

TListNode* TDoubleListOfPointers::MoveToFront(void const* item)
{
  if (TListNode* n = FindNode(item))
    FreeNode(n);
  return LinkNew(const_cast<void*>(item), head);
}

TListNode* TDoubleListOfPointers::MoveToEnd(void const* item)
{
  if (TListNode* n = FindNode(item))
    FreeNode(n);
  return LinkNew(const_cast<void*>(item), nullptr);
}

void TDoubleListOfPointers::MoveAt(void const* item, void const* target)
{
  if (item == target)
    return;
  for (TListNode* p = head; p; p = p->next)
  {
    if (p->item == item)
    {
      UnlinkNode(p);
      TListNode* anchor = target ? FindNode(target) : nullptr;
      LinkNode(p, anchor ? anchor->next : head);
      return;
    }
    if (target && p->item == target)
    {
      TListNode* n = FindNode(item);
      if (!n)
        return;
      UnlinkNode(n);
      LinkNode(n, p);
      return;
    }
  }
}

void TDoubleListOfPointers::Swap(void const* a, void const* b)
{
  if (a == b)
    return;
  TListNode* na = FindNode(a);
  TListNode* nb = FindNode(b);
  if (na && nb)
    std::swap(na->item, nb->item);
}

void TDoubleListOfPointers::Reverse()
{
  for (TListNode* n = head; n;)
  {
    TListNode* next = n->next;
    std::swap(n->next, n->previous);
    n = next;
  }
  std::swap(head, tail);
}

void TDoubleListOfPointers::DetachAll()
{
  while (head)
    FreeNode(head);
}

void TDoubleListOfPointers::DeleteAll()
{
  while (head)
  {
    void* item = head->item;
    FreeNode(head);
    DeleteItem(item);
  }
}

void TDoubleListOfPointers::Clear()
{
  RemoveOwnItems();
}

void TDoubleListOfPointers::DeleteDuplicates()
{
  for (TListNode* n = head; n;)
  {
    TListNode* next = n->next;
    for (TListNode* later = next; later; later = later->next)
      if (CompareItems(n->item, later->item) == 0)
      {
        void* item = n->item;
        FreeNode(n);
        DeleteItem(item);
        break;
      }
    n = next;
  }
}

void TDoubleListOfPointers::Add(TDoubleListOfPointers const& other, void const* cloneContext)
{
  AppendClones(other, nullptr, cloneContext);
}

void TDoubleListOfPointers::Insert(TDoubleListOfPointers const& other, void const* before,
                                   void const* cloneContext)
{
  AppendClones(other, before ? FindNode(before) : nullptr, cloneContext);
}

void TDoubleListOfPointers::AbsorbBefore(TDoubleListOfPointers& other, TListNode* before)
{
  if (&other == this || !other.head)
    return;
  LinkedChain::Splice(head, tail, other.head, other.tail, before);
  count += other.count;
  other.count = 0;
}

void TDoubleListOfPointers::Absorb(TDoubleListOfPointers& other, void const* before)
{
  AbsorbBefore(other, before ? FindNode(before) : nullptr);
}

void TDoubleListOfPointers::AbsorbAndSort(TDoubleListOfPointers& other)
{
  if (&other == this)
    return;
  if ((flags & kSortedBit) && (other.flags & kSortedBit))
  {
    TListNode* p = head;
    while (TListNode* o = other.head)
    {
      while (p && CompareItems(p->item, o->item) <= 0)
        p = p->next;
      if (!p)
      {
        AbsorbBefore(other, nullptr);
        return;
      }
      other.UnlinkNode(o);
      LinkNode(o, p);
    }
    return;
  }
  while (TListNode* o = other.head)
  {
    other.UnlinkNode(o);
    TListNode* p = head;
    while (p && CompareItems(o->item, p->item) >= 0)
      p = p->next;
    LinkNode(o, p);
  }
}

void* TDoubleListOfPointers::operator[](int index) const
{
  TListNode* n = head;
  for (int i = 0; n && i < index; ++i)
    n = n->next;
  return n ? n->item : nullptr;
}

int TDoubleListOfPointers::FindIndexOfElement(void const* item) const
{
  int i = 0;
  for (TListNode const* n = head; n; n = n->next, ++i)
    if (n->item == item)
      return i;
  return -1;
}

void* TDoubleListOfPointers::FindEqual(void const* key) const
{
  for (TListNode* n = head; n; n = n->next)
    if (CompareItems(n->item, key) == 0)
      return n->item;
  return nullptr;
}

int TDoubleListOfPointers::FindIndexOfEqual(void const* key) const
{
  int i = 0;
  for (TListNode const* n = head; n; n = n->next, ++i)
    if (CompareItems(n->item, key) == 0)
      return i;
  return -1;
}

void* TDoubleListOfPointers::FindExtreme(int sign) const
{
  if (!head)
    return nullptr;
  TListNode* best = head;
  for (TListNode* n = head->next; n; n = n->next)
  {
    int const r = CompareItems(n->item, best->item);
    if (sign < 0 ? r < 0 : r > 0)
      best = n;
  }
  return best->item;
}

void* TDoubleListOfPointers::FindSmallest() const
{
  return FindExtreme(-1);
}

void* TDoubleListOfPointers::FindGreatest() const
{
  return FindExtreme(1);
}

void* TDoubleListOfPointers::FindClosest(void const* key, int sign, bool acceptEqual) const
{
  TListNode* best = nullptr;
  for (TListNode* n = head; n; n = n->next)
  {
    int const r = CompareItems(n->item, key);
    if (r == 0)
    {
      if (acceptEqual)
        return n->item;
      continue;
    }
    if ((r < 0) != (sign < 0))
      continue;
    if (!best || (sign < 0 ? CompareItems(n->item, best->item) > 0 : CompareItems(n->item, best->item) < 0))
      best = n;
  }
  return best ? best->item : nullptr;
}

void* TDoubleListOfPointers::FindClosestSmaller(void const* key) const
{
  return FindClosest(key, -1, false);
}

void* TDoubleListOfPointers::FindClosestGreater(void const* key) const
{
  return FindClosest(key, 1, false);
}

void* TDoubleListOfPointers::FindEqualOrSmaller(void const* key) const
{
  return FindClosest(key, -1, true);
}

void* TDoubleListOfPointers::FindEqualOrGreater(void const* key) const
{
  return FindClosest(key, 1, true);
}

void* TDoubleListOfPointers::FindFirstThat(bool (*test)(void const*, void const*), void const* user) const
{
  for (TListNode* n = head; n; n = n->next)
    if (test(n->item, user))
      return n->item;
  return nullptr;
}

void* TDoubleListOfPointers::FindLastThat(bool (*test)(void const*, void const*), void const* user) const
{
  for (TListNode* n = tail; n; n = n->previous)
    if (test(n->item, user))
      return n->item;
  return nullptr;
}

void TDoubleListOfPointers::ForEach(void (*fn)(void*, void*), void* user)
{
  for (TListNode* n = head; n;)
  {
    TListNode* next = n->next;
    fn(n->item, user);
    n = next;
  }
}

bool TDoubleListOfPointers::IsSorted() const
{
  for (TListNode const* n = head; n && n->next; n = n->next)
    if (CompareItems(n->item, n->next->item) > 0)
      return false;
  return true;
}

bool TDoubleListOfPointers::IsSortedBackwards() const
{
  for (TListNode const* n = head; n && n->next; n = n->next)
    if (CompareItems(n->item, n->next->item) < 0)
      return false;
  return true;
}

bool TDoubleListOfPointers::AreEqual(TDoubleListOfPointers const& a, TDoubleListOfPointers const& b)
{
  if (&a == &b)
    return true;
  if (a.count != b.count)
    return false;
  for (TListNode const *p = a.head, *q = b.head; p && q; p = p->next, q = q->next)
    if (a.CompareItems(p->item, q->item) != 0)
      return false;
  return true;
}

TListNode* TDoubleListOfPointers::MergeChains(TListNode* a, TListNode* b) const
{
  TListNode* result = nullptr;
  TListNode** link = &result;
  while (a && b)
  {
    if (CompareItems(a->item, b->item) <= 0)
    {
      *link = a;
      link = &a->next;
      a = a->next;
    }
    else
    {
      *link = b;
      link = &b->next;
      b = b->next;
    }
  }
  *link = a ? a : b;
  return result;
}

void TDoubleListOfPointers::Sort()
{
  if (count > 1)
  {
    // As in TDoubleList::Sort: the items are merged in an array, the nodes merged in place only
    // when the array cannot be had. Items move between nodes; the nodes stay linked.
    std::unique_ptr<void*[]> array(count >= TDoubleList::kArraySortMinimum
                                       ? new (std::nothrow) void*[2 * static_cast<size_t>(count)]
                                       : nullptr);
    if (array)
    {
      void** out = array.get();
      for (TListNode* n = head; n; n = n->next)
        *out++ = n->item;
      StableArraySort::Sort(array.get(), array.get() + count, count,
                            [this](void const* earlier, void const* later)
                            { return CompareItems(earlier, later) > 0; });
      int i = 0;
      for (TListNode* n = head; n; n = n->next)
        n->item = array[i++];
    }
    else
      MergeSortNodes();
  }
  flags |= kSortedBit;
}

void TDoubleListOfPointers::MergeSortNodes()
{
  LinkedChain::Sort<TListNode>(head, tail, [this](TListNode* a, TListNode* b) { return MergeChains(a, b); });
}

void TDoubleListOfPointers::Shuffle(int seed)
{
  TRandomizer random(seed);
  int const n = count;
  TListNode* visited = tail;
  for (int i = 0; i < n && visited; ++i)
  {
    TListNode* const previous = visited->previous;
    TListNode* const other = FindNode(static_cast<int>(random.Get(static_cast<unsigned int>(n - i))));
    std::swap(visited->item, other->item);
    visited = previous;
  }
}
