/*
 * Checks how a file URL finds its handler and becomes a readable stream, and how the handler
 * registry and FUrlStream behave on their own. The fixture runs the handler's init procedure and
 * makes a new temporary folder before each of its tests. A test then writes a file, builds a URL
 * from an escaped name, resolves the handler, and opens, reads, releases and closes in that order.
 * The registry test adds entries under a protocol name of its own and does not take them out
 * again.
 */
#include "source/framework/filesystem/FUrlFileHandler.h"

#include "source/framework/files/FUrl.h"
#include "source/framework/network/FUrlStream.h"
#include "source/framework/objects/CmLinkedList.h"
#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Tolvarine
{
namespace
{
// Compares names exactly and returns the first match. Entries without a record are skipped, and a
// null list gives null just as an unknown name does.
OneTimeProcedure const* FindInitProcedure(char const* name)
{
  OneTimeProcedureList* list = OneTimeProcedures(true);
  for (int32 i = 0; list && i < list->total(); ++i)
    if (list->at(i).record && std::string(list->at(i).record->name) == name)
      return list->at(i).record;
  return nullptr;
}

// What the program's start does for this handler: runs its init procedure (once per process).
void RegisterFileHandlerOnce()
{
  // The result is kept whether good or bad: a missing record or a false return makes this
  // assertion fail in each later test too, with no second attempt.
  static bool const registered = []
  {
    OneTimeProcedure const* procedure = FindInitProcedure("FUrlFileHandler");
    return procedure && procedure->procedure();
  }();
  ASSERT_TRUE(registered);
}

// Reads from the stream's current position until readRaw gives zero or less, so a read error shows
// up as shorter text. The caller keeps its reference to the stream.
std::string Read(FStream* stream)
{
  std::string bytes;
  char chunk[256];
  int64 got = 0;
  while ((got = stream->readRaw(chunk, sizeof chunk)) > 0)
    bytes.append(chunk, size_t(got));
  return bytes;
}

class FUrlFileHandlerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    RegisterFileHandlerOnce();
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/furl-handler-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

  void Write(std::string const& name, std::string const& content)
  {
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before a handler opens it.
    std::ofstream(m_folder + "/" + name, std::ios::binary) << content;
  }
  FUrl Url(std::string const& escapedName) const
  {
    return FUrl{String(("file://" + m_folder + "/" + escapedName).c_str())};
  }

  std::string m_folder;
};

TEST_F(FUrlFileHandlerTest, TheInitProcedureRegistersTheFileEntry)
{
  OneTimeProcedure const* procedure = FindInitProcedure("FUrlFileHandler");
  ASSERT_NE(procedure, nullptr);
  EXPECT_EQ(procedure->priority, 50u);
  UrlMetaHandler const* entry = FindUrlMetaHandler(String("file"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->defaultPort(), 0);
  UrlMetaHandler* copy = entry->Clone();
  EXPECT_EQ(Narrow(copy->protocol()), "file");
  copy->release();
}

TEST_F(FUrlFileHandlerTest, OpensTheUnescapedFileWithItsSize)
{
  std::string const content = "twelve bytes";
  Write("a b.txt", content);
  FUrl url = Url("a%20b.txt");
  ASSERT_TRUE(url.resolveHandler());
  FUrlHandler* handler = url.getHandler();
  ASSERT_TRUE(handler->isTypeOf("FUrlFileHandler") && handler->isTypeOf("FUrlHandler"));
  // Resolving only makes the handler: until open succeeds there is no stream, and close has
  // nothing to close and returns false.
  EXPECT_EQ(handler->getStream(), nullptr);
  EXPECT_FALSE(handler->close());
  ASSERT_TRUE(handler->open());
  EXPECT_EQ(handler->getSize(), int64(content.size()));
  // Opened again it keeps the stream it has.
  FStream* held = handler->stream();
  EXPECT_TRUE(handler->open());
  EXPECT_EQ(handler->stream(), held);
  FStream* stream = handler->getStream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(Read(stream), content);
  // The reference from getStream is the caller's to release. The pointer from stream() is only
  // compared above and is not released.
  stream->release();
  EXPECT_TRUE(handler->close());
  EXPECT_EQ(handler->getStream(), nullptr);
  EXPECT_FALSE(handler->close());

  // A copy of a URL with a handler makes its own.
  FUrl copy(url);
  ASSERT_NE(copy.getHandler(), nullptr);
  EXPECT_NE(copy.getHandler(), handler);
  EXPECT_EQ(copy.getHandler()->getUrl(), &copy);
  // Without resolveHandler a URL has no handler, even when it names an existing file.
  EXPECT_EQ(FUrl(Url("a%20b.txt")).getHandler(), nullptr);
}

TEST_F(FUrlFileHandlerTest, MissingFilesAndBadEscapesOpenNothingElse)
{
  // "%00" used to end the native text after "a", opening another file than the one named.
  Write("a", "the wrong file");
  Write("a%zz.wav", "kept as written");
  struct Case
  {
    char const* escapedName;
    bool opens;
  };
  // Each of these URLs resolves, so it is open that tells them apart. "%zz" is not a hex escape
  // and stays in the name as it is; the empty name leaves the folder itself, which does not open.
  Case const cases[] = {{"a%00b.txt", false}, {"missing.txt", false}, {"a%zz.wav", true}, {"", false}};
  for (Case const& c : cases)
  {
    FUrl url = Url(c.escapedName);
    ASSERT_TRUE(url.resolveHandler()) << c.escapedName;
    EXPECT_EQ(url.getHandler()->open(), c.opens) << c.escapedName;
    if (c.opens)
    {
      FStream* stream = url.getHandler()->getStream();
      EXPECT_EQ(Read(stream), "kept as written");
      stream->release();
      EXPECT_TRUE(url.getHandler()->close());
    }
    else
      EXPECT_EQ(url.getHandler()->getStream(), nullptr) << c.escapedName;
  }

  // An escaped UTF-8 name names the file of that name, whatever the default code page.
  Write("\xC3\xA9t\xC3\xA9.txt", "summer");
  // "%C3%A9" is the two UTF-8 bytes of one accented letter, the same bytes that were passed to
  // Write.
  FUrl accented = Url("%C3%A9t%C3%A9.txt");
  ASSERT_TRUE(accented.resolveHandler());
  ASSERT_TRUE(accented.getHandler()->open());
  FStream* stream = accented.getHandler()->getStream();
  EXPECT_EQ(Read(stream), "summer");
  stream->release();
  EXPECT_TRUE(accented.getHandler()->close());
}

// A creator that declines, to show that the search goes on to the next entry.
FUrlHandler* CreateNone(FUrl*)
{
  return nullptr;
}

// The mark tells which creator made the handler; open and close are there only because the class
// must be concrete.
class TMarkedHandler : public FUrlHandler
{
public:
  TMarkedHandler(FUrl* url, int mark) : FUrlHandler(url), m_mark(mark) {}
  bool open() override { return false; }
  bool close() override { return false; }
  int m_mark;
};

FUrlHandler* CreateFirst(FUrl* url)
{
  return new TMarkedHandler(url, 1);
}

FUrlHandler* CreateSecond(FUrl* url)
{
  return new TMarkedHandler(url, 2);
}

TEST(UrlHandlerRegistryTest, FirstEntryWinsAndUnknownProtocolsHaveNoHandler)
{
  FUrl ftp{String("ftp://h/x.txt")};
  EXPECT_FALSE(ftp.resolveHandler());
  EXPECT_EQ(ftp.getHandler(), nullptr);

  // Other tests may have registered handlers already, so the count is checked against its value
  // here. The three entries share a protocol, and each is added without replacing another.
  int32 const before = UrlHandlerRegistry()->GetCount();
  EXPECT_TRUE(registerUrlHandler("registrytest", 1111, &CreateNone));
  EXPECT_TRUE(registerUrlHandler("registrytest", 2222, &CreateFirst));
  EXPECT_TRUE(registerUrlHandler("registrytest", 3333, &CreateSecond));
  EXPECT_EQ(UrlHandlerRegistry()->GetCount(), before + 3);
  // The port is the first entry's; the handler comes from the first entry that makes one.
  FUrl url{String("registrytest://h/x")};
  EXPECT_EQ(url.getPort(), 1111);
  ASSERT_TRUE(url.resolveHandler());
  EXPECT_EQ(static_cast<TMarkedHandler*>(url.getHandler())->m_mark, 1);
  // Protocols compare case-sensitively.
  FUrl upper{String("RegistryTest://h/x")};
  EXPECT_EQ(upper.getPort(), 0);
  EXPECT_FALSE(upper.resolveHandler());
  // A refused port gets no handler, so no open reaches the default port through the URL's text.
  FUrl refused{String("registrytest://h:70000/x")};
  // 70000 is above 65535, the largest port. Cut to 16 bits it would be 70000 - 65536 = 4464, which
  // is why that port is tried next and must be accepted when written out.
  EXPECT_TRUE(refused.portRefused());
  EXPECT_FALSE(refused.resolveHandler());
  FUrl allowed{String("registrytest://h:4464/x")};
  EXPECT_TRUE(allowed.resolveHandler());
}

TEST(FUrlStreamTest, KnowsItsUrlAndItsClassChain)
{
  FUrl url{String("http://h/x")};
  auto* stream = new FUrlStream(&url);
  EXPECT_EQ(stream->getUrl(), &url);
  for (char const* name : {"FUrlStream", "NStream", "FStream", "CmObject"})
    EXPECT_TRUE(stream->isTypeOf(name)) << name;
  EXPECT_TRUE(stream->resolveNames());
  FUrlStream* copy = stream->Clone();
  // The clone points to the same URL object, not to a copy, so url has to outlive both streams.
  EXPECT_EQ(copy->getUrl(), &url);
  copy->release();
  stream->release();
  EXPECT_EQ(FUrlStream::metaClass.parentClass, &NStream::metaClass);
  EXPECT_EQ(std::string(FUrlStream::metaClass.className), "FUrlStream");
  EXPECT_EQ(FUrl::metaClass.parentClass, &FPath::metaClass);
  EXPECT_EQ(FUrl::metaClass.classNumber, 1);
}
} // namespace
} // namespace Tolvarine
