// Clip and track plug-in chains in the montage streamer, with the delay-by-N test plug-in: delays
// compensated so that nothing moves and the first pull is full, latency and tail sums, the channel
// adaptation, and the chain connection's VST2 and VST3 hand-shakes with its warning once per slot.
#include "source/montage/MontageStreamer.h"
#include "tests/source/AudioEngine/DelayElement.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QFile>
#include <QProcess>

#include <memory>
#include <vector>

using namespace montage_test;

namespace
{
constexpr int kRate = 44100;

std::shared_ptr<TMontageVstPlugin> Delay(int frames, TMontageVstPlugin::EKind kind = TMontageVstPlugin::EVst2,
                                         int tail = 0)
{
  return std::make_shared<TMontageVstPlugin>(
      kind, QString("Delay %1").arg(frames),
      std::make_unique<TDelayElement>(nullptr, nullptr, TPluginRef("Delay", 64), frames), 2, 2, true, tail);
}

// A VST3 plug-in that refuses every bus arrangement.
class TRefusingPlugin : public TMontageVstPlugin
{
public:
  TRefusingPlugin()
      : TMontageVstPlugin(EVst3, "Refuser",
                          std::make_unique<TDelayElement>(nullptr, nullptr, TPluginRef("R", 64), 7), 2, 2,
                          false)
  {
  }
  bool NegotiateBusArrangement(uint64_t const*, int, uint64_t const*, int, bool*) override { return false; }
};

// A VST2 plug-in of one input and two outputs that answers the speaker request as told.
class TMonoToStereoPlugin : public TMontageVstPlugin
{
public:
  explicit TMonoToStereoPlugin(intptr_t answer)
      : TMontageVstPlugin(EVst2, "Widener",
                          std::make_unique<TDelayElement>(nullptr, nullptr, TPluginRef("W", 64), 1), 1, 2,
                          true),
        m_answer(answer)
  {
  }
  intptr_t CallPlugin(int opcode, int, intptr_t, void*, float) override
  {
    return opcode == kSetSpeakerArrangement ? m_answer : 0;
  }

private:
  intptr_t m_answer;
};

// A VST2 plug-in of the given shape that keeps its own channel counts (it refuses the speaker request).
class TShapedPlugin : public TMontageVstPlugin
{
public:
  TShapedPlugin(int inputs, int outputs, bool acceptsMono)
      : TMontageVstPlugin(EVst2, "Shaped",
                          std::make_unique<TDelayElement>(nullptr, nullptr, TPluginRef("S", 64), 0), inputs,
                          outputs, acceptsMono)
  {
  }
  intptr_t CallPlugin(int, int, intptr_t, void*, float) override { return 0; }
};

// A plug-in that adds its side-chain inputs (three and four) to its main inputs, as a side-chained
// effect hears both; without a side-chain it passes the signal on.
class TSideChainSumElement : public TDelayElement
{
public:
  TSideChainSumElement() : TDelayElement(nullptr, nullptr, TPluginRef("SC", 64), 1) {}
  int Process(TElementBuffers* block, int) override
  {
    if (block->inChannels >= 4)
      for (int c = 0; c < 2; ++c)
        for (int i = 0; i < block->frames; ++i)
          block->inPtrs[c][i] += block->inPtrs[2 + c][i];
    return block->frames;
  }
  int GetDelay() override { return 0; }
};

std::shared_ptr<TMontageVstPlugin> SideChainSum()
{
  auto plugin = std::make_shared<TMontageVstPlugin>(TMontageVstPlugin::EVst2, "Sum",
                                                    std::make_unique<TSideChainSumElement>(), 2, 2, true);
  plugin->can4in2out = true;
  return plugin;
}

// A gain of latency 0, as the built-in gain effect at a fixed setting.
class TGainElement : public TDelayElement
{
public:
  explicit TGainElement(float gain) : TDelayElement(nullptr, nullptr, TPluginRef("Gain", 64), 1), m_gain(gain)
  {
  }
  int Process(TElementBuffers* block, int) override
  {
    for (int c = 0; c < inputChannels && c < 2; ++c)
      for (int i = 0; i < block->frames; ++i)
        block->inPtrs[c][i] *= m_gain;
    return block->frames;
  }
  int GetDelay() override { return 0; }

private:
  float m_gain;
};

std::shared_ptr<TMontageVstPlugin> Gain(float gain)
{
  return std::make_shared<TMontageVstPlugin>(TMontageVstPlugin::EVst2, "Gain",
                                             std::make_unique<TGainElement>(gain), 2, 2, true);
}

TPluginSlot Slot(std::shared_ptr<TMontageVstPlugin> plugin)
{
  TPluginSlot slot;
  slot.instance = std::move(plugin);
  return slot;
}

class MontageChainsTest : public EditFixture
{
protected:
  MontageChainsTest() { SetApplicationDocManager(&m_manager); }
  ~MontageChainsTest() override { SetApplicationDocManager(nullptr); }

  std::unique_ptr<TMontage> NewMontage()
  {
    auto montage = std::make_unique<TMontage>(&m_manager);
    montage->m_sampleRate = kRate;
    montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
    return montage;
  }
  static std::unique_ptr<TMontageStreamer> Stream(TMontage& montage)
  {
    TSampleReadOptions options;
    options.flags = kMontagePlaybackReadFlags;
    frame_t const end = montage.GetEndOfLastClip(true);
    auto streamer = std::make_unique<TMontageStreamer>(&montage, options, TFrameRange{0, end - 1}, false,
                                                       nullptr, -1, false);
    streamer->SetRange(0, end, false, false, 0);
    streamer->Prepare();
    return streamer;
  }
  // Every frame in pulls of the block; the first pull's answer goes to first.
  static TPlanar PullAll(TMontageStreamer& streamer, int block, int* first = nullptr)
  {
    TPlanar out(2);
    std::vector<float> rows[2] = {std::vector<float>(size_t(block)), std::vector<float>(size_t(block))};
    float* pointers[2] = {rows[0].data(), rows[1].data()};
    bool firstPull = true;
    for (int k; (k = streamer.ReadSamples(pointers, 0, block, nullptr, false, false, 0, false, nullptr)) > 0;)
    {
      if (firstPull && first)
        *first = k;
      firstPull = false;
      for (int c = 0; c < 2; ++c)
        out[size_t(c)].insert(out[size_t(c)].end(), rows[c].begin(), rows[c].begin() + k);
    }
    return out;
  }

  TDocManager m_manager;
};
} // namespace

// A delay of 100 frames on one track's chain or on one clip's chain, the other track without
// plug-ins: the stream is the same as without any, its first pull full, no frame more or less.
TEST_F(MontageChainsTest, DelaysAreCompensatedSoNothingMoves)
{
  TWave& a = Open(StereoSource(30000, "a.wav"));
  TWave& b = Open(Synth("b.wav", {"synth", "20000s", "sine", "300", "sine", "700"}, 2));
  auto montage = NewMontage();
  TClip* const clipA = AddAudioClip(*montage, &a, 0, 0, 0, 29999);
  TClip* const clipB = AddAudioClip(*montage, &b, 1, 4321, 0, 19999);
  TPlanar const plain = PullAll(*Stream(*montage), 3000);
  ASSERT_EQ(size_t(30000), plain[0].size());

  struct
  {
    char const* name;
    bool onTrack;
  } const cases[] = {{"track", true}, {"clip", false}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.name);
    if (c.onTrack)
      montage->GetTrack(0)->m_slots = {Slot(Delay(100))};
    else
      clipA->m_slots = {Slot(Delay(100))};
    auto streamer = Stream(*montage);
    EXPECT_EQ(100, streamer->GetLatency());
    int first = 0;
    TPlanar const delayed = PullAll(*streamer, 3000, &first);
    EXPECT_EQ(3000, first);
    EXPECT_EQ(plain, delayed);
    montage->GetTrack(0)->m_slots.clear();
    clipA->m_slots.clear();
  }
  // All at once, with different delays, a clip's delay line emptied after its end: still aligned.
  montage->GetTrack(1)->m_slots = {Slot(Delay(37))};
  clipA->m_slots = {Slot(Delay(250)), Slot(Delay(11))};
  clipB->m_slots = {Slot(Delay(64))};
  auto streamer = Stream(*montage);
  EXPECT_EQ(261 + 37, streamer->GetLatency());
  EXPECT_EQ(plain, PullAll(*streamer, 1024));
}

TEST_F(MontageChainsTest, LatencyAndTailSumsCountOnlyActiveSlots)
{
  TAudioTrack track;
  track.m_slots = {Slot(Delay(10, TMontageVstPlugin::EVst2, 5)), Slot(Delay(20, TMontageVstPlugin::EVst2, 7)),
                   Slot(Delay(40)), Slot(Delay(80))};
  track.m_slots[2].bypass = true;
  track.m_slots[3].notConnectable = true;
  track.PrepareForStreaming(kRate, 2048, 2, 0, 0, true, 0);
  EXPECT_EQ(30, track.GetActiveLatencySum());
  EXPECT_EQ(12, track.GetActiveTailSum());
  EXPECT_EQ(4, track.CountPlugins());
}

// A refused VST3 arrangement bypasses and marks the slot and warns once, naming the input; the
// clip then plays without it.
TEST_F(MontageChainsTest, ARefusingPluginIsPassedByWithOneWarning)
{
  QString const file = StereoSource(5000);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  TClip* const clip = AddAudioClip(*montage, &wave, 0, 0, 0, 4999, 1);
  clip->m_slots = {Slot(std::make_shared<TRefusingPlugin>())};
  TPlanar const played = PullAll(*Stream(*montage), 2048);
  EXPECT_TRUE(clip->m_slots[0].bypass);
  EXPECT_TRUE(clip->m_slots[0].notConnectable);
  PullAll(*Stream(*montage), 2048);
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_EQ(
      QStringList{"The following plug-in cannot be connected for processing a Mono input.\n\n\"Refuser\""},
      s_messages);
  TPlanar const source = FileSamples(file);
  EXPECT_EQ(source[0], played[0]);
  EXPECT_EQ(source[0], played[1]);
}

TEST_F(MontageChainsTest, TheConnectionPassesEachSlotsOutputCountOn)
{
  struct
  {
    intptr_t answer;
    int inputs, outputs, nextInputs;
  } const cases[] = {{0, 1, 2, 2}, {1, 1, 1, 1}};
  for (auto const& c : cases)
  {
    std::vector<TPluginSlot> chain = {Slot(std::make_shared<TMonoToStereoPlugin>(c.answer)), Slot(Delay(3))};
    ConnectPluginChain(chain, 1, 0, 0);
    EXPECT_EQ(c.inputs, chain[0].instance->inputCount) << c.answer;
    EXPECT_EQ(c.outputs, chain[0].instance->outputCount) << c.answer;
    // The next VST2 slot takes what the first gives, as it answers the speaker request.
    EXPECT_EQ(c.nextInputs, chain[1].instance->inputCount) << c.answer;
  }
}

// What a VST2 slot gives on follows what the streamer does with it: a mono signal stays mono in a
// plug-in that takes mono, a plug-in the streamer passes by hands the signal on unchanged, and in mix
// mode 1 the output keeps the signal's channels.
TEST_F(MontageChainsTest, TheNextSlotReceivesWhatTheStreamerWillGiveIt)
{
  struct
  {
    int channels, mixMode, inputs, outputs;
    bool acceptsMono, usable;
    int outputCount, nextChannels;
  } const cases[] = {
      {1, 0, 2, 2, true, true, 1, 1},  // mono taken as mono
      {1, 0, 2, 2, false, true, 2, 2}, // mono widened
      {2, 0, 1, 1, true, true, 1, 2},  // stereo into one input: passed by
      {2, 1, 1, 1, true, true, 1, 2},  // the same in mix mode 1
      {2, 1, 1, 2, true, true, 2, 2},  // mix mode 1 keeps the signal's channels
      {1, 1, 2, 2, false, true, 1, 1},
      {2, 0, 1, 1, true, false, 1, 1}, // an unusable instance gives on what it was given
  };
  for (auto const& c : cases)
  {
    SCOPED_TRACE(&c - cases);
    std::vector<TPluginSlot> chain = {
        Slot(std::make_shared<TShapedPlugin>(c.inputs, c.outputs, c.acceptsMono)), Slot(Delay(3))};
    chain[0].mixMode = c.mixMode;
    chain[0].instance->usable = c.usable;
    ConnectPluginChain(chain, c.channels, 0, 0);
    EXPECT_EQ(c.outputCount, chain[0].instance->outputCount);
    // The delay answers the speaker request, so it is fitted to what it receives.
    EXPECT_EQ(c.nextChannels, chain[1].instance->inputCount);
    EXPECT_EQ(c.nextChannels, chain[1].instance->outputCount);
  }
}

// A stereo clip through a one-input plug-in (passed by) and a stereo delay: the delay runs, on both
// channels.
TEST_F(MontageChainsTest, AStereoPluginAfterOneThatCannotTakeStereoStillRuns)
{
  QString const file = StereoSource(5000);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  TClip* const clip = AddAudioClip(*montage, &wave, 0, 0, 0, 4999);
  clip->m_slots = {Slot(std::make_shared<TShapedPlugin>(1, 1, true)), Slot(Delay(30))};
  // The delay's output added to its dry input: the source twice over, which shows that it ran.
  clip->m_slots[1].mixMode = 2;
  clip->m_slots[1].level = 1.0f;
  TPlanar const played = PullAll(*Stream(*montage), 1000);
  TPlanar const source = FileSamples(file);
  ASSERT_EQ(source[0].size(), played[0].size());
  for (int channel = 0; channel < 2; ++channel)
    for (size_t i = 0; i < source[0].size(); ++i)
      ASSERT_EQ(2 * source[size_t(channel)][i], played[size_t(channel)][i]) << channel << " " << i;
}

// A mono clip through a plug-in of one input and two outputs comes out on both channels.
TEST_F(MontageChainsTest, AMonoClipThroughAWideningPluginSoundsOnBothChannels)
{
  QString const file = StereoSource(4000);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  TClip* const clip = AddAudioClip(*montage, &wave, 0, 0, 0, 3999, 1);
  clip->m_slots = {Slot(std::make_shared<TMonoToStereoPlugin>(0))};
  TPlanar const played = PullAll(*Stream(*montage), 1000);
  TPlanar const source = FileSamples(file);
  ASSERT_EQ(source[0].size(), played[0].size());
  EXPECT_EQ(source[0], played[0]);
  EXPECT_EQ(source[0], played[1]);
}

// A plug-in's tail lengthens what playback covers; without tails the clips end where they end.
TEST_F(MontageChainsTest, TheEndOfTheLastClipCountsPluginTails)
{
  auto montage = NewMontage();
  TFakeMedia media(nullptr, 10000);
  TClip* const clip = AddAudioClip(*montage, &media, 0, 100, 0, 999);
  clip->m_slots = {Slot(Delay(10, TMontageVstPlugin::EVst2, 500))};
  clip->PrepareForStreaming(kRate, 2048, 2, 0, 0, true, 0);
  EXPECT_EQ(1100, montage->GetEndOfLastClip(false));
  EXPECT_EQ(1600, montage->GetEndOfLastClip(true));
}

// The slot mix modes take the plug-in's input delayed by its latency as dry: through a pure delay,
// wet and dry line up, so modes 1 and 3 give the source back and mode 2 adds the scaled wet to it.
TEST_F(MontageChainsTest, SlotMixModesLineTheDryInputUpWithTheOutput)
{
  QString const file = StereoSource(6000);
  TWave& wave = Open(file);
  TPlanar const source = FileSamples(file);
  struct
  {
    int mode;
    float level;
    float wetFactor;
  } const cases[] = {{1, 1.0f, 0.0f}, {2, 0.5f, 0.5f}, {3, 1.0f, 0.0f}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.mode);
    auto montage = NewMontage();
    TClip* const clip = AddAudioClip(*montage, &wave, 0, 0, 0, 5999);
    clip->m_slots = {Slot(Delay(50))};
    clip->m_slots[0].mixMode = c.mode;
    clip->m_slots[0].level = c.level;
    TPlanar const played = PullAll(*Stream(*montage), 1000);
    ASSERT_EQ(source[0].size(), played[0].size());
    for (int channel = 0; channel < 2; ++channel)
      for (size_t i = 0; i < source[0].size(); ++i)
      {
        float const s = source[size_t(channel)][i];
        ASSERT_EQ(s * c.wetFactor + s, played[size_t(channel)][i]) << channel << " " << i;
      }
  }
}

// A track below whose side-chain mode is 1 is a source only: silent in the mix.
TEST_F(MontageChainsTest, ASideChainSourceOnlyTrackIsNotHeard)
{
  QString const file = StereoSource(3000);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  AddAudioClip(*montage, &wave, 0, 0, 0, 2999);
  AddAudioClip(*montage, &wave, 1, 0, 0, 2999);
  montage->GetTrack(1)->m_mode = 1;
  TPlanar const played = PullAll(*Stream(*montage), 1000);
  EXPECT_EQ(FileSamples(file), played);
  EXPECT_EQ(1, montage->GetTrack(0)->m_mixingLevel);
}

// The clips of a track whose side-chain mode is set feed the side-chain inputs of the plug-ins on
// the track above: mode 1 only through them, mode 2 heard as well; two clips of the source track in
// one block are summed in its bus; a plug-in made for a side-chain runs only where one feeds it.
TEST_F(MontageChainsTest, ASideChainTrackFeedsThePluginsOfTheTrackAbove)
{
  QString const a = StereoSource(3000, "a.wav");
  QString const b = Synth("b.wav", {"synth", "3000s", "sine", "300", "sine", "2000", "vol", "0.4"}, 2);
  TWave& waveA = Open(a);
  TWave& waveB = Open(b);
  TPlanar const samplesA = FileSamples(a);
  TPlanar const samplesB = FileSamples(b);
  struct
  {
    char const* what;
    int mode;
    bool secondSource;
  } const cases[] = {{"source only", 1, false},
                     {"source heard too", 2, false},
                     {"two source clips", 1, true},
                     {"no side-chain", 0, false}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.what);
    auto montage = NewMontage();
    TClip* const listener = AddAudioClip(*montage, &waveA, 0, 0, 0, 2999);
    listener->m_slots = {Slot(SideChainSum())};
    AddAudioClip(*montage, &waveB, 1, 1000, 0, 2999);
    if (c.secondSource)
      AddAudioClip(*montage, &waveB, 1, 1500, 0, 999);
    montage->GetTrack(1)->m_mode = c.mode;
    TPlanar const played = PullAll(*Stream(*montage), 1000);
    ASSERT_EQ(played[0].size(), 4000u);
    EXPECT_EQ(listener->m_slots[0].instance->sideChainCount, c.mode != 0 ? 2 : 0);
    for (int channel = 0; channel < 2; ++channel)
      for (size_t i = 0; i < 4000; ++i)
      {
        float const fromA = i < 3000 ? samplesA[size_t(channel)][i] : 0.0f;
        float bus = i >= 1000 ? samplesB[size_t(channel)][i - 1000] : 0.0f;
        if (c.secondSource && i >= 1500 && i < 2500)
          bus += samplesB[size_t(channel)][i - 1500];
        // The listener hears its clip plus the bus; the source track is heard on its own in mode 0
        // (as a plain track) and 2.
        float expected = c.mode != 0 ? (i < 3000 ? fromA + bus : 0.0f) : fromA;
        if (c.mode != 1)
          expected += bus;
        ASSERT_EQ(expected, played[size_t(channel)][i]) << channel << " " << i;
      }
  }
}

namespace
{
// What a track of a mid/side pair carries in its chain.
enum EChain
{
  ENoChain,
  EHalfGain,
  EDelay
};

struct TPairCase
{
  char const* name;
  EChain midChain, sideChain;
  bool midMuted, sideMuted;
  // The side track first, without a mid track above it: both play as plain tracks.
  bool sideFirst;
  char const* expected; // pair: L = M + S, R = M - S; mid, side: that half on both; sum: M + S on both
};

class MontageMidSidePairTest : public MontageChainsTest, public ::testing::WithParamInterface<TPairCase>
{
};

std::vector<TPluginSlot> Chain(EChain chain, int delay)
{
  if (chain == EHalfGain)
    return {Slot(Gain(0.5f))};
  if (chain == EDelay)
    return {Slot(Delay(delay))};
  return {};
}
} // namespace

// Mono files of known mid and side made by sox, one on a mid track and one on the side track below,
// pulled and written as a float WAV; numpy reads sox's float output of the three files and judges
// the decoded pair against the halves, whatever each track's chain delays or scales.
TEST_P(MontageMidSidePairTest, DecodesTheHalvesLinedUp)
{
  if (!QFile::exists(QStringLiteral("/usr/bin/python3")) ||
      QProcess::execute(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral("-c"), QStringLiteral("import numpy")}) != 0)
    GTEST_SKIP() << "skipped: package python3-numpy missing";
  TPairCase const& c = GetParam();
  int const frames = 9000;
  QString const midFile = Synth("m.wav", {"synth", QString("%1s").arg(frames), "sine", "440", "vol", "0.4"});
  QString const sideFile =
      Synth("s.wav", {"synth", QString("%1s").arg(frames), "sine", "1234", "vol", "0.3"});
  auto montage = NewMontage();
  int const midTrack = c.sideFirst ? 1 : 0;
  int const sideTrack = c.sideFirst ? 0 : 1;
  AddAudioClip(*montage, &Open(midFile), midTrack, 0, 0, frames - 1, 1);
  AddAudioClip(*montage, &Open(sideFile), sideTrack, 0, 0, frames - 1, 1);
  TAudioTrack& mid = *montage->GetTrack(midTrack);
  TAudioTrack& side = *montage->GetTrack(sideTrack);
  mid.m_midSideLink = c.sideFirst ? 0 : 4;
  side.m_midSideLink = 5;
  mid.m_slots = Chain(c.midChain, 300);
  side.m_slots = Chain(c.sideChain, 77);
  mid.m_muted = c.midMuted;
  side.m_muted = c.sideMuted;
  TPlanar const out = PullAll(*Stream(*montage), 1500);
  ASSERT_GE(out[0].size(), size_t(frames));

  QByteArray bytes;
  for (size_t i = 0; i < out[0].size(); ++i)
    for (int k = 0; k < 2; ++k)
      bytes.append(reinterpret_cast<char const*>(&out[size_t(k)][i]), 4);
  QString const ours = Path("ours.wav");
  ASSERT_TRUE(
      RunTool("sox", {"-t", "f32", "-r", "44100", "-c", "2", "-", "-e", "floating-point", ours}, bytes).Ok());
  for (QString const& name : {QString("m"), QString("s"), QString("ours")})
    ASSERT_TRUE(RunTool("sox", {Path(name + ".wav"), "-t", "f32", Path(name + ".f32")}).Ok());
  QString const judge = QStringLiteral(
      "import numpy, sys\n"
      "m = numpy.fromfile(sys.argv[1], dtype='<f4').astype(numpy.float64)\n"
      "s = numpy.fromfile(sys.argv[2], dtype='<f4').astype(numpy.float64)\n"
      "out = numpy.fromfile(sys.argv[3], dtype='<f4').astype(numpy.float64).reshape(-1, 2)\n"
      "m *= float(sys.argv[4]); s *= float(sys.argv[5]); kind = sys.argv[6]; n = len(m)\n"
      "l, r = {'pair': (m + s, m - s), 'mid': (m, m), 'side': (s, s), 'sum': (m + s, m + s)}[kind]\n"
      "error = max(abs(out[:n, 0] - l).max(), abs(out[:n, 1] - r).max(), abs(out[n:]).max(initial=0))\n"
      "print(error)\n"
      "sys.exit(0 if len(out) >= n and error <= 1e-6 else 1)\n");
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"), judge, Path("m.f32"), Path("s.f32"), Path("ours.f32"),
                c.midChain == EHalfGain ? "0.5" : "1", c.sideChain == EHalfGain ? "0.5" : "1", c.expected});
  ASSERT_TRUE(python.waitForFinished(120000));
  EXPECT_EQ(0, python.exitCode()) << "largest difference " << python.readAllStandardOutput().toStdString()
                                  << python.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, MontageMidSidePairTest,
    ::testing::Values(TPairCase{"plain", ENoChain, ENoChain, false, false, false, "pair"},
                      TPairCase{"midGain", EHalfGain, ENoChain, false, false, false, "pair"},
                      TPairCase{"sideGain", ENoChain, EHalfGain, false, false, false, "pair"},
                      TPairCase{"midDelayed", EDelay, EHalfGain, false, false, false, "pair"},
                      TPairCase{"sideDelayed", EHalfGain, EDelay, false, false, false, "pair"},
                      TPairCase{"bothDelayed", EDelay, EDelay, false, false, false, "pair"},
                      TPairCase{"midMuted", ENoChain, EDelay, true, false, false, "side"},
                      TPairCase{"sideMuted", EDelay, ENoChain, false, true, false, "mid"},
                      TPairCase{"sideFirstAlone", ENoChain, EDelay, false, false, true, "sum"}),
    [](testing::TestParamInfo<TPairCase> const& info) { return std::string(info.param.name); });
