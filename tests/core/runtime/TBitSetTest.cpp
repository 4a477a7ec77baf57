/*
 * Exercises the bit set's storage, negation, set algebra and equality, then the character set
 * built on top of it. Equality compares both the bit count and the stored bytes, spare ones
 * included, which is why several tests compare whole sets instead of single bits.
 */
#include "core/runtime/TBitSet.h"
#include "core/runtime/TCharSet.h"

#include <gtest/gtest.h>

TEST(TBitSet, SizingAndBitPlaces)
{
  // A set sized for 0 bits still has room for bit 0.
  TBitSet none(0);
  EXPECT_TRUE(none.IsEmpty());
  none.Enable(0);
  EXPECT_TRUE(none.IsSet(0));

  // Bit 8 is the first one of the second byte. Index 0 checks that it did not land in the first
  // byte, and index 11 (8 + 3) that bit 3 is not mirrored there.
  TBitSet nine(9);
  nine.Enable(8);
  EXPECT_TRUE(nine.IsSet(8));
  EXPECT_FALSE(nine.IsSet(7));
  EXPECT_FALSE(nine.IsSet(0));
  nine.Set(3, true);
  EXPECT_TRUE(nine.IsSet(3));
  EXPECT_FALSE(nine.IsSet(2));
  EXPECT_FALSE(nine.IsSet(11));
  nine.Disable(8);
  nine.Set(3, false);
  EXPECT_TRUE(nine.IsEmpty());
}

TEST(TBitSet, NegationCoversTheSpareBytes)
{
  TBitSet set(8);
  TBitSet const inverted = ~set;
  set.Negate();
  EXPECT_FALSE(set.IsEmpty());
  EXPECT_TRUE(set == inverted);
  // The spare bytes were negated too: the set differs from one with only its eight bits on.
  TBitSet eight(8);
  for (int i = 0; i < 8; ++i)
    eight.Enable(i);
  EXPECT_FALSE(set == eight);
  set.Negate();
  EXPECT_TRUE(set.IsEmpty());
}

TEST(TBitSet, AlgebraAndEquality)
{
  TBitSet a(64), b(64);
  a.Enable(1);
  a.Enable(40);
  b.Enable(40);
  b.Enable(63);
  TBitSet const both = a & b;
  TBitSet const either = a | b;
  EXPECT_TRUE(both.IsSet(40));
  EXPECT_FALSE(both.IsSet(1));
  EXPECT_FALSE(both.IsSet(63));
  EXPECT_TRUE(either.IsSet(1) && either.IsSet(40) && either.IsSet(63));

  TBitSet c(a);
  EXPECT_TRUE(c == a);
  c &= b;
  EXPECT_TRUE(c == both);
  c = either;
  EXPECT_TRUE(c == either);
  // Self-assignment must leave the content as it was.
  c = c;
  EXPECT_TRUE(c == either);

  EXPECT_FALSE(TBitSet(8) == TBitSet(9));
  EXPECT_FALSE(TBitSet(7) == TBitSet(8)); // same storage, different bit counts
}

// A smaller right operand must not be read past its storage.
TEST(TBitSet, SmallerOperandCountsAsZeroBeyondItsEnd)
{
  TBitSet big(64), small(8);
  big.Negate();
  small.Enable(2);
  // OR with the short set adds only bit 2, which big has already; the AND below clears bit 20
  // because small has no byte there.
  TBitSet ored = big;
  ored |= small;
  EXPECT_TRUE(ored == big);
  big &= small;
  EXPECT_TRUE(big.IsSet(2));
  EXPECT_FALSE(big.IsSet(20));
}

TEST(TBitSet, ResetAndInit)
{
  TBitSet set(16);
  set.Enable(3);
  set.Reset();
  TBitSet copy(set);
  // Init both resizes and clears: bit 19 did not exist in the 16-bit set, and the old bit 3 does
  // not come back.
  set.Init(20);
  EXPECT_TRUE(set.IsEmpty());
  set.Enable(19);
  EXPECT_TRUE(set.IsSet(19));
  EXPECT_FALSE(set.IsSet(3));
  EXPECT_FALSE(set == TBitSet(16));
}

TEST(TCharSet, MembersFromText)
{
  TCharSet const ab("ab");
  for (int i = 0; i < 256; ++i)
    EXPECT_EQ(ab.IsSet(i), i == 97 || i == 98) << i;

  // Codes from 128 up are negative where char is signed, so they must be turned into 128 to 255
  // before indexing. The closing 0 ends the text and is not a member.
  char const high[] = {char(200), char(128), 0};
  TCharSet const h(high);
  EXPECT_TRUE(h.IsSet(200));
  EXPECT_TRUE(h.IsSet(128));
  EXPECT_FALSE(h.IsSet(0));

  TCharSet const copy(static_cast<TBitSet const&>(ab));
  EXPECT_TRUE(copy == ab);
  EXPECT_TRUE(TCharSet().IsEmpty());
}
