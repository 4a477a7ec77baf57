/*
 * Exercises arrays of values keyed by text IDs: storing, copying, archiving and the attribute list
 * built over them. The setters take the address of a slot, create the array on the first store and
 * keep its entries sorted by ID. Entries turns an array into text for comparison, and TArray
 * releases it at the end of a test. WrittenArray and ReadArray carry an array through a memory
 * stream, for the round trip and for damaged bytes. The reference counts of a TCountedItem show
 * which calls take a reference and which only borrow the object.
 */
#include "source/framework/attributes/AttributeArray.h"
#include "source/framework/attributes/FArchive.h"
#include "source/framework/attributes/FAttributeListImp.h"

#include "source/framework/CountedItem.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Tolvarine
{
namespace
{
using V = FAttributeValue;

// The array's IDs in order, each with its integer value.
std::vector<std::string> Entries(AttributeArraySlot const& array)
{
  // A null slot gives an empty list. The values are read as integers whatever their type, so the
  // text "7" shows as 7 while the float 1.5 shows as 0.
  std::vector<std::string> entries;
  for (int32 i = 0; array && i < array->GetCount(); ++i)
  {
    auto* entry = static_cast<FStringIDAttribute*>(array->At(i));
    entries.push_back(std::string(entry->GetID()) + "=" + std::to_string(entry->GetInt()));
  }
  return entries;
}

// Holds one reference to the array in its slot and accepts a null slot. It must not be copied,
// since both copies would release the same array.
struct TArray
{
  AttributeArraySlot slot = nullptr;
  ~TArray()
  {
    if (slot)
      slot->release();
  }
};

TEST(AttributeArrayTest, KeepsIDsSortedAndUpdatesTheFirst)
{
  TArray a;
  // Looking something up in a slot without an array is allowed and finds nothing.
  EXPECT_EQ(FindStringIDAttributeInList(&a.slot, "b"), nullptr);
  EXPECT_EQ(IndexOfStringIDAttribute(&a.slot, "b"), -1);
  EXPECT_TRUE(SetIntAttribute(&a.slot, "b", 1));
  EXPECT_TRUE(SetIntAttribute(&a.slot, "a", 2));
  // IDs are case-sensitive, so "B" is an entry of its own and sorts before "a".
  EXPECT_TRUE(SetIntAttribute(&a.slot, "B", 3));
  // Replaces the 1 stored under "b". With the append option, the next call adds a second "b"
  // behind the first instead.
  EXPECT_TRUE(SetIntAttribute(&a.slot, "b", 4));
  EXPECT_TRUE(SetIntAttribute(&a.slot, "b", 5, FStringIDAttribute::kOptionAppend));
  EXPECT_TRUE(SetFloatAttribute(&a.slot, "c", 0, 1.5));
  EXPECT_TRUE(SetString8Attribute(&a.slot, "d", "7"));
  EXPECT_TRUE(SetStringAttribute(&a.slot, "e", u"8"));
  EXPECT_EQ(Entries(a.slot), (std::vector<std::string>{"B=3", "a=2", "b=4", "b=5", "c=0", "d=7", "e=8"}));
  // With two entries "b", both lookups give the first one: index 2, value 4.
  EXPECT_EQ(IndexOfStringIDAttribute(&a.slot, "b"), 2);
  EXPECT_EQ(FindStringIDAttributeInList(&a.slot, "b")->GetInt(), 4);
  EXPECT_TRUE(FindStringIDAttributeInList(&a.slot, "e")->IsWideString());
  EXPECT_EQ(a.slot->GetOwnership(), CmContainer::kOwning);
}

TEST(AttributeArrayTest, ObjectSettersStoreReplaceAndRemove)
{
  TArray a;
  auto* item = new TCountedItem(1);
  // A null object stores no entry, yet the call succeeds and the array is created.
  EXPECT_TRUE(SetObjectAttribute(&a.slot, "none", nullptr, kAttributeOwned));
  ASSERT_NE(a.slot, nullptr); // made in any case
  EXPECT_EQ(a.slot->GetCount(), 0);
  // The item starts with the one reference of this test. Each counted entry adds its own, which
  // makes 2 here and 3 after the append.
  EXPECT_TRUE(SetObjectAttribute(&a.slot, "o", item, kAttributeCounted));
  EXPECT_EQ(item->getRefCount(), 2);
  EXPECT_TRUE(SetObjectAttribute(&a.slot, "o", item, kAttributeCounted, FStringIDAttribute::kOptionAppend));
  EXPECT_EQ(item->getRefCount(), 3);
  // Null with the append option neither adds nor removes an entry.
  EXPECT_TRUE(SetObjectAttribute(&a.slot, "o", nullptr, 0, FStringIDAttribute::kOptionAppend));
  EXPECT_EQ(a.slot->GetCount(), 2);
  // Null without that option removes the first "o" and gives back its reference, so the count
  // drops from 3 to 2.
  EXPECT_TRUE(SetObjectAttribute(&a.slot, "o", nullptr, 0));
  EXPECT_EQ(a.slot->GetCount(), 1);
  EXPECT_EQ(item->getRefCount(), 2);
  EXPECT_TRUE(SetInterfaceAttribute(&a.slot, "i", static_cast<CmObject*>(item), kAttributeCounted));
  EXPECT_EQ(item->getRefCount(), 3);
  EXPECT_EQ(FindStringIDAttributeInList(&a.slot, "i")->GetFlags(), V::kInterface | V::kCounted);
  // One "o" and the "i" are left in the array. Releasing it drops both references, from 3 to the
  // test's own.
  a.slot->release();
  a.slot = nullptr;
  EXPECT_EQ(item->getRefCount(), 1);
  item->release();
}

TEST(AttributeArrayTest, CopiesSkipNotCopiedEntries)
{
  TArray source;
  SetIntAttribute(&source.slot, "keep", 1);
  // The two options differ: a not-copied entry stays out of copies, while a transient one is
  // copied together with its flag and is left out only when the array is written to an archive.
  SetIntAttribute(&source.slot, "skip", 2, FStringIDAttribute::kOptionNotCopied);
  SetIntAttribute(&source.slot, "transient", 3, FStringIDAttribute::kOptionTransient);

  TArray cloned;
  CloneAttributeArray(&cloned.slot, &source.slot);
  EXPECT_EQ(Entries(cloned.slot), (std::vector<std::string>{"keep=1", "transient=3"}));
  EXPECT_EQ(FindStringIDAttributeInList(&cloned.slot, "transient")->GetFlags(), V::kInteger | V::kTransient);

  TArray assigned;
  SetIntAttribute(&assigned.slot, "old", 9);
  // Assigning replaces the earlier contents, so "old" is gone afterwards.
  AssignAttributeArray(&assigned.slot, &source.slot);
  EXPECT_EQ(Entries(assigned.slot), (std::vector<std::string>{"keep=1", "transient=3"}));

  TArray empty;
  // Assigning from an empty slot leaves the target null as well, not an array without entries.
  AssignAttributeArray(&assigned.slot, &empty.slot);
  EXPECT_EQ(assigned.slot, nullptr);
  // Taken as empty: the array it held is the caller's to release.
  AttributeArraySlot held = cloned.slot;
  CloneAttributeArray(&cloned.slot, &empty.slot);
  EXPECT_EQ(cloned.slot, nullptr);
  held->release();
  TArray released;
  CloneAttributeArray(&released.slot, &source.slot);
  // Assigning over an array that already holds the same IDs must not double them.
  AssignAttributeArray(&released.slot, &source.slot);
  EXPECT_EQ(Entries(released.slot), (std::vector<std::string>{"keep=1", "transient=3"}));
}

// A null slot or ID refuses every operation and changes nothing.
TEST(AttributeArrayTest, NullIDsAreRefused)
{
  // The one entry that has to survive all the refused calls unchanged.
  TArray a;
  SetIntAttribute(&a.slot, "x", 1);
  auto* item = new TCountedItem(1);
  EXPECT_FALSE(SetIntAttribute(&a.slot, nullptr, 1));
  EXPECT_FALSE(SetFloatAttribute(&a.slot, nullptr, 0, 1));
  EXPECT_FALSE(SetString8Attribute(&a.slot, nullptr, "t"));
  EXPECT_FALSE(SetString16Attribute(&a.slot, nullptr, u"t"));
  EXPECT_FALSE(SetStringAttribute(&a.slot, nullptr, u"t"));
  // A refused store must not take a reference either; the item's count is still 1 below.
  EXPECT_FALSE(SetObjectAttribute(&a.slot, nullptr, item, kAttributeCounted));
  EXPECT_FALSE(SetInterfaceAttribute(&a.slot, nullptr, static_cast<CmObject*>(item), kAttributeCounted));
  EXPECT_FALSE(SetIntAttribute(nullptr, "x", 1));
  EXPECT_EQ(FindStringIDAttributeInList(&a.slot, nullptr), nullptr);
  EXPECT_EQ(IndexOfStringIDAttribute(&a.slot, nullptr), -1);
  EXPECT_EQ(Entries(a.slot), std::vector<std::string>{"x=1"});
  EXPECT_EQ(item->getRefCount(), 1);

  CmContainer* container = nullptr;
  // Here the container is not even created, whereas storing a null object under a valid ID does
  // create the array.
  EXPECT_FALSE(SetStringIDAttribute(&container, nullptr, 1));
  EXPECT_EQ(container, nullptr);
  EXPECT_EQ(FindStringIDAttribute(&container, nullptr), nullptr);

  FAttributeListImp list;
  EXPECT_FALSE(list.SetInt(nullptr, 1));
  EXPECT_EQ(list.GetInt(nullptr), 0);
  // Starts at 5 to show that a failed find leaves the caller's variable alone.
  int64 integer = 5;
  EXPECT_FALSE(list.FindInt(nullptr, integer));
  EXPECT_EQ(integer, 5);
  EXPECT_FALSE(list.SetString(nullptr, u"t"));
  EXPECT_EQ(list.GetString(nullptr), nullptr);
  EXPECT_FALSE(list.HasAttribute(nullptr));
  EXPECT_FALSE(list.RemoveAttribute(nullptr));
  EXPECT_FALSE(list.SetBinary(nullptr, "ab", 2));
  EXPECT_FALSE(list.SetObject(nullptr, static_cast<CmObject*>(item)));
  EXPECT_EQ(list.GetObject(nullptr), nullptr);
  EXPECT_EQ(list.GetBinaryData(nullptr, 0), nullptr);
  EXPECT_TRUE(list.IsEmpty());
  item->release();
}

// Writes the array to a memory stream in the given byte order and returns the raw bytes, which the
// tests can cut or change before reading.
std::vector<uint8> WrittenArray(AttributeArraySlot const& array, int16 order)
{
  FMemoryStream stream;
  stream.setByteOrder(order);
  FSimpleArchive archive(&stream, true);
  EXPECT_TRUE(WriteAttributeArray(&array, &archive));
  return std::vector<uint8>(stream.data(), stream.data() + stream.size());
}

// The result of reading the bytes into the array, and the archive's error code.
std::pair<bool, int32> ReadArray(std::vector<uint8> const& bytes, AttributeArraySlot& array, int16 order = 0)
{
  // The stream must have the byte order the bytes were written in, or the counts and lengths come
  // out swapped.
  FMemoryStream stream;
  stream.setByteOrder(order);
  // An empty vector may have a null data pointer, so nothing is written for it.
  if (!bytes.empty())
    stream.writeRaw(bytes.data(), int64(bytes.size()));
  // Writing leaves the position at the end, and reading has to start at the first byte.
  stream.rewind();
  FSimpleArchive archive(&stream, false);
  // The error code is fetched only after the read, since the read sets it.
  bool const read = ReadAttributeArray(&array, &archive);
  return {read, archive.GetErrorCode()};
}

TEST(AttributeArrayTest, WrittenAndReadBackThroughAnObjectArchive)
{
  // The whole round trip runs once for each byte order.
  for (int16 order : {int16(0), int16(1)})
  {
    TArray source;
    SetIntAttribute(&source.slot, "int", -42);
    SetFloatAttribute(&source.slot, "float", 0, 1.25);
    SetString8Attribute(&source.slot, "text8", "acht");
    SetString16Attribute(&source.slot, "text16", u"sechzehn \u00e4");
    SetIntAttribute(&source.slot, "skipped", 1, FStringIDAttribute::kOptionTransient);
    auto* buffer = new CmBuffer("xyz", 3);
    // This entry takes over the reference from new, and "same" adds one of its own. The pointer
    // therefore stays valid for the comparison below as long as the source array lives.
    SetObjectAttribute(&source.slot, "object", buffer, kAttributeOwned);
    SetObjectAttribute(&source.slot, "same", buffer, kAttributeCounted);
    std::vector<uint8> const bytes = WrittenArray(source.slot, order);
    // The transient entry is not counted.
    int32 count = 0;
    std::memcpy(&count, bytes.data(), 4);
    // Six of the seven entries are written. In order 1 the four bytes are swapped back before
    // comparing.
    EXPECT_EQ(order == 0 ? count : int32(__builtin_bswap32(uint32(count))), 6);

    TArray read;
    // Present before the read to show that reading entries replaces the earlier contents.
    SetIntAttribute(&read.slot, "old", 1);
    EXPECT_EQ(ReadArray(bytes, read.slot, order), std::make_pair(true, 0));
    ASSERT_EQ(read.slot->GetCount(), 6);
    EXPECT_EQ(FindStringIDAttributeInList(&read.slot, "old"), nullptr);
    EXPECT_EQ(FindStringIDAttributeInList(&read.slot, "int")->GetInt(), -42);
    EXPECT_EQ(FindStringIDAttributeInList(&read.slot, "float")->GetFloat(), 1.25);
    EXPECT_STREQ(FindStringIDAttributeInList(&read.slot, "text8")->GetString8(), "acht");
    EXPECT_EQ(String(FindStringIDAttributeInList(&read.slot, "text16")->GetString16())
                  .compare(String(u"sechzehn \u00e4")),
              0);
    CmObject* object = ResolveAttributeObject(FindStringIDAttributeInList(&read.slot, "object"));
    ASSERT_NE(object, nullptr);
    // The object read is a new instance, so it is compared by content. Sharing is then checked by
    // address.
    EXPECT_TRUE(object->IsEqual(buffer));
    // Shared: both entries hold the one object read.
    EXPECT_EQ(ResolveAttributeObject(FindStringIDAttributeInList(&read.slot, "same")), object);
  }
}

TEST(AttributeArrayTest, DamagedArraysGiveFalseAndLoseNothingRead)
{
  TArray source;
  SetIntAttribute(&source.slot, "a", 1);
  SetString8Attribute(&source.slot, "b", "text");
  SetObjectAttribute(&source.slot, "c", new CmBuffer("q", 1), kAttributeOwned);
  std::vector<uint8> const whole = WrittenArray(source.slot, 0);
  // Cuts the bytes at each length from 0 to one short of the whole. A cut can fall inside a count,
  // an ID or a value, and the array may never end up with more than the three entries written.
  for (size_t length = 0; length < whole.size(); ++length)
  {
    TArray read;
    ReadArray(std::vector<uint8>(whole.begin(), whole.begin() + long(length)), read.slot);
    EXPECT_LE(read.slot ? read.slot->GetCount() : 0, 3) << length;
  }
  {
    // A count of 0 leaves the entries in place.
    TArray read;
    // Unlike a read that brings entries, a count of 0 does not clear the array.
    SetIntAttribute(&read.slot, "kept", 5);
    EXPECT_EQ(ReadArray({0, 0, 0, 0}, read.slot), std::make_pair(true, 0));
    EXPECT_EQ(Entries(read.slot), (std::vector<std::string>{"kept=5"}));
  }
  {
    // A huge count over nothing stops at the first entry.
    TArray read;
    // The bytes are the little-endian form of 2147483647, the largest 32-bit count. The read has
    // to fail at the missing first entry.
    EXPECT_EQ(ReadArray({0xFF, 0xFF, 0xFF, 0x7F}, read.slot),
              std::make_pair(false, int32(FArchive::kValueUnreadable)));
  }
  {
    // An opaque pointer's flags are unreadable; a text claiming to be borrowed is read as owned.
    std::vector<uint8> const pointer = {1, 0, 0, 0, 2, 0, 0, 0, 'p', 0, 0x00, 0x02};
    TArray read;
    // The bytes give a count of 1, an ID length of 2, the ID "p" with its closing zero, and then
    // the flags 0x0200, where the read stops.
    EXPECT_EQ(ReadArray(pointer, read.slot), std::make_pair(false, int32(FArchive::kValueUnreadable)));
    TArray text;
    SetString8Attribute(&text.slot, "t", "owned");
    // Bytes 0 to 3 are the count, 4 to 7 the ID length, and 8 and 9 the "t" with its closing zero.
    // The low byte of the flags is therefore at index 10.
    std::vector<uint8> bytes = WrittenArray(text.slot, 0);
    // The flags follow the count (4) and the ID (4 + 2).
    bytes[10] |= uint8(FAttributeValue::kBorrowed);
    TArray back;
    EXPECT_EQ(ReadArray(bytes, back.slot), std::make_pair(true, 0));
    ASSERT_EQ(back.slot->GetCount(), 1);
    EXPECT_STREQ(FindStringIDAttributeInList(&back.slot, "t")->GetString8(), "owned");
  }
}

TEST(AttributeArrayTest, StringIDAttributesInAnyContainer)
{
  // Starts null: the first store creates an owning CmArray, which the test has to release itself.
  CmContainer* container = nullptr;
  EXPECT_EQ(FindStringIDAttribute(&container, "Julian"), nullptr);
  EXPECT_TRUE(SetStringIDAttribute(&container, "Julian", 2415386));
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->isTypeOf("CmArray", false));
  EXPECT_EQ(container->GetOwnership(), CmContainer::kOwning);
  EXPECT_TRUE(SetStringIDAttribute(&container, "Julian", 7));
  EXPECT_TRUE(SetStringIDAttribute(&container, "Julian", 8, FStringIDAttribute::kOptionAppend));
  EXPECT_EQ(container->GetCount(), 2);
  // The append left 7 and 8 under the same ID, and the lookup gives the first.
  auto* found = static_cast<FAttributeValue*>(FindStringIDAttribute(&container, "Julian"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->GetInt(), 7);
  EXPECT_EQ(FindStringIDAttribute(&container, "julian"), nullptr);
  container->release();
}

TEST(FAttributeListImpTest, OperationsOverTheArray)
{
  FAttributeListImp list;
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_FALSE(list.RemoveAttribute("missing"));
  // A null target is accepted. The call still creates the list's own array, so the slot is set
  // while the list counts as empty.
  list.CopyTo(nullptr);
  EXPECT_NE(*list.GetSlot(), nullptr);
  EXPECT_TRUE(list.IsEmpty());

  EXPECT_TRUE(list.SetInt("i", -3));
  EXPECT_TRUE(list.SetFloat("f", 0.5));
  EXPECT_TRUE(list.SetString("s", u"text"));
  int64 integer = 0;
  double real = 0;
  EXPECT_TRUE(list.FindInt("i", integer));
  EXPECT_EQ(integer, -3);
  EXPECT_TRUE(list.FindFloat("f", real));
  EXPECT_DOUBLE_EQ(real, 0.5);
  EXPECT_FALSE(list.FindFloat("none", real));
  EXPECT_EQ(list.GetInt("none"), 0);
  EXPECT_EQ(std::u16string(list.GetString("s")), u"text");
  EXPECT_TRUE(list.HasAttribute("s"));
  EXPECT_FALSE(list.HasAttribute("S"));

  unsigned char const bytes[] = {1, 2, 3};
  // Binary data needs both a pointer and a size above 0; otherwise nothing is stored.
  EXPECT_FALSE(list.SetBinary("b", bytes, 0));
  EXPECT_FALSE(list.SetBinary("b", nullptr, 3));
  EXPECT_TRUE(list.SetBinary("b", bytes, 3));
  void const* data = nullptr;
  uint32 size = 0;
  EXPECT_TRUE(list.GetBinary("b", &data, &size));
  EXPECT_EQ(size, 3u);
  EXPECT_EQ(std::memcmp(data, bytes, 3), 0);
  // "i" holds an integer, so asking for it as binary data fails instead of exposing its bytes.
  EXPECT_FALSE(list.GetBinary("i", &data, &size));
  EXPECT_FALSE(list.GetBinary("b", nullptr, &size));
  EXPECT_EQ(list.GetBinaryData("b", 3), data);
  // Three bytes are stored, so a request for four gives null and not a pointer to too little data.
  EXPECT_EQ(list.GetBinaryData("b", 4), nullptr);

  // Integers, floats and texts reach the target; the buffer does not.
  FAttributeListImp target;
  list.CopyTo(&target);
  EXPECT_EQ(target.GetInt("i"), -3);
  EXPECT_DOUBLE_EQ(target.GetFloat("f"), 0.5);
  EXPECT_EQ(std::u16string(target.GetString("s")), u"text");
  EXPECT_FALSE(target.HasAttribute("b"));

  EXPECT_TRUE(list.RemoveAttribute("i"));
  EXPECT_FALSE(list.HasAttribute("i"));
}

TEST(FAttributeListImpTest, ObjectsArePlainForeignInterfacesWrapped)
{
  FAttributeListImp list;
  auto* item = new TCountedItem(4);
  // A Cm object is stored without a reference being taken: the count stays at 1, and the caller
  // has to keep the object alive while the list uses it.
  EXPECT_TRUE(list.SetObject("o", static_cast<CmObject*>(item)));
  EXPECT_EQ(item->getRefCount(), 1);
  EXPECT_EQ(list.GetObject("o"), item);

  // A foreign interface: the list takes over the caller's reference.
  class TForeign : public FUnknown
  {
  public:
    // Answers no interface at all, so the list cannot get a Cm object from it and has to wrap it.
    tresult queryInterface(TUID const, void** object) override
    {
      *object = nullptr;
      return kNoInterface;
    }
    uint32 addRef() override { return uint32(++count); }
    // Only counts and never deletes, since the object lives on the stack. The count can therefore
    // still be read after it reaches 0.
    uint32 release() override { return uint32(--count); }
    int32 count = 1;
  } foreign;
  EXPECT_TRUE(list.SetObject("f", &foreign));
  EXPECT_EQ(foreign.count, 1);
  CmObject* wrapper = list.GetObject("f");
  ASSERT_NE(wrapper, nullptr);
  EXPECT_TRUE(wrapper->isTypeOf("CmDelegatingUnknown", false));
  // Setting null removes the entry, and the reference the list took over is given back, from 1 to
  // 0.
  EXPECT_TRUE(list.SetObject("f", nullptr));
  EXPECT_EQ(foreign.count, 0);
  EXPECT_FALSE(list.HasAttribute("f"));
  item->release();
}

TEST(FAttributeListImpTest, AnswersBothListInterfacesAndIsMadeByThem)
{
  for (FUID const& id : {IAttributeList::iid, IAttributeList2::iid})
  {
    // The class factory has to create the same kind of object for either interface ID.
    FUnknown* made = ClassFactory::Instance(false)->createInstance(id);
    ASSERT_NE(made, nullptr);
    auto* list = static_cast<IAttributeList2*>(made);
    EXPECT_TRUE(list->SetInt("x", 1));
    IAttributeList* first = QueryInterface<IAttributeList>(list);
    IAttributeList2* second = QueryInterface<IAttributeList2>(list);
    ASSERT_NE(first, nullptr);
    // Both interfaces share one address, which also makes the cast above right for an object
    // requested as the first interface.
    EXPECT_EQ(static_cast<void*>(first), static_cast<void*>(second));
    EXPECT_EQ(first->GetInt("x"), 1);
    // Each query added a reference of its own. The one from creation is released at the end of the
    // loop.
    second->release();
    first->release();
    // The object behind it is a plain Cm object to the registry.
    FObject* object = AsFObject(list);
    ASSERT_NE(object, nullptr);
    EXPECT_STREQ(object->className(), "CmObject");
    made->release();
  }
}
} // namespace
} // namespace Tolvarine
