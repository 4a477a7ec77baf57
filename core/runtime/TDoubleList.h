// Intrusive doubly linked list of TListElement objects: linking, moving and unlinking never allocate.
// Owns its members when built with EAutoDeleteItems (deleted through DeleteSelf); an element is in
// one list at a time. The stored comparison context goes unchanged to every Compare / IsEqual.
// No lock: owners guard lists shared between threads.
#pragma once

#include "core/runtime/TCollection.h"

#pragma GCC visibility push(default)

class TObject;
class TListElement;
class TTaggedOutputStream;
class TTaggedInputStream;

class TDoubleList : public TCollection
{
public:
  explicit TDoubleList(EAutoDelete autoDelete = ENoAutoDelete, TObjectFactory factory = nullptr);
  TDoubleList(TDoubleList const& other, void* cloneContext = nullptr);
  TDoubleList& operator=(TDoubleList const& other);
  ~TDoubleList() override;

  void Assign(TDoubleList const& other, void* cloneContext);
  void SwapWith(TDoubleList& other);

  TListElement* GetHead() const { return head; }
  TListElement* GetTail() const { return tail; }

  TListElement* Append(TListElement* e);
  TListElement* Prepend(TListElement* e);
  // A null anchor prepends (InsertAfter) or appends (InsertBefore).
  TListElement* InsertAfter(TListElement* e, TListElement* after);
  TListElement* InsertBefore(TListElement* e, TListElement* before);
  // After the members equal to e.
  TListElement* InsertInSortedList(TListElement* e);
  TListElement* AddUnique(TListElement* e, bool* existed = nullptr);
  TListElement* Detach(TListElement* e);
  // Deletes whatever the ownership.
  void Delete(TListElement* e);
  void Delete(int index);
  bool DetachEqual(TListElement const& key);
  bool DeleteEqual(TListElement const& key);
  TListElement* Replace(TListElement* old, TListElement* e, bool deleteOld);
  TListElement* MoveToFront(TListElement* e);
  TListElement* MoveToEnd(TListElement* e);
  void MoveAt(TListElement* e, TListElement* target);
  void Swap(TListElement* a, TListElement* b);
  static void ExchangeElements(TDoubleList& la, TListElement& a, TDoubleList& lb, TListElement& b);
  TListElement* Reverse();
  void DetachAll();
  void DeleteAll();
  void Clear();
  void DeleteDuplicates();
  void Add(TDoubleList const& other, void* cloneContext);
  void Insert(TDoubleList const& other, TListElement* before, void* cloneContext);
  void Absorb(TDoubleList& other, TListElement* before);
  void AbsorbAndSort(TDoubleList& other);
  int Split(TDoubleList& rest, TListElement const& at);

  TListElement* operator[](int index) const;
  bool HasElement(TListElement const* e) const;
  int FindIndexOfElement(TListElement const& e) const;
  TListElement* FindEqual(TListElement const& key) const;
  int FindIndexOfEqual(TListElement const& key) const;
  TListElement* FindSmallest() const;
  TListElement* FindGreatest() const;
  TListElement* FindClosestSmaller(TListElement const& key) const;
  TListElement* FindClosestGreater(TListElement const& key) const;
  TListElement* FindEqualOrSmaller(TListElement const& key) const;
  TListElement* FindEqualOrGreater(TListElement const& key) const;
  TListElement* FindFirstThat(bool (*test)(TObject const&, void const*), void const* user) const;
  TListElement* FindLastThat(bool (*test)(TObject const&, void const*), void const* user) const;
  // The next member is taken before each call, so fn may unlink or delete the current one.
  void ForEach(void (*fn)(TObject&, void*), void* user);
  bool IsSorted() const;
  bool IsSortedBackwards() const;
  static bool AreEqual(TDoubleList const& a, TDoubleList const& b, long context);

  // Lists at least this long are sorted through an array of their members.
  static constexpr int kArraySortMinimum = 64;
  // Stable merge sort. Returns the new index of the member that was at index (-1 when lost),
  // or index itself when it named no member.
  int Sort(int index = -1);

  // Seeded: the same seed always gives the same order.
  void Shuffle(int seed);

  void WriteState(TTaggedOutputStream& stream, long context, char const* tag, int index) const;
  bool RestoreState(TTaggedInputStream& stream, long context, char const* tag, int index);

  long context = 0;
  TListElement* head = nullptr;
  TListElement* tail = nullptr;

protected:
  void Link(TListElement* e, TListElement* before);
  void Unlink(TListElement* e);
  void RemoveOwnMembers();
  void AppendClones(TDoubleList const& other, TListElement* before, void* cloneContext);
  TListElement* FindClosest(TListElement const& key, int sign, bool acceptEqual) const;
  TListElement* FindExtreme(int sign) const;
  TListElement* MergeChains(TListElement* a, TListElement* b) const;
  void MergeSortChain();
};

#pragma GCC visibility pop
