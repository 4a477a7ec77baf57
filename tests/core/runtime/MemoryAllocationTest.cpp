#include "core/runtime/MemoryAllocation.h"

#include <gtest/gtest.h>

TEST(MemoryAllocation, ZeroSizesAllocateNothing)
{
  EXPECT_EQ(malloc_ex(0), nullptr);
  EXPECT_EQ(realloc_ex(nullptr, 0), nullptr);
  void* p = malloc_ex(16);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(realloc_ex(p, 0), nullptr); // frees p
}
