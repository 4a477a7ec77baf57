// The tree comparisons and the tree of every value kind that the binary and the XML attribute
// archive tests share; TNodeClass is the test's own archived class (its kClassName, value).
#pragma once

#include "source/framework/attributes/ArchivedObjects.h"
#include "source/framework/attributes/AttributeArray.h"
#include "source/framework/attributes/FAttrLists.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmUID.h"
#include "source/framework/registry/ClassRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Tolvarine
{
// A registered object with a number and a link to another node, kept without a reference; it stores
// the link inside a member, so a node linked to itself is a cycle through a member. Each archive's
// test registers it under a class name of its own (Name), with Register().
template<char8 const* Name> class TArchiveNode : public CmObject
{
public:
  static constexpr char8 const* kClassName = Name;
  explicit TArchiveNode(int64 value = 0) : value(value) { ++s_live; }
  ~TArchiveNode() override { --s_live; }

  FClassID className() const override { return Name; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, Name) || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // With failStore set it returns false before touching the tree, which makes the storing of this
  // one node fail. Otherwise the result is that of the SetAttributes call at the end.
  bool Store(FAttributes* tree) const override
  {
    if (failStore)
      return false;
    tree->SetInt("v", value);
    auto* member = new FAttributes;
    member->SetObject("link", link, false);
    return tree->SetAttributes("m", member, true);
  }
  // A missing "v" fails the restore before link is touched. A missing member or link does not fail
  // it and leaves link null.
  bool Restore(FAttributes* tree) override
  {
    if (!tree->GetInt64("v", value))
      return false;
    FAttributes* member = tree->GetAttributes("m");
    CmObject* record = member ? member->GetObject("link") : nullptr;
    // The link comes back as an FXmlObject record that resolves to the live object; a record of
    // another class gives null. The release below returns the reference to the record, while link
    // itself gets none, just as Store writes it without one.
    link = record && record->isTypeOf("FXmlObject", true) ? static_cast<FXmlObject*>(record)->ResolveObject()
                                                          : nullptr;
    if (record)
      record->release();
    return true;
  }
  static bool Register()
  {
    return RegisterMetaClass(
        &metaClass, Name, [] { return static_cast<FUnknown*>(static_cast<CmObject*>(new TArchiveNode)); },
        nullptr, &CmObject::metaClass);
  }

  int64 value;
  CmObject* link = nullptr;
  bool failStore = false;
  // A template's statics exist once per Name, so the node classes of two archives have separate
  // records and separate live counts.
  inline static MetaClass metaClass;
  inline static int32 s_live = 0;
};

// Declared ahead because the two templates call each other, and a call with an explicit template
// argument needs the name to be known as a template.
template<typename TNodeClass> void ExpectEqualTrees(FAttributes* a, FAttributes* b, std::string const& path);

// The two sides are not interchangeable: a live object or a CmBuffer in a may be matched by an
// FXmlInstance or an FMemoryStream in b, but not the reverse. A failed ASSERT leaves just this
// call, so the caller goes on with its next item.
template<typename TNodeClass> void ExpectEqualObjects(CmObject* a, CmObject* b, std::string const& path)
{
  ASSERT_TRUE(a && b) << path;
  if (a->isTypeOf("FXmlReference", true))
    a = static_cast<FXmlReference*>(a)->GetTarget();
  if (b->isTypeOf("FXmlReference", true))
    b = static_cast<FXmlReference*>(b)->GetTarget();
  ASSERT_TRUE(a && b) << path;
  if (b->isTypeOf("FXmlInstance", true) && !a->isTypeOf("FXmlInstance", true))
  {
    CmObject* live = static_cast<FXmlInstance*>(b)->ResolveObject();
    ASSERT_NE(live, nullptr) << path;
    EXPECT_STREQ(live->className(), a->className()) << path;
    if (a->isTypeOf("CmUID", true))
    {
      EXPECT_TRUE(a->IsEqual(live)) << path;
    }
    // A node is compared by its value alone. Its link is not followed, so a node linked to itself
    // cannot send the comparison round in circles.
    if (a->isTypeOf(TNodeClass::kClassName, true))
    {
      EXPECT_EQ(static_cast<TNodeClass*>(a)->value, static_cast<TNodeClass*>(live)->value) << path;
    }
    return;
  }
  if (a->isTypeOf("CmBuffer", true))
  {
    ASSERT_TRUE(b->isTypeOf("FMemoryStream", true)) << path;
    auto* buffer = static_cast<CmBuffer*>(a);
    auto* memory = static_cast<FMemoryStream*>(b);
    // The sizes must agree first, or memcmp could read past the end of the shorter block.
    ASSERT_EQ(int64(buffer->getFill()), memory->size()) << path;
    EXPECT_EQ(std::memcmp(buffer->ptr(), memory->data(), buffer->getFill()), 0) << path;
    return;
  }
  EXPECT_STREQ(a->className(), b->className()) << path;
  if (a->isTypeOf("FAttributes", true))
    ExpectEqualTrees<TNodeClass>(static_cast<FAttributes*>(a), static_cast<FAttributes*>(b), path);
  else if (a->isTypeOf("FIntList", true))
  {
    auto *x = static_cast<FIntList*>(a), *y = static_cast<FIntList*>(b);
    ASSERT_EQ(x->Count(), y->Count()) << path;
    for (int32 i = 0; i < x->Count(); ++i)
      EXPECT_EQ(x->At(i), y->At(i)) << path;
  }
  else if (a->isTypeOf("FFloatList", true))
  {
    auto *x = static_cast<FFloatList*>(a), *y = static_cast<FFloatList*>(b);
    ASSERT_EQ(x->Count(), y->Count()) << path;
    for (int32 i = 0; i < x->Count(); ++i)
      EXPECT_EQ(x->At(i), y->At(i)) << path;
  }
  else if (a->isTypeOf("FStringList", true))
  {
    auto *x = static_cast<FStringList*>(a), *y = static_cast<FStringList*>(b);
    ASSERT_EQ(x->Count(), y->Count()) << path;
    for (int32 i = 0; i < x->Count(); ++i)
      EXPECT_EQ(String(x->At(i)).compare(String(y->At(i))), 0) << path;
  }
  else if (a->isTypeOf("FObjectList", true))
  {
    auto *x = static_cast<FObjectList*>(a), *y = static_cast<FObjectList*>(b);
    ASSERT_EQ(x->Count(), y->Count()) << path;
    // The path names the item: with an empty start path, a difference in the second entry of
    // "objects" is reported at /objects[1].
    for (int32 i = 0; i < x->Count(); ++i)
      ExpectEqualObjects<TNodeClass>(x->At(i), y->At(i), path + "[" + std::to_string(i) + "]");
  }
  else if (a->isTypeOf("FSubList", true))
  {
    auto *x = static_cast<FSubList*>(a), *y = static_cast<FSubList*>(b);
    ASSERT_EQ(x->Count(), y->Count()) << path;
    for (int32 i = 0; i < x->Count(); ++i)
      ExpectEqualTrees<TNodeClass>(x->At(i), y->At(i), path + "[" + std::to_string(i) + "]");
  }
}

// Attributes are matched by position, so the same attributes in another order count as a
// difference. The count is asserted first to keep At(i) in range on both sides.
template<typename TNodeClass> void ExpectEqualTrees(FAttributes* a, FAttributes* b, std::string const& path)
{
  ASSERT_EQ(a->AttributeCount(), b->AttributeCount()) << path;
  for (int32 i = 0; i < a->AttributeCount(); ++i)
  {
    auto* x = static_cast<FStringIDAttribute*>(a->GetContainer()->At(i));
    auto* y = static_cast<FStringIDAttribute*>(b->GetContainer()->At(i));
    std::string const where = path + "/" + x->GetID();
    EXPECT_STREQ(x->GetID(), y->GetID()) << where;
    // The switch reads both sides by the kind of x, so the kinds have to agree before it. The mask
    // drops the other flag bits, and a difference in those passes.
    ASSERT_EQ(x->GetFlags() & FAttributeValue::kKindMask, y->GetFlags() & FAttributeValue::kKindMask)
        << where;
    switch (x->GetFlags() & FAttributeValue::kKindMask)
    {
    case FAttributeValue::kInteger:
      EXPECT_EQ(x->GetInt(), y->GetInt()) << where;
      break;
    case FAttributeValue::kFloat:
      EXPECT_EQ(x->GetFloat(), y->GetFloat()) << where;
      break;
    case FAttributeValue::kString:
      EXPECT_EQ(x->IsWideString(), y->IsWideString()) << where;
      EXPECT_EQ(String(x->GetString16()).compare(String(y->GetString16())), 0) << where;
      break;
    default:
      ExpectEqualObjects<TNodeClass>(ResolveAttributeObject(x), ResolveAttributeObject(y), where);
    }
  }
}

template<typename TNodeClass> void FillEveryKind(FAttributes* tree, TNodeClass* shared)
{
  // This number lies below the 32-bit range, so a value cut to 32 bits on the way would show. The
  // floats 2.5 and 0.25 are exact in binary, which lets the comparison ask for equality without a
  // tolerance.
  tree->SetInt("int", -1234567890123ll);
  tree->SetFloat("float", 2.5);
  tree->SetString16("wide", u"Grüße \u00e9t\u00e9", true);
  tree->SetString8("narrow", "plain", true);
  auto* member = new FAttributes;
  member->SetInt("depth", 1);
  member->SetObject("shared", shared, false);
  tree->SetAttributes("member", member, true);
  tree->AppendInt("ints", 1);
  tree->AppendInt("ints", -2);
  tree->AppendFloat("floats", 0.25);
  tree->AppendString16("texts", u"eins", true);
  tree->AppendString16("texts", u"zwei", true);
  auto* objects = new FObjectList(true);
  // The list is created with true and also receives a new node that nobody else releases. The
  // extra reference is for its hold on shared, so that the caller's own reference survives the
  // list.
  shared->addRef();
  objects->Append(shared);
  objects->Append(new TNodeClass(11));
  tree->SetObject("objects", objects, true);
  auto* sub = new FAttributes;
  sub->SetString8("name", "item", true);
  tree->AppendAttributes("trees", sub);
  tree->SetObject("buffer", new CmBuffer("abcdef", 6), true);
  // The same node now sits in the tree three times: here, in "member" and as the first entry of
  // "objects". Here and in "member" it is passed with false, so the caller has to keep it alive
  // for as long as the tree is used.
  tree->SetObject("shared", shared, false);
  tree->SetObject("id", new CmUID(MakeFuid(0x01234567, 0x89ABCDEF, 0x02468ACE, 0x13579BDF)), true);
}
} // namespace Tolvarine
