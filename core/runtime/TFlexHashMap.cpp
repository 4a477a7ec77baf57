#include "core/runtime/TFlexHashMap.h"

#include <algorithm>
#include <new>

namespace
{
int const kBucketCounts[] = {3,         7,         13,        31,       61,       127,      251,
                             509,       1021,      2017,      4093,     5987,     9551,     15683,
                             19609,     31397,     65521,     131071,   262139,   524287,   1048573,
                             2097143,   4194301,   8388593,   16777213, 33554393, 67108859, 134217689,
                             268435399, 536870909, 1073741789};
int const kNumBucketCounts = sizeof(kBucketCounts) / sizeof(kBucketCounts[0]);
} // namespace

int TFlexHashMapImp::NextBucketCount(int n)
{
  int const* p = std::upper_bound(kBucketCounts, kBucketCounts + kNumBucketCounts, n);
  return p == kBucketCounts + kNumBucketCounts ? kBucketCounts[kNumBucketCounts - 1] : *p;
}

TFlexHashMapImp::TFlexHashMapImp(int sizeHint, EAutoDelete autoDelete, TObjectFactory factory_)
    : TDoubleList(autoDelete, factory_)
{
  if (sizeHint > 0)
  {
    bucketCount = NextBucketCount(sizeHint);
    buckets = new TListElement*[bucketCount]();
  }
}

TFlexHashMapImp::TFlexHashMapImp(TFlexHashMapImp const& other) : TDoubleList(other, nullptr), flag(other.flag)
{
  BuildTable();
}

TFlexHashMapImp& TFlexHashMapImp::operator=(TFlexHashMapImp const& other)
{
  if (this != &other)
  {
    Clear();
    TDoubleList::operator=(other);
    flag = other.flag;
    BuildTable();
  }
  return *this;
}

TFlexHashMapImp::~TFlexHashMapImp()
{
  ReleaseTable();
}

void TFlexHashMapImp::ReleaseTable()
{
  delete[] buckets;
  buckets = nullptr;
  bucketCount = 0;
}

// A table for the members the list already holds.
void TFlexHashMapImp::BuildTable()
{
  ReleaseTable();
  if (count > 0)
    Remap(-1, false);
}

void TFlexHashMapImp::Remap(int n, bool onlyGrow)
{
  if (n <= 0)
    n = count;
  int const p = NextBucketCount(n);
  if (p == bucketCount || (onlyGrow && p <= bucketCount))
    return;
  TListElement** table = new (std::nothrow) TListElement*[p]();
  if (!table)
    return;
  delete[] buckets;
  buckets = table;
  bucketCount = p;

  TDoubleList members(ENoAutoDelete, nullptr);
  members.TDoubleList::Absorb(*this, nullptr);
  while (TListElement* e = members.GetHead())
  {
    members.TDoubleList::Detach(e);
    File(static_cast<THashableElement*>(e));
  }
}

void TFlexHashMapImp::File(THashableElement* e)
{
  int const bucket = BucketOf(*e);
  e->bucketIndex = bucket;
  if (TListElement* first = buckets[bucket])
    Link(e, first->next);
  else
  {
    Link(e, nullptr);
    buckets[bucket] = e;
  }
}

THashableElement* TFlexHashMapImp::Add(THashableElement* e)
{
  if (count >= bucketCount)
    Remap(-1, true);
  // A failed growth keeps the old table; without any table there is nowhere to file.
  if (!buckets)
    throw std::bad_alloc();
  File(e);
  return e;
}

THashableElement* TFlexHashMapImp::PureAdd(THashableElement* e)
{
  File(e);
  return e;
}

THashableElement* TFlexHashMapImp::AddUnique(THashableElement* e, bool* existed)
{
  if (THashableElement* found = FindEqual(*e))
  {
    if (existed)
      *existed = true;
    // The element may already be the member found: it must survive then.
    if (IsAutoDelete() && found != e)
      e->DeleteSelf();
    return found;
  }
  if (existed)
    *existed = false;
  return Add(e);
}

THashableElement* TFlexHashMapImp::FindEqual(THashableElement const& key) const
{
  if (!buckets)
    return nullptr;
  int const bucket = BucketOf(key);
  THashableElement* p = FirstOfBucket(bucket);
  // The table's entry needs no bucket check; the members after it do.
  while (p)
  {
    if (p->IsEqual(key, context))
      return p;
    p = static_cast<THashableElement*>(p->next);
    if (p && p->bucketIndex != bucket)
      break;
  }
  return nullptr;
}

int TFlexHashMapImp::FindNumEqual(THashableElement const& key) const
{
  if (!buckets)
    return 0;
  int const bucket = BucketOf(key);
  int n = 0;
  for (THashableElement* p = FirstOfBucket(bucket); p && p->bucketIndex == bucket;
       p = static_cast<THashableElement*>(p->next))
    if (p->IsEqual(key, context))
      ++n;
  return n;
}

int TFlexHashMapImp::ForEachEqual(THashableElement const& key, void (*fn)(TObject&, void*), void* user)
{
  if (!buckets)
    return 0;
  int const bucket = BucketOf(key);
  int n = 0;
  for (THashableElement* p = FirstOfBucket(bucket); p && p->bucketIndex == bucket;)
  {
    THashableElement* const next = static_cast<THashableElement*>(p->next);
    if (p->IsEqual(key, context))
    {
      fn(*p, user);
      ++n;
    }
    p = next;
  }
  return n;
}

int TFlexHashMapImp::DeleteAllEqual(THashableElement const& key)
{
  if (!buckets)
    return 0;
  int const bucket = BucketOf(key);
  int n = 0;
  for (THashableElement* p = FirstOfBucket(bucket); p && p->bucketIndex == bucket;)
  {
    THashableElement* const next = static_cast<THashableElement*>(p->next);
    if (p->IsEqual(key, context))
    {
      Delete(p);
      ++n;
    }
    p = next;
  }
  return n;
}

THashableElement* TFlexHashMapImp::FindEqualOrCreate(THashableElement const& key)
{
  if (THashableElement* found = FindEqual(key))
    return found;
  TObject* clone = key.CreateClone(nullptr);
  return clone ? Add(static_cast<THashableElement*>(clone)) : nullptr;
}

THashableElement* TFlexHashMapImp::Detach(THashableElement* e)
{
  if (!e)
    return nullptr;
  int const bucket = e->bucketIndex;
  if (buckets && bucket >= 0 && bucket < bucketCount && buckets[bucket] == e)
  {
    THashableElement* const next = static_cast<THashableElement*>(e->next);
    buckets[bucket] = next && next->bucketIndex == bucket ? next : nullptr;
  }
  Unlink(e);
  return e;
}

void TFlexHashMapImp::Delete(THashableElement* e)
{
  if (!e)
    return;
  Detach(e);
  e->DeleteSelf();
}

THashableElement* TFlexHashMapImp::NotifyReHashed(THashableElement* e)
{
  if (!e)
    return nullptr;
  if (HasElement(e))
    Detach(e);
  return Add(e);
}

void TFlexHashMapImp::DeleteAll()
{
  TDoubleList::DeleteAll();
  ReleaseTable();
}

void TFlexHashMapImp::DetachAll()
{
  TDoubleList::DetachAll();
  ReleaseTable();
}

void TFlexHashMapImp::Clear()
{
  if (IsAutoDelete())
    DeleteAll();
  else
    DetachAll();
}

void TFlexHashMapImp::Add(TFlexHashMapImp const& other)
{
  if (&other == this)
  {
    TFlexHashMapImp copy(other);
    Absorb(copy);
    return;
  }
  for (TListElement const* e = other.head; e; e = e->next)
    if (TObject* clone = e->CreateClone(nullptr))
      Add(static_cast<THashableElement*>(clone));
}

void TFlexHashMapImp::Absorb(TFlexHashMapImp& other)
{
  if (&other == this)
    return;
  while (TListElement* e = other.head)
    Add(other.Detach(static_cast<THashableElement*>(e)));
}

void TFlexHashMapImp::WriteState(TTaggedOutputStream& stream, long context_, char const* tag, int index) const
{
  TDoubleList::WriteState(stream, context_, tag, index);
}

bool TFlexHashMapImp::RestoreState(TTaggedInputStream& stream, long context_, char const* tag, int index)
{
  Clear();
  if (!TDoubleList::RestoreState(stream, context_, tag, index))
  {
    Clear();
    return false;
  }
  BuildTable();
  return true;
}
