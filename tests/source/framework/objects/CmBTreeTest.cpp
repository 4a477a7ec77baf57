#include "source/framework/objects/CmBTree.h"
#include "source/framework/CountedItem.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>

namespace Tolvarine
{
namespace
{
using Node = CmBTree::Node;

int32 ValueOf(CmObject const* object)
{
  auto const* item = TCountedItem::AsItem(object);
  return item ? item->value() : -1;
}

// Walks the tree under a node: the shape rules, the parent links and the keys in order, matched
// against the expected values as they come. Plain checks: this runs after every step of the random
// tests. Empty when all holds.
struct TTreeWalk
{
  CmBTree const& tree;
  std::multiset<int32>::const_iterator expected;
  std::multiset<int32>::const_iterator expectedEnd;
  int32 leafDepth = -1;
  int32 keys = 0;
  std::string error;

  bool Fail(std::string what)
  {
    error = std::move(what);
    return false;
  }

  bool Key(CmObject const* key)
  {
    ++keys;
    if (expected == expectedEnd)
      return Fail("more keys than expected");
    // Every key of these trees is a counted item.
    int32 const value = static_cast<TCountedItem const*>(key)->value();
    if (value != *expected)
      return Fail("key " + std::to_string(value) + " where " + std::to_string(*expected) + " belongs");
    ++expected;
    return true;
  }

  bool Below(Node const* node, Node const* parent, int32 depth)
  {
    if (node->parent != parent)
      return Fail("a wrong parent link at depth " + std::to_string(depth));
    if (node->count > tree.GetOrder() - 1)
      return Fail("an overfull node at depth " + std::to_string(depth));
    // Every node but the root holds at least half the order's keys, rounded down, less one when even.
    int32 const order = tree.GetOrder();
    if (parent && node->count < (order % 2 ? order / 2 : order / 2 - 1))
      return Fail("an underfull node at depth " + std::to_string(depth));
    if (!parent && node->count < 1)
      return Fail("a root without keys");
    if (node->IsLeaf())
    {
      for (int32 i = 0; i <= node->count; ++i)
        if (node->children[i])
          return Fail("a leaf with a child");
      if (leafDepth < 0)
        leafDepth = depth;
      if (depth != leafDepth)
        return Fail("leaves at depths " + std::to_string(leafDepth) + " and " + std::to_string(depth));
      for (int32 i = 0; i < node->count; ++i)
        if (!Key(node->keys[i]))
          return false;
      return true;
    }
    for (int32 i = 0; i <= node->count; ++i)
    {
      if (!node->children[i])
        return Fail("an inner node without child " + std::to_string(i));
      if (!Below(node->children[i], node, depth + 1) || (i < node->count && !Key(node->keys[i])))
        return false;
    }
    return true;
  }
};

// The invariants, and the keys in order against what the tree should hold; the iterator too when asked.
std::string TreeFault(CmBTree const& tree, std::multiset<int32> const& expected, bool iterate = true)
{
  TTreeWalk walk{tree, expected.begin(), expected.end(), -1, 0, {}};
  if (tree.GetRoot() && !walk.Below(tree.GetRoot(), nullptr, 0))
    return walk.error;
  if (walk.expected != expected.end())
    return "fewer keys than expected";
  if (walk.keys != tree.GetCount())
    return "count " + std::to_string(tree.GetCount()) + " for " + std::to_string(walk.keys) + " keys";
  if (iterate && ItemValues(tree) != std::vector<int32>(expected.begin(), expected.end()))
    return "the iterator strays from the order";
  return {};
}

void CheckTree(CmBTree const& tree, std::multiset<int32> const& expected)
{
  ASSERT_EQ(TreeFault(tree, expected), "");
}

class CmBTreeRandomTest : public ::testing::TestWithParam<int32>
{
};

TEST_P(CmBTreeRandomTest, InsertionsAndDeletionsKeepTheInvariants)
{
  int32 const order = GetParam();
  int32 const live = TCountedItem::Live();
  std::mt19937 random(uint32(1000 + order));
  std::uniform_int_distribution<int32> value(0, 2499);
  CmBTree tree(order);
  tree.SetOwnership(CmContainer::kOwning);
  std::multiset<int32> expected;
  // 10,000 insertions with removals mixed in, then removals (and a few insertions) down to 1,000 keys.
  int32 inserted = 0;
  for (int32 step = 0; inserted < 10000 || expected.size() > 1000; ++step)
  {
    bool const growing = inserted < 10000 ? random() % 4 != 0 : random() % 8 == 0;
    int32 const v = value(random);
    if (growing)
    {
      ASSERT_TRUE(tree.Add(new TCountedItem(v)));
      expected.insert(v);
      ++inserted;
    }
    else
    {
      TCountedItem key(v);
      bool const present = expected.count(v) != 0;
      ASSERT_EQ(tree.Remove(&key), present);
      if (present)
        expected.erase(expected.find(v));
    }
    // The iterator's walk is checked less often: it is what makes the run long.
    std::string const fault = TreeFault(tree, expected, step % 64 == 0);
    ASSERT_EQ(fault, "") << "at step " << step;
  }
  // Whatever is left goes by position and by iterator.
  while (!tree.IsEmpty())
  {
    int32 const at = int32(random() % uint32(tree.GetCount()));
    int32 const v = ValueOf(tree.At(at));
    if (at % 2)
    {
      ASSERT_TRUE(tree.RemoveAt(at));
    }
    else
    {
      std::unique_ptr<CmIterator> it(tree.NewIterator());
      it->SkipForward(at);
      ASSERT_TRUE(tree.RemoveCurrent(it.get()));
    }
    expected.erase(expected.find(v));
    std::string const fault = TreeFault(tree, expected, tree.GetCount() % 64 == 0);
    ASSERT_EQ(fault, "") << "with " << tree.GetCount() << " keys left";
  }
  EXPECT_EQ(tree.GetRoot(), nullptr);
  EXPECT_EQ(TCountedItem::Live(), live);
}

INSTANTIATE_TEST_SUITE_P(Orders, CmBTreeRandomTest, ::testing::Values(3, 4, 5, 8));

TEST(CmBTreeTest, AscendingKeysInOrderThree)
{
  std::vector<std::unique_ptr<TCountedItem, void (*)(TCountedItem*)>> items;
  CmBTree tree;
  EXPECT_EQ(tree.GetOrder(), 3);
  std::multiset<int32> expected;
  for (int32 v = 1; v <= 7; ++v)
  {
    items.emplace_back(new TCountedItem(v), [](TCountedItem* item) { item->release(); });
    tree.Add(items.back().get());
    expected.insert(v);
    CheckTree(tree, expected);
  }
  std::unique_ptr<CmIterator> it(tree.NewIterator());
  it->Last();
  EXPECT_EQ(ValueOf(it->Current()), 7);
  // Removing in any order empties it, no node below its minimum on the way.
  for (int32 v : {4, 1, 7, 2, 6, 3, 5})
  {
    TCountedItem key(v);
    EXPECT_TRUE(tree.Remove(&key));
    expected.erase(v);
    CheckTree(tree, expected);
  }
  EXPECT_EQ(tree.GetRoot(), nullptr);
  EXPECT_EQ(tree.GetCount(), 0);
}

TEST(CmBTreeTest, OrderFourSplitsAtFourKeysMovingTheThirdUp)
{
  std::vector<TCountedItem> items;
  items.reserve(4);
  CmBTree tree(4);
  for (int32 v = 1; v <= 3; ++v)
  {
    items.emplace_back(v);
    tree.Add(&items.back());
  }
  ASSERT_TRUE(tree.GetRoot()->IsLeaf());
  EXPECT_EQ(tree.GetRoot()->count, 3);
  items.emplace_back(4);
  tree.Add(&items.back());
  Node const* root = tree.GetRoot();
  ASSERT_EQ(root->count, 1);
  EXPECT_EQ(ValueOf(root->keys[0]), 3);
  EXPECT_EQ(root->children[0]->count, 2);
  EXPECT_EQ(root->children[1]->count, 1);
  EXPECT_EQ(CmBTree(1).GetOrder(), 3) << "orders below 3 become 3";
  tree.RemoveAll();
}

TEST(CmBTreeTest, EqualKeysGoBehindAndTheFirstFoundFromTheRootGoes)
{
  TCountedItem first(5), second(5), other(2);
  CmBTree tree;
  tree.Add(&first);
  tree.Add(&other);
  tree.Add(&second);
  std::unique_ptr<CmIterator> it(tree.NewIterator());
  EXPECT_EQ(it->Next(), &other);
  EXPECT_EQ(it->Next(), &first);
  EXPECT_EQ(it->Next(), &second);
  TCountedItem key(5);
  EXPECT_EQ(tree.CountEqual(&key), 2u);
  // The split put the first 5 into the root.
  EXPECT_EQ(tree.GetRoot()->keys[0], &first);
  EXPECT_EQ(tree.Find(&key), &first);
  EXPECT_TRUE(tree.Remove(&key));
  EXPECT_FALSE(tree.ContainsInstance(&first));
  EXPECT_TRUE(tree.ContainsInstance(&second));
  tree.RemoveAll();
}

TEST(CmBTreeTest, ClearingReleasesEachKeyOnce)
{
  // Owning: a key held elsewhere too outlives the tree; one held by the tree alone does not.
  for (uint16 mode : {uint16(1), uint16(2), uint16(0)})
  {
    SCOPED_TRACE(mode);
    int32 const live = TCountedItem::Live();
    auto* kept = new TCountedItem(1);
    auto* alone = new TCountedItem(2);
    {
      CmBTree tree;
      tree.SetOwnership(mode);
      tree.Add(kept);
      tree.Add(alone);
      if (mode == 1)
        kept->addRef();
      if (mode != 1)
        alone->release();
      tree.RemoveAll();
      EXPECT_EQ(tree.GetCount(), 0);
      EXPECT_EQ(tree.GetRoot(), nullptr);
      EXPECT_EQ(kept->getRefCount(), 1);
      // A referencing tree destroys nothing: the test let go of the second key itself.
      EXPECT_EQ(TCountedItem::Live(), live + 1);
    }
    kept->release();
    EXPECT_EQ(TCountedItem::Live(), live);
  }
}

TEST(CmBTreeTest, CopiesKeepTheOrderAndTheirClass)
{
  std::vector<TCountedItem> items;
  for (int32 v : {9, 2, 7, 4, 4, 1})
    items.emplace_back(v);
  CmBTree tree(5);
  tree.SetOwnership(CmContainer::kShared);
  for (TCountedItem& item : items)
    tree.Add(&item);
  CmBTree* copy = tree.Clone();
  EXPECT_EQ(copy->GetOrder(), 5);
  EXPECT_EQ(ItemValues(*copy), (std::vector<int32>{1, 2, 4, 4, 7, 9}));
  EXPECT_EQ(items[0].getRefCount(), 3);
  copy->release();
  tree.RemoveAll();
  EXPECT_EQ(items[0].getRefCount(), 1);
}

TEST(CmAssociationTest, WithoutAKeyNothingIsEqual)
{
  TCountedItem key(3), object(4);
  CmAssociation empty;
  CmAssociation same(&key, &object), twin(&key, nullptr);
  EXPECT_FALSE(empty.IsEqual(&same));
  EXPECT_EQ(empty.Compare(&same), -1);
  EXPECT_EQ(empty.Hash(1000), uint32((reinterpret_cast<uintptr_t>(&empty) >> 4) % 1000));
  EXPECT_TRUE(same.IsEqual(&twin));
  EXPECT_EQ(same.Compare(&twin), 0);
  EXPECT_FALSE(same.IsEqual(&key)) << "not an association";
  EXPECT_EQ(same.Compare(&key), -1);
  EXPECT_EQ(same.Hash(10), 3u);

  int32 const live = TCountedItem::Live();
  auto* clone = static_cast<CmAssociation*>(same.Clone());
  EXPECT_EQ(TCountedItem::Live(), live + 2);
  EXPECT_NE(clone->GetKey(), &key);
  EXPECT_EQ(ValueOf(clone->GetObject()), 4);
  clone->GetKey()->release();
  clone->GetObject()->release();
  clone->release();
  EXPECT_EQ(key.getRefCount(), 1) << "an association counts nothing";
}

TEST(CmBTreeDictionaryTest, KeysAreUniqueAndLookupsGoByKey)
{
  TCountedItem a(1), again(1), b(2), objectA(10), objectB(20);
  CmBTreeDictionary dictionary;
  EXPECT_TRUE(dictionary.AddKeyAndObject(&a, &objectA));
  EXPECT_FALSE(dictionary.AddKeyAndObject(&again, &objectB));
  CmAssociation duplicate(&again, &objectB);
  EXPECT_FALSE(dictionary.Add(&duplicate));
  EXPECT_EQ(duplicate.getRefCount(), 1) << "a refused association stays with the caller";
  EXPECT_FALSE(dictionary.Add(&b)) << "not an association";
  EXPECT_FALSE(dictionary.AddKeyAndObject(nullptr, &objectB));
  EXPECT_TRUE(dictionary.AddKeyAndObject(&b, &objectB));

  EXPECT_EQ(dictionary.GetCount(), 2);
  EXPECT_EQ(dictionary.FindObject(&again), &objectA);
  EXPECT_EQ(dictionary.Find(&again), &a);
  ASSERT_NE(dictionary.FindAssociation(&b), nullptr);
  EXPECT_EQ(dictionary.FindAssociation(&b)->GetObject(), &objectB);
  EXPECT_TRUE(dictionary.Contains(&again));
  EXPECT_EQ(dictionary.CountEqual(&again), 1u);
  EXPECT_EQ(dictionary.FindObject(&objectA), nullptr);
  EXPECT_EQ(dictionary.FindObject(nullptr), nullptr);
  std::unique_ptr<CmIterator> it(dictionary.NewIterator());
  EXPECT_EQ(static_cast<CmAssociation*>(it->Next())->GetKey(), &a);
  EXPECT_EQ(static_cast<CmAssociation*>(it->Next())->GetKey(), &b);

  EXPECT_TRUE(dictionary.Remove(&again));
  EXPECT_FALSE(dictionary.Remove(&again));
  EXPECT_EQ(dictionary.GetCount(), 1);
  EXPECT_EQ(a.getRefCount(), 1) << "a referencing dictionary leaves keys alone";
}

TEST(CmBTreeDictionaryTest, OwningRemovalReleasesKeyObjectAndAssociationOnce)
{
  int32 const live = TCountedItem::Live();
  auto* shared = new TCountedItem(1);
  shared->addRef();
  {
    CmBTreeDictionary dictionary;
    dictionary.SetOwnership(CmContainer::kOwning);
    dictionary.AddKeyAndObject(new TCountedItem(7), new TCountedItem(70));
    dictionary.AddKeyAndObject(shared, new TCountedItem(10));
    dictionary.AddKeyAndObject(new TCountedItem(8), new TCountedItem(80));
    EXPECT_EQ(TCountedItem::Live(), live + 6);
    {
      TCountedItem seven(7);
      EXPECT_TRUE(dictionary.Remove(&seven));
    }
    EXPECT_EQ(TCountedItem::Live(), live + 4);
    // Clearing, as destruction does, releases what others hold too just once.
    dictionary.RemoveAll();
    EXPECT_EQ(dictionary.GetOwnership(), CmContainer::kOwning);
    EXPECT_EQ(TCountedItem::Live(), live + 1);
    EXPECT_EQ(shared->getRefCount(), 1);
    dictionary.AddKeyAndObject(new TCountedItem(9), new TCountedItem(90));
  }
  EXPECT_EQ(TCountedItem::Live(), live + 1);
  shared->release();
  EXPECT_EQ(TCountedItem::Live(), live);
}

TEST(CmBTreeDictionaryTest, EveryModeDisposesOfItsAssociations)
{
  // Live associations are not counted items: a leak would show in the leak check of this build.
  for (uint16 mode : {uint16(0), uint16(1), uint16(2), uint16(5)})
  {
    SCOPED_TRACE(mode);
    TCountedItem key(1), object(2), other(3);
    // Modes 1 and 2 are handed a reference to each key and object.
    if (mode == 1 || mode == 2)
    {
      key.addRef();
      object.addRef();
      other.addRef();
      other.addRef();
    }
    {
      CmBTreeDictionary dictionary;
      dictionary.SetOwnership(mode);
      EXPECT_TRUE(dictionary.AddKeyAndObject(&key, &object));
      EXPECT_TRUE(dictionary.AddKeyAndObject(&other, &other));
      EXPECT_EQ(dictionary.FindAssociation(&key)->getRefCount(), 1);
      EXPECT_TRUE(dictionary.Remove(&key));
      dictionary.RemoveAll();
      EXPECT_EQ(dictionary.GetOwnership(), mode == 5 ? 0 : mode);
      EXPECT_TRUE(dictionary.AddKeyAndObject(&key, &object));
      if (mode == 1 || mode == 2)
      {
        key.addRef();
        object.addRef();
      }
    }
    EXPECT_EQ(key.getRefCount(), 1);
    EXPECT_EQ(object.getRefCount(), 1);
    EXPECT_EQ(other.getRefCount(), 1);
  }
}

TEST(CmBTreeDictionaryTest, CopiesLeaveTheSourceWhole)
{
  // Each copy goes first, then its source: neither may take what the other still holds.
  for (uint16 mode : {uint16(0), uint16(1), uint16(2)})
  {
    SCOPED_TRACE(mode);
    int32 const live = TCountedItem::Live();
    TCountedItem* key = new TCountedItem(1);
    TCountedItem* object = new TCountedItem(2);
    auto* dictionary = new CmBTreeDictionary(4);
    dictionary->SetOwnership(mode);
    dictionary->AddKeyAndObject(key, object);
    CmBTreeDictionary* copy = dictionary->Clone();
    EXPECT_EQ(copy->GetOrder(), 4);
    EXPECT_EQ(copy->GetOwnership(), mode);
    ASSERT_NE(copy->FindObject(key), nullptr);
    EXPECT_EQ(ValueOf(copy->FindObject(key)), 2);
    EXPECT_EQ(copy->FindObject(key) == object, mode != 1) << "an owning copy holds clones";
    CmBTreeDictionary second;
    second.CopyFrom(*dictionary);
    EXPECT_EQ(second.GetCount(), 1);
    second.RemoveAll();
    copy->release();
    EXPECT_EQ(dictionary->FindObject(key), object);
    EXPECT_EQ(dictionary->FindAssociation(key)->getRefCount(), 1);
    if (mode != 0)
    {
      EXPECT_EQ(key->getRefCount(), 1);
      dictionary->release();
    }
    else
    {
      dictionary->release();
      key->release();
      object->release();
    }
    EXPECT_EQ(TCountedItem::Live(), live);
  }
}

TEST(CmBTreeTest, RecordsAreInTheFactoryWithTheirParents)
{
  struct Row
  {
    char const* name;
    char const* parent;
  };
  for (Row row :
       {Row{"CmBTree", "CmContainer"}, Row{"CmBTreeDictionary", "CmBTree"}, Row{"CmAssociation", "CmObject"}})
  {
    SCOPED_TRACE(row.name);
    MetaClass* record = ClassFactory::Instance(false)->findClass(row.name);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->parentClass, nullptr);
    EXPECT_STREQ(record->parentClass->className, row.parent);
    auto* made = static_cast<CmObject*>(AsFObject(ClassFactory::Instance(false)->createInstance(row.name)));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->className(), row.name);
    EXPECT_EQ(made->GetMetaClass(), record);
    if (made->isTypeOf("CmBTree", true))
    {
      EXPECT_EQ(static_cast<CmBTree*>(made)->GetOrder(), 3);
    }
    made->release();
  }
}
} // namespace
} // namespace Tolvarine
