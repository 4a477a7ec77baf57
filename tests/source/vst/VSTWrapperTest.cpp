#include "source/vst/VSTWrapper.h"

#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/PluginErrors.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstOpcodes.h"
#include "tests/source/AudioEngine/AllocationHooks.h"
#include "tests/source/AudioEngine/ElementChain.h"
#include "tests/source/vst/TestPluginModules.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

using namespace Tolvarine::Vst2;

namespace
{
TPluginRef Vst2Ref(char const* name, QByteArray const& id)
{
  return TPluginRef::Create(QString::fromLatin1(name), 7, id);
}

// A ramp per channel that no delay or gain error leaves unchanged.
TChannels Ramp(int channels, int frames)
{
  TChannels signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
      signal[size_t(c)][size_t(i)] = float((i % 1000) + 1) / 1000.0f * (c == 0 ? 1.0f : -0.5f);
  return signal;
}

class TVSTWrapperTest : public TTestModulesFixture
{
protected:
  void TearDown() override
  {
    VSTWrapper::StereoOnlyNames().clear();
    VSTWrapper::MonoWithoutNegotiationNames().clear();
    TTestModulesFixture::TearDown();
  }

  // The element on the chain's callback; the chain destroys it.
  VSTWrapper* Add(TElementChain& chain, char const* name, QByteArray const& id, int blockSize = 512,
                  TRefOpcodes const* initial = nullptr)
  {
    auto* element = new VSTWrapper(Vst2Ref(name, id), TestVst2Module(name), nullptr, &TElementChain::Callback,
                                   &chain, initial, 0, blockSize, 1, 0);
    chain.Add(&element->handle);
    return element;
  }

  int Count(char const* module, char const* call) const
  {
    return CallsOf(QString::fromLatin1(module)).count(QString::fromLatin1(call));
  }
};
} // namespace

TEST(VstSpeakerArrangement, TypesOfChannelCountsAndCodes)
{
  struct TCase
  {
    int count;
    unsigned code;
    int32_t type;
  } const cases[] = {
      {2, 0x10, kSpeakerArrStereo},       {1, 0x10, kSpeakerArrMono},       {7, 0x10, kSpeakerArrUserDefined},
      {3, 0x310, kSpeakerArrStereoCLfe},  {3, 0x410, kSpeakerArr30Music},   {3, 0x210, kSpeakerArr30Cine},
      {4, 0x6510, kSpeakerArr40Music},    {4, 0x4310, kSpeakerArr31Music},  {4, 0x4210, kSpeakerArr40Cine},
      {4, 0x3210, kSpeakerArr31Cine},     {5, 0x65310, kSpeakerArr41Music}, {5, 0x65210, kSpeakerArr50},
      {5, 0x43210, kSpeakerArr41Cine},    {5, 0x36510, kSpeakerArr41Music}, {5, 0x26510, kSpeakerArr50},
      {6, 0x653210, kSpeakerArr51},       {6, 0x326510, kSpeakerArr51},     {8, 0x10, kSpeakerArr80Cine},
      {8, 0x77777777, kSpeakerArr80Cine}, {6, 0, kSpeakerArrMono},          {2, 0x01, kSpeakerArrUserDefined},
      {3, 0x510, kSpeakerArrUserDefined},
  };
  for (TCase const& c : cases)
  {
    VstSpeakerArrangement arrangement;
    std::memset(&arrangement, 0x5A, sizeof(arrangement));
    MakeVstSpeakerArrangement(c.count, c.code, &arrangement);
    EXPECT_EQ(arrangement.type, c.type) << c.count << " 0x" << std::hex << c.code;
    EXPECT_EQ(arrangement.numChannels, c.count);
    // Every byte the speakers do not use is zero.
    for (int k = std::min(c.count, 8); k < 8; ++k)
      EXPECT_EQ(arrangement.speakers[k].type, 0);
    for (int k = 0; k < std::min(c.count, 8); ++k)
      for (char byte : arrangement.speakers[k].future)
        EXPECT_EQ(byte, 0);
  }
}

TEST(VstSpeakerArrangement, SpeakerPropertiesOfEachCode)
{
  struct TCase
  {
    int count;
    unsigned code;
    int channel;
    char const* name;
    int32_t type;
    float azimuth;
    float elevation;
    float radius;
  } const cases[] = {
      {2, 0x10, 0, "L", kSpeakerL, 2.3561945f, 0, 1},     {2, 0x10, 1, "R", kSpeakerR, 0.7853982f, 0, 1},
      {1, 0x10, 0, "M", kSpeakerM, 1.5707964f, 0, 1},     {3, 0x210, 2, "C", kSpeakerC, 1.5707964f, 0, 1},
      {3, 0x310, 2, "LFE", kSpeakerLfe, 10.0f, 10.0f, 0}, {3, 0x410, 2, "S", kSpeakerS, -1.5707964f, 0, 1},
      {3, 0x510, 2, "Ls", kSpeakerLs, -2.3561945f, 0, 1}, {3, 0x610, 2, "Rs", kSpeakerRs, -0.7853982f, 0, 1},
      {3, 0x710, 2, "?", kSpeakerUndefined, 0, 0, 1},     {3, 0x910, 2, "", 0, 0, 0, 0},
      {2, 0x00, 1, "L", kSpeakerL, 2.3561945f, 0, 1},
  };
  for (TCase const& c : cases)
  {
    VstSpeakerArrangement arrangement;
    MakeVstSpeakerArrangement(c.count, c.code, &arrangement);
    VstSpeakerProperties const& speaker = arrangement.speakers[c.channel];
    EXPECT_STREQ(speaker.name, c.name) << c.code;
    EXPECT_EQ(speaker.type, c.type) << c.code;
    EXPECT_FLOAT_EQ(speaker.azimuth, c.azimuth) << c.code;
    EXPECT_FLOAT_EQ(speaker.elevation, c.elevation) << c.code;
    EXPECT_FLOAT_EQ(speaker.radius, c.radius) << c.code;
    EXPECT_EQ(speaker.reserved, 0.0f);
  }
  // FillVstSpeakers keeps the type and names mono by the record's own count.
  VstSpeakerArrangement record;
  std::memset(&record, 0, sizeof(record));
  record.type = 77;
  record.numChannels = 1;
  FillVstSpeakers(&record, 0x10);
  EXPECT_EQ(record.type, 77);
  EXPECT_STREQ(record.speakers[0].name, "M");
  EXPECT_STREQ(record.speakers[1].name, "");
}

TEST(VstSpeakerArrangement, SpeakerMaskOfEachType)
{
  uint64_t const masks[] = {0x80000, 0x3,   0x30,  0xC0,  0x600, 0xC,   0x7,   0x103, 0xF,    0x10B,
                            0x107,   0x33,  0x10F, 0x3B,  0x37,  0x3F,  0x137, 0x633, 0x13F,  0x63B,
                            0xF7,    0x637, 0xFF,  0x63F, 0x1F7, 0x737, 0x1FF, 0x73F, 0x6F03F};
  for (int type = 0; type <= 28; ++type)
    EXPECT_EQ(VstArrangementSpeakerMask(type), masks[type]) << type;
  for (int type : {29, -1, -2, 1000})
    EXPECT_EQ(VstArrangementSpeakerMask(type), 0u) << type;
}

// Offline, 512 frames of latency in blocks of 512: the first block gives nothing, the flush at the
// stop gives the last 512, and what leaves the element is the input, sample for sample.
TEST_F(TVSTWrapperTest, LatencyIsHiddenAndTheStopFlushGivesTheLastFramesOffline)
{
  TChannels const input = Ramp(2, 512 * 6);
  TElementChain chain(2);
  VSTWrapper* element = Add(chain, "TestVst2Latency512", "1414755899");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  EXPECT_EQ(element->handle.Dispatch(EOpGetLatency), 512);
  EXPECT_EQ(element->handle.Dispatch(EOpGetDelay), 0);
  chain.Run(input, 512);
  ASSERT_GE(chain.results.size(), 2u);
  EXPECT_EQ(chain.results[0], 0);
  EXPECT_EQ(chain.results[1], 512);
  ASSERT_EQ(chain.Stop(), 0);
  ASSERT_EQ(chain.pushes.size(), 1u);
  EXPECT_EQ(chain.pushes[0].frames, 512);
  EXPECT_FALSE(chain.pushes[0].final);
  ASSERT_EQ(chain.output.size(), 2u);
  EXPECT_EQ(chain.output[0].size(), input[0].size());
  EXPECT_EQ(chain.output, input);
}

// Blocks that are not multiples of the plug-in's block still come out whole and in order, also when
// the queue's blocks are longer than the plug-in's.
TEST_F(TVSTWrapperTest, LatencyWithUnevenBlocksKeepsEverySampleInOrder)
{
  for (int queueBlock : {300, 1500})
  {
    TChannels const input = Ramp(2, 4000);
    TElementChain chain(2);
    Add(chain, "TestVst2Latency512", "1414755899");
    ASSERT_EQ(chain.Open(44100, 2), 0);
    chain.Run(input, queueBlock);
    ASSERT_EQ(chain.Stop(), 0);
    ASSERT_EQ(chain.output.size(), 2u) << queueBlock;
    EXPECT_EQ(chain.output, input) << queueBlock;
  }
}

TEST_F(TVSTWrapperTest, RealTimeQueueStopsWithoutFlush)
{
  TElementChain chain(1);
  Add(chain, "TestVst2Latency512", "1414755899");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  chain.Run(Ramp(2, 2048), 512);
  ASSERT_EQ(chain.Stop(), 0);
  EXPECT_TRUE(chain.pushes.empty());
  EXPECT_EQ(chain.output[0].size(), 2048u - 512u);
}

// With the soft bypass on and the difference asked for, a plug-in whose output is its delayed input
// gives silence: the dry ring is aligned with the plug-in's latency.
TEST_F(TVSTWrapperTest, SoftBypassDifferenceOfADelayingPluginIsSilent)
{
  TElementChain chain(2);
  VSTWrapper* element = Add(chain, "TestVst2Latency512", "1414755899");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  chain.Run(Ramp(2, 2048), 512);
  size_t const before = chain.output[0].size();
  int const bypassWithDifference[4] = {1, 0, 1, 0};
  element->handle.Dispatch(EOpSetContext, const_cast<int*>(bypassWithDifference));
  TChannels const more = Ramp(2, 2048);
  chain.Run(more, 512);
  ASSERT_EQ(chain.output[0].size(), before + 2048);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = before; i < chain.output[c].size(); ++i)
      ASSERT_EQ(chain.output[c][i], 0.0f) << c << " " << i;
  // Without the difference the bypass gives the dry input delayed as the plug-in delays it.
  int const bypass[4] = {1, 0, 0, 0};
  element->handle.Dispatch(EOpSetContext, const_cast<int*>(bypass));
  size_t const start = chain.output[0].size();
  chain.Run(more, 512);
  for (size_t i = 0; i < 2048; ++i)
    ASSERT_EQ(chain.output[0][start + i], i < 512 ? more[0][i + 2048 - 512] : more[0][i - 512]) << i;
}

// The legacy accumulating call: the element halves input plus what the plug-in added.
TEST_F(TVSTWrapperTest, WithoutProcessReplacingTheOutputIsHalfOfInputPlusPluginOutput)
{
  TChannels const input = Ramp(2, 1024);
  TElementChain chain(2);
  Add(chain, "TestVst2NoReplacing", "1414755893");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  chain.Run(input, 512);
  ASSERT_EQ(chain.output.size(), 2u);
  for (size_t c = 0; c < 2; ++c)
    for (size_t i = 0; i < input[c].size(); ++i)
      ASSERT_FLOAT_EQ(chain.output[c][i], 0.5f * (input[c][i] + 0.5f * input[c][i])) << c << " " << i;
}

// Speaker negotiation: a refused arrangement keeps the requested inputs, an accepted one sets the
// plug-in's counts; the hooks of the two name lists.
TEST_F(TVSTWrapperTest, NegotiationAndTheTwoNameLists)
{
  {
    TElementChain chain(2);
    VSTWrapper* element = Add(chain, "TestVst2", "1414755890");
    ASSERT_EQ(chain.Open(44100, 1), 0);
    EXPECT_EQ(Count("TestVst2", "op42"), 1);
    EXPECT_EQ(element->PluginInputs(), 1);
    EXPECT_EQ(element->PluginOutputs(), 1);
    EXPECT_EQ(element->Shell().GetEffect()->numInputs, 2);
    EXPECT_EQ(element->handle.Dispatch(EOpGetOutputChannels), 1);
  }
  {
    TElementChain chain(2);
    VSTWrapper* element = Add(chain, "TestVst2Latency512", "1414755899");
    ASSERT_EQ(chain.Open(44100, 4, 0x6510), 0);
    EXPECT_EQ(element->PluginInputs(), 4);
    EXPECT_EQ(element->Shell().GetEffect()->numInputs, 4);
    EXPECT_EQ(element->Shell().GetEffect()->numOutputs, 4);
  }
  VSTWrapper::StereoOnlyNames() << QStringLiteral("testvst2latency512");
  {
    TElementChain chain(2);
    Add(chain, "TestVst2Latency512", "1414755899");
    EXPECT_EQ(chain.Open(44100, 2), 0);
  }
  {
    TElementChain chain(2);
    Add(chain, "TestVst2Latency512", "1414755899");
    EXPECT_EQ(chain.Open(44100, 6), 1002);
  }
  VSTWrapper::MonoWithoutNegotiationNames() << QStringLiteral("TESTVST2");
  int const before = Count("TestVst2", "op42");
  {
    TElementChain chain(2);
    Add(chain, "TestVst2", "1414755890");
    EXPECT_EQ(chain.Open(44100, 1), 0);
  }
  EXPECT_EQ(Count("TestVst2", "op42"), before);
}

TEST_F(TVSTWrapperTest, MoreThanEightChannelsAreRefused)
{
  TElementChain chain(2);
  Add(chain, "TestVst2Latency512", "1414755899");
  EXPECT_EQ(chain.Open(44100, 9), 1002);
}

TEST_F(TVSTWrapperTest, CustomOpcode256GivesTheShellAndTheHostRecordKnowsItsOwner)
{
  TElementChain chain(2);
  VSTWrapper* element = Add(chain, "TestVst2", "1414755890");
  TVstShell* shell = nullptr;
  EXPECT_EQ(element->handle.Dispatch(256, &shell), 1);
  EXPECT_EQ(shell, &element->Shell());
  EXPECT_EQ(element->handle.Dispatch(257, &shell), 0);
  ASSERT_EQ(chain.Open(48000, 2), 0);
  AEffect* const effect = element->Shell().GetEffect();
  TVstHostData* const record = TVstHostData::Of(effect);
  ASSERT_TRUE(record);
  EXPECT_EQ(TVstHostData::Owner(record), element);
  EXPECT_EQ(record->timeInfo.sampleRate, 48000.0);
  EXPECT_EQ(record->inputChannels.load(), 2);
  EXPECT_EQ(record->outputChannels.load(), 2);
  EXPECT_EQ(record->blockSize.load(), 512);
  // Started offline: resumed without a playing transport.
  EXPECT_EQ(record->timeInfo.flags, 0);
  EXPECT_EQ(Count("TestVst2", "op12"), 1);
}

// The state moves between plug-in and block in both forms: parameter values and chunks.
TEST_F(TVSTWrapperTest, StateRoundTripThroughTheBlockInBothForms)
{
  struct TCase
  {
    char const* name;
    char const* id;
  } const cases[] = {{"TestVst2", "1414755890"}, {"TestVst2Chunks", "1414755891"}};
  for (TCase const& c : cases)
  {
    TElementChain chain(2);
    VSTWrapper* element = Add(chain, c.name, c.id);
    AEffect* const effect = element->Shell().GetEffect();
    effect->setParameter(effect, 3, 0.75f);
    TVstOpcodes stored(Vst2Ref(c.name, c.id), TestVst2Module(c.name),
                       const_cast<TVstShell*>(&element->Shell()), 1, 0);
    element->GetOpcodes(stored.RefOpcodes());
    effect->setParameter(effect, 3, 0.0f);
    element->SetOpcodes(stored.RefOpcodes());
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 3), 0.75f) << c.name;
    EXPECT_EQ(Count(c.name, "op24"), c.name == std::string("TestVst2Chunks") ? 1 : 0);
    // A fresh element built with the stored block starts from that state.
    TElementChain other(2);
    effect->setParameter(effect, 3, 0.25f);
    TVstShell fresh;
    auto* second = new VSTWrapper(Vst2Ref(c.name, c.id), TestVst2Module(c.name), &fresh,
                                  &TElementChain::Callback, &other, stored.RefOpcodes(), 0, 512, 1, 0);
    other.Add(&second->handle);
    AEffect* const secondEffect = second->Shell().GetEffect();
    EXPECT_NE(secondEffect, effect);
    EXPECT_FLOAT_EQ(secondEffect->getParameter(secondEffect, 3), 0.75f) << c.name;
  }
}

TEST_F(TVSTWrapperTest, DestructionClearsTheOwnerOfTheHostRecord)
{
  TVstShell kept;
  {
    TElementChain chain(2);
    auto* element = new VSTWrapper(Vst2Ref("TestVst2", "1414755890"), TestVst2Module("TestVst2"), &kept,
                                   &TElementChain::Callback, &chain, nullptr, 0, 512, 1, 0);
    chain.Add(&element->handle);
    EXPECT_EQ(TVstHostData::Owner(TVstHostData::Of(kept.GetEffect())), element);
  }
  ASSERT_TRUE(kept.HasInstance());
  TVstHostData* const record = TVstHostData::Of(kept.GetEffect());
  ASSERT_TRUE(record);
  EXPECT_EQ(TVstHostData::Owner(record), nullptr);
}

namespace
{
class TWarningFramework : public TTempRootFramework
{
public:
  void PostWarning(QString const& text) override { warnings << text; }
  QStringList warnings;
};
} // namespace

// A plug-in that writes one sample past each output is reported once per run, and processing goes on.
TEST_F(TVSTWrapperTest, AnOverrunningPluginIsReportedOnce)
{
  TWarningFramework framework;
  framework.root = m_framework.root;
  TScopedPluginFramework const scoped(&framework);
  TElementChain chain(2);
  Add(chain, "OverrunOneSample", "1331578195");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  TChannels const input = Ramp(2, 2048);
  chain.Run(input, 512);
  ASSERT_EQ(framework.warnings.size(), 1);
  EXPECT_TRUE(framework.warnings[0].contains(QStringLiteral("OverrunOneSample")))
      << framework.warnings[0].toStdString();
  EXPECT_EQ(chain.output, input);
}

// The engine builds the element for a scanned VST2 module through the factories the scan registers;
// a plug-in that cannot be opened makes no element and is reported as error 1017.
TEST_F(TVSTWrapperTest, TheEngineCreatesTheElementAndTheBlockThroughTheRegisteredFactories)
{
  TAudioEngine engine;
  TAudioEngine* const previous = g_audioEngine;
  g_audioEngine = &engine;
  std::mutex mutex;
  std::vector<std::pair<QString, int>> reports;
  SetPluginErrorObserver(
      [&](int, QString const& name, int code)
      {
        std::lock_guard<std::mutex> lock(mutex);
        reports.emplace_back(name, code);
      });
  TPluginRef const good = Vst2Ref("TestVst2", "1414755890");
  TPluginRef const bad = Vst2Ref("ThrowInOpen", "1414090831");
  TPluginRef const bare = Vst2Ref("TestVst2Chunks", "1414755891");
  engine.RegisterVstPlugin(good, TestVst2Module("TestVst2"), QStringLiteral("Test"), QString(), QString(),
                           false, false, &CreateVstElement, &CreateVstOpcodes);
  engine.RegisterVstPlugin(bad, TestVst2Module("ThrowInOpen"), QStringLiteral("Test"), QString(), QString(),
                           false, false, &CreateVstElement, &CreateVstOpcodes);
  engine.RegisterVstPlugin(bare, TestVst2Module("TestVst2Chunks"), QStringLiteral("Test"), QString(),
                           QString(), false, false);
  TElementChain chain(2);
  TPlugin* const made =
      engine.CreatePlugIn(good, nullptr, &TElementChain::Callback, &chain, nullptr, 0, 512, 1);
  ASSERT_TRUE(made);
  EXPECT_TRUE(dynamic_cast<VSTWrapper*>(made->element));
  chain.Add(made);
  bool failed = true;
  TRefOpcodes* const block = engine.CreateOpcodes(good, nullptr, &failed, 1);
  ASSERT_TRUE(block);
  EXPECT_FALSE(failed);
  EXPECT_TRUE(dynamic_cast<TVstOpcodes*>(block->opcodes));
  engine.ReleaseOpcodes(block);
  EXPECT_EQ(engine.CreatePlugIn(bad, nullptr, nullptr, nullptr, nullptr, 0, 512, 1), nullptr);
  EXPECT_EQ(engine.CreatePlugIn(bare, nullptr, nullptr, nullptr, nullptr, 0, 512, 1), nullptr);
  EXPECT_EQ(engine.CreateOpcodes(bad, nullptr, &failed, 1), nullptr);
  EXPECT_TRUE(failed);
  SetPluginErrorObserver(nullptr);
  g_audioEngine = previous;
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].first, QStringLiteral("ThrowInOpen"));
  EXPECT_EQ(reports[0].second, 1017);
}

// A format change renegotiates the speakers; more channels than the element carries are refused.
TEST_F(TVSTWrapperTest, AFormatChangeRenegotiatesTheChannels)
{
  TElementChain chain(2);
  VSTWrapper* element = Add(chain, "TestVst2", "1414755890");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  EXPECT_EQ(Count("TestVst2", "op42"), 1);
  int mono[4] = {44100, 1, 0, 16};
  EXPECT_EQ(element->handle.Dispatch(EOpFormatChange, mono), 0);
  EXPECT_EQ(element->handle.Dispatch(EOpGetInputChannels), 1);
  EXPECT_EQ(element->handle.Dispatch(EOpGetOutputChannels), 1);
  EXPECT_EQ(element->PluginInputs(), 1);
  // Once in the format change, once more when the element is opened again.
  EXPECT_EQ(Count("TestVst2", "op42"), 3);
  int many[4] = {44100, 9, 0, 16};
  EXPECT_EQ(element->handle.Dispatch(EOpFormatChange, many), 1006);
  EXPECT_FALSE(element->IsVst3ParameterAtMost(QStringLiteral("Freeze"), 0.5));
}

namespace
{
TAudioQueueContext s_startContext;

// The chain's callback with a start context.
intptr_t WithStartContext(void* userData, TPlugin* caller, int opcode, void* ptr, int value, void* extra)
{
  if (opcode == EQueueContext)
  {
    *static_cast<TAudioQueueContext**>(ptr) = &s_startContext;
    return 1;
  }
  return TElementChain::Callback(userData, caller, opcode, ptr, value, extra);
}
} // namespace

// Offline, the plug-in's tail is rendered at the stop in blocks of at most the block size and pushed
// as final samples, unless the queue's start context suppresses it.
TEST_F(TVSTWrapperTest, TheTailIsPushedAtTheOfflineStopUnlessTheStartContextSuppressesIt)
{
  for (uint8_t suppress : {uint8_t(0), uint8_t(1)})
  {
    s_startContext.suppressTail = suppress;
    TElementChain chain(2);
    auto* element = new VSTWrapper(Vst2Ref("TestVst2Tail", "1414755900"), TestVst2Module("TestVst2Tail"),
                                   nullptr, &WithStartContext, &chain, nullptr, 0, 512, 1, 0);
    chain.Add(&element->handle);
    ASSERT_EQ(chain.Open(44100, 2), 0);
    chain.Run(Ramp(2, 1024), 512);
    ASSERT_EQ(chain.Stop(), 0);
    int tail = 0;
    for (TPushedSamples const& pushed : chain.pushes)
    {
      EXPECT_TRUE(pushed.final);
      EXPECT_LE(pushed.frames, 512);
      tail += pushed.frames;
    }
    EXPECT_EQ(tail, suppress ? 0 : 1500) << int(suppress);
    EXPECT_EQ(chain.output[0].size(), size_t(1024 + tail));
  }
}

namespace
{
// The test modules' VST3 classes: the built-in Gain, or a variant by its kind.
TPluginRef Vst3Ref(char const* name, int variant = 0)
{
  Tolvarine::FUID const cid =
      variant ? Tolvarine::FUID(0x54455354, 0x4741494E, 0x56415249, Tolvarine::uint32(variant))
              : Gain::kProcessorCid;
  char text[40] = {};
  cid.toRegistryString(text);
  return TPluginRef::Create(QString::fromLatin1(name), 5, QByteArray(text));
}

VSTWrapper* AddVst3(TElementChain& chain, char const* name, int variant = 0,
                    TRefOpcodes const* initial = nullptr)
{
  auto* element = new VSTWrapper(Vst3Ref(name, variant), TestVst3Module(name), nullptr,
                                 &TElementChain::Callback, &chain, initial, 0, 512, 1, 0);
  chain.Add(&element->handle);
  return element;
}

TVst3Plugin* Vst3Of(VSTWrapper* element)
{
  return element->Shell().instance ? element->Shell().instance->vst3 : nullptr;
}

constexpr double kMinus6Db = 0.5; // -6 dB of the Gain's -24 .. +12 dB

TChannels Scaled(TChannels signal, float factor)
{
  for (auto& channel : signal)
    for (float& sample : channel)
      sample *= factor;
  return signal;
}
} // namespace

// The VST3 rows of the element: each class and stream is set up, started, processed and stopped;
// the output is the Gain's, latency is hidden offline, a mono stream reaches a stereo-only class on
// a temporary stereo bus, and the side-chain of a second input reads flagged silence.
TEST_F(TVSTWrapperTest, Vst3ClassesRunThroughTheElement)
{
  struct TCase
  {
    char const* name;
    int variant;
    int channels;
    int outputs;
    int latency;
    char const* logged;
  } const cases[] = {{"TestGain", 0, 2, 2, 0, nullptr},
                     {"TestGainLatency", 12, 2, 2, 500, nullptr},
                     {"TestGainStereoOnly", 9, 1, 2, 0, "setBusArrangements:Stereo>Stereo=OK"},
                     {"TestGainSidechain", 10, 2, 2, 0, "sidechain:zeros:silent"}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QFile::remove(m_log);
    TChannels const input = Ramp(c.channels, 512 * 4);
    TElementChain chain(2);
    VSTWrapper* element = AddVst3(chain, c.name, c.variant);
    ASSERT_NE(Vst3Of(element), nullptr);
    ASSERT_EQ(chain.Open(44100, c.channels), 0);
    EXPECT_EQ(element->handle.Dispatch(EOpGetLatency), c.latency);
    EXPECT_TRUE(Vst3Of(element)->IsActive());
    EXPECT_TRUE(Vst3Of(element)->IsProcessing());
    // Edits travel through the controller's rings, which an editor creates.
    ASSERT_TRUE(Vst3Of(element)->EnsureController());
    Vst3Of(element)->PerformEdit(Gain::kGainId, kMinus6Db);
    chain.Run(input, 512);
    ASSERT_EQ(chain.Stop(), 0);
    EXPECT_FALSE(Vst3Of(element)->IsActive());
    EXPECT_FALSE(Vst3Of(element)->IsProcessing());
    ASSERT_EQ(chain.output.size(), size_t(c.outputs));
    ASSERT_EQ(chain.output[0].size(), input[0].size());
    // The variant announces its latency without delaying: the frames after it come out first.
    size_t const shift = size_t(c.latency);
    for (size_t i = 512 + shift; i < input[0].size(); ++i)
      ASSERT_NEAR(chain.output[0][i - shift], input[0][i] * 0.501187f, 1e-5f) << i;
    if (c.logged)
    {
      EXPECT_TRUE(CallsOf(QString::fromLatin1(c.name)).contains(QString::fromLatin1(c.logged)))
          << CallsOf(QString::fromLatin1(c.name)).join(' ').toStdString();
    }
  }
}

// A format change renegotiates the buses: the stereo-only class takes mono on a stereo bus, a class
// that refuses mono is negotiated again with two channels.
TEST_F(TVSTWrapperTest, AVst3FormatChangeRenegotiatesTheBuses)
{
  TElementChain chain(2);
  VSTWrapper* element = AddVst3(chain, "TestGainStereoOnly", 9);
  ASSERT_EQ(chain.Open(44100, 2), 0);
  int mono[4] = {44100, 1, 0, 16};
  EXPECT_EQ(element->handle.Dispatch(EOpFormatChange, mono), 0);
  EXPECT_EQ(element->PluginInputs(), 1);
  TElementChain other(2);
  VSTWrapper* gain = AddVst3(other, "TestGain");
  ASSERT_EQ(other.Open(44100, 2), 0);
  EXPECT_EQ(gain->handle.Dispatch(EOpFormatChange, mono), 0);
  // The Gain refuses a mono bus: the stereo retry answers the change.
  EXPECT_EQ(gain->PluginInputs(), 2);
}

// The processor state moves through the block into a fresh element, which then sounds the same; the
// parameter question asks the controller's normalized value by title.
TEST_F(TVSTWrapperTest, AVst3StateRoundTripAndTheParameterQuestion)
{
  TChannels const input = Ramp(2, 2048);
  TElementChain chain(2);
  VSTWrapper* element = AddVst3(chain, "TestGain");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  ASSERT_TRUE(Vst3Of(element)->EnsureController());
  Vst3Of(element)->PerformEdit(Gain::kGainId, kMinus6Db);
  TVstOpcodes stored(Vst3Ref("TestGain"), TestVst3Module("TestGain"),
                     const_cast<TVstShell*>(&element->Shell()), 1, 0);
  element->GetOpcodes(stored.RefOpcodes());
  QByteArray const state = stored.GetParameterBytes(0);
  ASSERT_FALSE(state.isEmpty());
  EXPECT_EQ(Vst3Of(element)->GetState(false), state);
  chain.Run(input, 512);
  ASSERT_EQ(chain.Stop(), 0);

  TElementChain other(2);
  TVstShell fresh;
  auto* second = new VSTWrapper(Vst3Ref("TestGain"), TestVst3Module("TestGain"), &fresh,
                                &TElementChain::Callback, &other, stored.RefOpcodes(), 0, 512, 1, 0);
  other.Add(&second->handle);
  ASSERT_NE(Vst3Of(second), Vst3Of(element));
  EXPECT_EQ(Vst3Of(second)->GetState(false), state);
  ASSERT_EQ(other.Open(44100, 2), 0);
  other.Run(input, 512);
  ASSERT_EQ(other.Stop(), 0);
  EXPECT_EQ(other.output, chain.output);
  EXPECT_EQ(other.output, Scaled(input, other.output[0][0] / input[0][0]));

  EXPECT_FALSE(second->IsVst3ParameterAtMost(QStringLiteral("Gain"), 1.0)); // no controller yet
  ASSERT_TRUE(Vst3Of(second)->EnsureController());
  Vst3Of(second)->SyncControllerFromComponent();
  EXPECT_TRUE(second->IsVst3ParameterAtMost(QStringLiteral("Gain"), kMinus6Db));
  EXPECT_FALSE(second->IsVst3ParameterAtMost(QStringLiteral("Gain"), 0.4));
  EXPECT_FALSE(second->IsVst3ParameterAtMost(QStringLiteral("Freeze"), 1.0));
}

// The Gain at -6 dB in place on a stereo stream, in full and short blocks, with each processing
// context: the wet signal, the soft bypass's dry signal and its difference, and mid and side.
TEST_F(TVSTWrapperTest, TheVst3GainInPlaceUnderEachContext)
{
  float const g = 0.501187f;
  struct TCase
  {
    char const* name;
    int context[4];
    float factor;
  } const cases[] = {{"wet", {0, 0, 0, 0}, g},
                     {"bypass", {1, 0, 0, 0}, 1.0f},
                     {"bypass difference", {1, 0, 1, 0}, 1.0f - g},
                     {"mid and side", {0, 0, 0, 1}, g}};
  TChannels const input = Ramp(2, 512 * 4);
  for (TCase const& c : cases)
    for (int block : {512, 300})
    {
      SCOPED_TRACE(std::string(c.name) + " in blocks of " + std::to_string(block));
      TElementChain chain(1);
      VSTWrapper* element = AddVst3(chain, "TestGain");
      ASSERT_EQ(chain.Open(44100, 2), 0);
      ASSERT_TRUE(Vst3Of(element)->EnsureController());
      Vst3Of(element)->PerformEdit(Gain::kGainId, kMinus6Db);
      element->handle.Dispatch(EOpSetContext, const_cast<int*>(c.context));
      chain.Run(input, block);
      ASSERT_EQ(chain.output.size(), 2u);
      for (size_t k = 0; k < 2; ++k)
      {
        ASSERT_EQ(chain.output[k].size(), input[k].size());
        for (size_t i = 0; i < input[k].size(); ++i)
          ASSERT_NEAR(chain.output[k][i], input[k][i] * c.factor, 1e-5f) << k << " " << i;
      }
    }
}

// A block that carries fewer channels than the element was opened with: the channel it has is
// processed, the missing one is the element's scratch, never a null pointer to the plug-in.
TEST_F(TVSTWrapperTest, AVst3BlockWithFewerChannelsThanTheElementProcessesTheOnesItHas)
{
  TElementChain chain(1);
  VSTWrapper* element = AddVst3(chain, "TestGain");
  ASSERT_EQ(chain.Open(44100, 2), 0);
  ASSERT_TRUE(Vst3Of(element)->EnsureController());
  Vst3Of(element)->PerformEdit(Gain::kGainId, kMinus6Db);
  TChannels const input = Ramp(1, 512);
  TElementBuffers block(44100, 1024, 1, TElementBuffers::EInPlace);
  for (int pass = 0; pass < 2; ++pass)
  {
    std::copy(input[0].begin(), input[0].end(), block.inPtrs[0]);
    block.SetFrameCount(512);
    ASSERT_EQ(ProcessElementBlock(&element->handle, &block), 512);
  }
  for (size_t i = 0; i < input[0].size(); ++i)
    ASSERT_NEAR(block.inPtrs[0][i], input[0][i] * 0.501187f, 1e-5f) << i;
}

// Off the main thread an overrunning block only marks the plug-in, allocating nothing; the element's
// stop gives the warning, once.
TEST_F(TVSTWrapperTest, AnOverrunOnTheAudioThreadIsWarnedAtTheStop)
{
  TWarningFramework framework;
  framework.root = m_framework.root;
  TScopedPluginFramework const scoped(&framework);
  TElementChain chain(2);
  // A name of its own: the warning is once per plug-in and run.
  auto* element =
      new VSTWrapper(Vst2Ref("OverrunOnAudioThread", "1331578195"), TestVst2Module("OverrunOneSample"),
                     nullptr, &TElementChain::Callback, &chain, nullptr, 0, 512, 1, 0);
  chain.Add(&element->handle);
  ASSERT_EQ(chain.Open(44100, 2), 0);
  TElementBuffers block(44100, 2048, 2, TElementBuffers::EInPlace);
  long allocations = -1;
  std::thread audio(
      [&]
      {
        TAllocationCounter const counter;
        for (int i = 0; i < 4; ++i)
        {
          block.SetFrameCount(512);
          ProcessElementBlock(&element->handle, &block);
        }
        allocations = counter.Count();
      });
  audio.join();
  EXPECT_EQ(allocations, 0);
  EXPECT_TRUE(framework.warnings.isEmpty());
  ASSERT_EQ(chain.Stop(), 0);
  ASSERT_EQ(framework.warnings.size(), 1);
  EXPECT_TRUE(framework.warnings[0].contains(QStringLiteral("OverrunOnAudioThread")));
}
