// A B-tree of Cm objects kept in their Compare order (equal keys allowed, a new one behind those equal
// to it), and the dictionary of key/object associations with unique keys built on it. A node has room
// for `order` keys and is split as soon as it holds that many. One thread at a time; the items are
// held under the container's ownership mode.
#pragma once

#include "source/framework/objects/CmContainer.h"

namespace Tolvarine
{
class CmBTreeIterator;

class CmBTree : public CmContainer
{
public:
  static constexpr int32 kMinimumOrder = 3;

  explicit CmBTree(int32 order = kMinimumOrder);
  CmBTree(CmBTree const& other);
  CmBTree& operator=(CmBTree const&) = delete;
  ~CmBTree() override;

  FClassID className() const override { return "CmBTree"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmBTree") || (askBaseClass && CmContainer::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmBTree* Clone() const override;

  bool Add(CmObject* object) override;
  bool Remove(CmObject* object) override;
  bool RemoveCurrent(CmIterator* iterator) override;
  bool RemoveAt(int32 index) override;
  void RemoveAll() override;
  CmObject* Find(CmObject const* key) const override;
  bool Contains(CmObject const* key) const override;
  uint32 CountEqual(CmObject const* key) const override;
  CmIterator* NewIterator() const override;

  int32 GetOrder() const { return m_order; }

  struct Node
  {
    int32 count = 0;
    Node* parent = nullptr;
    CmObject** keys = nullptr;
    // All null in a leaf.
    Node** children = nullptr;

    bool IsLeaf() const { return children[0] == nullptr; }
  };
  // For tests that check the shape.
  Node const* GetRoot() const { return m_root; }

  static MetaClass metaClass;

protected:
  // The key compared equal to `key` found first from the root down, or null; its node and index.
  CmObject* FindFirstEqual(CmObject const* key, Node** node, int32* index) const;
  // Unlinks key `index` of `node` and releases it by the ownership mode.
  void DeleteKey(Node* node, int32 index);
  // Where the very object sits, or false.
  bool FindInstance(CmObject const* object, Node** node, int32* index) const;

private:
  friend class CmBTreeIterator;

  Node* NewNode() const;
  static void FreeNode(Node* node);
  int32 Position(Node const* node, CmObject const* key) const;
  static int32 ChildIndex(Node const* parent, Node const* child);
  static void InsertInto(Node* node, int32 position, CmObject* key, Node* rightChild);
  void SplitFull(Node* node);
  void Rebalance(Node* node);
  bool FindInstanceBelow(Node* node, CmObject const* object, Node** found, int32* index) const;
  static uint32 CountEqualBelow(Node const* node, CmObject const* key);

  int32 m_order;
  int32 m_min;
  Node* m_root = nullptr;
};

class CmBTreeIterator : public CmIterator
{
public:
  explicit CmBTreeIterator(CmBTree const* tree);

  bool IsDone() const override { return m_node == nullptr; }
  CmObject* Next() override;
  CmObject* Previous() override;
  CmObject* Current() const override;
  void First() override;
  void Last() override;

private:
  CmBTree const* m_tree;
  CmBTree::Node const* m_node = nullptr;
  int32 m_index = 0;
};

// A key and an object, neither of them counted by the association.
class CmAssociation : public CmObject
{
public:
  CmAssociation() = default;
  CmAssociation(CmObject* key, CmObject* object) : m_key(key), m_object(object) {}

  FClassID className() const override { return "CmAssociation"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmAssociation") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmObject* Clone() const override;

  bool IsEqual(CmObject const* other) const override;
  int32 Compare(CmObject const* other) const override;
  uint32 Hash(uint32 size) const override;

  CmObject* GetKey() const { return m_key; }
  CmObject* GetObject() const { return m_object; }
  void SetKey(CmObject* key) { m_key = key; }
  void SetObject(CmObject* object) { m_object = object; }

  // Defined with the object archives: the key, then the object, each as a shared object.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  static MetaClass metaClass;

private:
  CmObject* m_key = nullptr;
  CmObject* m_object = nullptr;
};

// Associations kept in the order of their keys, one per key. The dictionary always disposes of its
// associations when they leave it; their keys and objects follow the ownership mode.
class CmBTreeDictionary : public CmBTree
{
public:
  explicit CmBTreeDictionary(int32 order = kMinimumOrder) : CmBTree(order) {}
  CmBTreeDictionary(CmBTreeDictionary const& other);
  ~CmBTreeDictionary() override;

  FClassID className() const override { return "CmBTreeDictionary"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmBTreeDictionary") || (askBaseClass && CmBTree::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmBTreeDictionary* Clone() const override;

  // Only associations whose key is not present yet.
  bool Add(CmObject* object) override;
  bool AddKeyAndObject(CmObject* key, CmObject* object);
  // A copy that shares associations takes the references its own clearing drops: the associations
  // themselves, and their keys and objects in shared mode.
  void CopyFrom(CmContainer const& other) override;
  // By key.
  bool Remove(CmObject* key) override;
  void RemoveAll() override;
  // The key object stored under an equal key.
  CmObject* Find(CmObject const* key) const override;
  bool Contains(CmObject const* key) const override;
  uint32 CountEqual(CmObject const* key) const override;
  CmObject* FindObject(CmObject const* key) const;
  CmAssociation* FindAssociation(CmObject const* key) const;

  static MetaClass metaClass;
};
} // namespace Tolvarine
