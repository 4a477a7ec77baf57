#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/BufferPool.h"

#include "source/framework/files/FMemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace Tolvarine
{
namespace
{
CmBuffer MakeBuffer(uint32 size, uint32 fill, char const* bytes)
{
  CmBuffer buffer(size);
  if (size)
    std::memcpy(buffer.bytes(), bytes, std::min<size_t>(size, std::strlen(bytes)));
  buffer.setFillSize(fill);
  return buffer;
}

TEST(CmBufferTest, EqualityComparesTheWholeAllocationNotTheFill)
{
  struct TCase
  {
    uint32 sizeA, fillA, sizeB, fillB;
    char const* bytesB;
    bool equal;
  };
  TCase const cases[] = {
      {8, 3, 8, 5, "abcdefgh", true},  // fill sizes differ
      {8, 3, 9, 3, "abcdefgh", false}, // same bytes, other allocation
      {8, 8, 8, 8, "abcdefgX", false}, // last byte differs
      {0, 0, 0, 0, "", true},          // both empty
  };
  for (TCase const& c : cases)
  {
    CmBuffer a = MakeBuffer(c.sizeA, c.fillA, "abcdefgh");
    CmBuffer b = MakeBuffer(c.sizeB, c.fillB, c.bytesB);
    EXPECT_EQ(a.IsEqual(&b), c.equal) << c.sizeB << " " << c.bytesB;
    EXPECT_EQ(b.IsEqual(&a), c.equal);
  }
  CmBuffer a = MakeBuffer(8, 3, "abcdefgh");
  CmObject other;
  EXPECT_FALSE(a.IsEqual(&other));
  EXPECT_FALSE(a.IsEqual(nullptr));
  EXPECT_TRUE(a.IsEqual(&a));
}

TEST(CmBufferTest, WritesSizesThenTheAllocatedBytes)
{
  for (int16 order : {0, 1})
  {
    CmBuffer buffer = MakeBuffer(8, 3, "abcdefgh");
    FMemoryStream stream;
    stream.setByteOrder(order);
    ASSERT_TRUE(buffer.WriteData(&stream));
    ASSERT_EQ(stream.size(), 16);
    unsigned char const little[] = {8, 0, 0, 0, 3, 0, 0, 0};
    unsigned char const big[] = {0, 0, 0, 8, 0, 0, 0, 3};
    EXPECT_EQ(std::memcmp(stream.data(), order == 0 ? little : big, 8), 0);
    EXPECT_EQ(std::memcmp(stream.data() + 8, "abcdefgh", 8), 0);

    stream.rewind();
    CmBuffer back;
    ASSERT_TRUE(back.ReadData(&stream));
    EXPECT_EQ(back.getSize(), 8u);
    EXPECT_EQ(back.getFill(), 3u);
    EXPECT_TRUE(back.IsEqual(&buffer));
  }
}

// A damaged form leaves the buffer as it was; an announced size the stream does not back allocates
// no more than arrived.
TEST(CmBufferTest, DamagedFormsChangeNothing)
{
  struct TCase
  {
    char const* name;
    std::vector<unsigned char> bytes;
  };
  TCase const cases[] = {
      {"short size", {8, 0}},
      {"no fill", {8, 0, 0, 0}},
      {"fill beyond size", {2, 0, 0, 0, 3, 0, 0, 0, 'x', 'y'}},
      {"short data", {8, 0, 0, 0, 3, 0, 0, 0, 'a', 'b'}},
      {"huge size", {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 'a', 'b', 'c'}},
  };
  for (TCase const& c : cases)
  {
    CmBuffer buffer = MakeBuffer(4, 2, "wxyz");
    std::vector<unsigned char> bytes = c.bytes;
    FMemoryStream stream(bytes.data(), int32(bytes.size()));
    EXPECT_FALSE(buffer.ReadData(&stream)) << c.name;
    EXPECT_EQ(buffer.getSize(), 4u) << c.name;
    EXPECT_EQ(buffer.getFill(), 2u) << c.name;
    EXPECT_EQ(std::memcmp(buffer.bytes(), "wxyz", 4), 0) << c.name;
  }
  // An empty form empties the buffer.
  unsigned char empty[] = {0, 0, 0, 0, 0, 0, 0, 0};
  FMemoryStream stream(empty, sizeof empty);
  CmBuffer buffer = MakeBuffer(4, 2, "wxyz");
  ASSERT_TRUE(buffer.ReadData(&stream));
  EXPECT_EQ(buffer.getSize(), 0u);
  EXPECT_EQ(buffer.ptr(), nullptr);
}

TEST(CmBufferTest, ClonesAndRecordCreateBuffers)
{
  CmBuffer buffer = MakeBuffer(8, 3, "abcdefgh");
  buffer.setStep(16);
  CmBuffer* clone = buffer.Clone();
  EXPECT_EQ(clone->getSize(), 8u);
  EXPECT_EQ(clone->getFill(), 3u);
  EXPECT_EQ(clone->getStep(), 16u);
  EXPECT_NE(clone->bytes(), buffer.bytes());
  EXPECT_TRUE(clone->IsEqual(&buffer));
  EXPECT_EQ(clone->getRefCount(), 1);
  clone->release();

  FUnknown* made = ClassFactory::Instance(false)->createInstance("CmBuffer");
  ASSERT_NE(made, nullptr);
  auto* object = static_cast<CmObject*>(made);
  EXPECT_TRUE(object->isTypeOf("CmBuffer", false));
  EXPECT_TRUE(object->isTypeOf("CmObject", true));
  EXPECT_EQ(object->GetMetaClass(), &CmBuffer::metaClass);
  EXPECT_EQ(static_cast<CmBuffer*>(object)->getSize(), 0u);
  made->release();
}

TEST(BufferPoolTest, HandsOutTheFirstBlockLargeEnough)
{
  struct TCase
  {
    std::vector<uint32> pooled;
    uint32 wanted;
    uint32 got;               // the buffer's allocation afterwards
    std::vector<uint32> left; // the pooled sizes afterwards
  };
  TCase const cases[] = {
      {{50, 200}, 100, 200, {50}}, {{50}, 100, 100, {50}}, {{300, 200}, 100, 300, {200}}, {{}, 10, 10, {}},
      {{50}, 0, 0, {50}},
  };
  for (TCase const& c : cases)
  {
    BufferPool pool;
    std::vector<uint8_t*> blocks;
    for (uint32 size : c.pooled)
    {
      Buffer block(size);
      blocks.push_back(block.bytes());
      pool.Recycle(block);
      EXPECT_EQ(block.ptr(), nullptr);
    }
    Buffer buffer;
    pool.Acquire(buffer, c.wanted);
    EXPECT_EQ(buffer.getSize(), c.got) << c.wanted;
    EXPECT_EQ(pool.CountPooled(), int32(c.left.size())) << c.wanted;
    // What is left is what the next acquisitions find, in order.
    for (uint32 size : c.left)
    {
      Buffer next;
      pool.Acquire(next, 1);
      EXPECT_EQ(next.getSize(), size);
    }
  }
}

TEST(BufferPoolTest, AllocatedBuffersAreResizedRecycleAndTrim)
{
  BufferPool pool;
  Buffer big(500);
  pool.Recycle(big);
  Buffer owned(20);
  pool.Acquire(owned, 100);
  EXPECT_EQ(owned.getSize(), 100u);
  EXPECT_EQ(pool.CountPooled(), 1);

  Buffer empty;
  pool.Recycle(empty);
  EXPECT_EQ(pool.CountPooled(), 1);

  for (uint32 size : {10u, 20u, 30u})
  {
    Buffer block(size);
    pool.Recycle(block);
  }
  EXPECT_EQ(pool.CountPooled(), 4);
  pool.Trim(-1);
  EXPECT_EQ(pool.CountPooled(), 4);
  pool.Trim(2);
  EXPECT_EQ(pool.CountPooled(), 2);
  Buffer first;
  pool.Acquire(first, 1);
  EXPECT_EQ(first.getSize(), 500u);
  pool.Trim(0);
  EXPECT_EQ(pool.CountPooled(), 0);
}

// Four threads take and give back blocks; no block is ever held by two of them at once.
TEST(BufferPoolTest, FourThreadsNeverHoldOneBlockTwice)
{
  BufferPool pool;
  std::mutex heldLock;
  std::set<void*> held;
  bool twice = false;
  auto work = [&](uint32 seed)
  {
    for (int i = 0; i < 10000; ++i)
    {
      Buffer buffer;
      pool.Acquire(buffer, 16 + (seed * 7 + uint32(i)) % 64);
      {
        std::lock_guard<std::mutex> guard(heldLock);
        twice |= !held.insert(buffer.ptr()).second;
      }
      buffer.bytes()[0] = uint8_t(i);
      {
        std::lock_guard<std::mutex> guard(heldLock);
        held.erase(buffer.ptr());
      }
      pool.Recycle(buffer);
      if (i % 1000 == 999)
        pool.Trim(8);
    }
  };
  std::vector<std::thread> threads;
  for (uint32 t = 0; t < 4; ++t)
    threads.emplace_back(work, t);
  for (std::thread& thread : threads)
    thread.join();
  EXPECT_FALSE(twice);
  EXPECT_GE(pool.CountPooled(), 1);
}
} // namespace
} // namespace Tolvarine
