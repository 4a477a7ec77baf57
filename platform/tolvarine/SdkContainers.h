// The SDK base's container templates: arrays (appending and ordered), singly linked lists and chained
// hash tables with an iterator each, and the counted reference IPtr. Entries are held by value and
// compared with ==; an ordered array orders them with <. Every container keeps a default entry (value
// initialised) that any access finding nothing returns, so reads never fail.
#pragma once

#include "platform/tolvarine/FUnknown.h"

#include <utility>

namespace Tolvarine
{
// A counted reference to an object with addRef/release.
template<class I> class IPtr
{
public:
  IPtr() = default;
  IPtr(I* object, bool addRef = true) : m_object(object)
  {
    if (m_object && addRef)
      m_object->addRef();
  }
  IPtr(IPtr const& other) : IPtr(other.m_object) {}
  IPtr(IPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }
  ~IPtr()
  {
    if (m_object)
      m_object->release();
  }
  IPtr& operator=(IPtr const& other)
  {
    if (other.m_object)
      other.m_object->addRef();
    I* old = m_object;
    m_object = other.m_object;
    if (old)
      old->release();
    return *this;
  }
  IPtr& operator=(IPtr&& other) noexcept
  {
    if (this != &other)
    {
      I* old = m_object;
      m_object = other.m_object;
      other.m_object = nullptr;
      if (old)
        old->release();
    }
    return *this;
  }
  IPtr& operator=(I* object) { return *this = IPtr(object); }

  I* get() const { return m_object; }
  I* operator->() const { return m_object; }
  operator I*() const { return m_object; }
  // Hands the reference over to the caller.
  I* take()
  {
    I* object = m_object;
    m_object = nullptr;
    return object;
  }
  bool operator==(IPtr const& other) const { return m_object == other.m_object; }
  bool operator!=(IPtr const& other) const { return m_object != other.m_object; }

private:
  I* m_object = nullptr;
};

template<class T> class TIterator
{
public:
  virtual ~TIterator() {}
  // True when the position is past either end.
  virtual bool done() = 0;
  virtual T& next() = 0;
  virtual T& previous() = 0;
  virtual T& current() = 0;
  virtual void first() = 0;
  virtual void last() = 0;
};

template<class T> class TContainer
{
public:
  virtual ~TContainer() {}
  virtual TContainer* newInstance() const = 0;
  virtual int32 total() const = 0;
  virtual bool isEmpty() const { return total() == 0; }
  virtual int32 capacity() const = 0;
  virtual bool add(T const& entry) = 0;
  virtual bool remove(T const& entry) = 0;
  virtual bool remove(TIterator<T>& iterator)
  {
    T const entry = iterator.current();
    return remove(entry);
  }
  virtual bool removeAt(int32 index) = 0;
  virtual void removeAll() = 0;
  virtual T& at(int32 index) = 0;
  virtual T& lookup(T const& entry) = 0;
  virtual bool contains(T const& entry) = 0;
  virtual int32 countOccurrences(T const& entry) const = 0;
  virtual TIterator<T>* newIterator() = 0;

  T const& defaultEntry() const { return m_default; }

protected:
  // Reset before it is handed out, so a caller's write to it never shows in a later read.
  T& none()
  {
    m_default = T{};
    return m_default;
  }

  T m_default{};
};

// ---------------------------------------------------------------------------------------------------
// Arrays

template<class T> class TArrayIterator : public TIterator<T>
{
public:
  explicit TArrayIterator(TContainer<T>& container) : m_container(container) {}
  bool done() override { return m_index < 0 || m_index >= m_container.total(); }
  T& next() override { return m_container.at(m_index++); }
  T& previous() override { return m_container.at(m_index--); }
  T& current() override { return m_container.at(m_index); }
  void first() override { m_index = 0; }
  void last() override { m_index = m_container.total() - 1; }

private:
  TContainer<T>& m_container;
  int32 m_index = 0;
};

template<class T> class TArrayBase : public TContainer<T>
{
public:
  // A step above 0 grows by that many slots, -1 doubles; any other step never grows.
  explicit TArrayBase(int32 slotCount = 0, int32 step = 10) : m_step(step) { resize(slotCount); }
  TArrayBase(TArrayBase const& other) : TContainer<T>(), m_step(other.m_step)
  {
    resize(other.m_slots);
    for (int32 i = 0; i < other.m_count; ++i)
      m_block[i] = other.m_block[i];
    m_count = other.m_count;
  }
  TArrayBase& operator=(TArrayBase const&) = delete;
  ~TArrayBase() override { delete[] m_block; }

  int32 total() const override { return m_count; }
  int32 capacity() const override { return m_slots; }
  int32 growStep() const { return m_step; }

  virtual int32 insertIndex(T const& entry) const = 0;
  virtual int32 find(T const& entry) const
  {
    for (int32 i = 0; i < m_count; ++i)
      if (m_block[i] == entry)
        return i;
    return -1;
  }

  bool add(T const& entry) override { return insertAt(insertIndex(entry), entry); }

  bool insertAt(int32 index, T const& entry)
  {
    if (index < 0 || index > m_count)
      return false;
    if (m_count == m_slots && !grow())
      return false;
    for (int32 i = m_count; i > index; --i)
      m_block[i] = std::move(m_block[i - 1]);
    m_block[index] = entry;
    ++m_count;
    return true;
  }

  bool remove(T const& entry) override { return removeAt(find(entry)); }
  using TContainer<T>::remove;

  bool removeAt(int32 index) override
  {
    if (index < 0 || index >= m_count)
      return false;
    for (int32 i = index; i + 1 < m_count; ++i)
      m_block[i] = std::move(m_block[i + 1]);
    --m_count;
    m_block[m_count] = T{};
    return true;
  }

  void removeAll() override
  {
    for (int32 i = 0; i < m_count; ++i)
      m_block[i] = T{};
    m_count = 0;
  }

  T& at(int32 index) override { return index >= 0 && index < m_count ? m_block[index] : this->none(); }
  T& lookup(T const& entry) override { return at(find(entry)); }
  bool contains(T const& entry) override { return find(entry) >= 0; }
  int32 countOccurrences(T const& entry) const override
  {
    int32 count = 0;
    for (int32 i = 0; i < m_count; ++i)
      count += m_block[i] == entry ? 1 : 0;
    return count;
  }
  TIterator<T>* newIterator() override { return new TArrayIterator<T>(*this); }

  // n zero-initialised slots holding the first min(count, n) entries; 0 frees the block.
  bool resize(int32 slotCount)
  {
    if (slotCount <= 0)
    {
      delete[] m_block;
      m_block = nullptr;
      m_slots = m_count = 0;
      return true;
    }
    T* block = new T[size_t(slotCount)]();
    int32 const kept = m_count < slotCount ? m_count : slotCount;
    for (int32 i = 0; i < kept; ++i)
      block[i] = std::move(m_block[i]);
    delete[] m_block;
    m_block = block;
    m_slots = slotCount;
    m_count = kept;
    return true;
  }

protected:
  bool grow()
  {
    if (m_step > 0)
      return resize(m_slots + m_step);
    if (m_step == -1)
      return resize(m_slots ? m_slots * 2 : 10);
    return false;
  }

  T const& entryAt(int32 index) const { return m_block[index]; }

private:
  int32 m_slots = 0;
  int32 m_step = 10;
  int32 m_count = 0;
  T* m_block = nullptr;
};

// Appends.
template<class T> class TArray : public TArrayBase<T>
{
public:
  explicit TArray(int32 slotCount = 0, int32 step = 10) : TArrayBase<T>(slotCount, step) {}
  TContainer<T>* newInstance() const override { return new TArray<T>(0, 10); }
  int32 insertIndex(T const&) const override { return this->total(); }
};

// Kept sorted by <; an entry goes after every entry that is not greater.
template<class T> class TOrderedArray : public TArrayBase<T>
{
public:
  explicit TOrderedArray(int32 slotCount = 0, int32 step = 10) : TArrayBase<T>(slotCount, step) {}
  TContainer<T>* newInstance() const override { return new TOrderedArray<T>(0, 10); }

  int32 insertIndex(T const& entry) const override
  {
    int32 const count = this->total();
    if (count == 0 || entry < this->entryAt(0))
      return 0;
    if (!(entry < this->entryAt(count - 1)))
      return count;
    int32 low = 0;
    int32 high = count - 1;
    while (high - low > 1)
    {
      int32 const middle = low + (high - low) / 2;
      if (entry < this->entryAt(middle))
        high = middle;
      else
        low = middle;
    }
    int32 index = low;
    while (index < count && !(entry < this->entryAt(index)))
      ++index;
    return index;
  }

  int32 find(T const& entry) const override
  {
    int32 const count = this->total();
    if (count <= 3)
      return TArrayBase<T>::find(entry);
    // Entries equal by == share their place in the order; walk the run of the key.
    int32 low = 0;
    int32 high = count - 1;
    while (low <= high)
    {
      int32 const middle = low + (high - low) / 2;
      T const& probe = this->entryAt(middle);
      if (probe < entry)
        low = middle + 1;
      else if (entry < probe)
        high = middle - 1;
      else
      {
        int32 first = middle;
        while (first > 0 && !(this->entryAt(first - 1) < entry))
          --first;
        for (int32 i = first; i < count && !(entry < this->entryAt(i)); ++i)
          if (this->entryAt(i) == entry)
            return i;
        return -1;
      }
    }
    return -1;
  }
};

// ---------------------------------------------------------------------------------------------------
// Linked lists

template<class T> class TLinkedList;

template<class T> class TLinkedListIterator : public TIterator<T>
{
public:
  explicit TLinkedListIterator(TLinkedList<T>& list) : m_list(list), m_node(list.m_first) {}
  bool done() override { return m_node == nullptr; }
  T& next() override
  {
    if (!m_node)
      return m_list.none();
    T& entry = m_node->entry;
    m_node = m_node->next;
    return entry;
  }
  T& previous() override
  {
    if (!m_node)
      return m_list.none();
    T& entry = m_node->entry;
    m_node = m_list.predecessor(m_node);
    return entry;
  }
  T& current() override { return m_node ? m_node->entry : m_list.none(); }
  void first() override { m_node = m_list.m_first; }
  void last() override { m_node = m_list.m_last; }

private:
  TLinkedList<T>& m_list;
  typename TLinkedList<T>::TNode* m_node;
};

template<class T> class TLinkedList : public TContainer<T>
{
public:
  TLinkedList() = default;
  TLinkedList(TLinkedList const&) = delete;
  TLinkedList& operator=(TLinkedList const&) = delete;
  ~TLinkedList() override { removeAll(); }

  TContainer<T>* newInstance() const override { return new TLinkedList<T>; }
  int32 total() const override { return m_count; }
  int32 capacity() const override { return m_count; }

  bool add(T const& entry) override
  {
    auto* node = new TNode{nullptr, entry};
    if (m_last)
      m_last->next = node;
    else
      m_first = node;
    m_last = node;
    ++m_count;
    return true;
  }

  bool remove(T const& entry) override
  {
    TNode* before = nullptr;
    for (TNode* node = m_first; node; before = node, node = node->next)
      if (node->entry == entry)
      {
        unlink(before, node);
        return true;
      }
    return false;
  }
  using TContainer<T>::remove;

  bool removeAt(int32 index) override
  {
    if (index < 0 || index >= m_count)
      return false;
    TNode* before = nullptr;
    TNode* node = m_first;
    for (int32 i = 0; i < index; ++i)
    {
      before = node;
      node = node->next;
    }
    unlink(before, node);
    return true;
  }

  void removeAll() override
  {
    while (m_first)
    {
      TNode* next = m_first->next;
      delete m_first;
      m_first = next;
    }
    m_last = nullptr;
    m_count = 0;
  }

  // The first or last entry, taken off the list (the default entry when it is empty).
  T removeFirst()
  {
    if (!m_first)
      return T{};
    T entry = std::move(m_first->entry);
    unlink(nullptr, m_first);
    return entry;
  }
  T removeLast()
  {
    if (!m_last)
      return T{};
    T entry = std::move(m_last->entry);
    unlink(predecessor(m_last), m_last);
    return entry;
  }

  T& getFirst() { return m_first ? m_first->entry : this->none(); }
  T& getLast() { return m_last ? m_last->entry : this->none(); }

  T& at(int32 index) override
  {
    if (index < 0 || index >= m_count)
      return this->none();
    TNode* node = m_first;
    for (int32 i = 0; i < index; ++i)
      node = node->next;
    return node->entry;
  }
  T& lookup(T const& entry) override
  {
    for (TNode* node = m_first; node; node = node->next)
      if (node->entry == entry)
        return node->entry;
    return this->none();
  }
  bool contains(T const& entry) override
  {
    for (TNode* node = m_first; node; node = node->next)
      if (node->entry == entry)
        return true;
    return false;
  }
  int32 countOccurrences(T const& entry) const override
  {
    int32 count = 0;
    for (TNode* node = m_first; node; node = node->next)
      count += node->entry == entry ? 1 : 0;
    return count;
  }
  TIterator<T>* newIterator() override { return new TLinkedListIterator<T>(*this); }

private:
  friend class TLinkedListIterator<T>;
  struct TNode
  {
    TNode* next;
    T entry;
  };

  TNode* predecessor(TNode* node) const
  {
    TNode* before = nullptr;
    for (TNode* walk = m_first; walk && walk != node; walk = walk->next)
      before = walk;
    return before;
  }

  void unlink(TNode* before, TNode* node)
  {
    if (before)
      before->next = node->next;
    else
      m_first = node->next;
    if (m_last == node)
      m_last = before;
    --m_count;
    delete node;
  }

  int32 m_count = 0;
  TNode* m_first = nullptr;
  TNode* m_last = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// Hash tables

template<class T> class THashTable;

template<class T> class THashTableIterator : public TIterator<T>
{
public:
  explicit THashTableIterator(THashTable<T>& table) : m_table(table) { first(); }
  bool done() override { return m_node == nullptr; }
  T& next() override
  {
    if (!m_node)
      return m_table.none();
    T& entry = m_node->entry;
    if (m_node->next)
      m_node = m_node->next;
    else
      seekForward(m_bucket + 1);
    return entry;
  }
  T& previous() override
  {
    if (!m_node)
      return m_table.none();
    T& entry = m_node->entry;
    typename THashTable<T>::TNode* before = nullptr;
    for (auto* walk = m_table.m_buckets[m_bucket].first; walk != m_node; walk = walk->next)
      before = walk;
    if (before)
      m_node = before;
    else
      seekBackward(m_bucket - 1);
    return entry;
  }
  T& current() override { return m_node ? m_node->entry : m_table.none(); }
  void first() override { seekForward(0); }
  void last() override { seekBackward(m_table.m_bucketCount - 1); }

private:
  void seekForward(int32 bucket)
  {
    m_node = nullptr;
    for (m_bucket = bucket; m_bucket < m_table.m_bucketCount; ++m_bucket)
      if ((m_node = m_table.m_buckets[m_bucket].first))
        return;
  }
  void seekBackward(int32 bucket)
  {
    m_node = nullptr;
    for (m_bucket = bucket; m_bucket >= 0; --m_bucket)
      if ((m_node = m_table.m_buckets[m_bucket].last))
        return;
  }

  THashTable<T>& m_table;
  int32 m_bucket = 0;
  typename THashTable<T>::TNode* m_node = nullptr;
};

template<class T> class THashTable : public TContainer<T>
{
public:
  using HashFunction = uint32 (*)(T const& entry, int32 bucketCount);

  THashTable(HashFunction hash, int32 bucketCount)
      : m_bucketCount(bucketCount > 0 ? bucketCount : 1), m_hash(hash),
        m_buckets(new TBucket[size_t(m_bucketCount)]())
  {
  }
  THashTable(THashTable const&) = delete;
  THashTable& operator=(THashTable const&) = delete;
  ~THashTable() override
  {
    removeAll();
    delete[] m_buckets;
  }

  TContainer<T>* newInstance() const override { return new THashTable<T>(m_hash, 10); }
  int32 total() const override { return m_total; }
  int32 capacity() const override { return m_bucketCount; }

  bool add(T const& entry) override
  {
    if (!m_hash)
      return false;
    TBucket& bucket = m_buckets[bucketOf(entry)];
    auto* node = new TNode{nullptr, entry};
    if (bucket.last)
      bucket.last->next = node;
    else
      bucket.first = node;
    bucket.last = node;
    ++bucket.count;
    ++m_total;
    return true;
  }

  bool remove(T const& entry) override
  {
    if (!m_hash)
      return false;
    TBucket& bucket = m_buckets[bucketOf(entry)];
    TNode* before = nullptr;
    for (TNode* node = bucket.first; node; before = node, node = node->next)
      if (node->entry == entry)
      {
        unlink(bucket, before, node);
        return true;
      }
    return false;
  }
  using TContainer<T>::remove;

  bool removeAt(int32 index) override
  {
    if (index < 0 || index >= m_total)
      return false;
    for (int32 b = 0; b < m_bucketCount; ++b)
    {
      TBucket& bucket = m_buckets[b];
      if (index >= bucket.count)
      {
        index -= bucket.count;
        continue;
      }
      TNode* before = nullptr;
      TNode* node = bucket.first;
      for (int32 i = 0; i < index; ++i)
      {
        before = node;
        node = node->next;
      }
      unlink(bucket, before, node);
      return true;
    }
    return false;
  }

  void removeAll() override
  {
    for (int32 b = 0; b < m_bucketCount; ++b)
    {
      TBucket& bucket = m_buckets[b];
      while (bucket.first)
      {
        TNode* next = bucket.first->next;
        delete bucket.first;
        bucket.first = next;
      }
      bucket.last = nullptr;
      bucket.count = 0;
    }
    m_total = 0;
  }

  T& at(int32 index) override
  {
    if (index < 0 || index >= m_total)
      return this->none();
    for (int32 b = 0; b < m_bucketCount; ++b)
    {
      if (index >= m_buckets[b].count)
      {
        index -= m_buckets[b].count;
        continue;
      }
      TNode* node = m_buckets[b].first;
      for (int32 i = 0; i < index; ++i)
        node = node->next;
      return node->entry;
    }
    return this->none();
  }

  T& lookup(T const& entry) override
  {
    if (m_hash)
      for (TNode* node = m_buckets[bucketOf(entry)].first; node; node = node->next)
        if (node->entry == entry)
          return node->entry;
    return this->none();
  }
  bool contains(T const& entry) override
  {
    if (m_hash)
      for (TNode* node = m_buckets[bucketOf(entry)].first; node; node = node->next)
        if (node->entry == entry)
          return true;
    return false;
  }
  int32 countOccurrences(T const& entry) const override
  {
    int32 count = 0;
    for (int32 b = 0; b < m_bucketCount; ++b)
      for (TNode* node = m_buckets[b].first; node; node = node->next)
        count += node->entry == entry ? 1 : 0;
    return count;
  }
  TIterator<T>* newIterator() override { return new THashTableIterator<T>(*this); }

  // The bucket an entry goes to.
  int32 bucketOf(T const& entry) const { return int32(m_hash(entry, m_bucketCount) % uint32(m_bucketCount)); }
  int32 bucketTotal(int32 bucket) const
  {
    return bucket >= 0 && bucket < m_bucketCount ? m_buckets[bucket].count : 0;
  }

private:
  friend class THashTableIterator<T>;
  struct TNode
  {
    TNode* next;
    T entry;
  };
  struct TBucket
  {
    int32 count;
    TNode* first;
    TNode* last;
  };

  void unlink(TBucket& bucket, TNode* before, TNode* node)
  {
    if (before)
      before->next = node->next;
    else
      bucket.first = node->next;
    if (bucket.last == node)
      bucket.last = before;
    --bucket.count;
    --m_total;
    delete node;
  }

  int32 m_bucketCount;
  HashFunction m_hash;
  int32 m_total = 0;
  TBucket* m_buckets;
};

// A key and its value; equal when the keys are.
template<class K, class V> struct TAssociation
{
  K key{};
  V value{};
  bool operator==(TAssociation const& other) const { return key == other.key; }
};

// Keys are hashed as key modulo the bucket count.
template<class K, class V> class THashDictionary : public THashTable<TAssociation<K, V>>
{
public:
  using Association = TAssociation<K, V>;

  explicit THashDictionary(int32 bucketCount = 10) : THashTable<Association>(&hashKey, bucketCount) {}
  // For keys that are not numbers: the function buckets the association by its key.
  THashDictionary(typename THashTable<Association>::HashFunction hash, int32 bucketCount)
      : THashTable<Association>(hash, bucketCount)
  {
  }

  bool add(K const& key, V const& value) { return THashTable<Association>::add(Association{key, value}); }
  using THashTable<Association>::add;
  Association& lookupKey(K const& key) { return this->lookup(Association{key, V{}}); }
  bool containsKey(K const& key) { return this->contains(Association{key, V{}}); }

  static uint32 hashKey(Association const& entry, int32 bucketCount)
  {
    return static_cast<uint32>(entry.key) % static_cast<uint32>(bucketCount);
  }
};

// Associations appended in order; a key is found by the first association whose key equals it.
template<class K, class V> class TAssociationArray : public TArray<TAssociation<K, V>>
{
public:
  using Association = TAssociation<K, V>;

  explicit TAssociationArray(int32 slotCount = 0, int32 step = 10) : TArray<Association>(slotCount, step) {}

  bool add(K const& key, V const& value) { return TArray<Association>::add(Association{key, value}); }
  using TArray<Association>::add;
  Association& lookupKey(K const& key) { return this->lookup(Association{key, V{}}); }
  bool containsKey(K const& key) { return this->contains(Association{key, V{}}); }
};
} // namespace Tolvarine
