/*
 * Writes patterned temporary files, reads them back through TFile's read-ahead and cache calls,
 * and compares both the bytes and the state of the reader thread behind them. A read may program a
 * neighbouring block, the thread fetches it on its own schedule, and SuggestReadFromCacheState
 * tells whether a range is already held. The fixture's tests share one process-wide
 * TParallelReader, so its pending and user counts carry over from test to test, and files must be
 * closed before a test ends. Tests that need a fixed moment hold the file's mutex; the others
 * poll.
 */
#include "core/files/TParallelReader.h"
#include "core/files/TFile.h"
#include "core/runtime/PlatformServices.h"

#include <QByteArray>
#include <QFile>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// 65536 bytes, sixteen times 4096, so reads of this size qualify for read-ahead, unlike the
// 5000-byte ones below.
constexpr int kBlock = 0x10000;

// The i / 4096 term shifts the byte sequence by one every 4096 bytes, so a block from the wrong
// offset shows up. With seed 1, blocks 0, 1 and 2 start with 31, 47 and 63. The sequence repeats
// after 16 blocks.
QByteArray Pattern(int size, int seed)
{
  QByteArray data(size, 0);
  for (int i = 0; i < size; ++i)
    data[i] = static_cast<char>((i / 4096 + seed * 31 + i) & 0xff);
  return data;
}

// Polls a condition with a generous bound: the reader thread runs on its own schedule.
bool WaitUntil(std::function<bool()> const& condition, uint64_t boundMs = 60000)
{
  uint64_t const end = GetMacMilliseconds() + boundMs;
  // The condition is tested before the clock, so one that already holds succeeds without sleeping.
  while (!condition())
  {
    if (GetMacMilliseconds() > end)
      return false;
    QThread::msleep(2);
  }
  return true;
}

class TParallelReaderTest : public testing::Test
{
protected:
  // The bytes are flushed and the file closed when f is destroyed on return, before a test opens
  // the name. EXPECT is used because ASSERT cannot return from a non-void function.
  TFileName Make(char const* title, QByteArray const& bytes)
  {
    QFile f(m_dir.path() + "/" + title);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return TFileName(f.fileName());
  }
  // One pool block per request, as the streaming readers hold them.
  struct TBlock
  {
    explicit TBlock(int n) : block(GetGlobalMemoryBlockCache().Alloc(n, ECanThrow, 0)) {}
    ~TBlock() { FreeCachedPageAlignedMemory(block); }
    // Makes a deep copy, so the result stays valid when the block is filled again or freed.
    QByteArray Bytes(int n) const { return QByteArray(block.data, n); }
    TMemoryBlock block;
  };
  static bool Read(TFile& file, TBlock& b, long long pos, int n, int* got, bool backwards = false,
                   unsigned long key = 0)
  {
    return file.ReadAligned(pos, b.block, n, ECanThrow, got, TFile::EReadAhead, backwards, 0, false, key,
                            2000);
  }

  TParallelReader& m_reader = TParallelReader::Get();
  QTemporaryDir m_dir;
};

TEST_F(TParallelReaderTest, SequentialReadIsServedOneBlockAheadUpToTheEnd)
{
  QByteArray const data = Pattern(3 * kBlock + 100, 1);
  TFile file(Make("seq.bin", data), TFile::kReadOnly | TFile::kReadAhead);
  EXPECT_NE(file.GetMutex(), nullptr);
  EXPECT_TRUE(m_reader.isRunning());
  TBlock b(kBlock);
  int got = 0;
  for (int k = 0; k < 3; ++k)
  {
    SCOPED_TRACE(k);
    if (k > 0)
    {
      // The thread has the block before it is asked for.
      long long pos = k * kBlock;
      int n = kBlock;
      // Both variables are in-out and the lambda may run many times, so this relies on a refused
      // call leaving them as they were.
      EXPECT_TRUE(WaitUntil([&] { return file.SuggestReadFromCacheState(&pos, &n, 0); }));
    }
    ASSERT_TRUE(Read(file, b, k * kBlock, kBlock, &got));
    EXPECT_EQ(got, kBlock);
    EXPECT_EQ(b.Bytes(got), data.mid(k * kBlock, kBlock));
  }
  // The last, short block is kept as end of file and nothing is programmed past it.
  long long pos = 3 * kBlock;
  int n = 100;
  EXPECT_TRUE(WaitUntil([&] { return file.SuggestReadFromCacheState(&pos, &n, 0); }));
  ASSERT_TRUE(Read(file, b, 3 * kBlock, 100, &got));
  EXPECT_EQ(b.Bytes(100), data.mid(3 * kBlock));
  EXPECT_EQ(m_reader.GetPendingCount(), 0);
  pos = 3 * kBlock;
  // Reading a block does not use it up: the same range is still answered from the cache.
  EXPECT_TRUE(file.SuggestReadFromCacheState(&pos, &n, 0));
}

TEST_F(TParallelReaderTest, BlocksThatAreNoPageMultipleAreNeverReadAhead)
{
  QByteArray const data = Pattern(50000, 2);
  // 5000 is 4096 + 904, so no request has a whole number of pages; ten of them cover the file
  // exactly.
  TFile file(Make("odd.bin", data), TFile::kReadOnly | TFile::kReadAhead);
  TBlock b(5000);
  for (int k = 0; k < 10; ++k)
  {
    int got = 0;
    ASSERT_TRUE(Read(file, b, k * 5000, 5000, &got));
    EXPECT_EQ(b.Bytes(got), data.mid(k * 5000, 5000));
    EXPECT_EQ(m_reader.GetPendingCount(), 0);
  }
}

TEST_F(TParallelReaderTest, BackwardReadingProgramsTheBlockBefore)
{
  QByteArray const data = Pattern(4 * kBlock, 3);
  TFile file(Make("back.bin", data), TFile::kReadOnly | TFile::kReadAhead);
  TBlock b(kBlock);
  for (int k = 3; k >= 0; --k)
  {
    SCOPED_TRACE(k);
    int got = 0;
    ASSERT_TRUE(Read(file, b, k * kBlock, kBlock, &got, true));
    EXPECT_EQ(b.Bytes(got), data.mid(k * kBlock, kBlock));
  }
  // Nothing lies before block 0, so the last read adds no task and the queue must run empty.
  EXPECT_TRUE(WaitUntil([&] { return m_reader.GetPendingCount() == 0; }));
}

TEST_F(TParallelReaderTest, AskingForAPendingBlockCancelsItAndReadsDirectly)
{
  QByteArray const data = Pattern(4 * kBlock, 4);
  TFile file(Make("pending.bin", data), TFile::kReadOnly | TFile::kReadAhead);
  TBlock b(kBlock);
  int got = 0;
  {
    // Holding the file's mutex keeps the thread from taking the task.
    QMutexLocker hold(file.GetMutex());
    ASSERT_TRUE(Read(file, b, 0, kBlock, &got));
    EXPECT_EQ(m_reader.GetPendingCount(), 1);
    // The first read programmed block 1. Asking for it now drops that task and programs block 2,
    // so the count stays at 1 instead of growing to 2.
    ASSERT_TRUE(Read(file, b, kBlock, kBlock, &got));
    EXPECT_EQ(b.Bytes(got), data.mid(kBlock, kBlock));
    EXPECT_EQ(m_reader.GetPendingCount(), 1); // the block after it, not the cancelled one
  }
  long long pos = 2 * kBlock;
  int n = kBlock;
  // The mutex is free again here, so the thread can take the task for block 2.
  EXPECT_TRUE(WaitUntil([&] { return file.SuggestReadFromCacheState(&pos, &n, 0); }));
  EXPECT_EQ(pos, 2 * kBlock);
}

TEST_F(TParallelReaderTest, SuggestionCoversOnlyRangesInsideABlock)
{
  QByteArray const data = Pattern(3 * kBlock, 5);
  TFile file(Make("suggest.bin", data), TFile::kReadOnly | TFile::kReadAhead);
  TBlock b(kBlock);
  int got = 0;
  ASSERT_TRUE(file.ReadAligned(kBlock, b.block, kBlock, ECanThrow, &got, TFile::EStoreInCache, false, 0,
                               false, 7, 60000));
  // Bytes 65636 to 66635 lie inside the stored block, so the suggestion widens them to the whole
  // block, 65536 bytes from 65536.
  long long pos = kBlock + 100;
  int n = 1000;
  EXPECT_TRUE(file.SuggestReadFromCacheState(&pos, &n, 7));
  EXPECT_EQ(pos, kBlock);
  EXPECT_EQ(n, kBlock);
  // This range starts 10 bytes before the block's end and runs 10 past it, so it is refused and
  // pos is left alone.
  pos = 2 * kBlock - 10;
  n = 20;
  EXPECT_FALSE(file.SuggestReadFromCacheState(&pos, &n, 7));
  EXPECT_EQ(pos, 2 * kBlock - 10);
  pos = kBlock;
  n = 10;
  EXPECT_FALSE(file.SuggestReadFromCacheState(&pos, &n, 8)); // another key
}

TEST_F(TParallelReaderTest, FlushingAKeyFreesOnlyItsBlocks)
{
  QByteArray const data = Pattern(2 * kBlock, 6);
  TFile file(Make("keys.bin", data), TFile::kReadOnly | TFile::kReadAhead);
  TBlock b(kBlock);
  int got = 0;
  // Stores the same range once under each key, so only the key can tell the two entries apart
  // after the flush.
  for (unsigned long key : {1ul, 2ul})
    file.ReadAligned(0, b.block, kBlock, ECanThrow, &got, TFile::EStoreInCache, false, 0, false, key, 60000);
  TFile::FlushReadCache(1);
  long long pos = 0;
  int n = kBlock;
  EXPECT_FALSE(file.SuggestReadFromCacheState(&pos, &n, 1));
  EXPECT_TRUE(file.SuggestReadFromCacheState(&pos, &n, 2));
}

TEST_F(TParallelReaderTest, ClosingTheLastFileDeletesEveryBlockButKeepsTheThread)
{
  // Closing the file below counts as closing the last one only if no earlier test left a user
  // behind.
  ASSERT_EQ(m_reader.GetUserCount(), 0);
  {
    TFile file(Make("last.bin", Pattern(4 * kBlock, 7)), TFile::kReadOnly | TFile::kReadAhead);
    TBlock b(kBlock);
    int got = 0;
    Read(file, b, 0, kBlock, &got);
    Read(file, b, kBlock, kBlock, &got);
  }
  EXPECT_EQ(m_reader.GetPendingCount(), 0);
  EXPECT_TRUE(m_reader.isRunning());
}

TEST_F(TParallelReaderTest, ReadAheadStaysRightWhileOtherThreadsReadAndCloseFiles)
{
  constexpr int kSize = 64 * kBlock + 1234;
  // The vectors are filled before any thread starts and only read afterwards, so just the two
  // counters need to be atomic.
  struct TShared
  {
    std::vector<QByteArray> contents;
    std::vector<TFileName> names;
    std::atomic<int> failures{0};
    std::atomic<int> finished{0};
  };
  auto shared = std::make_shared<TShared>();
  for (int i = 0; i < 4; ++i)
  {
    shared->contents.push_back(Pattern(kSize, 10 + i));
    shared->names.push_back(
        Make(QString("stream%1.bin").arg(i).toUtf8().constData(), shared->contents.back()));
  }
  std::vector<std::thread> threads;
  // Streams: each reads its own file forward with read-ahead, block by block.
  for (int i = 0; i < 4; ++i)
    threads.emplace_back(
        [shared, i]
        {
          for (int pass = 0; pass < 3; ++pass)
          {
            TFile file(shared->names[i], TFile::kReadOnly | TFile::kReadAhead);
            TBlock b(kBlock);
            for (long long pos = 0; pos < kSize; pos += kBlock)
            {
              int got = 0;
              // The last of the 65 reads in a pass still asks for a full block but must report
              // 1234 bytes.
              int const n = static_cast<int>(std::min<long long>(kBlock, kSize - pos));
              if (!Read(file, b, pos, kBlock, &got, false, static_cast<unsigned long>(i)) || got != n ||
                  b.Bytes(n) != shared->contents[i].mid(static_cast<int>(pos), n))
                ++shared->failures;
            }
          }
          ++shared->finished;
        });
  // Others open a read-ahead file, start it and close it at once, again and again: closing takes
  // the reader's tokens while its thread may be reading for that very file.
  for (int i = 0; i < 2; ++i)
    threads.emplace_back(
        [shared, i]
        {
          for (int round = 0; round < 150; ++round)
          {
            TFile file(shared->names[i], TFile::kReadOnly | TFile::kReadAhead);
            TBlock b(kBlock);
            int got = 0;
            // The offset cycles through the first eight blocks, so successive rounds close the
            // file with different blocks programmed.
            if (!Read(file, b, (round % 8) * kBlock, kBlock, &got) ||
                b.Bytes(kBlock) != shared->contents[i].mid((round % 8) * kBlock, kBlock))
              ++shared->failures;
          }
          ++shared->finished;
        });
  bool const done =
      WaitUntil([&] { return shared->finished.load() == static_cast<int>(threads.size()); }, 180000);
  // Reported, then still waited for: the threads read files of this test's folder, which must not go
  // while they run. A real deadlock is ended by the test run's time-out, after this report.
  if (!done)
    ADD_FAILURE() << "the readers did not finish within 180 s: a deadlock or a very slow machine";
  // Needed on the failure path too: destroying a std::thread that is still joinable terminates the
  // program.
  for (auto& t : threads)
    t.join();
  int const failures = shared->failures.load();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(m_reader.GetUserCount(), 0);
}

TEST(TParallelReaderEndTest, EndThreadRunsThePendingTasksFirst)
{
  QTemporaryDir dir;
  QFile f(dir.path() + "/end.bin");
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(Pattern(8 * kBlock, 9));
  f.close();
  // A reader of its own, so that the shared one keeps running for the other tests.
  TParallelReader reader;
  // Opened without kReadAhead, so the tasks are programmed by hand below; kOwnMutex supplies the
  // mutex that holds them back.
  TFile file(TFileName(f.fileName()), TFile::kReadOnly | TFile::kOwnMutex);
  std::vector<TFileReadBuffer const*> programmed;
  {
    QMutexLocker hold(file.GetMutex());
    ASSERT_TRUE(reader.SetupAndRun(QThread::HighPriority, 0));
    for (int k = 0; k < 8; ++k)
    {
      TFileReadBuffer* buffer = reader.AllocFileBuffer(kBlock);
      ASSERT_NE(buffer, nullptr);
      reader.ProgramReadTask(*buffer, file, k * kBlock, kBlock, 0, 60000);
      programmed.push_back(buffer);
    }
    // Exact only because the mutex has been held since before the thread started, so no task could
    // be taken yet.
    EXPECT_EQ(reader.GetPendingCount(), 8);
  }
  // Must come after the lock's scope: the tasks need the file's mutex, and all eight have to run
  // before the thread ends.
  reader.EndThread();
  EXPECT_FALSE(reader.isRunning());
  EXPECT_EQ(reader.GetPendingCount(), 0);
  // The thread has stopped, so the buffers can be inspected without a lock while reader is still
  // alive.
  for (TFileReadBuffer const* buffer : programmed)
  {
    EXPECT_EQ(buffer->state, TFileReadBuffer::EDone);
    EXPECT_EQ(buffer->length, kBlock);
  }
}
} // namespace
