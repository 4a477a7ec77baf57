/*
 * Lists real folders under /tmp through the native iterator and compares what comes back with what
 * ls and stat say about the same folder. A fixture makes a folder per test and its helpers fill it
 * with files, folders and links; the listing is drained into plain records that are then checked
 * by name, kind and type. Further tests cover the cursor, meaning reset, current and copies taken
 * midway, and sizes that are fetched late and then kept. The last one drives the same listing
 * through the reference-counted interface wrapper.
 */
#include "source/framework/filesystem/FNFileIterator.h"
#include "source/framework/registry/ClassRegistry.h"
#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// Passes the text through setNativePath rather than the String constructor, so the path is built
// from the bytes the system uses.
FNPath Native(std::string const& text, int16 kind = FPath::kFolder)
{
  FNPath path(kind);
  path.setNativePath(text.c_str());
  return path;
}

struct Seen
{
  std::string name;
  int16 kind;
  bool hidden;
  std::string dosType;
  std::string unixType;
};

// Runs from the iterator's present position to its end, so a second call needs a reset first. The
// records hold copies of the texts and stay valid once the entries are gone.
std::vector<Seen> List(FFileIterator& iterator)
{
  std::vector<Seen> seen;
  while (FPath* entry = iterator.next())
  {
    FFileType const& type = entry->getFileType();
    seen.push_back({Narrow(entry->getName()), entry->kind(), !entry->isVisible(), Narrow(type.dosType),
                    Narrow(type.unixType)});
  }
  return seen;
}

// Each test lists a folder of its own, made fresh and removed afterwards.
class FNFileIteratorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char folder[] = "/tmp/varnelo-iterator-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

  void Touch(std::string const& name, std::string const& bytes = "") const
  {
    // Mode w empties an existing file, so touching a name again replaces its bytes and can change
    // its size.
    FILE* file = std::fopen((m_folder + "/" + name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs(bytes.c_str(), file);
    std::fclose(file);
  }
  void Folder(std::string const& name) const { ASSERT_EQ(mkdir((m_folder + "/" + name).c_str(), 0777), 0); }
  void Link(std::string const& target, std::string const& name) const
  {
    // The target is stored as given: a relative one is resolved from the link's own folder, and
    // one that does not exist still makes a valid link.
    ASSERT_EQ(symlink(target.c_str(), (m_folder + "/" + name).c_str()), 0);
  }
  // The names as the system lists them, "." and ".." left out.
  std::vector<std::string> SystemOrder() const
  {
    std::vector<std::string> names;
    // The -f option turns sorting off, which gives the order of the directory itself, and quoting
    // keeps the path one word for the shell.
    FILE* ls = popen(("ls -f -a '" + m_folder + "'").c_str(), "r");
    char line[4096];
    while (ls && std::fgets(line, sizeof line, ls))
    {
      std::string name(line);
      // fgets keeps the line break at the end, which would spoil the comparison with the
      // iterator's names.
      name.pop_back();
      if (name != "." && name != "..")
        names.push_back(name);
    }
    if (ls)
      pclose(ls);
    return names;
  }

  std::string m_folder;
};

TEST_F(FNFileIteratorTest, ListsEntriesInTheSystemsOrderWithHiddenFlagsAndExtensions)
{
  Touch(".hidden");
  Touch("a.txt", "text");
  Touch("Upper.WAV");
  FNPath folder = Native(m_folder);
  FNFileIterator iterator(&folder, false, false);
  std::vector<Seen> const seen = List(iterator);
  std::vector<std::string> const order = SystemOrder();
  ASSERT_EQ(seen.size(), order.size());
  for (size_t i = 0; i < seen.size(); ++i)
  {
    SCOPED_TRACE(seen[i].name);
    EXPECT_EQ(seen[i].name, order[i]);
    EXPECT_EQ(seen[i].kind, FPath::kFile);
    EXPECT_EQ(seen[i].hidden, seen[i].name == ".hidden");
    if (seen[i].name == "a.txt")
    {
      EXPECT_EQ(seen[i].dosType, "txt");
    }
    if (seen[i].name == "Upper.WAV")
    {
      // The type's extension is in lower case while the entry's name keeps Upper.WAV as written.
      EXPECT_EQ(seen[i].unixType, "wav");
    }
  }
}

TEST_F(FNFileIteratorTest, ClassifiesEachKindOfEntryAndLeavesOutPipesAndSockets)
{
  Folder("x.d");
  Touch("x.d/plain");
  Folder("Bundle.pkg");
  Folder("Bundle.pkg/Contents");
  Folder("sub");
  Touch("file.bin", "1234567");
  Link("sub", "to-folder");
  Link(m_folder, "to-root");
  Link("gone", "dangling");
  ASSERT_EQ(mkfifo((m_folder + "/pipe").c_str(), 0666), 0);
  int const sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::string const socketPath = m_folder + "/socket";
  // sun_path is a fixed array and strcpy also writes a terminator, so the path has to be strictly
  // shorter.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::strcpy(address.sun_path, socketPath.c_str());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  FNPath folder = Native(m_folder);
  FNFileIterator iterator(&folder, true, false);
  std::vector<Seen> const seen = List(iterator);
  close(sock);

  struct Case
  {
    char const* name;
    int16 kind;
    // Null means the type is not compared, as for the links.
    char const* dosType;
  };
  Case const cases[] = {
      {"x.d", FPath::kFolder, ""},          {"Bundle.pkg", FPath::kPackage, "pkg"},
      {"sub", FPath::kFolder, ""},          {"file.bin", FPath::kFile, "bin"},
      {"to-folder", FPath::kLink, nullptr}, {"to-root", FPath::kLink, nullptr},
      {"dangling", FPath::kLink, nullptr},
  };
  // Nine entries were made; without the pipe and the socket seven remain, one for each case.
  ASSERT_EQ(seen.size(), std::size(cases));
  for (Case const& c : cases)
  {
    SCOPED_TRACE(c.name);
    auto const found =
        std::find_if(seen.begin(), seen.end(), [&](Seen const& s) { return s.name == c.name; });
    ASSERT_NE(found, seen.end());
    EXPECT_EQ(found->kind, c.kind);
    if (c.dosType && c.kind != FPath::kFolder)
    {
      EXPECT_EQ(found->dosType, c.dosType);
    }
  }

  // Inside a folder whose name has a dot, a name without one gets no extension.
  FNPath dotted = Native(m_folder + "/x.d");
  FNFileIterator inner(&dotted, false, true);
  FPath* plain = inner.next();
  ASSERT_NE(plain, nullptr);
  String extension;
  // A search for the last dot in the whole path would stop at the one in x.d, so the name alone
  // has to be examined.
  EXPECT_FALSE(plain->getExtension(extension));
  EXPECT_NE(Narrow(plain->getFileType().dosType), "d");
  EXPECT_EQ(inner.next(), nullptr);
}

TEST_F(FNFileIteratorTest, ADecomposedNameIsReturnedComposedAndStillClassified)
{
  // "Cafe" with a combining acute accent, and an upper-case extension beyond ASCII.
  Touch("Cafe\xcc\x81.TXT", "12345");
  Folder("N\xc3\x84ME.\xc3\x84");
  FNPath folder = Native(m_folder);
  FNFileIterator iterator(&folder, false, false);
  std::vector<std::string> names;
  while (FPath* entry = iterator.next())
  {
    names.push_back(Narrow(entry->getName()));
    if (entry->isFile())
    {
      EXPECT_EQ(Narrow(entry->getFileType().dosType), "txt");
      // Where the file system keeps names byte for byte, the file exists just under its decomposed
      // bytes, so the size has to be fetched through the name on disk and not the composed one the
      // entry shows.
      EXPECT_EQ(static_cast<FNPath*>(entry)->getCachedSize(), 5);
    }
  }
  std::sort(names.begin(), names.end());
  // The pair e and cc 81 has become the single character c3 a9; the upper-case extension stays in
  // the name.
  EXPECT_EQ(names, (std::vector<std::string>{"Caf\xc3\xa9.TXT", "N\xc3\x84ME.\xc3\x84"}));
}

TEST_F(FNFileIteratorTest, ResetAndCloneReplayTheListingTakenAtTheStart)
{
  Touch("one");
  Touch("two");
  FNPath folder = Native(m_folder);
  FNFileIterator iterator(&folder, false, false);
  std::vector<Seen> const first = List(iterator);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(iterator.current(), nullptr);

  // The listing was taken once: a file made later is not seen.
  Touch("three");
  iterator.reset();
  std::vector<Seen> const again = List(iterator);
  ASSERT_EQ(again.size(), 2u);
  EXPECT_EQ(again[0].name, first[0].name);
  EXPECT_EQ(again[1].name, first[1].name);

  iterator.reset();
  ASSERT_NE(iterator.next(), nullptr);
  // After one step the cursor stands on the second entry: next hands out an entry and moves on,
  // and current shows the one still to come. The copy takes over that position.
  FNFileIterator* copy = iterator.Clone();
  EXPECT_TRUE(copy->isTypeOf("FFileIterator"));
  FPath* rest = copy->next();
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(Narrow(rest->getName()), first[1].name);
  EXPECT_EQ(copy->next(), nullptr);
  copy->release();
  // Running the copy to its end has not moved the original.
  EXPECT_EQ(Narrow(iterator.current()->getName()), first[1].name);
}

// The listing's types spare a stat per file; the size is fetched when asked. Whenever and through
// whichever copy it is asked, it must be the one stat gives, also after the iterator is gone.
TEST_F(FNFileIteratorTest, SizesAskedAfterListingAreTheOnesStatGives)
{
  Touch("empty");
  Touch("five", "12345");
  Touch("nine.txt", "123456789");
  Folder("sub");
  Link("nine.txt", "to-nine");
  Link("gone", "dangling");
  auto const statSize = [this](std::string const& name)
  {
    struct stat info;
    // stat follows links, so to-nine answers 9 bytes, and the dangling link fails and answers 0.
    return stat((m_folder + "/" + name).c_str(), &info) == 0 ? int32(info.st_size) : 0;
  };

  FNPath folder = Native(m_folder);
  std::vector<std::string> names;
  std::vector<FNPath*> clones;
  std::vector<FNPath> copies;
  {
    auto* iterator = new FNFileIterator(&folder, false, false);
    while (FPath* entry = iterator->next())
    {
      // Copies taken before the size was ever asked.
      names.push_back(Narrow(entry->getName()));
      clones.push_back(static_cast<FNPath*>(entry->Clone()));
      copies.push_back(*static_cast<FNPath*>(entry));
    }
    ASSERT_EQ(names.size(), 6u);

    // The entry in hand, asked twice: the second answer is the first one, not a new question.
    iterator->reset();
    while (FPath* entry = iterator->next())
    {
      std::string const name = Narrow(entry->getName());
      SCOPED_TRACE(name);
      auto* const native = static_cast<FNPath*>(entry);
      EXPECT_EQ(native->getCachedSize(), statSize(name));
      if (name == "five")
      {
        Touch("five", "1234567");
        EXPECT_EQ(native->getCachedSize(), 5);
        // Back to five bytes, so a size cached earlier still agrees with stat in the checks below.
        Touch("five", "12345");
      }
    }

    // An iterator copied while its entry's size is still to fetch.
    iterator->reset();
    ASSERT_NE(iterator->current(), nullptr);
    std::string const first = Narrow(iterator->current()->getName());
    FNFileIterator* const copy = iterator->Clone();
    // The copy has to answer for its entry's size without the iterator it was made from.
    iterator->release();
    iterator = nullptr;
    FPath* const copied = copy->current();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(Narrow(copied->getName()), first);
    EXPECT_EQ(static_cast<FNPath*>(copied)->getCachedSize(), statSize(first));
    copy->release();
  }
  // The iterator and its open folder are gone.
  for (size_t i = 0; i < names.size(); ++i)
  {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(clones[i]->getCachedSize(), statSize(names[i]));
    EXPECT_EQ(copies[i].getCachedSize(), statSize(names[i]));
    // Clones are counted objects and need a release; the elements of copies are destroyed by their
    // vector.
    clones[i]->release();
  }
}

TEST_F(FNFileIteratorTest, AFolderThatCannotBeListedGivesNoEntries)
{
  FNPath missing = Native(m_folder + "/missing");
  FNFileIterator none(&missing, false, false);
  EXPECT_EQ(none.next(), nullptr);
  FNPath empty(FPath::kFolder);
  FNFileIterator blank(&empty, false, false);
  EXPECT_EQ(blank.entryCount(), 0);
  EXPECT_EQ(blank.next(), nullptr);
}

TEST_F(FNFileIteratorTest, TheInterfaceWrapperAnswersItsResultCodes)
{
  Touch("only.txt");
  FUnknown* made = ClassFactory::Instance()->createInstance(IFileIterator::iid);
  ASSERT_NE(made, nullptr);
  IFileIterator* wrapper = nullptr;
  ASSERT_EQ(made->queryInterface(IFileIterator::iid.data, reinterpret_cast<void**>(&wrapper)), kResultOk);
  // queryInterface added a reference for wrapper, so the one from the factory can go.
  made->release();

  EXPECT_EQ(wrapper->nextEntry(), nullptr);
  EXPECT_EQ(wrapper->resetIterator(), IFileIteratorImpl::kNoFolder);
  EXPECT_EQ(wrapper->setFolder(nullptr, false), kInvalidArgument);

  auto* folder = new FNPath(Native(m_folder));
  EXPECT_EQ(wrapper->setFolder(folder, false), kResultOk);
  // The wrapper must manage without the caller's reference; the entries below are asked for after
  // it is gone.
  folder->release();
  IPath2* entry = wrapper->nextEntry();
  ASSERT_NE(entry, nullptr);
  char16 name[kPathBufferLength];
  ASSERT_EQ(entry->getNameText(name), kResultOk);
  EXPECT_EQ(std::u16string(name), u"only.txt");
  EXPECT_EQ(wrapper->nextEntry(), nullptr);
  EXPECT_EQ(wrapper->resetIterator(), kResultOk);
  EXPECT_NE(wrapper->nextEntry(), nullptr);
  wrapper->release();
}
} // namespace
} // namespace Tolvarine
