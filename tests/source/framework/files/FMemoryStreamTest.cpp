#include "source/framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Tolvarine
{
namespace
{
std::vector<char> Pattern(int64 size)
{
  std::vector<char> bytes(static_cast<size_t>(size));
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i * 7 + 3);
  return bytes;
}

FMemoryStream* Filled(int64 size)
{
  auto* stream = new FMemoryStream;
  std::vector<char> const bytes = Pattern(size);
  EXPECT_EQ(stream->writeRaw(bytes.data(), size), size);
  return stream;
}

// Each edge case of the memory stream: a prepared stream, one operation, what it answers and where
// it leaves the stream.
TEST(FMemoryStreamTest, EdgeCases)
{
  struct TCase
  {
    char const* what;
    int64 size;     // bytes written first (the stream then stands at their end)
    int64 position; // where it is set before the operation
    std::function<int64(FMemoryStream&)> operation;
    int64 result;
    int64 positionAfter;
    int64 sizeAfter;
  };
  char buffer[16] = {};
  std::vector<TCase> const cases = {
      {"read 10 at 95 of 100", 100, 95, [&](FMemoryStream& s) { return s.readRaw(buffer, 10); }, 5, 100, 100},
      {"read at the end", 100, 100, [&](FMemoryStream& s) { return s.readRaw(buffer, 10); }, 0, 100, 100},
      {"read past the end", 100, 150, [&](FMemoryStream& s) { return s.readRaw(buffer, 10); }, 0, 100, 100},
      {"read at a negative position", 100, -4, [&](FMemoryStream& s) { return s.readRaw(buffer, 4); }, 0, -4,
       100},
      {"read of 0", 100, 0, [&](FMemoryStream& s) { return s.readRaw(buffer, 0); }, 0, 0, 100},
      {"write at a negative position", 100, -4, [&](FMemoryStream& s) { return s.writeRaw(buffer, 4); }, 0,
       -4, 100},
      {"write past the end leaves a gap", 10, 20, [&](FMemoryStream& s) { return s.writeRaw(buffer, 4); }, 4,
       24, 24},
      {"seek end with a positive offset", 100, 3, [](FMemoryStream& s) { return s.seek(5, 2); }, 100, 100,
       100},
      {"seek end back", 100, 3, [](FMemoryStream& s) { return s.seek(-10, 2); }, 90, 90, 100},
      {"seek mode 5", 100, 42, [](FMemoryStream& s) { return s.seek(7, 5); }, 42, 42, 100},
      {"seek below 0 is kept", 100, 0, [](FMemoryStream& s) { return s.seek(-3, 1); }, -3, -3, 100},
      {"set size 0 frees", 100, 50, [](FMemoryStream& s) { return s.setStreamSize(0); }, kResultOk, 0, 0},
      {"set size grows", 100, 50, [](FMemoryStream& s) { return s.setStreamSize(5000); }, kResultOk, 50,
       5000},
  };
  for (TCase const& c : cases)
  {
    FMemoryStream* s = Filled(c.size);
    s->seek(c.position, FStreamer::kSeekSet);
    EXPECT_EQ(c.operation(*s), c.result) << c.what;
    EXPECT_EQ(s->tell(), c.positionAfter) << c.what;
    EXPECT_EQ(s->size(), c.sizeAfter) << c.what;
    EXPECT_EQ(s->allocated() % FMemoryStream::kBlockStep, 0) << c.what;
    EXPECT_LE(s->size(), s->allocated()) << c.what;
    s->release();
  }
}

TEST(FMemoryStreamTest, GrowsInBlocksOf4096)
{
  FMemoryStream s;
  std::vector<int64> blocks;
  for (int32 i = 0; i < 3 * 4096 + 1; ++i)
  {
    char const byte = char(i);
    ASSERT_EQ(s.writeRaw(&byte, 1), 1);
    if (blocks.empty() || blocks.back() != s.allocated())
      blocks.push_back(s.allocated());
  }
  EXPECT_EQ(blocks, (std::vector<int64>{4096, 8192, 12288, 16384}));
  EXPECT_EQ(s.size(), 3 * 4096 + 1);
  // The block never shrinks while a size is left.
  s.setSize(10);
  EXPECT_EQ(s.allocated(), 16384);
  EXPECT_EQ(s.size(), 10);
}

TEST(FMemoryStreamTest, CallerMemoryIsNeverGrown)
{
  char memory[64];
  std::memset(memory, 'm', sizeof memory);
  FMemoryStream s(memory, 64);
  EXPECT_FALSE(s.ownsMemory());
  EXPECT_EQ(s.size(), 64);
  std::vector<char> const bytes = Pattern(64);
  EXPECT_EQ(s.writeRaw(bytes.data(), 64), 64);
  EXPECT_EQ(std::memcmp(memory, bytes.data(), 64), 0);
  EXPECT_TRUE(s.isValid());
  // Within the caller's size it may shrink and grow again.
  s.setSize(10);
  EXPECT_EQ(s.size(), 10);
  s.seek(0, FStreamer::kSeekSet);
  EXPECT_EQ(s.writeRaw(bytes.data(), 64), 64);
  char const one = 'x';
  EXPECT_EQ(s.writeRaw(&one, 1), 0);
  EXPECT_TRUE(s.allocationError());
  EXPECT_FALSE(s.isValid());
  s.seek(0, FStreamer::kSeekSet);
  EXPECT_EQ(s.writeRaw(&one, 1), 0) << "once set, writes do nothing";
  EXPECT_EQ(s.setStreamSize(8), kInternalError);
  EXPECT_EQ(s.data(), memory);
}

TEST(FMemoryStreamTest, IBStreamFacade)
{
  FMemoryStream* s = Filled(100);
  IBStream* b = s;
  char buffer[8];
  int32 count = 77;
  EXPECT_EQ(b->read(buffer, 0, &count), kResultFalse);
  EXPECT_EQ(count, 77) << "a failed read leaves the count";
  EXPECT_EQ(b->tell(nullptr), kInvalidArgument);
  int64 position = -5;
  EXPECT_EQ(b->seek(12, 3, &position), kResultOk) << "mode 3 is taken as 0";
  EXPECT_EQ(position, 12);
  EXPECT_EQ(b->tell(&position), kResultOk);
  EXPECT_EQ(position, 12);
  EXPECT_EQ(b->read(buffer, 8, &count), kResultOk);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(b->seek(0, IBStream::kIBSeekEnd, nullptr), kResultOk);
  EXPECT_EQ(b->read(buffer, 8, &count), kResultFalse);
  EXPECT_EQ(b->write(buffer, 8, &count), kResultOk);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(b->seek(-200, IBStream::kIBSeekCur, &position), kResultFalse);
  EXPECT_EQ(position, -92);
  int64 size = 0;
  EXPECT_EQ(s->getStreamSize(size), kResultOk);
  EXPECT_EQ(size, 108);
  s->release();
}

TEST(FMemoryStreamTest, InterfacesAndRecords)
{
  FMemoryStream* s = new FMemoryStream;
  for (FUID const& iid :
       {IBStream::iid, IMemoryStream::iid, ISizeableStream::iid, FObject::iid, FUnknown::iid})
  {
    void* answer = nullptr;
    ASSERT_EQ(s->queryInterface(iid.data, &answer), kResultOk);
    ASSERT_NE(answer, nullptr);
    static_cast<FUnknown*>(answer)->release();
  }
  void* none = nullptr;
  EXPECT_EQ(s->queryInterface(IDependent::iid.data, &none), kResultOk);
  static_cast<FUnknown*>(none)->release();
  EXPECT_EQ(s->getRefCount(), 1);
  EXPECT_TRUE(s->isTypeOf("FStream", true));
  EXPECT_TRUE(s->isTypeOf("CmObject", true));
  EXPECT_FALSE(s->isTypeOf("FStream", false));
  EXPECT_EQ(s->GetMetaClass(), &FMemoryStream::metaClass);
  s->release();

  ClassFactory* factory = ClassFactory::Instance(false);
  ASSERT_NE(factory, nullptr);
  MetaClass* stream = factory->findClass("FStream");
  ASSERT_EQ(stream, &FStream::metaClass);
  EXPECT_EQ(stream->createFunction, nullptr);
  EXPECT_EQ(stream->parentClass, &CmObject::metaClass);
  EXPECT_EQ(factory->findClass("FMemoryStream")->parentClass, &FStream::metaClass);

  FObject* made = AsFObject(factory->createInstance("FMemoryStream"));
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->className(), "FMemoryStream");
  EXPECT_EQ(made->getRefCount(), 1);
  made->release();

  // The unnamed record by interface ID hands out the IMemoryStream side of a new stream.
  FUnknown* byId = factory->createInstance(IMemoryStream::iid);
  ASSERT_NE(byId, nullptr);
  FObject* object = AsFObject(byId);
  ASSERT_NE(object, nullptr);
  EXPECT_STREQ(object->className(), "FMemoryStream");
  EXPECT_EQ(static_cast<void*>(byId),
            static_cast<void*>(static_cast<IMemoryStream*>(static_cast<FMemoryStream*>(object))));
  byId->release();
}

TEST(FMemoryStreamTest, CopiesBetweenStreams)
{
  FMemoryStream* source = Filled(3000);
  source->seek(1000, FStreamer::kSeekSet);
  FMemoryStream target;
  EXPECT_TRUE(target.readFrom(source, 1500));
  EXPECT_EQ(source->tell(), 2500);
  EXPECT_EQ(target.size(), 1500);
  std::vector<char> const bytes = Pattern(3000);
  EXPECT_EQ(std::memcmp(target.data(), bytes.data() + 1000, 1500), 0);

  // A shorter source gives what it had and false.
  FMemoryStream shortTarget;
  EXPECT_FALSE(shortTarget.readFrom(source, 900));
  EXPECT_EQ(source->tell(), 3000);
  EXPECT_EQ(shortTarget.tell(), 500);
  EXPECT_EQ(std::memcmp(shortTarget.data(), bytes.data() + 2500, 500), 0);

  // writeTo starts from the beginning, whatever the position.
  FMemoryStream copy;
  EXPECT_TRUE(source->writeTo(&copy));
  EXPECT_EQ(copy.size(), 3000);
  EXPECT_EQ(std::memcmp(copy.data(), bytes.data(), 3000), 0);

  // Clone: an owning copy standing at its end, in the same byte order.
  source->setByteOrder(1);
  FMemoryStream* clone = source->Clone();
  EXPECT_TRUE(clone->ownsMemory());
  EXPECT_EQ(clone->tell(), 3000);
  EXPECT_EQ(clone->byteOrder(), 1);
  EXPECT_NE(clone->data(), source->data());
  EXPECT_EQ(std::memcmp(clone->data(), bytes.data(), 3000), 0);
  clone->release();
  source->release();
}

TEST(FMemoryStreamTest, DataFormRoundTripsAndDistrustsItsCount)
{
  FMemoryStream empty;
  FMemoryStream out;
  EXPECT_TRUE(empty.WriteData(&out));
  EXPECT_EQ(out.size(), 4);
  EXPECT_EQ(std::string(out.data(), 4), std::string(4, '\0'));

  // A count of 0 leaves the stream as it is.
  FMemoryStream* kept = Filled(10);
  out.rewind();
  EXPECT_TRUE(kept->ReadData(&out));
  EXPECT_EQ(kept->size(), 10);
  kept->release();

  FMemoryStream* big = Filled(200000);
  FMemoryStream archive;
  EXPECT_TRUE(big->WriteData(&archive));
  EXPECT_EQ(archive.size(), 200004);
  archive.rewind();
  FMemoryStream back;
  EXPECT_TRUE(back.ReadData(&archive));
  EXPECT_EQ(back.size(), 200000);
  EXPECT_EQ(back.tell(), 0);
  EXPECT_EQ(std::memcmp(back.data(), big->data(), 200000), 0);
  big->release();

  struct TCase
  {
    char const* what;
    std::vector<uint8> bytes;
    int64 allocatedAtMost;
  };
  TCase const cases[] = {
      {"2 GiB announced, nothing behind", {0xFF, 0xFF, 0xFF, 0x7F}, 0},
      {"70000 announced, 10 behind", {0x70, 0x11, 0x01, 0x00, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 65536},
      {"negative", {0x00, 0x00, 0x00, 0x80}, 0},
      {"short count", {0x01, 0x00}, 0},
  };
  for (TCase const& c : cases)
  {
    std::vector<uint8> bytes = c.bytes;
    FMemoryStream hostile(bytes.data(), int32(bytes.size()));
    FMemoryStream target;
    EXPECT_FALSE(target.ReadData(&hostile)) << c.what;
    EXPECT_LE(target.allocated(), c.allocatedAtMost) << c.what;
  }
}
} // namespace
} // namespace Tolvarine
