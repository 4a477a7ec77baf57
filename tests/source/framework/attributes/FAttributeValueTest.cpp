#include "source/framework/attributes/FAttributeValue.h"

#include "source/framework/CountedItem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace Tolvarine
{
namespace
{
using V = FAttributeValue;

// Replacing an object value releases it by its ownership rule, once; the destructor releases what is
// left, once.
TEST(FAttributeValueTest, ReplacingReleasesByTheOwnershipRule)
{
  struct TCase
  {
    char const* name;
    uint16 flags;
    int32 countWhileHeld; // of an item the test holds one reference on
    int32 countAfterReplace;
  };
  TCase const cases[] = {
      {"counted", V::kCounted, 2, 1},
      {"owned", V::kOwned, 2, 1}, // the test hands over an extra reference
      {"plain", 0, 1, 1},
  };
  for (TCase const& c : cases)
  {
    auto* item = new TCountedItem(7);
    if (c.flags & V::kOwned)
      item->addRef();
    int32 const live = TCountedItem::Live();
    {
      V value;
      value.SetObject(item, c.flags);
      EXPECT_EQ(item->getRefCount(), c.countWhileHeld) << c.name;
      value.SetInt(5);
      EXPECT_EQ(item->getRefCount(), c.countAfterReplace) << c.name;
      EXPECT_EQ(value.GetInt(), 5);
      // Held again and released by the destructor.
      value.SetObject(item, c.flags);
      if (c.flags & V::kOwned)
        item->addRef();
    }
    EXPECT_EQ(item->getRefCount(), 1) << c.name;
    EXPECT_EQ(TCountedItem::Live(), live) << c.name;
    item->release();
  }
}

TEST(FAttributeValueTest, TheSamePointerAgainChangesNothing)
{
  auto* item = new TCountedItem(1);
  {
    V value;
    value.SetObject(item, V::kCounted);
    value.SetObject(item, V::kOwned);
    EXPECT_EQ(value.GetFlags(), V::kObject | V::kCounted);
    EXPECT_EQ(item->getRefCount(), 2);
    value.ReleaseValue();
    EXPECT_EQ(item->getRefCount(), 1);
    EXPECT_EQ(value.GetPointer(), nullptr);
    EXPECT_EQ(value.GetFlags(), V::kObject | V::kCounted);
  }
  EXPECT_EQ(item->getRefCount(), 1);
  item->release();
}

TEST(FAttributeValueTest, ReadsNumbersOnlyFromTheirKindOrFromTexts)
{
  struct TCase
  {
    char const* name;
    std::function<void(V&)> set;
    int64 integer;
    double real;
  };
  TCase const cases[] = {
      {"integer", [](V& v) { v.SetInt(42); }, 42, 0},
      {"float", [](V& v) { v.SetFloat(2.5); }, 0, 2.5},
      {"text abc-12x", [](V& v) { v.SetString8("abc-12x"); }, -12, -12},
      {"text 1,5", [](V& v) { v.SetString16(u"1,5"); }, 1, 1.5},
      {"text 1.5e2", [](V& v) { v.SetString8("1.5e2", true); }, 1, 150},
      {"text none", [](V& v) { v.SetString8("none"); }, 0, 0},
      {"object string", [](V& v) { v.SetObject(new CmString("17"), V::kOwned); }, 17, 0},
      {"empty", [](V&) {}, 0, 0},
  };
  for (TCase const& c : cases)
  {
    V value;
    c.set(value);
    EXPECT_EQ(value.GetInt(), c.integer) << c.name;
    EXPECT_DOUBLE_EQ(value.GetFloat(), c.real) << c.name;
  }
}

TEST(FAttributeValueTest, TextsConvertToTheAskedWidth)
{
  V owned;
  owned.SetString16(u"Größe");
  EXPECT_TRUE(owned.IsWideString());
  ASSERT_NE(owned.GetString8(), nullptr);
  EXPECT_FALSE(owned.IsWideString());
  EXPECT_TRUE(owned.GetFlags() & V::kWide);
  EXPECT_EQ(std::u16string(owned.GetString16()), u"Größe");

  char8 const caller[] = "borrowed";
  V borrowed;
  borrowed.SetString8(caller, true);
  EXPECT_EQ(borrowed.GetString8(), caller);
  EXPECT_EQ(borrowed.GetFlags(), V::kString | V::kBorrowed);
  EXPECT_EQ(std::u16string(borrowed.GetString16()), u"borrowed");
  // Now an owned copy.
  EXPECT_EQ(borrowed.GetFlags() & V::kBorrowed, 0);
  EXPECT_NE(borrowed.GetString8(), caller);

  // A copy into an owned text reuses its string; borrowing releases it.
  V text;
  text.SetString8("first");
  auto* string = static_cast<CmString*>(text.GetPointer());
  text.SetString16(u"second");
  EXPECT_EQ(text.GetPointer(), string);
  EXPECT_TRUE(text.IsWideString());
  text.SetString8(caller, true);
  EXPECT_EQ(text.GetString8(), caller);

  V number;
  number.SetInt(3);
  EXPECT_EQ(number.GetString8(), nullptr);
  EXPECT_EQ(number.GetString16(), nullptr);
}

// An interface that copies itself, counting its instances.
class TCopyable : public FObject, public ICloneable
{
public:
  TCopyable() { ++s_live; }
  ~TCopyable() override { --s_live; }
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (ICloneable::iid.Equals(iid))
    {
      addRef();
      *object = static_cast<ICloneable*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FUnknown* clone() override { return static_cast<ICloneable*>(new TCopyable); }
  inline static int32 s_live = 0;
};

TEST(FAttributeValueTest, CopiesFollowTheOwnershipRules)
{
  int32 const live = TCountedItem::Live();
  auto* item = new TCountedItem(3);
  {
    V owned;
    item->addRef();
    owned.SetObject(item, V::kOwned);
    owned.SetOptions(V::kTransient | V::kInline);
    V copy(owned);
    EXPECT_NE(copy.GetPointer(), item);
    EXPECT_EQ(TCountedItem::Live(), live + 2);
    EXPECT_EQ(copy.GetFlags(), V::kObject | V::kOwned | V::kTransient | V::kInline);

    V counted;
    counted.SetObject(item, V::kCounted);
    V sharedCopy(counted);
    EXPECT_EQ(sharedCopy.GetPointer(), item);
    EXPECT_EQ(item->getRefCount(), 4);

    V plain;
    plain.SetObject(item, 0);
    V plainCopy(plain);
    EXPECT_EQ(plainCopy.GetPointer(), item);
    EXPECT_EQ(item->getRefCount(), 4);
  }
  EXPECT_EQ(item->getRefCount(), 1);
  item->release();
  EXPECT_EQ(TCountedItem::Live(), live);

  {
    V copyable;
    copyable.SetInterface(static_cast<ICloneable*>(new TCopyable), V::kOwned);
    V copy(copyable);
    EXPECT_NE(copy.GetPointer(), copyable.GetPointer());
    EXPECT_EQ(TCopyable::s_live, 2);
    EXPECT_EQ(copy.GetFlags(), V::kInterface | V::kOwned);

    // Not copyable: shared, counted.
    auto* text = new CmString("x");
    V foreign;
    foreign.SetInterface(static_cast<IString*>(text), V::kOwned);
    V shared(foreign);
    EXPECT_EQ(shared.GetPointer(), foreign.GetPointer());
    EXPECT_EQ(shared.GetFlags(), V::kInterface | V::kCounted);
    EXPECT_EQ(text->getRefCount(), 2);
  }
  EXPECT_EQ(TCopyable::s_live, 0);

  char8 const caller[] = "view";
  V borrowed;
  borrowed.SetString8(caller, true);
  EXPECT_EQ(V(borrowed).GetPointer(), caller);
  V ownedText;
  ownedText.SetString16(u"wide");
  ownedText.GetString8(); // now held 8-bit, still flagged wide
  V textCopy(ownedText);
  EXPECT_NE(textCopy.GetPointer(), ownedText.GetPointer());
  EXPECT_TRUE(textCopy.IsWideString());

  V real;
  real.SetFloat(1.25);
  real.SetOptions(V::kNotCopied);
  V realCopy(real);
  EXPECT_EQ(realCopy.GetFlags(), V::kFloat | V::kNotCopied);
  EXPECT_DOUBLE_EQ(realCopy.GetFloat(), 1.25);
}

TEST(FAttributeValueTest, SettersKeepTheOptions)
{
  FStringIDAttribute attribute("id", FStringIDAttribute::kOptionTransient |
                                         FStringIDAttribute::kOptionNotCopied |
                                         FStringIDAttribute::kOptionInline);
  EXPECT_EQ(attribute.GetFlags(), V::kOptionMask);
  attribute.SetInt(1);
  attribute.SetString8("a");
  attribute.SetFloat(2);
  EXPECT_EQ(attribute.GetFlags(), V::kFloat | V::kOptionMask);
}

TEST(FAttributeValueTest, IDsCompareCaseSensitivelyAndUnsigned)
{
  FStringIDAttribute upper("Name");
  FStringIDAttribute lower("name");
  FStringIDAttribute same("Name");
  EXPECT_FALSE(upper.IsEqual(&lower));
  EXPECT_TRUE(upper.IsEqual(&same));
  EXPECT_LT(upper.Compare(&lower), 0);
  EXPECT_EQ(upper.Compare(&same), 0);
  char8 const text[] = "view";
  FStringIDAttribute view(text, 0, true);
  FStringIDAttribute* clone = view.Clone();
  EXPECT_EQ(clone->GetID(), text);
  clone->release();
  EXPECT_STREQ(FStringIDAttribute(nullptr).GetID(), "");

  FIntIDAttribute small(1);
  FIntIDAttribute big(-1); // 0xFFFFFFFF unsigned
  EXPECT_LT(small.Compare(&big), 0);
  EXPECT_GT(big.Compare(&small), 0);
  EXPECT_TRUE(FIntIDAttribute(1).IsEqual(&small));

  ClassFactory* factory = ClassFactory::Instance(false);
  struct TRecord
  {
    char const* name;
    MetaClass const* parent;
  };
  for (TRecord const& r : {TRecord{"FAttributeValue", &CmObject::metaClass},
                           TRecord{"FStringIDAttribute", &FAttributeValue::metaClass},
                           TRecord{"FIntIDAttribute", &FAttributeValue::metaClass}})
  {
    MetaClass* record = factory->findClass(r.name);
    ASSERT_NE(record, nullptr) << r.name;
    EXPECT_EQ(record->parentClass, r.parent);
    auto* made = static_cast<CmObject*>(factory->createInstance(r.name));
    EXPECT_STREQ(made->className(), r.name);
    made->release();
  }
}
} // namespace
} // namespace Tolvarine
