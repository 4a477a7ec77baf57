// The resampler element through the opcode protocol: rates and their identifiers, texts, the sine and
// the click judged against the analytic signal and against sox, the defaults handed on, the growing
// block and a steady state without allocation.
#include "source/AudioEngine/AllocationHooks.h"
#include "source/AudioEngine/ElementChain.h"

#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "support/RunTool.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <string>

namespace
{
struct TResamplerFixture
{
  TResamplerFixture(int outRate, int quality = 2, int queueKind = 2) : chain(queueKind)
  {
    TResamplerOpcodes block;
    block.SetParameter(0, outRate);
    block.SetParameter(1, quality);
    // The settings block is local and gone when this constructor returns, so the element must have
    // taken over its values by then.
    handle = chain.Add(CreateResamplerPlugin(&TElementChain::Callback, &chain, block.GetRef()));
    element = static_cast<TResamplerPlugin*>(handle->element);
  }

  TElementChain chain;
  TPlugin* handle;
  TResamplerPlugin* element;
};

// The buffer starts with a known word, so a call that writes nothing can be told from one that
// writes an empty text. The length 79 leaves one byte for the terminator.
std::string Text(TResamplerOpcodes& block, int index)
{
  char buffer[80] = "untouched";
  block.GetParameterData(index, buffer, 79);
  return buffer;
}

// The connection's playback rate for one test.
struct TConnectionRate
{
  // The global points into this object, so it must outlive every element that reads the rate. Two
  // of them may be nested: each restores what it found, in reverse order of construction.
  explicit TConnectionRate(int rate) : saved(g_audioStreamingConfig)
  {
    config.preferredSampleRate = rate;
    g_audioStreamingConfig = &config;
  }
  ~TConnectionRate() { g_audioStreamingConfig = saved; }
  TAudioStreamingConfig config;
  TAudioStreamingConfig* saved;
};

std::vector<float> Sine(int rate, int frames, double frequency, double amplitude)
{
  std::vector<float> s(static_cast<size_t>(frames));
  for (int k = 0; k < frames; ++k)
    s[static_cast<size_t>(k)] = static_cast<float>(amplitude * std::sin(2 * M_PI * frequency * k / rate));
  return s;
}

bool WriteFloatWav(QString const& path, std::vector<float> const& samples, int rate)
{
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = 1;
  // Float samples keep 16-bit rounding out of the files, whose noise of about -98 dBFS would hide
  // the -100 dB limit of the comparison with sox.
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* f = sf_open(path.toUtf8().constData(), SFM_WRITE, &info);
  if (!f)
    return false;
  bool const ok = sf_writef_float(f, samples.data(), static_cast<sf_count_t>(samples.size())) ==
                  static_cast<sf_count_t>(samples.size());
  sf_close(f);
  return ok;
}

// Returns an empty vector when the file can't be opened, so callers must check the size before
// indexing. Channels would be interleaved; the files here are mono.
std::vector<float> ReadWav(QString const& path)
{
  SF_INFO info{};
  SNDFILE* f = sf_open(path.toUtf8().constData(), SFM_READ, &info);
  if (!f)
    return {};
  std::vector<float> s(static_cast<size_t>(info.frames * info.channels));
  sf_readf_float(f, s.data(), info.frames);
  sf_close(f);
  return s;
}

// RMS of a - b over [from, to), in dBFS.
double RmsDifferenceDb(std::vector<float> const& a, std::vector<float> const& b, size_t from, size_t to)
{
  double sum = 0;
  for (size_t k = from; k < to; ++k)
  {
    double const d = static_cast<double>(a[k]) - static_cast<double>(b[k]);
    sum += d * d;
  }
  // Ten times the logarithm of the mean square equals twenty times that of the RMS: a constant
  // difference of 0.00001 gives 1e-10 and so -100 dB. The tiny addend keeps identical signals
  // finite, at -3000 dB. Both vectors must reach the end of the range, which must not be empty.
  return 10 * std::log10(sum / static_cast<double>(to - from) + 1e-300);
}
} // namespace

TEST(ResamplerOpcodes, ValuesRangesAndTexts)
{
  TConnectionRate connection(48000);
  TResamplerOpcodes block;
  EXPECT_EQ(block.GetPluginRef().GetKey(), QByteArray("[resampler/1]"));
  EXPECT_STREQ(block.GetParameterKey(0), "OutSampleRate");
  EXPECT_STREQ(block.GetParameterKey(1), "Quality");
  EXPECT_EQ(block.GetParameterKey(2), nullptr);
  EXPECT_TRUE(block.GetParameterName(2).isEmpty());
  TParameterRange rate, quality;
  block.GetParameterRange(0, &rate);
  block.GetParameterRange(1, &quality);
  EXPECT_EQ(rate.kind, 7);
  EXPECT_EQ(rate.minimum, 6000);
  EXPECT_EQ(rate.maximum, 96000);
  EXPECT_EQ(rate.step, 1000);
  EXPECT_EQ(rate.entryHint, 1);
  EXPECT_EQ(quality.maximum, 0);
  EXPECT_EQ(quality.step, 1);
  EXPECT_EQ(block.GetParameter(0), 44100);
  EXPECT_TRUE(block.HasParameterChoices(0));
  EXPECT_FALSE(block.HasParameterChoices(1));

  // Some small values are identifiers and not rates: 700 becomes 44100, 1100 becomes 96000, and
  // 1800.4 is rounded to 1800 and becomes 12000. A plain 5000 is kept although the range starts at
  // 6000. Negative values and NaN become 0, and 1e30 is held at the largest int.
  struct Case
  {
    double value;
    int stored;
  } const rates[] = {{700, 44100}, {44100, 44100}, {5000, 5000},      {1100, 96000},     {1800.4, 12000},
                     {0, 0},       {-5, 0},        {std::nan(""), 0}, {1e30, 2147483647}};
  for (Case const& c : rates)
  {
    // Clearing the mark for each row shows that setting marks the parameter even when the value
    // stays the same, as in the second row.
    block.MarkUnset(0);
    block.SetParameter(0, c.value);
    EXPECT_TRUE(block.IsMarked(0));
    EXPECT_EQ(block.outSampleRate, c.stored) << c.value;
  }
  // Qualities outside 0 to 3 fall back to 2, "Very High", and 2.6 is rounded to 3. The last row
  // leaves 3 in the block, which the clone is checked for below.
  struct TextCase
  {
    int index;
    double value;
    char const* text;
  } const texts[] = {{1, 0, "Standard"},  {1, 1, "High"},       {1, 2, "Very High"}, {1, 3, "Best"},
                     {1, 7, "Very High"}, {1, -1, "Very High"}, {1, 2.6, "Best"}};
  for (TextCase const& c : texts)
  {
    block.SetParameter(c.index, c.value);
    EXPECT_EQ(Text(block, c.index), c.text) << c.value;
    // Setting the rate left its mark on above; here the mark is off once the text has been read.
    EXPECT_FALSE(block.IsMarked(c.index));
  }
  // The output rate shows the connection's rate for 0.
  block.SetParameter(0, 0);
  // Comparing with a second block set to 48000 keeps the test free of the exact wording. Only the
  // text is replaced: the stored value stays 0.
  TResamplerOpcodes other;
  other.SetParameter(0, 48000);
  EXPECT_EQ(Text(block, 0), Text(other, 0));
  EXPECT_EQ(block.GetParameter(0), 0);
  EXPECT_EQ(Text(block, 5), "untouched");

  auto const choices = block.GetParameterChoices(0);
  ASSERT_FALSE(choices.isEmpty());
  // The list offers real rates only; 0, which follows the connection, is not among them.
  for (auto const& choice : choices)
    EXPECT_GT(choice.second, 0);
  EXPECT_TRUE(block.GetParameterChoices(1).isEmpty());

  // The clone belongs to the caller and is given back through Release on its opcodes.
  TRefOpcodes* clone = block.Clone();
  EXPECT_EQ(static_cast<TResamplerOpcodes*>(clone->opcodes)->quality, 3);
  EXPECT_EQ(clone->ref, ResamplerPluginRef());
  clone->opcodes->Release();
}

TEST(ResamplerElement, TargetRateFollowsTheBlockTheConnectionAndTheQueue)
{
  TConnectionRate connection(48000);
  // A value of 0 takes the connection's 48000 in queue kind 1 but the input's 44100 in kind 2. A
  // set bypass word wins over the 96000 asked for and leaves the input rate.
  struct Case
  {
    int value;
    int queueKind;
    int bypassWord;
    int expected;
  } const cases[] = {{44100, 1, 0, 44100}, {700, 1, 0, 44100},   {1100, 2, 0, 96000}, {0, 1, 0, 48000},
                     {0, 2, 0, 44100},     {96000, 1, 1, 44100}, {5000, 2, 0, 5000}};
  for (Case const& c : cases)
  {
    TResamplerFixture f(c.value, 2, c.queueKind);
    int context[4] = {c.bypassWord, 0, 0, 0};
    // The context is sent before Open, so the bypass word already counts when the chain settles
    // its rates.
    f.handle->Dispatch(EOpSetContext, context);
    ASSERT_EQ(f.chain.Open(44100, 2), 0);
    EXPECT_EQ(f.handle->Dispatch(EOpGetOutputRate), c.expected) << c.value << " " << c.queueKind;
    EXPECT_EQ(f.handle->Dispatch(EOpGetDelay), 0);
  }
  // A connection without a rate can't be followed, so even queue kind 1 falls back to the input
  // rate.
  TConnectionRate silent(0);
  TResamplerFixture f(0, 2, 1);
  ASSERT_EQ(f.chain.Open(44100, 2), 0);
  EXPECT_EQ(f.handle->Dispatch(EOpGetOutputRate), 44100);
}

TEST(ResamplerElement, EqualRatesPassBlocksUnchanged)
{
  TResamplerFixture f(44100);
  ASSERT_EQ(f.chain.Open(44100, 2), 0);
  EXPECT_EQ(f.element->GetRateRatio(), 1.0);
  TChannels const in{{0.5f, -0.25f, 1.0f}, {0.125f, 0.75f, -1.0f}};
  f.chain.Run(in);
  // An exact comparison, without Stop: at equal rates no sample may be altered or held back for a
  // tail.
  EXPECT_EQ(f.chain.output, in);
}

TEST(ResamplerElement, ParameterChangesRearrangeOnlyWhenTheyMatter)
{
  TResamplerFixture f(48000, 2, 1);
  ASSERT_EQ(f.chain.Open(44100, 2), 0);
  ASSERT_NE(f.element->GetRateRatio(), 1.0);
  // Open may ask for re-arrangements of its own, so the checks below compare the count before and
  // after each step.
  auto rearrangements = [&f]
  { return std::count(f.chain.calls.begin(), f.chain.calls.end(), int(EQueueRearrange)); };
  // The rows build on each other, starting from 48000 and quality 2. In the second, 800 stands for
  // 48000 and 7 falls back to 2, so nothing changes. The third alters only the quality and the
  // fourth only the rate, one request each.
  struct Case
  {
    int rate;
    int quality;
    long added;
  } const cases[] = {{48000, 2, 0}, {800, 7, 0}, {48000, 3, 1}, {96000, 3, 1}};
  for (Case const& c : cases)
  {
    long const before = rearrangements();
    TResamplerOpcodes block;
    block.SetParameter(0, c.rate);
    block.SetParameter(1, c.quality);
    f.handle->SetOpcodes(block.GetRef(), -1);
    EXPECT_EQ(rearrangements() - before, c.added) << c.rate << " " << c.quality;
  }
  // The bypass word asks for a re-arrangement too.
  long const before = rearrangements();
  // Bypass takes the output rate from 48000 back to 44100, so the elements after this one have to
  // be set up again.
  int context[4] = {1, 0, 0, 0};
  f.handle->Dispatch(EOpSetContext, context);
  EXPECT_EQ(rearrangements() - before, 1);
}

// A 1 kHz sine from 44.1 to 96 kHz: the analytic sine at the new rate and sox's own very high quality
// conversion of the same input agree with ours far below the 16-bit floor, away from the ends.
TEST(ResamplerElement, SineMatchesTheAnalyticSineAndSox)
{
  int const in = 44100;
  int const out = 96000;
  std::vector<float> const input = Sine(in, in, 1000, 0.5);
  TResamplerFixture f(out, 2);
  ASSERT_EQ(f.chain.Open(in, 1), 0);
  f.chain.Run({input});
  // Stop flushes the tail the filter still holds; without it the output would fall short of one
  // second, 96000 frames.
  ASSERT_EQ(f.chain.Stop(), 0);
  ASSERT_EQ(f.chain.output.size(), 1u);
  std::vector<float> const& ours = f.chain.output[0];
  EXPECT_NEAR(static_cast<double>(ours.size()), out, 2);
  std::vector<float> const analytic = Sine(out, out, 1000, 0.5);
  // The first and last 4000 frames are left out, because there the filter sees the sine start and
  // end abruptly.
  EXPECT_LT(RmsDifferenceDb(ours, analytic, 4000, out - 4000), -100);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QString const inPath = dir.filePath("in.wav");
  QString const refPath = dir.filePath("ref.wav");
  QString const oursPath = dir.filePath("ours.wav");
  ASSERT_TRUE(WriteFloatWav(inPath, input, in));
  RunTool("sox", {inPath, refPath, "rate", "-v", QString::number(out)});
  std::vector<float> const reference = ReadWav(refPath);
  // The comparison indexes without a check, so a failed or short sox file must end the test here.
  ASSERT_GE(reference.size(), static_cast<size_t>(out - 4000));
  EXPECT_LT(RmsDifferenceDb(ours, reference, 4000, out - 4000), -100);
  // The header takes the rate the element reports, so soxi's answer checks the opcode too and not
  // just the samples.
  ASSERT_TRUE(WriteFloatWav(oursPath, ours, f.handle->Dispatch(EOpGetOutputRate)));
  EXPECT_EQ(RunTool("soxi", {"-r", oursPath}).Out().trimmed(), "96000");
}

TEST(ResamplerElement, AClickLandsWhereTheRatioPutsIt)
{
  // The click must land where the ratio puts it, with no delay from the filter: 5000 * 96000 /
  // 44100 is 10884.35, so frame 10884. Each position must stay below half the input rate, the
  // length of the input.
  struct Case
  {
    int in;
    int out;
    int quality;
    int at;
  } const cases[] = {{44100, 96000, 2, 5000},
                     {44100, 48000, 2, 7777},
                     {48000, 44100, 1, 3001},
                     {44100, 96000, 0, 12345},
                     {96000, 44100, 3, 20001}};
  for (Case const& c : cases)
  {
    std::vector<float> input(static_cast<size_t>(c.in / 2), 0.0f);
    input[static_cast<size_t>(c.at)] = 1.0f;
    TResamplerFixture f(c.out, c.quality);
    ASSERT_EQ(f.chain.Open(c.in, 1), 0);
    f.chain.Run({input}, 1000);
    f.chain.Stop();
    std::vector<float> const& o = f.chain.output[0];
    // Compares magnitudes, so that a strong negative swing would count as the peak as well.
    auto const peak =
        std::max_element(o.begin(), o.end(), [](float a, float b) { return std::fabs(a) < std::fabs(b); });
    EXPECT_EQ(peak - o.begin(), std::lround(static_cast<double>(c.at) * c.out / c.in))
        << c.in << "->" << c.out;
  }
}

TEST(ResamplerElement, ABlockGrowsToHoldWhatItProduces)
{
  TResamplerFixture f(96000);
  ASSERT_EQ(f.chain.Open(44100, 2), 0);
  // The block starts with room for 2048 frames, but at this ratio they become about 4458, so
  // processing has to enlarge it.
  TElementBuffers block(44100, 2048, 2, TElementBuffers::EInPlace);
  int total = 0;
  for (int i = 0; i < 4; ++i)
  {
    // Processing leaves the produced count in the block, so the input count must be set again each
    // round.
    block.SetFrameCount(2048);
    int const produced = ProcessElementBlock(f.handle, &block);
    ASSERT_GE(produced, 0);
    EXPECT_EQ(block.frames, produced);
    total += produced;
  }
  EXPECT_GE(block.frameCapacity, 4400);
  // Four blocks come to about 17833 frames. The wide tolerance is for what the filter still holds
  // back, as nothing is flushed here.
  EXPECT_NEAR(total, 4 * 2048 * 96000.0 / 44100, 2048);
}

TEST(ResamplerElement, TheLastPlaybackElementsSettingsStartTheNextOne)
{
  TResamplerOpcodes& defaults = DefaultResamplerOpcodes();
  {
    TResamplerFixture background(32000, 1, 2);
    ASSERT_EQ(background.chain.Open(44100, 2), 0);
  }
  EXPECT_NE(defaults.outSampleRate, 32000);
  {
    TResamplerFixture playback(22050, 1, 1);
    ASSERT_EQ(playback.chain.Open(44100, 2), 0);
  }
  EXPECT_EQ(defaults.outSampleRate, 22050);
  EXPECT_EQ(defaults.quality, 1);
  TElementChain chain;
  // Without a settings block the new element starts from the defaults, here those of the playback
  // element just ended.
  TPlugin* handle = chain.Add(CreateResamplerPlugin(&TElementChain::Callback, &chain, nullptr));
  TResamplerOpcodes read;
  handle->GetOpcodes(read.GetRef(), -3);
  EXPECT_EQ(read.outSampleRate, 22050);
  EXPECT_EQ(read.quality, 1);
  // The defaults are shared by the whole process, so the rate is put back for later tests.
  defaults.SetParameter(0, 44100);
}

TEST(ResamplerElement, SteadyStateAllocatesNothing)
{
  TResamplerFixture f(48000, 2, 1);
  ASSERT_EQ(f.chain.Open(44100, 2), 0);
  TElementBuffers block(44100, 4096, 2, TElementBuffers::EInPlace);
  std::vector<float> const sine = Sine(44100, 2048, 440, 0.5);
  // Each round refills the block, since the one before left converted samples and their count in
  // it. The sine is computed beforehand to keep its vector out of the measurement.
  auto run = [&]
  {
    block.SetFrameCount(2048);
    std::copy(sine.begin(), sine.end(), block.inPtrs[0]);
    std::copy(sine.begin(), sine.end(), block.inPtrs[1]);
    ProcessElementBlock(f.handle, &block);
  };
  // The first rounds may allocate while buffers reach their final size, so the counter is created
  // only after them.
  for (int i = 0; i < 8; ++i)
    run();
  TAllocationCounter counter;
  for (int i = 0; i < 50; ++i)
    run();
  EXPECT_EQ(counter.Count(), 0);
}
