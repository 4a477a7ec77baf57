#include "source/framework/attributes/FAttributes.h"
#include "source/framework/StoredCaseFlag.h"
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/modules/FComponentRegistry.h"

#include "source/framework/CountedItem.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmRegularExpression.h"
#include "source/framework/objects/CmUID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace Tolvarine
{
namespace
{

using V = FAttrVariant;

struct TTree
{
  FAttributes* tree = new FAttributes;
  ~TTree() { tree->release(); }
  FAttributes* operator->() const { return tree; }
};

std::vector<std::string> Names(FAttributes& tree)
{
  std::vector<std::string> names;
  for (int32 i = 0; i < tree.AttributeCount(); ++i)
    names.push_back(tree.AttributeIDAt(i));
  return names;
}

TEST(FAttributesTest, InterfaceSetAndGetByKind)
{
  TTree t;
  IAttributes2* attributes = t.tree;
  struct TCase
  {
    char const* name;
    uint16 type;
    int64 integer;
    double real;
    char8 const* text8;
    char16 const* text16;
    tresult setResult;
    uint16 gotType; // 0: GetValue gives 1
  };
  TCase const cases[] = {
      {"i", V::kInteger, -5, 0, nullptr, nullptr, kResultOk, V::kInteger},
      {"f", V::kFloat, 0, 2.5, nullptr, nullptr, kResultOk, V::kFloat},
      {"t8", V::kString8, 0, 0, "narrow", nullptr, kResultOk, V::kString8},
      {"t16", V::kString16, 0, 0, nullptr, u"wide", kResultOk, V::kString16},
      {"null8", V::kString8, 0, 0, nullptr, nullptr, kResultFalse, 0},
      {"empty", V::kEmpty, 0, 0, nullptr, nullptr, kResultFalse, 0},
      {"odd", 64, 0, 0, nullptr, nullptr, kResultFalse, 0},
  };
  for (TCase const& c : cases)
  {
    V value;
    value.type = c.type;
    if (c.type == V::kFloat)
      value.value.real = c.real;
    else if (c.type == V::kString8)
      value.value.text8 = const_cast<char8*>(c.text8);
    else if (c.type == V::kString16)
      value.value.text16 = const_cast<char16*>(c.text16);
    else
      value.value.integer = c.integer;
    EXPECT_EQ(attributes->SetValue(c.name, value), c.setResult) << c.name;
    value.type = V::kEmpty;
    V got;
    EXPECT_EQ(attributes->GetValue(c.name, got), c.gotType ? kResultOk : kResultFalse) << c.name;
    if (!c.gotType)
      continue;
    EXPECT_EQ(got.type, c.gotType) << c.name;
    if (c.gotType == V::kInteger)
    {
      EXPECT_EQ(got.value.integer, c.integer);
    }
    if (c.gotType == V::kFloat)
    {
      EXPECT_DOUBLE_EQ(got.value.real, c.real);
    }
    if (c.gotType == V::kString8)
    {
      EXPECT_STREQ(got.value.text8, c.text8);
    }
    if (c.gotType == V::kString16)
    {
      EXPECT_EQ(std::u16string(got.value.text16), c.text16);
    }
  }
  EXPECT_EQ(Names(*t.tree), (std::vector<std::string>{"i", "f", "t8", "t16"}));
  EXPECT_EQ(attributes->AttributeCount(), 4);
  EXPECT_EQ(attributes->AttributeIDAt(4), nullptr);
  EXPECT_EQ(attributes->AttributeIDAt(-1), nullptr);

  // An empty variant leaves the attribute; a null 16-bit text removes it.
  V empty;
  EXPECT_EQ(attributes->SetValue("i", empty), kResultFalse);
  EXPECT_TRUE(t->Find("i"));
  V null16;
  null16.type = V::kString16;
  EXPECT_EQ(attributes->SetValue("t16", null16), kResultFalse);
  EXPECT_FALSE(t->Find("t16"));
}

TEST(FAttributesTest, InterfaceObjectsAreOwnedPlainOrWrapped)
{
  TTree t;
  int32 const live = TCountedItem::Live();
  auto* owned = new TCountedItem(1);
  V value;
  value.type = V::kObject | V::kOwner;
  value.value.object = static_cast<CmObject*>(owned);
  EXPECT_EQ(t->SetValue("owned", value), kResultOk);
  EXPECT_EQ(value.type, V::kObject); // the tree took the reference
  EXPECT_EQ(owned->getRefCount(), 1);

  auto* plain = new TCountedItem(2);
  V plainValue;
  plainValue.type = V::kObject;
  plainValue.value.object = static_cast<CmObject*>(plain);
  EXPECT_EQ(t->SetValue("plain", plainValue), kResultOk);
  EXPECT_EQ(plain->getRefCount(), 1);

  V got;
  EXPECT_EQ(t->GetValue("owned", got), kResultOk);
  EXPECT_EQ(got.type, V::kObject);
  EXPECT_EQ(got.value.object, static_cast<FUnknown*>(static_cast<CmObject*>(owned)));

  V nullObject;
  nullObject.type = V::kObject;
  EXPECT_EQ(t->SetValue("none", nullObject), kResultFalse);
  EXPECT_FALSE(t->Find("none"));

  // An interface that is no framework object is wrapped and kept alive by the wrapper.
  class TOpaque : public FUnknown
  {
  public:
    tresult queryInterface(TUID const, void** object) override
    {
      *object = nullptr;
      return kNoInterface;
    }
    uint32 addRef() override { return ++count; }
    uint32 release() override { return --count; }
    uint32 count = 1;
  } opaque;
  V wrapped;
  wrapped.type = V::kObject;
  wrapped.value.object = &opaque;
  EXPECT_EQ(t->SetValue("wrapped", wrapped), kResultOk);
  EXPECT_EQ(opaque.count, 2u);
  CmObject* wrapper = t->GetObject("wrapped", "CmDelegatingUnknown");
  ASSERT_NE(wrapper, nullptr);
  wrapper->release();
  t->SetObjectValue("wrapped", nullptr, 0);
  EXPECT_EQ(opaque.count, 1u);

  t->SetObjectValue("owned", nullptr, 0);
  EXPECT_EQ(TCountedItem::Live(), live + 1);
  plain->release();
  EXPECT_EQ(TCountedItem::Live(), live);
}

TEST(FAttributesTest, DirectNumbersAndTexts)
{
  TTree t;
  t->SetInt("int", 70000);
  t->SetFloat("float", 2.9);
  t->SetFloat("negative", -2.9);
  t->SetString8("text", "x42y", true);
  t->SetString16("wide", u"-7", true);
  t->SetInt("minus", -1);
  t->SetString8("word", "none", true);
  struct TCase
  {
    char const* name;
    bool found;
    int64 value;
  };
  TCase const cases[] = {{"int", true, 70000}, {"float", true, 2},   {"negative", true, -2},
                         {"text", true, 42},   {"wide", true, -7},   {"minus", true, -1},
                         {"word", false, 0},   {"missing", false, 0}};
  for (TCase const& c : cases)
  {
    int64 value = 99;
    EXPECT_EQ(t->GetInt64(c.name, value), c.found) << c.name;
    if (c.found)
    {
      EXPECT_EQ(value, c.value) << c.name;
    }
  }
  int16 low = 0;
  EXPECT_TRUE(t->GetInt16("int", low));
  EXPECT_EQ(low, int16(70000 & 0xFFFF));
  uint32 unsignedValue = 0;
  EXPECT_TRUE(t->GetUInt32("minus", unsignedValue));
  EXPECT_EQ(unsignedValue, 0xFFFFFFFFu);
  bool flag = true;
  EXPECT_TRUE(t->GetBool("minus", flag));
  EXPECT_FALSE(flag);
  EXPECT_TRUE(t->GetBool("int", flag));
  EXPECT_TRUE(flag);

  String text;
  EXPECT_TRUE(t->GetString("wide", text));
  EXPECT_TRUE(text.isWide());
  EXPECT_FALSE(t->GetString("int", text));
  EXPECT_FALSE(t->SetString16("wide", nullptr, true));
  EXPECT_FALSE(t->Find("wide"));

  // Without copying the tree borrows the String's buffer.
  String borrowed(u"borrowed");
  EXPECT_TRUE(t->SetString("b", borrowed, false));
  EXPECT_EQ(t->GetStringData("b"), borrowed.text16());
  EXPECT_TRUE(t->SetString("c", borrowed, true));
  EXPECT_NE(t->GetStringData("c"), borrowed.text16());
}

TEST(FAttributesTest, BinaryBlocksOfEachKind)
{
  TTree t;
  unsigned char const bytes[] = {1, 2, 3, 4};
  EXPECT_EQ(t->SetBinary("copy", bytes, 4, true), kResultOk);
  EXPECT_EQ(t->SetBinary("borrow", bytes, 4, false), kResultOk);
  auto* stream = new FMemoryStream;
  stream->writeRaw(bytes, 3);
  t->SetObject("stream", stream, true);
  EXPECT_NE(t->GetBinaryData("copy"), bytes);
  EXPECT_EQ(t->GetBinaryData("borrow"), bytes);
  EXPECT_EQ(t->GetBinarySize("copy"), 4u);
  EXPECT_EQ(t->GetBinarySize("stream"), 3u);
  EXPECT_EQ(t->GetBinarySize("missing"), 0u);
  unsigned char out[4] = {};
  EXPECT_EQ(t->CopyBinary("copy", out, 4), kResultOk);
  EXPECT_EQ(std::memcmp(out, bytes, 4), 0);
  EXPECT_EQ(t->CopyBinary("stream", out, 4), kResultFalse);
  EXPECT_EQ(t->CopyBinary("missing", out, 1), kResultFalse);
}

TEST(FAttributesTest, ListsAppendTakeAndRewind)
{
  TTree t;
  t->SetString8("ints", "text", false);
  EXPECT_TRUE(t->AppendInt("ints", 1));
  EXPECT_EQ(t->ListCount("ints"), 1);
  EXPECT_TRUE(t->AppendInt("ints", 2));
  EXPECT_TRUE(t->AppendInt("ints", 3));
  for (int round = 0; round < 2; ++round)
  {
    std::vector<int64> taken;
    V value;
    while (t->TakeNextValue("ints", value) == kResultOk)
      taken.push_back(value.value.integer);
    EXPECT_EQ(taken, (std::vector<int64>{1, 2, 3}));
  }
  EXPECT_TRUE(t->AppendFloat("floats", 0.5));
  EXPECT_TRUE(t->AppendString16("copied", u"one", true));
  EXPECT_FALSE(t->AppendString16("copied", u"two", false));
  char16 const borrowed[] = u"borrowed";
  EXPECT_TRUE(t->AppendString16("borrowed", borrowed, false));
  EXPECT_FALSE(t->AppendString8("borrowed", "x"));
  EXPECT_TRUE(t->AppendString8("copied", "two"));
  EXPECT_TRUE(t->AppendString8("copied", ""));
  EXPECT_EQ(t->ListCount("copied"), 2);
  EXPECT_FALSE(t->AppendString16("copied", nullptr, true));

  V value;
  EXPECT_EQ(t->TakeNextValue("borrowed", value), kResultOk);
  EXPECT_EQ(value.type, V::kString16);
  EXPECT_EQ(value.value.text16, borrowed);
  EXPECT_EQ(t->TakeNextValue("copied", value), kResultOk);
  EXPECT_EQ(std::u16string(value.value.text16), u"one");
  EXPECT_EQ(t->TakeNextValue("floats", value), kResultOk);
  EXPECT_DOUBLE_EQ(value.value.real, 0.5);

  // Objects: a CmString hands over its text; other objects come without a reference of their own.
  auto* item = new TCountedItem(5);
  EXPECT_TRUE(t->AppendObject("objects", new CmString(u"taken"), true));
  EXPECT_TRUE(t->AppendObject("objects", item, true));
  EXPECT_FALSE(t->AppendObject("objects", item, false));
  EXPECT_EQ(t->TakeNextValue("objects", value), kResultOk);
  EXPECT_EQ(value.type, V::kString16 | V::kOwner);
  EXPECT_EQ(std::u16string(value.value.text16), u"taken");
  EXPECT_EQ(t->TakeNextValue("objects", value), kResultOk);
  EXPECT_EQ(value.type, V::kObject);
  EXPECT_EQ(item->getRefCount(), 1);
  EXPECT_EQ(t->TakeNextValue("objects", value), kResultFalse);
  EXPECT_EQ(value.type, V::kObject); // left as it was
  // The string was emptied: it now gives nothing.
  EXPECT_EQ(t->TakeNextValue("objects", value), kResultFalse);

  // Sub-lists hand out trees with a reference.
  auto* member = new FAttributes;
  member->AppendInt("inner", 9);
  EXPECT_TRUE(t->AppendAttributes("subs", member));
  V sub;
  EXPECT_EQ(t->TakeNextValue("subs", sub), kResultOk);
  EXPECT_EQ(sub.type, V::kObject | V::kOwner);
  EXPECT_EQ(member->getRefCount(), 2);
  sub.clear();
  EXPECT_EQ(member->getRefCount(), 1);

  EXPECT_EQ(t->ListCount("nothing"), 0);
  EXPECT_EQ(t->RewindList("nothing"), kResultFalse);
  EXPECT_EQ(t->RewindList("subs"), kResultOk);
  EXPECT_EQ(t->TakeNextValue("nothing", value), kResultFalse);

  // Rewinding reaches members and the trees of sub-lists.
  member->TakeNextValue("inner", value);
  auto* nested = new FAttributes;
  nested->AppendInt("deep", 1);
  nested->TakeNextValue("deep", value);
  t->SetAttributes("member", nested, true);
  t->TakeNextValue("ints", value);
  EXPECT_EQ(t->RewindAllLists(), kResultOk);
  for (auto [tree, name, first] : {std::make_tuple(t.tree, "ints", 1), std::make_tuple(member, "inner", 9),
                                   std::make_tuple(nested, "deep", 1)})
  {
    V again;
    EXPECT_EQ(tree->TakeNextValue(name, again), kResultOk) << name;
    EXPECT_EQ(again.value.integer, first) << name;
  }
}

TEST(FAttributesTest, InterfaceAppendsToListsByKind)
{
  TTree t;
  V value;
  value.type = V::kInteger;
  value.value.integer = 4;
  EXPECT_EQ(t->AppendValue("ints", value), kResultOk);
  value.type = V::kFloat;
  value.value.real = 0.25;
  EXPECT_EQ(t->AppendValue("floats", value), kResultOk);
  value.type = V::kString8;
  value.value.text8 = const_cast<char8*>("narrow");
  EXPECT_EQ(t->AppendValue("texts", value), kResultOk);
  value.type = V::kString16;
  value.value.text16 = const_cast<char16*>(u"wide");
  EXPECT_EQ(t->AppendValue("texts", value), kResultOk);
  EXPECT_EQ(t->ListCount("ints"), 1);
  EXPECT_EQ(t->ListCount("floats"), 1);
  EXPECT_EQ(t->ListCount("texts"), 2);

  // An owned Cm object goes to an owning object list, a tree to the sub-list.
  auto* item = new TCountedItem(8);
  value.type = V::kObject | V::kOwner;
  value.value.object = static_cast<CmObject*>(item);
  EXPECT_EQ(t->AppendValue("objects", value), kResultOk);
  EXPECT_EQ(value.type, V::kObject);
  EXPECT_EQ(item->getRefCount(), 1);
  auto* member = new FAttributes;
  value.type = V::kObject;
  value.value.object = static_cast<CmObject*>(member);
  EXPECT_EQ(t->AppendValue("members", value), kResultOk);
  EXPECT_EQ(member->getRefCount(), 2);
  member->release();
  FAttributes* next = t->NextAttributes("members");
  EXPECT_EQ(next, member);
  next->release();

  V empty;
  EXPECT_EQ(t->AppendValue("ints", empty), kResultFalse);
  V nullObject;
  nullObject.type = V::kObject;
  EXPECT_EQ(t->AppendValue("objects", nullObject), kResultFalse);
  EXPECT_EQ(t->ListCount("ints"), 1);
  EXPECT_EQ(t->ListCount("objects"), 1);
}

TEST(FAttributesTest, StoreRestoreShareAndCloneSkipsNotCopied)
{
  TTree a;
  a->SetInt("keep", 1);
  a->SetInt("skip", 2, FStringIDAttribute::kOptionNotCopied);
  TTree b;
  b->SetInt("old", 3);
  EXPECT_TRUE(a->Store(b.tree));
  EXPECT_EQ(a->GetContainer(), b->GetContainer());
  b->SetInt("shared", 4);
  EXPECT_TRUE(a->Find("shared"));
  TTree c;
  EXPECT_TRUE(c->Restore(a.tree));
  EXPECT_EQ(c->GetContainer(), a->GetContainer());
  FAttributes* clone = a->Clone();
  EXPECT_EQ(Names(*clone), (std::vector<std::string>{"keep", "shared"}));
  EXPECT_NE(clone->GetContainer(), a->GetContainer());
  clone->release();
}

TEST(FAttributesTest, MembersAndSubListsStoreObjects)
{
  TTree t;
  CmRegularExpression expression;
  expression.SetExpression(String(u"a+"));
  expression.SetCaseSensitive(false);
  EXPECT_TRUE(t->SetMember("expr", &expression));
  CmRegularExpression back;
  EXPECT_TRUE(t->RestoreMember("expr", &back));
  EXPECT_FALSE(StoredCaseFlag(back));
  EXPECT_EQ(back.GetExpression().compare(String(u"a+")), 0);
  EXPECT_FALSE(t->RestoreMember("missing", &back));
  // A plain Cm object stores nothing: no member.
  CmObject plain;
  EXPECT_FALSE(t->SetMember("plain", &plain));
  EXPECT_FALSE(t->Find("plain"));

  CmUID id(FUID(1, 2, 3, 4));
  EXPECT_TRUE(t->AppendMember("ids", &id));
  CmUID other(FUID(5, 6, 7, 8));
  EXPECT_TRUE(t->AppendMember("ids", &other));
  CmUID read;
  EXPECT_TRUE(t->RestoreNextMember("ids", &read));
  EXPECT_TRUE(read.IsEqual(&id));
  EXPECT_TRUE(t->RestoreNextMember("ids", &read));
  EXPECT_TRUE(read.IsEqual(&other));
  EXPECT_FALSE(t->RestoreNextMember("ids", &read));
  FAttributes* next = t->NextAttributes("ids");
  ASSERT_NE(next, nullptr);
  next->release();
}

TEST(FAttributesTest, ObjectsPersistThroughTrees)
{
  // A regular expression without "CaseSensitive" keeps its flag.
  TTree partial;
  partial->SetString16("Expression", u"x", true);
  CmRegularExpression expression;
  expression.SetCaseSensitive(false);
  EXPECT_TRUE(expression.Restore(partial.tree));
  EXPECT_FALSE(StoredCaseFlag(expression));

  // CmUID: 32 digits or nothing.
  CmUID id(FUID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10));
  TTree stored;
  EXPECT_TRUE(id.Store(stored.tree));
  EXPECT_EQ(std::u16string(stored->GetStringData("GUID")), u"0102030405060708090A0B0C0D0E0F10");
  CmUID back;
  EXPECT_TRUE(back.Restore(stored.tree));
  EXPECT_TRUE(back.IsEqual(&id));
  TTree shortID;
  shortID->SetString16("GUID", u"0102030405060708090A0B0C0D0E0F1", true);
  CmUID kept(FUID(9, 9, 9, 9));
  EXPECT_FALSE(kept.Restore(shortID.tree));
  EXPECT_TRUE(static_cast<FUID&>(kept) == FUID(9, 9, 9, 9));

  // CmString borrows its buffer into the tree.
  CmString text(u"held");
  TTree holder;
  EXPECT_TRUE(text.Store(holder.tree));
  EXPECT_EQ(holder->GetStringData("s"), text.text16());
  CmString restored;
  EXPECT_TRUE(restored.Restore(holder.tree));
  EXPECT_TRUE(restored.IsEqual(&text));
}

TEST(FAttributesTest, ContainersPersistTheirModeAndItems)
{
  for (uint16 mode : {CmContainer::kReferencing, CmContainer::kOwning, CmContainer::kShared})
  {
    int32 const live = TCountedItem::Live();
    auto* a = new TCountedItem(1);
    auto* b = new TCountedItem(2);
    {
      CmArray source;
      source.SetOwnership(CmContainer::kReferencing);
      source.Add(a);
      source.Add(b);
      source.SetOwnership(mode);
      TTree tree;
      EXPECT_TRUE(source.Store(tree.tree));
      int16 stored = -1;
      EXPECT_EQ(tree->GetInt16("ownership", stored), mode != CmContainer::kReferencing);
      EXPECT_EQ(tree->ListCount("obj"), 2);
      CmArray restored;
      EXPECT_TRUE(restored.Restore(tree.tree));
      EXPECT_EQ(restored.GetOwnership(), mode);
      EXPECT_EQ(ItemValues(restored), (std::vector<int32>{1, 2}));
      // Counting containers hold one reference each; a referencing one holds none.
      EXPECT_EQ(a->getRefCount(), mode == CmContainer::kReferencing ? 1 : 2);
      source.SetOwnership(CmContainer::kReferencing);
      if (mode == CmContainer::kReferencing)
        restored.RemoveAll();
    }
    EXPECT_EQ(a->getRefCount(), 1);
    a->release();
    b->release();
    EXPECT_EQ(TCountedItem::Live(), live);
  }
}

TEST(FAttributesTest, AdditionalAttributesExportAndImport)
{
  AttributeArraySlot array = nullptr;
  SetIntAttribute(&array, "int", 5);
  SetFloatAttribute(&array, "float", 0, 1.5);
  SetString16Attribute(&array, "text", u"wide");
  SetIntAttribute(&array, "transient", 6, FStringIDAttribute::kOptionTransient);
  auto* item = new TCountedItem(3);
  SetObjectAttribute(&array, "object", item, kAttributeCounted);

  TTree tree;
  EXPECT_TRUE(tree->ExportAdditionalAttributes(&array));
  FAttributes* additional = tree->GetAttributes(FAttributes::kAdditionalAttributes);
  ASSERT_NE(additional, nullptr);
  EXPECT_EQ(Names(*additional), (std::vector<std::string>{"float", "int", "object", "text"}));
  // Texts are borrowed from the array, objects plain.
  EXPECT_EQ(additional->GetStringData("text"), FindStringIDAttributeInList(&array, "text")->GetStringData());
  EXPECT_EQ(item->getRefCount(), 2);

  AttributeArraySlot target = nullptr;
  EXPECT_TRUE(tree->ImportAdditionalAttributes(&target));
  EXPECT_EQ(FindStringIDAttributeInList(&target, "int")->GetInt(), 5);
  EXPECT_DOUBLE_EQ(FindStringIDAttributeInList(&target, "float")->GetFloat(), 1.5);
  EXPECT_TRUE(FindStringIDAttributeInList(&target, "text")->IsWideString());
  EXPECT_EQ(item->getRefCount(), 3);
  EXPECT_FALSE(FindStringIDAttributeInList(&target, "transient"));

  SetIntAttribute(&target, "int", 50);
  EXPECT_TRUE(tree->ImportAdditionalAttributes(&target, nullptr, true));
  EXPECT_EQ(FindStringIDAttributeInList(&target, "int")->GetInt(), 50);
  EXPECT_EQ(target->GetCount(), 4);
  EXPECT_FALSE(tree->ImportAdditionalAttributes(&target, "missing"));

  // Nothing to export stores nothing.
  AttributeArraySlot onlyTransient = nullptr;
  SetIntAttribute(&onlyTransient, "t", 1, FStringIDAttribute::kOptionTransient);
  TTree empty;
  EXPECT_TRUE(empty->ExportAdditionalAttributes(&onlyTransient, "named"));
  EXPECT_EQ(empty->AttributeCount(), 0);

  target->release();
  onlyTransient->release();
  array->release();
  // The exported tree held the object plain.
  EXPECT_EQ(item->getRefCount(), 1);
  tree->SetObjectValue(FAttributes::kAdditionalAttributes, nullptr, 0);
  item->release();
}

TEST(FAttributesTest, RecordsAliasAndInterfaces)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  EXPECT_EQ(factory->findClass("FAttributes"), &FAttributes::metaClass);
  EXPECT_EQ(&SharedBufferPool(), &SharedBufferPool());
  EXPECT_STREQ(FAttributes::metaClass.persistentName, "Attributes");
  auto* made = static_cast<CmObject*>(factory->createInstance("Attributes"));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->className(), "FAttributes");
  made->release();
  for (FUID const& id : {IAttributes::iid, IAttributes2::iid})
  {
    FUnknown* unknown = factory->createInstance(id);
    ASSERT_NE(unknown, nullptr);
    auto* attributes = static_cast<IAttributes2*>(unknown);
    EXPECT_EQ(attributes->AttributeCount(), 0);
    IAttributes* first = QueryInterface<IAttributes>(attributes);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(attributes));
    first->release();
    unknown->release();
  }
}

// A plug-in style component that stores one integer through the interface.
class TPersistentComponent : public FObject, public IPersistent
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IPersistent::iid.Equals(iid))
    {
      addRef();
      *object = static_cast<IPersistent*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult getClassID(TUID classID) override
  {
    kClassID.toTUID(classID);
    return kResultOk;
  }
  tresult saveAttributes(IAttributes* attributes) override
  {
    V v;
    v.type = V::kInteger;
    v.value.integer = value;
    return attributes->SetValue("value", v);
  }
  tresult loadAttributes(IAttributes* attributes) override
  {
    V v;
    if (attributes->GetValue("value", v) != kResultOk || v.type != V::kInteger)
      return kResultFalse;
    value = v.value.integer;
    return kResultOk;
  }

  int64 value = 0;
  static constexpr FUID kClassID = MakeFuid(0x7E570001, 0x11112222, 0x33334444, 0x55556666);
};
FUnknown* CreatePersistentComponent(void*, FComponentDescription*, void*)
{
  return static_cast<IPersistent*>(new TPersistentComponent);
}

TEST(FAttributesTest, WrapperStoresAndRestoresItsDelegate)
{
  // The wrapper makes its delegate through the component registry's descriptions.
  if (!FComponentRegistry::Instance()->findByClassID(TPersistentComponent::kClassID))
    FComponentRegistry::Instance()->addDescription(new FComponentDescription(
        "Test Persistence", "Persistent", &CreatePersistentComponent, 1, &TPersistentComponent::kClassID));
  auto* component = new TPersistentComponent;
  component->value = 42;
  TTree tree;
  {
    CmDelegatingUnknown wrapper(static_cast<IPersistent*>(component), nullptr);
    EXPECT_TRUE(wrapper.Store(tree.tree));
  }
  component->release();
  EXPECT_NE(tree->GetAttributes("ObjData"), nullptr);

  CmDelegatingUnknown restored;
  EXPECT_TRUE(restored.Restore(tree.tree));
  ASSERT_NE(restored.GetDelegate(), nullptr);
  auto* made = static_cast<TPersistentComponent*>(QueryInterface<IPersistent>(restored.GetDelegate()));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->value, 42);
  made->release();

  // Without a delegate, or with an unknown class, nothing is stored or restored.
  CmDelegatingUnknown empty;
  TTree nothing;
  EXPECT_FALSE(empty.Store(nothing.tree));
  TTree unknown;
  CmUID(FUID(1, 1, 1, 1)).Store(unknown.tree);
  EXPECT_FALSE(restored.Restore(unknown.tree));
  EXPECT_EQ(restored.GetDelegate(), nullptr);
}
} // namespace
} // namespace Tolvarine
