/*
 * Checks which notices the file system's operations post, when listeners get them, and how the
 * listener set behaves while a dispatch is running. An operation only posts its notice; Deliver
 * has the messenger hand it to fs, which calls the listeners. The tests therefore listen first,
 * act, deliver and then compare what the recorder holds. Since fs is a shared instance, extra
 * listeners, flags and callbacks have to be undone before a test ends.
 */
#include "tests/source/framework/filesystem/FileSystemTestSupport.h"

#include "source/framework/attributes/FMessage.h"
#include "source/framework/files/FFileStream.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
using FileSystemChangeTest = FileSystemTestFolder;

TEST_F(FileSystemChangeTest, EachOperationPostsItsNoticeInOrderAfterItReturned)
{
  Listen();
  Write(File("a.txt"), "a");
  FNPath path = Path("a.txt");
  EXPECT_TRUE(fs.rename(path, String(u"b.txt")));
  // Nothing reaches a listener before the messenger delivers.
  EXPECT_TRUE(recorder.changes.empty());
  Deliver();
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(recorder.changes[0].kind, kChangeRenamed);
  EXPECT_EQ(recorder.changes[0].path, File("b.txt"));
  // A rename is a single notice with the new name as path and primary and the old name as other.
  // The move further down gives two notices instead, a removal and a creation, with no other path.
  EXPECT_EQ(recorder.changes[0].other, File("a.txt"));
  EXPECT_EQ(recorder.changes[0].primary, File("b.txt"));
  recorder.changes.clear();

  EXPECT_TRUE(fs.createFolder(Path("folder", FPath::kFolder)));
  FStream* stream = fs.openForWrite(Path("folder/new.txt"), 0x02, nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(fs.closeStream(stream));
  stream = fs.openForRead(Path("folder/new.txt"), kOpenForRead, nullptr);
  ASSERT_NE(stream, nullptr);
  EXPECT_TRUE(fs.closeStream(stream));
  EXPECT_TRUE(fs.moveFile(Path("b.txt"), Path("c.txt"), 0));
  EXPECT_TRUE(fs.removeFile(Path("c.txt")));
  EXPECT_FALSE(fs.removeFile(Path("c.txt")));
  Deliver();
  // The calls above give five notices: one for the folder, one for the written file, two for the
  // move and one for the removal. Opening to read and the second removal, which fails, add none.
  struct Expected
  {
    int32 kind;
    std::string path;
  } const expected[] = {{kChangeCreated, File("folder")},
                        {kChangeCreated, File("folder/new.txt")},
                        {kChangeRemoved, File("b.txt")},
                        {kChangeCreated, File("c.txt")},
                        {kChangeRemoved, File("c.txt")}};
  ASSERT_EQ(recorder.changes.size(), std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i)
  {
    EXPECT_EQ(recorder.changes[i].kind, expected[i].kind) << i;
    EXPECT_EQ(recorder.changes[i].path, expected[i].path) << i;
    EXPECT_EQ(recorder.changes[i].primary, expected[i].path) << i;
    EXPECT_EQ(recorder.changes[i].other, "") << i;
  }
}

TEST_F(FileSystemChangeTest, AWrittenStreamDestroyedOpenReportsItsFile)
{
  Listen();
  FStream* stream = fs.openForWrite(Path("left-open.txt"), 0x02, nullptr);
  ASSERT_NE(stream, nullptr);
  stream->writeRaw("data", 4);
  // The stream is released without closeStream, so its destruction has to both write the data out
  // and post the notice.
  stream->release();
  EXPECT_EQ(Read(File("left-open.txt")), "data");
  // A stream only read reports nothing.
  stream = fs.openForRead(Path("left-open.txt"), kOpenForRead, nullptr);
  ASSERT_NE(stream, nullptr);
  stream->release();
  Deliver();
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(recorder.changes[0].kind, kChangeCreated);
  EXPECT_EQ(recorder.changes[0].path, File("left-open.txt"));
}

TEST_F(FileSystemChangeTest, AListenerRemovedDuringADispatchIsNotCalledAgainAndLeavesAfterIt)
{
  // Both listeners live on the stack, so they must have left the set before this test returns.
  ChangeRecorder second;
  ChangeRecorder third;
  Listen();
  fs.addChangeListener(&second);
  fs.addChangeListener(&third);
  EXPECT_EQ(fs.countChangeListeners(), 3);
  // The first listener removes the second before the second's turn.
  FNFileSystem* copy = nullptr;
  recorder.onChange = [&](FileSysChange*)
  {
    EXPECT_TRUE(fs.removeChangeListener(&second));
    // A copy made during the dispatch takes the listeners left, and no running dispatch.
    copy = fs.Clone();
    // The removed listener is still counted while the dispatch runs, 3 here and 2 once it has
    // ended, though removing it again already fails.
    EXPECT_EQ(fs.countChangeListeners(), 3);
    EXPECT_FALSE(fs.removeChangeListener(&second));
  };
  // Write does not go through fs, so the removal on the next line is the only operation that
  // posts.
  Write(File("x"), "x");
  EXPECT_TRUE(fs.removeFile(Path("x")));
  Deliver();
  EXPECT_EQ(recorder.changes.size(), 1u);
  EXPECT_TRUE(second.changes.empty());
  EXPECT_EQ(third.changes.size(), 1u);
  EXPECT_EQ(fs.countChangeListeners(), 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->countChangeListeners(), 2);
  // The copy has a set of its own: it drops from 2 to 1 here, and fs can still remove the same
  // listener from its own set below.
  EXPECT_TRUE(copy->removeChangeListener(&third));
  EXPECT_EQ(copy->countChangeListeners(), 1);
  copy->release();
  // The callback refers to this test's local variables and must not stay in the recorder after
  // they are gone.
  recorder.onChange = nullptr;
  EXPECT_TRUE(fs.removeChangeListener(&third));
  EXPECT_EQ(fs.countChangeListeners(), 1);
}

TEST_F(FileSystemChangeTest, ADeliveryDuringADispatchReachesListenersOnlyWithReentry)
{
  Listen();
  int32 nested = 0;
  recorder.onChange = [&](FileSysChange* change)
  {
    // Only the removal of "outer" triggers the nested work. The notices that work causes come back
    // through this same callback and would otherwise start it again.
    if (change->kind != kChangeRemoved || FullText(change->path) != File("outer"))
      return;
    ++nested;
    // The listener's own change, delivered from inside the dispatch.
    Write(File("inner"), "i");
    fs.rename(Path("inner"), String(u"inner2"));
    gMessenger->DeliverPendingMessages();
    // Posted after the nested delivery, so it waits for the outer one and reaches the recorder in
    // both rounds.
    fs.removeFile(Path("inner2"));
  };
  for (bool allow : {false, true})
  {
    recorder.changes.clear();
    fs.setAllowReentry(allow);
    Write(File("outer"), "o");
    EXPECT_TRUE(fs.removeFile(Path("outer")));
    Deliver();
    // Without re-entry the nested rename notice is delivered to no listener.
    std::vector<int32> kinds;
    for (RecordedChange const& change : recorder.changes)
      kinds.push_back(change.kind);
    // With re-entry the recorder sees outer removed, inner renamed and inner2 removed. Without it
    // the middle notice is lost, not postponed, though the rename itself took place.
    if (allow)
      EXPECT_EQ(kinds, (std::vector<int32>{kChangeRemoved, kChangeRenamed, kChangeRemoved}));
    else
      EXPECT_EQ(kinds, (std::vector<int32>{kChangeRemoved, kChangeRemoved}));
    EXPECT_FALSE(Entry(File("inner2")));
  }
  recorder.onChange = nullptr;
  fs.setAllowReentry(false);
  // The nested part ran at least once per round, so the lists above were not compared without it.
  EXPECT_GE(nested, 2);
}

TEST_F(FileSystemChangeTest, ASetDeletedWhenDoneGoesAfterItsDispatch)
{
  ChangeRecorder second;
  Listen();
  fs.addChangeListener(&second);
  fs.setDeleteWhenDone(true);
  Write(File("x"), "x");
  EXPECT_TRUE(fs.removeFile(Path("x")));
  Deliver();
  EXPECT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(second.changes.size(), 1u);
  // The dispatch was finished first, as both listeners got the notice, and then the whole set
  // went, the recorder included.
  EXPECT_EQ(fs.countChangeListeners(), 0);
  // A new listener starts a new set that stays.
  fs.addChangeListener(&second);
  Write(File("y"), "y");
  EXPECT_TRUE(fs.removeFile(Path("y")));
  Deliver();
  // One notice came from x and one from y. The count stays at 1 after the second dispatch, so the
  // delete setting went with the old set.
  EXPECT_EQ(second.changes.size(), 2u);
  EXPECT_EQ(fs.countChangeListeners(), 1);
  EXPECT_TRUE(fs.removeChangeListener(&second));
}

TEST_F(FileSystemChangeTest, WithoutAMessengerOperationsSucceedAndNothingIsDelivered)
{
  Listen();
  FMessenger* const messenger = gMessenger;
  gMessenger = nullptr;
  Write(File("a"), "a");
  FNPath path = Path("a");
  EXPECT_TRUE(fs.rename(path, String(u"b")));
  // The rename left path at the new name, so this removes "b"; the last check confirms it.
  EXPECT_TRUE(fs.removeFile(path));
  // Put back before Deliver, which asserts that there is a messenger. Notices posted while it was
  // null are dropped and do not turn up now.
  gMessenger = messenger;
  Deliver();
  EXPECT_TRUE(recorder.changes.empty());
  EXPECT_FALSE(Entry(File("b")));
}

TEST_F(FileSystemChangeTest, OnlyPathChangedMessagesWithARecordAreHandled)
{
  Listen();
  FMessage other("SomethingElse");
  EXPECT_EQ(fs.HandleMessage(&other), 0);
  FMessage empty(kPathChangedMessage);
  EXPECT_EQ(fs.HandleMessage(&empty), 0);
  FMessage wrong(kPathChangedMessage);
  // An object of another class under the right attribute is turned down with 0, as a message with
  // no record is.
  wrong.SetObject(kPathChangedAttribute, new FNPath, 1);
  EXPECT_EQ(fs.HandleMessage(&wrong), 0);

  // Kinds outside 0 to 4 reach the listeners as 0; the record's clone shares its paths.
  FMessage odd(kPathChangedMessage);
  FileSystemChange* record = new FileSystemChange(9, nullptr, nullptr, new FNPath(Path("o")));
  odd.SetObject(kPathChangedAttribute, record, 1);
  // HandleMessage is called directly, so the recorder has the change at once, without Deliver. The
  // two null paths in the record are accepted.
  EXPECT_EQ(fs.HandleMessage(&odd), 1);
  ASSERT_EQ(recorder.changes.size(), 1u);
  EXPECT_EQ(recorder.changes[0].kind, 0);
  EXPECT_EQ(recorder.changes[0].other, File("o"));
  FileSystemChange* clone = record->Clone();
  EXPECT_EQ(clone->otherPath(), record->otherPath());
  EXPECT_TRUE(clone->isTypeOf("FObject"));
  EXPECT_STREQ(clone->className(), "FileSystemChange");
  clone->release();
}

TEST_F(FileSystemChangeTest, TheMonitorExitProcedureReleasesTheMonitorAtTwentyFive)
{
  // True asks for the init procedures, false for the exit ones. The loop below does not stop at a
  // match, so the last record of that name would be taken.
  OneTimeProcedureList* list = OneTimeProcedures(false);
  ASSERT_NE(list, nullptr);
  OneTimeProcedure* found = nullptr;
  for (int32 i = 0; i < list->total(); ++i)
    if (std::strcmp(list->at(i).record->name, "FNMonitor") == 0)
      found = list->at(i).record;
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->priority, 25u);
  FNPath* monitor = new FNPath;
  SetFileSystemMonitor(monitor);
  // One reference is left after the test gives up its own: SetFileSystemMonitor took another, and
  // the exit procedure has to drop that one.
  EXPECT_EQ(monitor->release(), 1u);
  EXPECT_FALSE(FileSystemMonitorStopped());
  EXPECT_TRUE(found->procedure());
  EXPECT_EQ(FileSystemMonitor(), nullptr);
  EXPECT_TRUE(FileSystemMonitorStopped());
}
} // namespace
} // namespace Tolvarine
