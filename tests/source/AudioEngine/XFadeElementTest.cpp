// The cross-fade element and the fade shapes: its FIFO and released runs, the start and end
// cross-fades with the reader's kept samples, and the streams too short or fades too short to fade.
#include "AllocationHooks.h"
#include "ElementChain.h"

#include "source/AudioEngine/FadeDefaults.h"
#include "source/AudioEngine/RenderCrossfadeSource.h"
#include "source/AudioEngine/TXFadePlugin.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A mono reader that answers from plain fields, so a test decides which fades are wanted and which
// samples the reader has kept. Both channel tables hold a null pointer until Set has been called.
struct TFakeSource : IRenderCrossfadeSource
{
  bool WantsStartCrossfade() const override { return start; }
  bool WantsEndCrossfade() const override { return end; }
  int ReaderCrossfadeFrames() const override { return length; }
  int ReaderChannels() const override { return 1; }
  float const* const* HeadChannels() const override { return headPtr; }
  int HeadFrames() const override { return static_cast<int>(head.size()); }
  float const* const* RingChannels() const override { return ringPtr; }
  int RingFrames() const override { return static_cast<int>(ring.size()); }
  int RingWritePosition() const override { return ringWrite; }
  // Counts instead of freeing, which lets a test check that the element lets go of its reader
  // exactly once.
  void Release() override { ++released; }

  // The vectors are moved in before their data pointers are taken, since each pointer must refer
  // to the member's own storage. A copy of this struct made after Set would still point into the
  // vectors of the original.
  void Set(std::vector<float> h, std::vector<float> r, int write)
  {
    head = std::move(h);
    ring = std::move(r);
    headPtr[0] = head.data();
    ringPtr[0] = ring.data();
    ringWrite = write;
  }

  bool start = true;
  bool end = true;
  // With zero the element uses its default fade, 441 frames at 44100 Hz; a larger value replaces
  // that default.
  int length = 0;
  std::vector<float> head, ring;
  float const* headPtr[1] = {nullptr};
  float const* ringPtr[1] = {nullptr};
  int ringWrite = 0;
  int released = 0;
};

struct TXFadeFixture
{
  // A null source creates the element without any record. The record is a local that ends with
  // this constructor, so it covers both Add and Open but nothing after them.
  TXFadeFixture(int rate, int channels, TFakeSource* source) : chain(2)
  {
    TRefOpcodes record;
    record.crossfadeSource = source;
    handle = chain.Add(CreateXFadePlugin(&TElementChain::Callback, &chain, source ? &record : nullptr));
    EXPECT_EQ(0, chain.Open(rate, channels));
  }
  TElementChain chain;
  TPlugin* handle;
};

TChannels Constant(int channels, int frames, float value)
{
  return TChannels(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames), value));
}
} // namespace

TEST(FadeShapeGain, ShapesOfTheCatalogueClampedToUnity)
{
  struct TCase
  {
    int shape;
    double t;
    // The expected gains are written as formulas. Shape 6 is (100^t - 1) / 99, because
    // exp(4.6051702) is about 100, so t = 0.5 gives 9 / 99 = 0.0909. Shape 9 lies outside 0 to 6
    // and comes out linear. The last two rows leave the range 0 to 1 and must be clamped; without
    // that, shape 2 would take the square root of -1.
    double gain;
  } const cases[] = {
      {0, 0.25, 0.25},
      {1, 0.5, std::sin(0.25 * M_PI)},
      {2, 0.25, 0.5},
      {3, 0.25, (std::sin(0.25 * M_PI - M_PI / 2) + 1) / 2},
      {4, 0.5, std::log(501.0) / 6.9087548},
      {5, 0.5, 0.25},
      {6, 0.5, (std::exp(4.6051702 * 0.5) - 1) / 99},
      {9, 0.75, 0.75},
      {0, 1.5, 1.0},
      {2, -1.0, 0.0},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.shape);
    EXPECT_NEAR(c.gain, FadeShapeGain(c.shape, c.t), 1e-6);
  }
  // Each shape has to start at exactly zero, while its end may miss unity by the rounding of the
  // constants.
  for (int shape = 0; shape <= 6; ++shape)
  {
    EXPECT_EQ(0.0f, FadeShapeGain(shape, 0.0));
    EXPECT_NEAR(1.0f, FadeShapeGain(shape, 1.0), 1e-6);
  }
}

TEST(XFadeElement, HoldsBackAFifoAndReleasesRunsOfItsCapacityLessOneFade)
{
  TFakeSource source;
  // With both fades refused the element still keeps its FIFO, so the latency below includes the
  // fade length all the same.
  source.start = source.end = false;
  TXFadeFixture f(44100, 2, &source);
  // The staging blocks and one default fade of 441 frames.
  EXPECT_EQ(8192 + 441, f.handle->Dispatch(EOpGetLatency));
  EXPECT_EQ(XFadePluginRef(), f.handle->ref);
  EXPECT_EQ(64, f.handle->ref.GetKind());
  // A ramp gives each frame its own value, so a frame lost, repeated or moved shows in the final
  // comparison. Its 10240 frames are more than the FIFO's 8633.
  TChannels in = Constant(2, 5 * 2048, 0.0f);
  for (size_t i = 0; i < in[0].size(); ++i)
    in[0][i] = in[1][i] = static_cast<float>(i);
  f.chain.Run(in);
  // Four blocks of 2048 make 8192 frames and fit. The fifth would make 10240, past 8633, so a run
  // of 8633 - 441 = 8192 frames leaves and 2048 stay behind for Stop.
  EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 8192}), f.chain.results);
  EXPECT_EQ(0, f.chain.Stop());
  // Without fades the stream leaves unchanged and whole.
  EXPECT_EQ(in, f.chain.output);
}

TEST(XFadeElement, CrossFadesBothEndsWithTheReaderSamples)
{
  int const n = 20000;
  int const fade = 441;
  // The last case keeps only 100 head frames, fewer than the fade of 441, so the head must fade
  // out over its own length while the stream still fades in over 441.
  struct TCase
  {
    bool start, end;
    int headFrames;
  } const cases[] = {{true, true, fade}, {true, false, fade}, {false, true, 0}, {true, true, 100}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.start << c.end << c.headFrames);
    TFakeSource source;
    source.start = c.start;
    source.end = c.end;
    // The ring's most recent frames end just before the write position.
    std::vector<float> ring(1000, 0.0f);
    int const write = 300;
    // Lays the ring out wrapped: the oldest frame (i = 0, value 2.0) sits at index 300 and the
    // newest (i = 999, value 2.999) at 299. The added 1000 keeps the remainder from going
    // negative. A reader that ignored the write position would mix in the wrong values.
    for (int i = 0; i < 1000; ++i)
      ring[static_cast<size_t>((write - 1000 + i + 1000) % 1000)] = 2.0f + static_cast<float>(i) / 1000;
    source.Set(std::vector<float>(static_cast<size_t>(c.headFrames), 1.0f), ring, write);
    {
      // The fixture ends with this block, before the release count is checked, and the source
      // declared outside outlives it.
      TXFadeFixture f(44100, 2, &source);
      f.chain.Run(Constant(2, n, 0.5f), 1000);
      f.chain.Stop();
      ASSERT_EQ(2u, f.chain.output.size());
      // The reader has one channel and the stream two, so both outputs are held to the same
      // expected mix.
      for (auto const& channel : f.chain.output)
      {
        ASSERT_EQ(static_cast<size_t>(n), channel.size());
        for (int i = 0; i < n; ++i)
        {
          double expected = 0.5;
          if (c.start && i < fade)
          {
            // At i = 50 with m = 100 the stream gives 0.5 * 50 / 441 = 0.0567 and the head 1.0 *
            // 50 / 100 = 0.5, together 0.5567. At i = 0 only the head is heard.
            expected = 0.5 * FadeShapeGain(0, double(i) / fade);
            int const m = std::min(c.headFrames, fade);
            if (i < m)
              expected += 1.0 * FadeShapeGain(0, double(m - i) / m);
          }
          int const fromEnd = n - fade;
          if (c.end && i >= fromEnd)
          {
            int const j = i - fromEnd;
            // The end fade takes the newest 441 ring frames, numbers 559 to 999 counted from the
            // oldest. At j = 0 the stream is still at its full 0.5; at j = 440 the sum is 0.5 /
            // 441 + 2.999 * 440 / 441, about 2.9933.
            expected = 0.5 * FadeShapeGain(0, double(fade - j) / fade) +
                       (2.0 + double(1000 - fade + j) / 1000) * FadeShapeGain(0, double(j) / fade);
          }
          ASSERT_NEAR(expected, channel[static_cast<size_t>(i)], 1e-5) << i;
        }
      }
    }
    EXPECT_EQ(1, source.released);
  }
}

TEST(XFadeElement, ShortStreamsAndOneFrameFadesPassUnfaded)
{
  TFakeSource source;
  source.Set(std::vector<float>(441, 1.0f), std::vector<float>(441, 1.0f), 0);
  {
    // Shorter than two fades: everything leaves at stop, unfaded.
    TXFadeFixture f(44100, 1, &source);
    // Two fades need 882 frames and the stream has only 800, although the source wants both fades.
    TChannels const in = Constant(1, 800, 0.5f);
    f.chain.Run(in);
    EXPECT_EQ((std::vector<int>{0}), f.chain.results);
    f.chain.Stop();
    EXPECT_EQ(in, f.chain.output);
  }
  {
    // 10 ms at 100 Hz is one frame: inactive, blocks pass, nothing pushed.
    TXFadeFixture f(100, 1, &source);
    EXPECT_EQ(0, f.handle->Dispatch(EOpGetLatency));
    TChannels const in = Constant(1, 300, 0.5f);
    f.chain.Run(in);
    f.chain.Stop();
    EXPECT_EQ(in, f.chain.output);
    EXPECT_TRUE(f.chain.pushes.empty());
  }
  {
    // The reader's own length wins over the default.
    source.length = 1000;
    TXFadeFixture f(44100, 1, &source);
    EXPECT_EQ(8192 + 1000, f.handle->Dispatch(EOpGetLatency));
  }
}

TEST(XFadeElement, NoAllocationPerBlock)
{
  TFakeSource source;
  source.Set(std::vector<float>(441, 1.0f), std::vector<float>(441, 1.0f), 0);
  // Blocks of the queue's own size and of its largest capacity, both of which overflow the FIFO and
  // need the staging copy.
  for (int frames : {2048, 8192})
  {
    SCOPED_TRACE(frames);
    TXFadeFixture f(44100, 2, &source);
    // Room for the largest block, 8192 frames, plus the FIFO's capacity of 8192 + 441 = 8633.
    TElementBuffers block(44100, 8192 + 8633, 8, TElementBuffers::EInPlace);
    long allocations = 0;
    int released = 0;
    for (int i = 0; i < 12; ++i)
    {
      block.SetFrameCount(frames);
      // The buffers are processed in place, so the input is filled afresh for each pass.
      for (int c = 0; c < 2; ++c)
        std::fill(block.inPtrs[c], block.inPtrs[c] + frames, 0.25f);
      // The counter starts after the fill, so it covers the processing call and not the test's own
      // work.
      TAllocationCounter counter;
      int const r = ProcessElementBlock(f.handle, &block);
      allocations += counter.Count();
      if (r > 0)
        released += r;
    }
    // Guards the check below: zero allocations would prove little if the FIFO had never overflowed
    // and released a run.
    EXPECT_GT(released, 0);
    EXPECT_EQ(0, allocations);
  }
}
