/*
 * Checks the copy constructor of TBuffer: an owning buffer is duplicated, a non-owning one shares
 * its pointer, and one without data gives an empty copy.
 */
#include "core/runtime/TBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TBuffer, CopyOfAnOwningBufferOwnsItsOwnData)
{
  TBuffer<char> source;
  source.owns = 1;
  source.data = new char[10];
  source.size = 10;
  source.count = 7;
  std::memcpy(source.data, "0123456789", 10);

  TBuffer<char> copy(source);
  EXPECT_TRUE(copy.owns);
  ASSERT_NE(copy.data, nullptr);
  EXPECT_NE(copy.data, source.data);
  EXPECT_EQ(copy.size, 10);
  EXPECT_EQ(copy.count, 7);
  // All ten bytes are copied, although count says that only seven are in use.
  EXPECT_EQ(std::memcmp(copy.data, "0123456789", 10), 0);
  source.data[0] = 'x';
  EXPECT_EQ(copy.data[0], '0');
}

TEST(TBuffer, CopyOfANonOwningBufferSharesTheData)
{
  float external[4] = {1, 2, 3, 4};
  TBuffer<float> source;
  source.owns = 0;
  source.data = external;
  source.size = 4;
  source.count = 2;

  TBuffer<float> copy(source);
  EXPECT_FALSE(copy.owns);
  EXPECT_EQ(copy.data, external);
  EXPECT_EQ(copy.size, 4);
  EXPECT_EQ(copy.count, 2);
}

TEST(TBuffer, CopyWithoutDataIsEmpty)
{
  TBuffer<int> source;
  // Count and size without data are inconsistent on purpose; the copy must reset both to 0 instead
  // of taking them over.
  source.count = 5;
  source.size = 9;
  TBuffer<int> copy(source);
  EXPECT_EQ(copy.data, nullptr);
  EXPECT_EQ(copy.size, 0);
  EXPECT_EQ(copy.count, 0);
}
