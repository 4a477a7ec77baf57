// Chained hash map of THashableElement members kept in one intrusive list, each bucket's members
// adjacent and led by the bucket's table entry. Bucket counts are primes from a fixed table; the
// table grows when the member count reaches the bucket count. Hashes come from GetHashedValue,
// equality from IsEqual with the stored comparison context. No lock: owners guard shared maps.
#pragma once

#include "core/runtime/TDoubleList.h"
#include "core/runtime/TObject.h"

#include <cstdint>

#pragma GCC visibility push(default)

class TFlexHashMapImp : public TDoubleList
{
public:
  TFlexHashMapImp(int sizeHint, EAutoDelete autoDelete, TObjectFactory factory = nullptr);
  TFlexHashMapImp(TFlexHashMapImp const& other);
  TFlexHashMapImp& operator=(TFlexHashMapImp const& other);
  ~TFlexHashMapImp() override;

  // The smallest prime of the table strictly above n (the largest one beyond it).
  static int NextBucketCount(int n);

  void Remap(int n, bool onlyGrow);
  THashableElement* Add(THashableElement* e);
  THashableElement* PureAdd(THashableElement* e);
  THashableElement* AddUnique(THashableElement* e, bool* existed = nullptr);
  THashableElement* FindEqual(THashableElement const& key) const;
  int FindNumEqual(THashableElement const& key) const;
  int ForEachEqual(THashableElement const& key, void (*fn)(TObject&, void*), void* user);
  int DeleteAllEqual(THashableElement const& key);
  THashableElement* FindEqualOrCreate(THashableElement const& key);
  THashableElement* Detach(THashableElement* e);
  void Delete(THashableElement* e);
  THashableElement* NotifyReHashed(THashableElement* e);
  void DeleteAll();
  void DetachAll();
  void Clear();
  void Add(TFlexHashMapImp const& other);
  void Absorb(TFlexHashMapImp& other);

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  int GetBucketCount() const { return bucketCount; }

  TListElement** buckets = nullptr;
  int32_t bucketCount = 0;
  // Copied with the map; nothing reads it.
  bool flag = true;

private:
  int BucketOf(THashableElement const& e) const
  {
    return static_cast<int>(e.GetHashedValue() % static_cast<uint32_t>(bucketCount));
  }
  void File(THashableElement* e);
  void ReleaseTable();
  void BuildTable();
  THashableElement* FirstOfBucket(int bucket) const
  {
    return static_cast<THashableElement*>(buckets[bucket]);
  }
};

// Typed hash map of T (T derives from THashableElement) over one TFlexHashMapImp.
template<typename T> class TFlexHashMap
{
public:
  explicit TFlexHashMap(int sizeHint = 0, EAutoDelete autoDelete = ENoAutoDelete,
                        TObjectFactory factory = nullptr)
      : map(sizeHint, autoDelete, factory)
  {
  }
  TFlexHashMap(TFlexHashMap const& other) = default;
  TFlexHashMap& operator=(TFlexHashMap const& other) = default;
  virtual ~TFlexHashMap() = default;

  TFlexHashMapImp& GetImp() { return map; }
  TFlexHashMapImp const& GetImp() const { return map; }

  int GetCount() const { return map.GetCount(); }
  bool IsEmpty() const { return map.IsEmpty(); }
  int GetBucketCount() const { return map.GetBucketCount(); }
  T* GetHead() const { return Cast(map.GetHead()); }
  T* GetTail() const { return Cast(map.GetTail()); }
  static T* GetNext(T const* e) { return Cast(e->next); }
  static T* GetPrevious(T const* e) { return Cast(e->previous); }
  long GetCompareContext() const { return map.context; }
  void SetCompareContext(long context) { map.context = context; }

  void Remap(int n, bool onlyGrow) { map.Remap(n, onlyGrow); }
  T* Add(T* e) { return Cast(map.Add(e)); }
  T* PureAdd(T* e) { return Cast(map.PureAdd(e)); }
  T* AddUnique(T* e, bool* existed = nullptr) { return Cast(map.AddUnique(e, existed)); }
  T* FindEqual(T const& key) const { return Cast(map.FindEqual(key)); }
  int FindNumEqual(T const& key) const { return map.FindNumEqual(key); }
  int ForEachEqual(T const& key, void (*fn)(TObject&, void*), void* user)
  {
    return map.ForEachEqual(key, fn, user);
  }
  int DeleteAllEqual(T const& key) { return map.DeleteAllEqual(key); }
  T* FindEqualOrCreate(T const& key) { return Cast(map.FindEqualOrCreate(key)); }
  T* Detach(T* e) { return Cast(map.Detach(e)); }
  void Delete(T* e) { map.Delete(e); }
  T* NotifyReHashed(T* e) { return Cast(map.NotifyReHashed(e)); }
  bool HasElement(T const* e) const { return map.HasElement(e); }
  void DeleteAll() { map.DeleteAll(); }
  void DetachAll() { map.DetachAll(); }
  void Clear() { map.Clear(); }
  void Add(TFlexHashMap const& other) { map.Add(other.map); }
  void Absorb(TFlexHashMap& other) { map.Absorb(other.map); }
  void ForEach(void (*fn)(TObject&, void*), void* user) { map.ForEach(fn, user); }

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const
  {
    map.WriteState(stream, context, tag, index);
  }
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index)
  {
    return map.RestoreState(stream, context, tag, index);
  }

  // Range-for over all members in list order; the loop body must not unlink the current member.
  using iterator = TListElementIterator<T>;
  iterator begin() const { return iterator(map.GetHead()); }
  iterator end() const { return iterator(nullptr); }

private:
  static T* Cast(TListElement* e) { return static_cast<T*>(e); }

  TFlexHashMapImp map;
};

#pragma GCC visibility pop
