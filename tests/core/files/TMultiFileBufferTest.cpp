/*
 * Tests a buffer that lets several channels read or write files through a small shared set of
 * memory windows. A file is first registered for a channel; GetVirtualPointer then turns a file
 * position into an address inside a window, and UpdateBufferForward or UpdateBufferBackward
 * exchanges a pointer at a window's edge for one in the neighbouring window. Reading tests compare
 * the bytes with known patterns and check window bounds, recycling and the read cache. Writing
 * tests fill windows in order and finish with a flush or ValidateWriting before closing the file.
 * Channels can also be served straight from memory or from a shared file mapping, without copies.
 */
#include "core/files/TMultiFileBuffer.h"
#include "core/files/TFile.h"
#include "core/files/TMemoryMappedFile.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMemoryStream.h"
#include "support/FileBytes.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
using TBuffer = TMultiFileBuffer::TBuffer;

// Bytes that differ from page to page and from file to file.
QByteArray Pattern(int size, int seed)
{
  // The term i * 131 alone repeats after 256 bytes, so all pages would look alike; i >> 12 adds
  // the page number. With seed 1, byte 0 of page 0 is 29 and byte 0 of page 1 is 17 + 29 = 46.
  // Data from a wrong page or a wrong file therefore shows up.
  QByteArray data(size, 0);
  for (int i = 0; i < size; ++i)
    data[i] = static_cast<char>((i * 131 + (i >> 12) * 17 + seed * 29) & 0xff);
  return data;
}

QByteArray Bytes(QString const& path)
{
  return ::ReadAll(path);
}

// Gives the untyped addresses a byte type, so that they can be compared and moved by byte counts.
char const* At(void const* p)
{
  return static_cast<char const*>(p);
}

// The windows that hold data of some file.
int FilledWindows(TMultiFileBuffer const& buffer)
{
  // A window without a file is free; the comparison adds 1 for the others.
  int n = 0;
  for (int i = 0; i < buffer.GetBufferCount(); ++i)
    n += buffer.GetBuffer(i).file != nullptr;
  return n;
}

class TMultiFileBufferTest : public testing::Test
{
protected:
  // An existing file of that title is truncated and rewritten in place, which one test uses to
  // change a file under an open TFile. The QFile closes when the function returns, so the bytes
  // are written by the time the caller opens the name.
  TFileName Make(char const* title, QByteArray const& bytes)
  {
    QFile f(Path(title));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return TFileName(f.fileName());
  }
  QString Path(char const* title) const { return m_dir.path() + "/" + title; }

  QTemporaryDir m_dir;
};

TEST(TMultiFileBufferShape, BufferCountsFollowModeAndChannels)
{
  struct TCase
  {
    TMultiFileBuffer::EMode mode;
    int channels;
    int buffers;
    int expectedBuffers;
  };
  // Reading with 4 channels raises the 3 windows asked for to 8, two for each channel, while 5
  // windows for 1 channel stay 5. Writing gives one window per channel, so 9 becomes 2.
  TCase const cases[] = {
      {TMultiFileBuffer::EReadMode, 4, 3, 8},
      {TMultiFileBuffer::EReadMode, 1, 5, 5},
      {TMultiFileBuffer::EWriteMode, 2, 9, 2},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.channels << " " << c.buffers);
    TMultiFileBuffer buffer(c.mode, c.channels, c.buffers, TFile::ENoCache, 0, 0);
    EXPECT_EQ(buffer.GetBufferCount(), c.expectedBuffers);
    EXPECT_EQ(FilledWindows(buffer), 0);
  }
}

TEST_F(TMultiFileBufferTest, ChannelWindowsAreSizedFromTheDataAndTheFrame)
{
  // The window the first request at the data start gets, and where the window of a later request
  // (probe) ends: at the data end, unless the channel is growing.
  struct TCase
  {
    char const* what;
    TMultiFileBuffer::EMode mode;
    long long dataStart;
    long long dataLength;
    int samplesPerFrame;
    int sampleSize;
    int blockSize;
    bool growing;
    long long expectedWindow;
    long long probe;
    long long expectedEnd;
  };
  // For reads, 20000 is rounded up to 5 pages, 20480, then down to whole 6-byte frames: 3413 * 6 =
  // 20478. The data ends at 16666 * 6 = 99996. For writes the window must be whole pages and whole
  // frames, a multiple of 12288, so it gets 24576. A write window starts at the probe itself. The
  // growing channel's window starts at the page below the probe, 98304, and runs its full 65536
  // bytes to 163840, past the file's end.
  TCase const cases[] = {
      {"empty length is the rest of the file", TMultiFileBuffer::EReadMode, 44, 0, 2, 2, 65536, false, 65536,
       99990, 100000},
      {"a growing channel keeps its empty length", TMultiFileBuffer::EReadMode, 44, 0, 2, 2, 65536, true,
       65536, 99990, 163840},
      {"short data still gets 4 pages", TMultiFileBuffer::EReadMode, 0, 1000, 1, 2, 65536, false, 1000, 900,
       1000},
      {"reads use whole frames", TMultiFileBuffer::EReadMode, 0, 0, 3, 2, 20000, false, 20478, 99990, 99996},
      {"writes use whole pages of frames", TMultiFileBuffer::EWriteMode, 0, 0, 3, 2, 20000, false, 24576,
       99990, 99990 + 24576},
      {"a broken frame counts as one byte", TMultiFileBuffer::EReadMode, 0, 0, 0, 0, 20000, false, 20480,
       99990, 100000},
  };
  TFile file(Make("sized.bin", Pattern(100000, 1)), TFile::kReadOnly);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    TMultiFileBuffer buffer(c.mode, 1, 2, TFile::ENoCache, 0, 0);
    TClassicBufferedFile* ch = TClassicBufferedFile::Register(
        buffer, 0, file, c.dataStart, c.dataLength, c.samplesPerFrame, c.sampleSize, c.blockSize, c.growing);
    ASSERT_NE(ch, nullptr);
    EXPECT_EQ(ch->GetOwner(), &buffer);
    // A reference, not a copy: the checks after the second request see the window the channel has
    // by then.
    TChannelBufferInfo const& info = buffer.GetChannelBufferInfo(0);
    ASSERT_NE(buffer.GetVirtualPointer(c.dataStart, 0, true), nullptr);
    EXPECT_EQ(info.end - info.start, c.expectedWindow);
    ASSERT_NE(buffer.GetVirtualPointer(c.probe, 0, true), nullptr);
    // The window's end as a file position: where it starts in the file plus its length in memory.
    EXPECT_EQ(info.filePosition + (info.end - info.start), c.expectedEnd);
  }
}

TEST_F(TMultiFileBufferTest, RegisteringAgainWithTheSameValuesKeepsTheChannel)
{
  TFile file(Make("again.bin", Pattern(50000, 2)), TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
  TClassicBufferedFile* first = TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 2, 2, 16384, false);
  ASSERT_NE(buffer.GetVirtualPointer(100, 0, true), nullptr);
  // Copied on purpose, to compare with the channel's state after the second registration.
  TChannelBufferInfo const window = buffer.GetChannelBufferInfo(0);

  // The same values give back the same channel object, and the loaded window stays in use.
  EXPECT_EQ(TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 2, 2, 16384, false), first);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).start, window.start);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).bufferIndex, window.bufferIndex);

  // A different block size is enough to replace the channel. Channel 1 does not exist in a buffer
  // made for one channel, so registering it gives null.
  TClassicBufferedFile* other = TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 2, 2, 32768, false);
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(buffer.GetChannel(0), other);
  EXPECT_EQ(TClassicBufferedFile::Register(buffer, 1, file, 0, 0, 2, 2, 16384, false), nullptr);
}

// Two channels read through shared windows, frame by frame, in both directions.
struct TReadSetup
{
  // Added to kReadOnly when the files are opened.
  int openFlags;
  TFile::ECacheMode cacheMode;
};

class TMultiFileBufferReadTest : public TMultiFileBufferTest, public testing::WithParamInterface<TReadSetup>
{
};

TEST_P(TMultiFileBufferReadTest, EveryFrameReadsAsInTheFile)
{
  struct TChannel
  {
    QByteArray bytes;
    long long dataStart;
    int samplesPerFrame;
    int sampleSize;
    std::unique_ptr<TFile> file;
    long long position = 0;
    char const* p = nullptr;
    long long Frame() const { return samplesPerFrame * sampleSize; }
    // Rounds down to whole frames. Channel 0 has 300001 - 44 = 299957 bytes, which is 49992 frames
    // of 6, so its data ends at 299996 and 5 bytes are left over. Channel 1 leaves over 1 byte.
    long long DataEnd() const { return dataStart + (bytes.size() - dataStart) / Frame() * Frame(); }
  };
  std::vector<TChannel> channels(2);
  channels[0].bytes = Pattern(300001, 3);
  channels[0].dataStart = 44;
  channels[0].samplesPerFrame = 3;
  channels[0].sampleSize = 2;
  channels[1].bytes = Pattern(123457, 4);
  channels[1].dataStart = 0;
  channels[1].samplesPerFrame = 2;
  channels[1].sampleSize = 2;
  channels[0].file =
      std::make_unique<TFile>(Make("a.bin", channels[0].bytes), TFile::kReadOnly | GetParam().openFlags);
  channels[1].file =
      std::make_unique<TFile>(Make("b.bin", channels[1].bytes), TFile::kReadOnly | GetParam().openFlags);

  // The files span about 19 and 8 blocks of 16384 bytes, far more than the 3 windows asked for, so
  // windows have to be reused during the walk.
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 2, 3, GetParam().cacheMode, 77, 2000);
  for (int c = 0; c < 2; ++c)
    ASSERT_NE(TClassicBufferedFile::Register(buffer, c, *channels[c].file, channels[c].dataStart, 0,
                                             channels[c].samplesPerFrame, channels[c].sampleSize, 16384,
                                             false),
              nullptr);

  // A window must start on a frame counted from the data start, hold whole frames and stop at the
  // data end, or a frame would be split between two windows.
  auto checkWindow = [&](int c)
  {
    TChannelBufferInfo const& info = buffer.GetChannelBufferInfo(c);
    EXPECT_EQ((info.filePosition - channels[c].dataStart) % channels[c].Frame(), 0);
    EXPECT_EQ((info.end - info.start) % channels[c].Frame(), 0);
    EXPECT_LE(info.filePosition + (info.end - info.start), channels[c].DataEnd());
  };

  // Ends the walk after a few mismatches, so that one wrong window does not fill the log with
  // thousands of failures.
  int failures = 0;
  for (int c = 0; c < 2; ++c)
  {
    channels[c].position = channels[c].dataStart;
    channels[c].p = At(buffer.GetVirtualPointer(channels[c].position, c, true));
    ASSERT_NE(channels[c].p, nullptr);
  }
  // The channels take turns frame by frame and so compete for the shared windows. The loop ends
  // when neither has a whole frame left; the shorter channel drops out earlier.
  for (bool more = true; more && failures < 5;)
  {
    more = false;
    for (int c = 0; c < 2; ++c)
    {
      TChannel& ch = channels[c];
      long long const frame = ch.Frame();
      if (ch.position + frame > ch.DataEnd())
        continue;
      more = true;
      // A frame may be read only if it lies wholly inside the window. Otherwise the pointer is
      // handed in as it stands, and the returned one addresses the same file position in another
      // window. The position variable therefore does not change here.
      if (ch.p + frame > buffer.GetChannelBufferInfo(c).end)
      {
        ch.p = At(buffer.UpdateBufferForward(ch.p, c));
        ASSERT_NE(ch.p, nullptr);
        checkWindow(c);
      }
      ASSERT_GE(ch.p, buffer.GetChannelBufferInfo(c).start);
      if (QByteArray(ch.p, frame) != ch.bytes.mid(ch.position, frame))
      {
        ADD_FAILURE() << "forward, channel " << c << " at " << ch.position;
        ++failures;
      }
      ch.p += frame;
      ch.position += frame;
    }
  }

  // Backward: the pointer stands after the frame to read next.
  for (int c = 0; c < 2; ++c)
  {
    // With false as the last argument the pointer is meant for reading backward, so the window
    // must hold the bytes before the position. At the data end there is nothing after it to load.
    channels[c].position = channels[c].DataEnd();
    channels[c].p = At(buffer.GetVirtualPointer(channels[c].position, c, false));
    ASSERT_NE(channels[c].p, nullptr);
  }
  for (bool more = true; more && failures < 5;)
  {
    more = false;
    for (int c = 0; c < 2; ++c)
    {
      TChannel& ch = channels[c];
      long long const frame = ch.Frame();
      if (ch.position - frame < ch.dataStart)
        continue;
      more = true;
      // The mirror of the forward rule: the frame before the pointer must start inside the window,
      // otherwise the pointer is exchanged for one with data in front of it.
      if (ch.p - frame < buffer.GetChannelBufferInfo(c).start)
      {
        ch.p = At(buffer.UpdateBufferBackward(ch.p, c));
        ASSERT_NE(ch.p, nullptr);
        checkWindow(c);
      }
      ASSERT_LE(ch.p, buffer.GetChannelBufferInfo(c).end);
      // The pointer stands behind the frame, so both sides of the comparison start one frame
      // earlier.
      if (QByteArray(ch.p - frame, frame) != ch.bytes.mid(ch.position - frame, frame))
      {
        ADD_FAILURE() << "backward, channel " << c << " at " << ch.position;
        ++failures;
      }
      ch.p -= frame;
      ch.position -= frame;
    }
  }
}

// The same walk runs without read-ahead, with the flag alone, and with both cache modes, because
// the bytes must not depend on how they were fetched.
INSTANTIATE_TEST_SUITE_P(Setups, TMultiFileBufferReadTest,
                         testing::Values(TReadSetup{0, TFile::ENoCache},
                                         TReadSetup{TFile::kReadAhead, TFile::ENoCache},
                                         TReadSetup{TFile::kReadAhead, TFile::EStoreInCache},
                                         TReadSetup{TFile::kReadAhead, TFile::EReadAhead}));

TEST_F(TMultiFileBufferTest, BackwardRequestAtTheStartStaysAtTheStart)
{
  QByteArray const bytes = Pattern(40000, 5);
  TFile file(Make("start.bin", bytes), TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 2, 2, 16384, false);
  // No byte lies before position 0, so a backward request cannot be met in the usual way. It must
  // give a window that starts at 0 instead of null or a negative position.
  char const* p = At(buffer.GetVirtualPointer(0, 0, false));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).filePosition, 0);
  EXPECT_EQ(p, buffer.GetChannelBufferInfo(0).start);
  EXPECT_EQ(QByteArray(p, 16), bytes.left(16));
}

TEST_F(TMultiFileBufferTest, AHitNeedsTheWholeFrameAndReadsNothing)
{
  QByteArray const before = Pattern(100000, 6);
  TFileName const name = Make("hit.bin", before);
  TFile file(name, TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 2, 2, 16384, false);
  // The window starts at the page boundary at or below the request: 20000 lies in the page that
  // begins at 4 * 4096 = 16384. It ends at 32768.
  ASSERT_NE(buffer.GetVirtualPointer(20000, 0, true), nullptr);
  TChannelBufferInfo const window = buffer.GetChannelBufferInfo(0);
  ASSERT_EQ(window.filePosition, 16384);
  ASSERT_EQ(window.end - window.start, 16384);

  // Changed on disk: only a new read can see it.
  QByteArray const after = Pattern(100000, 7);
  Make("hit.bin", after);

  // The last frame that fits: it starts at 32764 and ends exactly at the window's end, so it still
  // counts as a hit. The old bytes prove that nothing was read again.
  long long const inside = 32768 - 4;
  char const* p = At(buffer.GetVirtualPointer(inside, 0, true));
  EXPECT_EQ(p, window.start + (inside - 16384));
  EXPECT_EQ(QByteArray(p, 4), before.mid(inside, 4));
  EXPECT_EQ(FilledWindows(buffer), 1);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).bufferIndex, window.bufferIndex);

  // The frame at the window's end is not in it.
  p = At(buffer.GetVirtualPointer(32768, 0, true));
  // Position 32768 is the first one outside the window. A second window is filled, and it shows
  // the new pattern.
  EXPECT_EQ(FilledWindows(buffer), 2);
  EXPECT_EQ(QByteArray(p, 4), after.mid(32768, 4));
}

TEST_F(TMultiFileBufferTest, AForwardReadEndsWhereTheNextLoadedWindowBegins)
{
  QByteArray const bytes = Pattern(100000, 8);
  TFile file(Make("next.bin", bytes), TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 4, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 2, 2, 16384, false);
  // Loads 32768 to 49152 first, so that the next request finds a window ahead of it.
  ASSERT_NE(buffer.GetVirtualPointer(32768, 0, true), nullptr);
  // Starting at 20480, a block of 16384 would run to 36864 and overlap the loaded window. It
  // starts at 16384 instead and ends at 32768, so no byte is held twice.
  char const* p = At(buffer.GetVirtualPointer(20480, 0, true));
  ASSERT_NE(p, nullptr);
  TChannelBufferInfo const& info = buffer.GetChannelBufferInfo(0);
  EXPECT_EQ(info.filePosition, 16384);
  EXPECT_EQ(info.end - info.start, 16384);
  EXPECT_EQ(QByteArray(p, 64), bytes.mid(20480, 64));
}

TEST_F(TMultiFileBufferTest, DeferredReadHappensOnTheNextHitWithReadNow)
{
  QByteArray const bytes = Pattern(60000, 9);
  TFile file(Make("deferred.bin", bytes), TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 1, 1, 16384, false);
  // From here a request picks a window and notes what to read, but does not read it. The returned
  // pointer is ignored for that reason.
  buffer.SetReadNow(false);
  buffer.GetVirtualPointer(5000, 0, true);
  int const index = buffer.GetChannelBufferInfo(0).bufferIndex;
  ASSERT_GE(index, 0);
  EXPECT_TRUE(buffer.GetBuffer(index).HasPlannedRead());
  // The planned read starts at the page that holds 5000, which is 4096.
  EXPECT_EQ(buffer.GetBuffer(index).plannedPosition, 4096);

  // Repeating the request now carries out the planned read in the window chosen before; a single
  // filled window shows that no second one was taken.
  buffer.SetReadNow(true);
  char const* p = At(buffer.GetVirtualPointer(5000, 0, true));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(buffer.GetBuffer(index).HasPlannedRead());
  EXPECT_EQ(FilledWindows(buffer), 1);
  EXPECT_EQ(QByteArray(p, 100), bytes.mid(5000, 100));
}

TEST_F(TMultiFileBufferTest, AFailedReadGivesNullAndIsTriedAgain)
{
  TFileName const name = Make("unreadable.bin", Pattern(30000, 10));
  // A file opened for writing only makes the reads fail. The data length is given explicitly
  // below, because opening this way truncates the file and the rest of it would be empty.
  TFile file(name, TFile::kWriteOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, file, 0, 30000, 1, 1, 16384, false);
  EXPECT_EQ(buffer.GetVirtualPointer(100, 0, true), nullptr);
  // The second request must not find the window of the failed read and take it for loaded data.
  // The index of -1 confirms that the channel has no window.
  EXPECT_EQ(buffer.GetVirtualPointer(100, 0, true), nullptr);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).bufferIndex, -1);
}

TEST_F(TMultiFileBufferTest, BytesPastTheEndOfTheFileReadAsZeros)
{
  // The first file fills a block with 0xAA. If a short read left the rest of a reused block
  // untouched, those bytes would appear behind the 1000 bytes of the second file.
  TFile full(Make("full.bin", QByteArray(65536, '\xAA')), TFile::kReadOnly);
  TFile shortFile(Make("short.bin", QByteArray(1000, '\x11')), TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, full, 0, 0, 1, 1, 16384, false);
  ASSERT_NE(buffer.GetVirtualPointer(0, 0, true), nullptr);
  // Its block goes back to the cache and is the next one handed out.
  buffer.StopUsingFile(full);

  // The registered length goes beyond the file's 1000 bytes, so the window is 16384 long and the
  // missing part has to be filled.
  TClassicBufferedFile::Register(buffer, 0, shortFile, 0, 16384, 1, 1, 16384, false);
  char const* p = At(buffer.GetVirtualPointer(0, 0, true));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(buffer.GetChannelBufferInfo(0).end - p, 16384);
  EXPECT_EQ(QByteArray(p, 1000), QByteArray(1000, '\x11'));
  EXPECT_EQ(QByteArray(p + 1000, 16384 - 1000), QByteArray(16384 - 1000, 0));
}

TEST_F(TMultiFileBufferTest, ACachedBlockGivesAWindowOfWholeFrames)
{
  QByteArray const bytes = Pattern(100000, 11);
  TFile file(Make("cached.bin", bytes), TFile::kReadOnly | TFile::kReadAhead);
  constexpr unsigned long kKey = 0x5151;
  {
    // Puts one block into the read cache by hand, covering 8192 to 24576. Freeing the local block
    // afterwards does not remove the cached data.
    TMemoryBlock block = GetGlobalMemoryBlockCache().Alloc(16384, ECanThrow, 0);
    int got = 0;
    ASSERT_TRUE(file.ReadAligned(8192, block, 16384, ENoException, &got, TFile::EStoreInCache, false, 0,
                                 false, kKey, 60000));
    FreeCachedPageAlignedMemory(block);
  }
  // Passed by address, so the call may change both values; they are used for nothing else.
  long long pos = 10000;
  int n = 40;
  ASSERT_TRUE(file.SuggestReadFromCacheState(&pos, &n, kKey)) << "the block was not kept";

  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::EStoreInCache, kKey, 60000);
  // The key matches the one used above, so the buffer can find the block. The block size asked for
  // is 65536, yet the window will be no larger than the cached 16384 bytes allow.
  TClassicBufferedFile::Register(buffer, 0, file, 10, 0, 2, 2, 65536, false);
  char const* p = At(buffer.GetVirtualPointer(10002, 0, true));
  ASSERT_NE(p, nullptr);
  TChannelBufferInfo const& info = buffer.GetChannelBufferInfo(0);
  // The block spans 8192..24576; the window keeps to the frames of data that starts at 10.
  EXPECT_EQ(info.filePosition, 8194);
  // Frames of 4 bytes start at 10. The first one at or after 8192 is 10 + 2046 * 4 = 8194, and the
  // last whole one ends at 10 + 6141 * 4 = 24574. The difference is 16380, so 2 bytes are dropped
  // at either end.
  EXPECT_EQ(info.end - info.start, 16380);
  EXPECT_EQ(QByteArray(p, 64), bytes.mid(10002, 64));
  EXPECT_EQ(QByteArray(info.start, 16380), bytes.mid(8194, 16380));
  // The read cache outlives the buffer and the test, so the entries under this key are removed by
  // hand.
  TFile::FlushReadCache(kKey);
}

TEST_F(TMultiFileBufferTest, ReadAheadCacheIsFlushedOnlyByABufferThatRead)
{
  TFile cached(Make("kept.bin", Pattern(50000, 12)), TFile::kReadOnly | TFile::kReadAhead);
  TFile plain(Make("plain.bin", Pattern(50000, 13)), TFile::kReadOnly);
  constexpr unsigned long kKey = 0x6262;
  // Stores a block of the first file under the key. The buffers below read the other file, which
  // shows that the flush goes by key and not by file.
  auto keep = [&]
  {
    TMemoryBlock block = GetGlobalMemoryBlockCache().Alloc(16384, ECanThrow, 0);
    int got = 0;
    cached.ReadAligned(0, block, 16384, ENoException, &got, TFile::EStoreInCache, false, 0, false, kKey,
                       60000);
    FreeCachedPageAlignedMemory(block);
  };
  // Fresh variables on each call, because the function gets their addresses and may change them.
  auto isKept = [&]
  {
    long long pos = 0;
    int n = 16;
    return cached.SuggestReadFromCacheState(&pos, &n, kKey);
  };
  keep();
  ASSERT_TRUE(isKept());
  {
    // Registered but not asked for a pointer, so nothing was read and its destruction must leave
    // the cached block alone.
    TMultiFileBuffer idle(TMultiFileBuffer::EReadMode, 1, 2, TFile::EReadAhead, kKey, 0);
    TClassicBufferedFile::Register(idle, 0, plain, 0, 0, 1, 1, 16384, false);
  }
  EXPECT_TRUE(isKept());
  {
    // A single request is enough: when this buffer goes, the blocks under its key go too.
    TMultiFileBuffer reading(TMultiFileBuffer::EReadMode, 1, 2, TFile::EReadAhead, kKey, 0);
    TClassicBufferedFile::Register(reading, 0, plain, 0, 0, 1, 1, 16384, false);
    ASSERT_NE(reading.GetVirtualPointer(0, 0, true), nullptr);
  }
  EXPECT_FALSE(isKept());
}

TEST_F(TMultiFileBufferTest, PerThreadKeyTakesTheThreadIdOnce)
{
  TFile file(Make("key.bin", Pattern(50000, 14)), TFile::kReadOnly | TFile::kReadAhead);
  // The key the buffer is expected to use: the special constant plus the id of the calling thread.
  unsigned long const expected =
      TMultiFileBuffer::kPerThreadCacheKey +
      static_cast<unsigned long>(reinterpret_cast<uintptr_t>(QThread::currentThreadId()));
  // The position is a parameter by value, so changes made through its address do not reach the
  // caller.
  auto isKept = [&](unsigned long key, long long pos)
  {
    int n = 16;
    return file.SuggestReadFromCacheState(&pos, &n, key);
  };
  {
    TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::EStoreInCache,
                            TMultiFileBuffer::kPerThreadCacheKey, 60000);
    TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 1, 1, 16384, false);
    ASSERT_NE(buffer.GetVirtualPointer(0, 0, true), nullptr);
    // A second read is needed to show the key is stable. If the thread id were added for each
    // read, this block would be stored under another key and the check at 19000 would fail.
    ASSERT_NE(buffer.GetVirtualPointer(19000, 0, true), nullptr);
  }
  // Both reads were kept under the key with the thread's id, and the id was added only once.
  EXPECT_TRUE(isKept(expected, 0));
  EXPECT_TRUE(isKept(expected, 19000));
  EXPECT_FALSE(isKept(TMultiFileBuffer::kPerThreadCacheKey, 0));
  TFile::FlushReadCache(expected);
  EXPECT_FALSE(isKept(expected, 0));
}

TEST_F(TMultiFileBufferTest, GenerationLetsStaleWindowsBeRecycledFirst)
{
  TFile file(Make("generations.bin", Pattern(200000, 15)), TFile::kReadOnly);
  // Both passes load two windows and then ask for a third position. Without generations the third
  // goes into a free window, which makes 3 filled. After the step from generation 0 to 2 one of
  // the old windows is reused although free ones remain, so the count stays 2.
  for (bool advance : {false, true})
  {
    SCOPED_TRACE(advance ? "advanced" : "never advanced");
    TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 4, TFile::ENoCache, 0, 0);
    TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 1, 1, 16384, false);
    if (advance)
      buffer.SetGeneration(0);
    buffer.GetVirtualPointer(0, 0, true);
    buffer.GetVirtualPointer(16384, 0, true);
    if (advance)
      buffer.SetGeneration(2);
    buffer.GetVirtualPointer(65536, 0, true);
    EXPECT_EQ(FilledWindows(buffer), advance ? 2 : 3);
  }
}

TEST_F(TMultiFileBufferTest, StopUsingFileAndResetEmptyTheWindows)
{
  TFile a(Make("stop-a.bin", Pattern(50000, 16)), TFile::kReadOnly);
  TFile b(Make("stop-b.bin", Pattern(50000, 17)), TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 2, 4, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, a, 0, 0, 1, 1, 16384, false);
  TClassicBufferedFile::Register(buffer, 1, b, 0, 0, 1, 1, 16384, false);
  // Channel 0 loads two windows of the first file, of which just the later one is its current
  // window. StopUsingFile has to clear both.
  buffer.GetVirtualPointer(0, 0, true);
  buffer.GetVirtualPointer(20000, 0, true);
  buffer.GetVirtualPointer(0, 1, true);

  buffer.StopUsingFile(a);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).bufferIndex, -1);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).start, nullptr);
  EXPECT_NE(buffer.GetChannelBufferInfo(1).bufferIndex, -1);
  // The channel stays registered when its file is no longer used; only its window is gone.
  EXPECT_NE(buffer.GetChannel(0), nullptr);
  for (int i = 0; i < buffer.GetBufferCount(); ++i)
  {
    EXPECT_NE(buffer.GetBuffer(i).file, &a);
    if (buffer.GetBuffer(i).file == nullptr)
    {
      // An emptied window must also have given up its memory block.
      EXPECT_EQ(buffer.GetBuffer(i).readBlock.data, nullptr);
    }
  }

  // Reset goes further than StopUsingFile and removes the channels as well, so a later request has
  // nothing to read from and gives null.
  buffer.Reset();
  EXPECT_EQ(buffer.GetChannel(0), nullptr);
  EXPECT_EQ(buffer.GetChannel(1), nullptr);
  EXPECT_EQ(buffer.GetChannelBufferInfo(1).bufferIndex, -1);
  EXPECT_EQ(FilledWindows(buffer), 0);
  EXPECT_EQ(buffer.GetVirtualPointer(0, 0, true), nullptr);
}

TEST(TMultiFileBufferMemory, EveryPositionIsTheMemoryItself)
{
  std::vector<char> memory(100000);
  for (size_t i = 0; i < memory.size(); ++i)
    memory[i] = static_cast<char>(i * 7);
  // Stands for a file whose content is the vector's own memory, so the vector must outlive the
  // buffer's use of it.
  TMemoryFile file(memory.data(), static_cast<int>(memory.size()), nullptr, nullptr);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 1, 2, TFile::ENoCache, 0, 0);
  ASSERT_NE(TMemoryBufferedFile::Register(buffer, 0, file, 100, 0, 2, 2, 16384, false), nullptr);
  // Covers the data start, the last frame at 99996 and a step back. The pointers must address the
  // vector itself, which rules out a copy.
  for (long long position : {100LL, 5000LL, 99996LL, 300LL})
  {
    SCOPED_TRACE(position);
    EXPECT_EQ(At(buffer.GetVirtualPointer(position, 0, true)), memory.data() + position);
  }
  // One window serves the whole range although the registered block size is just 16384.
  EXPECT_EQ(FilledWindows(buffer), 1);
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).end, memory.data() + memory.size());

  // A registered length beyond the memory never reaches past it.
  buffer.Reset();
  TMemoryBufferedFile::Register(buffer, 0, file, 100, 500000, 2, 2, 16384, false);
  EXPECT_EQ(At(buffer.GetVirtualPointer(200, 0, true)), memory.data() + 200);
  // The registered 500000 bytes are cut to the memory's end, so a caller who respects the window's
  // end stays inside the vector.
  EXPECT_EQ(buffer.GetChannelBufferInfo(0).end, memory.data() + memory.size());
}

// Writers fill the windows strictly in order, frame by frame.
class TMultiFileBufferWriteTest : public TMultiFileBufferTest, public testing::WithParamInterface<int>
{
};

TEST_P(TMultiFileBufferWriteTest, TwoChannelsWriteTheirFilesInPlace)
{
  struct TChannel
  {
    QByteArray bytes;
    int samplesPerFrame;
    TFileName name;
    std::unique_ptr<TFile> file;
    long long position = 0;
    char* p = nullptr;
  };
  constexpr long long kDataStart = 44;
  constexpr int kSampleSize = 2;
  std::vector<TChannel> channels(2);
  // Both sizes are whole numbers of frames, 300000 of 4 bytes and 11667 of 6 bytes. No remainder
  // is left unwritten, and the final comparison can cover all bytes.
  channels[0].bytes = Pattern(1200000, 18);
  channels[0].samplesPerFrame = 2;
  channels[1].bytes = Pattern(70002, 19);
  channels[1].samplesPerFrame = 3;
  TMultiFileBuffer buffer(TMultiFileBuffer::EWriteMode, 2, 4, TFile::ENoCache, 0, 0);
  for (int c = 0; c < 2; ++c)
  {
    TChannel& ch = channels[c];
    ch.name = TFileName(Path(c ? "w1.bin" : "w0.bin"));
    ch.file = std::make_unique<TFile>(ch.name, TFile::kCreate | TFile::kReadWrite | GetParam());
    // Registered as growing with length 0, since the file is still empty and no data end is known.
    ASSERT_NE(TClassicBufferedFile::Register(buffer, c, *ch.file, kDataStart, 0, ch.samplesPerFrame,
                                             kSampleSize, 16384, true),
              nullptr);
    ch.position = kDataStart;
    // The buffer hands out const addresses for both modes. When writing, the caller fills the
    // window through the pointer, so the const is cast away.
    ch.p = static_cast<char*>(const_cast<void*>(buffer.GetVirtualPointer(kDataStart, c, true)));
    ASSERT_NE(ch.p, nullptr);
  }
  for (bool more = true; more;)
  {
    more = false;
    for (int c = 0; c < 2; ++c)
    {
      TChannel& ch = channels[c];
      int const frame = ch.samplesPerFrame * kSampleSize;
      if (ch.position - kDataStart + frame > ch.bytes.size())
        continue;
      more = true;
      // The window has no room for another whole frame, so the pointer is exchanged before the
      // copy. Writing past the end would leave the window's memory.
      if (ch.p + frame > buffer.GetChannelBufferInfo(c).end)
      {
        ch.p = static_cast<char*>(const_cast<void*>(buffer.UpdateBufferForward(ch.p, c)));
        ASSERT_NE(ch.p, nullptr);
      }
      std::memcpy(ch.p, ch.bytes.constData() + (ch.position - kDataStart), static_cast<size_t>(frame));
      ch.p += frame;
      ch.position += frame;
    }
  }
  for (int c = 0; c < 2; ++c)
  {
    TChannel& ch = channels[c];
    // Must come before Close: the last window is only partly filled, and its data has to be
    // written up to the position given here. Afterwards the channel has no window, and the file is
    // exactly as long as the data, without padding to a page.
    buffer.ValidateWriting(ch.position, ch.position, 0, BNoCloseReopen, c, true, false);
    EXPECT_EQ(buffer.GetChannelBufferInfo(c).bufferIndex, -1);
    ch.file->Close();
    QByteArray const written = Bytes(ch.name.qString());
    ASSERT_EQ(written.size(), ch.position) << "channel " << c;
    // The 44 bytes before the data start were not written by this test and must read as zeros.
    EXPECT_EQ(written.left(kDataStart), QByteArray(kDataStart, 0)) << "channel " << c;
    EXPECT_TRUE(written.mid(kDataStart) == ch.bytes) << "channel " << c;
  }
}

// Runs the test once with no extra open flag and once with kWriteBehind.
INSTANTIATE_TEST_SUITE_P(OpenFlags, TMultiFileBufferWriteTest, testing::Values(0, int(TFile::kWriteBehind)));

TEST_F(TMultiFileBufferTest, WritesAcrossBlockEdgesReachTheFileWhole)
{
  // The lengths end exactly at 0x80000, 1000 bytes past it, far below it and at twice the value.
  // The same name is used in each pass, so the 1000-byte pass also shows that the longer file
  // before it is gone.
  for (int const length : {0x80000, 0x80000 + 1000, 1000, 0x100000})
  {
    SCOPED_TRACE(length);
    TFileName const name(Path("blocks.bin"));
    QByteArray const bytes = Pattern(length, 20);
    TFile file(name, TFile::kCreate | TFile::kReadWrite);
    TMultiFileBuffer buffer(TMultiFileBuffer::EWriteMode, 1, 1, TFile::ENoCache, 0, 0);
    TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 1, 1, 65536, true);
    long long position = 0;
    while (position < length)
    {
      char* p = static_cast<char*>(const_cast<void*>(buffer.GetVirtualPointer(position, 0, true)));
      ASSERT_NE(p, nullptr);
      // Takes what fits between the pointer and the window's end, but no more than is left of the
      // data. The last piece is therefore shorter than a window when the length is not a multiple
      // of 65536.
      long long const n = std::min<long long>(buffer.GetChannelBufferInfo(0).end - p, length - position);
      std::memcpy(p, bytes.constData() + position, static_cast<size_t>(n));
      position += n;
    }
    // Without this the content of the last window would not be in the file when it is closed. The
    // length tells how far the window holds data.
    buffer.FlushCurrentWriteBuffer(length, 0, true);
    file.Close();
    EXPECT_TRUE(Bytes(name.qString()) == bytes);
  }
}

TEST_F(TMultiFileBufferTest, ValidateWritingSizesTheFile)
{
  TFileName const name(Path("sized-write.bin"));
  TFile file(name, TFile::kCreate | TFile::kReadWrite);
  TMultiFileBuffer buffer(TMultiFileBuffer::EWriteMode, 1, 1, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 1, 1, 16384, true);
  char* p = static_cast<char*>(const_cast<void*>(buffer.GetVirtualPointer(0, 0, true)));
  std::memset(p, 'x', 999);
  // With true as the last argument, 999 written bytes give a file of 1000, the next even size. The
  // check below compares the first 999 bytes and leaves the added one open.
  buffer.ValidateWriting(999, 999, 0, BNoCloseReopen, 0, true, true);
  EXPECT_EQ(file.GetSize(), 1000);
  file.Close();
  EXPECT_EQ(Bytes(name.qString()).left(999), QByteArray(999, 'x'));
}

TEST_F(TMultiFileBufferTest, AFullDiskSurfacesFromTheFinalFlush)
{
  TFile file;
  // On Linux this device opens normally but fails writes as if the disk were full. Where it cannot
  // be opened the test is skipped, not failed.
  if (!file.Open(TFileName("/dev/full"), TFile::kWriteOnly | TFile::kQuiet | TFile::kNoHook))
    GTEST_SKIP() << "/dev/full cannot be opened here";
  TMultiFileBuffer buffer(TMultiFileBuffer::EWriteMode, 1, 1, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 0, file, 0, 0, 1, 1, 16384, true);
  // Filling the window touches memory alone, so the error cannot appear before the flush.
  char* p = static_cast<char*>(const_cast<void*>(buffer.GetVirtualPointer(0, 0, true)));
  std::memset(p, 'x', 1000);
  try
  {
    // The failure must reach the caller as an exception, since a silent return would pass lost
    // data off as written.
    buffer.FlushCurrentWriteBuffer(1000, 0, true);
    FAIL() << "no exception";
  }
  catch (TException const& e)
  {
    EXPECT_EQ(QString::fromUtf16(e.GetMessage()), "There is not enough disk space on partition \"/dev\".");
  }
}

TEST_F(TMultiFileBufferTest, ReleasedArraysServeTheNextBufferOfTheSameShape)
{
  // Kept beyond the life of the first buffer for comparing addresses; it is not dereferenced.
  TBuffer const* first;
  {
    TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 3, 7, TFile::ENoCache, 0, 0);
    first = &buffer.GetBuffer(0);
  }
  {
    TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 3, 7, TFile::ENoCache, 0, 0);
    // The second buffer has the same mode, channel count and window count and gets the same array
    // back. Its windows must be empty all the same.
    EXPECT_EQ(&buffer.GetBuffer(0), first);
    EXPECT_EQ(FilledWindows(buffer), 0);
  }
  // Buffers must still work after this call, which the request on the highest channel, 2 of 0 to
  // 2, shows.
  MultiFileBufferEnd();
  TFile file(Make("after-end.bin", Pattern(20000, 21)), TFile::kReadOnly);
  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 3, 7, TFile::ENoCache, 0, 0);
  TClassicBufferedFile::Register(buffer, 2, file, 0, 0, 1, 1, 16384, false);
  EXPECT_NE(buffer.GetVirtualPointer(10, 2, true), nullptr);
}
} // namespace

TEST_F(TMultiFileBufferTest, AMappedChannelReadsTheMapItselfUntilItIsReplaced)
{
  QByteArray const bytes = Pattern(100000, 5);
  TFileName const name = Make("mapped.raw", bytes);
  TFile file(name, TFile::kReadOnly);
  auto map = std::make_shared<TMemoryMappedFile>(file, true, 0);
  // The file is read again below after the map is gone. Closing a map closes its file as well, so
  // the two are parted first.
  map->DetachFile();
  char const* const start = static_cast<char const*>(map->GetStart());

  TMultiFileBuffer writer(TMultiFileBuffer::EWriteMode, 1, 1, TFile::ENoCache, 0, 0);
  // A mapped channel is for reading: a buffer in write mode refuses it with null. A channel number
  // outside the buffer, 2 where 0 and 1 exist, is refused in the same way.
  EXPECT_EQ(TMappedBufferedFile::Register(writer, 0, map, 44, 99952, 2, 2), nullptr);

  TMultiFileBuffer buffer(TMultiFileBuffer::EReadMode, 2, 0, TFile::ENoCache, 0, 0);
  EXPECT_EQ(TMappedBufferedFile::Register(buffer, 2, map, 44, 99952, 2, 2), nullptr);
  // Both channels share one window: the whole data range, in the map, never copied.
  for (int channel : {0, 1})
    ASSERT_NE(TMappedBufferedFile::Register(buffer, channel, map, 44, 99952, 2, 2), nullptr);
  // 99992 starts the last frame, since the data ends at 44 + 99952 = 99996. It is requested
  // backward and the others forward; the address is the same for either direction.
  for (long long position : {44LL, 50000LL, 99992LL})
    for (int channel : {0, 1})
      EXPECT_EQ(At(buffer.GetVirtualPointer(position, channel, position != 99992)), start + position);
  TChannelBufferInfo const& info = buffer.GetChannelBufferInfo(0);
  EXPECT_EQ(info.start, start + 44);
  // The window stops at the data end, 4 bytes before the end of the mapped file.
  EXPECT_EQ(info.end, start + 99996);
  EXPECT_EQ(FilledWindows(buffer), 1);

  // The buffer shares the map: it outlives the caller's reference while the channels hold it.
  std::weak_ptr<TMemoryMappedFile> const held = map;
  map.reset();
  EXPECT_EQ(At(buffer.GetVirtualPointer(1000, 1, true)), start + 1000);
  // A channel read through ordinary reads never meets the map's windows; the map goes with the last
  // channel that held it, and no window points into it any more.
  TClassicBufferedFile::Register(buffer, 0, file, 44, 99952, 2, 2, 16384, false);
  // Replacing channel 0 also takes the shared window from channel 1, which stays registered and
  // still holds the map.
  EXPECT_EQ(buffer.GetChannelBufferInfo(1).bufferIndex, -1);
  EXPECT_EQ(std::memcmp(buffer.GetVirtualPointer(1000, 0, true), bytes.constData() + 1000, 16), 0);
  EXPECT_FALSE(held.expired());
  // This replaces the last channel that held the map, so the map is released here. The reads below
  // then have to come from the file itself.
  TClassicBufferedFile::Register(buffer, 1, file, 44, 99952, 2, 2, 16384, false);
  EXPECT_TRUE(held.expired());
  EXPECT_EQ(std::memcmp(buffer.GetVirtualPointer(1000, 1, true), bytes.constData() + 1000, 16), 0);
}
