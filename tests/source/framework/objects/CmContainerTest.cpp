/*
 * Runs the container and iterator base classes through a small vector-backed subclass, which
 * supplies the storage while lookups, copying and seeking come from the inherited code. Items
 * enter through Add, which retains them, and leave through the removal methods, which release
 * them; the ownership mode decides what both steps do to the reference count. The tests read that
 * count and the number of live items to tell who holds which reference. They set the mode before
 * adding items, so that retaining and releasing happen under the same one.
 */
#include "source/framework/objects/CmContainer.h"

#include "source/framework/CountedItem.h"

#include <gtest/gtest.h>

#include <vector>

namespace Tolvarine
{
namespace
{
// The smallest container over the protocol's defaults: items in a vector, the size word their count.
class TPlainContainer : public CmContainer
{
public:
  // The signed index is the whole position: -1 and the item count both mean done. Next and
  // Previous return the item at the index and then step, so the call that returns the last item
  // also ends the walk. Once done, neither moves the index; First, Last or a seek has to place it
  // again. The container is held by reference and must outlive the iterator.
  class Iterator : public CmIterator
  {
  public:
    explicit Iterator(TPlainContainer const& c) : m_c(c) {}
    bool IsDone() const override { return m_index < 0 || m_index >= int32(m_c.m_items.size()); }
    CmObject* Next() override { return IsDone() ? nullptr : m_c.m_items[size_t(m_index++)]; }
    CmObject* Previous() override { return IsDone() ? nullptr : m_c.m_items[size_t(m_index--)]; }
    CmObject* Current() const override { return IsDone() ? nullptr : m_c.m_items[size_t(m_index)]; }
    void First() override { m_index = 0; }
    // For an empty container this gives -1, which IsDone already treats as the end.
    void Last() override { m_index = int32(m_c.m_items.size()) - 1; }

  private:
    TPlainContainer const& m_c;
    int32 m_index = 0;
  };

  TPlainContainer() = default;
  // Add is the one place that appends to m_items, so the copied items arrive through it and are
  // retained under the mode in force.
  TPlainContainer(TPlainContainer const& other) : CmContainer(other) { CopyFrom(other); }
  // The items have to be released here: once the base destructor runs, m_items is gone and the
  // override of RemoveAll is no longer reached.
  ~TPlainContainer() override { RemoveAll(); }
  TPlainContainer* Clone() const override { return new TPlainContainer(*this); }

  bool Add(CmObject* object) override
  {
    if (!object)
      return false;
    m_items.push_back(object);
    // The inherited m_size is a second record of the count, so each method that changes the vector
    // has to update it too.
    m_size = int32(m_items.size());
    RetainElement(object);
    return true;
  }
  // Compares addresses, not values, and removes the first occurrence only. An equal but different
  // object is not removed.
  bool Remove(CmObject* object) override
  {
    for (size_t i = 0; i < m_items.size(); ++i)
      if (m_items[i] == object)
        return RemoveAt(int32(i));
    return false;
  }
  // A finished iterator gives a null Current, which matches nothing because Add refuses null, so
  // the result is false.
  bool RemoveCurrent(CmIterator* it) override { return it && Remove(it->Current()); }
  bool RemoveAt(int32 index) override
  {
    if (index < 0 || index >= int32(m_items.size()))
      return false;
    // The pointer is saved before the erase and released last, because the release may destroy the
    // item and the container should no longer list it by then.
    CmObject* item = m_items[size_t(index)];
    m_items.erase(m_items.begin() + index);
    m_size = int32(m_items.size());
    ReleaseElement(item);
    return true;
  }
  void RemoveAll() override
  {
    for (CmObject* item : m_items)
      ReleaseElement(item);
    m_items.clear();
    m_size = 0;
  }
  CmIterator* NewIterator() const override { return new Iterator(*this); }

private:
  std::vector<CmObject*> m_items;
};

TEST(CmContainerTest, RecordHasNoCreatorAndCmObjectAsParent)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  ASSERT_NE(factory, nullptr);
  MetaClass* record = factory->findClass("CmContainer");
  ASSERT_EQ(record, &CmContainer::metaClass);
  EXPECT_EQ(record->createFunction, nullptr);
  EXPECT_EQ(record->parentClass, &CmObject::metaClass);
  EXPECT_EQ(factory->createInstance("CmContainer"), nullptr);

  TPlainContainer c;
  // TPlainContainer has no class record of its own, so it reports the one of its base. The second
  // argument of isTypeOf says whether ancestors count as well.
  EXPECT_EQ(c.GetMetaClass(), &CmContainer::metaClass);
  EXPECT_TRUE(c.isTypeOf("CmContainer", false));
  EXPECT_TRUE(c.isTypeOf("CmObject", true));
  EXPECT_TRUE(c.isTypeOf("FObject", true));
  EXPECT_FALSE(c.isTypeOf("CmObject", false));
  EXPECT_EQ(c.GetOwnership(), CmContainer::kReferencing);
}

TEST(CmContainerTest, DefaultLookupsWalkTheIterator)
{
  TPlainContainer c;
  EXPECT_EQ(c.At(0), nullptr);
  EXPECT_EQ(c.At(-1), nullptr);

  TCountedItem a(1), b(2), b2(2), stranger(2), other(9);
  for (CmObject* item : {static_cast<CmObject*>(&a), static_cast<CmObject*>(&b), static_cast<CmObject*>(&b2)})
    ASSERT_TRUE(c.Add(item));
  EXPECT_FALSE(c.Add(nullptr));

  EXPECT_EQ(c.At(-1), nullptr);
  EXPECT_EQ(c.At(0), &a);
  EXPECT_EQ(c.At(2), &b2);
  EXPECT_EQ(c.At(c.GetSize()), nullptr);

  // One key with the expected answer of each lookup. Find, CountEqual and IndexOf go by equality,
  // ContainsInstance by address, which is why b2 finds b at index 1 and still counts as an
  // instance.
  struct TCase
  {
    CmObject const* key;
    CmObject* found;
    uint32 equal;
    int32 index;
    bool instance;
  };
  TCase const cases[] = {
      {nullptr, nullptr, 0, -1, false},
      {&a, &a, 1, 0, true},
      {&b2, &b, 2, 1, true},           // the first equal item, by value
      {&stranger, &b, 2, 1, false},    // equal, but not an item itself
      {&other, nullptr, 0, -1, false}, // nothing equal
  };
  for (TCase const& k : cases)
  {
    EXPECT_EQ(c.Find(k.key), k.found);
    EXPECT_EQ(c.Contains(k.key), k.found != nullptr);
    EXPECT_EQ(c.CountEqual(k.key), k.equal);
    EXPECT_EQ(c.IndexOf(k.key), k.index);
    EXPECT_EQ(c.ContainsInstance(k.key), k.instance);
  }
}

// Through the item's count and the live instances: what each mode does on add, removal, clearing,
// destruction, CopyFrom and AddAll.
TEST(CmContainerTest, OwnershipModesGovernTheReferences)
{
  struct TCase
  {
    uint16 mode;
    int32 afterAdd;    // the item's count after Add, the test holding two
    int32 afterRemove; // after removing it again
    bool copiesAreClones;
    int32 addedByCopy; // references CopyFrom adds to the source's items
  };
  // For owning, the count of 2 stays 2 on Add, as the container takes over one reference, and
  // falls to 1 on Remove. For shared, Add makes it 3 and Remove brings it back to 2.
  TCase const cases[] = {
      {CmContainer::kReferencing, 2, 2, false, 0},
      {CmContainer::kOwning, 2, 1, true, 0},
      {CmContainer::kShared, 3, 2, false, 1},
      {7, 2, 2, false, 0}, // an unknown mode acts as referencing
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.mode);
    // Taken before the inner block, whose end destroys the containers, so that the last check also
    // covers what their destructors release.
    int32 const live = TCountedItem::Live();
    {
      TPlainContainer source;
      source.SetOwnership(c.mode);
      auto* kept = new TCountedItem(5);
      kept->addRef(); // one reference to hand over, one to watch with
      ASSERT_TRUE(source.Add(kept));
      EXPECT_EQ(kept->getRefCount(), c.afterAdd);
      EXPECT_TRUE(source.Remove(kept));
      EXPECT_EQ(kept->getRefCount(), c.afterRemove);
      // The count is read once, before the loop, because the last release destroys the item and it
      // cannot be asked afterwards.
      for (int32 n = kept->getRefCount(); n > 0; --n)
        kept->release();

      std::vector<TCountedItem*> items;
      for (int32 v : {1, 2, 3})
      {
        items.push_back(new TCountedItem(v));
        ASSERT_TRUE(source.Add(items.back()));
      }
      // The container's references are now: owning 1 (the handed one), shared 2, others 1 (ours).
      TPlainContainer copy;
      copy.CopyFrom(source);
      EXPECT_EQ(copy.GetOwnership(), c.mode);
      EXPECT_EQ(ItemValues(copy), (std::vector<int32>{1, 2, 3}));
      EXPECT_EQ(copy.At(0) != items[0], c.copiesAreClones);
      int32 const handed = c.mode == CmContainer::kShared ? 2 : 1;
      // Shared gives 2 + 1 = 3. Owning stays at 1, since the copy holds clones and leaves the
      // source's items untouched.
      EXPECT_EQ(items[0]->getRefCount(), handed + c.addedByCopy);
      if (c.copiesAreClones)
      {
        // Changing a clone leaves the source's item alone.
        static_cast<TCountedItem*>(copy.At(0))->setValue(42);
        EXPECT_EQ(items[0]->value(), 1);
      }

      // AddAll keeps this container's mode and adds under it.
      TPlainContainer gathered;
      gathered.SetOwnership(CmContainer::kShared);
      EXPECT_TRUE(gathered.AddAll(source));
      EXPECT_EQ(gathered.GetOwnership(), CmContainer::kShared);
      // The gathering container is shared whatever the source's mode, so it adds one reference: 2
      // + 1 + 1 = 4 for a shared source, 1 + 0 + 1 = 2 for the others.
      EXPECT_EQ(items[1]->getRefCount(), handed + c.addedByCopy + 1);
      gathered.RemoveAll();
      EXPECT_EQ(items[1]->getRefCount(), handed + c.addedByCopy);

      TPlainContainer owning;
      owning.SetOwnership(CmContainer::kOwning);
      int32 const before = TCountedItem::Live();
      owning.AddAll(source);
      EXPECT_EQ(TCountedItem::Live(), before + 3) << "an owning container adds clones";
      owning.RemoveAll();
      EXPECT_EQ(TCountedItem::Live(), before);

      copy.RemoveAll();
      EXPECT_EQ(items[2]->getRefCount(), handed);
      // Owning has no branch here: the test handed over its only reference to each item, so a
      // release by the test would be one too many.
      if (c.mode == CmContainer::kReferencing || c.mode == 7)
      {
        // Nobody released them: the test still owns its references.
        source.RemoveAll();
        for (TCountedItem* item : items)
        {
          EXPECT_EQ(item->getRefCount(), 1);
          item->release();
        }
      }
      else if (c.mode == CmContainer::kShared)
        for (TCountedItem* item : items)
          item->release(); // the rest goes with the container
    }
    EXPECT_EQ(TCountedItem::Live(), live) << "nothing leaks, nothing is destroyed twice";
  }
}

// Owning mode makes a mistake visible: clearing before copying would destroy the only item, and
// adding the container to itself would clone it. Both calls have to leave one item, and AddAll
// still reports success.
TEST(CmContainerTest, CopyFromItselfAddsNothing)
{
  TPlainContainer c;
  c.SetOwnership(CmContainer::kOwning);
  c.Add(new TCountedItem(1));
  c.CopyFrom(c);
  EXPECT_TRUE(c.AddAll(c));
  EXPECT_EQ(ItemValues(c), (std::vector<int32>{1}));
}

TEST(CmIteratorTest, BaseSeekAndSkips)
{
  TPlainContainer c;
  TCountedItem items[4] = {TCountedItem(0), TCountedItem(1), TCountedItem(2), TCountedItem(3)};
  for (TCountedItem& item : items)
    c.Add(&item);
  std::unique_ptr<CmIterator> it(c.NewIterator());
  EXPECT_EQ(it->Current(), &items[0]);
  EXPECT_TRUE(it->SeekTo(&items[2]));
  EXPECT_EQ(it->Current(), &items[2]);
  // From index 2, two back is 0, three forward is 3, and one more leaves the range, which gives
  // null and ends the iteration.
  EXPECT_EQ(it->SkipBack(2), &items[0]);
  EXPECT_EQ(it->SkipForward(3), &items[3]);
  EXPECT_EQ(it->SkipForward(1), nullptr);
  EXPECT_TRUE(it->IsDone());

  // An equal stranger is not an item: the iterator ends done.
  TCountedItem stranger(1);
  // SeekTo returns true even when the object is not found, so a caller has to ask IsDone to learn
  // whether the seek reached it.
  EXPECT_TRUE(it->SeekTo(&stranger));
  EXPECT_TRUE(it->IsDone());
  EXPECT_EQ(it->Current(), nullptr);
}
} // namespace
} // namespace Tolvarine
