/*
 * Writes attribute trees to memory streams and reads them back, comparing bytes, values and object
 * identity, then feeds the reader cut-off, oversized, deeply nested and cyclic input. Helpers turn
 * a tree into bytes and bytes into a tree; other inputs are laid out by hand, with direct stream
 * writes mixed in order with calls on the archive. A stream is rewound between writing and
 * reading. The tests share three pieces of global state: the registration of the node class, its
 * counter of live objects, and the error listener a test installs. Reference counts are kept by
 * hand, so the live counter shows whether a graph was freed.
 */
#include "source/framework/attributes/FBinArchive.h"
#include "source/framework/attributes/ArchivedObjects.h"
#include "source/framework/attributes/AttributeArray.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/objects/CmString.h"
#include "source/framework/objects/CmUID.h"

#include "tests/source/framework/attributes/AttributeTreeChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// A string literal cannot be a template argument, so the name needs an array with static storage.
constexpr char8 kBinNodeName[] = "TNode";
using TNode = TArchiveNode<kBinNodeName>;
// Registration runs during static initialization, before a test starts. Resolving a record looks
// its class up by the name "TNode", so tests that depend on this assert the flag first and stop
// there instead of failing later on a null object.
bool const g_nodeRegistered = TNode::Register();

// Installs itself as the global listener for as long as it lives. The destructor sets null instead
// of restoring an earlier listener, so two of these must not overlap: the end of the inner one
// would silence the outer one.
class TRecordingListener : public IArchiveErrorListener
{
public:
  TRecordingListener() { SetArchiveErrorListener(this); }
  ~TRecordingListener() override { SetArchiveErrorListener(nullptr); }
  // A null text is recorded as an empty string, which keeps codes and names the same length, so
  // entry i of both belongs to the same report.
  void report(int32 code, void const* text) override
  {
    codes.push_back(code);
    names.push_back(text ? static_cast<char8 const*>(text) : "");
  }
  std::vector<int32> codes;
  std::vector<std::string> names;
};

// A counted tree released at scope end.
struct TTree
{
  // The new tree starts with one reference, which the destructor gives back. Hand on the tree
  // pointer and do not copy a TTree, since a copy would release that same reference again.
  TTree() : tree(new FAttributes) {}
  ~TTree() { tree->release(); }
  FAttributes* operator->() const { return tree; }
  FAttributes* tree;
};

// Copies the whole content from its start, wherever the read or write position stands.
std::vector<uint8> Bytes(FMemoryStream const& stream)
{
  return std::vector<uint8>(stream.data(), stream.data() + stream.size());
}

std::filesystem::path DataFolder()
{
  std::filesystem::path folder = std::filesystem::path(__FILE__).parent_path();
  // The compiler may be given a relative path, which then says nothing about the working directory
  // of the test. It is taken as relative to the folder above the one with the running binary: for
  // /w/build/test, tests/a/X.cpp gives /w/build/../tests/a.
  if (folder.is_relative())
    folder = std::filesystem::canonical("/proc/self/exe").parent_path() / ".." / folder;
  return folder / ".." / "data";
}

// A file that cannot be opened gives an empty vector and no error; the mismatch in the caller's
// check is what reveals it.
std::vector<uint8> Golden(char const* name)
{
  std::ifstream file(DataFolder() / name, std::ios::binary);
  return std::vector<uint8>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The byte order is set before the archive writes anything, since it governs how the numbers go
// out. A failed write is recorded but does not stop the test, so the bytes written so far are
// still returned.
std::vector<uint8> WriteTree(FAttributes const* tree, int16 byteOrder = 0)
{
  FMemoryStream stream;
  stream.setByteOrder(byteOrder);
  FSimpleArchive archive(&stream, true);
  EXPECT_TRUE(tree->Write(&archive));
  return Bytes(stream);
}

// Reads the bytes into the tree; the result of Read.
bool ReadTree(std::vector<uint8> bytes, FAttributes* tree, int16 byteOrder = 0)
{
  FMemoryStream stream;
  stream.setByteOrder(byteOrder);
  // The data pointer of an empty vector may be null, so nothing is written for empty input and the
  // archive starts on an empty stream.
  if (!bytes.empty())
    stream.writeRaw(bytes.data(), int64(bytes.size()));
  // Writing leaves the position behind the last byte; without going back, the archive would find
  // nothing to read.
  stream.rewind();
  FSimpleArchive archive(&stream, false);
  return tree->Read(&archive);
}

// The record takes over the new tree, which is therefore not released here; the caller gets the
// reference to the record. "v" is the attribute from which the node restores its value:
// NewRecord(4, 12) resolves to a node of value 12.
FXmlInstance* NewRecord(uint64 id, int64 value)
{
  auto* tree = new FAttributes;
  tree->SetInt("v", value);
  return new FXmlInstance(id, nullptr, tree, "TNode");
}

// The byte forms of the edge cases, each built by a function and kept as a golden file.
struct TGoldenCase
{
  char const* file;
  std::function<void(FAttributes*)> fill;
};

std::vector<TGoldenCase> const& GoldenCases()
{
  static std::vector<TGoldenCase> const cases = {
      {"attributes_empty.bin", [](FAttributes*) {}},
      {"attributes_integer.bin", [](FAttributes* t) { t->SetInt("n", 7); }},
      {"attributes_shared_record.bin",
       [](FAttributes* t)
       {
         // One record under two names comes out as one instance and one reference with the same
         // id. The eight bytes of the id all differ, so a swapped byte order would show. Only the
         // second call passes true and hands over the reference made by new.
         FXmlInstance* record = NewRecord(0x0102030405060708ull, 5);
         t->SetObject("a", record, false);
         t->SetObject("b", record, true);
       }},
      {"attributes_empty_lists.bin",
       [](FAttributes* t)
       {
         t->SetObject("i", new FIntList, true);
         t->SetObject("s", new FStringList, true);
       }},
      {"attributes_borrowed_bytes.bin",
       [](FAttributes* t)
       {
         // With false the tree keeps the pointer and makes no copy. The array must be static
         // because the tree is written after this function has returned.
         static char const bytes[3] = {1, 2, 3};
         t->SetBinary("b", bytes, 3, false);
       }},
      {"attributes_missing_object.bin",
       [](FAttributes* t)
       {
         t->SetObject("o", new TNode, true);
         // Empties the attribute but leaves it in the tree under its name, so the writer meets an
         // object attribute that has no object.
         t->Find("o")->ReleaseValue();
       }},
  };
  return cases;
}

TEST(FBinArchiveTest, GoldenBytesOfTheEdgeCases)
{
  // Expectations are used here instead of assertions, so one differing file does not hide the
  // result of the others.
  for (TGoldenCase const& c : GoldenCases())
  {
    TTree tree;
    c.fill(tree.tree);
    EXPECT_EQ(WriteTree(tree.tree), Golden(c.file)) << c.file;
  }
}

TEST(FBinArchiveTest, GoldenFilesMatchTheirLayout)
{
  if (!std::filesystem::exists("/usr/bin/python3"))
    GTEST_SKIP() << "skipped: package python3 missing";
  std::filesystem::path const folder = DataFolder();
  // The script is given the folder as its argument, and an exit status of 0 counts as success. The
  // quotes keep a path with spaces in one piece.
  std::string const command =
      "/usr/bin/python3 '" + (folder / "attributes_golden.py").string() + "' '" + folder.string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST(FBinArchiveTest, GoldenFilesReadBack)
{
  {
    TTree tree;
    EXPECT_TRUE(ReadTree(Golden("attributes_empty.bin"), tree.tree));
    EXPECT_EQ(tree->AttributeCount(), 0);
  }
  {
    TTree tree;
    EXPECT_TRUE(ReadTree(Golden("attributes_integer.bin"), tree.tree));
    int64 n = 0;
    EXPECT_TRUE(tree->GetInt64("n", n));
    EXPECT_EQ(n, 7);
  }
  {
    // One instance and one reference that resolves to it.
    TTree tree;
    EXPECT_TRUE(ReadTree(Golden("attributes_shared_record.bin"), tree.tree));
    // GetObject gives the caller a reference, so each successful call here is paired with a
    // release. The casts that follow are unchecked, which is why the pointers are asserted first.
    CmObject* a = tree->GetObject("a", "FXmlInstance");
    CmObject* b = tree->GetObject("b", "FXmlReference");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(static_cast<FXmlReference*>(b)->GetTarget(), a);
    EXPECT_EQ(static_cast<FXmlObject*>(a)->GetID(), 0x0102030405060708ull);
    // The resolved object belongs to its record and is not released here. Resolving through the
    // reference and through the instance must give the same pointer, or the two names would have
    // drifted apart into two objects.
    CmObject* live = static_cast<FXmlObject*>(b)->ResolveObject();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live, static_cast<FXmlObject*>(a)->ResolveObject());
    EXPECT_EQ(static_cast<TNode*>(live)->value, 5);
    a->release();
    b->release();
  }
  {
    // The empty integer list is no attribute at all; the empty string list stays.
    TTree tree;
    EXPECT_TRUE(ReadTree(Golden("attributes_empty_lists.bin"), tree.tree));
    EXPECT_EQ(tree->Find("i"), nullptr);
    CmObject* list = tree->GetObject("s", "FStringList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(static_cast<FStringList*>(list)->Count(), 0);
    list->release();
  }
  {
    TTree tree;
    EXPECT_TRUE(ReadTree(Golden("attributes_borrowed_bytes.bin"), tree.tree));
    // Plain bytes come back as a memory stream object that holds its own copy, whatever they were
    // borrowed from when written.
    CmObject* memory = tree->GetObject("b", "FMemoryStream");
    ASSERT_NE(memory, nullptr);
    auto* stream = static_cast<FMemoryStream*>(memory);
    EXPECT_EQ(std::vector<uint8>(stream->data(), stream->data() + stream->size()),
              (std::vector<uint8>{1, 2, 3}));
    memory->release();
  }
  {
    // Mended: a missing object is a reference without target, and the attribute after it is read.
    TTree source;
    source->SetObject("o", new TNode, true);
    source->Find("o")->ReleaseValue();
    source->SetInt("after", 3);
    TTree tree;
    EXPECT_TRUE(ReadTree(WriteTree(source.tree), tree.tree));
    CmObject* reference = tree->GetObject("o", "FXmlReference");
    ASSERT_NE(reference, nullptr);
    EXPECT_EQ(static_cast<FXmlReference*>(reference)->GetTarget(), nullptr);
    EXPECT_EQ(static_cast<FXmlObject*>(reference)->ResolveObject(), nullptr);
    reference->release();
    int64 after = 0;
    EXPECT_TRUE(tree->GetInt64("after", after));
    EXPECT_EQ(after, 3);
  }
}

TEST(FBinArchiveTest, ObjectHeldTwiceAndACycleThroughAMemberReadBackAsOneLiveObject)
{
  ASSERT_TRUE(g_nodeRegistered);
  // The count is taken relative to the start, so nodes left by other tests do not disturb the
  // result.
  int32 const before = TNode::s_live;
  {
    auto* node = new TNode(9);
    // The link makes the node part of its own stored form. Following it without remembering what
    // was already stored would never end.
    node->link = node;
    TTree source;
    // True hands the reference made by new to the tree, so the node is never released by name in
    // this test.
    source->SetObject("first", node, true);
    source->SetObject("second", node, false);
    std::vector<uint8> const bytes = WriteTree(source.tree);

    TTree tree;
    ASSERT_TRUE(ReadTree(bytes, tree.tree));
    CmObject* first = tree->GetObject("first", "FXmlInstance");
    CmObject* second = tree->GetObject("second", "FXmlReference");
    ASSERT_TRUE(first && second);
    CmObject* live = static_cast<FXmlObject*>(second)->ResolveObject();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live, static_cast<FXmlObject*>(first)->ResolveObject());
    EXPECT_EQ(static_cast<TNode*>(live)->value, 9);
    // The link inside its own member resolved to the same live object, not to a second one.
    EXPECT_EQ(static_cast<TNode*>(live)->link, live);
    // One node is the source's, the other was made by resolving. A third would mean that the link
    // or the second name had created its own copy.
    EXPECT_EQ(TNode::s_live, before + 2);
    first->release();
    second->release();
  }
  // The cycle among the records kept nothing alive.
  EXPECT_EQ(TNode::s_live, before);
}

// Equal trees: the same names, kinds and values in the same order; records compared by their trees.

TEST(FBinArchiveTest, TreeOfEveryKindRoundTripsThroughBothArchivesInBothByteOrders)
{
  ASSERT_TRUE(g_nodeRegistered);
  int32 const before = TNode::s_live;
  for (int16 order : {int16(0), int16(1)})
  {
    // The test keeps its own reference to the shared node and gives it back at the end of each
    // round.
    auto* shared = new TNode(4);
    TTree source;
    FillEveryKind(source.tree, shared);
    FMemoryStream stream;
    stream.setByteOrder(order);
    {
      FSimpleArchive writer(&stream, true);
      // Storing the tree as an object also writes its class, which lets LoadObject create the
      // right type when asked just for the base class.
      ASSERT_TRUE(writer.StoreObject(source.tree, true));
      EXPECT_EQ(writer.GetErrorCode(), 0);
    }
    stream.rewind();
    FSimpleArchive reader(&stream, false);
    CmObject* loaded = reader.LoadObject("CmObject", true);
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->isTypeOf("FAttributes", true));
    auto* tree = static_cast<FAttributes*>(loaded);
    ExpectEqualTrees<TNode>(source.tree, tree, "order " + std::to_string(order));
    // The shared object is written once: its three places resolve to one live object.
    CmObject* top = tree->GetObject("shared");
    // GetAttributes lends the member tree, while GetObject on it hands out a reference. Hence
    // inMember is released below and the member tree is not.
    CmObject* inMember = tree->GetAttributes("member")->GetObject("shared");
    CmObject* objects = tree->GetObject("objects", "FObjectList");
    ASSERT_NE(objects, nullptr);
    // The list lends its item, so listed stays valid just as long as the list does; objects must
    // not be released before the comparisons are done.
    CmObject* listed = static_cast<FObjectList*>(objects)->At(0);
    ASSERT_TRUE(top && inMember && listed);
    CmObject* live = static_cast<FXmlObject*>(top)->ResolveObject();
    EXPECT_EQ(static_cast<FXmlObject*>(inMember)->ResolveObject(), live);
    EXPECT_EQ(static_cast<FXmlObject*>(listed)->ResolveObject(), live);
    top->release();
    inMember->release();
    objects->release();
    loaded->release();
    shared->release();
  }
  EXPECT_EQ(TNode::s_live, before);
}

TEST(FBinArchiveTest, EveryShortReadStopsAndKeepsWhatWasRead)
{
  auto* shared = new TNode(4);
  TTree source;
  FillEveryKind(source.tree, shared);
  std::vector<uint8> const whole = WriteTree(source.tree);
  // Cuts the input at every length from 0 to one byte short of the whole, so the end falls once
  // inside each field of each kind.
  for (size_t length = 0; length < whole.size(); ++length)
  {
    TTree tree;
    // Only a failed inline object of the last attribute is dropped with the read going on.
    if (ReadTree(std::vector<uint8>(whole.begin(), whole.begin() + long(length)), tree.tree))
    {
      // A cut read may return true just when the last attribute, "id", was the one lost. If "id"
      // were present, the missing bytes would have gone unnoticed.
      EXPECT_EQ(tree->Find("id"), nullptr) << "at " << length;
    }
    EXPECT_LE(tree->AttributeCount(), source->AttributeCount());
  }
  TTree tree;
  // The uncut bytes must read without error; otherwise the failures above would prove nothing
  // about the cuts.
  EXPECT_TRUE(ReadTree(whole, tree.tree));
  shared->release();
}

// Copies the number in the machine's own byte order, while the tags in ObjectAttribute are put
// down low byte first. The handmade inputs therefore assume a little-endian machine.
std::vector<uint8> Int32(int32 v)
{
  std::vector<uint8> b(4);
  std::memcpy(b.data(), &v, 4);
  return b;
}

std::vector<uint8> Concat(std::vector<std::vector<uint8>> const& parts)
{
  std::vector<uint8> all;
  for (auto const& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// One attribute "x" of the object kind with that sub-tag, then the rest.
std::vector<uint8> ObjectAttribute(uint16 tag, std::vector<uint8> const& rest)
{
  // The head takes ten bytes: four for the name length 2, which counts the closing zero, two for
  // the name, two for the kind and two for the sub-tag. Tag 201 is 0xC9 and becomes C9 00.
  return Concat({Int32(2), {'x', 0}, {2, 0}, {uint8(tag), uint8(tag >> 8)}, rest});
}

TEST(FBinArchiveTest, HostileCountsAndSizesStopWithFalse)
{
  struct Case
  {
    char const* what;
    std::vector<uint8> bytes;
  };
  // The counts are the largest int32 while few or no bytes follow, so the read has to end on the
  // data that is there and not on the announced number. The size -5 must be caught as negative:
  // taken as unsigned it would be 4294967291.
  std::vector<Case> const cases = {
      {"huge attribute count", Int32(0x7FFFFFFF)},
      {"huge integer list", Concat({Int32(1), ObjectAttribute(2, Int32(0x7FFFFFFF))})},
      {"huge float list", Concat({Int32(1), ObjectAttribute(3, Int32(0x7FFFFFFF))})},
      {"huge text list", Concat({Int32(1), ObjectAttribute(4, Int32(0x7FFFFFFF))})},
      {"huge object list", Concat({Int32(1), ObjectAttribute(201, Int32(0x7FFFFFFF))})},
      {"huge sub-list", Concat({Int32(1), ObjectAttribute(5, Int32(0x7FFFFFFF))})},
      {"huge by-class list", Concat({Int32(1), ObjectAttribute(101, Int32(0x7FFFFFFF))})},
      {"huge byte block", Concat({Int32(1), ObjectAttribute(7, Int32(0x7FFFFFFF)), {1, 2, 3}})},
      {"negative byte block", Concat({Int32(1), ObjectAttribute(7, Int32(-5))})},
      {"old object form without owner archive", Concat({Int32(1), ObjectAttribute(8, {})})},
      // An unregistered class stops the owner archive, which then gives null without reading.
      {"old object list of a stopped archive",
       Concat(
           {Int32(1),
            ObjectAttribute(
                1, Concat({Int32(0x7FFFFFFF), Int32(-1), Int32(6), {'T', 'N', 'o', 'p', 'e', 0}, {0, 0}}))})},
  };
  for (Case const& c : cases)
  {
    TTree tree;
    EXPECT_FALSE(ReadTree(c.bytes, tree.tree)) << c.what;
  }
}

// That many members, each inside the one before.
std::vector<uint8> NestedMembers(int32 levels)
{
  std::vector<uint8> bytes;
  for (int32 i = 0; i < levels; ++i)
  {
    // A level is 14 bytes: a count of one and the ten-byte head of a member. Nothing closes a
    // level, because a tree ends with its last attribute. The zero count appended after the loop
    // is the innermost, empty tree.
    std::vector<uint8> const head = Concat({Int32(1), ObjectAttribute(6, {})});
    bytes.insert(bytes.end(), head.begin(), head.end());
  }
  std::vector<uint8> const last = Int32(0);
  bytes.insert(bytes.end(), last.begin(), last.end());
  return bytes;
}

TEST(FBinArchiveTest, NestingIsLimitedTo256Trees)
{
  {
    TTree tree;
    // The root counts as a tree too, so kMaxDepth - 1 members make exactly kMaxDepth trees, the
    // deepest nesting that is still accepted.
    EXPECT_TRUE(ReadTree(NestedMembers(FBinArchive::kMaxDepth - 1), tree.tree));
    EXPECT_NE(tree->GetAttributes("x"), nullptr);
  }
  {
    // Deeper gives false at the limit; what was read above it stays.
    TTree tree;
    // This is 1,400,004 bytes of input. Without a limit the reader would call itself 100,000 times
    // and could run out of stack.
    EXPECT_FALSE(ReadTree(NestedMembers(100000), tree.tree));
  }
  {
    // Trees inside objects read through the owner archive count towards the same limit: 256 objects
    // each holding 200 nested members would otherwise recurse 51,200 trees deep.
    std::vector<uint8> bytes =
        Concat({Int32(-1), Int32(12), {'F', 'A', 't', 't', 'r', 'i', 'b', 'u', 't', 'e', 's', 0}, {0, 0}});
    for (int32 object = 0; object < 256; ++object)
    {
      for (int32 member = 0; member < 200; ++member)
      {
        std::vector<uint8> const level = Concat({Int32(1), ObjectAttribute(6, {})});
        bytes.insert(bytes.end(), level.begin(), level.end());
      }
      // The object here is announced by the index of its class with the high bit set: 0x80000001
      // means a new object of class 1, the FAttributes named in the first bytes. The class name,
      // 12 bytes with its zero, is therefore given just once.
      std::vector<uint8> const next = Concat({Int32(1), ObjectAttribute(8, Int32(int32(0x80000001u)))});
      bytes.insert(bytes.end(), next.begin(), next.end());
    }
    FMemoryStream stream;
    stream.writeRaw(bytes.data(), int64(bytes.size()));
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    // Nothing is expected of the result, which may be null or a partly read tree. The test passes
    // by returning from the call at all.
    CmObject* loaded = archive.LoadObject("CmObject", true);
    if (loaded)
      loaded->release();
  }
  {
    // A tree holding itself as a member is not written for ever.
    auto* tree = new FAttributes;
    tree->SetInt("n", 1);
    // With false the tree does not take over the reference, so the single release below is still
    // the one that frees it.
    tree->SetObject("self", tree, false);
    FMemoryStream stream;
    FSimpleArchive archive(&stream, true);
    EXPECT_FALSE(tree->Write(&archive));
    tree->release();
  }
}

TEST(FBinArchiveTest, UnknownClassesAreReportedAndSkipped)
{
  // The listener must exist before ReadTree, which creates its archive internally; the global
  // setting is the one way to reach that archive from here.
  TRecordingListener listener;
  // Sub-tag 108: a class name and a tree; then an integer that must still be read.
  std::vector<uint8> const name = Concat({Int32(8), {'T', 'N', 'o', 'p', 'e', 'X', 'X', 0}});
  // The skipped object still has to be consumed to its end, here the empty tree Int32(0). Stopping
  // after the class name would make the reader take that zero for the start of the next attribute
  // and lose "k", whose kind 1 is followed by an eight-byte integer.
  std::vector<uint8> const input = Concat({Int32(2),
                                           ObjectAttribute(108, Concat({name, Int32(0)})),
                                           Int32(2),
                                           {'k', 0},
                                           {1, 0},
                                           {5, 0, 0, 0, 0, 0, 0, 0}});
  TTree tree;
  EXPECT_TRUE(ReadTree(input, tree.tree));
  EXPECT_EQ(tree->Find("x"), nullptr);
  int64 k = 0;
  EXPECT_TRUE(tree->GetInt64("k", k));
  EXPECT_EQ(k, 5);
  EXPECT_EQ(listener.codes, (std::vector<int32>{FArchive::kCannotCreate}));
  EXPECT_EQ(listener.names, (std::vector<std::string>{"TNopeXX"}));
}

// The old forms take objects through the owner archive; the items of a container that counts no
// references are the reader's, and the tree takes them over instead of leaking them.
TEST(FBinArchiveTest, OldObjectFormsReadThroughTheOwnerArchive)
{
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    // The tree is written by hand: the count, then name, kind and sub-tag of each attribute go
    // straight to the stream, and the archive adds the objects in between. The order of the calls
    // is the order of the bytes.
    stream.writeInt32(2);
    WriteText8ToStream(&stream, "one", -1);
    stream.writeInt16u(FAttributeValue::kObject);
    stream.writeInt16u(FBinArchive::kTagArchiveObject);
    // This array counts no references, so the text must live until the array has been stored and
    // is then released by hand.
    CmArray array;
    CmString* text = new CmString;
    text->AssignText8("item");
    array.Add(text);
    ASSERT_TRUE(writer.StoreObject(&array, true));
    text->release();
    WriteText8ToStream(&stream, "list", -1);
    stream.writeInt16u(FAttributeValue::kObject);
    stream.writeInt16u(FBinArchive::kTagArchiveObjects);
    stream.writeInt32(1);
    CmString second;
    second.AssignText8("two");
    ASSERT_TRUE(writer.StoreObject(&second, true));
  }
  stream.rewind();
  FSimpleArchive reader(&stream, false);
  TTree tree;
  // The objects are taken from the archive given to Read, so the class and object indexes must
  // come from that same archive throughout.
  ASSERT_TRUE(tree->Read(&reader));
  CmObject* array = tree->GetObject("one", "CmArray");
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(static_cast<CmArray*>(array)->GetCount(), 1);
  array->release();
  CmObject* list = tree->GetObject("list", "FObjectList");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(static_cast<FObjectList*>(list)->Count(), 1);
  EXPECT_TRUE(static_cast<FObjectList*>(list)->At(0)->isTypeOf("CmString", true));
  list->release();
}

// The head of a tree of one object attribute in an old form; the object follows through the archive.
void WriteOldFormHead(FMemoryStream& stream, uint16 tag)
{
  stream.writeInt32(1);
  WriteText8ToStream(&stream, "a", -1);
  stream.writeInt16u(FAttributeValue::kObject);
  stream.writeInt16u(tag);
  // The list form has a count between the sub-tag and the first object, the single form does not.
  // One object must follow in both cases.
  if (tag == FBinArchive::kTagArchiveObjects)
    stream.writeInt32(1);
}

// An array form written by hand: a new node for an item of 0 or more (one at most: the writer does not
// count the array's own index), a back-reference to index -n for each below 0. The nodes stay alive
// while the writer may compare their addresses.
void WriteArrayForm(FSimpleArchive& writer, FMemoryStream& stream, uint16 mode,
                    std::vector<int32> const& items, std::vector<TNode*>& nodes)
{
  CmArray probe(0, 10);
  writer.StoreClass(probe.GetMetaClass());
  stream.writeInt32(10);
  stream.writeInt16u(mode);
  stream.writeInt32(int32(items.size()));
  // Indexes start at 1 and the class takes the first, so the array itself is 2. Items {1, -2} thus
  // write a node of value 1 and then the number 2, a link from the array to itself. An item of 0
  // is a node and not a link.
  for (int32 item : items)
    if (item < 0)
      stream.writeInt32(-item);
    else
    {
      nodes.push_back(new TNode(item));
      writer.StoreObject(nodes.back(), true);
    }
}

// Gives null for a null container as well as for an item that is missing or no container, so a
// check can assert the result before it goes deeper.
CmContainer* ContainerAt(CmContainer const* container, int32 index)
{
  CmObject* item = container ? container->At(index) : nullptr;
  return item && item->isTypeOf("CmContainer", true) ? static_cast<CmContainer*>(item) : nullptr;
}

// Each case writes the one object that follows the head and checks what the tree then holds under
// "a". With the single tag that is the object itself; with the list tag it is an FObjectList with
// the object at index 0. The flag refused says whether exactly one -99 report is expected, or
// none.
struct TGraphCase
{
  char const* name;
  uint16 tag;
  std::function<void(FSimpleArchive&, FMemoryStream&, std::vector<TNode*>&)> write;
  std::function<void(CmObject*)> check;
  bool refused;
};

// A tree holding a graph read through the owner archive frees it by releasing it once: links that
// would make the graph own itself are given back, containers that count nothing take over their
// items, and a link to an object still being read is refused with -99.
TEST(FBinArchiveTest, GraphsReadThroughTheOwnerArchiveNeverOwnThemselves)
{
  std::vector<TGraphCase> const cases = {
      {"referencing array holding itself", FBinArchive::kTagArchiveObject,
       [](FSimpleArchive& writer, FMemoryStream&, std::vector<TNode*>&)
       {
         CmArray array;
         TNode node;
         array.Add(&node);
         array.Add(&array);
         writer.StoreObject(&array, true);
         // The array still points at itself and at a node on the stack that is destroyed before
         // it, so it lets go of both while they exist.
         array.RemoveAll();
       },
       [](CmObject* object)
       {
         auto* array = static_cast<CmContainer*>(object);
         EXPECT_EQ(array->GetOwnership(), CmContainer::kOwning);
         // Two items were written. The link to itself was given back, which leaves the node, now
         // owned by the array.
         ASSERT_EQ(array->GetCount(), 1);
         EXPECT_TRUE(array->At(0)->isTypeOf("TNode", true));
       },
       false},
      {"array of a mode that counts nothing, holding itself", FBinArchive::kTagArchiveObjects,
       [](FSimpleArchive& writer, FMemoryStream& stream, std::vector<TNode*>& nodes) {
         WriteArrayForm(writer, stream, 0x0302, {1, -2}, nodes);
       },
       [](CmObject* object)
       {
         auto* list = static_cast<FObjectList*>(object);
         ASSERT_EQ(list->Count(), 1);
         auto* array = static_cast<CmContainer*>(list->At(0));
         EXPECT_EQ(array->GetOwnership(), CmContainer::kOwning);
         ASSERT_EQ(array->GetCount(), 1);
         EXPECT_TRUE(array->At(0)->isTypeOf("TNode", true));
       },
       false},
      {"shared array holding itself", FBinArchive::kTagArchiveObject,
       [](FSimpleArchive& writer, FMemoryStream& stream, std::vector<TNode*>& nodes) {
         WriteArrayForm(writer, stream, 2, {-2, 3}, nodes);
       },
       [](CmObject* object)
       {
         auto* array = static_cast<CmContainer*>(object);
         EXPECT_EQ(array->GetOwnership(), CmContainer::kShared);
         // The link came first in the input and was refused while the array was still being read.
         // It leaves no empty slot: the node that followed stands at index 0.
         ASSERT_EQ(array->GetCount(), 1);
         EXPECT_TRUE(array->At(0)->isTypeOf("TNode", true));
       },
       true},
      {"cycle through a referencing inner array", FBinArchive::kTagArchiveObjects,
       [](FSimpleArchive& writer, FMemoryStream&, std::vector<TNode*>&)
       {
         CmArray outer;
         CmArray inner;
         TNode node;
         outer.Add(&node);
         outer.Add(&inner);
         inner.Add(&node);
         inner.Add(&outer);
         writer.StoreObject(&outer, true);
         outer.RemoveAll();
         inner.RemoveAll();
       },
       [](CmObject* object)
       {
         // Written were outer = {node, inner} and inner = {node, outer}. Inner loses its link back
         // to outer but keeps the node, which must be the same object that outer holds and not a
         // second one.
         auto* outer = static_cast<CmContainer*>(static_cast<FObjectList*>(object)->At(0));
         ASSERT_EQ(outer->GetCount(), 2);
         CmContainer* inner = ContainerAt(outer, 1);
         ASSERT_NE(inner, nullptr);
         ASSERT_EQ(inner->GetCount(), 1);
         EXPECT_EQ(inner->At(0), outer->At(0));
       },
       false},
      {"association outside a dictionary", FBinArchive::kTagArchiveObject,
       [](FSimpleArchive& writer, FMemoryStream&, std::vector<TNode*>& nodes)
       {
         nodes.push_back(new TNode);
         nodes.push_back(new TNode);
         CmAssociation association(nodes[0], nodes[1]);
         writer.StoreObject(&association, true);
       },
       [](CmObject* object)
       {
         // It counts neither its key nor its object, so the tree cannot keep them.
         ASSERT_TRUE(object->isTypeOf("CmAssociation", true));
         EXPECT_EQ(static_cast<CmAssociation*>(object)->GetKey(), nullptr);
         EXPECT_EQ(static_cast<CmAssociation*>(object)->GetObject(), nullptr);
       },
       false},
      {"tree holding itself", FBinArchive::kTagArchiveObject,
       [](FSimpleArchive& writer, FMemoryStream& stream, std::vector<TNode*>&)
       {
         writer.StoreClass(&FAttributes::metaClass);
         WriteOldFormHead(stream, FBinArchive::kTagArchiveObject);
         // The class has index 1 and the tree being read has index 2, so this number makes the
         // tree the value of its own attribute.
         stream.writeInt32(2);
       },
       [](CmObject* object)
       {
         ASSERT_TRUE(object->isTypeOf("FAttributes", true));
         // The refused link drops the attribute, but the tree around it is still delivered.
         EXPECT_EQ(static_cast<FAttributes*>(object)->AttributeCount(), 0);
       },
       true},
  };
  for (TGraphCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    FMemoryStream stream;
    {
      std::vector<TNode*> nodes;
      FSimpleArchive writer(&stream, true);
      WriteOldFormHead(stream, c.tag);
      c.write(writer, stream, nodes);
      for (TNode* node : nodes)
        node->release();
    }
    // The nodes used for writing must be gone by now, so that the count after reading covers just
    // what the reader created. This compares with zero and not with a start value, so earlier
    // tests must not leave a node alive.
    ASSERT_EQ(TNode::s_live, 0);
    stream.rewind();
    TRecordingListener listener;
    {
      FSimpleArchive reader(&stream, false);
      reader.SetErrorListener(&listener);
      TTree tree;
      // A refused link does not fail the read; it is reported to the listener and the tree goes
      // on.
      ASSERT_TRUE(tree->Read(&reader));
      CmObject* object = tree->GetObject("a");
      ASSERT_NE(object, nullptr);
      c.check(object);
      object->release();
      EXPECT_EQ(std::count(listener.codes.begin(), listener.codes.end(), -99), c.refused ? 1 : 0);
    }
    // LeakSanitizer tells whether the containers outlived the tree.
    EXPECT_EQ(TNode::s_live, 0);
  }
}

// Inputs the archive fuzz target found leaking, read as it reads them.
TEST(FBinArchiveTest, FuzzFoundGraphsAreFreedWithTheirHolder)
{
  // A tree whose old object list holds an array of mode 0x0302 that holds a text and itself.
  std::vector<uint8> const list = {
      0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x61, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,
      0x08, 0x00, 0x00, 0x00, 0x43, 0x6d, 0x41, 0x72, 0x72, 0x61, 0x79, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00,
      0x00, 0x02, 0x02, 0x54, 0x88, 0x6f, 0xfe, 0xff, 0xff, 0xff, 0xff, 0x08, 0x00, 0x00, 0x00, 0x43, 0x6d,
      0x41, 0x72, 0x72, 0x61, 0x79, 0x00, 0x00, 0x00, 0x0a, 0x00, 0x00, 0x00, 0x02, 0x03, 0x02, 0x00, 0x00,
      0x00, 0xff, 0xff, 0xff, 0xff, 0x09, 0x00, 0x00, 0x00, 0x43, 0x6d, 0x53, 0x74, 0x72, 0x69, 0x6e, 0x67,
      0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x61, 0x62, 0x00, 0x04, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
      0xff, 0x09, 0x00, 0x00, 0x00, 0x43, 0x6d, 0x42, 0x75, 0x66, 0x66, 0x65, 0x72, 0x00, 0x00, 0x00, 0x03,
      0x00, 0x00, 0x00, 0x02, 0x00, 0x73, 0x00, 0x02, 0x00, 0x00, 0x78, 0x79, 0x32, 0x02, 0x00, 0x00, 0x00,
      0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00};
  {
    // The list announces more objects than follow, so it is dropped with what it read.
    TTree tree;
    EXPECT_FALSE(ReadTree(list, tree.tree));
    EXPECT_EQ(tree->AttributeCount(), 0);
  }
  // An attribute array whose value is a referencing tree of keys that holds itself.
  std::vector<uint8> const array = {0x02, 0x5f, 0x82, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00,
                                    0xff, 0xff, 0xff, 0xff, 0x08, 0x00, 0x00, 0x00, 0x43, 0x6d,
                                    0x42, 0x54, 0x72, 0x65, 0x65, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00};
  FMemoryStream stream;
  stream.writeRaw(array.data(), int64(array.size()));
  stream.rewind();
  FSimpleArchive archive(&stream, false);
  AttributeArraySlot slot = nullptr;
  // The read fails, yet the slot holds an array with what came before the failure. The caller must
  // release it in this case too.
  EXPECT_FALSE(ReadAttributeArray(&slot, &archive));
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->GetCount(), 1);
  auto* attribute = static_cast<FStringIDAttribute*>(slot->At(0));
  auto* tree = static_cast<CmContainer*>(static_cast<CmObject*>(attribute->GetPointer()));
  ASSERT_NE(tree, nullptr);
  EXPECT_STREQ(tree->className(), "CmBTree");
  // The link to itself was given back, so releasing the slot is enough to free the tree as well.
  EXPECT_EQ(tree->GetCount(), 0);
  slot->release();
}

// A value that is not kept (here a text whose object is an array) gives back what its graph holds.
TEST(FBinArchiveTest, ObjectOfTheWrongClassIsFreedWithItsGraph)
{
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    stream.writeInt32(1);
    WriteText8ToStream(&stream, "t", -1);
    // Announces a text, while the object that follows is an array. The reader notices the wrong
    // class when the whole graph has already been built, so it has to free the graph and not just
    // drop a pointer.
    stream.writeInt16u(FAttributeValue::kString);
    CmArray array;
    TNode node;
    array.Add(&node);
    array.Add(&array);
    writer.StoreObject(&array, true);
    array.RemoveAll();
  }
  stream.rewind();
  {
    FSimpleArchive archive(&stream, false);
    AttributeArraySlot slot = nullptr;
    // The misfit value is dropped without failing the read: the result is true and the array
    // exists, but is empty.
    EXPECT_TRUE(ReadAttributeArray(&slot, &archive));
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->GetCount(), 0);
    slot->release();
  }
  // LeakSanitizer tells whether the array outlived the archive.
  EXPECT_EQ(TNode::s_live, 0);
}

TEST(FBinArchiveTest, WrapperOfAnUnknownClassLeavesTheArchiveAtTheNextValue)
{
  FMemoryStream stream;
  {
    FSimpleArchive writer(&stream, true);
    CmUID const unknown(MakeFuid(0x0BADC1A5, 0x0BADC1A5, 0x0BADC1A5, 0x0BADC1A5));
    ASSERT_TRUE(unknown.Write(&writer));
    TTree data;
    data->SetInt("value", 42);
    data->SetString8("text", "abc", true);
    ASSERT_TRUE(data->Write(&writer));
    // A marker behind the wrapper's data. It can be read correctly just if the failed read has
    // still consumed the whole tree of the unknown class.
    stream.writeInt32(0x5EED);
  }
  stream.rewind();
  FSimpleArchive reader(&stream, false);
  CmDelegatingUnknown wrapper;
  EXPECT_FALSE(wrapper.Read(&reader));
  EXPECT_EQ(wrapper.GetDelegate(), nullptr);
  int32 next = 0;
  // Reads from the stream itself, so it sees the exact position where the archive stopped.
  EXPECT_TRUE(stream.readInt32(next));
  EXPECT_EQ(next, 0x5EED);
}

TEST(ArchivedObjectsTest, HashEqualityAndOrderOfRecords)
{
  for (uint32 size : {1u, 7u, 50u, 256u, 1000003u})
    for (uint64 id : {0ull, 0x10ull, 0x7FFF12345670ull, 0xFFFFFFFFFFFFFFF0ull})
    {
      FXmlReference record(id);
      // The low four bits are dropped before the remainder is taken: id 0x7FFF12345670 with size
      // 256 gives 0x67, or 103.
      EXPECT_EQ(ArchiveHash(&record, size), uint32((id >> 4) % size)) << id << " " << size;
      TNode object;
      // A record carrying the id of an object must fall into the same slot as the object, so that
      // a table can be searched with either of them.
      FXmlReference standIn(ArchiveObjectID(&object));
      EXPECT_EQ(ArchiveHash(&standIn, size), ArchiveHash(&object, size));
    }
  FXmlReference a(0x100000005ull), b(0x200000005ull), c(0x3ull);
  // Equality uses all 64 bits, so these two differ although their low halves are both 5.
  EXPECT_FALSE(a.IsEqual(&b));
  EXPECT_TRUE(a.IsEqual(&a));
  // Only the low 32 bits take part in the order.
  EXPECT_EQ(a.Compare(&b), 0);
  // The result is the difference of the low halves, 5 - 3 = 2, and not just a sign.
  EXPECT_EQ(a.Compare(&c), 2);
  FXmlInstance instance(0x100000005ull, nullptr, nullptr, "Name");
  // A reference and an instance are equal when their ids are, whatever their kind.
  EXPECT_TRUE(a.IsEqual(&instance));
  EXPECT_TRUE(instance.IsClass("Name"));
  EXPECT_FALSE(instance.IsClass("name"));
  EXPECT_FALSE(instance.IsClass(nullptr));
  EXPECT_FALSE(a.IsClass("Name"));
}

TEST(ArchivedObjectsTest, InstancesCreateTheirObjectOnlyWhenTheyCan)
{
  ASSERT_TRUE(g_nodeRegistered);
  TRecordingListener listener;
  {
    auto* tree = new FAttributes;
    tree->SetInt("v", 1);
    FXmlInstance unnamed(1, nullptr, tree, "");
    EXPECT_EQ(unnamed.ResolveObject(), nullptr);
  }
  {
    auto* tree = new FAttributes;
    FXmlInstance unknown(2, nullptr, tree, "TNoSuchClass");
    EXPECT_EQ(unknown.ResolveObject(), nullptr);
    EXPECT_EQ(unknown.ResolveObject(), nullptr);
    // Each failed attempt is reported.
    EXPECT_EQ(listener.codes, (std::vector<int32>{-98, -98}));
  }
  {
    // A tree the class cannot restore from gives null without a report.
    auto* tree = new FAttributes;
    // The tree lacks the value "v". The listener still holds the two reports of the block before,
    // so a size of 2 means that nothing was added.
    FXmlInstance unrestorable(3, nullptr, tree, "TNode");
    EXPECT_EQ(unrestorable.ResolveObject(), nullptr);
    EXPECT_EQ(listener.codes.size(), 2u);
  }
  {
    FXmlInstance* record = NewRecord(4, 12);
    FXmlReference reference(4, record);
    CmObject* live = reference.ResolveObject();
    ASSERT_NE(live, nullptr);
    // The first call created the node and the record kept it, so resolving the record directly
    // must not create another.
    EXPECT_EQ(record->ResolveObject(), live);
    EXPECT_EQ(static_cast<TNode*>(live)->value, 12);
    EXPECT_EQ(reference.GetRecordAttributes(), record->GetRecordAttributes());
    FXmlReference* copy = reference.Clone();
    EXPECT_EQ(copy->GetTarget(), record);
    copy->release();
    record->release();
  }
}

TEST(ArchivedObjectsTest, SnapshotAndDetach)
{
  ASSERT_TRUE(g_nodeRegistered);
  // The table remembers which objects already have a record. Both snapshots and the detach below
  // use this one table, which is what lets them find the same instance again.
  CmHashTable* records = NewArchiveTable(50);
  auto* node = new TNode(3);
  node->link = node;
  // Snapshotting one object twice: one instance, then a reference to it.
  FXmlObject* first = SnapshotObject(node, records);
  FXmlObject* second = SnapshotObject(node, records);
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(first->isTypeOf("FXmlInstance", true));
  ASSERT_TRUE(second->isTypeOf("FXmlReference", true));
  EXPECT_EQ(static_cast<FXmlReference*>(second)->GetTarget(), first);
  // The second snapshot adds nothing to the table; its reference just points at the instance
  // already there.
  EXPECT_EQ(records->GetCount(), 1);
  EXPECT_EQ(first->GetID(), ArchiveObjectID(node));
  second->release();

  // Detach: borrowed text and bytes become owned, live objects become records.
  static char16 const borrowed[] = u"borrowed";
  static char const bytes[2] = {7, 8};
  TTree tree;
  tree->SetString16("text", borrowed, false);
  tree->SetBinary("bytes", bytes, 2, false);
  tree->SetObject("node", node, false);
  // This list does not own its items, so it must be rebuilt as an owning list when the live node
  // is replaced by a record.
  auto* objects = new FObjectList(false);
  objects->Append(node);
  tree->SetObject("list", objects, true);
  EXPECT_TRUE(DetachAttributes(tree.tree, records));
  // A changed pointer shows that the text was copied, so the tree no longer depends on the
  // borrowed array.
  EXPECT_NE(tree->GetStringData("text"), borrowed);
  CmObject* memory = tree->GetObject("bytes", "FMemoryStream");
  ASSERT_NE(memory, nullptr);
  memory->release();
  CmObject* record = tree->GetObject("node", "FXmlReference");
  ASSERT_NE(record, nullptr);
  // The node was in the table before the detach, so the tree gets a reference to the first
  // snapshot and not a new instance.
  EXPECT_EQ(static_cast<FXmlReference*>(record)->GetTarget(), first);
  record->release();
  auto* detachedList = static_cast<FObjectList*>(tree->GetObject("list", "FObjectList"));
  ASSERT_NE(detachedList, nullptr);
  EXPECT_TRUE(detachedList->Owns());
  EXPECT_TRUE(detachedList->At(0)->isTypeOf("FXmlObject", true));
  // Kept for comparing addresses after the next detach; it is not a reference of its own.
  CmObject* heldRecord = detachedList->At(0);
  detachedList->release();

  // Again: the records and texts stay, the object list is rebuilt holding the same record.
  char16 const* text = tree->GetStringData("text");
  EXPECT_TRUE(DetachAttributes(tree.tree, records));
  EXPECT_EQ(tree->GetStringData("text"), text);
  auto* again = static_cast<FObjectList*>(tree->GetObject("list", "FObjectList"));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->At(0), heldRecord);
  again->release();
  EXPECT_EQ(records->GetCount(), 1);

  // A failing store fails the snapshot and the detach.
  node->failStore = true;
  auto* other = new TNode(5);
  other->failStore = true;
  EXPECT_EQ(SnapshotObject(other, records), nullptr);
  TTree failing;
  // True hands the node to the tree, so it is not released below, unlike the first node, which was
  // lent with false.
  failing->SetObject("other", other, true);
  EXPECT_FALSE(DetachAttributes(failing.tree, records));

  first->release();
  records->release();
  // The detached tree is destroyed after this release. That works because it holds records by now
  // and no longer points at the node.
  node->release();
}
} // namespace
} // namespace Tolvarine
