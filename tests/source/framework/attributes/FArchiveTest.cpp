/*
 * Writes objects into memory streams, reads them back and compares the results, the exact bytes,
 * the error codes and the number of live objects. Most damaged streams are either cut short or
 * written word by word through the stream beside the archive. Classes and objects share one run of
 * index numbers: the first class is 1 and its object 2, a plain number refers back to an object,
 * and a number with the top bit set refers back to a class. In the results, -99 marks a refused
 * reference, class or nesting, and -100 a read that could not be completed.
 */
#include "source/framework/attributes/FArchive.h"
#include "source/framework/StoredCaseFlag.h"

#include "source/framework/CountedItem.h"
#include "source/framework/attributes/FMessage.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/CmBTree.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmRegularExpression.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/objects/CmUID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{

// A registered class with one 32-bit value as its archive data, counting its live instances.
class TArchivedItem : public CmObject
{
public:
  explicit TArchivedItem(int32 value = 0) : m_value(value) { ++s_live; }
  ~TArchivedItem() override { --s_live; }

  FClassID className() const override { return "TArchivedItem"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "TArchivedItem") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  bool IsEqual(CmObject const* other) const override
  {
    return other && other->isTypeOf("TArchivedItem", true) &&
           static_cast<TArchivedItem const*>(other)->m_value == m_value;
  }
  // Casts without asking for the class, so a sorted container must not mix these items with
  // others. It compares instead of subtracting because a difference of two int32 values can
  // overflow.
  int32 Compare(CmObject const* other) const override
  {
    int32 const v = static_cast<TArchivedItem const*>(other)->m_value;
    return m_value < v ? -1 : m_value > v ? 1 : 0;
  }
  // A size of 0 gives 0 rather than a division by zero. With size 5, the value 7 lands in place 2.
  uint32 Hash(uint32 size) const override { return size ? uint32(m_value) % size : 0; }
  // Writes just the four bytes of the value. The class and the reference in front of them are the
  // archive's work.
  bool Write(FArchive* archive) const override { return archive->GetStream()->writeInt32(m_value); }
  bool Read(FArchive* archive) override { return archive->GetStream()->readInt32(m_value); }

  int32 value() const { return m_value; }

  static MetaClass metaClass;
  inline static int32 s_live = 0;

private:
  int32 m_value;
};

MetaClass TArchivedItem::metaClass;
// Runs while the program's globals are initialised, so the factory knows the class before a test
// starts. The created item has the value 0 until Read fills it.
bool const g_itemRegistered = RegisterMetaClass(
    &TArchivedItem::metaClass, "TArchivedItem", [] { return static_cast<FUnknown*>(new TArchivedItem); },
    nullptr, &CmObject::metaClass);

// Written under a name that no reader has registered.
class TUnregisteredItem : public TArchivedItem
{
public:
  using TArchivedItem::TArchivedItem;
  // className() still answers "TArchivedItem"; it is this record that carries the other name. The
  // instances count in TArchivedItem::s_live as well.
  MetaClass const* GetMetaClass() const override { return &s_record; }
  inline static MetaClass s_record{"TUnregisteredItem", "TUnregisteredItem", {}, nullptr, nullptr, 0};
};

class TRecordingListener : public IArchiveErrorListener
{
public:
  void report(int32 code, void const*) override { codes.push_back(code); }
  std::vector<int32> codes;
};

std::vector<uint8> Bytes(FMemoryStream const& stream)
{
  return std::vector<uint8>(stream.data(), stream.data() + stream.size());
}

// A file that cannot be opened gives an empty vector, so the comparison with the written bytes
// fails instead of passing unnoticed.
std::vector<uint8> Golden(char const* name)
{
  std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path();
  // A build may pass relative source paths, which would depend on the working directory. They are
  // taken from the parent of the executable's folder: for /b/bin/t and a file in tests/x, the
  // folder is /b/bin/../tests/x.
  if (folder.is_relative())
    folder = std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / folder;
  std::ifstream file(folder / ".." / "data" / name, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Null and objects of other classes give -1, so the items whose values are checked this way hold
// numbers of 0 or more.
int32 ValueOf(CmObject const* object)
{
  return object && object->isTypeOf("TArchivedItem", true)
             ? static_cast<TArchivedItem const*>(object)->value()
             : -1;
}

// Reads the stream from its start.
struct TReader
{
  // The comma expression rewinds the stream before the archive receives it; after writing, the
  // position is at the end. The listener is declared before the archive and is therefore destroyed
  // after it, so the archive's pointer to it stays valid.
  explicit TReader(FMemoryStream& stream) : archive((stream.rewind(), &stream), false)
  {
    archive.SetErrorListener(&listener);
  }
  TRecordingListener listener;
  FSimpleArchive archive;
};

TEST(FArchiveTest, GoldenBytesOfSharedObjectsAndClasses)
{
  {
    FMemoryStream stream;
    TArchivedItem* item = new TArchivedItem(7);
    {
      FSimpleArchive writer(&stream, true);
      EXPECT_TRUE(writer.WriteShared(item));
      EXPECT_TRUE(writer.WriteShared(item));
    }
    EXPECT_EQ(Bytes(stream), Golden("archive_shared_twice.bin"));
    TReader reader(stream);
    CmObject* first = reader.archive.ReadShared("TArchivedItem");
    CmObject* second = reader.archive.ReadShared("TArchivedItem");
    ASSERT_NE(first, nullptr);
    // The second record is just a reference back to the first object. Both reads still hand out a
    // reference of their own, which is why first and second are released separately below.
    EXPECT_EQ(first, second);
    EXPECT_EQ(ValueOf(first), 7);
    EXPECT_EQ(reader.archive.GetErrorCode(), 0);
    // A back-reference to an object of another class is refused.
    stream.seek(-4, FStreamer::kSeekEnd);
    EXPECT_EQ(reader.archive.ReadShared("CmString"), nullptr);
    EXPECT_EQ(reader.archive.GetErrorCode(), -99);
    first->release();
    second->release();
    item->release();
  }
  {
    FMemoryStream stream;
    TArchivedItem* a = new TArchivedItem(1);
    TArchivedItem* b = new TArchivedItem(2);
    {
      FSimpleArchive writer(&stream, true);
      writer.WriteShared(a);
      writer.WriteShared(b);
    }
    EXPECT_EQ(Bytes(stream), Golden("archive_two_shared_one_class.bin"));
    TReader reader(stream);
    // Passing nullptr asks for no particular class. The second item refers back to the class
    // written with the first one, yet becomes an object of its own.
    CmObject* ra = reader.archive.ReadShared(nullptr);
    CmObject* rb = reader.archive.ReadShared(nullptr);
    EXPECT_EQ(ValueOf(ra), 1);
    EXPECT_EQ(ValueOf(rb), 2);
    ra->release();
    rb->release();
    a->release();
    b->release();
  }
  EXPECT_EQ(TArchivedItem::s_live, 0);
}

TEST(FArchiveTest, GoldenFilesMatchTheirLayout)
{
  // Without the interpreter the layout cannot be checked, so the test is skipped rather than
  // failed.
  if (!std::filesystem::exists("/usr/bin/python3"))
    GTEST_SKIP() << "skipped: package python3 missing";
  std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path();
  if (folder.is_relative())
    folder = std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / folder;
  folder = folder / ".." / "data";
  // The quotes keep a path with spaces together as one argument when the shell splits the command.
  std::string const command =
      "/usr/bin/python3 '" + (folder / "archive_golden.py").string() + "' '" + folder.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

// Met in a dictionary holding keys of other classes: not taken for a pointer key.
TEST(FArchiveTest, PointerKeyAgainstAnotherClassUsesTheBaseOrder)
{
  CmArray other;
  FPointer const key(&other);
  // The qualified call bypasses FPointer's own Compare and gives the base order to compare with.
  EXPECT_EQ(key.Compare(&other), key.CmObject::Compare(&other));
  FPointer const same(&other);
  EXPECT_EQ(key.Compare(&same), 0);
}

TEST(FArchiveTest, NonSharedObjectIsWrittenInFullEachTime)
{
  FMemoryStream stream;
  TArchivedItem item(5);
  {
    FSimpleArchive writer(&stream, true);
    // With false the item is not entered for later back-references, so the second call repeats its
    // value. Its class is still written once.
    writer.StoreObject(&item, false);
    writer.StoreObject(&item, false);
    writer.StoreObject(nullptr, true);
  }
  std::vector<uint8> const bytes = Bytes(stream);
  // The second copy: class back-reference 0x80000001 and the value again; then the null 0.
  std::vector<uint8> const tail(bytes.end() - 12, bytes.end());
  EXPECT_EQ(tail, (std::vector<uint8>{1, 0, 0, 0x80, 5, 0, 0, 0, 0, 0, 0, 0}));
  TReader reader(stream);
  CmObject* a = reader.archive.LoadObject(nullptr, false);
  CmObject* b = reader.archive.LoadObject(nullptr, false);
  EXPECT_NE(a, b);
  EXPECT_EQ(ValueOf(b), 5);
  EXPECT_EQ(reader.archive.LoadObject(nullptr, true), nullptr);
  EXPECT_EQ(reader.archive.GetErrorCode(), 0);
  a->release();
  b->release();
}

TEST(FArchiveTest, BadReferencesAndShortStreams)
{
  struct Case
  {
    char const* name;
    std::vector<int32> words;
    int32 error;
  };
  // These streams define no class or object first, so 5 and class 3 point past an empty table. The
  // top bit of 0x80000003 is what makes it a class reference. Null is a valid result and reports
  // nothing.
  std::vector<Case> const cases = {
      {"null", {0}, 0},
      {"object back-reference past the table", {5}, -99},
      {"class back-reference past the table", {int32(0x80000003)}, -99},
      {"stream ends inside the class reference", {}, -100},
  };
  for (Case const& c : cases)
  {
    FMemoryStream stream;
    for (int32 w : c.words)
      stream.writeInt32(w);
    // Two bytes are too few for the four-byte reference the reader starts with.
    if (c.words.empty())
      stream.writeInt16(1);
    TReader reader(stream);
    EXPECT_EQ(reader.archive.LoadObject(nullptr, true), nullptr) << c.name;
    EXPECT_EQ(reader.archive.GetErrorCode(), c.error) << c.name;
    EXPECT_EQ(reader.listener.codes.empty(), c.error == 0) << c.name;
  }
  // A stream failure stays the code after a later bad reference.
  FMemoryStream stream;
  stream.writeInt32(9);
  TReader reader(stream);
  EXPECT_EQ(reader.archive.LoadObject(nullptr, true), nullptr);
  EXPECT_EQ(reader.archive.LoadObject(nullptr, true), nullptr);
  EXPECT_EQ(reader.archive.GetErrorCode(), -100);
  // The word 9 is a reference past the table and gives -99; the second read finds the stream empty
  // and gives -100. The list keeps both in the order they occurred, while GetErrorCode answers
  // -100.
  EXPECT_EQ(reader.archive.GetErrorList(), (std::vector<int32>{-99, -100}));
}

TEST(FArchiveTest, UnregisteredClassStopsTheArchive)
{
  FMemoryStream stream;
  TArchivedItem good(1);
  TUnregisteredItem lost(2);
  TArchivedItem after(3);
  {
    FSimpleArchive writer(&stream, true);
    writer.WriteShared(&good);
    writer.WriteShared(&lost);
    writer.WriteShared(&after);
  }
  TReader reader(stream);
  // Asking for "CmObject" accepts derived classes too, so it is the missing registration that
  // makes the next read fail, not the requested type.
  CmObject* first = reader.archive.ReadShared("CmObject");
  EXPECT_EQ(ValueOf(first), 1);
  EXPECT_EQ(reader.archive.ReadShared("CmObject"), nullptr);
  EXPECT_EQ(reader.archive.GetErrorCode(), -99);
  EXPECT_TRUE(reader.archive.IsStopped());
  // Nothing more is read: the lost object's data would be taken for the next reference.
  int64 const position = stream.tell();
  EXPECT_EQ(reader.archive.ReadShared("CmObject"), nullptr);
  // LoadClass is tried as well, because a stopped archive has to refuse both entry points without
  // moving the stream.
  EXPECT_EQ(reader.archive.LoadClass(), nullptr);
  EXPECT_EQ(stream.tell(), position);
  first->release();
}

TEST(FArchiveTest, FailedReadOfAReferencingContainerGivesItsItemsBack)
{
  for (char const* className : {"CmArray", "CmBTreeDictionary"})
  {
    SCOPED_TRACE(className);
    FMemoryStream stream;
    {
      auto* source = static_cast<CmContainer*>(ClassFactory::Instance()->createInstance(className));
      TArchivedItem good(1);
      TArchivedItem value(2);
      TUnregisteredItem lost(3);
      if (source->isTypeOf("CmBTreeDictionary", true))
      {
        static_cast<CmBTreeDictionary*>(source)->AddKeyAndObject(&good, &value);
        static_cast<CmBTreeDictionary*>(source)->AddKeyAndObject(&lost, &value);
      }
      else
      {
        source->Add(&good);
        source->Add(&lost);
      }
      FSimpleArchive writer(&stream, true);
      writer.WriteShared(source);
      // The items live on the stack, so the container is emptied and released before they go out
      // of scope.
      source->RemoveAll();
      source->release();
    }
    ASSERT_EQ(TArchivedItem::s_live, 0);
    {
      TReader reader(stream);
      EXPECT_EQ(reader.archive.ReadShared(nullptr), nullptr);
      // The unregistered class gives -99, then the container that cannot be completed adds -100.
      EXPECT_EQ(reader.archive.GetErrorList(), (std::vector<int32>{-99, -100}));
    }
    // The one item read before the unregistered class is freed with the container.
    EXPECT_EQ(TArchivedItem::s_live, 0);
  }
}

// An item that claims to follow every other: a tree of them puts each new one last and, once split,
// cannot find its first ones again by its own search.
class TAlwaysLast : public TArchivedItem
{
public:
  using TArchivedItem::TArchivedItem;
  FClassID className() const override { return "TAlwaysLast"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "TAlwaysLast") || (askBaseClass && TArchivedItem::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // The answer is never negative: for two different items, a.Compare(b) and b.Compare(a) both give
  // 1. That contradiction is what misleads a search by order, and 0 is left for the very same
  // object.
  int32 Compare(CmObject const* other) const override { return other == this ? 0 : 1; }
  static MetaClass metaClass;
};
MetaClass TAlwaysLast::metaClass;
bool const g_alwaysLastRegistered = RegisterMetaClass(
    &TAlwaysLast::metaClass, "TAlwaysLast", [] { return static_cast<FUnknown*>(new TAlwaysLast); }, nullptr,
    &TArchivedItem::metaClass);

TEST(FArchiveTest, FailedReadOfATreeGivesBackItemsItsSearchCannotFind)
{
  FMemoryStream stream;
  {
    CmBTree tree;
    std::vector<TAlwaysLast*> items;
    for (int32 i = 0; i < 11; ++i)
    {
      items.push_back(new TAlwaysLast(i));
      tree.Add(items.back());
    }
    FSimpleArchive writer(&stream, true);
    writer.WriteShared(&tree);
    // The tree is emptied while its items still exist; after that the loop gives up the references
    // from new.
    tree.RemoveAll();
    for (TAlwaysLast* item : items)
      item->release();
  }
  ASSERT_EQ(TArchivedItem::s_live, 0);
  // The last item's value cut off: ten items are read before the read fails.
  FMemoryStream cut;
  // Two bytes fewer leave half of the eleventh item's four-byte value. Its class reference is
  // intact, so the list below holds -100 without a -99.
  cut.writeRaw(stream.data(), stream.size() - 2);
  {
    TReader reader(cut);
    EXPECT_EQ(reader.archive.ReadShared(nullptr), nullptr);
    EXPECT_EQ(reader.archive.GetErrorList(), (std::vector<int32>{-100}));
  }
  // Each item freed once: AddressSanitizer tells a second release, the count a lost one.
  EXPECT_EQ(TArchivedItem::s_live, 0);
}

// An association outside a dictionary counts neither its key nor its object: when the read around it
// fails, the references the read handed it go back too.
TEST(FArchiveTest, FailedReadGivesBackTheEndsOfAnAssociation)
{
  for (uint16 mode : {uint16(CmContainer::kReferencing), uint16(CmContainer::kOwning)})
  {
    SCOPED_TRACE(mode);
    FMemoryStream stream;
    {
      TArchivedItem key(1);
      TArchivedItem value(2);
      TArchivedItem last(3);
      CmAssociation association(&key, &value);
      CmArray array(0, 10);
      array.Add(&association);
      array.Add(&last);
      // The mode is set just before writing so that it lands in the stream. It goes back to
      // referencing before RemoveAll, because in the other mode the array could release objects
      // that live on the stack.
      array.SetOwnership(mode);
      FSimpleArchive writer(&stream, true);
      writer.WriteShared(&array);
      array.SetOwnership(CmContainer::kReferencing);
      array.RemoveAll();
    }
    ASSERT_EQ(TArchivedItem::s_live, 0);
    // The last item's value cut off, after the association was read whole.
    FMemoryStream cut;
    cut.writeRaw(stream.data(), stream.size() - 2);
    {
      // The reader's scope ends before the count is taken, so references that the archive itself
      // still holds do not disturb the result.
      TReader reader(cut);
      EXPECT_EQ(reader.archive.ReadShared(nullptr), nullptr);
      EXPECT_EQ(reader.archive.GetErrorCode(), -100);
    }
    EXPECT_EQ(TArchivedItem::s_live, 0);
  }
}

TEST(FArchiveTest, HalfReadAssociationGivesBackWhatItsKeyWasHanded)
{
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    // The probe supplies its class record and nothing else; the array's data follows by hand as
    // the number 10, the ownership mode and the item count.
    CmArray probe(0, 10);
    writer.StoreClass(probe.GetMetaClass());
    stream.writeInt32(10);
    stream.writeInt16u(CmContainer::kReferencing);
    stream.writeInt32(1);
    // The array is 2; its item 4 is an association whose key (5) is one holding the array twice,
    // and whose object is a bad back-reference.
    writer.StoreClass(&CmAssociation::metaClass);
    // Word by word: class 3 again for the inner association, 2 and 2 for its key and object, which
    // are both the array, and 99 for the outer association's object, far past the five entries in
    // the table.
    stream.writeInt32(int32(0x80000003u));
    stream.writeInt32(2);
    stream.writeInt32(2);
    stream.writeInt32(99);
  }
  {
    TReader reader(stream);
    EXPECT_EQ(reader.archive.LoadObject(nullptr, true), nullptr);
    EXPECT_EQ(reader.archive.GetErrorList(), (std::vector<int32>{-99, -100}));
  }
  // LeakSanitizer tells whether the array outlived the archive.
}

// Two associations keyed by themselves would compare for ever in the tree that sorts them.
TEST(FArchiveTest, AssociationKeyedByItselfIsRefused)
{
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    CmBTree probe;
    writer.StoreClass(probe.GetMetaClass());
    stream.writeInt16u(CmContainer::kReferencing);
    // A tree has the mode and the count in front of its items, without the extra number an array
    // starts with.
    stream.writeInt32(2);
    // The tree is 2, the first association 4 with itself as key.
    writer.StoreClass(&CmAssociation::metaClass);
    // Key and object of the first association are both 4, the association itself. The second
    // repeats the pattern with index 5.
    stream.writeInt32(4);
    stream.writeInt32(4);
    stream.writeInt32(int32(0x80000003u));
    stream.writeInt32(5);
    stream.writeInt32(5);
  }
  TReader reader(stream);
  EXPECT_EQ(reader.archive.LoadObject(nullptr, true), nullptr);
  EXPECT_EQ(reader.archive.GetErrorList(), (std::vector<int32>{-99, -100}));
}

TEST(FArchiveTest, FailedReadOfAContainerHoldingItselfFreesIt)
{
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    CmArray probe(0, 10);
    writer.StoreClass(probe.GetMetaClass());
    stream.writeInt32(10);
    stream.writeInt16u(CmContainer::kShared);
    // Two items announced: the array itself (index 2), then the stream ends.
    stream.writeInt32(2);
    // The self-reference is complete and the second announced item is absent. The final code is
    // therefore -100, whatever the first item reported.
    stream.writeInt32(2);
  }
  // LeakSanitizer tells whether the array outlived the archive.
  TReader reader(stream);
  EXPECT_EQ(reader.archive.LoadObject(nullptr, true), nullptr);
  EXPECT_EQ(reader.archive.GetErrorCode(), -100);
}

// A counting container that held itself, or a dictionary whose value is the dictionary, would own
// itself: the link is refused with -99 and the rest of the container is read.
TEST(FArchiveTest, CountingContainersRefuseToHoldThemselves)
{
  for (bool dictionary : {false, true})
    for (uint16 mode : {uint16(CmContainer::kOwning), uint16(CmContainer::kShared)})
    {
      SCOPED_TRACE(std::string(dictionary ? "dictionary" : "array") + " mode " + std::to_string(mode));
      FMemoryStream stream;
      {
        FSimpleArchive writer(&stream, true);
        if (dictionary)
        {
          // The dictionary takes index 2: the first association (class 3, object 4) holds a key
          // (class 5, object 6) and the dictionary, the second two items of its own.
          CmBTreeDictionary probe;
          writer.StoreClass(probe.GetMetaClass());
          stream.writeInt16u(mode);
          stream.writeInt32(2);
          writer.StoreClass(&CmAssociation::metaClass);
          writer.StoreClass(&TArchivedItem::metaClass);
          // The key's value is 8. The 2 after it is the association's object, a reference back to
          // the dictionary that is still being read.
          stream.writeInt32(8);
          stream.writeInt32(2);
          stream.writeInt32(int32(0x80000003u));
          // Both items use class 5 again: 9 becomes the key and 10 the object of the association
          // that is kept.
          for (int32 value : {9, 10})
          {
            stream.writeInt32(int32(0x80000005u));
            stream.writeInt32(value);
          }
        }
        else
        {
          // The array takes index 2 and holds itself around an item.
          CmArray probe(0, 10);
          writer.StoreClass(probe.GetMetaClass());
          stream.writeInt32(10);
          stream.writeInt16u(mode);
          // Three items are announced: the array, an item with value 8, and the array again.
          stream.writeInt32(3);
          stream.writeInt32(2);
          writer.StoreClass(&TArchivedItem::metaClass);
          stream.writeInt32(8);
          stream.writeInt32(2);
        }
      }
      TReader reader(stream);
      CmObject* read = reader.archive.LoadObject(nullptr, true);
      ASSERT_NE(read, nullptr);
      auto* container = static_cast<CmContainer*>(read);
      EXPECT_EQ(container->GetOwnership(), mode);
      ASSERT_EQ(container->GetCount(), 1);
      CmObject* kept = container->At(0);
      EXPECT_EQ(ValueOf(dictionary ? static_cast<CmAssociation*>(kept)->GetKey() : kept), dictionary ? 9 : 8);
      // The dictionary meets itself once and the array twice, hence one or two reports of -99.
      // Each refused entry is left out, so one is left in both forms: the association with key 9,
      // or the item 8.
      EXPECT_EQ(reader.listener.codes, (std::vector<int32>(dictionary ? 1 : 2, -99)));
      // Released once, the container frees everything: LeakSanitizer and the live count tell.
      read->release();
    }
  EXPECT_EQ(TArchivedItem::s_live, 0);
}

struct TContainerCase
{
  char const* className;
  // Left empty where the order depends on the container's own placement; the test then compares
  // with the order in which the source iterates.
  std::vector<int32> expected;
};

TEST(FArchiveTest, EveryContainerClassAndModeRoundTrips)
{
  std::vector<TContainerCase> const cases = {
      {"CmArray", {3, 1, 2}}, {"CmOrderedArray", {1, 2, 3}},    {"CmBTree", {1, 2, 3}},
      {"CmHashTable", {}},    {"CmLinkedList", {3, 1, 2}},      {"CmQueue", {3, 1, 2}},
      {"CmStack", {3, 1, 2}}, {"CmBTreeDictionary", {1, 2, 3}},
  };
  for (TContainerCase const& c : cases)
    for (uint16 mode : {uint16(0), uint16(1), uint16(2)})
    {
      SCOPED_TRACE(std::string(c.className) + " mode " + std::to_string(mode));
      bool const dictionary = std::string(c.className) == "CmBTreeDictionary";
      // The dictionary's value objects are created inside the call that adds them and nobody else
      // keeps a pointer. With mode 0, no one would release them.
      if (dictionary && mode == 0)
        continue;
      auto* source = static_cast<CmContainer*>(ClassFactory::Instance()->createInstance(c.className));
      ASSERT_NE(source, nullptr);
      std::vector<TArchivedItem*> items = {new TArchivedItem(3), new TArchivedItem(1), new TArchivedItem(2)};
      for (TArchivedItem* item : items)
        if (dictionary)
          static_cast<CmBTreeDictionary*>(source)->AddKeyAndObject(item,
                                                                   new TArchivedItem(item->value() + 10));
        else
          source->Add(item);
      FMemoryStream stream;
      {
        FSimpleArchive writer(&stream, true);
        // The mode changes after the items were added. In modes 1 and 2 the container thereby
        // takes over the references from new, and releasing source frees the items; in mode 0 the
        // test releases them itself.
        source->SetOwnership(mode);
        EXPECT_TRUE(writer.WriteShared(source));
      }
      std::vector<int32> written;
      {
        std::unique_ptr<CmIterator> it(source->NewIterator());
        // For a dictionary the iterator yields associations, so this collects -1 for each. That
        // does no harm, as its case has an expected list.
        while (!it->IsDone())
          written.push_back(ValueOf(it->Next()));
      }
      // Declared outside the reader's scope so that the container is examined and released after
      // the archive is gone.
      CmContainer* read = nullptr;
      {
        TReader reader(stream);
        read = static_cast<CmContainer*>(reader.archive.ReadShared("CmContainer"));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(reader.archive.GetErrorCode(), 0);
      }
      EXPECT_STREQ(read->className(), c.className);
      EXPECT_EQ(read->GetOwnership(), mode);
      ASSERT_EQ(read->GetCount(), 3);
      std::vector<int32> values;
      std::vector<CmObject*> loose;
      std::unique_ptr<CmIterator> it(read->NewIterator());
      while (!it->IsDone())
      {
        CmObject* item = it->Next();
        if (dictionary)
        {
          auto* association = static_cast<CmAssociation*>(item);
          values.push_back(ValueOf(association->GetKey()));
          EXPECT_EQ(ValueOf(association->GetObject()), ValueOf(association->GetKey()) + 10);
        }
        else
          values.push_back(ValueOf(item));
        loose.push_back(item);
      }
      // The iterator works on the container, so it has to go before the container is released.
      it.reset();
      // Hashing places items by value: they read back in the order written.
      EXPECT_EQ(values, c.expected.empty() ? written : c.expected);
      read->release();
      // A referencing container leaves its items to whoever read them.
      if (mode == 0)
        for (CmObject* item : loose)
          item->release();
      if (mode == 0)
        for (TArchivedItem* item : items)
          item->release();
      source->release();
      EXPECT_EQ(TArchivedItem::s_live, 0);
    }
}

TEST(FArchiveTest, ObjectHeldTwiceAndACycleReadBackAsOneLiveObject)
{
  FMemoryStream stream;
  TArchivedItem* shared = new TArchivedItem(4);
  CmArray* outer = new CmArray(0, 10);
  CmArray* inner = new CmArray(0, 10);
  // The outer array counts what it holds and the inner one does not. If both counted, the cycle
  // would keep the two arrays alive for ever.
  outer->SetOwnership(CmContainer::kShared);
  inner->SetOwnership(CmContainer::kReferencing);
  outer->Add(shared);
  outer->Add(inner);
  inner->Add(shared);
  // The cycle: the inner array holds the outer one.
  inner->Add(outer);
  {
    FSimpleArchive writer(&stream, true);
    writer.WriteShared(outer);
  }
  TReader reader(stream);
  auto* readOuter = static_cast<CmArray*>(reader.archive.ReadShared("CmArray"));
  ASSERT_NE(readOuter, nullptr);
  ASSERT_EQ(readOuter->GetCount(), 2);
  auto* readInner = static_cast<CmArray*>(readOuter->At(1));
  ASSERT_EQ(readInner->GetCount(), 2);
  EXPECT_EQ(readOuter->At(0), readInner->At(0));
  EXPECT_EQ(ValueOf(readOuter->At(0)), 4);
  EXPECT_EQ(readInner->At(1), readOuter);
  // Breaking the cycle by hand frees the graph: the inner array did not own what it held.
  CmObject* heldShared = readInner->At(0);
  readInner->RemoveAll();
  heldShared->release();
  // Two releases: one for the reference returned by ReadShared, one for the reference handed out
  // when the inner array read its link back to the outer.
  readOuter->release();
  readOuter->release();
  inner->RemoveAll();
  outer->release();
  inner->release();
  shared->release();
}

TEST(FArchiveTest, NestingDeeperThanTheLimitStopsTheRead)
{
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    // Written by hand: an array form inside an array form, 300 deep.
    for (int32 level = 0; level < 300; ++level)
    {
      CmArray probe(0, 10);
      writer.StoreClass(probe.GetMetaClass());
      stream.writeInt32(10);
      stream.writeInt16(1);
      stream.writeInt32(1);
    }
    stream.writeInt32(0);
  }
  TReader reader(stream);
  EXPECT_EQ(reader.archive.LoadObject(nullptr, false), nullptr);
  EXPECT_TRUE(reader.archive.IsStopped());
  // Just the first entry is checked, as the arrays around the refused level may add codes of their
  // own while the read unwinds.
  EXPECT_EQ(reader.archive.GetErrorList().front(), -99);
}

TEST(FArchiveTest, ValueClassesRoundTripThroughTheArchive)
{
  CmBuffer buffer("abc", 3);
  CmUID uid;
  uid.fromString("0102030405060708090A0B0C0D0E0F10");
  CmString text8("take");
  CmString text16;
  text16.AssignText16(u"t\u00e4ke");
  CmRegularExpression expression;
  expression.SetExpression(String("a+b"));
  expression.SetCaseSensitive(false);
  FMemoryStream block;
  block.writeRaw("xyz", 3);
  std::vector<CmObject*> const sources = {&buffer, &uid, &text8, &text16, &expression, &block};
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    for (CmObject* source : sources)
      writer.StoreObject(source, false);
    // Written after the six objects as bare text, without a class in front. Reading is sequential,
    // so ReadString below works only once the loop has consumed all six.
    EXPECT_TRUE(FSimpleArchive::WriteString(String("plain"), &writer));
  }
  TReader reader(stream);
  for (CmObject* source : sources)
  {
    CmObject* read = reader.archive.LoadObject(nullptr, false);
    ASSERT_NE(read, nullptr) << source->className();
    EXPECT_STREQ(read->className(), source->className());
    if (source == &block)
    {
      auto* stream2 = static_cast<FMemoryStream*>(read);
      // The length is passed explicitly because the three bytes have no terminating zero.
      EXPECT_EQ(std::string(stream2->data(), size_t(stream2->size())), "xyz");
    }
    else if (source == &expression)
    {
      auto* e = static_cast<CmRegularExpression*>(read);
      EXPECT_STREQ(e->GetExpression().text8(), "a+b");
      EXPECT_FALSE(StoredCaseFlag(*e));
    }
    else if (source == &text16)
    {
      EXPECT_TRUE(static_cast<CmString*>(read)->IsWide());
      EXPECT_TRUE(static_cast<CmString*>(read)->IsEqual(source));
    }
    else
      EXPECT_TRUE(read->IsEqual(source) || source->IsEqual(read)) << source->className();
    read->release();
  }
  String plain;
  EXPECT_TRUE(FSimpleArchive::ReadString(plain, &reader.archive));
  EXPECT_STREQ(plain.text8(), "plain");
}
// A message keeps its ID and its values through the archive; one with a single integer has the
// golden layout.
TEST(FArchiveTest, MessagesRoundTripThroughTheArchive)
{
  {
    FMemoryStream stream;
    FMessage* message = new FMessage("PathChanged");
    message->SetInt("n", 7);
    {
      FSimpleArchive writer(&stream, true);
      EXPECT_TRUE(writer.WriteShared(message));
    }
    EXPECT_EQ(Bytes(stream), Golden("archive_message.bin"));
    message->release();
  }
  FMessage* message = new FMessage("Unload");
  message->SetInt("count", -3);
  message->SetFloat("gain", 0.5);
  message->SetString8("name", "take");
  message->SetString16("title", u"t\u00e4ke");
  // The inner message is handed over with the last argument, and no pointer to it is kept here for
  // a later release.
  message->SetObject("inner", new FMessage("Inner"), 1);
  FMessage empty;
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    EXPECT_TRUE(writer.StoreObject(message, false));
    EXPECT_TRUE(writer.StoreObject(&empty, false));
  }
  TReader reader(stream);
  auto* read = static_cast<FMessage*>(reader.archive.LoadObject("FMessage", false));
  ASSERT_NE(read, nullptr);
  EXPECT_STREQ(read->GetMessageID(), "Unload");
  EXPECT_EQ(read->GetIntValue("count"), -3);
  double gain = 0;
  EXPECT_EQ(read->GetFloat("gain", &gain), kResultOk);
  EXPECT_EQ(gain, 0.5);
  EXPECT_STREQ(read->GetString8("name"), "take");
  EXPECT_EQ(std::u16string(read->GetString16("title")), u"t\u00e4ke");
  // Gets no release of its own, and is used before read is released below.
  CmObject* inner = read->GetObject("inner");
  ASSERT_NE(inner, nullptr);
  ASSERT_TRUE(inner->isTypeOf("FMessage", true));
  EXPECT_STREQ(static_cast<FMessage*>(inner)->GetMessageID(), "Inner");
  auto* second = static_cast<FMessage*>(reader.archive.LoadObject("FMessage", false));
  ASSERT_NE(second, nullptr);
  // A message without an ID must come back with an empty string, not with the ID of the message
  // read before it.
  EXPECT_STREQ(second->GetMessageID(), "");
  EXPECT_EQ(reader.archive.GetErrorCode(), 0);
  read->release();
  second->release();
  message->release();
  // Cut inside the ID: refused with the archive's code, nothing leaked.
  FMemoryStream cut;
  // The temporary vector lives until the end of the statement, so its data is still valid while it
  // is copied.
  cut.writeRaw(Golden("archive_message.bin").data(), 20);
  TReader damaged(cut);
  EXPECT_EQ(damaged.archive.LoadObject("FMessage", true), nullptr);
  // Any code other than 0 will do; the test does not fix which step reports the cut.
  EXPECT_NE(damaged.archive.GetErrorCode(), 0);
}
} // namespace
} // namespace Tolvarine
