/*
 * Keeps TObject pointers in the slot buffer of TSlotSequence and adds what needs a look inside the
 * items: cloning, deletion, comparison and persistence. Single inserts go through Insert to the
 * base's InsertSlot, and searches that return an item report through Found, which gives item and
 * position together. Sorting and ordered searching hand the context member to Compare, so a binary
 * search is valid only under the context the vector was sorted with. DeleteItems reads the slots
 * and therefore has to run before FreeMemory. Null items can be stored, but methods that compare
 * or visit items dereference the slots they reach.
 */
#include "core/runtime/TVectorBase.h"

#include "core/runtime/CollectionPersistence.h"
#include "core/runtime/TObject.h"

#include <cstring>
#include <utility>
#include <vector>

// Slots are one pointer wide, which is what lets Items() view the raw buffer as an array of
// TObject pointers.
TVectorBase::TVectorBase(int secondValue_, int step, EAutoDelete autoDelete, TObjectFactory factory_)
    : TSlotSequence(static_cast<int>(sizeof(TObject*)), secondValue_, step, autoDelete, factory_)
{
}

// The context is set in the initializer because Assign does not touch it.
TVectorBase::TVectorBase(TVectorBase const& other, void* cloneContext)
    : TSlotSequence(other, false), context(other.context)
{
  Assign(other, cloneContext);
}

TVectorBase& TVectorBase::operator=(TVectorBase const& other)
{
  Assign(other, nullptr);
  return *this;
}

TVectorBase::~TVectorBase()
{
  // Without auto delete only the pointers are dropped; the items stay alive for whoever owns them.
  if (IsAutoDelete())
    DeleteItems();
  FreeMemory();
}

// Does not look at the auto-delete setting, so callers that must respect it test IsAutoDelete
// first. The buffer stays allocated.
void TVectorBase::DeleteItems()
{
  // Last first; the slot is cut before the item goes so a re-entrant look never sees it.
  while (count > 0)
  {
    TObject* obj = Items()[--count];
    if (obj)
      obj->DeleteSelf();
  }
}

void TVectorBase::Assign(TVectorBase const& other, void* cloneContext)
{
  // Without this exit an owning vector would delete the very items it is about to clone.
  if (this == &other)
    return;
  if (IsAutoDelete())
    DeleteItems();
  FreeMemory();
  TSlotSequence::Assign(other, false);
  ResizeSlotBuffer(other.count, true);
  for (int i = 0; i < other.count; ++i)
  {
    TObject const* item = other.Items()[i];
    // Null slots are copied as null, so positions match the source. The clones are deleted with
    // this vector only if it auto-deletes; otherwise the caller must delete them.
    Insert(item ? item->CreateClone(cloneContext) : nullptr, count);
  }
}

void TVectorBase::SwapWith(TVectorBase& other)
{
  // The context travels with the items, since their sorted order holds only under it.
  std::swap(context, other.context);
  TSlotSequence::SwapWith(other);
}

// Stores the pointer itself without cloning; the slot's content is the pointer, hence the address
// of obj is passed on.
TObject* TVectorBase::Insert(TObject* obj, int index)
{
  InsertSlot(&obj, index);
  return obj;
}

void TVectorBase::Insert(TVectorBase const& other, int index, void* cloneContext)
{
  // Held in a local because other may be this vector, whose count changes below.
  int const n = other.count;
  if (n <= 0)
    return;
  // Clone first so that inserting a vector into itself reads only the original items.
  TObject** clones = new TObject*[n];
  for (int i = 0; i < n; ++i)
  {
    TObject const* item = other.Items()[i];
    clones[i] = item ? item->CreateClone(cloneContext) : nullptr;
  }
  TSlotSequence::Insert(other, index, true);
  // The clones overwrite the n slots at index, so no pointer to an item of other remains there.
  // This needs the room made by the base call just before.
  std::memcpy(Items() + index, clones, sizeof(TObject*) * n);
  count += n;
  delete[] clones;
}

// The deleteThem argument alone decides whether the items are deleted; the auto-delete setting is
// not consulted. The loop does not check the range, so first and first + n must lie within count.
void TVectorBase::CutRange(int first, int n, bool deleteThem)
{
  if (n <= 0)
    return;
  if (deleteThem)
    for (int i = first; i < first + n; ++i)
      if (TObject* obj = Items()[i])
        obj->DeleteSelf();
  CutSlots(first, n);
}

// The argument to is the item's final index. With A B C D, moving 1 to 3 slides C and D down and
// gives A C D B; moving 3 to 1 slides B and C up and gives A D B C.
void TVectorBase::MoveAt(int from, int to)
{
  if (from == to)
    return;
  TObject** items = Items();
  TObject* moved = items[from];
  if (from < to)
    std::memmove(items + from, items + from + 1, sizeof(TObject*) * (to - from));
  else
    std::memmove(items + to + 1, items + to, sizeof(TObject*) * (from - to));
  items[to] = moved;
}

TObject* TVectorBase::Replace(TObject* obj, int index, bool deleteOld)
{
  TObject*& slot = Items()[index];
  // Putting back the pointer already in the slot must not delete it, even with deleteOld set.
  if (slot != obj)
  {
    if (deleteOld && slot)
      slot->DeleteSelf();
    slot = obj;
  }
  return obj;
}

void TVectorBase::Clear()
{
  if (IsAutoDelete())
    DeleteItems();
  FreeMemory();
}

// Deletes the items even in a vector without auto delete. With releaseBuffer false the slots are
// kept for reuse.
void TVectorBase::DeleteAll(bool releaseBuffer)
{
  DeleteItems();
  if (releaseBuffer)
    FreeMemory();
}

// Appends until count reaches n and adds nothing if it is already there. A new item is a clone of
// prototype, else a product of the factory, else null. With 2 items and n = 5, three are added.
void TVectorBase::EnsureNumElements(int n, TObject const* prototype)
{
  ResizeSlotBuffer(n, true);
  while (count < n)
  {
    TObject* obj = prototype ? prototype->CreateClone(nullptr) : (factory ? factory(0, 0, nullptr) : nullptr);
    Insert(obj, count);
  }
}

// Compares addresses, not contents, so a null slot can be looked up too.
int TVectorBase::FindElementIndex(TObject const* obj) const
{
  TObject* const* items = Items();
  for (int i = 0; i < count; ++i)
    if (items[i] == obj)
      return i;
  return -1;
}

void TVectorBase::ForEach(void (*fn)(TObject&, void*), void* user)
{
  // The count and the buffer are read again on each pass, so items that fn appends are visited as
  // well, while cutting the current item makes the loop skip its successor.
  for (int i = 0; i < count; ++i)
    fn(*Items()[i], user);
}

// A negative i stands for no match: the result is null and *index becomes -1. Since a caller may
// pass no index, writing it is optional.
TObject* TVectorBase::Found(int i, int* index) const
{
  if (index)
    *index = i;
  return i >= 0 ? Items()[i] : nullptr;
}

TObject* TVectorBase::FindFirstThat(bool (*test)(TObject const&, void const*), void const* user,
                                    int* index) const
{
  for (int i = 0; i < count; ++i)
    if (test(*Items()[i], user))
      return Found(i, index);
  return Found(-1, index);
}

TObject* TVectorBase::FindLastThat(bool (*test)(TObject const&, void const*), void const* user,
                                   int* index) const
{
  // Walks from the end, yet the reported index still counts from the front.
  for (int i = count - 1; i >= 0; --i)
    if (test(*Items()[i], user))
      return Found(i, index);
  return Found(-1, index);
}

// Comparing neighbours is enough as long as Compare is a consistent order. Equal neighbours pass,
// so a vector of equal items is sorted in both directions, as is one with fewer than two items.
bool TVectorBase::IsSorted() const
{
  for (int i = 0; i + 1 < count; ++i)
    if (Items()[i]->Compare(*Items()[i + 1], context) > 0)
      return false;
  return true;
}

bool TVectorBase::IsSortedBackwards() const
{
  for (int i = 0; i + 1 < count; ++i)
    if (Items()[i]->Compare(*Items()[i + 1], context) < 0)
      return false;
  return true;
}

// Position matters: the same items in another order are unequal. The context argument is used, not
// the member of either vector.
bool TVectorBase::AreEqual(TVectorBase const& a, TVectorBase const& b, long context)
{
  if (&a == &b)
    return true;
  if (a.count != b.count)
    return false;
  for (int i = 0; i < a.count; ++i)
    if (!a.Items()[i]->IsEqual(*b.Items()[i], context))
      return false;
  return true;
}

void TVectorBase::Sort()
{
  if (count > 1)
  {
    TObject const** items = const_cast<TObject const**>(Items());
    // Both bounds are inclusive, hence the - 1.
    QuickSort(items, items + count - 1);
  }
}

// Partitions around the middle item, then recurses into one part and loops on the other. For 3 1 2
// 5 4 the pivot is 2: swapping 3 and 2 gives 2 1 3 5 4, the scans cross, and the parts are 2 1 and
// 3 5 4.
void TVectorBase::QuickSort(TObject const** first, TObject const** last)
{
  while (first < last)
  {
    // The item pointer is kept rather than its slot, because the swaps may move the pivot
    // elsewhere.
    TObject const* pivot = first[(last - first) / 2];
    TObject const** i = first;
    TObject const** j = last;
    while (i <= j)
    {
      // The bounds only matter for a Compare that is not an order (such as the root's).
      while (i < last && (*i)->Compare(*pivot, context) < 0)
        ++i;
      while (j > first && (*j)->Compare(*pivot, context) > 0)
        --j;
      // Items equal to the pivot stop both scans and are swapped too; this moves i and j on, so
      // the loop ends.
      if (i <= j)
      {
        std::swap(*i, *j);
        ++i;
        --j;
      }
    }
    // Recurse into the smaller part so that the depth stays logarithmic.
    if (j - first < last - i)
    {
      if (first < j)
        QuickSort(first, j);
      first = i;
    }
    else
    {
      if (i < last)
        QuickSort(i, last);
      last = j;
    }
  }
}

// Among equal items it returns whichever the halving meets first: for 2 4 4 4 7 and key 4 that is
// index 2, not 1.
TObject* TVectorBase::BinaryFindEqual(TObject const& key, int* index) const
{
  int lo = 0, hi = count - 1;
  while (lo <= hi)
  {
    int const m = (lo + hi) / 2;
    int const r = key.Compare(*Items()[m], context);
    if (r < 0)
      hi = m - 1;
    else if (r > 0)
      lo = m + 1;
    else
      return Found(m, index);
  }
  return Found(-1, index);
}

TObject* TVectorBase::BinaryFindClosestGreater(TObject const& key, int* index) const
{
  int const i = SimulInsertInSortedArray(&key);
  // The insert position lies just behind the items equal to the key, so it holds the first greater
  // item; a position of count means there is none.
  return Found(i < count ? i : -1, index);
}

TObject* TVectorBase::BinaryFindEqualOrGreater(TObject const& key, int* index) const
{
  // Holds the leftmost item seen so far that is greater than the key. For 2 4 7 and key 5, the 4
  // sends the search right, then 7 becomes best and is returned.
  int lo = 0, hi = count - 1, best = -1;
  while (lo <= hi)
  {
    int const m = (lo + hi) / 2;
    int const r = key.Compare(*Items()[m], context);
    if (r == 0)
      return Found(m, index);
    if (r < 0)
    {
      best = m;
      hi = m - 1;
    }
    else
      lo = m + 1;
  }
  return Found(best, index);
}

TObject* TVectorBase::BinaryFindClosestSmaller(TObject const& key, int* index) const
{
  int lo = 0, hi = count - 1, best = -1;
  while (lo <= hi)
  {
    int const m = (lo + hi) / 2;
    // An equal item moves hi left like a greater one, so the search passes all duplicates. For 2 4
    // 4 7 and key 4 it ends on the 2.
    if (key.Compare(*Items()[m], context) > 0)
    {
      best = m;
      lo = m + 1;
    }
    else
      hi = m - 1;
  }
  return Found(best, index);
}

// An exact match ends the search at once; otherwise the rightmost smaller item seen wins. For 2 4
// 7 and key 5 that is the 4.
TObject* TVectorBase::BinaryFindEqualOrSmaller(TObject const& key, int* index) const
{
  int lo = 0, hi = count - 1, best = -1;
  while (lo <= hi)
  {
    int const m = (lo + hi) / 2;
    int const r = key.Compare(*Items()[m], context);
    if (r == 0)
      return Found(m, index);
    if (r > 0)
    {
      best = m;
      lo = m + 1;
    }
    else
      hi = m - 1;
  }
  return Found(best, index);
}

// Matches by IsEqual, where the binary searches rely on Compare returning 0.
TObject* TVectorBase::LinearFindEqual(TObject const& key, int* index) const
{
  for (int i = 0; i < count; ++i)
    if (key.IsEqual(*Items()[i], context))
      return Found(i, index);
  return Found(-1, index);
}

// sign < 0: the greatest item below the key; sign > 0: the smallest above it. The earliest wins
// among equals; with acceptEqual the first item equal to the key wins outright.
TObject* TVectorBase::FindClosest(TObject const& key, int* index, int sign, bool acceptEqual) const
{
  int best = -1;
  for (int i = 0; i < count; ++i)
  {
    TObject const* item = Items()[i];
    // Here the item is the receiver, so r < 0 means the item is below the key, the reverse of the
    // binary searches.
    int const r = item->Compare(key, context);
    if (r == 0)
    {
      if (acceptEqual)
        return Found(i, index);
      continue;
    }
    if ((r < 0) != (sign < 0))
      continue;
    // For 9 3 5, key 6 and sign -1, the 9 is on the wrong side, 3 becomes best, and 5 replaces it
    // for being greater.
    if (best < 0 ||
        (sign < 0 ? item->Compare(*Items()[best], context) > 0 : item->Compare(*Items()[best], context) < 0))
      best = i;
  }
  return Found(best, index);
}

TObject* TVectorBase::LinearFindClosestSmaller(TObject const& key, int* index) const
{
  return FindClosest(key, index, -1, false);
}

TObject* TVectorBase::LinearFindEqualOrSmaller(TObject const& key, int* index) const
{
  return FindClosest(key, index, -1, true);
}

TObject* TVectorBase::LinearFindClosestGreater(TObject const& key, int* index) const
{
  return FindClosest(key, index, 1, false);
}

TObject* TVectorBase::LinearFindEqualOrGreater(TObject const& key, int* index) const
{
  return FindClosest(key, index, 1, true);
}

TObject* TVectorBase::FindExtreme(int* index, int sign) const
{
  if (count == 0)
    return Found(-1, index);
  int best = 0;
  for (int i = 1; i < count; ++i)
  {
    int const r = Items()[i]->Compare(*Items()[best], context);
    // Strict comparison keeps the earliest of several equal extremes.
    if (sign < 0 ? r < 0 : r > 0)
      best = i;
  }
  return Found(best, index);
}

TObject* TVectorBase::LinearFindSmallest(int* index) const
{
  return FindExtreme(index, -1);
}

TObject* TVectorBase::LinearFindGreatest(int* index) const
{
  return FindExtreme(index, 1);
}

// Finds the first item greater than obj, or count if there is none. For 2 4 4 7 and a 4, the tests
// at 1 and 2 move lo right, the 7 sets best, and the result is 3.
int TVectorBase::SimulInsertInSortedArray(TObject const* obj) const
{
  int lo = 0, hi = count - 1, best = count;
  while (lo <= hi)
  {
    int const m = (lo + hi) / 2;
    if (obj->Compare(*Items()[m], context) < 0)
    {
      best = m;
      hi = m - 1;
    }
    else
      lo = m + 1;
  }
  return best;
}

int TVectorBase::InsertInSortedArray(TObject* obj)
{
  int const i = SimulInsertInSortedArray(obj);
  Insert(obj, i);
  return i;
}

// Callers must go on with the returned pointer: when an equal item exists, an owning vector may
// have deleted obj.
TObject* TVectorBase::AddUnique(TObject* obj, bool* existed)
{
  bool scan = true;
  // With the flag set, a failed binary search skips the scan. That presumes items equal by IsEqual
  // also compare as 0.
  if (flags & kKeepSortedBit)
    scan = BinaryFindEqual(*obj) != nullptr;
  if (scan)
  {
    for (int i = 0; i < count; ++i)
    {
      TObject* item = Items()[i];
      if (obj->IsEqual(*item, context))
      {
        if (existed)
          *existed = true;
        // The object may already be the item found: it must survive then.
        if (IsAutoDelete() && item != obj)
          obj->DeleteSelf();
        return item;
      }
    }
  }
  InsertInSortedArray(obj);
  if (existed)
    *existed = false;
  return obj;
}

void TVectorBase::WriteState(TTaggedOutputStream& stream, long context_, char const* tag, int index) const
{
  std::vector<TObject const*> members(Items(), Items() + count);
  CollectionPersistence::Write(stream, context_, tag, index, members);
}

// The lambda captures nothing; it reaches the vector through the user pointer, and appending at
// count keeps the items in the order they are delivered.
bool TVectorBase::RestoreState(TTaggedInputStream& stream, long context_, char const* tag, int index)
{
  return CollectionPersistence::Restore(
      stream, context_, tag, index, factory,
      [](TObject* item, void* user)
      {
        auto* self = static_cast<TVectorBase*>(user);
        self->Insert(item, self->count);
      },
      this);
}
