// Doubly linked list of plain item pointers for objects that are not list members: one small node
// per item, allocated with new when linked and freed when unlinked. Items are compared, deleted and
// copied only through the callbacks of TCollectionOfPointers. No lock: owners guard shared lists.
#pragma once

#include "core/runtime/TCollection.h"

#pragma GCC visibility push(default)

struct TListNode
{
  TListNode* next = nullptr;
  TListNode* previous = nullptr;
  void* item = nullptr;
};

class TDoubleListOfPointers : public TCollectionOfPointers
{
public:
  explicit TDoubleListOfPointers(EAutoDelete autoDelete = ENoAutoDelete);
  // Copies the callbacks, then clones the items with context null.
  TDoubleListOfPointers(TDoubleListOfPointers const& other);
  // Keeps the own callbacks; clones with the other's clone callback and context null.
  TDoubleListOfPointers& operator=(TDoubleListOfPointers const& other);
  ~TDoubleListOfPointers() override;

  void Assign(TDoubleListOfPointers const& other, void const* cloneContext);
  void SwapWith(TDoubleListOfPointers& other);

  TListNode* GetHeadNode() const { return head; }
  void* GetHead() const { return head ? head->item : nullptr; }
  void* GetTail() const { return tail ? tail->item : nullptr; }

  TListNode* FindNode(void const* item) const;
  TListNode* FindNode(int index) const;
  // Unlinks the node without freeing it.
  TListNode* DetachNode(TListNode const* node);
  void* GetPrev(void const* item) const;
  void* GetNext(void const* item) const;

  void* Append(void* item);
  void* Prepend(void* item);
  // A null anchor prepends (InsertAfter) or appends (InsertBefore).
  void* InsertAfter(void* item, void const* after);
  void* InsertBefore(void* item, void const* before);
  void* InsertInSortedList(void* item);
  void* AddUnique(void* item, bool* existed = nullptr);
  // Returns its argument whether or not it was found.
  void* Detach(void const* item);
  // Unlinks the item when present and always deletes it.
  void Delete(void* item);
  void Delete(int index);
  bool DetachEqual(void const* key);
  bool DeleteEqual(void const* key);
  void* Replace(void const* old, void* item, bool deleteOld);
  // An item not in the list is added.
  TListNode* MoveToFront(void const* item);
  TListNode* MoveToEnd(void const* item);
  void MoveAt(void const* item, void const* target);
  void Swap(void const* a, void const* b);
  void Reverse();
  void DetachAll();
  void DeleteAll();
  void Clear();
  void DeleteDuplicates();
  void Add(TDoubleListOfPointers const& other, void const* cloneContext);
  void Insert(TDoubleListOfPointers const& other, void const* before, void const* cloneContext);
  void Absorb(TDoubleListOfPointers& other, void const* before);
  void AbsorbAndSort(TDoubleListOfPointers& other);

  void* operator[](int index) const;
  bool HasElement(void const* item) const { return FindNode(item) != nullptr; }
  int FindIndexOfElement(void const* item) const;
  void* FindEqual(void const* key) const;
  int FindIndexOfEqual(void const* key) const;
  void* FindSmallest() const;
  void* FindGreatest() const;
  void* FindClosestSmaller(void const* key) const;
  void* FindClosestGreater(void const* key) const;
  void* FindEqualOrSmaller(void const* key) const;
  void* FindEqualOrGreater(void const* key) const;
  void* FindFirstThat(bool (*test)(void const*, void const*), void const* user) const;
  void* FindLastThat(bool (*test)(void const*, void const*), void const* user) const;
  // The next node is taken before each call, so fn may detach or delete the current item.
  void ForEach(void (*fn)(void*, void*), void* user);
  bool IsSorted() const;
  bool IsSortedBackwards() const;
  // Uses the first list's compare callback.
  static bool AreEqual(TDoubleListOfPointers const& a, TDoubleListOfPointers const& b);

  // Stable merge sort by the compare callback.
  void Sort();
  // Seeded: the same seed always gives the same order; items move between the nodes.
  void Shuffle(int seed);

  TListNode* head = nullptr;
  TListNode* tail = nullptr;

private:
  int CompareItems(void const* a, void const* b) const;
  void DeleteItem(void* item) const;
  void* CloneItem(void const* item, void const* cloneContext) const;
  TListNode* LinkNew(void* item, TListNode* before);
  void LinkNode(TListNode* node, TListNode* before);
  void UnlinkNode(TListNode* node);
  void FreeNode(TListNode* node);
  void RemoveOwnItems();
  void AppendClones(TDoubleListOfPointers const& other, TListNode* before, void const* cloneContext);
  void AbsorbBefore(TDoubleListOfPointers& other, TListNode* before);
  void* FindClosest(void const* key, int sign, bool acceptEqual) const;
  void* FindExtreme(int sign) const;
  TListNode* MergeChains(TListNode* a, TListNode* b) const;
  void MergeSortNodes();
};

#pragma GCC visibility pop
