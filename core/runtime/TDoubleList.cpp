#include "core/runtime/TDoubleList.h"

#include "core/runtime/CollectionPersistence.h"
#include "core/runtime/LinkedChain.h"
#include "core/runtime/StableArraySort.h"
#include "core/runtime/TObject.h"
#include "core/runtime/TRandomizer.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

TDoubleList::TDoubleList(EAutoDelete autoDelete, TObjectFactory factory_) : TCollection(autoDelete, factory_)
{
}

TDoubleList::TDoubleList(TDoubleList const& other, void* cloneContext)
    : TCollection(other), context(other.context)
{
  AppendClones(other, nullptr, cloneContext);
}

TDoubleList& TDoubleList::operator=(TDoubleList const& other)
{
  if (this != &other)
  {
    context = other.context;
    RemoveOwnMembers();
    AppendClones(other, nullptr, nullptr);
  }
  return *this;
}

TDoubleList::~TDoubleList()
{
  if (IsAutoDelete())
    DeleteAll();
}

void TDoubleList::Assign(TDoubleList const& other, void* cloneContext)
{
  // Assigning a list to itself would delete what it is about to copy.
  if (this == &other)
    return;
  RemoveOwnMembers();
  AppendClones(other, nullptr, cloneContext);
}

void TDoubleList::RemoveOwnMembers()
{
  if (IsAutoDelete())
    DeleteAll();
  else
    DetachAll();
}

void TDoubleList::AppendClones(TDoubleList const& other, TListElement* before, void* cloneContext)
{
  // Clones gather in a list of their own first: the source may be this list, and a clone that
  // throws leaves no half-copied run behind.
  TDoubleList clones(EAutoDeleteItems, nullptr);
  for (TListElement const* e = other.head; e; e = e->next)
    if (TObject* clone = e->CreateClone(cloneContext))
      clones.Link(static_cast<TListElement*>(clone), nullptr);
  Absorb(clones, before);
}

void TDoubleList::SwapWith(TDoubleList& other)
{
  TCollection::SwapWith(other);
  std::swap(context, other.context);
  std::swap(head, other.head);
  std::swap(tail, other.tail);
}

// Links e before `before`, or at the tail when it is null.
void TDoubleList::Link(TListElement* e, TListElement* before)
{
  LinkedChain::Link(head, tail, e, before);
  ++count;
}

void TDoubleList::Unlink(TListElement* e)
{
  LinkedChain::Unlink(head, tail, e);
  --count;
}

TListElement* TDoubleList::Append(TListElement* e)
{
  Link(e, nullptr);
  return e;
}

TListElement* TDoubleList::Prepend(TListElement* e)
{
  Link(e, head);
  return e;
}

TListElement* TDoubleList::InsertAfter(TListElement* e, TListElement* after)
{
  Link(e, after ? after->next : head);
  return e;
}

TListElement* TDoubleList::InsertBefore(TListElement* e, TListElement* before)
{
  Link(e, before);
  return e;
}

TListElement* TDoubleList::InsertInSortedList(TListElement* e)
{
  TListElement* p = head;
  while (p && e->Compare(*p, context) >= 0)
    p = p->next;
  Link(e, p);
  return e;
}

TListElement* TDoubleList::AddUnique(TListElement* e, bool* existed)
{
  if (TListElement* found = FindEqual(*e))
  {
    if (existed)
      *existed = true;
    // The element may already be the member found: it must survive then.
    if (IsAutoDelete() && found != e)
      e->DeleteSelf();
    return found;
  }
  Link(e, nullptr);
  if (existed)
    *existed = false;
  return e;
}

TListElement* TDoubleList::Detach(TListElement* e)
{
  if (e)
    Unlink(e);
  return e;
}

void TDoubleList::Delete(TListElement* e)
{
  if (!e)
    return;
  Unlink(e);
  e->DeleteSelf();
}

void TDoubleList::Delete(int index)
{
  if (index < 0 || index >= count)
    return;
  Delete((*this)[index]);
}

bool TDoubleList::DetachEqual(TListElement const& key)
{
  TListElement* found = FindEqual(key);
  if (!found)
    return false;
  Unlink(found);
  return true;
}

bool TDoubleList::DeleteEqual(TListElement const& key)
{
  TListElement* found = FindEqual(key);
  if (!found)
    return false;
  Delete(found);
  return true;
}

TListElement* TDoubleList::Replace(TListElement* old, TListElement* e, bool deleteOld)
{
  if (old == e)
    return e;
  TListElement* const before = old->next;
  Unlink(old);
  Link(e, before);
  if (deleteOld)
    old->DeleteSelf();
  return e;
}

TListElement* TDoubleList::MoveToFront(TListElement* e)
{
  TListElement* const previousHead = head;
  if (e != head)
  {
    Unlink(e);
    Link(e, head);
  }
  return previousHead;
}

TListElement* TDoubleList::MoveToEnd(TListElement* e)
{
  TListElement* const previousTail = tail;
  if (e != tail)
  {
    Unlink(e);
    Link(e, nullptr);
  }
  return previousTail;
}

void TDoubleList::MoveAt(TListElement* e, TListElement* target)
{
  if (e == target)
    return;
  for (TListElement* p = head; p; p = p->next)
  {
    if (p == e)
    {
      Unlink(e);
      InsertAfter(e, target);
      return;
    }
    if (p == target)
    {
      Unlink(e);
      Link(e, target);
      return;
    }
  }
}

void TDoubleList::Swap(TListElement* a, TListElement* b)
{
  if (a == b)
    return;
  if (a->next == b)
  {
    Unlink(b);
    Link(b, a);
    return;
  }
  if (b->next == a)
  {
    Unlink(a);
    Link(a, b);
    return;
  }
  TListElement* const afterA = a->next;
  TListElement* const afterB = b->next;
  Unlink(a);
  Unlink(b);
  Link(a, afterB);
  Link(b, afterA);
}

void TDoubleList::ExchangeElements(TDoubleList& la, TListElement& a, TDoubleList& lb, TListElement& b)
{
  if (&la == &lb)
  {
    la.Swap(&a, &b);
    return;
  }
  TListElement* const afterA = a.next;
  TListElement* const afterB = b.next;
  la.Unlink(&a);
  lb.Unlink(&b);
  la.Link(&b, afterA);
  lb.Link(&a, afterB);
}

TListElement* TDoubleList::Reverse()
{
  TListElement* const oldHead = head;
  for (TListElement* e = head; e;)
  {
    TListElement* const next = e->next;
    std::swap(e->next, e->previous);
    e = next;
  }
  std::swap(head, tail);
  return oldHead;
}

void TDoubleList::DetachAll()
{
  for (TListElement* e = head; e;)
  {
    TListElement* const next = e->next;
    e->next = e->previous = nullptr;
    e = next;
  }
  head = tail = nullptr;
  count = 0;
}

void TDoubleList::DeleteAll()
{
  while (TListElement* e = head)
  {
    Unlink(e);
    e->DeleteSelf();
  }
}

void TDoubleList::Clear()
{
  RemoveOwnMembers();
}

void TDoubleList::DeleteDuplicates()
{
  for (TListElement* e = head; e;)
  {
    TListElement* const next = e->next;
    for (TListElement* later = next; later; later = later->next)
      if (e->Compare(*later, context) == 0)
      {
        Delete(e);
        break;
      }
    e = next;
  }
}

void TDoubleList::Add(TDoubleList const& other, void* cloneContext)
{
  AppendClones(other, nullptr, cloneContext);
}

void TDoubleList::Insert(TDoubleList const& other, TListElement* before, void* cloneContext)
{
  AppendClones(other, before, cloneContext);
}

void TDoubleList::Absorb(TDoubleList& other, TListElement* before)
{
  if (&other == this || !other.head)
    return;
  LinkedChain::Splice(head, tail, other.head, other.tail, before);
  count += other.count;
  other.count = 0;
}

void TDoubleList::AbsorbAndSort(TDoubleList& other)
{
  if (&other == this)
    return;
  if ((flags & kSortedBit) && (other.flags & kSortedBit))
  {
    TListElement* p = head;
    while (TListElement* o = other.head)
    {
      while (p && p->Compare(*o, context) <= 0)
        p = p->next;
      if (!p)
      {
        Absorb(other, nullptr);
        return;
      }
      other.Unlink(o);
      Link(o, p);
    }
    return;
  }
  while (TListElement* o = other.head)
  {
    other.Unlink(o);
    TListElement* p = head;
    while (p && o->Compare(*p, context) >= 0)
      p = p->next;
    Link(o, p);
  }
}

int TDoubleList::Split(TDoubleList& rest, TListElement const& at)
{
  rest.Clear();
  TListElement* first = const_cast<TListElement*>(&at);
  int moved = 0;
  for (TListElement* e = first; e; e = e->next)
    ++moved;
  rest.head = first;
  rest.tail = tail;
  rest.count = moved;
  tail = first->previous;
  if (tail)
    tail->next = nullptr;
  else
    head = nullptr;
  first->previous = nullptr;
  count -= moved;
  return count;
}

TListElement* TDoubleList::operator[](int index) const
{
  TListElement* e = head;
  for (int i = 0; e && i < index; ++i)
    e = e->next;
  return e;
}

bool TDoubleList::HasElement(TListElement const* e) const
{
  if (!e)
    return false;
  for (TListElement const* p = head; p; p = p->next)
    if (p == e)
      return true;
  return false;
}

int TDoubleList::FindIndexOfElement(TListElement const& e) const
{
  int i = 0;
  for (TListElement const* p = head; p; p = p->next, ++i)
    if (p == &e)
      return i;
  return -1;
}

TListElement* TDoubleList::FindEqual(TListElement const& key) const
{
  for (TListElement* p = head; p; p = p->next)
    if (p->IsEqual(key, context))
      return p;
  return nullptr;
}

int TDoubleList::FindIndexOfEqual(TListElement const& key) const
{
  int i = 0;
  for (TListElement const* p = head; p; p = p->next, ++i)
    if (p->Compare(key, context) == 0)
      return i;
  return -1;
}

TListElement* TDoubleList::FindExtreme(int sign) const
{
  TListElement* best = head;
  if (!best)
    return nullptr;
  for (TListElement* p = best->next; p; p = p->next)
  {
    int const r = p->Compare(*best, context);
    if (sign < 0 ? r < 0 : r > 0)
      best = p;
  }
  return best;
}

TListElement* TDoubleList::FindSmallest() const
{
  return FindExtreme(-1);
}

TListElement* TDoubleList::FindGreatest() const
{
  return FindExtreme(1);
}

// sign < 0: the greatest member below the key; sign > 0: the smallest above it. The earliest wins
// among equals; with acceptEqual the first member equal to the key wins outright.
TListElement* TDoubleList::FindClosest(TListElement const& key, int sign, bool acceptEqual) const
{
  TListElement* best = nullptr;
  for (TListElement* p = head; p; p = p->next)
  {
    int const r = p->Compare(key, context);
    if (r == 0)
    {
      if (acceptEqual)
        return p;
      continue;
    }
    if ((r < 0) != (sign < 0))
      continue;
    if (!best || (sign < 0 ? p->Compare(*best, context) > 0 : p->Compare(*best, context) < 0))
      best = p;
  }
  return best;
}

TListElement* TDoubleList::FindClosestSmaller(TListElement const& key) const
{
  return FindClosest(key, -1, false);
}

TListElement* TDoubleList::FindClosestGreater(TListElement const& key) const
{
  return FindClosest(key, 1, false);
}

TListElement* TDoubleList::FindEqualOrSmaller(TListElement const& key) const
{
  return FindClosest(key, -1, true);
}

TListElement* TDoubleList::FindEqualOrGreater(TListElement const& key) const
{
  return FindClosest(key, 1, true);
}

TListElement* TDoubleList::FindFirstThat(bool (*test)(TObject const&, void const*), void const* user) const
{
  for (TListElement* p = head; p; p = p->next)
    if (test(*p, user))
      return p;
  return nullptr;
}

TListElement* TDoubleList::FindLastThat(bool (*test)(TObject const&, void const*), void const* user) const
{
  for (TListElement* p = tail; p; p = p->previous)
    if (test(*p, user))
      return p;
  return nullptr;
}

void TDoubleList::ForEach(void (*fn)(TObject&, void*), void* user)
{
  for (TListElement* p = head; p;)
  {
    TListElement* const next = p->next;
    fn(*p, user);
    p = next;
  }
}

bool TDoubleList::IsSorted() const
{
  for (TListElement const* p = head; p && p->next; p = p->next)
    if (p->Compare(*p->next, context) > 0)
      return false;
  return true;
}

bool TDoubleList::IsSortedBackwards() const
{
  for (TListElement const* p = head; p && p->next; p = p->next)
    if (p->Compare(*p->next, context) < 0)
      return false;
  return true;
}

bool TDoubleList::AreEqual(TDoubleList const& a, TDoubleList const& b, long context)
{
  if (&a == &b)
    return true;
  if (a.count != b.count)
    return false;
  for (TListElement const *p = a.head, *q = b.head; p && q; p = p->next, q = q->next)
    if (!p->IsEqual(*q, context))
      return false;
  return true;
}

// Merges two null-terminated chains linked through `next`; on ties the member of a comes first.
TListElement* TDoubleList::MergeChains(TListElement* a, TListElement* b) const
{
  TListElement* result = nullptr;
  TListElement** link = &result;
  while (a && b)
  {
    if (a->Compare(*b, context) <= 0)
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

void TDoubleList::MergeSortChain()
{
  LinkedChain::Sort<TListElement>(head, tail,
                                  [this](TListElement* a, TListElement* b) { return MergeChains(a, b); });
}

int TDoubleList::Sort(int index)
{
  if (count > 1)
  {
    TListElement* const remembered = index >= 0 && index < count ? (*this)[index] : nullptr;

    // Merging the members through their links chases pointers all over memory; merging an array
    // of them gives the same order far faster. Short lists, and lists for which the array cannot
    // be had, are merged through their links without allocating.
    std::unique_ptr<TListElement*[]> array(
        count >= kArraySortMinimum ? new (std::nothrow) TListElement*[2 * static_cast<size_t>(count)]
                                   : nullptr);
    if (array)
    {
      TListElement** out = array.get();
      for (TListElement* e = head; e; e = e->next)
        *out++ = e;
      long const ctx = context;
      StableArraySort::Sort(array.get(), array.get() + count, count,
                            [ctx](TListElement const* earlier, TListElement const* later)
                            { return earlier->Compare(*later, ctx) > 0; });
      TListElement* previous = nullptr;
      for (int i = 0; i < count; ++i)
      {
        TListElement* e = array[i];
        e->previous = previous;
        if (previous)
          previous->next = e;
        previous = e;
      }
      previous->next = nullptr;
      head = array[0];
      tail = previous;
    }
    else
      MergeSortChain();

    if (remembered)
      index = FindIndexOfElement(*remembered);
  }
  flags |= kSortedBit;
  return index;
}

void TDoubleList::Shuffle(int seed)
{
  ::Shuffle(*this, seed);
}

void TDoubleList::WriteState(TTaggedOutputStream& stream, long context_, char const* tag, int index) const
{
  std::vector<TObject const*> members;
  members.reserve(static_cast<size_t>(count));
  for (TListElement const* e = head; e; e = e->next)
    members.push_back(e);
  CollectionPersistence::Write(stream, context_, tag, index, members);
}

bool TDoubleList::RestoreState(TTaggedInputStream& stream, long context_, char const* tag, int index)
{
  return CollectionPersistence::Restore(
      stream, context_, tag, index, factory,
      [](TObject* item, void* user)
      { static_cast<TDoubleList*>(user)->Link(static_cast<TListElement*>(item), nullptr); },
      this);
}
