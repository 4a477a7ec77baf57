// The framework's chained hash table of Cm objects: an item goes to the end of the chain of its
// bucket, chosen by the installed hash function or by the item's Hash; equal and identical items
// may be held more than once. GetSize is the bucket count, GetCount the item count. A table without
// buckets holds nothing until Rehash gives it some. One thread at a time; the items are held under
// the container's ownership mode.
#pragma once

#include "source/framework/objects/CmContainer.h"

namespace Tolvarine
{
// The bucket of an object among that many buckets (below the count).
using CmHashFunction = uint32 (*)(CmObject const* object, uint32 bucketCount);

class CmHashTable : public CmContainer
{
public:
  static constexpr int32 kDefaultBuckets = 10;

  explicit CmHashTable(int32 bucketCount = kDefaultBuckets);
  CmHashTable(CmHashTable const& other);
  CmHashTable& operator=(CmHashTable const&) = delete;
  ~CmHashTable() override;

  FClassID className() const override { return "CmHashTable"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmHashTable") || (askBaseClass && CmContainer::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmHashTable* Clone() const override;

  int32 GetCount() const override { return m_entryCount; }
  bool IsEmpty() const override { return m_entryCount == 0; }
  bool Add(CmObject* object) override;
  bool Remove(CmObject* object) override;
  bool RemoveCurrent(CmIterator* iterator) override;
  bool RemoveAt(int32 index) override;
  void RemoveAll() override;
  // Positions in iteration order, bounded by the item count.
  CmObject* At(int32 index) const override;
  CmObject* Find(CmObject const* key) const override;
  bool Contains(CmObject const* key) const override;
  bool ContainsInstance(CmObject const* object) const override;
  uint32 CountEqual(CmObject const* key) const override;
  CmIterator* NewIterator() const override;

  // Items already present stay where they are until Rehash.
  void SetHashFunction(CmHashFunction function) { m_hashFunction = function; }
  // Moves every item, in iteration order, into that many new buckets (at least 1).
  bool Rehash(int32 bucketCount);

  static MetaClass metaClass;

private:
  friend class CmHashTableIterator;

  struct Node
  {
    Node* next;
    CmObject* item;
  };
  struct Bucket
  {
    int32 count = 0;
    Node* first = nullptr;
    Node* last = nullptr;
  };

  uint32 BucketOf(CmObject const* object) const;
  static void Append(Bucket& bucket, Node* node);
  // Unlinks the first node of the bucket holding that very object; false when none does.
  bool Unlink(Bucket& bucket, CmObject const* object);
  // As RemoveCurrent does for the item.
  bool RemoveInstance(CmObject const* object);

  int32 m_entryCount = 0;
  Bucket* m_buckets = nullptr;
  CmHashFunction m_hashFunction = nullptr;
};

class CmHashTableIterator : public CmIterator
{
public:
  explicit CmHashTableIterator(CmHashTable const* table) : m_table(table) { First(); }

  bool IsDone() const override { return m_node == nullptr; }
  CmObject* Next() override;
  CmObject* Previous() override;
  CmObject* Current() const override { return m_node ? m_node->item : nullptr; }
  void First() override;
  void Last() override;

private:
  CmHashTable const* m_table;
  int32 m_bucket = 0;
  CmHashTable::Node const* m_node = nullptr;
};
} // namespace Tolvarine
