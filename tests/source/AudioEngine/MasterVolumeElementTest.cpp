// The master volume element through the opcode protocol: its block (gains, mix value and texts),
// the gain ramp, every mix mode in both kinds of queue, and wide channel counts (under ASan).
#include "AllocationHooks.h"
#include "ElementChain.h"

#include "source/AudioEngine/TMasterVolume.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// One master volume element in an open chain at 44100 Hz. Kind 1 is the playback queue, kind 2 the
// background queue.
struct TVolumeFixture
{
  explicit TVolumeFixture(int channels = 2, int kind = 1, double mix = 0.0, int layout = 16) : chain(kind)
  {
    TMasterVolumeOpcodes initial;
    // The mix is part of the initial block, so it is known before Open settles the channel counts.
    // SetMix changes it only afterwards.
    initial.SetParameter(1, mix);
    handle = chain.Add(CreateMasterVolumeElement(&TElementChain::Callback, &chain, initial.GetRef()));
    element = static_cast<TMasterVolume*>(handle->element);
    EXPECT_EQ(chain.Open(44100, channels, layout), 0);
  }

  // Sends parameter 0 alone. The rest of this fresh block holds defaults, and applying it whole
  // would switch a mix chosen in the constructor off.
  void SetGains(std::vector<float> const& gains)
  {
    TMasterVolumeOpcodes block;
    block.SetParameterData(0, gains.data(), static_cast<int>(gains.size()));
    handle->SetOpcodes(block.GetRef(), 0);
  }

  // Sends parameter 1 alone, which leaves the gains as they are.
  void SetMix(double v)
  {
    TMasterVolumeOpcodes block;
    block.SetParameter(1, v);
    handle->SetOpcodes(block.GetRef(), 1);
  }

  TElementChain chain;
  TPlugin* handle;
  TMasterVolume* element;
};

// Channel 2 at frame 1 holds 0.03 + 0.001. For the few frames used here every value is different,
// so a swapped channel or frame shows.
TChannels Numbered(int channels, int frames)
{
  TChannels s(static_cast<std::size_t>(channels));
  for (int c = 0; c < channels; ++c)
    for (int k = 0; k < frames; ++k)
      s[c].push_back(static_cast<float>(c + 1) * 0.01f + static_cast<float>(k) * 0.001f);
  return s;
}

std::string MixText(double v)
{
  TMasterVolumeOpcodes block;
  block.SetParameter(1, v);
  // The "x" makes a text that was never written fail the comparison.
  char text[80] = "x";
  block.GetParameterData(1, text, 79);
  return text;
}
} // namespace

TEST(MasterVolumeElement, BlockGainsMixAndTexts)
{
  TMasterVolumeOpcodes block;
  EXPECT_EQ(block.GetPluginRef().GetKind(), 3);
  EXPECT_EQ(block.mixMode, 0);
  int count = -1, size = -1;
  // The result 1 marks a parameter that carries an array, with its count and the size of one entry
  // in bytes; the mix is a single number and gives 0.
  EXPECT_EQ(block.GetParameterDataSize(0, &count, &size), 1);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(block.GetParameterDataSize(1, &count, &size), 0);
  // A block whose gains were never used reads unity.
  float read[12];
  block.GetParameterData(0, read, 12);
  for (float g : read)
    EXPECT_EQ(g, 1.0f);
  float const gains[] = {0.5f, 0.25f, 2.0f};
  block.SetParameterData(0, gains, 3);
  EXPECT_EQ(block.gainCount, 3);
  // Storage is larger than the three gains in use; places past them read as unity.
  EXPECT_EQ(block.gains.count, 8);
  block.GetParameterData(0, read, 12);
  EXPECT_EQ(read[2], 2.0f);
  EXPECT_EQ(read[3], 1.0f);
  EXPECT_EQ(read[11], 1.0f);
  // The clone belongs to the caller, who releases it through its opcodes; copy points into it and
  // must not be used after that.
  TRefOpcodes* clone = block.Clone();
  auto* copy = static_cast<TMasterVolumeOpcodes*>(clone->opcodes);
  EXPECT_EQ(copy->gainCount, 3);
  EXPECT_EQ(GainAt(copy->gains, 1), 0.25f);
  clone->opcodes->Release();

  // The mix value is rounded in double: 0.055 is the stereo downmix.
  block.SetParameter(1, 0.055);
  // 0.055 is mode 5.5 in hundredths and rounds up to 6, so it reads back as 0.06.
  EXPECT_EQ(block.mixMode, 6);
  EXPECT_EQ(block.GetParameter(1), 0.06);
  // Values are hundredths of the mode number, 0.11 being mode 11. Numbers without a mode, such as
  // 0.07 and 0.5, read as off.
  struct Case
  {
    double v;
    char const* text;
  } const cases[] = {{0, "  OFF  "},    {0.01, " MONO "}, {0.02, " LEFT "},  {0.03, " RIGHT "},
                     {0.04, " MID "},   {0.05, " SIDE "}, {0.055, "STEREO"}, {0.11, " MONO INV "},
                     {0.07, "  OFF  "}, {0.5, "  OFF  "}};
  for (auto const& c : cases)
    EXPECT_EQ(MixText(c.v), c.text) << c.v;
  char shortText[4];
  block.SetParameter(1, 0.11);
  // Four bytes hold three characters and the closing zero.
  block.GetParameterData(1, shortText, 4);
  EXPECT_STREQ(shortText, " MO");
}

TEST(MasterVolumeElement, GainRampsOverOneBlock)
{
  TVolumeFixture f;
  f.SetGains({0.5f, 1.0f});
  // From unity to 0.5 in four frames is a step of -0.125. The first frame already takes one step,
  // so the last one lands on the target.
  f.chain.Run(TChannels{{1, 1, 1, 1}, {1, 1, 1, 1}}, 4);
  EXPECT_EQ(f.chain.output[0], (std::vector<float>{0.875f, 0.75f, 0.625f, 0.5f}));
  EXPECT_EQ(f.chain.output[1], (std::vector<float>{1, 1, 1, 1}));
  // The chain appends to its output, so the ramped block is removed before the steady one is
  // checked.
  f.chain.output.clear();
  f.chain.Run(TChannels{{1, 1, 1, 1}, {1, 1, 1, 1}}, 4);
  EXPECT_EQ(f.chain.output[0], (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
  TMasterVolumeOpcodes read;
  f.handle->GetOpcodes(read.GetRef(), 0);
  EXPECT_EQ(GainAt(read.gains, 0), 0.5f);
  // A channel that never got a gain reads unity.
  EXPECT_EQ(GainAt(read.gains, 7), 1.0f);
}

TEST(MasterVolumeElement, StartAlignsWithoutARamp)
{
  TMasterVolumeOpcodes initial;
  float const gains[] = {0.25f, 0.5f};
  // Gains from the initial block are in place when the chain opens, so the first frame already has
  // them, unlike gains set on a running element.
  initial.SetParameterData(0, gains, 2);
  TElementChain chain;
  chain.Add(CreateMasterVolumeElement(&TElementChain::Callback, &chain, initial.GetRef()));
  ASSERT_EQ(chain.Open(44100, 2), 0);
  chain.Run(TChannels{{1, 1}, {1, 1}});
  EXPECT_EQ(chain.output, (TChannels{{0.25f, 0.25f}, {0.5f, 0.5f}}));
}

TEST(MasterVolumeElement, StereoMixesInThePlaybackQueue)
{
  TChannels const in{{0.5f, 0.25f}, {0.25f, -0.5f}};
  // Mono and mid halve the sum: (0.5 + 0.25) / 2 = 0.375. Side halves the difference: 0.125. Mode
  // 11 leaves the difference whole: 0.25. These fractions are exact in binary, so equality holds.
  struct Case
  {
    double mix;
    std::vector<float> out;
  } const cases[] = {{0.01, {0.375f, -0.125f}}, {0.02, {0.5f, 0.25f}},    {0.03, {0.25f, -0.5f}},
                     {0.04, {0.375f, -0.125f}}, {0.05, {0.125f, 0.375f}}, {0.11, {0.25f, 0.75f}}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.mix);
    TVolumeFixture f(2, 1);
    f.SetMix(c.mix);
    f.chain.Run(in);
    ASSERT_EQ(f.chain.output.size(), 2u);
    EXPECT_EQ(f.chain.output[0], c.out);
    // The playback queue keeps its two channels, so the mixed signal goes to both.
    EXPECT_EQ(f.chain.output[1], c.out);
  }
}

TEST(MasterVolumeElement, BackgroundQueueWritesFewerChannels)
{
  TVolumeFixture mono(2, 2, 0.01);
  // In the background queue a mono mix really narrows the stream to one channel, and the chain's
  // format has to follow it.
  EXPECT_EQ(mono.handle->Dispatch(EOpGetOutputChannels), 1);
  mono.chain.Run(TChannels{{0.5f}, {0.25f}});
  ASSERT_EQ(mono.chain.output.size(), 1u);
  EXPECT_EQ(mono.chain.output[0][0], 0.375f);
  EXPECT_EQ(mono.chain.format.channels, 1);

  // The stereo downmix gives two channels out of six; without a mix the count stays.
  TVolumeFixture down(6, 2, 0.06, 0);
  EXPECT_EQ(down.handle->Dispatch(EOpGetOutputChannels), 2);
  TVolumeFixture off(6, 2, 0.0, 0);
  EXPECT_EQ(off.handle->Dispatch(EOpGetOutputChannels), 6);
}

TEST(MasterVolumeElement, SixChannelsSumAndDownmix)
{
  TChannels const in = Numbered(6, 3);
  float sum[3] = {0, 0, 0};
  // Adds in channel order, because float sums depend on the order and the results are compared
  // exactly.
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 6; ++c)
      sum[k] += in[c][k];
  {
    TVolumeFixture f(6, 1, 0.01, 0);
    f.chain.Run(in);
    ASSERT_EQ(f.chain.output.size(), 6u);
    // With six channels the mono mix is the plain sum and is not halved as in stereo: frame 0
    // gives about 0.21. The sum goes to the first two channels, the others fall silent.
    EXPECT_EQ(f.chain.output[0], std::vector<float>(sum, sum + 3));
    EXPECT_EQ(f.chain.output[1], std::vector<float>(sum, sum + 3));
    for (int c = 2; c < 6; ++c)
      EXPECT_EQ(f.chain.output[c], std::vector<float>(3, 0.0f));
  }
  {
    // Every role with the factors all 1.0: both outputs carry the plain sum.
    TVolumeFixture f(6, 1, 0.06, 0x654210);
    f.chain.Run(in);
    EXPECT_EQ(f.chain.output[0], std::vector<float>(sum, sum + 3));
    EXPECT_EQ(f.chain.output[1], std::vector<float>(sum, sum + 3));
    EXPECT_EQ(f.chain.output[5], std::vector<float>(3, 0.0f));
  }
}

TEST(MasterVolumeElement, WideChannelCountsKeepOneGainEach)
{
  // All three counts are above the eight channels that the downmix weighs.
  for (int channels : {9, 16, 21})
  {
    SCOPED_TRACE(channels);
    std::vector<float> gains;
    for (int c = 0; c < channels; ++c)
      gains.push_back(0.5f + 0.125f * static_cast<float>(c % 4));
    TChannels const in = Numbered(channels, 5);
    {
      TVolumeFixture f(channels, 1, 0.0, 0);
      f.SetGains(gains);
      // The first run ramps from unity to the new gains, so its output is thrown away and only the
      // second, steady run is compared.
      f.chain.Run(in);
      f.chain.output.clear();
      f.chain.Run(in);
      ASSERT_EQ(static_cast<int>(f.chain.output.size()), channels);
      for (int c = 0; c < channels; ++c)
        for (int k = 0; k < 5; ++k)
          ASSERT_EQ(f.chain.output[c][k], in[c][k] * gains[c]) << c;
    }
    {
      // The downmix weighs the first eight channels; later ones add nothing.
      TVolumeFixture f(channels, 2, 0.06, 0);
      f.SetGains(gains);
      f.chain.Run(in);
      f.chain.output.clear();
      f.chain.Run(in);
      ASSERT_EQ(f.chain.output.size(), 2u);
      for (int k = 0; k < 5; ++k)
      {
        float expected = 0.0f;
        // The gain is applied before the sum, in channel order, to round just as the element does.
        for (int c = 0; c < 8; ++c)
          expected += 1.0f * (in[c][k] * gains[c]);
        EXPECT_EQ(f.chain.output[0][k], expected);
        EXPECT_EQ(f.chain.output[1][k], expected);
      }
    }
  }
}

TEST(MasterVolumeElement, SoftBypassEditorAndFlushedSamples)
{
  TVolumeFixture f;
  f.SetGains({0.5f, 0.5f});
  // With a 1 in the first place the element passes its input on: 1.0 comes out in spite of the
  // gains of 0.5.
  int context[4] = {1, 0, 0, 0};
  f.handle->Dispatch(EOpSetContext, context);
  f.chain.Run(TChannels{{1.0f}, {1.0f}});
  EXPECT_EQ(f.chain.output, (TChannels{{1.0f}, {1.0f}}));
  EXPECT_EQ(f.element->ProcessFlushedSamples(nullptr), -1011);

  // Static, so that the lambda reaches it without a capture.
  static QString shown;
  SetMasterVolumeInfoMessage([](QString const& text) { shown = text; });
  EXPECT_EQ(CreateMasterVolumeEditor(nullptr), nullptr);
  EXPECT_TRUE(shown.startsWith("This plug-in is used to control the Master Section faders."));
  EXPECT_TRUE(shown.endsWith("the gain values saved in the preset are used."));
  // Takes the hook out again, so later tests do not write into this one's text.
  SetMasterVolumeInfoMessage(nullptr);
}

TEST(MasterVolumeElement, NoAllocationPerBlock)
{
  TVolumeFixture f(2, 1, 0.06);
  f.SetGains({0.5f, 0.75f});
  TElementBuffers block(44100, 2048, 8, TElementBuffers::EInPlace);
  // The first block runs uncounted, so that anything set up once is done before the counter
  // exists.
  ProcessElementBlock(f.handle, &block);
  // Set before counting starts: the first counted block ramps the left gain from 0.5 to 0.25, so
  // both the ramp and the steady path are covered.
  f.SetGains({0.25f, 0.75f});
  TAllocationCounter counter;
  for (int i = 0; i < 10; ++i)
    ProcessElementBlock(f.handle, &block);
  EXPECT_EQ(counter.Count(), 0);
}
