// The framework's singly linked list of Cm objects, and the queue (first in, first out) and stack
// (last in, first out) that use it from one end or the other. Adding at either end is constant time;
// everything that looks for a node walks from the head. One thread at a time; the items are held
// under the container's ownership mode.
#pragma once

#include "source/framework/objects/CmContainer.h"

namespace Tolvarine
{
class CmLinkedList : public CmContainer
{
public:
  CmLinkedList() = default;
  CmLinkedList(CmLinkedList const& other);
  CmLinkedList& operator=(CmLinkedList const&) = delete;
  ~CmLinkedList() override;

  FClassID className() const override { return "CmLinkedList"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmLinkedList") || (askBaseClass && CmContainer::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmLinkedList* Clone() const override;

  bool Add(CmObject* object) override { return AddTail(object); }
  bool Remove(CmObject* object) override;
  bool RemoveCurrent(CmIterator* iterator) override;
  // The first occurrence of the object at that position goes, wherever it stands.
  bool RemoveAt(int32 index) override;
  void RemoveAll() override;
  CmObject* At(int32 index) const override;
  CmObject* Find(CmObject const* key) const override;
  bool Contains(CmObject const* key) const override;
  bool ContainsInstance(CmObject const* object) const override;
  uint32 CountEqual(CmObject const* key) const override;
  CmIterator* NewIterator() const override;

  bool AddTail(CmObject* object);
  bool AddHead(CmObject* object);
  // The first node holding that very object.
  bool RemoveObject(CmObject* object);
  // The head's item, not released: the list's reference passes to the caller. Null when empty.
  CmObject* RemoveHead();

  static MetaClass metaClass;

protected:
  struct Node
  {
    Node* next;
    CmObject* item;
  };

  Node* m_head = nullptr;
  Node* m_tail = nullptr;

private:
  friend class CmLinkedListIterator;
};

class CmLinkedListIterator : public CmIterator
{
public:
  explicit CmLinkedListIterator(CmLinkedList const* list) : m_list(list), m_node(list->m_head) {}

  bool IsDone() const override { return m_node == nullptr; }
  CmObject* Next() override;
  // Finds the predecessor from the head; done after the head.
  CmObject* Previous() override;
  CmObject* Current() const override { return m_node ? m_node->item : nullptr; }
  void First() override { m_node = m_list->m_head; }
  void Last() override { m_node = m_list->m_tail; }

private:
  CmLinkedList const* m_list;
  CmLinkedList::Node const* m_node;
};

class CmQueue : public CmLinkedList
{
public:
  CmQueue() = default;
  CmQueue(CmQueue const& other);
  ~CmQueue() override {}

  FClassID className() const override { return "CmQueue"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmQueue") || (askBaseClass && CmLinkedList::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmQueue* Clone() const override;

  // The oldest item leaves with RemoveHead.
  bool Enqueue(CmObject* object) { return AddTail(object); }

  static MetaClass metaClass;
};

class CmStack : public CmLinkedList
{
public:
  CmStack() = default;
  CmStack(CmStack const& other);
  ~CmStack() override {}

  FClassID className() const override { return "CmStack"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmStack") || (askBaseClass && CmLinkedList::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmStack* Clone() const override;

  bool Push(CmObject* object) { return AddHead(object); }
  // The reference passes to the caller.
  CmObject* Pop() { return RemoveHead(); }
  CmObject* Top() const { return m_head ? m_head->item : nullptr; }

  static MetaClass metaClass;
};
} // namespace Tolvarine
