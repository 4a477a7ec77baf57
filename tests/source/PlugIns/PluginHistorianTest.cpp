// Recently used plug-ins: the lists per context and the global one, their signals and bounds, and
// "Cache/lru_plugins.txt": its exact bytes, its bounded reading, a write only when something was
// added, and groups replaced whole so that nothing of an older file comes back.
#include "source/PlugIns/TPluginHistorian.h"

#include "tests/support/FileBytes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
using TSignals = std::vector<std::pair<QByteArray, int>>;

// Key(3) gives "[plug-in 3/7]".
QByteArray Key(int i)
{
  return "[plug-in " + QByteArray::number(i) + "/7]";
}

// The upper bound is excluded: Keys(0, 5) gives the keys 0 to 4.
QList<QByteArray> Keys(int from, int to)
{
  QList<QByteArray> keys;
  for (int i = from; i < to; ++i)
    keys << Key(i);
  return keys;
}

// Keeps the history file in a temporary directory that is removed with the fixture. The Cache
// folder is not made up front, so a test that skips WriteFile also needs the historian to create
// it.
class PluginHistoryFile : public ::testing::Test
{
protected:
  QString Path() const { return m_dir.filePath(QStringLiteral("Cache/lru_plugins.txt")); }
  TFileName File() const { return TFileName(Path()); }
  void WriteFile(QByteArray const& bytes)
  {
    QDir().mkpath(m_dir.filePath(QStringLiteral("Cache")));
    WriteAll(Path(), bytes);
  }

  QTemporaryDir m_dir;
};

// A group of the file as the config text writes it.
QByteArray Group(char const* name, QList<QByteArray> const& keys, int firstIndex = 0)
{
  QByteArray text = QByteArray("\t") + name + "\r\n\t{\r\n";
  int i = firstIndex;
  for (QByteArray const& key : keys)
  {
    // The first value is plain "id" and numbers start with the second: two keys A and B become
    // id=A and id1=B.
    text += "\t\tid" + (i ? QByteArray::number(i) : QByteArray()) + "=" + key + "\r\n";
    ++i;
  }
  return text + "\t}\r\n";
}

// The groups must already end in CR LF, as Group leaves them, since the closing brace follows
// directly.
QByteArray Root(QByteArray const& groups)
{
  return "lru\r\n{\r\n" + groups + "}\r\n";
}
} // namespace

TEST(PluginHistorian, AddsMostRecentFirstOnceAndAlsoToTheGlobalListWithASignalPerList)
{
  struct TAdd
  {
    QByteArray key;
    EPluginContext context;
  };
  struct TCase
  {
    char const* name;
    std::vector<TAdd> adds;
    int context;
    QList<QByteArray> inContext;
    QList<QByteArray> global;
    TSignals emitted;
  };
  // An accepted key signals its context first and the global context 0 second; an addition to
  // context 0 signals once. Adding A again moves it to the front and signals again. In the last
  // case only the eighth addition is accepted: 1024 bytes is the longest key allowed, and the
  // refused ones leave no entry and no signal.
  TCase const cases[] = {
      {"one key in context 1", {{"A", EMasterSectionContext}}, 1, {"A"}, {"A"}, {{"A", 1}, {"A", 0}}},
      {"A B A in context 4",
       {{"A", EMontageClipContext}, {"B", EMontageClipContext}, {"A", EMontageClipContext}},
       4,
       {"A", "B"},
       {"A", "B"},
       {{"A", 4}, {"A", 0}, {"B", 4}, {"B", 0}, {"A", 4}, {"A", 0}}},
      {"the global context alone",
       {{"A", EAnyContext}, {"B", EAnyContext}},
       0,
       {"B", "A"},
       {"B", "A"},
       {{"A", 0}, {"B", 0}}},
      {"keys the file cannot hold and contexts outside 0-7",
       {{"", EMasterSectionContext},
        {"a\tb", EMasterSectionContext},
        {"a\nb", EMasterSectionContext},
        {"blank at end ", EMasterSectionContext},
        {QByteArray(1025, 'k'), EMasterSectionContext},
        {"A", static_cast<EPluginContext>(8)},
        {"A", static_cast<EPluginContext>(-1)},
        {QByteArray(1024, 'k'), EMasterSectionContext}},
       1,
       {QByteArray(1024, 'k')},
       {QByteArray(1024, 'k')},
       {{QByteArray(1024, 'k'), 1}, {QByteArray(1024, 'k'), 0}}},
  };
  for (TCase const& c : cases)
  {
    TPluginHistorian h{TFileName()};
    TSignals got;
    QObject::connect(&h, &TPluginHistorian::SignalAddedPlugin,
                     [&got](QByteArray const& key, EPluginContext context)
                     { got.emplace_back(key, context); });
    for (TAdd const& add : c.adds)
      h.AddPlugin(add.key, add.context);
    EXPECT_EQ(c.inContext, h.GetRecentPlugins(c.context)) << c.name;
    EXPECT_EQ(c.global, h.GetRecentPlugins()) << c.name;
    EXPECT_EQ(c.emitted, got) << c.name;
    // The signals stand for accepted additions, and only those may make the historian dirty.
    EXPECT_EQ(!c.emitted.empty(), h.IsDirty()) << c.name;
    // No case adds to these contexts, so a key found in one of them would have leaked from another
    // list.
    for (int other : {2, 3, 5, 6, 7})
    {
      if (other != c.context)
      {
        EXPECT_TRUE(h.GetRecentPlugins(other).isEmpty()) << c.name << " " << other;
      }
    }
  }
}

TEST(PluginHistorian, EachListDropsItsOwnOldestKeyPastAHundred)
{
  TPluginHistorian h{TFileName()};
  for (int i = 0; i < 100; ++i)
    h.AddPlugin(Key(i), EMasterSectionContext);
  ASSERT_EQ(100, h.GetRecentPlugins(1).size());
  // Another context pushes the global list alone past a hundred.
  h.AddPlugin("other", EPostMasterContext);
  // The global list reached 101 keys and dropped Key(0), while the list of context 1 was not
  // touched and still ends in it.
  EXPECT_EQ(100, h.GetRecentPlugins(0).size());
  EXPECT_EQ(Key(1), h.GetRecentPlugins(0).last());
  EXPECT_EQ(Key(0), h.GetRecentPlugins(1).last());
  // This addition overflows both lists. Context 1 drops Key(0) and ends in Key(1); the global
  // list, already one ahead, drops Key(1) and ends in Key(2), with "other" now second.
  h.AddPlugin(Key(100), EMasterSectionContext);
  EXPECT_EQ(100, h.GetRecentPlugins(1).size());
  EXPECT_EQ(Key(100), h.GetRecentPlugins(1).first());
  EXPECT_EQ(Key(1), h.GetRecentPlugins(1).last());
  EXPECT_EQ(Key(2), h.GetRecentPlugins(0).last());
  EXPECT_EQ(QByteArray("other"), h.GetRecentPlugins(0).at(1));
}

TEST_F(PluginHistoryFile, IsWrittenAtDestructionInTheConfigTextOfItsGroupsAndReadsBack)
{
  {
    TPluginHistorian h(File());
    h.AddPlugin("B", EMasterSectionContext);
    h.AddPlugin("A", EMasterSectionContext);
    h.AddPlugin("C", EBatchContext);
    // Additions stay in memory until the destructor runs at the end of this block.
    EXPECT_FALSE(QFileInfo::exists(Path()));
  }
  // Groups follow the order of their contexts, the newest key comes first in each, and contexts
  // without keys get no group.
  QByteArray const expected = "lru\r\n{\r\n"
                              "\tAnyContext\r\n\t{\r\n\t\tid=C\r\n\t\tid1=A\r\n\t\tid2=B\r\n\t}\r\n"
                              "\tMasterSection\r\n\t{\r\n\t\tid=A\r\n\t\tid1=B\r\n\t}\r\n"
                              "\tBatch\r\n\t{\r\n\t\tid=C\r\n\t}\r\n"
                              "}\r\n";
  EXPECT_EQ(expected, ReadAll(Path()));
  // od judges the bytes as a reader outside our config layer does: CR LF line ends, tab indents.
  QProcess od;
  od.start(QStringLiteral("od"), {QStringLiteral("-An"), QStringLiteral("-c"), Path()});
  // Also fails when od cannot be started, so the checks of the dump never run on missing output.
  ASSERT_TRUE(od.waitForFinished(30000));
  // Folding the white space removes od's column padding and line breaks, so a match may run across
  // two of its output lines.
  QByteArray const dump = od.readAllStandardOutput().simplified();
  EXPECT_TRUE(dump.startsWith("l r u \\r \\n { \\r \\n \\t A n y C o n t e x t \\r \\n")) << dump.constData();
  EXPECT_TRUE(dump.contains("\\t M a s t e r S e c t i o n \\r \\n \\t { \\r \\n \\t \\t i d = A"))
      << dump.constData();
  EXPECT_TRUE(dump.endsWith("} \\r \\n")) << dump.constData();

  TPluginHistorian again(File());
  // Reading alone must not count as a change, or each run would rewrite the file.
  EXPECT_FALSE(again.IsDirty());
  EXPECT_EQ(QList<QByteArray>({"C", "A", "B"}), again.GetRecentPlugins(0));
  EXPECT_EQ(QList<QByteArray>({"A", "B"}), again.GetRecentPlugins(1));
  EXPECT_EQ(QList<QByteArray>({"C"}), again.GetRecentPlugins(7));
  for (int context : {2, 3, 4, 5, 6})
    EXPECT_TRUE(again.GetRecentPlugins(context).isEmpty()) << context;
}

TEST_F(PluginHistoryFile, ARunWithoutAdditionsWritesNothing)
{
  {
    TPluginHistorian h(File());
  }
  EXPECT_FALSE(QFileInfo::exists(Path()));
  // Not even a file whose groups the reader drops would be tidied.
  QByteArray const old = Root(Group("Unknown", {"X"}) + Group("MasterSection", {"A", "B"}));
  WriteFile(old);
  {
    TPluginHistorian h(File());
    EXPECT_EQ(QList<QByteArray>({"A", "B"}), h.GetRecentPlugins(1));
  }
  // Compared byte for byte: the unknown group is still there, and no AnyContext group was added.
  EXPECT_EQ(old, ReadAll(Path()));
}

TEST_F(PluginHistoryFile, AWrittenGroupHoldsItsListAloneSoKeysBehindAGapNeverComeBack)
{
  // 30 values, "id5" missing: the list is the first five.
  QList<QByteArray> const head = Keys(0, 5);
  QByteArray group = "\tAnyContext\r\n\t{\r\n";
  for (int i = 0; i < 31; ++i)
  {
    if (i != 5)
      group += "\t\tid" + (i ? QByteArray::number(i) : QByteArray()) + "=" + Key(i) + "\r\n";
  }
  WriteFile(Root(group + "\t}\r\n"));
  {
    TPluginHistorian h(File());
    ASSERT_EQ(head, h.GetRecentPlugins(0));
    // Key(3) is already in the list, so this only moves it to the front, but it still counts as an
    // addition and causes a write.
    h.AddPlugin(Key(3), EAnyContext);
  }
  QByteArray const written = ReadAll(Path());
  // The old id6 to id30 must be gone from the file, not just unread.
  EXPECT_EQ(Root(Group("AnyContext", {Key(3), Key(0), Key(1), Key(2), Key(4)})), written);
  // Filling the gap later brings nothing of the old file back.
  {
    TPluginHistorian h(File());
    // The list now has six keys, so id5 is filled. Had the old id6 and later values stayed in the
    // file, the numbering would run on into them and revive them.
    h.AddPlugin("new", EAnyContext);
  }
  TPluginHistorian last(File());
  EXPECT_EQ(QList<QByteArray>({"new", Key(3), Key(0), Key(1), Key(2), Key(4)}), last.GetRecentPlugins(0));
}

TEST_F(PluginHistoryFile, IsReadWithBoundsAndADamagedFileIsReplacedWhole)
{
  // One byte past the longest key that is read; the next one is exactly at the limit.
  QByteArray const longKey(1025, 'k');
  QByteArray const longest(1024, 'l');
  struct TCase
  {
    char const* name;
    QByteArray text;
    int context;
    QList<QByteArray> expected;
  };
  // A bad key is skipped and reading goes on, while an empty value ends the list. A repeated key
  // keeps its first place. Damage empties everything, even a good MasterSection group ahead of it.
  // Each Pad group is 1021 bytes, so 4200 of them make about 4.3 million bytes.
  TCase const cases[] = {
      {"150 keys give 100", Root(Group("MasterSection", Keys(0, 150))), 1, Keys(0, 100)},
      {"a key past 1024 bytes and one with a control character are skipped",
       Root(Group("PostMaster", {"A", longKey, "B\x01", longest, "C"})),
       2,
       {"A", longest, "C"}},
      {"a key given twice is kept once", Root(Group("Batch", {"A", "B", "A"})), 7, {"A", "B"}},
      {"an unknown group is ignored",
       Root(Group("Elsewhere", {"X"}) + Group("MontageTrack", {"A"})),
       5,
       {"A"}},
      {"an empty value ends the list", Root(Group("MontageClip", {"A", "", "B"})), 4, {"A"}},
      {"another root is damage", "other\r\n{\r\n" + Group("MasterSection", {"A"}) + "}\r\n", 1, {}},
      {"groups nested too deep are damage",
       Root(Group("MasterSection", {"A"}) +
            []
            {
              QByteArray deep;
              // Opens 70 groups, each inside the one before, and closes none of them.
              for (int i = 0; i < 70; ++i)
                deep += "g\r\n{\r\n";
              return deep;
            }()),
       1,
       {}},
      {"a file past the read bound is damage",
       Root(Group("MasterSection", {"A"}) + Group("Pad", {QByteArray(1000, 'p')}).repeated(4200)),
       1,
       {}},
  };
  for (TCase const& c : cases)
  {
    WriteFile(c.text);
    TPluginHistorian h(File());
    EXPECT_EQ(c.expected, h.GetRecentPlugins(c.context)) << c.name;
    // Neither dropped keys nor damage mark the lists as changed, so a file is not rewritten just
    // for having been read.
    EXPECT_FALSE(h.IsDirty()) << c.name;
  }

  // The last file was damaged: the next write leaves nothing of it.
  {
    TPluginHistorian h(File());
    h.AddPlugin("Z", EMasterSectionContext);
  }
  // The key A of the damaged file is gone, and Z stands in both the global group and its own.
  EXPECT_EQ(Root(Group("AnyContext", {"Z"}) + Group("MasterSection", {"Z"})), ReadAll(Path()));
}
