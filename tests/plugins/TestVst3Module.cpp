// The VST3 test modules: one source, one behaviour per build (VARNELO_TEST_MODULE_KIND). Each exports
// the Linux entry points "ModuleEntry", "ModuleExit" and "GetPluginFactory" unless its kind is the
// missing of one of them.
#include "platform/tolvarine/IPluginFactory.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"
#include "tests/plugins/TestPluginLog.h"
#if VARNELO_TEST_MODULE_KIND == 1 || VARNELO_TEST_MODULE_KIND == 15
#include "tests/plugins/TestX11View.h"
#endif

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// Builds one VST3 module per value of VARNELO_TEST_MODULE_KIND, the preprocessor choosing
// everything that differs. A host enters through ModuleEntry or bundleEntry, where some kinds
// misbehave, and then calls GetPluginFactory, which picks the factory for the kind. The Gain
// variants put a logging processor over Gain::TGainProcessor: it writes a trace line, passes most
// calls on, and changes one behaviour per kind. The values 1 and 15 are also written as plain
// numbers in the include condition above, so renumbering those kinds must change both places.
#define KIND_GAIN 1
#define KIND_MULTI 2
#define KIND_CRASH_IN_ENTRY 3
#define KIND_HANG_IN_ENTRY 4
#define KIND_EXIT_IN_ENTRY 5
#define KIND_NULL_FACTORY 6
#define KIND_MISSING_SYMBOLS 7
#define KIND_ENTRY_RETURNS_FALSE 8
// The Gain variants: each logs its bus, set-up and processing calls.
#define KIND_GAIN_STEREO_ONLY 9
#define KIND_GAIN_SIDECHAIN 10
#define KIND_GAIN_SINGLE_OBJECT 11
#define KIND_GAIN_LATENCY 12
#define KIND_GAIN_OVERRUN 13
// Gain with more parameters than the gain: read-only and bypass ones, switches, lists and steps,
// under ids that are not their positions.
#define KIND_GAIN_PARAMETERS 14
// A range test, so the variants have to stay numbered without gaps from 9 to 14. Kind 15 lies
// outside it because it takes its factory from MakeViewGainFactory and has no TVariantProcessor.
#define IS_GAIN_VARIANT                                                                                      \
  (VARNELO_TEST_MODULE_KIND >= KIND_GAIN_STEREO_ONLY && VARNELO_TEST_MODULE_KIND <= KIND_GAIN_PARAMETERS)
// TestGain as a module of the vendor "Waves".
#define KIND_GAIN_WAVES 15

#ifndef VARNELO_TEST_MODULE_KIND
#error "VARNELO_TEST_MODULE_KIND names the module's behaviour"
#endif
#ifndef VARNELO_TEST_MODULE_NAME
#error "VARNELO_TEST_MODULE_NAME names the module in its log"
#endif

using namespace Tolvarine;

namespace
{
#if VARNELO_TEST_MODULE_KIND == KIND_MULTI
// The classes of the multi module can be listed but not made: each attempt to create one yields
// null.
FUnknown* CreateNothing(void*)
{
  return nullptr;
}

// n becomes the last word of the class id, so each class of the module needs its own n. The memset
// zeroes the fields that are not set here and leaves a terminating zero behind texts shorter than
// their field.
PClassInfo2 ClassInfo(uint32 n, char const* name, char const* subCategories)
{
  PClassInfo2 info;
  std::memset(&info, 0, sizeof(info));
  MakeFuid(0x54455354, 0x4D554C54, 0x49000000, n).toTUID(info.cid);
  info.cardinality = PClassInfo::kManyInstances;
  std::strncpy(info.category, "Audio Module Class", sizeof(info.category));
  std::strncpy(info.name, name, sizeof(info.name));
  std::strncpy(info.subCategories, subCategories, sizeof(info.subCategories));
  return info;
}

IPluginFactory* MakeMultiFactory()
{
  PFactoryInfo factoryInfo;
  std::memset(&factoryInfo, 0, sizeof(factoryInfo));
  std::strncpy(factoryInfo.vendor, "Test Vendor", sizeof(factoryInfo.vendor));
  auto* factory = new CPluginFactory(factoryInfo);
  PClassInfo2 const a = ClassInfo(1, "Effect A", "Fx|Dynamics");
  PClassInfo2 const b = ClassInfo(2, "Instrument B", "Instrument|Synth");
  PClassInfo2 const c = ClassInfo(3, "Effect C", "Fx");
  PClassInfo2 const d = ClassInfo(4, "Effect D", "Fx|Delay");
  factory->appendClass(&a, &CreateNothing, nullptr);
  factory->appendClass(&b, &CreateNothing, nullptr);
  factory->appendClass(&c, &CreateNothing, nullptr);
  factory->appendClass(&d, &CreateNothing, nullptr);
  return factory;
}
#endif

#if IS_GAIN_VARIANT
using namespace Tolvarine::Vst;

void Log(std::string const& call)
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, call.c_str());
}

// Arrangements without a name here are logged as their decimal value, so 0 appears as "0".
std::string Name(SpeakerArrangement arrangement)
{
  if (arrangement == 3)
    return "Stereo";
  if (arrangement == 0x80000)
    return "Mono";
  return std::to_string(arrangement);
}

// The variant's own class ids, so that no registry mistakes it for the built-in Gain.
constexpr FUID kVariantCid(0x54455354, 0x4741494E, 0x56415249, VARNELO_TEST_MODULE_KIND);

// Each override logs or alters a call and otherwise defers to the Gain processor. In the
// single-object kind it also owns the edit controller, from initialize until its destructor.
class TVariantProcessor : public Gain::TGainProcessor
{
public:
  ~TVariantProcessor() override
  {
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_SINGLE_OBJECT
    // Gives up the reference that Create returned. It is held past terminate, so queryInterface
    // can still reach the controller until the component itself goes; it is null if initialize
    // never succeeded.
    if (m_controller)
      m_controller->release();
#endif
  }

  tresult queryInterface(TUID const iid, void** object) override
  {
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_SINGLE_OBJECT
    // One object: the controller is reached through the component.
    if (m_controller && IEditController::iid.Equals(iid))
      return m_controller->queryInterface(iid, object);
#endif
    return Gain::TGainProcessor::queryInterface(iid, object);
  }

  tresult initialize(FUnknown* context) override
  {
    Log("component.initialize");
    tresult const result = Gain::TGainProcessor::initialize(context);
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_SIDECHAIN
    // Added after the base has initialized, so it follows any bus the base sets up; ProcessAudio
    // expects it at input index 1. 0x80000 is the arrangement that Name logs as "Mono".
    if (result == kResultOk)
      appendAudioInput(u"Side-chain", 0x80000, kAux, 0);
#elif VARNELO_TEST_MODULE_KIND == KIND_GAIN_SINGLE_OBJECT
    if (result == kResultOk)
    {
      // Create hands back an FUnknown pointer; the downcast holds only if that pointer was made
      // from the object's IEditController base, as TParametersController::Create does. Before this
      // point queryInterface leaves IEditController to the base class.
      m_controller = static_cast<IEditController*>(Gain::TGainController::Create(nullptr));
      Log("controller.initialize");
      m_controller->initialize(context);
    }
#endif
    return result;
  }

  tresult terminate() override
  {
    Log("component.terminate");
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_SINGLE_OBJECT
    // The controller ends before the component, the reverse of initialize. The pointer stays set
    // because the destructor still has to release it.
    if (m_controller)
    {
      Log("controller.terminate");
      m_controller->terminate();
    }
#endif
    return Gain::TGainProcessor::terminate();
  }

  tresult getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) override
  {
    // Names AudioEffect rather than the direct base, so an override in Gain::TGainProcessor would
    // be passed over; the other methods here defer to the direct base.
    return AudioEffect::getBusInfo(type, dir, index, bus);
  }

  tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                             int32 numOuts) override
  {
    // Collects the whole request so that it and its answer share one log line: a stereo main input
    // with a mono side-chain and a stereo output gives "setBusArrangements:Stereo,Mono>Stereo=OK".
    std::string call = "setBusArrangements:";
    for (int32 i = 0; i < numIns; ++i)
      call += (i ? "," : "") + Name(inputs[i]);
    call += ">";
    for (int32 i = 0; i < numOuts; ++i)
      call += (i ? "," : "") + Name(outputs[i]);
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_STEREO_ONLY
    // Decides without asking the base, so the base never sees the request. One or more inputs, all
    // stereo, and exactly one stereo output are accepted; Mono>Stereo gets kResultFalse. The count
    // is tested first, so outputs[0] is not read when there is no output.
    bool ok = numIns >= 1 && numOuts == 1;
    for (int32 i = 0; ok && i < numIns; ++i)
      ok = inputs[i] == 3;
    ok = ok && outputs[0] == 3;
    tresult const result = ok ? kResultOk : kResultFalse;
#else
    tresult const result = Gain::TGainProcessor::setBusArrangements(inputs, numIns, outputs, numOuts);
#endif
    Log(call + (result == kResultOk ? "=OK" : "=FALSE"));
    return result;
  }

  tresult setupProcessing(ProcessSetup& setup) override
  {
    Log("setupProcessing:" + std::to_string(setup.maxSamplesPerBlock));
    return Gain::TGainProcessor::setupProcessing(setup);
  }

  uint32 getLatencySamples() override
  {
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_LATENCY
    // Only the reported figure changes: ProcessAudio adds no matching delay in this kind.
    return 500;
#else
    return 0;
#endif
  }

  void ProcessAudio(ProcessData& data) override
  {
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_SIDECHAIN
    // Reads the side-chain as a plug-in that trusts its announced channels does.
    if (data.numInputs >= 2)
    {
      AudioBusBuffers const& side = data.inputs[1];
      // Becomes false at the first null channel list, null channel or non-zero sample, and the
      // loops stop there, so no null pointer is read.
      bool zeros = side.channelBuffers32 != nullptr;
      for (int32 c = 0; zeros && c < side.numChannels; ++c)
      {
        zeros = side.channelBuffers32[c] != nullptr;
        for (int32 k = 0; zeros && k < data.numSamples; ++k)
          zeros = side.channelBuffers32[c][k] == 0.0f;
      }
      // One bit per channel: 1 channel gives 1, 2 channels give 3. ":silent" needs exactly this
      // mask; a missing or an extra bit logs ":flags". A zeroed mono side-chain flagged 1 logs
      // "sidechain:zeros:silent", once per block.
      uint64 const all = (uint64(1) << side.numChannels) - 1;
      Log(std::string("sidechain:") + (zeros ? "zeros" : "bad") +
          (side.silenceFlags == all ? ":silent" : ":flags"));
    }
#endif
    Gain::TGainProcessor::ProcessAudio(data);
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_OVERRUN
    // Runs after the base, so the block itself holds normal output. With 256 samples, indices 0 to
    // 255, the extra 0.25 lands at index 256 of the first output channel.
    if (data.numOutputs >= 1 && data.outputs[0].numChannels >= 1 && data.outputs[0].channelBuffers32)
      data.outputs[0].channelBuffers32[0][data.numSamples] = 0.25f;
#endif
  }

private:
  [[maybe_unused]] IEditController* m_controller = nullptr;
};

#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_PARAMETERS
// A stepped parameter whose values have the given texts (an empty list: the plain number).
class TTextParameter : public Parameter
{
public:
  TTextParameter(TChar const* title, ParamID id, int32 stepCount, std::vector<std::u16string> texts,
                 int32 flags = ParameterInfo::kCanAutomate, double defaultValue = 0.0)
      : Parameter(title, id, nullptr, defaultValue, stepCount, flags), m_texts(std::move(texts))
  {
  }
  void formatValue(ParamValue valueNormalized, String128 string) const override
  {
    // Rounds to the nearest step: with stepCount 3, a value of 0.6 gives 1.8 + 0.5 = 2.3, so text
    // 2, which is "High" for Mode.
    size_t const k = size_t(valueNormalized * m_info.stepCount + 0.5);
    if (m_texts.empty() || k >= m_texts.size())
      return Parameter::formatValue(valueNormalized, string);
    std::u16string const& text = m_texts[k];
    // String128 holds 128 characters; stopping at 127 keeps room for the terminating zero.
    size_t const n = std::min(text.size(), size_t(127));
    std::copy_n(text.data(), n, string);
    string[n] = 0;
  }

private:
  std::vector<std::u16string> m_texts;
};

class TParametersController : public Gain::TGainController
{
public:
  // Going through IEditController selects one FUnknown base for the returned pointer.
  static FUnknown* Create(void*) { return static_cast<IEditController*>(new TParametersController); }
  tresult initialize(FUnknown* context) override
  {
    tresult const result = Gain::TGainController::initialize(context);
    if (result != kResultOk)
      return result;
    // The flags given for Meter and Bypass replace the default kCanAutomate, so neither is
    // automatable. Parameters with an empty text list are shown by Parameter::formatValue.
    m_parameters.add(new TTextParameter(u"Meter", 50, 0, {}, 2));
    m_parameters.add(new TTextParameter(u"Bypass", 60, 1, {}, 0x10000));
    m_parameters.add(new TTextParameter(u"Power", 100, 1, {u"Off", u"On"}));
    m_parameters.add(new TTextParameter(u"Phase", 101, 1, {u"0", u"1"}));
    m_parameters.add(new TTextParameter(u"Mode", 200, 3, {u"Low", u"Mid", u"High", u"Max"}));
    m_parameters.add(new TTextParameter(u"Order", 201, 3, {u"Low", u"2", u"High", u"Max"}));
    m_parameters.add(new TTextParameter(u"Steps", 300, 30, {}));
    m_parameters.add(new TTextParameter(u"Mix", 400, 0, {}, ParameterInfo::kCanAutomate, 0.25));
    return result;
  }
};
#endif

FUnknown* CreateVariant(void*)
{
  auto* processor = new TVariantProcessor;
  // Has to name the controller id that MakeVariantFactory registers, since a host takes this id
  // from the component and asks the same factory for it.
  processor->setControllerClass(Gain::kControllerCid);
  return static_cast<IAudioProcessor*>(processor);
}

IPluginFactory* MakeVariantFactory()
{
  PFactoryInfo factoryInfo;
  std::memset(&factoryInfo, 0, sizeof(factoryInfo));
  std::strncpy(factoryInfo.vendor, "Test Vendor", sizeof(factoryInfo.vendor));
  auto* factory = new CPluginFactory(factoryInfo);
  PClassInfo2 processor;
  std::memset(&processor, 0, sizeof(processor));
  kVariantCid.toTUID(processor.cid);
  processor.cardinality = PClassInfo::kManyInstances;
  std::strncpy(processor.category, "Audio Module Class", sizeof(processor.category));
  // The name comes from the build and may be of any length; copying one byte less keeps the last
  // zero of the memset as terminator.
  std::strncpy(processor.name, VARNELO_TEST_MODULE_NAME, sizeof(processor.name) - 1);
  std::strncpy(processor.subCategories, "Fx", sizeof(processor.subCategories));
  // Starts as a copy of the processor's entry, so both classes share name and subcategories; only
  // the id and category change.
  PClassInfo2 controller = processor;
  Gain::kControllerCid.toTUID(controller.cid);
  std::strncpy(controller.category, "Component Controller Class", sizeof(controller.category));
  factory->appendClass(&processor, &CreateVariant, nullptr);
#if VARNELO_TEST_MODULE_KIND == KIND_GAIN_PARAMETERS
  factory->appendClass(&controller, &TParametersController::Create, nullptr);
#else
  factory->appendClass(&controller, &Gain::TGainController::Create, nullptr);
#endif
  return factory;
}
#endif
} // namespace

#if VARNELO_TEST_MODULE_KIND != KIND_MISSING_SYMBOLS
TEST_PLUGIN_EXPORT bool ModuleEntry(void*)
{
  // Logged before the kind acts, and the file is closed with each line, so the trace survives a
  // crash or exit below.
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "ModuleEntry");
#if VARNELO_TEST_MODULE_KIND == KIND_CRASH_IN_ENTRY
  std::raise(SIGSEGV);
#elif VARNELO_TEST_MODULE_KIND == KIND_EXIT_IN_ENTRY
  std::exit(3);
#elif VARNELO_TEST_MODULE_KIND == KIND_HANG_IN_ENTRY
  // Hangs until the file VARNELO_TEST_PLUGIN_RELEASE names exists (forever without it), so a test
  // can end the hang it caused.
  char const* release = std::getenv("VARNELO_TEST_PLUGIN_RELEASE");
  // The variable is read once, so it has to be set before the module is entered; after that only
  // the file's existence is polled, every 5 ms.
  while (!release || access(release, F_OK) != 0)
    usleep(5000);
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "ModuleEntryReleased");
#elif VARNELO_TEST_MODULE_KIND == KIND_ENTRY_RETURNS_FALSE
  return false;
#endif
  return true;
}

TEST_PLUGIN_EXPORT bool ModuleExit()
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "ModuleExit");
  return true;
}

// The framework's module bundles enter and leave through these; they answer as ModuleEntry would.
TEST_PLUGIN_EXPORT bool bundleEntry(void*)
{
  // The crash, exit and hang kinds act in ModuleEntry alone; entered here, they return true.
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "bundleEntry");
#if VARNELO_TEST_MODULE_KIND == KIND_ENTRY_RETURNS_FALSE
  return false;
#else
  return true;
#endif
}

TEST_PLUGIN_EXPORT bool bundleExit()
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "bundleExit");
  return true;
}

TEST_PLUGIN_EXPORT IPluginFactory* GetPluginFactory()
{
  TestPluginLog(VARNELO_TEST_MODULE_NAME, "GetPluginFactory");
#if VARNELO_TEST_MODULE_KIND == KIND_NULL_FACTORY
  return nullptr;
#elif VARNELO_TEST_MODULE_KIND == KIND_MULTI
  return MakeMultiFactory();
#elif IS_GAIN_VARIANT
  return MakeVariantFactory();
#elif VARNELO_TEST_MODULE_KIND == KIND_GAIN
  // The built-in Gain with its editor view "X11 view".
  return MakeViewGainFactory(nullptr, Gain::kProcessorCid);
#elif VARNELO_TEST_MODULE_KIND == KIND_GAIN_WAVES
  return MakeViewGainFactory("Waves", kWavesGainProcessorCid);
#else
  // Also reached by the kinds that misbehave in ModuleEntry, so the hanging module offers the
  // internal factory once released.
  return GetInternalPluginFactory();
#endif
}
#else
// A library without any entry point: no module of either kind.
TEST_PLUGIN_EXPORT int NotAnEntry()
{
  return 0;
}
#endif
