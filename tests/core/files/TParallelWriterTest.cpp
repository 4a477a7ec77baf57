/*
 * Exercises the background writer behind TFile: a file opened with kWriteBehind collects bytes in
 * WriteInCache, hands full buffers to one shared thread, and meets its errors later, in
 * WaitEndOfCacheWriting, a further WriteInCache or Close. The tests check byte order within a
 * file, independence between files, and what producers see when the disk is full, when the thread
 * is stuck or when it has ended. The writer and its hand-over timeout belong to the whole process,
 * so a test that changes them has to restore them or run in a child process.
 */
#include "core/files/TParallelWriter.h"
#include "core/files/TFile.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TException.h"
#include "support/FileBytes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kMiB = 0x100000;

// Bytes that tell the writer, the offset and the order apart.
QByteArray Chunk(int writer, int index, int size)
{
  // The position part repeats every 253 bytes, which does not divide a power-of-two buffer size,
  // so a lost, doubled or swapped buffer breaks the pattern. Chunk(1, 2, n) starts with 37 + 22 =
  // 59.
  QByteArray data(size, 0);
  for (int i = 0; i < size; ++i)
    data[i] = static_cast<char>(writer * 37 + index * 11 + i % 253);
  return data;
}

QByteArray Bytes(QString const& path)
{
  return ::ReadAll(path);
}

QString Message(TException const& e)
{
  return QString::fromUtf16(e.GetMessage());
}

class TParallelWriterTest : public testing::Test
{
protected:
  TFileName Name(char const* title) const { return TFileName(QString(m_dir.path() + "/" + title)); }
  QTemporaryDir m_dir;
};

TEST_F(TParallelWriterTest, TenMebibytesArriveInOrder)
{
  TFileName const name = Name("ten.bin");
  QByteArray expected;
  TFile file(name, TFile::kCreate | TFile::kWriteBehind);
  EXPECT_TRUE(TParallelWriter::Get().isRunning());
  for (int i = 0; i < 10; ++i)
  {
    QByteArray const piece = Chunk(0, i, kMiB);
    file.WriteInCache(piece.constData(), piece.size());
    expected += piece;
  }
  // The file is still open, so bytes may sit in its buffer or in the queue; reading it back before
  // this wait could show a shorter file.
  file.WaitEndOfCacheWriting();
  EXPECT_EQ(file.GetPosition(), 10 * kMiB);
  EXPECT_EQ(Bytes(name.qString()), expected);
  file.Close();
}

TEST_F(TParallelWriterTest, SeveralWritersKeepEachFileIntactAndInOrder)
{
  constexpr int kWriters = 5;
  // Sized before the threads start. Each thread touches only its own element, so no lock is
  // needed.
  std::vector<QByteArray> expected(kWriters);
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int w = 0; w < kWriters; ++w)
    threads.emplace_back(
        [&, w]
        {
          // An exception that leaves a std::thread function ends the process, so it is counted
          // here and checked after the joins.
          try
          {
            TFile file(Name(QString("w%1.bin").arg(w).toUtf8().constData()),
                       TFile::kCreate | TFile::kWriteBehind);
            // Odd piece sizes, so that buffers fill at different moments for each writer.
            for (int i = 0; i < 40; ++i)
            {
              QByteArray const piece = Chunk(w, i, 300000 + w * 7919 + i * 13);
              file.WriteInCache(piece.constData(), piece.size());
              expected[w] += piece;
            }
            file.Close();
          }
          catch (...)
          {
            ++failures;
          }
        });
  for (auto& t : threads)
    t.join();
  EXPECT_EQ(failures.load(), 0);
  for (int w = 0; w < kWriters; ++w)
  {
    SCOPED_TRACE(w);
    EXPECT_TRUE(Bytes(Name(QString("w%1.bin").arg(w).toUtf8().constData()).qString()) == expected[w]);
  }
}

TEST_F(TParallelWriterTest, AFullDiskFailsOnlyItsFileAndCloseReportsIt)
{
  TFile full;
  // On Linux /dev/full opens normally and fails each write with ENOSPC, which gives a full disk
  // without filling one.
  if (!full.Open(TFileName("/dev/full"),
                 TFile::kWriteOnly | TFile::kWriteBehind | TFile::kQuiet | TFile::kNoHook))
    GTEST_SKIP() << "/dev/full cannot be opened here";
  TFileName const name = Name("fine.bin");
  TFile fine(name, TFile::kCreate | TFile::kWriteBehind);
  QByteArray const piece = Chunk(1, 0, 5 * kMiB);
  fine.WriteInCache(piece.constData(), piece.size());
  full.WriteInCache(piece.constData(), piece.size()); // a full buffer posted, the rest kept
  fine.WriteInCache(piece.constData(), piece.size());
  try
  {
    full.WaitEndOfCacheWriting();
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), "There is not enough disk space on partition \"/dev\".");
  }
  fine.WriteInCache(piece.constData(), piece.size());
  QByteArray const expected = piece + piece + piece;
  // Ten bytes would fit in the buffer, yet the call throws: once a write has failed, the error
  // stays with the file.
  EXPECT_THROW(full.WriteInCache(piece.constData(), 10), TException);
  // The data did not reach the disk: closing must say so.
  try
  {
    full.Close();
    FAIL() << "Close reported nothing";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(Message(e), "There is not enough disk space on partition \"/dev\".");
  }
  EXPECT_FALSE(full.IsOpen());
  fine.Close();
  EXPECT_EQ(Bytes(name.qString()), expected);
}

TEST_F(TParallelWriterTest, ALostPartialBufferIsReportedByClose)
{
  TFile full;
  if (!full.Open(TFileName("/dev/full"),
                 TFile::kWriteOnly | TFile::kWriteBehind | TFile::kQuiet | TFile::kNoHook))
    GTEST_SKIP() << "/dev/full cannot be opened here";
  // Three bytes do not fill a buffer, so the error first shows when Close flushes them.
  full.WriteInCache("abc", 3);
  EXPECT_THROW(full.Close(), TException);
}

// A write the system does not return from (a pipe nobody reads) holds the thread; the producers of
// other files must not wait for ever behind it.
TEST_F(TParallelWriterTest, ProducersGiveUpWhenTheThreadFinishesNoWrite)
{
  QByteArray const fifo = (m_dir.path() + "/pipe").toUtf8();
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  TParallelWriter::SetHandOverTimeout(1500);

  // On Linux opening a pipe for reading and writing returns at once; a write-only open would wait
  // for a reader.
  TFile stuck(TFileName(QString::fromUtf8(fifo)), TFile::kReadWrite | TFile::kWriteBehind);
  QByteArray const piece = Chunk(2, 0, TFile::kWriteBufferSize);
  stuck.WriteInCache(piece.constData(), piece.size()); // posted: the thread blocks in it

  TFileName const name = Name("behind.bin");
  TFile behind(name, TFile::kCreate | TFile::kWriteBehind);
  int thrown = 0;
  try
  {
    for (int i = 0; i < 6; ++i) // more than the queue holds
      behind.WriteInCache(piece.constData(), piece.size());
    behind.WaitEndOfCacheWriting();
  }
  catch (TException const& e)
  {
    ++thrown;
    EXPECT_EQ(e.GetCode(), static_cast<unsigned>(ETIMEDOUT));
  }
  EXPECT_EQ(thrown, 1);
  EXPECT_EQ(TParallelWriter::Get().GetQueueCount(), 0); // its queued buffers were dropped

  // Unblock the thread: read the pipe empty.
  int const reader = ::open(fifo.constData(), O_RDONLY | O_CLOEXEC);
  // The open above does not wait, because stuck still holds the write end.
  ASSERT_GE(reader, 0);
  // Reading needs a thread of its own: the main one waits in WaitEndOfCacheWriting until the pipe
  // has taken the whole buffer.
  std::thread drain(
      [reader]
      {
        std::vector<char> buffer(kMiB);
        long long total = 0;
        // The loop ends by count. stuck keeps the write end open, so a further read would block
        // instead of reporting the end.
        while (total < TFile::kWriteBufferSize)
        {
          ssize_t const r = ::read(reader, buffer.data(), buffer.size());
          if (r <= 0)
            break;
          total += r;
        }
        EXPECT_EQ(total, TFile::kWriteBufferSize);
      });
  stuck.WaitEndOfCacheWriting();
  drain.join();
  ::close(reader);
  stuck.Close();
  EXPECT_THROW(behind.Close(), TException);
  TParallelWriter::SetHandOverTimeout(TParallelWriter::kDefaultHandOverTimeoutMs);

  // The thread goes on serving files.
  TFile after(Name("after.bin"), TFile::kCreate | TFile::kWriteBehind);
  after.WriteInCache(piece.constData(), piece.size());
  after.Close();
  EXPECT_EQ(Bytes(Name("after.bin").qString()), piece);
}

// Runs in the child process of the death test and reports through its exit code: 0 when the checks
// hold, 2 when one fails, 3 on an exception.
void EndThenWrite(QString const& path, QByteArray const& piece)
{
  int status = 1;
  try
  {
    TFile file{TFileName(path), TFile::kCreate | TFile::kWriteBehind};
    for (int i = 0; i < 3; ++i)
      file.WriteInCache(piece.constData(), piece.size());
    TParallelWriter::Get().EndThread();
    bool const ended = !TParallelWriter::Get().isRunning();
    // EndThread has to write the queue before it returns, so the size is already three pieces
    // although nobody waited on the file.
    bool const written = file.GetSize() == 3LL * piece.size();
    file.WriteInCache(piece.constData(), piece.size()); // no thread: written by the caller
    file.Close();
    status = (ended && written && Bytes(path).size() == 4 * piece.size()) ? 0 : 2;
  }
  catch (...)
  {
    status = 3;
  }
  // The child made its own folder and leaves without destructors.
  QDir(QFileInfo(path).path()).removeRecursively();
  ::_exit(status);
}

TEST(TParallelWriterEndTest, EndThreadWritesWhatIsQueuedAndLaterPostsAreWrittenDirectly)
{
  // Ending the shared writer is final: this runs in a fresh process of its own.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the binary again and runs this body up to EXPECT_EXIT, so the
  // child gets a directory and path of its own here.
  QTemporaryDir dir;
  QString const path = dir.path() + "/end.bin";
  QByteArray const piece = Chunk(3, 0, TFile::kWriteBufferSize);
  EXPECT_EXIT(EndThenWrite(path, piece), testing::ExitedWithCode(0), "");
}
} // namespace
