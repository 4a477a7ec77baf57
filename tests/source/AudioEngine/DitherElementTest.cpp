// The dither element through the opcode protocol: its block (texts, ranges, truncation), how
// parameters reach the processing state, and exact samples out of a running element.
#include "AllocationHooks.h"
#include "DitherRun.h"
#include "ElementChain.h"

#include "source/AudioEngine/Dither.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace
{

// A dither element in a chain of its own, already open after construction. Parameters go in and
// out through opcode blocks, and samples through the chain. Noise and filter state live on between
// runs, so tests that expect exact samples use a fresh fixture.
struct TDitherFixture
{
  explicit TDitherFixture(int rate = 44100, int channels = 1)
  {
    handle = chain.Add(CreateDitherElement(&TElementChain::Callback, &chain, nullptr));
    element = static_cast<Dither*>(handle->element);
    EXPECT_EQ(chain.Open(rate, channels), 0);
  }

  // Applies the values given (index, value) through a block, as an editor would.
  void Apply(std::initializer_list<std::pair<int, double>> values)
  {
    // All four parameters are marked as unset first and only those given are then set, so the
    // element keeps its values for the rest. The other way round, the marking would undo the
    // values just set.
    DitherOpcodes block;
    block.targetIndex = TOpcodes::ETargetMarked;
    for (int i = 0; i < 4; ++i)
      block.MarkUnset(i);
    for (auto const& v : values)
      block.SetParameter(v.first, v.second);
    handle->SetOpcodes(block.GetRef(), -1);
  }

  int Read(int index)
  {
    DitherOpcodes block;
    handle->GetOpcodes(block.GetRef(), index);
    return block.values[index];
  }

  // Takes and returns samples in units of the 16-bit step, so expected values read as whole
  // numbers. The old output is cleared first, so only this run comes back, and the single channel
  // needs a fixture opened with one.
  std::vector<double> RunLsb(std::vector<double> const& lsb)
  {
    chain.output.clear();
    TChannels in(1);
    for (double v : lsb)
      in[0].push_back(static_cast<float>(v * kLsb16));
    chain.Run(in);
    std::vector<double> out;
    for (float v : chain.output[0])
      out.push_back(static_cast<double>(v) / kLsb16);
    return out;
  }

  TElementChain chain;
  TPlugin* handle;
  Dither* element;
};

// The buffer is filled with 'x' beforehand, so a text can only end where GetParameterData wrote
// the zero itself.
std::string Text(DitherOpcodes& block, int index, int count = 79)
{
  char buffer[80];
  std::memset(buffer, 'x', sizeof buffer);
  block.GetParameterData(index, buffer, count);
  return buffer;
}
} // namespace

TEST(DitherElement, BlockDefaultsRangesAndTexts)
{
  DitherOpcodes block;
  EXPECT_EQ(block.GetPluginRef().GetName(), "Dither & NoiseShaping");
  EXPECT_EQ(block.GetPluginRef().GetKind(), 3);
  EXPECT_EQ(std::vector<int>(block.values, block.values + 4), (std::vector<int>{16, 1, 3, 0}));
  EXPECT_STREQ(block.GetParameterKey(3), "active");
  EXPECT_EQ(block.GetParameterKey(4), nullptr);
  TParameterRange bits, active;
  block.GetParameterRange(0, &bits);
  block.GetParameterRange(3, &active);
  EXPECT_EQ(bits.kind, 7);
  EXPECT_EQ(bits.minimum, 8);
  EXPECT_EQ(bits.maximum, 24);
  EXPECT_EQ(bits.step, 4);
  EXPECT_EQ(bits.flagB, 0);
  EXPECT_EQ(active.flagB, 1);
  EXPECT_EQ(block.GetParameterDataSize(0, nullptr, nullptr), 0);

  // 14.9 is cut to 14, not rounded. Asking for the text then moves it to the 4-bit grid and writes
  // it back: 14 lies midway between 12 and 16 and becomes 16. Reading a text can thus change the
  // block.
  block.SetParameter(0, 14.9);
  EXPECT_EQ(block.values[0], 14);
  EXPECT_EQ(Text(block, 0), "16 Bits ");
  EXPECT_EQ(block.values[0], 16);
  EXPECT_FALSE(block.IsMarked(0));
  // Values beyond a range show the text of its nearest end: 3 bits read as 8 and 99 as 24, while
  // 19 moves to the grid point 20.
  struct Case
  {
    int index;
    int value;
    char const* text;
  } const cases[] = {{0, 3, " 8 Bits "}, {0, 12, "12 Bits "}, {0, 19, "20 Bits "}, {0, 99, "24 Bits "},
                     {1, -1, "  OFF  "}, {1, 1, " Type 1 "},  {1, 5, " Type 2 "},  {2, 0, "  OFF  "},
                     {2, 2, " Type 2 "}, {2, 7, " Type 3 "},  {3, 0, "  OFF  "},   {3, 1, " ON "}};
  for (auto const& c : cases)
  {
    block.SetParameter(c.index, c.value);
    EXPECT_EQ(Text(block, c.index), c.text) << c.index << " " << c.value;
  }
  // A clone carries the values and the reference.
  block.SetParameter(1, 2);
  TRefOpcodes* clone = block.Clone();
  EXPECT_EQ(static_cast<DitherOpcodes*>(clone->opcodes)->values[1], 2);
  EXPECT_EQ(clone->ref, DitherPluginRef());
  EXPECT_EQ(clone->count, 4);
  clone->opcodes->Release();
  // At most count bytes, the zero included.
  block.SetParameter(0, 16);
  // Three characters and the zero fill 4 bytes. With a count of 1 only the zero fits.
  EXPECT_EQ(Text(block, 0, 4), "16 ");
  EXPECT_EQ(Text(block, 0, 1), "");
}

TEST(DitherElement, InactivePassesSamplesUnchanged)
{
  TDitherFixture f;
  // The element is inactive by default. 1.7 lies beyond full scale and must not be clipped.
  TChannels const in{{0.3f, -0.123456f, 1.7f}};
  f.chain.Run(in);
  EXPECT_EQ(f.chain.output, in);
}

TEST(DitherElement, PlainRoundsToTheSixteenBitGrid)
{
  TDitherFixture f;
  f.Apply({{3, 1}, {1, 0}, {2, 0}});
  // Halves round away from zero, so -0.5 gives -1. 1.2 * 32768 = 39321.6 becomes 39322, which
  // shows that values beyond full scale are rounded but not clipped.
  EXPECT_EQ(f.RunLsb({0.50001, -0.5, 0.49999, 1.2 * 32768, -1.7 * 32768}),
            (std::vector<double>{1, -1, 0, 39322, -55706}));
}

TEST(DitherElement, NoisesAndShapingThroughTheBlock)
{
  {
    TDitherFixture f;
    f.Apply({{3, 1}, {1, 1}, {2, 0}});
    // Exact values for silence are possible because the noise sequence of a fresh element repeats.
    // Each case therefore has its own fixture.
    EXPECT_EQ(f.RunLsb({0, 0, 0, 0}), (std::vector<double>{1, -1, 0, 0}));
  }
  {
    TDitherFixture f;
    f.Apply({{3, 1}, {1, 2}, {2, 0}});
    EXPECT_EQ(f.RunLsb({0, 0, 0, 0}), (std::vector<double>{1, 0, -2, 0}));
  }
  {
    TDitherFixture f;
    f.Apply({{3, 1}, {1, 0}, {2, 1}});
    // Rounded alone, 0.3 would give 0 each time. The ones appear because the rounding error is
    // carried into later samples.
    EXPECT_EQ(f.RunLsb(std::vector<double>(8, 0.3)), (std::vector<double>{0, 1, 0, 0, 1, 0, 0, 1}));
  }
  {
    // Eight bits.
    TDitherFixture f;
    f.Apply({{3, 1}, {1, 0}, {2, 0}, {0, 8}});
    f.chain.Run(TChannels{{0.2f, 0.004f}});
    // The 8-bit step is 1/128: 0.2 * 128 = 25.6 becomes 26, or 0.203125, and 0.004 * 128 = 0.512
    // becomes 1, or 0.0078125.
    EXPECT_EQ(f.chain.output[0], (std::vector<float>{0.203125f, 0.0078125f}));
  }
}

TEST(DitherElement, ShapingOnlyAtItsTwoRates)
{
  // What a fresh processor gives for a routine and a loaded filter: the element, opened alike, must
  // give the same samples.
  std::vector<double> in;
  for (int i = 0; i < 48; ++i)
    in.push_back(0.41 * i - 7.3);
  auto expected = [&in](EDitherRoutine routine, int rate, int noiseSet, int shape)
  { return RunLsb(routine, in, rate, noiseSet, shape); };

  {
    TDitherFixture at96(96000);
    at96.Apply({{3, 1}, {1, 1}, {2, 3}});
    // The parameter still reads 3 although no shaping is applied at this rate.
    EXPECT_EQ(at96.Read(2), 3);
    EXPECT_EQ(at96.RunLsb(in), expected(EDitherTriangular, 96000, 0, 0));
  }
  {
    TDitherFixture at48(48000);
    at48.Apply({{3, 1}, {1, 1}, {2, 3}});
    EXPECT_EQ(at48.RunLsb(in), expected(EDitherTriangularShaped, 48000, 1, 3));
  }
  {
    // A new noise type alone keeps the loaded set until the shape is applied again.
    TDitherFixture at48(48000);
    at48.Apply({{3, 1}, {1, 1}, {2, 3}});
    at48.Apply({{1, 2}});
    EXPECT_EQ(at48.RunLsb(in), expected(EDitherHighPassShaped, 48000, 1, 3));
  }
  {
    TDitherFixture at48(48000);
    at48.Apply({{3, 1}, {1, 1}, {2, 3}});
    at48.Apply({{1, 2}});
    at48.Apply({{2, 3}});
    // A noise type outside 0-2 keeps the routine.
    at48.Apply({{1, 7}});
    EXPECT_EQ(at48.RunLsb(in), expected(EDitherHighPassShaped, 48000, 2, 3));
  }
}

TEST(DitherElement, BitsOutsideTheRangeFromABlock)
{
  struct Case
  {
    int bits;
    int applied;
  } const cases[] = {{0, 16}, {7, 8}, {32, 24}, {33, 24}, {-5, 8}, {20, 20}};
  // 0 falls back to 16 and is not raised to 8 like 7 and -5. Values above 24 come down to 24.
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.bits);
    TDitherFixture f;
    f.Apply({{3, 1}, {1, 0}, {2, 0}, {0, c.bits}});
    EXPECT_EQ(f.Read(0), c.applied);
    // The grid has 2^(bits - 1) steps up to full scale, so 8 bits give 1/128.
    double const step = 1.0 / static_cast<double>(1 << (c.applied - 1));
    f.chain.Run(TChannels{{0.3f}});
    // The nearest point of that grid; plain 24 bits leaves the samples alone.
    float const rounded = static_cast<float>(std::round(static_cast<double>(0.3f) / step) * step);
    EXPECT_EQ(f.chain.output[0][0], c.applied == 24 ? 0.3f : rounded);
  }
}

TEST(DitherElement, SoftBypassAndNoFlushedSamples)
{
  TDitherFixture f;
  f.Apply({{3, 1}, {1, 0}, {2, 0}});
  EXPECT_EQ(f.handle->Dispatch(256, nullptr, 1), 0);
  // Under bypass 0.25 comes through as it is, and after it 0.75 is rounded to 1 again, so the
  // settings survive.
  EXPECT_EQ(f.RunLsb({0.25}), (std::vector<double>{0.25}));
  f.handle->Dispatch(256, nullptr, 0);
  EXPECT_EQ(f.RunLsb({0.75}), (std::vector<double>{1}));
  EXPECT_EQ(f.element->ProcessFlushedSamples(nullptr), -1011);
  EXPECT_EQ(CreateDitherEditor(nullptr), nullptr);
  TRefOpcodes* made = CreateDitherOpcodes();
  EXPECT_EQ(static_cast<DitherOpcodes*>(made->opcodes)->values[2], 3);
  made->opcodes->Release();
}

TEST(DitherElement, CloseWritesTheAppliedValuesBack)
{
  TDitherFixture f;
  f.Apply({{3, 1}, {1, 2}, {2, 2}, {0, 33}});
  f.handle->Dispatch(EOpClose);
  DitherOpcodes read;
  f.handle->GetOpcodes(read.GetRef(), -2);
  // The values read after the close are those in use, not those sent: 33 bits come back as 24.
  EXPECT_EQ(std::vector<int>(read.values, read.values + 4), (std::vector<int>{24, 2, 2, 1}));
}

TEST(DitherElement, NoAllocationPerBlock)
{
  TDitherFixture f(48000, 2);
  f.Apply({{3, 1}, {1, 1}, {2, 3}});
  TElementBuffers block(48000, 2048, 8, TElementBuffers::EInPlace);
  // One block runs before counting starts, so that any allocation made only on first use stays out
  // of the count.
  ProcessElementBlock(f.handle, &block);
  TAllocationCounter counter;
  for (int i = 0; i < 10; ++i)
    ProcessElementBlock(f.handle, &block);
  EXPECT_EQ(counter.Count(), 0);
}
