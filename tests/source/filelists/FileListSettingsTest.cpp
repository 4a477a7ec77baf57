// "FileBrowser2" and "BatchTasks" through the settings stream and back, in both stream forms; the
// XML form is judged by xmllint.
#include "source/filelists/BatchTasks.h"
#include "source/filelists/TFileBrowserMemento.h"
#include "support/PresetStreams.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocFactory.h"
#include "platform/ambrel/TDocManager.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

namespace
{
// Runs the writer inside one named group under "GlobalObjects" and returns the finished bytes.
// Read takes them back under the same group name.
QByteArray Written(EStreamMode mode, char const* group,
                   std::function<void(TTaggedOutputStream&)> const& write)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    // The group lives in its own block so that it is closed before the bytes are taken below.
    TTaggedOutputStream::TScopedGroup const scoped(out, group);
    write(out);
  }
  return out.GetAsByteArray();
}

// Opens the named group and hands the stream to the callback. Nothing here checks that the group
// was found, so the callback also runs over bytes without it; the tests of missing groups rely on
// that.
void Read(EStreamMode mode, QByteArray const& bytes, char const* group,
          std::function<void(TTaggedInputStream&)> const& read)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  TTaggedInputStream::TScopedGroup const scoped(in, group);
  read(in);
}

// One row of expected values. It fills a record before writing and checks the record after
// reading, so the expectation does not come from the store itself.
struct TMementoValues
{
  int type;
  QString filter;
  QString path;
  bool autoPlay;
};
} // namespace

// Runs over a stream form as its parameter. The browser records sit in a store shared by the whole
// process, so each test leaves it empty for the next; g_batchTasks is not reset here.
class FileListSettings : public testing::TestWithParam<EStreamMode>
{
protected:
  void TearDown() override { FileBrowserMementos().DeleteAll(); }
};

TEST_P(FileListSettings, BrowserStateComesBackByDocumentType)
{
  // Records left by an earlier test would spoil the count of 3 below.
  FileBrowserMementos().DeleteAll();
  // The rows cover a space and a non-ASCII letter in a path, a switched-off flag, and empty texts
  // under a large type number.
  TMementoValues const values[] = {
      {1, "all", u8"/tmp/Aufnahmen ä", true}, {2, "mon", "/srv/montages", false}, {0x4000, "", "", true}};
  for (TMementoValues const& v : values)
  {
    TFileBrowserMemento* const m = TFileBrowserMemento::FindOrCreate(v.type);
    m->SetNameFilterKey(v.filter);
    m->SetOpenPath(TFileName(v.path));
    m->SetAutoPlay(v.autoPlay);
  }
  // Equal types give the same record, so the setters above changed the stored records and not
  // copies.
  EXPECT_EQ(TFileBrowserMemento::FindOrCreate(1), TFileBrowserMemento::FindOrCreate(1));
  EXPECT_NE(TFileBrowserMemento::FindOrCreate(1), TFileBrowserMemento::FindOrCreate(2));
  QByteArray const bytes = Written(GetParam(), "FileBrowser2", &WriteFileBrowserMementos);
  // Only the XML form can be linted; an empty verdict is the passing result.
  if (GetParam() == EXmlMode)
  {
    EXPECT_EQ(XmlLintVerdict(bytes), QString());
  }
  // Emptied so that whatever is found afterwards can only come from the bytes.
  FileBrowserMementos().DeleteAll();
  Read(GetParam(), bytes, "FileBrowser2", &ReadFileBrowserMementos);
  // A second pass over the same bytes looks at the stored count itself: three records give "Siz"
  // 3.
  Read(GetParam(), bytes, "FileBrowser2",
       [](TTaggedInputStream& in)
       {
         TTaggedInputStream::TScopedGroup const sta(in, "sta");
         EXPECT_EQ(in.GetValue(0, "Siz"), 3);
       });
  ASSERT_EQ(FileBrowserMementos().GetCount(), 3);
  for (TMementoValues const& v : values)
  {
    // The key record carries nothing but the type, so the lookup has to match by type alone.
    TFileBrowserMemento const* const m = FileBrowserMementos().FindEqual(TFileBrowserMemento(v.type));
    ASSERT_NE(m, nullptr) << v.type;
    EXPECT_EQ(m->GetNameFilterKey(), v.filter);
    EXPECT_EQ(m->GetPath().qString(), v.path);
    EXPECT_EQ(m->GetAutoPlay(), v.autoPlay);
  }
}

// The stream is written by hand, with a tag or two per entry, to show what the reader fills in for
// the rest.
TEST_P(FileListSettings, MissingTagsAndGroupsGiveDefaults)
{
  FileBrowserMementos().DeleteAll();
  QByteArray const bytes = Written(GetParam(), "FileBrowser2",
                                   [](TTaggedOutputStream& out)
                                   {
                                     TTaggedOutputStream::TScopedGroup const sta(out, "sta");
                                     // Announces three entries although only 0 and 1 follow, so
                                     // the count alone must not decide how many records are made.
                                     out.SetValue(3, "Siz");
                                     {
                                       TTaggedOutputStream::TScopedGroup const e(out, "E", 0);
                                       out.SetValue(QString("x"), "fil");
                                       out.SetValue(1, "flt");
                                     }
                                     {
                                       TTaggedOutputStream::TScopedGroup const e(out, "E", 1);
                                       out.SetValue(true, "aut");
                                     }
                                     // "E" 2 is missing: reading stops there.
                                   });
  Read(GetParam(), bytes, "FileBrowser2", &ReadFileBrowserMementos);
  ASSERT_EQ(FileBrowserMementos().GetCount(), 2);
  // Entry 0 had "flt" 1 and no "aut": it is found under type 1 with auto play off.
  TFileBrowserMemento const* const first = FileBrowserMementos().FindEqual(TFileBrowserMemento(1));
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->GetAutoPlay());
  // Entry 1 had "aut" and no "flt", so its type falls back to 0.
  TFileBrowserMemento const* const second = FileBrowserMementos().FindEqual(TFileBrowserMemento(0));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->GetAutoPlay());

  // No group at all: an empty store.
  Read(GetParam(), Written(GetParam(), "Other", [](TTaggedOutputStream&) {}), "FileBrowser2",
       &ReadFileBrowserMementos);
  // The store held two records before this read, so an absent group also clears what was there.
  EXPECT_EQ(FileBrowserMementos().GetCount(), 0);
}

TEST_P(FileListSettings, BatchTasksDefaultsAndValuesComeBack)
{
  // The global may still hold "aif" and 25 from the run in the other stream form. Reading an
  // absent group has to put the defaults over such values, not leave them.
  Read(GetParam(), Written(GetParam(), "Other", [](TTaggedOutputStream&) {}), "BatchTasks", &ReadBatchTasks);
  EXPECT_EQ(g_batchTasks.addFolder.qString(), QString());
  EXPECT_FALSE(g_batchTasks.subFolders);
  EXPECT_EQ(g_batchTasks.extension, QString("wav"));
  EXPECT_EQ(g_batchTasks.mask, QString());
  EXPECT_EQ(g_batchTasks.previewTimeAsSec, 10);
  EXPECT_FALSE(g_batchTasks.autoClosePreview);

  // Each value differs from its default checked above, so a field that is not written or not read
  // shows up below.
  g_batchTasks = {TFileName(QString("/data/batch in")), true, "aif", "take*", 25, true};
  QByteArray const bytes = Written(GetParam(), "BatchTasks", &WriteBatchTasks);
  if (GetParam() == EXmlMode)
  {
    EXPECT_EQ(XmlLintVerdict(bytes), QString());
    // The keys in their order.
    QList<int> at;
    // indexOf gives the first place of a key, or -1 for a missing one, which the check for at
    // least 0 catches. Strictly rising places then prove the order.
    for (char const* key :
         {"addFolder", "subFolders", "ext2", "mask", "PreviewTimeAsSec", "AutoClosePreview"})
      at.append(bytes.indexOf(key));
    for (int i = 0; i < at.size(); ++i)
    {
      EXPECT_GE(at[i], 0) << i;
      if (i > 0)
      {
        EXPECT_GT(at[i], at[i - 1]) << i;
      }
    }
  }
  // Back to a fresh object, so the values checked next must have been read.
  g_batchTasks = TBatchTasksSettings();
  Read(GetParam(), bytes, "BatchTasks", &ReadBatchTasks);
  EXPECT_EQ(g_batchTasks.addFolder.qString(), QString("/data/batch in"));
  EXPECT_TRUE(g_batchTasks.subFolders);
  EXPECT_EQ(g_batchTasks.extension, QString("aif"));
  EXPECT_EQ(g_batchTasks.mask, QString("take*"));
  EXPECT_EQ(g_batchTasks.previewTimeAsSec, 25);
  EXPECT_TRUE(g_batchTasks.autoClosePreview);
  // Written back as read.
  EXPECT_EQ(Written(GetParam(), "BatchTasks", &WriteBatchTasks), bytes);
}

// Each TEST_P above runs once per stream form.
INSTANTIATE_TEST_SUITE_P(Forms, FileListSettings, testing::Values(ETaggedMode, EXmlMode));

TEST(FileBrowserMementoTest, OpenPathFollowsTheFactoryAndFallsBackToDocumentsThenHome)
{
  QTemporaryDir dir;
  QString const a = QDir::fromNativeSeparators(dir.filePath("a"));
  QString const b = QDir::fromNativeSeparators(dir.filePath("b"));
  QDir().mkpath(a);
  QDir().mkpath(b);
  // A home of the test's own, whose documents folder comes and goes.
  QString const home = QDir::fromNativeSeparators(dir.filePath("home"));
  QString const documents = home + "/Documents";
  QDir().mkpath(documents);
  // The environment belongs to the whole process, so both values are kept and put back at the end.
  QByteArray const savedHome = qgetenv("HOME");
  QByteArray const savedConfig = qgetenv("XDG_CONFIG_HOME");
  qputenv("HOME", home.toUtf8());
  qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
  // With no user folder settings under the new configuration path, Qt derives the documents folder
  // from HOME. The fallback checks below mean nothing unless this holds.
  ASSERT_EQ(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
  {
    // The factory can be found while it lives and is gone after this block, which the null lookup
    // behind the block confirms.
    TDocFactory factory("Wave", "1", "100");
    ASSERT_EQ(TDocManager::FindFactory(1), &factory);
    ASSERT_EQ(TDocManager::FindFactory(QByteArray("Wave")), &factory);
    EXPECT_EQ(TDocManager::EditableDocTypeMask(), 1);
    TFileBrowserMemento* const wave = TFileBrowserMemento::FindOrCreate(1);
    // Setting the path on the record reaches the factory of the same type too.
    wave->SetOpenPath(TFileName(a));
    EXPECT_EQ(factory.GetOpenPath().qString(), a);
    EXPECT_EQ(wave->GetOpenPath().qString(), a);
    // The factory's own dialogs moved elsewhere: the browser follows them.
    factory.UpdateOpenPath(TFileName(b));
    EXPECT_EQ(wave->GetOpenPath().qString(), b);
    // With folder b gone, the remembered path no longer exists and the documents folder takes its
    // place.
    QDir(b).removeRecursively();
    EXPECT_EQ(wave->GetOpenPath().qString(), documents);
  }
  EXPECT_EQ(TDocManager::FindFactory(1), nullptr);
  // Without a factory the record's own folder counts.
  TFileBrowserMemento* const podcast = TFileBrowserMemento::FindOrCreate(32);
  podcast->SetOpenPath(TFileName(a));
  EXPECT_EQ(podcast->GetOpenPath().qString(), a);
  QDir(a).removeRecursively();
  EXPECT_EQ(podcast->GetOpenPath().qString(), documents);
  // An account without a documents folder: the home folder.
  QDir(documents).removeRecursively();
  EXPECT_EQ(podcast->GetOpenPath().qString(), home);
  FileBrowserMementos().DeleteAll();
  qputenv("HOME", savedHome);
  qputenv("XDG_CONFIG_HOME", savedConfig);
}
