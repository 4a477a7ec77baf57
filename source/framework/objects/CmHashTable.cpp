/*
 * Keeps items in an array of buckets, each a singly linked chain in order of arrival. In the table
 * m_size counts buckets and m_entryCount counts items. BucketOf picks the chain for adding and for
 * lookups by key, while the methods that work by position or remove by identity walk the buckets
 * in order. Append and Unlink change the chains and bucket counts; their callers keep m_entryCount
 * and the references. The iterator follows the same bucket order.
 */
#include "source/framework/objects/CmHashTable.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmHashTable()
{
  return new CmHashTable;
}
} // namespace

MetaClass CmHashTable::metaClass;
static bool const g_cmHashTableRegistered = RegisterMetaClass(
    &CmHashTable::metaClass, "CmHashTable", &CreateCmHashTable, nullptr, &CmContainer::metaClass);

CmHashTable::CmHashTable(int32 bucketCount)
{
  if (bucketCount >= 1)
  {
    m_buckets = new Bucket[size_t(bucketCount)];
    m_size = bucketCount;
  }
}

CmHashTable::CmHashTable(CmHashTable const& other) : CmHashTable(other.m_size)
{
  // Has to come before CopyFrom, whose additions already choose buckets with it.
  m_hashFunction = other.m_hashFunction;
  CopyFrom(other);
}

CmHashTable::~CmHashTable()
{
  // The items are given back while the chains that lead to them still exist.
  CmHashTable::RemoveAll();
  delete[] m_buckets;
}

MetaClass const* CmHashTable::GetMetaClass() const
{
  return &metaClass;
}

CmHashTable* CmHashTable::Clone() const
{
  return new CmHashTable(*this);
}

// Needs at least one bucket, since the count is a divisor here; callers test m_buckets first. With
// 8 buckets an answer of 13 lands in bucket 5.
uint32 CmHashTable::BucketOf(CmObject const* object) const
{
  uint32 const count = uint32(m_size);
  uint32 const bucket = m_hashFunction ? m_hashFunction(object, count) : object->Hash(count);
  // A hash function that answers out of range would index past the buckets.
  return bucket < count ? bucket : bucket % count;
}

void CmHashTable::Append(Bucket& bucket, Node* node)
{
  // A node moved by Rehash still points into its old chain, so the link is cleared.
  node->next = nullptr;
  if (bucket.last)
    bucket.last->next = node;
  else
    bucket.first = node;
  bucket.last = node;
  ++bucket.count;
}

// Matches by address and takes out the first such node, so an object added twice keeps its other
// entry.
bool CmHashTable::Unlink(Bucket& bucket, CmObject const* object)
{
  Node* previous = nullptr;
  Node* node = bucket.first;
  while (node && node->item != object)
  {
    previous = node;
    node = node->next;
  }
  if (!node)
    return false;
  if (previous)
    previous->next = node->next;
  else
    bucket.first = node->next;
  // For a node that was alone in its chain previous is null, which leaves the bucket empty at both
  // ends.
  if (bucket.last == node)
    bucket.last = previous;
  --bucket.count;
  delete node;
  return true;
}

bool CmHashTable::Add(CmObject* object)
{
  // Without buckets there is nowhere to put it; the caller keeps its reference.
  if (!object || !m_buckets)
    return false;
  Append(m_buckets[BucketOf(object)], new Node{nullptr, object});
  ++m_entryCount;
  RetainElement(object);
  return true;
}

bool CmHashTable::Remove(CmObject* object)
{
  if (!object || !m_buckets)
    return false;
  // Looks in one chain, so an equal item is found only if it hashes like the argument.
  Bucket& bucket = m_buckets[BucketOf(object)];
  CmObject* found = nullptr;
  for (Node const* node = bucket.first; node && !found; node = node->next)
    if (node->item->IsEqual(object))
      found = node->item;
  if (!found || !Unlink(bucket, found))
    return false;
  --m_entryCount;
  // Releases the stored item, which may be another object than the argument. It may be destroyed
  // by this, so it comes last.
  ReleaseElement(found);
  return true;
}

bool CmHashTable::RemoveInstance(CmObject const* object)
{
  if (!object)
    return false;
  // Searches all the buckets by address, so an item is found even if its hash has changed since it
  // was added.
  for (int32 b = 0; b < m_size; ++b)
  {
    if (Unlink(m_buckets[b], object))
    {
      --m_entryCount;
      ReleaseElement(const_cast<CmObject*>(object));
      return true;
    }
  }
  return false;
}

bool CmHashTable::RemoveCurrent(CmIterator* iterator)
{
  return iterator && RemoveInstance(iterator->Current());
}

bool CmHashTable::RemoveAt(int32 index)
{
  return RemoveInstance(At(index));
}

void CmHashTable::RemoveAll()
{
  for (int32 b = 0; b < m_size; ++b)
  {
    Node* node = m_buckets[b].first;
    // The bucket is emptied before its items are released, so code run by a release finds no
    // deleted nodes in it.
    m_buckets[b] = Bucket();
    while (node)
    {
      Node* next = node->next;
      CmObject* item = node->item;
      delete node;
      --m_entryCount;
      ReleaseElement(item);
      node = next;
    }
  }
  m_entryCount = 0;
}

CmObject* CmHashTable::At(int32 index) const
{
  if (index < 0 || index >= m_entryCount)
    return nullptr;
  for (int32 b = 0; b < m_size; ++b)
  {
    // Whole buckets are skipped by their counts. With counts 2, 0 and 3, index 3 becomes 1 and
    // gives the second item of the third bucket.
    if (index >= m_buckets[b].count)
    {
      index -= m_buckets[b].count;
      continue;
    }
    Node const* node = m_buckets[b].first;
    while (index-- > 0)
      node = node->next;
    return node->item;
  }
  return nullptr;
}

CmObject* CmHashTable::Find(CmObject const* key) const
{
  if (!key || !m_buckets)
    return nullptr;
  // The first equal item added to the chain wins, because Append keeps the order.
  for (Node const* node = m_buckets[BucketOf(key)].first; node; node = node->next)
    if (node->item->IsEqual(key))
      return node->item;
  return nullptr;
}

bool CmHashTable::Contains(CmObject const* key) const
{
  return Find(key) != nullptr;
}

bool CmHashTable::ContainsInstance(CmObject const* object) const
{
  if (!object || !m_buckets)
    return false;
  for (Node const* node = m_buckets[BucketOf(object)].first; node; node = node->next)
    if (node->item == object)
      return true;
  return false;
}

uint32 CmHashTable::CountEqual(CmObject const* key) const
{
  if (!key)
    return 0;
  uint32 count = 0;
  // Walks every bucket, so equal items that hash differently are counted too, although Find would
  // see just those in the key's own bucket.
  for (int32 b = 0; b < m_size; ++b)
    for (Node const* node = m_buckets[b].first; node; node = node->next)
      if (node->item->IsEqual(key))
        ++count;
  return count;
}

CmIterator* CmHashTable::NewIterator() const
{
  return new CmHashTableIterator(this);
}

bool CmHashTable::Rehash(int32 bucketCount)
{
  if (bucketCount < 1)
    bucketCount = 1;
  Bucket* old = m_buckets;
  int32 const oldCount = m_size;
  m_buckets = new Bucket[size_t(bucketCount)];
  m_size = bucketCount;
  m_entryCount = 0;
  // The nodes move with their items: nothing is released.
  for (int32 b = 0; b < oldCount; ++b)
  {
    Node* node = old[b].first;
    while (node)
    {
      // Saved first, because Append clears the link.
      Node* next = node->next;
      // The bucket depends on the table size: a date numbered 2415386 sits in bucket 2 of 8 and in
      // bucket 10 of 16.
      Append(m_buckets[BucketOf(node->item)], node);
      ++m_entryCount;
      node = next;
    }
  }
  delete[] old;
  return true;
}

void CmHashTableIterator::First()
{
  // A null node is what marks the iterator as done, here and in the steps below.
  m_node = nullptr;
  for (m_bucket = 0; m_bucket < m_table->m_size; ++m_bucket)
  {
    m_node = m_table->m_buckets[m_bucket].first;
    if (m_node)
      return;
  }
}

void CmHashTableIterator::Last()
{
  m_node = nullptr;
  for (m_bucket = m_table->m_size - 1; m_bucket >= 0; --m_bucket)
  {
    m_node = m_table->m_buckets[m_bucket].last;
    if (m_node)
      return;
  }
  m_bucket = 0;
}

CmObject* CmHashTableIterator::Next()
{
  if (!m_node)
    return nullptr;
  CmObject* item = m_node->item;
  m_node = m_node->next;
  // Steps over empty buckets. Once past the last item Previous returns null as well, so the way
  // back is through Last.
  while (!m_node && ++m_bucket < m_table->m_size)
    m_node = m_table->m_buckets[m_bucket].first;
  return item;
}

CmObject* CmHashTableIterator::Previous()
{
  if (!m_node)
    return nullptr;
  CmObject* item = m_node->item;
  CmHashTable::Bucket const& bucket = m_table->m_buckets[m_bucket];
  if (m_node != bucket.first)
  {
    // The chain has no backward links, so the node before is searched from the front, and a step
    // back costs more the longer the chain.
    CmHashTable::Node const* previous = bucket.first;
    while (previous->next != m_node)
      previous = previous->next;
    m_node = previous;
    return item;
  }
  m_node = nullptr;
  while (!m_node && --m_bucket >= 0)
    m_node = m_table->m_buckets[m_bucket].last;
  if (!m_node)
    m_bucket = 0;
  return item;
}
} // namespace Tolvarine
