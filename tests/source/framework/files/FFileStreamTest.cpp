#include "source/framework/files/FFileStream.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
constexpr int32 kWriting = 0x02;

class FFileStreamTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    char folder[] = "/tmp/varnelo-filestream-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    m_folder = folder;
  }
  void TearDown() override { std::system(("rm -rf '" + m_folder + "'").c_str()); }

  std::string File(char const* name) const { return m_folder + "/" + name; }

  // Runs python3 on a script that writes the judge's file; false when it cannot run.
  static bool Python(std::string const& script)
  {
    return std::system(("/usr/bin/python3 -c \"" + script + "\"").c_str()) == 0;
  }
  static bool Same(std::string const& a, std::string const& b)
  {
    return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
  }
  static int64 StatBlocks(std::string const& path)
  {
    FILE* pipe = popen(("stat -c %b '" + path + "'").c_str(), "r");
    if (!pipe)
      return -1;
    long long blocks = -1;
    if (std::fscanf(pipe, "%lld", &blocks) != 1)
      blocks = -1;
    pclose(pipe);
    return blocks;
  }

  std::string m_folder;
};

std::vector<char> Pattern(size_t size)
{
  std::vector<char> bytes(size);
  for (size_t i = 0; i < size; ++i)
    bytes[i] = char((i * 7 + 3) & 255);
  return bytes;
}

// The same writes, seeks, reads and truncation through a stdio handle and through a descriptor,
// each judged by cmp against the file python3 makes with the same operations.
TEST_F(FFileStreamTest, WritesSeeksReadsAndTruncatesAsPythonDoes)
{
  if (access("/usr/bin/python3", X_OK) != 0)
    GTEST_SKIP() << "skipped: package python3 missing";
  std::string const judge = File("judge.bin");
  ASSERT_TRUE(Python("f=open('" + judge +
                     "','w+b');f.write(bytes((i*7+3)&255 for i in range(100000)));f.write(b'Hello, world!');"
                     "f.seek(100007);f.write(b'W');f.seek(100000);assert f.read(5)==b'Hello';f.seek(100005);"
                     "f.write(b'_');f.truncate(100010);f.close()"));
  for (bool buffered : {true, false})
  {
    SCOPED_TRACE(buffered ? "stdio" : "descriptor");
    std::string const path = File(buffered ? "stdio.bin" : "descriptor.bin");
    auto* stream = new FFileStream(kWriting);
    if (buffered)
      stream->setStdioHandle(std::fopen(path.c_str(), "w+b"));
    else
      stream->setFileDescriptor(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644));
    std::vector<char> const pattern = Pattern(100000);
    EXPECT_EQ(stream->writeRaw(pattern.data(), int64(pattern.size())), 100000);
    EXPECT_EQ(stream->writeRaw("Hello, world!", 13), 13);
    EXPECT_EQ(stream->seek(100007, FStreamer::kSeekSet), 100007);
    EXPECT_EQ(stream->writeRaw("W", 1), 1);
    EXPECT_EQ(stream->seek(-8, FStreamer::kSeekCurrent), 100000);
    char text[8] = {};
    EXPECT_EQ(stream->readRaw(text, 5), 5);
    EXPECT_STREQ(text, "Hello");
    // A write right after a read, and a read right after that write, without a seek between.
    EXPECT_EQ(stream->writeRaw("_", 1), 1);
    std::memset(text, 0, sizeof text);
    EXPECT_EQ(stream->readRaw(text, 3), 3);
    EXPECT_STREQ(text, " Wo");
    EXPECT_EQ(stream->tell(), 100009);
    EXPECT_EQ(stream->setStreamSize(100010), kResultOk);
    int64 size = 0;
    EXPECT_EQ(stream->getStreamSize(size), kResultOk);
    EXPECT_EQ(size, 100010);
    EXPECT_EQ(stream->tell(), 100009) << "asking for the size keeps the position";
    stream->flush();
    EXPECT_EQ(stream->firstError(), 0);
    stream->rewind();
    EXPECT_EQ(stream->tell(), 0);
    stream->release();
    EXPECT_TRUE(Same(path, judge));
  }
}

TEST_F(FFileStreamTest, ReadAfterWriteWithoutSeekReadsTheNextBytes)
{
  std::string const path = File("mixed.bin");
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("0123456789", f);
    std::fclose(f);
  }
  auto* stream = new FFileStream(kWriting);
  stream->setStdioHandle(std::fopen(path.c_str(), "r+b"));
  EXPECT_EQ(stream->writeRaw("ab", 2), 2);
  char text[4] = {};
  EXPECT_EQ(stream->readRaw(text, 3), 3);
  EXPECT_STREQ(text, "234");
  stream->release();
  FILE* f = std::fopen(path.c_str(), "rb");
  char all[16] = {};
  EXPECT_EQ(std::fread(all, 1, sizeof all, f), 10u);
  std::fclose(f);
  EXPECT_STREQ(all, "ab23456789");
}

// Unbuffered writes reserve 8 MiB at a time ahead of the data and end at the exact size.
TEST_F(FFileStreamTest, UnbufferedWritesReserveInSteps)
{
  std::string const path = File("unbuffered.bin");
  int const descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0);
  bool const canReserve = fallocate(descriptor, FALLOC_FL_KEEP_SIZE, 0, 4096) == 0;
  ASSERT_EQ(ftruncate(descriptor, 0), 0);
  auto* stream = new FFileStream(kWriting | FFileStream::kUnbuffered);
  stream->setFileDescriptor(descriptor, 4096);
  int64 constexpr MiB = 1024 * 1024;
  std::vector<char> const chunk = Pattern(size_t(MiB));
  std::vector<int64> reserved;
  for (int32 i = 0; i < 20; ++i)
  {
    ASSERT_EQ(stream->writeRaw(chunk.data(), MiB), MiB);
    if (reserved.empty() || reserved.back() != stream->preallocated())
      reserved.push_back(stream->preallocated());
    if (canReserve)
    {
      // The blocks on disk cover the reservation, not just the bytes written.
      int64 const blocks = StatBlocks(path);
      ASSERT_GE(blocks * 512, stream->preallocated()) << i;
      ASSERT_LT(blocks * 512, stream->preallocated() + MiB) << i;
    }
  }
  if (canReserve)
    EXPECT_EQ(reserved, (std::vector<int64>{8 * MiB, 16 * MiB, 24 * MiB}));
  else
    EXPECT_EQ(reserved, (std::vector<int64>{0})) << "a refused reservation reserves nothing";
  int64 size = 0;
  stream->getStreamSize(size);
  EXPECT_EQ(size, 20 * MiB);
  stream->release();
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_size, 20 * MiB);
  if (!canReserve)
    GTEST_SKIP() << "skipped: the temporary folder's file system reserves nothing";
}

// A clone has its own handle and its own reference to the path: each closes and releases its own.
TEST_F(FFileStreamTest, CloneDuplicatesTheHandle)
{
  for (bool buffered : {true, false})
  {
    SCOPED_TRACE(buffered ? "stdio" : "descriptor");
    std::string const path = File(buffered ? "clone-stdio.bin" : "clone-descriptor.bin");
    auto* path_ = new CmObject;
    auto* stream = new FFileStream(kWriting);
    stream->setPath(path_);
    if (buffered)
      stream->setStdioHandle(std::fopen(path.c_str(), "w+b"));
    else
      stream->setFileDescriptor(open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644));
    stream->setByteOrder(1);
    EXPECT_EQ(stream->writeRaw("first", 5), 5);
    FFileStream* clone = stream->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->byteOrder(), 1);
    EXPECT_EQ(clone->openMode(), kWriting);
    EXPECT_EQ(clone->path(), path_);
    EXPECT_EQ(path_->getRefCount(), 3);
    if (buffered)
      EXPECT_NE(fileno(clone->stdioHandle()), fileno(stream->stdioHandle()));
    else
      EXPECT_NE(clone->fileDescriptor(), stream->fileDescriptor());
    EXPECT_EQ(clone->tell(), 5);
    stream->release();
    // The clone's handle is still open after the original closed its own.
    EXPECT_EQ(clone->writeRaw("+second", 7), 7);
    clone->flush();
    EXPECT_EQ(clone->seek(0, FStreamer::kSeekSet), 0);
    char text[16] = {};
    EXPECT_EQ(clone->readRaw(text, 12), 12);
    EXPECT_STREQ(text, "first+second");
    clone->release();
    EXPECT_EQ(path_->getRefCount(), 1);
    path_->release();
  }
}

class TRefusingObserver : public FStreamObserver
{
public:
  int32 check(void const*, int64 count) override { return count == 13 ? 1 : 0; }
  void setPosition(int32 position) override { m_position = position; }
  int32 getPosition() override { return m_position; }
  int32 m_position = 0;
};

TEST_F(FFileStreamTest, ObserverFollowsAndRefuses)
{
  std::string const path = File("observed.bin");
  auto* stream = new FFileStream(kWriting);
  stream->setStdioHandle(std::fopen(path.c_str(), "w+b"));
  TRefusingObserver observer;
  stream->setObserver(&observer);
  EXPECT_EQ(stream->writeRaw("0123456789", 10), 10);
  EXPECT_EQ(observer.m_position, 10);
  EXPECT_EQ(stream->writeRaw("refused here!", 13), -1);
  EXPECT_EQ(observer.m_position, 10);
  EXPECT_EQ(stream->tell(), 10) << "a refused transfer leaves the file alone";
  stream->seek(-4, FStreamer::kSeekCurrent);
  EXPECT_EQ(observer.m_position, 6);
  stream->seek(0, FStreamer::kSeekEnd);
  EXPECT_EQ(observer.m_position, 6) << "seeks from the end leave it";
  stream->rewind();
  EXPECT_EQ(observer.m_position, 0);
  stream->release();
}

TEST_F(FFileStreamTest, WithoutAHandle)
{
  ClassFactory* factory = ClassFactory::Instance(false);
  ASSERT_NE(factory, nullptr);
  ASSERT_EQ(factory->findClass("FFileStream"), &FFileStream::metaClass);
  EXPECT_EQ(FFileStream::metaClass.parentClass, &FStream::metaClass);
  FObject* made = AsFObject(factory->createInstance("FFileStream"));
  ASSERT_NE(made, nullptr);
  ASSERT_STREQ(made->className(), "FFileStream");
  auto* stream = static_cast<FFileStream*>(made);
  EXPECT_EQ(stream->openMode(), 0);
  char buffer[4];
  EXPECT_EQ(stream->readRaw(buffer, 4), 0);
  EXPECT_EQ(stream->writeRaw(buffer, 4), 0);
  EXPECT_EQ(stream->seek(0, FStreamer::kSeekSet), -1);
  EXPECT_EQ(stream->tell(), -1);
  int64 size = 9;
  EXPECT_EQ(stream->getStreamSize(size), kResultOk);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(stream->setStreamSize(10), kInternalError);
  // The façade's codes.
  int32 count = 5;
  EXPECT_EQ(stream->read(buffer, 0, &count), kResultFalse);
  EXPECT_EQ(stream->tell(nullptr), kInvalidArgument);
  int64 position = 0;
  EXPECT_EQ(stream->seek(0, 3, &position), kResultFalse);
  EXPECT_EQ(position, -1);

  void* sizeable = nullptr;
  ASSERT_EQ(stream->queryInterface(ISizeableStream::iid.data, &sizeable), kResultOk);
  EXPECT_EQ(sizeable, static_cast<ISizeableStream*>(stream));
  static_cast<FUnknown*>(sizeable)->release();
  void* memory = nullptr;
  EXPECT_EQ(stream->queryInterface(MakeFuid(0x0E7533ED, 0x80DA4E2B, 0x9DC36529, 0xC304A5DF).data, &memory),
            kNoInterface);
  EXPECT_EQ(stream->getRefCount(), 1);
  stream->release();
}
} // namespace
} // namespace Tolvarine
