#include "source/framework/objects/CmBTree.h"

#include <cstring>
#include <memory>
#include <new>

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmBTree()
{
  return new CmBTree;
}

FUnknown* CreateCmBTreeDictionary()
{
  return new CmBTreeDictionary;
}

FUnknown* CreateCmAssociation()
{
  return new CmAssociation;
}
} // namespace

MetaClass CmBTree::metaClass;
MetaClass CmBTreeDictionary::metaClass;
MetaClass CmAssociation::metaClass;
static bool const g_cmBTreeRegistered =
    RegisterMetaClass(&CmBTree::metaClass, "CmBTree", &CreateCmBTree, nullptr, &CmContainer::metaClass);
static bool const g_cmBTreeDictionaryRegistered =
    RegisterMetaClass(&CmBTreeDictionary::metaClass, "CmBTreeDictionary", &CreateCmBTreeDictionary, nullptr,
                      &CmBTree::metaClass);
static bool const g_cmAssociationRegistered = RegisterMetaClass(
    &CmAssociation::metaClass, "CmAssociation", &CreateCmAssociation, nullptr, &CmObject::metaClass);

CmBTree::CmBTree(int32 order)
    : m_order(order < kMinimumOrder ? kMinimumOrder : order),
      m_min(m_order % 2 ? m_order / 2 : m_order / 2 - 1)
{
}

CmBTree::CmBTree(CmBTree const& other) : CmBTree(other.m_order)
{
  CopyFrom(other);
}

CmBTree::~CmBTree()
{
  CmBTree::RemoveAll();
}

MetaClass const* CmBTree::GetMetaClass() const
{
  return &metaClass;
}

CmBTree* CmBTree::Clone() const
{
  return new CmBTree(*this);
}

CmBTree::Node* CmBTree::NewNode() const
{
  // One block per node: the node, then its keys, then its children, all cleared.
  size_t const bytes =
      sizeof(Node) + sizeof(CmObject*) * size_t(m_order) + sizeof(Node*) * (size_t(m_order) + 1);
  void* block = ::operator new(bytes);
  std::memset(block, 0, bytes);
  auto* node = new (block) Node;
  node->keys = reinterpret_cast<CmObject**>(node + 1);
  node->children = reinterpret_cast<Node**>(node->keys + m_order);
  return node;
}

void CmBTree::FreeNode(Node* node)
{
  node->~Node();
  ::operator delete(node);
}

int32 CmBTree::Position(Node const* node, CmObject const* key) const
{
  int32 const count = node->count;
  if (count == 0 || key->Compare(node->keys[0]) < 0)
    return 0;
  if (key->Compare(node->keys[count - 1]) >= 0)
    return count;
  for (int32 i = count - 1; i >= 1; --i)
  {
    if (key->Compare(node->keys[i - 1]) >= 0)
      return i;
  }
  return 0;
}

int32 CmBTree::ChildIndex(Node const* parent, Node const* child)
{
  int32 at = 0;
  while (at < parent->count && parent->children[at] != child)
    ++at;
  return at;
}

void CmBTree::InsertInto(Node* node, int32 position, CmObject* key, Node* rightChild)
{
  for (int32 i = node->count; i > position; --i)
  {
    node->keys[i] = node->keys[i - 1];
    node->children[i + 1] = node->children[i];
  }
  node->keys[position] = key;
  node->children[position + 1] = rightChild;
  if (rightChild)
    rightChild->parent = node;
  ++node->count;
}

void CmBTree::SplitFull(Node* node)
{
  while (node->count == m_order)
  {
    int32 const middle = m_order / 2;
    CmObject* middleKey = node->keys[middle];
    Node* sibling = NewNode();
    int32 const moved = node->count - middle - 1;
    for (int32 k = 0; k < moved; ++k)
    {
      sibling->keys[k] = node->keys[middle + 1 + k];
      node->keys[middle + 1 + k] = nullptr;
    }
    for (int32 k = 0; k <= moved; ++k)
    {
      Node* child = node->children[middle + 1 + k];
      sibling->children[k] = child;
      node->children[middle + 1 + k] = nullptr;
      if (child)
        child->parent = sibling;
    }
    node->keys[middle] = nullptr;
    sibling->count = moved;
    node->count = middle;

    Node* parent = node->parent;
    if (!parent)
    {
      m_root = NewNode();
      m_root->keys[0] = middleKey;
      m_root->children[0] = node;
      m_root->children[1] = sibling;
      m_root->count = 1;
      node->parent = m_root;
      sibling->parent = m_root;
      return;
    }
    // The slot right of the node that split: a search by Compare could land elsewhere among keys
    // equal to the middle one.
    InsertInto(parent, ChildIndex(parent, node), middleKey, sibling);
    node = parent;
  }
}

bool CmBTree::Add(CmObject* object)
{
  if (!object)
    return false;
  if (!m_root)
  {
    m_root = NewNode();
    m_root->keys[0] = object;
    m_root->count = 1;
  }
  else
  {
    Node* node = m_root;
    while (!node->IsLeaf())
      node = node->children[Position(node, object)];
    InsertInto(node, Position(node, object), object, nullptr);
    SplitFull(node);
  }
  RetainElement(object);
  ++m_size;
  return true;
}

CmObject* CmBTree::FindFirstEqual(CmObject const* key, Node** node, int32* index) const
{
  if (!key)
    return nullptr;
  Node* current = m_root;
  while (current)
  {
    // The keys ascend: the first equal one comes before any greater one, and without an equal one
    // the first greater one names the child to descend to.
    int32 i = 0;
    for (; i < current->count; ++i)
    {
      int32 const order = key->Compare(current->keys[i]);
      if (order == 0)
      {
        if (node)
          *node = current;
        if (index)
          *index = i;
        return current->keys[i];
      }
      if (order < 0)
        break;
    }
    current = current->children[i];
  }
  return nullptr;
}

bool CmBTree::FindInstanceBelow(Node* node, CmObject const* object, Node** found, int32* index) const
{
  for (int32 i = 0; i <= node->count; ++i)
  {
    if (i < node->count && node->keys[i] == object)
    {
      *found = node;
      *index = i;
      return true;
    }
    // Equal keys may lie on either side of a separator equal to them.
    Node* child = node->children[i];
    if (child && (i == 0 || object->Compare(node->keys[i - 1]) >= 0) &&
        (i == node->count || object->Compare(node->keys[i]) <= 0) &&
        FindInstanceBelow(child, object, found, index))
      return true;
  }
  return false;
}

bool CmBTree::FindInstance(CmObject const* object, Node** node, int32* index) const
{
  return object && m_root && FindInstanceBelow(m_root, object, node, index);
}

void CmBTree::DeleteKey(Node* node, int32 index)
{
  CmObject* removed = node->keys[index];
  if (!node->IsLeaf())
  {
    Node* leaf = node->children[index + 1];
    while (!leaf->IsLeaf())
      leaf = leaf->children[0];
    node->keys[index] = leaf->keys[0];
    node = leaf;
    index = 0;
  }
  for (int32 i = index; i < node->count - 1; ++i)
    node->keys[i] = node->keys[i + 1];
  node->keys[--node->count] = nullptr;
  Rebalance(node);
  --m_size;
  // Last, so that whatever the release runs finds the tree whole.
  ReleaseElement(removed);
}

void CmBTree::Rebalance(Node* node)
{
  for (;;)
  {
    if (node == m_root)
    {
      if (node->count == 0)
      {
        m_root = node->children[0];
        if (m_root)
          m_root->parent = nullptr;
        FreeNode(node);
      }
      return;
    }
    if (node->count >= m_min)
      return;
    Node* parent = node->parent;
    int32 const j = ChildIndex(parent, node);
    if (j < parent->count)
    {
      Node* right = parent->children[j + 1];
      node->keys[node->count] = parent->keys[j];
      node->children[node->count + 1] = right->children[0];
      if (right->children[0])
        right->children[0]->parent = node;
      ++node->count;
      if (right->count > m_min)
      {
        parent->keys[j] = right->keys[0];
        for (int32 i = 0; i < right->count - 1; ++i)
          right->keys[i] = right->keys[i + 1];
        for (int32 i = 0; i < right->count; ++i)
          right->children[i] = right->children[i + 1];
        --right->count;
        right->keys[right->count] = nullptr;
        right->children[right->count + 1] = nullptr;
        return;
      }
      for (int32 i = 0; i < right->count; ++i)
      {
        node->keys[node->count] = right->keys[i];
        Node* child = right->children[i + 1];
        node->children[node->count + 1] = child;
        if (child)
          child->parent = node;
        ++node->count;
      }
      FreeNode(right);
      for (int32 i = j; i < parent->count - 1; ++i)
      {
        parent->keys[i] = parent->keys[i + 1];
        parent->children[i + 1] = parent->children[i + 2];
      }
      --parent->count;
      parent->keys[parent->count] = nullptr;
      parent->children[parent->count + 1] = nullptr;
    }
    else
    {
      Node* left = parent->children[j - 1];
      if (left->count > m_min)
      {
        for (int32 i = node->count; i > 0; --i)
          node->keys[i] = node->keys[i - 1];
        for (int32 i = node->count + 1; i > 0; --i)
          node->children[i] = node->children[i - 1];
        node->keys[0] = parent->keys[j - 1];
        Node* moved = left->children[left->count];
        node->children[0] = moved;
        if (moved)
          moved->parent = node;
        ++node->count;
        parent->keys[j - 1] = left->keys[left->count - 1];
        left->keys[left->count - 1] = nullptr;
        left->children[left->count] = nullptr;
        --left->count;
        return;
      }
      left->keys[left->count] = parent->keys[j - 1];
      left->children[left->count + 1] = node->children[0];
      if (node->children[0])
        node->children[0]->parent = left;
      ++left->count;
      for (int32 i = 0; i < node->count; ++i)
      {
        left->keys[left->count] = node->keys[i];
        Node* child = node->children[i + 1];
        left->children[left->count + 1] = child;
        if (child)
          child->parent = left;
        ++left->count;
      }
      FreeNode(node);
      --parent->count;
      parent->keys[parent->count] = nullptr;
      parent->children[parent->count + 1] = nullptr;
    }
    node = parent;
  }
}

bool CmBTree::Remove(CmObject* object)
{
  Node* node = nullptr;
  int32 index = 0;
  if (!FindFirstEqual(object, &node, &index))
    return false;
  DeleteKey(node, index);
  return true;
}

bool CmBTree::RemoveCurrent(CmIterator* iterator)
{
  CmObject* current = iterator ? iterator->Current() : nullptr;
  Node* node = nullptr;
  int32 index = 0;
  if (!FindInstance(current, &node, &index))
    return false;
  DeleteKey(node, index);
  return true;
}

bool CmBTree::RemoveAt(int32 index)
{
  CmObject* item = At(index);
  Node* node = nullptr;
  int32 at = 0;
  if (!FindInstance(item, &node, &at))
    return false;
  DeleteKey(node, at);
  return true;
}

void CmBTree::RemoveAll()
{
  Node* node = m_root;
  m_root = nullptr;
  m_size = 0;
  // Depth first without a stack: descend, and free a node once its children are gone. Each key is
  // released once, by the mode: another holder of an owned key keeps a live object.
  while (node)
  {
    Node* child = nullptr;
    for (int32 i = 0; i <= node->count && !child; ++i)
    {
      child = node->children[i];
      node->children[i] = nullptr;
    }
    if (child)
    {
      node = child;
      continue;
    }
    Node* parent = node->parent;
    for (int32 i = 0; i < node->count; ++i)
      ReleaseElement(node->keys[i]);
    FreeNode(node);
    node = parent;
  }
}

CmObject* CmBTree::Find(CmObject const* key) const
{
  return FindFirstEqual(key, nullptr, nullptr);
}

bool CmBTree::Contains(CmObject const* key) const
{
  return Find(key) != nullptr;
}

uint32 CmBTree::CountEqualBelow(Node const* node, CmObject const* key)
{
  uint32 count = 0;
  for (int32 i = 0; i <= node->count; ++i)
  {
    if (node->children[i])
      count += CountEqualBelow(node->children[i], key);
    if (i < node->count && key->Compare(node->keys[i]) == 0)
      ++count;
  }
  return count;
}

uint32 CmBTree::CountEqual(CmObject const* key) const
{
  return key && m_root ? CountEqualBelow(m_root, key) : 0;
}

CmIterator* CmBTree::NewIterator() const
{
  return new CmBTreeIterator(this);
}

CmBTreeIterator::CmBTreeIterator(CmBTree const* tree) : m_tree(tree)
{
  First();
}

void CmBTreeIterator::First()
{
  m_node = m_tree->m_root;
  m_index = 0;
  while (m_node && !m_node->IsLeaf())
    m_node = m_node->children[0];
}

void CmBTreeIterator::Last()
{
  m_node = m_tree->m_root;
  while (m_node && !m_node->IsLeaf())
    m_node = m_node->children[m_node->count];
  m_index = m_node ? m_node->count - 1 : 0;
}

CmObject* CmBTreeIterator::Current() const
{
  return m_node ? m_node->keys[m_index] : nullptr;
}

CmObject* CmBTreeIterator::Next()
{
  if (!m_node)
    return nullptr;
  CmObject* current = m_node->keys[m_index];
  if (CmBTree::Node const* child = m_node->children[m_index + 1])
  {
    while (!child->IsLeaf())
      child = child->children[0];
    m_node = child;
    m_index = 0;
    return current;
  }
  if (m_index < m_node->count - 1)
  {
    ++m_index;
    return current;
  }
  CmBTree::Node const* node = m_node;
  for (;;)
  {
    CmBTree::Node const* parent = node->parent;
    if (!parent)
    {
      m_node = nullptr;
      m_index = 0;
      return current;
    }
    int32 const at = CmBTree::ChildIndex(parent, node);
    if (at < parent->count)
    {
      m_node = parent;
      m_index = at;
      return current;
    }
    node = parent;
  }
}

CmObject* CmBTreeIterator::Previous()
{
  if (!m_node)
    return nullptr;
  CmObject* current = m_node->keys[m_index];
  if (CmBTree::Node const* child = m_node->children[m_index])
  {
    while (!child->IsLeaf())
      child = child->children[child->count];
    m_node = child;
    m_index = child->count - 1;
    return current;
  }
  if (m_index >= 1)
  {
    --m_index;
    return current;
  }
  CmBTree::Node const* node = m_node;
  for (;;)
  {
    CmBTree::Node const* parent = node->parent;
    if (!parent)
    {
      m_node = nullptr;
      m_index = 0;
      return current;
    }
    int32 const at = CmBTree::ChildIndex(parent, node);
    if (at >= 1)
    {
      m_node = parent;
      m_index = at - 1;
      return current;
    }
    node = parent;
  }
}

bool CmAssociation::IsEqual(CmObject const* other) const
{
  if (!m_key || !other || !other->isTypeOf("CmAssociation", true))
    return false;
  return m_key->IsEqual(static_cast<CmAssociation const*>(other)->m_key);
}

int32 CmAssociation::Compare(CmObject const* other) const
{
  if (!m_key || !other || !other->isTypeOf("CmAssociation", true))
    return -1;
  return m_key->Compare(static_cast<CmAssociation const*>(other)->m_key);
}

uint32 CmAssociation::Hash(uint32 size) const
{
  return m_key ? m_key->Hash(size) : CmObject::Hash(size);
}

MetaClass const* CmAssociation::GetMetaClass() const
{
  return &metaClass;
}

CmObject* CmAssociation::Clone() const
{
  return new CmAssociation(m_key ? m_key->Clone() : nullptr, m_object ? m_object->Clone() : nullptr);
}

CmBTreeDictionary::CmBTreeDictionary(CmBTreeDictionary const& other) : CmBTree(other.GetOrder())
{
  CopyFrom(other);
}

CmBTreeDictionary::~CmBTreeDictionary()
{
  CmBTreeDictionary::RemoveAll();
}

MetaClass const* CmBTreeDictionary::GetMetaClass() const
{
  return &metaClass;
}

CmBTreeDictionary* CmBTreeDictionary::Clone() const
{
  return new CmBTreeDictionary(*this);
}

CmAssociation* CmBTreeDictionary::FindAssociation(CmObject const* key) const
{
  if (!key)
    return nullptr;
  CmAssociation probe(const_cast<CmObject*>(key), nullptr);
  return static_cast<CmAssociation*>(CmBTree::Find(&probe));
}

bool CmBTreeDictionary::Add(CmObject* object)
{
  if (!object || !object->isTypeOf("CmAssociation", true))
    return false;
  CmObject* key = static_cast<CmAssociation*>(object)->GetKey();
  if (!key || FindAssociation(key))
    return false;
  return CmBTree::Add(object);
}

bool CmBTreeDictionary::AddKeyAndObject(CmObject* key, CmObject* object)
{
  auto* association = new CmAssociation(key, object);
  if (!key || FindAssociation(key))
  {
    association->release();
    return false;
  }
  CmBTree::Add(association);
  // A shared dictionary took a reference of its own: the one made here would never be dropped.
  if (GetOwnership() == 2)
    association->release();
  return true;
}

void CmBTreeDictionary::CopyFrom(CmContainer const& other)
{
  if (&other == this)
    return;
  SetOwnership(other.GetOwnership());
  uint16 const mode = GetOwnership();
  std::unique_ptr<CmIterator> it(other.NewIterator());
  while (!it->IsDone())
  {
    CmObject* item = it->Next();
    if (mode == kOwning)
    {
      CmObject* copy = item->Clone();
      if (!copy || Add(copy))
        continue;
      if (copy->isTypeOf("CmAssociation", true))
      {
        auto* refused = static_cast<CmAssociation*>(copy);
        if (refused->GetKey())
          refused->GetKey()->release();
        if (refused->GetObject())
          refused->GetObject()->release();
      }
      copy->release();
      continue;
    }
    if (!Add(item))
      continue;
    auto* association = static_cast<CmAssociation*>(item);
    if (mode != kShared)
    {
      association->addRef();
      continue;
    }
    association->GetKey()->addRef();
    if (association->GetObject())
      association->GetObject()->addRef();
  }
}

bool CmBTreeDictionary::Remove(CmObject* key)
{
  if (!key)
    return false;
  CmAssociation probe(const_cast<CmObject*>(key), nullptr);
  Node* node = nullptr;
  int32 index = 0;
  auto* association = static_cast<CmAssociation*>(FindFirstEqual(&probe, &node, &index));
  if (!association)
    return false;
  CmObject* storedKey = association->GetKey();
  CmObject* object = association->GetObject();
  uint16 const mode = GetOwnership();
  // Modes 1 and 2 release the association with the key; the others hold it as their own all the same.
  DeleteKey(node, index);
  if (mode != 1 && mode != 2)
    association->release();
  if (storedKey)
    ReleaseElement(storedKey);
  if (object)
    ReleaseElement(object);
  return true;
}

void CmBTreeDictionary::RemoveAll()
{
  uint16 const mode = GetOwnership();
  if (mode == 1 || mode == 2)
  {
    CmIterator* iterator = NewIterator();
    while (!iterator->IsDone())
    {
      auto* association = static_cast<CmAssociation*>(iterator->Next());
      if (association->GetKey())
        ReleaseElement(association->GetKey());
      if (association->GetObject())
        ReleaseElement(association->GetObject());
    }
    delete iterator;
  }
  // The associations are cleared as an owning tree clears its keys: each released once.
  SetOwnership(1);
  CmBTree::RemoveAll();
  SetOwnership(mode == 1 || mode == 2 ? mode : 0);
}

CmObject* CmBTreeDictionary::Find(CmObject const* key) const
{
  CmAssociation* association = FindAssociation(key);
  return association ? association->GetKey() : nullptr;
}

CmObject* CmBTreeDictionary::FindObject(CmObject const* key) const
{
  CmAssociation* association = FindAssociation(key);
  return association ? association->GetObject() : nullptr;
}

bool CmBTreeDictionary::Contains(CmObject const* key) const
{
  return FindAssociation(key) != nullptr;
}

uint32 CmBTreeDictionary::CountEqual(CmObject const* key) const
{
  if (!key)
    return 0;
  CmAssociation probe(const_cast<CmObject*>(key), nullptr);
  return CmBTree::CountEqual(&probe);
}
} // namespace Tolvarine
