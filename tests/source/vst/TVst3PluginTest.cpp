// The hosted VST3 plug-in against the test modules: TestGain (the built-in Gain in a module of its
// own) and its variants, each of which logs the calls it receives.
#include "source/vst/TVst3Plugin.h"

#include "source/PlugIns/vst3set/Gain.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"
#include "source/vst/Vst3PresetFile.h"
#include "source/vst/VstModules.h"
#include "tests/source/AudioEngine/AllocationHooks.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QMutex>
#include <QProcess>
#include <QStandardPaths>

#include <cmath>
#include <memory>
#include <vector>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// The layout test below records arrangements in decimal, where mono reads 524288 and stereo reads
// 3.
constexpr SpeakerArrangement kMono = 0x80000;
constexpr SpeakerArrangement kStereo = 3;

QByteArray RegistryId(FUID const& id)
{
  // The registry form has 38 characters with its braces, so 40 zeroed bytes hold it and the
  // terminating zero.
  char text[40] = {};
  id.toRegistryString(text);
  return QByteArray(text);
}

// The class id of a Gain variant module (its kind in the last word).
FUID VariantCid(uint32 kind)
{
  return FUID(0x54455354, 0x4741494E, 0x56415249, kind);
}

// Stands in for the fixture's framework and counts warnings, so a test can check how many were
// posted; the text is ignored.
class TWarningFramework : public TTempRootFramework
{
public:
  void PostWarning(QString const&) override { ++warnings; }
  int warnings = 0;
};

// Holds one module and one plug-in at a time. A test that opens a second one first resets m_plugin
// and releases m_module, in that order, because Open loads into the same members.
class TVst3PluginTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    // The root is copied after the base set-up has run, so both frameworks work on the same one.
    m_warnings.root = m_framework.root;
    m_scopedWarnings = std::make_unique<TScopedPluginFramework>(&m_warnings);
  }
  void TearDown() override
  {
    // The plug-in was built on the module's factory, so it must go before the module. The warning
    // framework stays until both are gone and still receives what they post on the way out.
    m_plugin.reset();
    TVstModulePrivate::Release(m_module);
    m_scopedWarnings.reset();
    TTestModulesFixture::TearDown();
  }

  // The plug-in of the module's class; a ref name of its own keeps once-per-run warnings apart.
  TVst3Plugin* Open(char const* module, FUID const& cid, char const* refName = nullptr)
  {
    // The ASSERT macros need a function returning void, so a failed load is noted with EXPECT and
    // reported to the caller as nullptr.
    EXPECT_TRUE(m_module.Load(TestVst3Module(module)));
    if (m_module.IsEmpty())
      return nullptr;
    m_ref = TPluginRef::Create(QString::fromLatin1(refName ? refName : module), 5, RegistryId(cid));
    // The plug-in takes the address of the mutex pointer, not the mutex, which lets the tests
    // without a module pass a pointer that is null.
    m_plugin = std::make_unique<TVst3Plugin>(m_module.GetFactory(), m_ref, &m_instanceMutexPointer);
    return m_plugin.get();
  }
  TVst3Plugin* OpenGain() { return Open("TestGain", Gain::kProcessorCid); }

  // Ready to process stereo blocks of up to maxBlock frames.
  void Start(TVst3Plugin* plugin, int32 maxBlock, SpeakerArrangement in = kStereo)
  {
    // The output arrangement goes in as the wanted one and may come back changed, so it needs a
    // variable of its own.
    SpeakerArrangement out = in;
    bool tempStereo = false;
    ASSERT_TRUE(plugin->NegotiateBusArrangement(in, out, tempStereo));
    ASSERT_TRUE(plugin->SetupProcessing(44100, maxBlock, 0));
    plugin->SetPlaying(true);
    ASSERT_TRUE(plugin->SetActive(true));
    ASSERT_TRUE(plugin->SetProcessing(true));
  }

  // Picks one kind of call out of the module's log and keeps its order, so a test can compare an
  // exact sequence without listing unrelated calls.
  QStringList CallsStartingWith(QString const& module, QString const& prefix) const
  {
    QStringList calls;
    for (QString const& call : CallsOf(module))
      if (call.startsWith(prefix))
        calls << call;
    return calls;
  }

  // Mutex and pointer are declared before m_plugin, so they outlive it even when the members are
  // destroyed without TearDown.
  QMutex m_instanceMutex{QMutex::Recursive};
  QMutex* m_instanceMutexPointer = &m_instanceMutex;
  TWarningFramework m_warnings;
  std::unique_ptr<TScopedPluginFramework> m_scopedWarnings;
  TVstModule m_module;
  TPluginRef m_ref;
  std::unique_ptr<TVst3Plugin> m_plugin;
};

// Stereo buffers whose fill values tell who wrote what: input holds 0.5 unless told otherwise,
// untouched output holds 9, and the word behind the frames holds 7. With 64 frames, index 64 is
// that guard word.
struct TStereoBlock
{
  explicit TStereoBlock(int frames, float value = 0.5f)
      : left(size_t(frames) + 1, value), right(size_t(frames) + 1, value), outLeft(size_t(frames) + 1, 9.0f),
        outRight(size_t(frames) + 1, 9.0f)
  {
    // One word past the frames in every buffer: nobody may write it.
    left.back() = right.back() = outLeft.back() = outRight.back() = 7.0f;
  }
  std::vector<float> left, right, outLeft, outRight;
  // The pointers are initialised from the vectors and so must be declared after them. A copied
  // block would still point into the buffers of its source, so blocks are built in place.
  float* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
};

TEST_F(TVst3PluginTest, GainModuleRunsItsLifeCycle)
{
  TVst3Plugin* plugin = OpenGain();
  ASSERT_TRUE(plugin && plugin->HasComponent());
  EXPECT_EQ(QStringLiteral("Tolvarine"), plugin->GetFactoryVendor());
  EXPECT_FALSE(plugin->IsSpecialClass());

  // Set-up with the same values reaches the plug-in once; active twice calls once.
  Start(plugin, 64);
  EXPECT_TRUE(plugin->SetupProcessing(44100, 64, 0));
  EXPECT_TRUE(plugin->SetActive(true));
  EXPECT_EQ(0u, plugin->GetLatencySamples());

  TStereoBlock block(64);
  ASSERT_TRUE(plugin->Process(block.in, block.out, 64, plugin->GetProcessData()));
  // The gain has not been edited, so the input value 0.5 comes out unchanged.
  EXPECT_EQ(0.5f, block.outLeft[0]);
  EXPECT_EQ(0.5f, block.outRight[63]);
  EXPECT_EQ(7.0f, block.outLeft[64]);
  // A block longer than the set-up is refused, the output untouched.
  TStereoBlock tooLong(65);
  EXPECT_FALSE(plugin->Process(tooLong.in, tooLong.out, 65, plugin->GetProcessData()));
  // Still the fill value 9 from TStereoBlock, so nothing was written before the refusal.
  EXPECT_EQ(9.0f, tooLong.outLeft[0]);

  plugin->ReleasePluginObjects();
  EXPECT_FALSE(plugin->HasComponent());
  // A second release must do no harm, and the calls after it must fail quietly: Process returns
  // false and the state is empty.
  plugin->ReleasePluginObjects();
  EXPECT_FALSE(plugin->Process(block.in, block.out, 64, plugin->GetProcessData()));
  EXPECT_TRUE(plugin->GetState(false).isEmpty());
}

TEST_F(TVst3PluginTest, ClassWithAnotherCategoryOrIdGivesNoComponent)
{
  // The controller class has the id but not the category "Audio Module Class".
  TVst3Plugin* plugin = Open("TestGain", Gain::kControllerCid);
  // The object itself is created even when the class does not fit; what is missing is the
  // component, and each call below reports that by false or 0 instead of failing hard.
  ASSERT_TRUE(plugin);
  EXPECT_FALSE(plugin->HasComponent());
  EXPECT_FALSE(plugin->SetActive(true));
  EXPECT_FALSE(plugin->SetupProcessing(44100, 64, 0));
  EXPECT_FALSE(plugin->EnsureController());
  EXPECT_EQ(0, plugin->GetParameterCount());
}

TEST_F(TVst3PluginTest, ShortBlockReadsZerosPastItsEndAndLeavesTheCallersBuffers)
{
  TVst3Plugin* plugin = OpenGain();
  ASSERT_TRUE(plugin);
  Start(plugin, 64);
  // Ten frames against a set-up of 64 force the padded path: frames 10 to 63 have to come from the
  // host.
  TStereoBlock block(10);
  ASSERT_TRUE(plugin->Process(block.in, block.out, 10, plugin->GetProcessData()));
  EXPECT_EQ(7.0f, block.left[10]);
  EXPECT_EQ(7.0f, block.right[10]);
  EXPECT_EQ(7.0f, block.outLeft[10]);
  EXPECT_EQ(0.5f, block.outLeft[9]);
  // The plug-in saw its own copy of the block, zeros behind the frames.
  float* const* seen = plugin->GetProcessData().inputs[0].channelBuffers32;
  ASSERT_NE(block.in[0], seen[0]);
  EXPECT_EQ(0.5f, seen[0][9]);
  // The caller's buffer holds 7 at this index, so a zero here can only come from the host's
  // padding. Index 63 below checks that the padding reaches the end of the set-up size.
  EXPECT_EQ(0.0f, seen[0][10]);
  EXPECT_EQ(0.0f, seen[1][63]);

  // A full block passes through as given.
  TStereoBlock full(64);
  ASSERT_TRUE(plugin->Process(full.in, full.out, 64, plugin->GetProcessData()));
  // Equal pointers show that no copy is made when the block has the full set-up size.
  EXPECT_EQ(full.in[0], plugin->GetProcessData().inputs[0].channelBuffers32[0]);
}

TEST_F(TVst3PluginTest, SilenceFlagsFollowTheSilenceMode)
{
  // Mode 0: a flag per blank channel; -0.0 is silence too.
  TVst3Plugin* plugin = OpenGain();
  ASSERT_TRUE(plugin);
  Start(plugin, 16);
  struct Case
  {
    float left;
    float right;
    // Bit 0 stands for the left channel and bit 1 for the right: only left blank gives 1, only
    // right blank gives 2, both give 3. The tiny value 1e-30 is not zero, so its channel gets no
    // flag.
    uint64 flags;
  } const cases[] = {{0.0f, 0.0f, 3}, {0.0f, 0.5f, 1}, {0.5f, 0.0f, 2}, {-0.0f, 0.0f, 3}, {1e-30f, 0.0f, 2}};
  for (Case const& c : cases)
  {
    TStereoBlock block(16);
    // The guard word keeps its 7. A scan running past the 16 frames would meet it and lose the
    // flag of a blank channel.
    std::fill(block.left.begin(), block.left.end() - 1, c.left);
    std::fill(block.right.begin(), block.right.end() - 1, c.right);
    ASSERT_TRUE(plugin->Process(block.in, block.out, 16, plugin->GetProcessData()));
    EXPECT_EQ(c.flags, plugin->GetProcessData().inputs[0].silenceFlags) << c.left << " " << c.right;
  }
}

TEST_F(TVst3PluginTest, SidechainReadsHostOwnedSilence)
{
  TVst3Plugin* plugin = Open("TestGainSidechain", VariantCid(10));
  ASSERT_TRUE(plugin && plugin->HasComponent());
  Start(plugin, 32);
  TStereoBlock block(32);
  ASSERT_TRUE(plugin->Process(block.in, block.out, 32, plugin->GetProcessData()));
  // The caller passes buffers for the main input only, so what the side-chain bus reads comes from
  // the host: zeros, marked silent.
  EXPECT_EQ(QStringList{"sidechain:zeros:silent"}, CallsStartingWith("TestGainSidechain", "sidechain"));
  EXPECT_EQ(0.5f, block.outLeft[31]);
  // The main input carries 0.5 in both channels, so the silence of the side-chain must not show up
  // in its flags.
  EXPECT_EQ(0u, plugin->GetProcessData().inputs[0].silenceFlags);
}

TEST_F(TVst3PluginTest, OverrunWarnsOncePerRunAndNeverTouchesTheCallersMemory)
{
  // The ref name must not be used by another test: a warning already spent on it would leave the
  // count at 0 here.
  TVst3Plugin* plugin = Open("TestGainOverrun", VariantCid(13), "TestGainOverrun (overrun test)");
  ASSERT_TRUE(plugin);
  Start(plugin, 32);
  // Covers a full block, a padded one and a full one again, so three runs must still add up to a
  // single warning.
  for (int frames : {32, 8, 32})
  {
    TStereoBlock block(frames);
    ASSERT_TRUE(plugin->Process(block.in, block.out, frames, plugin->GetProcessData()));
    EXPECT_EQ(7.0f, block.outLeft[size_t(frames)]) << frames;
  }
  EXPECT_EQ(1, m_warnings.warnings);
}

TEST_F(TVst3PluginTest, LatencyAndSingleObjectVariants)
{
  TVst3Plugin* latency = Open("TestGainLatency", VariantCid(12));
  ASSERT_TRUE(latency);
  EXPECT_EQ(500u, latency->GetLatencySamples());
  // The same set-up twice reaches the plug-in once.
  Start(latency, 32);
  EXPECT_TRUE(latency->SetupProcessing(44100, 32, 0));
  // Another block size is a real change and goes through, so three set-ups, counting the one in
  // Start, log two calls: 32 and 64.
  EXPECT_TRUE(latency->SetupProcessing(44100, 64, 0));
  EXPECT_EQ(QStringList({"setupProcessing:32", "setupProcessing:64"}),
            CallsStartingWith("TestGainLatency", "setupProcessing"));
  // The same order as in TearDown, needed here because the next Open reuses both members.
  m_plugin.reset();
  TVstModulePrivate::Release(m_module);

  TVst3Plugin* single = Open("TestGainSingleObject", VariantCid(11));
  ASSERT_TRUE(single && single->HasComponent());
  ASSERT_TRUE(single->EnsureController());
  EXPECT_EQ(1, single->GetParameterCount());
  // The terminate calls are logged during this release, so the log is read only afterwards.
  single->ReleasePluginObjects();
  // The controller is initialised and terminated by its component only.
  QStringList const calls = CallsOf("TestGainSingleObject");
  EXPECT_EQ(1, calls.count("controller.initialize"));
  EXPECT_EQ(1, calls.count("controller.terminate"));
  EXPECT_EQ(1, calls.count("component.terminate"));
}

TEST_F(TVst3PluginTest, EditsReachTheNextBlockAndOutputChangesTheEditor)
{
  TVst3Plugin* plugin = OpenGain();
  ASSERT_TRUE(plugin && plugin->EnsureController());
  EXPECT_TRUE(plugin->EnsureController());
  Start(plugin, 16);
  // Two edits of one parameter leave one entry with the later value: -6 dB of -24..+12.
  double const minus6 = 18.0 / 36.0;
  plugin->PerformEdit(Gain::kGainId, 0.1);
  plugin->PerformEdit(Gain::kGainId, minus6);
  // With an input of 1 the output is the gain factor itself: 10^(-6/20) = 0.501187. Had the first
  // edit won, 0.1 would mean -20.4 dB and about 0.095.
  TStereoBlock block(16, 1.0f);
  ASSERT_TRUE(plugin->Process(block.in, block.out, 16, plugin->GetProcessData()));
  EXPECT_NEAR(0.501187, block.outLeft[0], 1e-5);
  // The block after gets no changes.
  IParameterChanges* changes = plugin->GetProcessData().inputParameterChanges;
  ASSERT_NE(nullptr, changes);
  // The list object stays in place between blocks, but its entries belong to one block only.
  EXPECT_EQ(0, changes->getParameterCount());

  // Outside playback a pending edit is flushed through a block without audio.
  plugin->SetProcessing(false);
  plugin->SetActive(false);
  plugin->PerformEdit(Gain::kGainId, 1.0);
  ASSERT_TRUE(plugin->FlushParameterChanges());
  // Whatever the flush does to run its block, the plug-in must be left inactive and not
  // processing, as it was found.
  EXPECT_FALSE(plugin->IsActive());
  EXPECT_FALSE(plugin->IsProcessing());
  QByteArray const state = plugin->GetState(false);
  ASSERT_EQ(12, state.size());
  double value = 0;
  // The gain is stored as a double at offset 4, which is not aligned for one, so the bytes are
  // copied instead of read through a cast pointer.
  std::memcpy(&value, state.constData() + 4, 8);
  EXPECT_EQ(1.0, value);

  // Nothing reported: the editor hears nothing.
  int heard = 0;
  // Returning true does not mean that something changed; the callback count tells that.
  EXPECT_TRUE(plugin->UpdateFromProcessor([&](ParamID, double) { ++heard; }));
  EXPECT_EQ(0, heard);
}

// Has a component but no audio processor interface, so the host's handling of that missing
// interface can be tested.
class TComponentOnly : public Component
{
public:
  // The cast chooses one of several FUnknown bases; without it the conversion would be ambiguous.
  // The new object's first reference passes to the caller.
  static FUnknown* Create(void*) { return static_cast<IComponent*>(new TComponentOnly); }
};

TEST(TVst3PluginWithoutProcessorTest, ActivatesButNeitherSetsUpNorProcesses)
{
  PFactoryInfo info{};
  auto* factory = new CPluginFactory(info);
  PClassInfo2 component{};
  FUID const cid(1, 2, 3, 4);
  cid.toTUID(component.cid);
  std::strcpy(component.category, "Audio Module Class");
  factory->appendClass(&component, &TComponentOnly::Create, nullptr);
  QMutex* noMutex = nullptr;
  {
    // The inner scope destroys the plug-in before the test gives up its own reference to the
    // factory.
    TVst3Plugin plugin(factory, TPluginRef::Create(QStringLiteral("Component"), 5, RegistryId(cid)),
                       &noMutex);
    ASSERT_TRUE(plugin.HasComponent());
    // Activation needs the component alone, while set-up, processing and bus arrangement go
    // through the audio processor and must fail here.
    EXPECT_TRUE(plugin.SetActive(true));
    EXPECT_FALSE(plugin.SetupProcessing(44100, 64, 0));
    TStereoBlock block(8);
    EXPECT_FALSE(plugin.Process(block.in, block.out, 8, plugin.GetProcessData()));
    EXPECT_FALSE(plugin.SetProcessing(true));
    SpeakerArrangement out = kStereo;
    bool tempStereo = false;
    EXPECT_FALSE(plugin.NegotiateBusArrangement(kStereo, out, tempStereo));
    // No controller class: no controller.
    EXPECT_FALSE(plugin.EnsureController());
  }
  factory->release();
}

TEST(TVst3PluginOwnClassTest, OwnClassesGetAllSilenceFlagsOrNone)
{
  // The class id of one of the program's own plug-ins, hosted as the built-in Gain.
  FUID const cid(0xF870BB33, 0xFC4DBA4C, 0x93AF491F, 0x89081D91);
  PFactoryInfo info{};
  auto* factory = new CPluginFactory(info);
  PClassInfo2 processor{};
  cid.toTUID(processor.cid);
  std::strcpy(processor.category, "Audio Module Class");
  factory->appendClass(&processor, &Gain::TGainProcessor::Create, nullptr);
  QMutex* noMutex = nullptr;
  {
    TVst3Plugin plugin(factory, TPluginRef::Create(QStringLiteral("Own"), 5, RegistryId(cid)), &noMutex);
    ASSERT_TRUE(plugin.HasComponent());
    SpeakerArrangement out = kStereo;
    bool tempStereo = false;
    ASSERT_TRUE(plugin.NegotiateBusArrangement(kStereo, out, tempStereo));
    ASSERT_TRUE(plugin.SetupProcessing(44100, 16, 0));
    struct Case
    {
      float left;
      float right;
      // Unlike in the silence mode test above, a single blank channel gives 0 here, not 1 or 2:
      // the flags are set only when both channels are blank.
      uint64 flags;
    } const cases[] = {{0.0f, 0.0f, 3}, {0.0f, 0.5f, 0}, {0.5f, 0.0f, 0}};
    for (Case const& c : cases)
    {
      TStereoBlock block(16);
      std::fill(block.left.begin(), block.left.end() - 1, c.left);
      std::fill(block.right.begin(), block.right.end() - 1, c.right);
      ASSERT_TRUE(plugin.Process(block.in, block.out, 16, plugin.GetProcessData()));
      EXPECT_EQ(c.flags, plugin.GetProcessData().inputs[0].silenceFlags) << c.left << " " << c.right;
    }
  }
  factory->release();
}

// A processor of the test's own bus layout that records every arrangement offered and accepts only
// the one it is told.
struct TBusLayout
{
  bool sidechain = false;
  SpeakerArrangement output = kStereo;
  QString accepts; // "in>out" as recorded, empty for nothing
  QStringList offered;
};
// The factory creates the processor without a context, so the layout reaches it through this
// global. It must be filled before the plug-in is built, because initialize reads it.
TBusLayout g_layout;

class TLayoutProcessor : public Gain::TGainProcessor
{
public:
  static FUnknown* Create(void*) { return static_cast<IAudioProcessor*>(new TLayoutProcessor); }
  tresult initialize(FUnknown* context) override
  {
    // Calls AudioEffect directly, past any initialize of Gain, so the processor has just the buses
    // appended below.
    tresult const result = AudioEffect::initialize(context);
    appendAudioInput(u"In", kStereo);
    if (g_layout.sidechain)
      appendAudioInput(u"Side", kMono, kAux);
    appendAudioOutput(u"Out", g_layout.output);
    return result;
  }
  tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) override
  {
    return AudioEffect::getBusInfo(type, dir, index, bus);
  }
  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) override
  {
    QStringList in;
    for (int32 i = 0; i < numIns; ++i)
      in << QString::number(inputs[i]);
    // Inputs are joined by commas, then the first output follows: stereo with a mono side-chain to
    // stereo gives "3,524288>3".
    QString const call = in.join(QLatin1Char(',')) + QLatin1Char('>') + QString::number(outputs[0]);
    g_layout.offered << call;
    // A recorded call contains at least ">", so an empty accepts matches nothing and refuses every
    // offer. An accepted layout is only reported, not stored in the buses.
    return numOuts == 1 && call == g_layout.accepts ? kResultOk : kResultFalse;
  }
};

TEST(TVst3PluginNegotiationTest, StrategiesAndOutputCandidatesInOrder)
{
  // The output is tried as wanted, then as the bus has it, then as stereo, with equal candidates
  // offered once. Wanting 51 on a 63 bus gives 51, 63, 3; in the side-chain case all three are 3,
  // so one offer remains per input layout. Only the mono case goes on to a stereo main input.
  struct Case
  {
    char const* what;
    bool sidechain;
    SpeakerArrangement output;
    SpeakerArrangement wanted;
    QString accepts;
    QStringList offered;
  } const cases[] = {
      {"side-chain, stereo wanted: then both stereo",
       true,
       kStereo,
       kStereo,
       "3,3>3",
       {"3,524288>3", "3,3>3"}},
      {"5.1 output: its arrangement after the main input's",
       false,
       0x3F,
       0x33,
       "",
       {"51>51", "51>63", "51>3"}},
      {"mono on 5.1: mono first, then stereo input",
       false,
       0x3F,
       kMono,
       "3>63",
       {"524288>524288", "524288>63", "524288>3", "3>63"}},
  };
  for (Case const& c : cases)
  {
    // Starts each case with an empty record, before the plug-in exists, so offers of the previous
    // case cannot mix in.
    g_layout = TBusLayout{c.sidechain, c.output, c.accepts, {}};
    FUID const cid(5, 6, 7, 8);
    PFactoryInfo info{};
    auto* factory = new CPluginFactory(info);
    PClassInfo2 processor{};
    cid.toTUID(processor.cid);
    std::strcpy(processor.category, "Audio Module Class");
    factory->appendClass(&processor, &TLayoutProcessor::Create, nullptr);
    QMutex* noMutex = nullptr;
    {
      TVst3Plugin plugin(factory, TPluginRef::Create(QStringLiteral("Layout"), 5, RegistryId(cid)), &noMutex);
      ASSERT_TRUE(plugin.HasComponent()) << c.what;
      SpeakerArrangement out = c.wanted;
      bool tempStereo = false;
      EXPECT_EQ(!c.accepts.isEmpty(), plugin.NegotiateBusArrangement(c.wanted, out, tempStereo)) << c.what;
      // Compares the whole list, so an offer made after the accepted one would fail the test too.
      EXPECT_EQ(c.offered, g_layout.offered) << c.what;
      // The flag is expected only where a mono request was met by a stereo input, which is the
      // last case.
      EXPECT_EQ(c.wanted == kMono && !c.accepts.isEmpty(), tempStereo) << c.what;
    }
    factory->release();
  }
}

TEST(TParamChangeRingTest, OverwritesByIdAndOffsetAndDropsTheOldest)
{
  TParamChangeRing ring(4);
  ring.Add(1, 0, 0.1);
  ring.Add(1, 0, 0.2);
  ring.Add(2, 0, 0.3);
  // Three adds leave two entries, because the second one has the id and offset of the first and
  // replaces its value.
  EXPECT_EQ(2, ring.fill);
  // Six ids pass through four places: 1 and 2 are pushed out, and the walk goes from the oldest
  // left, 3, to the newest, 6.
  for (uint32 id = 3; id <= 6; ++id)
    ring.Add(id, 0, id / 10.0);
  std::vector<uint32> ids;
  ring.ForEach([&](TParamChangeRing::TEntry const& e) { ids.push_back(e.id); });
  EXPECT_EQ((std::vector<uint32>{3, 4, 5, 6}), ids);

  // A ring without room must swallow an Add instead of writing anywhere.
  TParamChangeRing none(0);
  none.Add(1, 0, 0.5);
  EXPECT_EQ(0, none.fill);
}

TEST_F(TVst3PluginTest, StateRoundTripsThroughComponentAndController)
{
  TVst3Plugin* plugin = OpenGain();
  ASSERT_TRUE(plugin && plugin->EnsureController());
  QByteArray state = plugin->GetState(false);
  ASSERT_EQ(12, state.size());
  double const half = 0.5;
  // Only the value is replaced; the four bytes before it stay as the plug-in wrote them, so
  // SetState accepts the result.
  std::memcpy(state.data() + 4, &half, 8);
  EXPECT_TRUE(plugin->SetState(state, false));
  EXPECT_EQ(state, plugin->GetState(false));
  // The controller was created before SetState, and the value read back must follow the component
  // state without a separate controller state.
  EXPECT_EQ(0.5, plugin->GetParameter("0"));
  // Empty controller state calls nothing; a damaged component state is refused.
  EXPECT_TRUE(plugin->SetState(QByteArray(), true));
  // The length is given because the text contains zero bytes and would otherwise end at the first.
  // Four bytes are also too few for the 12-byte state.
  EXPECT_FALSE(plugin->SetState(QByteArray("\x05\x00\x00\x00", 4), false));
}

TEST_F(TVst3PluginTest, ProcessAllocatesNothing)
{
  TVst3Plugin* plugin = OpenGain();
  ASSERT_TRUE(plugin && plugin->EnsureController());
  Start(plugin, 64);
  TStereoBlock full(64);
  TStereoBlock part(20);
  plugin->PerformEdit(Gain::kGainId, 0.25);
  // One edit and one block run before counting starts, so allocations made on first use are not
  // counted.
  plugin->Process(full.in, full.out, 64, plugin->GetProcessData());
  TAllocationCounter counter;
  for (int i = 0; i < 4; ++i)
  {
    // Each round sends a different value, 0.25 to 0.55, and then runs a full and a padded block,
    // so edits and both buffer paths are covered.
    plugin->PerformEdit(Gain::kGainId, 0.25 + i * 0.1);
    plugin->Process(full.in, full.out, 64, plugin->GetProcessData());
    plugin->Process(part.in, part.out, 20, plugin->GetProcessData());
  }
  EXPECT_EQ(0, counter.Count());
}

// ---------------------------------------------------------------------------------------------------
// Bus negotiation, read from the variants' call logs

TEST_F(TVst3PluginTest, NegotiationTriesEachCombinationOnceAndRestoresTheState)
{
  struct Case
  {
    char const* module;
    uint32 kind;
    SpeakerArrangement wanted;
    bool accepted;
    bool tempStereo;
    SpeakerArrangement output;
    QStringList calls;
  } const cases[] = {
      {"TestGainStereoOnly", 9, kStereo, true, false, kStereo, {"setBusArrangements:Stereo>Stereo=OK"}},
      {"TestGainStereoOnly",
       9,
       kMono,
       true,
       true,
       kStereo,
       {"setBusArrangements:Mono>Mono=FALSE", "setBusArrangements:Mono>Stereo=FALSE",
        "setBusArrangements:Stereo>Stereo=OK"}},
      {"TestGainSidechain", 10, kStereo, true, false, kStereo, {"setBusArrangements:Stereo,Mono>Stereo=OK"}},
      {"TestGainLatency", 12, 0x3F, true, false, 0x3F, {"setBusArrangements:63>63=OK"}},
      // Refused: the output holds the last candidate, the earlier stereo layout stays.
      {"TestGainStereoOnly",
       9,
       0x3F,
       false,
       false,
       kStereo,
       {"setBusArrangements:63>63=FALSE", "setBusArrangements:63>Stereo=FALSE"}},
  };
  for (Case const& c : cases)
  {
    // Clears what earlier cases logged; the second removal, after Start, drops the negotiation
    // that Start itself makes.
    QFile::remove(m_log);
    TVst3Plugin* plugin = Open(c.module, VariantCid(c.kind));
    ASSERT_TRUE(plugin) << c.module;
    // Negotiation then begins on a running stereo plug-in, which is what makes the checks of
    // IsActive and IsProcessing below meaningful.
    Start(plugin, 32);
    SpeakerArrangement output = c.wanted;
    // Starts as true, so an expected false shows that the call writes the flag itself.
    bool tempStereo = true;
    QFile::remove(m_log);
    EXPECT_EQ(c.accepted, plugin->NegotiateBusArrangement(c.wanted, output, tempStereo))
        << c.module << " " << c.wanted;
    EXPECT_EQ(c.tempStereo, tempStereo) << c.module << " " << c.wanted;
    EXPECT_EQ(c.output, output) << c.module << " " << c.wanted;
    EXPECT_EQ(c.calls, CallsStartingWith(c.module, "setBusArrangements")) << c.module << " " << c.wanted;
    // The input holds the wanted layout only if it was accepted as such. Mono met by a stereo
    // input, or a refused 63, both leave stereo.
    EXPECT_EQ(c.accepted && !c.tempStereo ? c.wanted : kStereo, plugin->GetInputArrangement(0))
        << c.module << " " << c.wanted;
    EXPECT_TRUE(plugin->IsActive());
    EXPECT_TRUE(plugin->IsProcessing());
    m_plugin.reset();
    TVstModulePrivate::Release(m_module);
  }
}

TEST_F(TVst3PluginTest, NegotiationOnAuxiliaryInputOffersStereoSidechainNext)
{
  TVst3Plugin* plugin = Open("TestGainSidechain", VariantCid(10));
  ASSERT_TRUE(plugin);
  // Mono main input against a stereo output bus: Gain wants equal main channel counts.
  SpeakerArrangement output = kMono;
  bool tempStereo = false;
  ASSERT_TRUE(plugin->NegotiateBusArrangement(kMono, output, tempStereo));
  // The first offer keeps the side-chain at its mono layout and is accepted, so no offer with a
  // stereo side-chain follows.
  EXPECT_EQ(QStringList{"setBusArrangements:Mono,Mono>Mono=OK"},
            CallsStartingWith("TestGainSidechain", "setBusArrangements"));
  EXPECT_FALSE(tempStereo);
  EXPECT_EQ(kMono, plugin->GetInputArrangement(0));
  // Input 1 is the side-chain, which keeps its own arrangement beside the main input 0.
  EXPECT_EQ(kMono, plugin->GetInputArrangement(1));
}
} // namespace
