/*
 * Checks a value that names several files at once by one folder, a list of titles and a mode text.
 * It is compared, hashed, expanded into various lists, tested against the disk and streamed. The
 * stream tests write groups, take the finished bytes and read them back in the same mode, at times
 * with a base folder so that the files can be found after a move. The last test covers a file name
 * that keeps its hash key.
 */
#include "core/files/TFileNameUnion.h"

#include "core/files/TFileNameList.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Sets the fields directly, since the constructor used below makes exactly one title and some
// tests need several or none.
TFileNameUnion MakeUnion(QString const& folder, QStringList const& titles, char const* mode = "")
{
  TFileNameUnion result;
  result.folder = TFileName(folder);
  result.titles = titles;
  result.mode = QString::fromUtf8(mode);
  return result;
}

// Opening a file for writing does not create its folders, so they are made first. A failed ASSERT
// leaves only this helper; the calling test goes on.
void Touch(QString const& path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// The base folder is handed over as the address of a name inside a long, while 0 stands for no
// base. The name must stay alive during the call, so callers pass a named object, and a long must
// be able to hold a pointer.
long AsBase(TFileName const& base)
{
  return reinterpret_cast<long>(&base);
}

// The bytes of a closed output stream read back in the same mode.
struct TReadBack
{
  TReadBack(TTaggedOutputStream& out, EStreamMode mode)
      : bytes(out.GetAsByteArray()),
        in(std::make_unique<TTaggedInputStream>(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow))
  {
  }
  // Must stay declared before the reader: members are initialised in this order, and the reader is
  // constructed from these bytes.
  QByteArray bytes;
  std::unique_ptr<TTaggedInputStream> in;
};
} // namespace

TEST(TFileNameUnionTest, SingleFileUnionNamesItsFileAgain)
{
  TFileNameUnion const single(TFileName(u"/a/b/x.wav"));
  EXPECT_STREQ(single.folder.qString().toUtf8().constData(), "/a/b");
  EXPECT_EQ(single.titles, QStringList{"x.wav"});
  EXPECT_TRUE(single.mode.isEmpty());
  EXPECT_STREQ(single.FileName(0).qString().toUtf8().constData(), "/a/b/x.wav");
  // An index past the last title or below zero gives an empty name.
  EXPECT_TRUE(single.FileName(1).IsEmpty());
  EXPECT_TRUE(single.FileName(-1).IsEmpty());
}

// Folder, titles and mode are compared without case, but the number and the order of the titles
// count.
TEST(TFileNameUnionTest, EqualityIgnoresCaseButNotTheTitleCount)
{
  TFileNameUnion const base = MakeUnion("/a/b", {"l.wav", "r.wav"}, "stereo");
  struct TCase
  {
    char const* what;
    TFileNameUnion other;
    bool equal;
  } const cases[] = {
      {"same", MakeUnion("/a/b", {"l.wav", "r.wav"}, "stereo"), true},
      {"title case", MakeUnion("/a/b", {"L.WAV", "r.wav"}, "stereo"), true},
      {"mode case", MakeUnion("/a/b", {"l.wav", "r.wav"}, "STEREO"), true},
      {"folder case", MakeUnion("/A/B", {"l.wav", "r.wav"}, "stereo"), true},
      {"fewer titles", MakeUnion("/a/b", {"l.wav"}, "stereo"), false},
      {"title order", MakeUnion("/a/b", {"r.wav", "l.wav"}, "stereo"), false},
      {"other mode", MakeUnion("/a/b", {"l.wav", "r.wav"}, "mono"), false},
      {"other folder", MakeUnion("/a/c", {"l.wav", "r.wav"}, "stereo"), false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    // Each row is compared both ways, so a comparison that walks just the titles of its left side
    // would fail on the row with fewer titles.
    EXPECT_EQ(base == c.other, c.equal);
    EXPECT_EQ(c.other == base, c.equal);
  }

  // The folder's attached value takes part, as in every mode-0 comparison of names.
  TFileNameUnion valued = base;
  valued.folder.m_value = 7;
  EXPECT_FALSE(base == valued);

  // With no titles on either side, the folders and modes alone decide.
  EXPECT_TRUE(MakeUnion("/a", {}) == MakeUnion("/A", {}));
}

TEST(TFileNameUnionTest, HashIgnoresFolderCaseOnly)
{
  TFileNameUnion const a = MakeUnion("/a/b", {"l.wav", "r.wav"}, "m");
  EXPECT_EQ(qHash(a), qHash(MakeUnion("/A/B", {"l.wav", "r.wav"}, "m")));
  EXPECT_NE(qHash(a), qHash(MakeUnion("/a/b", {"l.wav"}, "m")));
  // A QSet merges two values only if they have the same hash and compare equal. Both hold here
  // because just the case of the folder differs.
  QSet<TFileNameUnion> set{a, MakeUnion("/A/b", {"l.wav", "r.wav"}, "m")};
  EXPECT_EQ(set.size(), 1);
}

TEST(TFileNameUnionTest, ExpandsIntoEveryListForm)
{
  // The folder ends in a separator, and the expanded names must still contain just one at that
  // place.
  TFileNameUnion const u = MakeUnion("/a/b/", {"l.wav", "r.wav"});

  // Forms that take a list append to it: one name is there already and two are added, which makes
  // 3.
  QList<TFileName> names{TFileName(u"/first")};
  u.GetFileNames(names);
  ASSERT_EQ(names.size(), 3);
  EXPECT_STREQ(names[1].qString().toUtf8().constData(), "/a/b/l.wav");
  EXPECT_STREQ(names[2].qString().toUtf8().constData(), "/a/b/r.wav");

  TFileNameList owned(TFileName(u"/first"));
  u.GetFileNames(owned);
  EXPECT_EQ(owned.ToQStringList(), (QStringList{"/first", "/a/b/l.wav", "/a/b/r.wav"}));

  EXPECT_EQ(u.GetFileNames(), (QStringList{"/a/b/l.wav", "/a/b/r.wav"}));
  EXPECT_EQ(QFileNameListFromTFileNameList(owned).size(), 3);
  EXPECT_EQ(u.BuildFileNameList().size(), 2);
  EXPECT_EQ(u.Urls(), (QList<QUrl>{QUrl::fromLocalFile("/a/b/l.wav"), QUrl::fromLocalFile("/a/b/r.wav")}));

  TFileNameList list;
  list.Append(new TFileName(u"/x/one.wav"));
  list.Append(new TFileName(u"/y/two.wav"));
  // The reverse direction makes one union with a single title from each name, in the order of the
  // list.
  QList<TFileNameUnion> const unions = TFileNameUnion::FileNameUnionsFromFileNames(list);
  ASSERT_EQ(unions.size(), 2);
  EXPECT_TRUE(unions[1] == MakeUnion("/y", {"two.wav"}));
}

TEST(TFileNameUnionTest, ExistNeedsEveryFile)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Touch(dir.filePath("l.wav"));
  QString const folder = dir.path();
  // A folder with the name of a sound file, to show that being present on disk is not enough.
  QDir().mkpath(dir.filePath("sub.wav"));

  EXPECT_TRUE(MakeUnion(folder, {"l.wav"}).Exist());
  EXPECT_FALSE(MakeUnion(folder, {"l.wav", "r.wav"}).Exist());
  EXPECT_FALSE(MakeUnion(folder, {"sub.wav"}).Exist()) << "a folder is no file";
  // Without titles the answer is false, although no file is missing.
  EXPECT_FALSE(MakeUnion(folder, {}).Exist());
  Touch(dir.filePath("r.wav"));
  EXPECT_TRUE(MakeUnion(folder, {"l.wav", "r.wav"}).Exist());
}

class TFileNameUnionStateTest : public testing::TestWithParam<EStreamMode>
{
};

TEST_P(TFileNameUnionStateTest, RoundTripsWithoutBase)
{
  TTaggedOutputStream out(GetParam(), "Test", EAutoDeleteItems);
  TFileNameUnion const written = MakeUnion("/a/caf\xc3\xa9", {"l.wav", "r.wav", "c.wav"}, "Three");
  written.WriteState(out, 0, "un", 2);
  TReadBack back(out, GetParam());

  // Starts with four titles while three were written, so a leftover from before would show up.
  TFileNameUnion read = MakeUnion("/old", {"x", "y", "z", "w"}, "old");
  ASSERT_TRUE(read.RestoreState(*back.in, 0, "un", 2));
  EXPECT_TRUE(read == written);
  // The comparison of unions ignores case, so titles and mode are checked again exactly.
  EXPECT_EQ(read.titles, written.titles);
  EXPECT_EQ(read.mode, "Three");
  EXPECT_EQ(read.folder.m_value, 0);

  TFileNameUnion const before = read;
  // The group was written under number 2, so number 0 is not found and the object must stay as it
  // was.
  EXPECT_FALSE(read.RestoreState(*back.in, 0, "un", 0));
  EXPECT_TRUE(read == before);
  EXPECT_EQ(read.mode, "Three");
}

INSTANTIATE_TEST_SUITE_P(Modes, TFileNameUnionStateTest, testing::Values(ETaggedMode, EXmlMode));

// Titles are read from number 0 upwards until one is missing. Number 1 is absent here, so "c.wav"
// under number 2 is not reached.
TEST(TFileNameUnionTest, RestoreEndsTitlesAtTheFirstGap)
{
  TTaggedOutputStream out(ETaggedMode, "Test", EAutoDeleteItems);
  {
    // The group closes at the end of the block, which makes the next one its sibling instead of
    // its child.
    TTaggedOutputStream::TScopedGroup group(out, "un", 0);
    out.SetValue(QString("a.wav"), "tit", 0);
    out.SetValue(QString("c.wav"), "tit", 2);
    out.SetValue(u"/f", "ipa", 0);
  }
  {
    TTaggedOutputStream::TScopedGroup empty(out, "none", 0);
    // Gives the group some content under a tag that the union does not read.
    out.SetValue(1, "other", 0);
  }
  TReadBack back(out, ETaggedMode);

  TFileNameUnion read = MakeUnion("/keep", {"x"}, "m");
  ASSERT_TRUE(read.RestoreState(*back.in, 0, "un", 0));
  EXPECT_EQ(read.titles, QStringList{"a.wav"});
  // No mode was written, so the old "m" has to be cleared and not kept.
  EXPECT_TRUE(read.mode.isEmpty());
  EXPECT_STREQ(read.folder.qString().toUtf8().constData(), "/f");

  // A group without values: no titles, an empty mode, and the folder as it was.
  read = MakeUnion("/keep", {"x"}, "m");
  ASSERT_TRUE(read.RestoreState(*back.in, 0, "none", 0));
  EXPECT_TRUE(read.titles.isEmpty());
  EXPECT_TRUE(read.mode.isEmpty());
  EXPECT_STREQ(read.folder.qString().toUtf8().constData(), "/keep");
}

// A document that moves with its audio folder finds the folder at the new place, and keeps the stored
// folder when the main file is not found at the new place.
TEST(TFileNameUnionTest, MoveablePathFollowsTheBaseWhenTheFirstTitleIsThere)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The base acts as a folder. The three unions lie inside it, next to it, and below a different
  // top-level folder.
  TFileName const oldBase(dir.filePath("old/doc"));
  TFileName const newBase(dir.filePath("new/doc"));
  TFileNameUnion const written = MakeUnion(dir.filePath("old/doc/audio"), {"l.wav", "r.wav"});
  TFileNameUnion const beside = MakeUnion(dir.filePath("old/side"), {"l.wav"});
  TFileNameUnion const elsewhere = MakeUnion("/elsewhere/audio", {"l.wav"});

  TTaggedOutputStream out(ETaggedMode, "Test", EAutoDeleteItems);
  written.WriteState(out, AsBase(oldBase), "inside", 0);
  beside.WriteState(out, AsBase(oldBase), "beside", 0);
  elsewhere.WriteState(out, AsBase(oldBase), "far", 0);
  TReadBack back(out, ETaggedMode);

  TFileNameUnion read;
  // Nothing at the new place yet: the stored folder stands.
  ASSERT_TRUE(read.RestoreState(*back.in, AsBase(newBase), "inside", 0));
  EXPECT_STREQ(read.folder.qString().toUtf8().constData(),
               dir.filePath("old/doc/audio").toUtf8().constData());

  // Only the first title is created at the new place. "r.wav" is missing there, yet the folder is
  // accepted and both titles are kept.
  Touch(dir.filePath("new/doc/audio/l.wav"));
  Touch(dir.filePath("new/side/l.wav"));
  // The same stream now gives another folder, because the choice is made from the disk at each
  // restore.
  ASSERT_TRUE(read.RestoreState(*back.in, AsBase(newBase), "inside", 0));
  EXPECT_STREQ(read.folder.qString().toUtf8().constData(),
               dir.filePath("new/doc/audio").toUtf8().constData());
  EXPECT_EQ(read.titles, (QStringList{"l.wav", "r.wav"}));
  // Here the way from the base leads up one level first, from "new/doc" to "new/side".
  ASSERT_TRUE(read.RestoreState(*back.in, AsBase(newBase), "beside", 0));
  EXPECT_STREQ(read.folder.qString().toUtf8().constData(), dir.filePath("new/side").toUtf8().constData());
  // Another top-level folder has no relative form: only the stored folder exists.
  ASSERT_TRUE(read.RestoreState(*back.in, AsBase(newBase), "far", 0));
  EXPECT_STREQ(read.folder.qString().toUtf8().constData(), "/elsewhere/audio");
}

TEST(QFileNameTest, HashKeyIgnoresCaseAndIsKept)
{
  QFileName const lower(QString("/a/Take.wav").toLower());
  QFileName const mixed(QString("/a/Take.wav"));
  EXPECT_EQ(mixed.GetHaskKey(), lower.GetHaskKey());
  // The key is Qt's hash of the lower-case text with a fixed seed of 0, so it does not depend on
  // the random seed of the process.
  EXPECT_EQ(mixed.GetHaskKey(), qHash(QString("/a/take.wav"), 0));

  // The key travels with copies, so it is not computed again.
  QFileName copy = mixed;
  EXPECT_EQ(copy.GetHaskKey(), mixed.GetHaskKey());
  // Starts with a different text, so the assignment has to replace the key along with the name.
  QFileName assigned(QString("other"));
  assigned = mixed;
  EXPECT_EQ(assigned.GetHaskKey(), mixed.GetHaskKey());
  // Lower case is used for the key alone; the text keeps its spelling.
  EXPECT_EQ(assigned.GetText(), "/a/Take.wav");
}
