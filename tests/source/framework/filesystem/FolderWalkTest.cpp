/*
 * Exercises the walking, copying, pruning and searching of folder trees on real folders under
 * /tmp. The fixture makes a new temporary folder before a test and deletes it afterwards. Tests
 * that call MakeTree get one link back to the tree's own root and one leading outside it, so code
 * that followed links would run in circles or reach foreign files. The copying and pruning tests
 * read their results back through shell commands, lstat and readlink rather than through the
 * classes under test, so an error there cannot hide itself.
 */
#include "source/framework/filesystem/FolderWalk.h"

#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/objects/CmArray.h"
#include "source/framework/objects/FNPath.h"
#include "tests/source/framework/NarrowText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
// The kind defaults to a folder, so a path that names a file has to pass FPath::kFile.
FNPath Native(std::string const& text, int16 kind = FPath::kFolder)
{
  FNPath path(kind);
  path.setNativePath(text.c_str());
  return path;
}

std::string FullPath(FPath const& path)
{
  String text;
  path.getFullPath(text);
  return Narrow(text);
}

// Runs a shell command and returns its standard output line by line. If the pipe cannot be opened
// the result is empty, which then fails the comparison with the expected lines.
std::vector<std::string> Lines(std::string const& command)
{
  std::vector<std::string> lines;
  FILE* pipe = popen(command.c_str(), "r");
  char line[4096];
  while (pipe && std::fgets(line, sizeof line, pipe))
  {
    std::string text(line);
    // fgets keeps the newline, so the last character is dropped. The output must therefore end in
    // a newline, or its last line loses a real character.
    text.pop_back();
    lines.push_back(text);
  }
  if (pipe)
    pclose(pipe);
  return lines;
}

std::string LinkText(std::string const& path)
{
  char text[1024];
  ssize_t const length = readlink(path.c_str(), text, sizeof text);
  // readlink does not terminate the text it writes, so the string is built from the returned
  // length. A failure gives a text that no expected target equals.
  return length < 0 ? std::string("<no link>") : std::string(text, size_t(length));
}

// lstat looks at the item itself, so a link to a folder gives false. That tells a folder that was
// really made from a copied link.
bool IsFolder(std::string const& path)
{
  struct stat info;
  return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// With lstat a link counts as existing even when its target is gone.
bool Exists(std::string const& path)
{
  struct stat info;
  return lstat(path.c_str(), &info) == 0;
}

// Every test walks a tree of its own, with a folder outside it that links point into.
class FolderWalkTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char folder[] = "/tmp/varnelo-walk-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
    m_tree = m_folder + "/tree";
    m_outside = m_folder + "/outside";
    MakeFolder(m_tree);
    MakeFolder(m_outside);
    MakeFolder(m_outside + "/keep");
    Write(m_outside + "/keep/precious.txt", "precious");
  }
  // rm removes links themselves without entering them, so loop and out do no harm here.
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

  // mkdir fails on a name already in use and on a missing parent, so callers make parents first.
  // The ASSERT leaves only this helper: the test is marked as failed but runs on.
  static void MakeFolder(std::string const& path) { ASSERT_EQ(mkdir(path.c_str(), 0777), 0) << path; }
  static void Write(std::string const& path, std::string const& bytes)
  {
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the next step looks at it. An existing file is overwritten.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // The target is stored as given. The tests pass absolute targets, so a copied link must show
  // exactly the same text wherever it lies.
  static void Link(std::string const& target, std::string const& path)
  {
    ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0) << path;
  }
  // tree/a/b/deep.txt, tree/a/top.txt, tree/c/, tree/loop -> tree, tree/a/out -> outside.
  void MakeTree()
  {
    MakeFolder(m_tree + "/a");
    MakeFolder(m_tree + "/a/b");
    MakeFolder(m_tree + "/c");
    Write(m_tree + "/a/b/deep.txt", "deep");
    Write(m_tree + "/a/top.txt", "top");
    Link(m_tree, m_tree + "/loop");
    Link(m_outside, m_tree + "/a/out");
  }

  std::string m_folder;
  std::string m_tree;
  std::string m_outside;
};

TEST_F(FolderWalkTest, ATreeWithALinkToItsRootIsWalkedOnceAsFindSeesIt)
{
  MakeTree();
  FNPath root = Native(m_tree);
  FolderWalk walk;
  // The walk takes the root by pointer and does not return it as an entry: the comparison below
  // expects only what lies beneath it.
  walk.start(&root);
  std::vector<std::string> walked;
  std::vector<std::string> links;
  while (FPath* entry = walk.next())
  {
    walked.push_back(FullPath(*entry));
    if (entry->isLink())
      links.push_back(FullPath(*entry));
    // The tree has seven entries, so 100 is reached only if the walk goes through loop again and
    // again.
    ASSERT_LT(walked.size(), 100u) << "the walk does not end";
  }
  // find does not follow links by default, and -mindepth 1 leaves out the root itself.
  std::vector<std::string> found = Lines("find '" + m_tree + "' -mindepth 1");
  std::sort(found.begin(), found.end());
  // Only a copy is sorted, because the order of the walk is still needed for the checks below.
  std::vector<std::string> sorted = walked;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, found);
  std::sort(links.begin(), links.end());
  EXPECT_EQ(links, (std::vector<std::string>{m_tree + "/a/out", m_tree + "/loop"}));

  // The most recently found folder is walked next: a folder's entries follow it before its siblings'.
  auto const at = [&](std::string const& name)
  { return std::find(walked.begin(), walked.end(), m_tree + name) - walked.begin(); };
  EXPECT_GT(at("/a/b/deep.txt"), at("/a/b"));

  // restart walks the same again; finish ends it.
  walk.restart();
  std::vector<std::string> again;
  while (FPath* entry = walk.next())
    again.push_back(FullPath(*entry));
  // Both lists are unsorted here, so restart must repeat the order as well as the entries.
  EXPECT_EQ(again, walked);
  walk.finish();
  EXPECT_EQ(walk.next(), nullptr);
  // Starting at a folder that does not exist gives an empty walk and not an error.
  FNPath missing = Native(m_folder + "/missing");
  walk.start(&missing);
  EXPECT_EQ(walk.next(), nullptr);

  // Without a root the walk begins at the volumes' roots; the disk's root is one of them.
  walk.start(nullptr);
  FPath* first = walk.next();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isAbsolute());
  walk.finish();
}

TEST_F(FolderWalkTest, CopyingATreeMakesItsFoldersAndCopiesLinksAsLinks)
{
  MakeTree();
  FNFileSystem& system = *FNFileSystem::instance();
  std::string const copy = m_folder + "/copy";
  MakeFolder(copy);
  // Only folders and links are expected in the copy: top.txt and deep.txt are missing from the
  // list below.
  ASSERT_TRUE(system.copyFolderTree(Native(m_tree), Native(copy), nullptr));
  std::vector<std::string> made = Lines("cd '" + copy + "' && find . -mindepth 1 | sort");
  EXPECT_EQ(made, (std::vector<std::string>{"./a", "./a/b", "./a/out", "./c", "./loop"}));
  // The link text is unchanged, so the copy's loop still points at the source tree and not at the
  // copy.
  EXPECT_EQ(LinkText(copy + "/loop"), m_tree);
  EXPECT_EQ(LinkText(copy + "/a/out"), m_outside);

  // A destination inside the source is left out of what is copied.
  std::string const inside = m_tree + "/c/copy";
  MakeFolder(inside);
  ASSERT_TRUE(system.copyFolderTree(Native(m_tree), Native(inside), nullptr));
  EXPECT_TRUE(IsFolder(inside + "/a/b"));
  EXPECT_FALSE(Exists(inside + "/c/copy"));
  // The three lines are outside itself, keep and precious.txt. Anything written through the out
  // link would raise the count.
  EXPECT_EQ(Lines("find '" + m_outside + "' | wc -l"), (std::vector<std::string>{"3"}));
}

TEST_F(FolderWalkTest, CopyingContentsTakesFilesToTheDepthAskedAndLinksAsLinks)
{
  MakeTree();
  FNFileSystem& system = *FNFileSystem::instance();
  std::string const flat = m_folder + "/flat";
  MakeFolder(flat);
  // Depth 0 takes the direct entries only: top.txt and the link out arrive, while the folder b is
  // not even made.
  ASSERT_TRUE(system.copyFolderContents(Native(m_tree + "/a"), Native(flat), 0, 0));
  EXPECT_EQ(Lines("cd '" + flat + "' && find . -mindepth 1 | sort"),
            (std::vector<std::string>{"./out", "./top.txt"}));
  EXPECT_EQ(LinkText(flat + "/out"), m_outside);

  std::string const all = m_folder + "/all";
  MakeFolder(all);
  // Depth -1 sets no limit, so deep.txt two folders down is copied too.
  ASSERT_TRUE(system.copyFolderContents(Native(m_tree), Native(all), -1, 0));
  EXPECT_EQ(Lines("cd '" + all + "' && find . -mindepth 1 | sort"),
            (std::vector<std::string>{"./a", "./a/b", "./a/b/deep.txt", "./a/out", "./a/top.txt", "./c",
                                      "./loop"}));
  EXPECT_EQ(std::system(("cmp -s '" + m_tree + "/a/b/deep.txt' '" + all + "/a/b/deep.txt'").c_str()), 0);
  EXPECT_EQ(LinkText(all + "/loop"), m_tree);

  // A file already at the destination is not replaced, and the copy says it failed.
  Write(flat + "/top.txt", "mine");
  EXPECT_FALSE(system.copyFolderContents(Native(m_tree + "/a"), Native(flat), 0, 0));
  // The file has no newline at its end; echo adds the one that Lines strips.
  EXPECT_EQ(Lines("cat '" + flat + "/top.txt'; echo"), (std::vector<std::string>{"mine"}));

  // Into a folder inside itself, the copy leaves its own output out instead of copying it again.
  std::string const inside = m_tree + "/a/b/copy";
  MakeFolder(inside);
  ASSERT_TRUE(system.copyFolderContents(Native(m_tree + "/a"), Native(inside), -1, 0));
  // The folder b is listed without a copy folder in it, since that is the destination.
  EXPECT_EQ(Lines("cd '" + inside + "' && find . -mindepth 1 | sort"),
            (std::vector<std::string>{"./b", "./b/deep.txt", "./out", "./top.txt"}));
}

TEST_F(FolderWalkTest, RemovingEmptyFoldersKeepsFilesAndNeverFollowsALinkOut)
{
  // Three cases are built: x keeps its whole chain because of one file at the bottom, empty can go
  // only after inner has gone, and holder stays because a link counts as content. The folder
  // hollow is empty but lies behind that link, so it would vanish if the link were followed.
  MakeFolder(m_tree + "/x");
  MakeFolder(m_tree + "/x/y");
  MakeFolder(m_tree + "/x/y/z");
  Write(m_tree + "/x/y/z/only.txt", "only");
  MakeFolder(m_tree + "/empty");
  MakeFolder(m_tree + "/empty/inner");
  MakeFolder(m_tree + "/holder");
  MakeFolder(m_outside + "/hollow");
  Link(m_outside, m_tree + "/holder/out");
  FNFileSystem& system = *FNFileSystem::instance();
  // The result is false here, where files and a link remain, and true for bare below, where
  // everything under the root goes. The root itself is kept in both cases.
  EXPECT_FALSE(system.removeEmptyFolders(Native(m_tree)));
  EXPECT_EQ(
      Lines("cd '" + m_tree + "' && find . -mindepth 1 | sort"),
      (std::vector<std::string>{"./holder", "./holder/out", "./x", "./x/y", "./x/y/z", "./x/y/z/only.txt"}));
  EXPECT_TRUE(IsFolder(m_outside + "/hollow"));
  EXPECT_EQ(LinkText(m_tree + "/holder/out"), m_outside);

  std::string const bare = m_folder + "/bare";
  MakeFolder(bare);
  MakeFolder(bare + "/one");
  EXPECT_TRUE(system.removeEmptyFolders(Native(bare)));
  EXPECT_TRUE(IsFolder(bare));
  EXPECT_FALSE(Exists(bare + "/one"));
}

TEST_F(FolderWalkTest, EmptinessNameSearchAndNameCase)
{
  MakeTree();
  FNFileSystem& system = *FNFileSystem::instance();
  EXPECT_TRUE(system.isFolderEmpty(Native(m_tree + "/c")));
  // A file of no bytes whose name starts with a dot is still enough to make the folder not empty.
  Write(m_tree + "/c/.hidden", "");
  EXPECT_FALSE(system.isFolderEmpty(Native(m_tree + "/c")));
  EXPECT_FALSE(system.isFolderEmpty(Native(m_tree)));

  Write(m_tree + "/top.txt", "again");
  // This file can be reached through a/out. A hit found through either link would have a path of
  // its own and show up as an extra item in the set.
  Write(m_outside + "/top.txt", "not in the tree");
  CmArray results;
  results.SetOwnership(CmContainer::kOwning);
  EXPECT_TRUE(system.findFilesByName(String(u"top.txt"), Native(m_tree), &results));
  std::set<std::string> found;
  for (int32 i = 0; i < results.GetCount(); ++i)
    found.insert(FullPath(*static_cast<FPath*>(results.At(i))));
  EXPECT_EQ(found, (std::set<std::string>{m_tree + "/top.txt", m_tree + "/a/top.txt"}));
  CmArray none;
  none.SetOwnership(CmContainer::kOwning);
  // The search respects case: the same name in capitals finds nothing and returns false.
  EXPECT_FALSE(system.findFilesByName(String(u"TOP.TXT"), Native(m_tree), &none));

  // A folder named beyond ASCII is listed under its own name.
  std::string const accented = m_tree + "/\xc3\x9c"
                                        "ber";
  MakeFolder(accented);
  Write(accented + "/top.txt", "inside");
  EXPECT_FALSE(system.isFolderEmpty(Native(accented)));
  CmArray deeper;
  deeper.SetOwnership(CmContainer::kOwning);
  EXPECT_TRUE(system.findFilesByName(String(u"top.txt"), Native(m_tree), &deeper));
  // The two files found before and the one in the new folder.
  EXPECT_EQ(deeper.GetCount(), 3);

  FNPath path = Native(m_tree + "/a/TOP.Txt", FPath::kFile);
  // The path is corrected in place: TOP.Txt becomes top.txt, the name on the disk.
  EXPECT_TRUE(system.matchNameCase(path));
  EXPECT_EQ(FullPath(path), m_tree + "/a/top.txt");
  FNPath absent = Native(m_tree + "/a/nothing", FPath::kFile);
  EXPECT_FALSE(system.matchNameCase(absent));
  // A name without any folder gives no place to look in, so the answer is false.
  FNPath bare = Native("name", FPath::kFile);
  EXPECT_FALSE(system.matchNameCase(bare));
}
} // namespace
} // namespace Tolvarine
