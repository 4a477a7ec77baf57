// The dither and leveler parameter blocks at their edges: truncation that saturates, the bits the
// text snaps to, texts of any float within the caller's buffer, and indexes outside the block.
#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TLevelerPlugin.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace
{
// The buffer holds 80 characters, so count must not exceed that. Its first content shows up in the
// comparison if no text is written.
std::string Text(TOpcodes& block, int index, int count = 80)
{
  char buffer[80] = "untouched";
  block.GetParameterData(index, buffer, count);
  return buffer;
}
} // namespace

TEST(MasteringBlocks, DitherValuesTruncateAndSaturate)
{
  // Fractions are cut towards zero, so -3.7 gives -3; NaN gives 0, and values beyond an int end at
  // its limits.
  struct Case
  {
    double value;
    int stored;
  } const cases[] = {{17.9, 17},
                     {-3.7, -3},
                     {std::nan(""), 0},
                     {2147483648.0, 2147483647},
                     {-1e30, -2147483647 - 1},
                     {INFINITY, 2147483647}};
  for (Case const& c : cases)
  {
    DitherOpcodes block;
    block.SetParameter(1, c.value);
    EXPECT_EQ(block.values[1], c.stored) << c.value;
  }
  DitherOpcodes block;
  block.SetParameter(0, 17.9);
  // The stored number stays 17, while the text and the value read back both snap to 20 bits.
  EXPECT_EQ(block.values[0], 17);
  EXPECT_EQ(Text(block, 0), "20 Bits ");
  EXPECT_EQ(block.GetParameter(0), 20.0);
  block.SetParameter(1, -3);
  EXPECT_EQ(Text(block, 1), "  OFF  ");
  block.SetParameter(3, 5);
  EXPECT_EQ(Text(block, 3), " ON ");
}

TEST(MasteringBlocks, LevelerTextsFitTheBuffer)
{
  TLevelerOpcodes block;
  // Unlinks the channels first; while they are linked, parameter 1 reads LINKED and not its
  // number.
  block.SetParameter(2, 0.0);
  // The value is kept as a float, so 1e30 prints the digits of the nearest float. With a count of
  // 8 the text is cut to seven characters and the closing zero.
  struct Case
  {
    double right;
    int count;
    std::string text;
  } const cases[] = {{-3.25, 80, "-3.25"},
                     {1e30, 80, "1000000015047466219876688855040.00"},
                     {-FLT_MAX, 80, "-340282346638528859811704183484516925440.00"},
                     {1e30, 8, "1000000"}};
  for (Case const& c : cases)
  {
    block.SetParameter(1, c.right);
    EXPECT_EQ(Text(block, 1, c.count), c.text) << c.right;
  }
  block.SetParameter(0, 20.0);
  EXPECT_EQ(block.values[0], 20.0f);
  block.SetParameter(2, 0.5);
  EXPECT_EQ(Text(block, 1), "LINKED");
  EXPECT_EQ(Text(block, 2), "ON");
  // The link switches at 0.5: that value is on, 0.49 is off.
  block.SetParameter(2, 0.49);
  EXPECT_EQ(Text(block, 2), "OFF");
}

TEST(MasteringBlocks, IndexesOutsideTheBlockChangeNothing)
{
  DitherOpcodes dither;
  TLevelerOpcodes leveler;
  for (TOpcodes* block : {static_cast<TOpcodes*>(&dither), static_cast<TOpcodes*>(&leveler)})
  {
    // Clearing one mark beforehand lets the loop show that a refused index neither sets nor clears
    // marks.
    block->MarkUnset(1);
    for (int index : {-1, 4, 100})
    {
      block->SetParameter(index, 9);
      EXPECT_EQ(block->GetParameter(index), 0.0);
      EXPECT_EQ(block->GetParameterKey(index), nullptr);
    }
    EXPECT_TRUE(block->IsMarked(0));
    EXPECT_FALSE(block->IsMarked(1));
  }
  // The defaults, 16 bits and a linked leveler, are still there after the refused writes.
  EXPECT_EQ(dither.values[0], 16);
  EXPECT_EQ(leveler.values[2], 1.0f);
}
