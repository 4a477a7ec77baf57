#include "source/framework/objects/CmLinkedList.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmLinkedList()
{
  return new CmLinkedList;
}

FUnknown* CreateCmQueue()
{
  return new CmQueue;
}

FUnknown* CreateCmStack()
{
  return new CmStack;
}
} // namespace

MetaClass CmLinkedList::metaClass;
MetaClass CmQueue::metaClass;
MetaClass CmStack::metaClass;
static bool const g_cmLinkedListRegistered = RegisterMetaClass(
    &CmLinkedList::metaClass, "CmLinkedList", &CreateCmLinkedList, nullptr, &CmContainer::metaClass);
static bool const g_cmQueueRegistered =
    RegisterMetaClass(&CmQueue::metaClass, "CmQueue", &CreateCmQueue, nullptr, &CmLinkedList::metaClass);
static bool const g_cmStackRegistered =
    RegisterMetaClass(&CmStack::metaClass, "CmStack", &CreateCmStack, nullptr, &CmLinkedList::metaClass);

CmLinkedList::CmLinkedList(CmLinkedList const& other) : CmContainer(other)
{
  CopyFrom(other);
}

CmLinkedList::~CmLinkedList()
{
  CmLinkedList::RemoveAll();
}

MetaClass const* CmLinkedList::GetMetaClass() const
{
  return &metaClass;
}

CmLinkedList* CmLinkedList::Clone() const
{
  return new CmLinkedList(*this);
}

bool CmLinkedList::AddTail(CmObject* object)
{
  if (!object)
    return false;
  auto* node = new Node{nullptr, object};
  if (m_tail)
    m_tail->next = node;
  else
    m_head = node;
  m_tail = node;
  RetainElement(object);
  ++m_size;
  return true;
}

bool CmLinkedList::AddHead(CmObject* object)
{
  if (!object)
    return false;
  auto* node = new Node{m_head, object};
  m_head = node;
  if (!m_tail)
    m_tail = node;
  RetainElement(object);
  ++m_size;
  return true;
}

bool CmLinkedList::RemoveObject(CmObject* object)
{
  if (!object)
    return false;
  Node* previous = nullptr;
  Node* node = m_head;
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
    m_head = node->next;
  if (m_tail == node)
    m_tail = previous;
  delete node;
  --m_size;
  ReleaseElement(object);
  return true;
}

CmObject* CmLinkedList::RemoveHead()
{
  Node* node = m_head;
  if (!node)
    return nullptr;
  m_head = node->next;
  if (!m_head)
    m_tail = nullptr;
  CmObject* item = node->item;
  delete node;
  --m_size;
  return item;
}

bool CmLinkedList::Remove(CmObject* object)
{
  return object && m_head && RemoveObject(object);
}

bool CmLinkedList::RemoveCurrent(CmIterator* iterator)
{
  CmObject* current = iterator ? iterator->Current() : nullptr;
  return current && RemoveObject(current);
}

bool CmLinkedList::RemoveAt(int32 index)
{
  CmObject* item = At(index);
  return item && RemoveObject(item);
}

void CmLinkedList::RemoveAll()
{
  // Emptied first, so that whatever a release runs sees an empty list.
  Node* node = m_head;
  m_head = m_tail = nullptr;
  m_size = 0;
  while (node)
  {
    Node* next = node->next;
    ReleaseElement(node->item);
    delete node;
    node = next;
  }
}

CmObject* CmLinkedList::At(int32 index) const
{
  if (index < 0 || index >= m_size)
    return nullptr;
  Node const* node = m_head;
  for (int32 i = 0; node && i < index; ++i)
    node = node->next;
  return node ? node->item : nullptr;
}

CmObject* CmLinkedList::Find(CmObject const* key) const
{
  if (!key)
    return nullptr;
  for (Node const* node = m_head; node; node = node->next)
    if (node->item->IsEqual(key))
      return node->item;
  return nullptr;
}

bool CmLinkedList::Contains(CmObject const* key) const
{
  return Find(key) != nullptr;
}

bool CmLinkedList::ContainsInstance(CmObject const* object) const
{
  if (!object)
    return false;
  for (Node const* node = m_head; node; node = node->next)
    if (node->item == object)
      return true;
  return false;
}

uint32 CmLinkedList::CountEqual(CmObject const* key) const
{
  if (!key)
    return 0;
  uint32 count = 0;
  for (Node const* node = m_head; node; node = node->next)
    if (node->item->IsEqual(key))
      ++count;
  return count;
}

CmIterator* CmLinkedList::NewIterator() const
{
  return new CmLinkedListIterator(this);
}

CmObject* CmLinkedListIterator::Next()
{
  if (!m_node)
    return nullptr;
  CmObject* item = m_node->item;
  m_node = m_node->next;
  return item;
}

CmObject* CmLinkedListIterator::Previous()
{
  if (!m_node)
    return nullptr;
  CmObject* item = m_node->item;
  CmLinkedList::Node const* previous = nullptr;
  for (CmLinkedList::Node const* node = m_list->m_head; node && node != m_node; node = node->next)
    previous = node;
  m_node = previous;
  return item;
}

CmQueue::CmQueue(CmQueue const& other) : CmLinkedList()
{
  CopyFrom(other);
}

MetaClass const* CmQueue::GetMetaClass() const
{
  return &metaClass;
}

CmQueue* CmQueue::Clone() const
{
  return new CmQueue(*this);
}

CmStack::CmStack(CmStack const& other) : CmLinkedList()
{
  CopyFrom(other);
}

MetaClass const* CmStack::GetMetaClass() const
{
  return &metaClass;
}

CmStack* CmStack::Clone() const
{
  return new CmStack(*this);
}
} // namespace Tolvarine
