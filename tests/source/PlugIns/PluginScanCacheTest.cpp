// The scan cache: what it writes must read back the same, byte for byte in the agreed layout, and a
// scan that finds nothing new must leave the file alone.
#include "source/PlugIns/PluginScanCache.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{
// Fixture whose tests work on real files in a temporary folder, since the cache compares the time
// stored in a record with the module's time on the disk. A test makes modules with fixed times,
// fills or reads a cache, and then checks the records, the changed mark and the bytes of the file.
// g_pluginCacheExisted is global, so it is looked at right after the Read that sets it.
class TPluginScanCacheTest : public ::testing::Test
{
protected:
  QString Path(QString const& name) const { return m_dir.filePath(name); }

  // A module file with a known modification time.
  QString Module(QString const& name, qint64 time)
  {
    QString const path = Path(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("module");
    file.flush(); // before the time is set, or the write at close sets it anew
    EXPECT_TRUE(file.setFileTime(QDateTime::fromSecsSinceEpoch(time), QFileDevice::FileModificationTime));
    return path;
  }

  static QByteArray Run(QString const& program, QStringList const& arguments)
  {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(0, process.exitCode()) << program.toStdString();
    return process.readAllStandardOutput();
  }

  // Gives the modification time in whole seconds since 1970, the unit of a record's dateTime.
  // Output that is no number gives 0.
  static qint64 StatTime(QString const& path)
  {
    return Run(QStringLiteral("stat"), {QStringLiteral("-c"), QStringLiteral("%Y"), path})
        .trimmed()
        .toLongLong();
  }

  static QByteArray ReadAll(QString const& path)
  {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // GoogleTest makes a new fixture for each test, so the folder starts empty and file names may
  // repeat between tests.
  QTemporaryDir m_dir;
};

// A record with values that are hard on the text format: a letter beyond ASCII, the | inside
// categories, and a middle sub-plug-in with an empty category. The id stays unset to get an ID
// line without a value.
TDllInFolder Shell(QString const& file, qint64 time)
{
  TDllInFolder record;
  record.file = file;
  record.vendor = QStringLiteral("Acme Ünited");
  record.category = QStringLiteral("Fx|Delay");
  record.dateTime = time;
  record.cls = "AE";
  // A fresh record counts as new, which is why the second record of the first test is written with
  // New=1.
  record.isNew = false;
  record.realTime = true;
  record.shell = 2;
  record.vstVersion = 3000;
  record.subPlugins = {{QStringLiteral("One"), QStringLiteral("Fx|Eq"), "{A}"},
                       {QStringLiteral("Two"), QStringLiteral(""), "{B}"},
                       {QStringLiteral("Three"), QStringLiteral("Fx"), "{C}"}};
  return record;
}
} // namespace

TEST_F(TPluginScanCacheTest, AWrittenCacheReadsBackEqualInItsLayout)
{
  QString const shellPath = Module(QStringLiteral("shell.vst3"), 1700000000);
  QString const singlePath = Module(QStringLiteral("single.so"), 1600000000);
  TPluginScanCache cache;
  cache.Records().append(Shell(shellPath, 1700000000));
  TDllInFolder single;
  single.file = singlePath;
  single.dateTime = 1600000000;
  single.cls = "OL";
  single.id = "1234";
  single.offline = true;
  single.vstVersion = 2400;
  cache.Records().append(single);
  // Records() hands out the list itself, so the cache doesn't notice the append; without the mark
  // WriteIfChanged would skip the file.
  cache.MarkChanged();
  QString const file = PluginCacheFileName(Path(QStringLiteral("settings")));
  // Neither the settings folder nor its Cache folder exists yet, so the write has to make them.
  ASSERT_TRUE(cache.WriteIfChanged(file));
  EXPECT_FALSE(cache.IsChanged());

  // An empty value leaves the bare key without an equals sign, and a record without sub-plug-ins
  // has no inner PlugIns group. Sub-plug-ins are told apart by a suffix that the first one lacks:
  // Name8, Name81, Name82 and Categ, Categ1, Categ2. So the empty category of the second one
  // becomes the bare line Categ1.
  QByteArray const expected =
      "PlugIns\r\n{\r\n\t" + shellPath.toUtf8() +
      "\r\n\t{\r\n"
      "\t\tClass=AE\r\n\t\tVendor=Acme \xC3\x9Cnited\r\n\t\tCateg=Fx|Delay\r\n"
      "\t\tdateTime=1700000000\r\n\t\tPlugIn=1\r\n\t\tNew=0\r\n\t\tID\r\n\t\tCheck=0\r\n"
      "\t\tVstRT=1\r\n\t\tVstOL=0\r\n\t\tShell=2\r\n\t\tVstVer=3000\r\n"
      "\t\tPlugIns\r\n\t\t{\r\n"
      "\t\t\tName8=One\r\n\t\t\tCateg=Fx|Eq\r\n\t\t\tUID={A}\r\n"
      "\t\t\tName81=Two\r\n\t\t\tCateg1\r\n\t\t\tUID1={B}\r\n"
      "\t\t\tName82=Three\r\n\t\t\tCateg2=Fx\r\n\t\t\tUID2={C}\r\n"
      "\t\t}\r\n\t}\r\n\t" +
      singlePath.toUtf8() +
      "\r\n\t{\r\n"
      "\t\tClass=OL\r\n\t\tVendor\r\n\t\tCateg\r\n\t\tdateTime=1600000000\r\n"
      "\t\tPlugIn=1\r\n\t\tNew=1\r\n\t\tID=1234\r\n\t\tCheck=0\r\n\t\tVstRT=0\r\n"
      "\t\tVstOL=1\r\n\t\tShell=0\r\n\t\tVstVer=2400\r\n\t}\r\n}\r\n";
  QByteArray const written = ReadAll(file);
  EXPECT_EQ(expected, written) << written.constData();
  // The bytes on the disk as another tool sees them (one row): CR LF line ends and tab indents.
  QByteArray const dump = Run(
      QStringLiteral("od"), {QStringLiteral("-An"), QStringLiteral("-c"), QStringLiteral("-w100000"), file});
  // od -c sets each byte right-aligned in a column of four, hence the blanks in this pattern; a
  // row break inside it would hide the match.
  EXPECT_TRUE(dump.contains("\\r  \\n  \\t  \\t   C   l   a   s   s")) << dump.constData();
  // As many CR LF pairs as LF bytes means that no LF stands without its CR.
  EXPECT_EQ(written.count('\n'), dump.count("\\r  \\n"));

  TPluginScanCache again;
  again.Read(file, Path(QStringLiteral("no-retest.txt")), false);
  EXPECT_TRUE(g_pluginCacheExisted);
  EXPECT_FALSE(again.IsChanged());
  ASSERT_EQ(2, again.Records().size());
  EXPECT_TRUE(again.Records()[0] == cache.Records()[0]);
  EXPECT_TRUE(again.Records()[1] == cache.Records()[1]);
}

TEST_F(TPluginScanCacheTest, AScanWithoutChangesLeavesTheFileAlone)
{
  QString const module = Module(QStringLiteral("a.so"), 1500000000);
  QString const file = PluginCacheFileName(Path(QStringLiteral("settings")));
  TPluginScanCache first;
  TDllInFolder record;
  record.file = module;
  record.dateTime = 1500000000;
  first.Records().append(record);
  first.MarkChanged();
  ASSERT_TRUE(first.WriteIfChanged(file));
  // An old time on the file shows whether anything wrote it again.
  QDateTime const old = QDateTime::fromSecsSinceEpoch(1400000000);
  {
    QFile touch(file);
    // ReadWrite keeps the content, where WriteOnly alone would empty the file. The block closes it
    // before the first scan.
    ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touch.setFileTime(old, QFileDevice::FileModificationTime));
  }
  for (int scan = 0; scan < 2; ++scan)
  {
    TPluginScanCache cache;
    cache.Read(file, QString(), false);
    ASSERT_EQ(1, cache.Records().size());
    // True means that nothing went wrong, not that something was written, so the time check after
    // the loop has to tell.
    EXPECT_TRUE(cache.WriteIfChanged(file));
  }
  EXPECT_EQ(1400000000, StatTime(file));
}

TEST_F(TPluginScanCacheTest, ReadingMarksModulesForANewEvaluationAsTheDiskAndRetestListSay)
{
  QString const same = Module(QStringLiteral("same.so"), 1500000000);
  QString const touched = Module(QStringLiteral("touched.so"), 1500000777);
  QString const retest = Module(QStringLiteral("retest.so"), 1500000000);
  QString const rejected = Module(QStringLiteral("rejected.so"), 1500000000);
  // Builds one module's entry from just the lines given, so that keys can be left out and fall to
  // the reader's defaults.
  auto group = [](QString const& path, QByteArray const& values)
  { return "\t" + path.toUtf8() + "\r\n\t{\r\n" + values + "\t}\r\n"; };
  QByteArray const text =
      "PlugIns\r\n{\r\n" +
      group(same, "\t\tdateTime=1500000000\r\n\t\tPlugIn=0\r\n\t\tCheck=0\r\n\t\tNew=1\r\n") +
      group(touched, "\t\tdateTime=1500000000\r\n\t\tPlugIn=0\r\n\t\tCheck=0\r\n") +
      group(retest, "\t\tdateTime=1500000000\r\n\t\tPlugIn=0\r\n\t\tCheck=0\r\n") +
      group(rejected, "\t\tdateTime=1500000000\r\n\t\tPlugIn=0\r\n\t\tCheck=1\r\n") +
      group(Path(QStringLiteral("gone.so")), "\t\tdateTime=1500000000\r\n") +
      group(QStringLiteral("/InternalPlugin/set"), "\t\tPlugIn=0\r\n\t\tCheck=0\r\n") +
      group(Path(QStringLiteral("defaults.so")),
            "\t\tPlugIns\r\n\t\t{\r\n\t\t\tName8=A\r\n\t\t\tName81=\r\n\t\t\tName82=C\r\n"
            "\t\t}\r\n") +
      "}\r\n";
  TPluginScanCache cache;
  // The retest list is matched without regard to case. ReadText doesn't look at the disk, so the
  // missing modules still count among the seven records.
  cache.ReadText(text, {retest.toUpper()}, false);
  ASSERT_EQ(7, cache.Records().size());
  TDllInFolder const defaults = cache.Records()[6];
  // Without its keys a record must be checked, counts as a plug-in, isn't new and has version 2. A
  // missing New thus reads as false, although a fresh record has it true.
  EXPECT_TRUE(defaults.mustCheck);
  EXPECT_TRUE(defaults.isPlugin);
  EXPECT_FALSE(defaults.isNew);
  EXPECT_EQ(2, defaults.vstVersion);
  ASSERT_EQ(1, defaults.subPlugins.size()); // an empty name ends the list
  EXPECT_EQ(QStringLiteral("A"), defaults.subPlugins[0].name);
  cache.CheckModulesOnDisk();
  EXPECT_TRUE(cache.IsChanged());

  // What the disk check makes of each entry: touched, retest and rejected must be checked again,
  // so their PlugIn=0 from the text turns to true, and touched takes its time from the disk. same
  // keeps its stored 0. The /InternalPlugin/ entry has no file, yet it stays and counts as a
  // plug-in.
  struct
  {
    QString file;
    bool mustCheck;
    bool isPlugin;
    qint64 dateTime;
  } const cases[] = {
      {same, false, false, 1500000000},
      {touched, true, true, 1500000777},
      {retest, true, true, 1500000000},
      {rejected, true, true, 1500000000},
      {QStringLiteral("/InternalPlugin/set"), false, true, 0},
  };
  ASSERT_EQ(5, cache.Records().size()); // the gone module and the one without a file are dropped
  EXPECT_EQ(nullptr, cache.Find(Path(QStringLiteral("gone.so"))));
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.file.toStdString());
    TDllInFolder const* record = cache.Find(c.file);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(c.mustCheck, record->mustCheck);
    EXPECT_EQ(c.isPlugin, record->isPlugin);
    EXPECT_EQ(c.dateTime, record->dateTime);
  }
  EXPECT_TRUE(cache.Find(same)->isNew);
  // The lookup ignores case and follows the list however it changed.
  EXPECT_EQ(cache.Find(same), cache.Find(same.toUpper()));
  ASSERT_EQ(same, cache.Records()[0].file);
  // Renaming through the list tells the cache nothing, so Find must not answer from an outdated
  // index.
  cache.Records()[0].file = Path(QStringLiteral("renamed.so"));
  EXPECT_EQ(nullptr, cache.Find(same));
  EXPECT_EQ(&cache.Records()[0], cache.Find(Path(QStringLiteral("RENAMED.so"))));

  // The user's one-shot clearing drops every new mark; without it the marks stay.
  QString const file = Path(QStringLiteral("cache.txt"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
  }
  TPluginScanCache cleared;
  cleared.Read(file, QString(), true);
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(cleared.Records().isEmpty());
  for (TDllInFolder const& record : cleared.Records())
    EXPECT_FALSE(record.isNew) << record.file.toStdString();
  // The cleared cache was not written back, so the file still holds New=1 for the first module.
  TPluginScanCache again;
  again.Read(file, QString(), false);
  EXPECT_TRUE(again.Find(same)->isNew);
}

TEST_F(TPluginScanCacheTest, AModuleThatFailsItsProbeIsWrittenBackAsRejected)
{
  QString const module = Module(QStringLiteral("was-good.so"), 1500000000);
  QString const file = PluginCacheFileName(Path(QStringLiteral("settings")));
  QByteArray const text =
      "PlugIns\r\n{\r\n\t" + module.toUtf8() +
      "\r\n\t{\r\n\t\tClass=AE\r\n\t\tdateTime=1500000000\r\n\t\tPlugIn=1\r\n\t\tCheck=0\r\n"
      "\t\tVstRT=1\r\n\t}\r\n}\r\n";
  TPluginScanCache cache;
  cache.ReadText(text, {}, false);
  cache.CheckModulesOnDisk();
  // The stored time matches the module, so the change written below can come from the failed probe
  // alone.
  ASSERT_FALSE(cache.IsChanged());
  cache.RecordProbeFailed(*cache.Find(module));
  ASSERT_TRUE(cache.WriteIfChanged(file));

  TPluginScanCache next;
  next.Read(file, QString(), false);
  ASSERT_EQ(1, next.Records().size());
  // A failed probe also takes back the VstRT=1 of the text. With Check=0 and the module's own time
  // stored, the next read accepts the verdict and asks for no new check.
  EXPECT_FALSE(next.Records()[0].isPlugin);
  EXPECT_FALSE(next.Records()[0].realTime);
  EXPECT_FALSE(next.Records()[0].mustCheck);
  EXPECT_FALSE(next.IsChanged());
}

TEST_F(TPluginScanCacheTest, DamagedOrMissingFilesGiveAnEmptyCacheAndUnwritableOnesAreReported)
{
  QString const damaged = Path(QStringLiteral("damaged.txt"));
  // The length is given because the zero byte would end the text early.
  QByteArray const garbage("\x01{{}\r\n}=}\x00\xff{", 12);
  {
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(garbage);
  }
  TPluginScanCache cache;
  cache.Read(damaged, QString(), false);
  EXPECT_FALSE(g_pluginCacheExisted);
  EXPECT_TRUE(cache.Records().isEmpty());
  EXPECT_TRUE(cache.WriteIfChanged(damaged));
  EXPECT_EQ(garbage, ReadAll(damaged)); // nothing changed, so the damaged file waits for a whole new one

  cache.Read(Path(QStringLiteral("missing.txt")), Path(QStringLiteral("missing-retest.txt")), false);
  EXPECT_TRUE(cache.Records().isEmpty());

  // A cache folder that cannot be made: a file stands where it would go.
  QString const blocked = Path(QStringLiteral("blocked"));
  {
    QFile file(blocked);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TDllInFolder record;
  record.file = Path(QStringLiteral("x.so"));
  cache.Records().append(record);
  cache.MarkChanged();
  EXPECT_FALSE(cache.WriteIfChanged(PluginCacheFileName(blocked)));
  // The mark survives the failure, so the next call tries and reports again; with the mark cleared
  // it would find nothing to write and return true.
  EXPECT_TRUE(cache.IsChanged());
  EXPECT_FALSE(cache.WriteIfChanged(PluginCacheFileName(blocked)));
}

TEST(PluginScanCacheFiles, NamesCarryTheInstallationKey)
{
  QString const cache = PluginCacheFileName(QStringLiteral("/root"));
  QString const retest = PluginRetestFileName(QStringLiteral("/root"));
  EXPECT_TRUE(cache.startsWith(QStringLiteral("/root/Cache/plugin-cache-"))) << cache.toStdString();
  EXPECT_TRUE(retest.startsWith(QStringLiteral("/root/Cache/plugin-retest-"))) << retest.toStdString();
  EXPECT_TRUE(cache.endsWith(QStringLiteral(".txt")));
  // The fixed parts before the key are 25 and 26 characters long, so what is left, 32 characters
  // of key and the 4 of .txt, must be the same in both.
  EXPECT_EQ(cache.mid(25), retest.mid(26));
  EXPECT_EQ(32 + 4, cache.mid(25).size());
}
