// Typed list of pointers to T over one TDoubleListOfPointers whose delete callback deletes a T
// through its virtual destructor. Ownership and threading are the TDoubleListOfPointers's.
#pragma once

#include "core/runtime/TDoubleListOfPointers.h"

#pragma GCC visibility push(default)

template<typename T> class TListOfPointers
{
public:
  explicit TListOfPointers(EAutoDelete autoDelete = ENoAutoDelete) : list(autoDelete)
  {
    list.deleteCallback = &DeleteItem;
  }
  // Without a clone callback a copy would share the items an owning list deletes.
  TListOfPointers(TListOfPointers const& other) = delete;
  TListOfPointers& operator=(TListOfPointers const& other) = delete;
  virtual ~TListOfPointers() = default;

  TDoubleListOfPointers& GetList() { return list; }
  TDoubleListOfPointers const& GetList() const { return list; }

  int GetCount() const { return list.GetCount(); }
  bool IsEmpty() const { return list.IsEmpty(); }
  T* GetHead() const { return Cast(list.GetHead()); }
  T* GetTail() const { return Cast(list.GetTail()); }
  T* GetPrev(T const* item) const { return Cast(list.GetPrev(item)); }
  T* GetNext(T const* item) const { return Cast(list.GetNext(item)); }
  T* operator[](int index) const { return Cast(list[index]); }

  T* Append(T* item) { return Cast(list.Append(item)); }
  T* Prepend(T* item) { return Cast(list.Prepend(item)); }
  T* InsertAfter(T* item, T const* after) { return Cast(list.InsertAfter(item, after)); }
  T* InsertBefore(T* item, T const* before) { return Cast(list.InsertBefore(item, before)); }
  T* InsertInSortedList(T* item) { return Cast(list.InsertInSortedList(item)); }
  T* AddUnique(T* item, bool* existed = nullptr) { return Cast(list.AddUnique(item, existed)); }
  T* Detach(T const* item) { return Cast(list.Detach(item)); }
  void Delete(T* item) { list.Delete(item); }
  void Delete(int index) { list.Delete(index); }
  bool DetachEqual(T const* key) { return list.DetachEqual(key); }
  bool DeleteEqual(T const* key) { return list.DeleteEqual(key); }
  T* Replace(T const* old, T* item, bool deleteOld) { return Cast(list.Replace(old, item, deleteOld)); }
  void MoveToFront(T const* item) { list.MoveToFront(item); }
  void MoveToEnd(T const* item) { list.MoveToEnd(item); }
  void MoveAt(T const* item, T const* target) { list.MoveAt(item, target); }
  void Swap(T const* a, T const* b) { list.Swap(a, b); }
  void Reverse() { list.Reverse(); }
  void DetachAll() { list.DetachAll(); }
  void DeleteAll() { list.DeleteAll(); }
  void Clear() { list.Clear(); }
  bool HasElement(T const* item) const { return list.HasElement(item); }
  int FindIndexOfElement(T const* item) const { return list.FindIndexOfElement(item); }
  T* FindEqual(T const* key) const { return Cast(list.FindEqual(key)); }
  T* FindFirstThat(bool (*test)(void const*, void const*), void const* user) const
  {
    return Cast(list.FindFirstThat(test, user));
  }
  void ForEach(void (*fn)(void*, void*), void* user) { list.ForEach(fn, user); }
  void Sort() { list.Sort(); }
  void Shuffle(int seed) { list.Shuffle(seed); }

  // Range-for over the items, head to tail; the loop body must not unlink the current item.
  class iterator
  {
  public:
    explicit iterator(TListNode* n) : node(n) {}
    T* operator*() const { return Cast(node->item); }
    iterator& operator++()
    {
      node = node->next;
      return *this;
    }
    bool operator!=(iterator const& other) const { return node != other.node; }

  private:
    TListNode* node;
  };
  iterator begin() const { return iterator(list.GetHeadNode()); }
  iterator end() const { return iterator(nullptr); }

private:
  static T* Cast(void const* item) { return static_cast<T*>(const_cast<void*>(item)); }
  static void DeleteItem(void* item) { delete static_cast<T*>(item); }

  TDoubleListOfPointers list;
};

#pragma GCC visibility pop
