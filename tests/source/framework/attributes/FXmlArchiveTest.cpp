/*
 * Sends attribute trees through an XML archive over a memory stream and checks the text, the
 * returned flag or the tree that comes back. Written turns a tree into text; Read puts text into a
 * new stream and fills a tree from it, so most checks are a pass through one or both. Object
 * records name their class in the text, which is why a node class is registered before the tests
 * run.
 */
#include "source/framework/attributes/FXmlArchive.h"

#include "source/framework/attributes/ArchivedObjects.h"
#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmUID.h"

#include "tests/source/framework/attributes/AttributeTreeChecks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
constexpr char8 kXmlNodeName[] = "TXmlNode";
using TXmlNode = TArchiveNode<kXmlNodeName>;
bool const g_nodeRegistered = TXmlNode::Register();

// Holds one reference to a tree and releases it at the end of the scope, also when an ASSERT
// leaves a test early.
struct TTree
{
  TTree() : tree(new FAttributes) {}
  ~TTree() { tree->release(); }
  FAttributes* operator->() const { return tree; }
  FAttributes* tree;
};

// With ok left null a failed write fails the test; a caller that expects a refusal passes ok and
// gets the result there instead. The text is returned in both cases.
std::string Written(FAttributes const* tree, char8 const* root = "x", bool* ok = nullptr)
{
  FMemoryStream stream;
  FXmlArchive archive(&stream);
  bool const written = WriteDocument(&archive, root, tree);
  if (ok)
    *ok = written;
  else
    EXPECT_TRUE(written);
  return std::string(stream.data(), static_cast<size_t>(stream.size()));
}

bool Read(std::string const& document, FAttributes* tree, char8 const* root = "x")
{
  FMemoryStream stream;
  stream.writeRaw(document.data(), static_cast<int64>(document.size()));
  // Writing leaves the position at the end of the data; without the rewind the archive would find
  // nothing to read.
  stream.rewind();
  FXmlArchive archive(&stream);
  return ReadDocument(&archive, root, tree);
}

bool XmllintAccepts(std::string const& document)
{
  char path[] = "/tmp/varnelo-xmlarchive-XXXXXX";
  int const file = mkstemp(path);
  if (file < 0)
    return false;
  bool const whole = write(file, document.data(), document.size()) == static_cast<ssize_t>(document.size());
  close(file);
  bool const accepted = whole && std::system(("xmllint --noout " + std::string(path)).c_str()) == 0;
  unlink(path);
  return accepted;
}

// Equal trees: the same names, kinds and values in the same order; records compared by their trees.

TEST(FXmlArchiveTest, OneIntegerGivesFourCrEndedLines)
{
  TTree tree;
  tree->SetInt("a", 5);
  EXPECT_EQ(Written(tree.tree),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<x>\r   <int name=\"a\" value=\"5\"/>\r</x>\r");
}

TEST(FXmlArchiveTest, EveryKindRoundTripsAndPassesXmllint)
{
  TXmlNode* shared = new TXmlNode(42);
  int32 const before = TXmlNode::s_live;
  {
    TTree tree;
    FillEveryKind(tree.tree, shared);
    tree->SetString8("awkward", "&<>\"'$^` a\r\nb\t\xE9", true);
    tree->SetString8("long", std::string(3000, 'l').c_str(), true);
    tree->SetString8("edge", std::string(2048, 'e').c_str(), true);
    tree->SetString16("wideLong", std::u16string(1000, u'\u263A').c_str(), true);
    std::string const document = Written(tree.tree);
    if (std::system("command -v xmllint >/dev/null") == 0)
    {
      EXPECT_TRUE(XmllintAccepts(document));
    }
    TTree back;
    ASSERT_TRUE(Read(document, back.tree));
    // The 8-bit text with a byte above 127 comes back widened by the default code page.
    FStringIDAttribute* awkward = back->Find("awkward");
    ASSERT_NE(awkward, nullptr);
    EXPECT_TRUE(awkward->IsWideString());
    String expected("&<>\"'$^` a\r\nb\t\xE9");
    expected.toWideString(kCP_Default);
    EXPECT_EQ(String(awkward->GetString16()).compare(expected), 0);
    // The text came back wide while the original is 8-bit, so both trees get the same 8-bit text
    // again; otherwise the comparison of kinds would fail on this one attribute.
    back->SetString8("awkward", "&<>\"'$^` a\r\nb\t\xE9", true);
    tree->SetString8("awkward", "&<>\"'$^` a\r\nb\t\xE9", true);
    ExpectEqualTrees<TXmlNode>(tree.tree, back.tree, "");
  }
  shared->release();
  EXPECT_LE(TXmlNode::s_live, before);
}

TEST(FXmlArchiveTest, CutOffDocumentsReadFalseAtEveryOffset)
{
  TXmlNode* shared = new TXmlNode(7);
  TTree tree;
  FillEveryKind(tree.tree, shared);
  std::string const document = Written(tree.tree);
  {
    TTree whole;
    EXPECT_TRUE(Read(document, whole.tree));
  }
  // The offset just past the closing root tag. The CR after it is not needed for a complete
  // document, so the longest cut tried is the one that lacks the tag's last character.
  size_t const end = document.rfind("</x>") + 4;
  for (size_t cut = 0; cut < end; ++cut)
  {
    TTree partial;
    EXPECT_FALSE(Read(document.substr(0, cut), partial.tree)) << cut;
  }
  shared->release();
}

TEST(FXmlArchiveTest, FilesWrittenWithTheOldEntityNamesStillRead)
{
  // None of these five names is predefined in XML, so the reader has to know them itself. The
  // value decodes to a, dollar, b, line feed, c, circumflex, grave and CR.
  std::string const old = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r<x>\r"
                          "   <string name=\"s\" value=\"a&dollar;b&nl;c&circ;&grave;&cr;\"/>\r</x>\r";
  TTree tree;
  ASSERT_TRUE(Read(old, tree.tree));
  FStringIDAttribute* text = tree->Find("s");
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text->GetString8(), "a$b\nc^`\r");
}

TEST(FXmlArchiveTest, LayoutAndRefusals)
{
  TTree tree;
  uint8 bytes[33];
  // Gives 00, 07, 0E and so on up to 32 * 7 = 224, which is E0. A line of the bin element holds 32
  // bytes, so the 33rd shows the break and a last line of one byte.
  for (int i = 0; i < 33; ++i)
    bytes[i] = static_cast<uint8>(i * 7);
  tree->SetObject("block", new CmBuffer(bytes, 33), true);
  tree->SetObject("none", new FIntList, true);
  std::string const document = Written(tree.tree);
  EXPECT_NE(document.find("   <bin name=\"block\">\r\t\t" +
                          std::string("00070E151C232A31383F464D545B626970777E858C939AA1A8AFB6BDC4CBD2D9") +
                          "\r\t\tE0\r   </bin>\r"),
            std::string::npos)
      << document;
  // An empty list leaves no trace in the text, not even its name.
  EXPECT_EQ(document.find("none"), std::string::npos);
  TTree back;
  EXPECT_FALSE(Read(document, back.tree, "y"));

  TTree refused;
  EXPECT_FALSE(Read("<x>\r   <list name=\"o\" type=\"obj\">\r      <item value=\"0\"/>\r   </list>\r</x>\r",
                    refused.tree));
  TTree unknown;
  EXPECT_FALSE(Read("<x><what/></x>", unknown.tree));
}

TEST(FXmlArchiveTest, HostileNestingFailsWithoutExhaustingTheStack)
{
  // No element is closed, so false would be the answer anyway; what counts is that the read
  // returns at all with 100000 levels open.
  std::string hostile = "<x>";
  for (int i = 0; i < 100000; ++i)
    hostile += "<member name=\"m\">";
  TTree tree;
  EXPECT_FALSE(Read(hostile, tree.tree));

  // A tree deeper than the reader accepts is not written either.
  TTree deep;
  FAttributes* level = deep.tree;
  for (int i = 0; i < 300; ++i)
  {
    auto* member = new FAttributes;
    level->SetAttributes("m", member, true);
    level = member;
  }
  bool written = true;
  Written(deep.tree, "x", &written);
  EXPECT_FALSE(written);
}

TEST(FXmlArchiveTest, ObjectsBelowDepthEightAreWrittenAfterTheRoot)
{
  TXmlNode* node = new TXmlNode(3);
  TTree tree;
  FAttributes* level = tree.tree;
  for (int i = 0; i < 7; ++i)
  {
    auto* member = new FAttributes;
    level->SetAttributes("m", member, true);
    level = member;
  }
  level->SetObject("deep", node, false);
  std::string const document = Written(tree.tree);
  size_t const rootEnd = document.find("</x>");
  // The full record, with its class, follows an empty line at the first indent and still lies
  // inside the root element. At its place in the tree only the name and an ID stand.
  size_t const deferred = document.find("\r\r   <obj class=\"TXmlNode\"");
  EXPECT_NE(deferred, std::string::npos) << document;
  EXPECT_LT(deferred, rootEnd);
  EXPECT_NE(document.find("<obj name=\"deep\" ID="), std::string::npos);
  TTree back;
  ASSERT_TRUE(Read(document, back.tree));
  FAttributes* walk = back.tree;
  for (int i = 0; i < 7 && walk; ++i)
    walk = walk->GetAttributes("m");
  ASSERT_NE(walk, nullptr);
  CmObject* record = walk->GetObject("deep");
  ASSERT_NE(record, nullptr);
  // Reading yields a record of the object, not the node itself; ResolveObject gives the live one.
  // The type is checked first because the cast below does not check it.
  ASSERT_TRUE(record->isTypeOf("FXmlObject", true));
  CmObject* live = static_cast<FXmlObject*>(record)->ResolveObject();
  ASSERT_NE(live, nullptr);
  EXPECT_EQ(static_cast<TXmlNode*>(live)->value, 3);
  record->release();
  node->release();
}
} // namespace
} // namespace Tolvarine
