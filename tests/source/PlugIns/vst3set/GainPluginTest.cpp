/*
 * Runs the gain plug-in as a host would: the factory makes a processor and a controller, small
 * fakes stand for the host, its streams, messages and parameter queues, and the tests read results
 * back from both. The fixture initializes a processor on THost for each test and checks at the end
 * that its last reference goes. State travels as bytes through TMemoryStream, automation through
 * TChanges and TQueue, and the sample rate through a THostMessage made by THost. The gain maps
 * normalized 0 to 1 linearly onto -24 to +12 dB, from which the expected numbers follow.
 */
#include "source/PlugIns/vst3set/Gain.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"
#include "tests/source/AudioEngine/AllocationHooks.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// A stream over bytes in memory.
class TMemoryStream : public FObject, public IBStream
{
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::vector<uint8_t> bytes) : m_bytes(std::move(bytes)) {}
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IBStream::iid.Equals(iid))
    {
      addRef();
      *object = static_cast<IBStream*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  // Reading past the end is no error: the result stays kResultOk and only numBytesRead tells how
  // much came. With 8 bytes held, a 4-byte read gives 4 and an 8-byte read after it gives 4 again.
  tresult read(void* buffer, int32 numBytes, int32* numBytesRead) override
  {
    size_t const n = std::min(size_t(std::max(numBytes, 0)), m_bytes.size() - m_at);
    if (n)
      std::memcpy(buffer, m_bytes.data() + m_at, n);
    m_at += n;
    if (numBytesRead)
      *numBytesRead = int32(n);
    return kResultOk;
  }
  // Appends at the end whatever the read position, so a stream that was just written reads from
  // its first byte without a rewind.
  tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) override
  {
    auto const* bytes = static_cast<uint8_t const*>(buffer);
    m_bytes.insert(m_bytes.end(), bytes, bytes + numBytes);
    if (numBytesWritten)
      *numBytesWritten = numBytes;
    return kResultOk;
  }
  tresult seek(int64, int32, int64*) override { return kNotImplemented; }
  tresult tell(int64* pos) override
  {
    *pos = int64(m_at);
    return kResultOk;
  }
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
};

// Lays out a saved state: a 4-byte count, then 8 bytes for each double, in the machine's byte
// order. The count is independent of the values, so the two may disagree: -3 with no values gives
// 4 bytes.
std::vector<uint8_t> StateBytes(int32 count, std::vector<double> const& values)
{
  std::vector<uint8_t> bytes(4 + 8 * values.size());
  std::memcpy(bytes.data(), &count, 4);
  if (!values.empty())
    std::memcpy(bytes.data() + 4, values.data(), 8 * values.size());
  return bytes;
}

// The message is its own attribute list: getAttributes returns this object without a further
// reference, so the list lives just as long as the message. Floats alone are stored; the other
// setters accept and drop their value, and their getters answer kResultFalse.
class THostMessage : public FObject, public IMessage, public IAttributeList
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IMessage::iid.Equals(iid))
    {
      addRef();
      *object = static_cast<IMessage*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FIDString getMessageID() override { return m_id.c_str(); }
  void setMessageID(FIDString id) override { m_id = id ? id : ""; }
  IAttributeList* getAttributes() override { return this; }
  tresult setInt(AttrID, int64) override { return kResultOk; }
  tresult getInt(AttrID, int64&) override { return kResultFalse; }
  tresult setFloat(AttrID id, double value) override
  {
    m_floats[id] = value;
    return kResultOk;
  }
  tresult getFloat(AttrID id, double& value) override
  {
    auto const found = m_floats.find(id);
    if (found == m_floats.end())
      return kResultFalse;
    value = found->second;
    return kResultOk;
  }
  tresult setString(AttrID, TChar const*) override { return kResultOk; }
  tresult getString(AttrID, TChar*, uint32) override { return kResultFalse; }
  tresult setBinary(AttrID, void const*, uint32) override { return kResultOk; }
  tresult getBinary(AttrID, void const*&, uint32&) override { return kResultFalse; }
  std::string m_id;
  std::map<std::string, double> m_floats;
};

// The host application: makes messages, and relays them between processor and controller.
class THost : public FObject, public IHostApplication
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IHostApplication::iid.Equals(iid))
    {
      addRef();
      *object = static_cast<IHostApplication*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult getName(String128 name) override
  {
    std::memcpy(name, u"Test host", 20);
    return kResultOk;
  }
  // Only messages are made here, and both ids must name that interface. The new object's first
  // reference passes to the caller, who ends its life with release; m_messages counts what was
  // handed out, and the controller test compares it.
  tresult createInstance(TUID cid, TUID iid, void** obj) override
  {
    if (!IMessage::iid.Equals(cid) || !IMessage::iid.Equals(iid))
      return kResultFalse;
    *obj = static_cast<IMessage*>(new THostMessage);
    ++m_messages;
    return kResultOk;
  }
  int m_messages = 0;
};

// One parameter's automation for a block, kept as plain values. The point's index serves as its
// sample offset, so {0.2, 1.0} is 0.2 at sample 0 and 1.0 at sample 1.
class TQueue : public FObject, public IParamValueQueue
{
public:
  TQueue(ParamID id, std::vector<double> points) : m_id(id), m_points(std::move(points)) {}
  tresult queryInterface(TUID const iid, void** object) override
  {
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  ParamID getParameterId() override { return m_id; }
  int32 getPointCount() override { return int32(m_points.size()); }
  tresult getPoint(int32 index, int32& offset, ParamValue& value) override
  {
    offset = index;
    value = m_points[size_t(index)];
    return kResultOk;
  }
  tresult addPoint(int32, ParamValue, int32&) override { return kResultFalse; }
  ParamID m_id;
  std::vector<double> m_points;
};

class TChanges : public FObject, public IParameterChanges
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  int32 getParameterCount() override { return int32(m_queues.size()); }
  IParamValueQueue* getParameterData(int32 index) override { return m_queues[size_t(index)]; }
  IParamValueQueue* addParameterData(ParamID const&, int32&) override { return nullptr; }
  // The queues are borrowed: no reference is taken, so they must outlive the process call that
  // reads them.
  std::vector<IParamValueQueue*> m_queues;
};

template<class I> I* Create(FUID const& cid)
{
  IPluginFactory* factory = GetInternalPluginFactory();
  void* object = nullptr;
  EXPECT_EQ(factory->createInstance(cid.data, I::iid.data, &object), kResultOk);
  factory->release();
  return static_cast<I*>(object);
}

// A processor from the factory, initialized on a host.
struct GainPluginTest : ::testing::Test
{
  // Order matters: initialize comes before any use. m_processor is a second reference on the same
  // object, whereas m_gain is a plain cast that owns nothing and is valid as long as the others.
  GainPluginTest()
  {
    m_component = Create<IComponent>(Gain::kProcessorCid);
    m_component->initialize(static_cast<IHostApplication*>(&m_host));
    m_processor = QueryInterface<IAudioProcessor>(m_component);
    m_gain = static_cast<Gain::TGainProcessor*>(m_processor);
  }
  // The second reference goes first, then terminate, and the last release must report 0: a test
  // that forgets to give back a reference fails here. m_host is a member and so still exists while
  // terminate runs.
  ~GainPluginTest() override
  {
    m_processor->release();
    m_component->terminate();
    EXPECT_EQ(m_component->release(), 0u);
  }
  std::vector<uint8_t> State()
  {
    TMemoryStream stream;
    EXPECT_EQ(m_component->getState(&stream), kResultOk);
    return stream.m_bytes;
  }
  THost m_host;
  IComponent* m_component;
  IAudioProcessor* m_processor;
  Gain::TGainProcessor* m_gain;
};
} // namespace

TEST(Vst3PluginSetTest, FactoryAndClassInfos)
{
  // Both calls return the same object and each adds a reference, so two releases are due at the
  // end.
  IPluginFactory* factory = GetInternalPluginFactory();
  IPluginFactory* second = GetInternalPluginFactory();
  EXPECT_EQ(second, factory);
  EXPECT_EQ(factory->countClasses(), 2);
  PFactoryInfo info{};
  EXPECT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Tolvarine");
  EXPECT_EQ(info.flags, 16);

  PClassInfo classInfo{};
  EXPECT_EQ(factory->getClassInfo(2, &classInfo), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(-1, &classInfo), kInvalidArgument);
  EXPECT_EQ(factory->getClassInfo(0, nullptr), kInvalidArgument);
  ASSERT_EQ(factory->getClassInfo(0, &classInfo), kResultOk);
  uint8_t const cid[16] = {0x31, 0x40, 0x40, 0x07, 0x0A, 0x51, 0x4E, 0x61,
                           0x8B, 0x32, 0xF2, 0x77, 0x48, 0xE7, 0x94, 0x4A};
  EXPECT_EQ(std::memcmp(classInfo.cid, cid, 16), 0);
  EXPECT_EQ(classInfo.cardinality, 0x7FFFFFFF);
  EXPECT_STREQ(classInfo.category, "Audio Module Class");
  EXPECT_STREQ(classInfo.name, "Gain");

  auto* factory3 = QueryInterface<IPluginFactory3>(factory);
  ASSERT_NE(factory3, nullptr);
  PClassInfoW wide{};
  ASSERT_EQ(factory3->getClassInfoUnicode(1, &wide), kResultOk);
  EXPECT_EQ(std::u16string(wide.name), u"Gain");
  EXPECT_STREQ(wide.category, "Component Controller Class");
  EXPECT_EQ(std::u16string(wide.version), u"1.0.0");
  EXPECT_STREQ(wide.subCategories, "");
  PClassInfo2 info2{};
  ASSERT_EQ(factory3->getClassInfo2(0, &info2), kResultOk);
  EXPECT_STREQ(info2.subCategories, "Fx|Tools");
  EXPECT_STREQ(info2.sdkVersion, "VST 3.6.5");
  EXPECT_EQ(factory3->setHostContext(nullptr), kNotImplemented);
  factory3->release();

  void* object = nullptr;
  ASSERT_EQ(factory->createInstance(Gain::kProcessorCid.data, IComponent::iid.data, &object), kResultOk);
  // The void pointer must first become the requested IComponent, and only then be cast down; going
  // straight to the class could miss the right base address.
  EXPECT_EQ(static_cast<Gain::TGainProcessor*>(static_cast<IComponent*>(object))->getRefCount(), 1);
  static_cast<IComponent*>(object)->release();
  // The class exists but lacks this interface. object still holds the address from before, so
  // finding null afterwards shows that the failed call cleared it.
  EXPECT_EQ(factory->createInstance(Gain::kProcessorCid.data, IEditController::iid.data, &object),
            kNoInterface);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(factory->createInstance(MakeFuid(1, 2, 3, 4).data, IComponent::iid.data, &object), kNoInterface);

  EXPECT_EQ(second->release(), 1u);
  EXPECT_EQ(factory->release(), 0u);
  IPluginFactory* third = GetInternalPluginFactory();
  EXPECT_EQ(third->countClasses(), 2);
  EXPECT_EQ(third->release(), 0u);
}

TEST_F(GainPluginTest, StateGainsAndLifeCycle)
{
  EXPECT_EQ(State(), StateBytes(1, {2.0 / 3.0}));
  EXPECT_FLOAT_EQ(m_gain->GetGainFactor(), 1.0f);
  TUID controller;
  ASSERT_EQ(m_component->getControllerClassId(controller), kResultOk);
  EXPECT_TRUE(Gain::kControllerCid.Equals(controller));

  struct Case
  {
    std::vector<uint8_t> bytes;
    tresult result;
    double value;
    float gain;
  };
  double const nan = std::nan("");
  std::vector<uint8_t> shortStream = StateBytes(1, {0.5});
  // Of the 12 bytes 8 remain: the count is whole but the double is cut in half.
  shortStream.resize(8);
  // The expected factor is 10^(dB / 20): 0.0 gives -24 dB and 0.0630957, 1.0 gives 12 dB and
  // 3.98107. Input that is too short, has the wrong count or holds NaN leaves 2/3 in place, which
  // is 0 dB. The value 7.0 differs: it's reported as kResultFalse and yet stored, limited to 1.0.
  Case const cases[] = {
      {StateBytes(1, {0.0}), kResultOk, 0.0, 0.0630957f},
      {StateBytes(1, {1.0}), kResultOk, 1.0, 3.98107f},
      {StateBytes(1, {2.0 / 3.0}), kResultOk, 2.0 / 3.0, 1.0f},
      {shortStream, kResultFalse, 2.0 / 3.0, 1.0f},
      {StateBytes(2, {0.1, 0.2}), kResultFalse, 2.0 / 3.0, 1.0f},
      {StateBytes(1, {nan}), kResultFalse, 2.0 / 3.0, 1.0f},
      {StateBytes(1, {7.0}), kResultFalse, 1.0, 3.98107f},
      {StateBytes(-3, {}), kResultFalse, 2.0 / 3.0, 1.0f},
      {{}, kResultFalse, 2.0 / 3.0, 1.0f},
  };
  for (Case const& c : cases)
  {
    TMemoryStream reset(StateBytes(1, {2.0 / 3.0}));
    m_component->setState(&reset);
    TMemoryStream stream(c.bytes);
    EXPECT_EQ(m_component->setState(&stream), c.result) << c.bytes.size();
    EXPECT_EQ(m_gain->GetParameterValues().at(0), c.value) << c.bytes.size();
    EXPECT_NEAR(m_gain->GetGainFactor(), c.gain, 1e-5) << c.bytes.size();
    EXPECT_LE(stream.m_at, c.bytes.size());
  }

  // Terminate and initialize again: the state keeps one value.
  for (int i = 0; i < 3; ++i)
  {
    // An initialize that added its parameter to the ones already there would make the state
    // longer, 4 + 8 * 2 = 20 bytes after one round. The loop ends initialized, as the fixture's
    // terminate expects.
    m_component->terminate();
    EXPECT_EQ(m_component->initialize(static_cast<IHostApplication*>(&m_host)), kResultOk);
  }
  EXPECT_EQ(State().size(), 12u);
}

TEST_F(GainPluginTest, BusesAndArrangements)
{
  BusInfo info{};
  ASSERT_EQ(m_component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(std::u16string(info.name), u"Audio outputs");
  EXPECT_EQ(m_component->getBusInfo(kAudio, kOutput, 1, info), kResultFalse);
  EXPECT_EQ(m_component->getBusInfo(kEvent, kInput, 0, info), kResultFalse);
  EXPECT_EQ(m_component->getBusCount(kEvent, kInput), 0);

  SpeakerArrangement mono = 1, stereo = 3;
  // The gain takes mono on both sides, but neither a different width at the output nor a missing
  // output bus.
  EXPECT_EQ(m_processor->setBusArrangements(&mono, 1, &mono, 1), kResultOk);
  EXPECT_EQ(m_processor->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
  EXPECT_EQ(m_processor->setBusArrangements(&mono, 1, nullptr, 0), kResultFalse);
  // A subclass without anything of its own shows the base class's answer: mono is refused and
  // stereo taken. Accepting mono is therefore something the gain processor adds.
  struct TStereoOnly : TAbstractVst3Processor
  {
  } base;
  EXPECT_EQ(base.setBusArrangements(&mono, 1, &mono, 1), kResultFalse);
  EXPECT_EQ(base.setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
}

TEST_F(GainPluginTest, ProcessingAndParameterChanges)
{
  float left[4] = {1, 2, 3, 4}, right[4] = {-1, -2, -3, -4};
  float* channels[2] = {left, right};
  AudioBusBuffers buffers{};
  buffers.numChannels = 2;
  buffers.channelBuffers32 = channels;
  TChanges changes;
  // Three queues: the gain with two points, of which the last counts, an id 5 that the processor
  // doesn't know, and one without points. The latter two must leave the value alone.
  TQueue gain(Gain::kGainId, {0.2, 1.0}), unknown(5, {0.5}), empty(0, {});
  changes.m_queues = {&gain, &unknown, &empty};
  ProcessData data{};
  // A block of no samples still carries parameter changes, and they must be applied.
  data.numSamples = 0;
  data.numInputs = data.numOutputs = 1;
  data.inputs = data.outputs = &buffers;
  data.inputParameterChanges = &changes;
  EXPECT_EQ(m_processor->process(data), kResultOk);
  EXPECT_EQ(m_gain->GetParameterValues().at(0), 1.0) << "the last point of the block";
  EXPECT_NEAR(m_gain->GetGainFactor(), 3.98107f, 1e-5);
  EXPECT_EQ(left[0], 1.0f) << "no samples: the buffers stay";

  changes.m_queues = {};
  data.numSamples = 4;
  // Built after the queues are cleared, so the count covers the process call and not the setup.
  TAllocationCounter allocations;
  EXPECT_EQ(m_processor->process(data), kResultOk);
  EXPECT_EQ(allocations.Count(), 0);
  // No new point came, so the factor from the block before still holds: 4 * 3.98107 is about
  // 15.924.
  EXPECT_NEAR(left[3], 4 * 3.98107f, 1e-4);
  EXPECT_NEAR(right[0], -3.98107f, 1e-5);
}

TEST_F(GainPluginTest, AStereoInputIntoAMonoOutputWritesOneChannel)
{
  std::vector<float> left(64, 1.0f), right(64, 2.0f);
  float* inputChannels[2] = {left.data(), right.data()};
  // The 7.0 in the last 8 places must survive: a write past the 64 samples would show there.
  std::vector<float> out(64 + 8, 7.0f); // a guard after the block
  // One pointer only: reading a second output channel would go past this array, so the processor
  // must limit itself to the output's channel count and not to the input's.
  float* outputChannels[1] = {out.data()};
  AudioBusBuffers input{}, output{};
  input.numChannels = 2;
  input.channelBuffers32 = inputChannels;
  output.numChannels = 1;
  output.channelBuffers32 = outputChannels;
  TMemoryStream state(StateBytes(1, {0.0}));
  m_component->setState(&state);
  ProcessData data{};
  data.numSamples = 64;
  data.numInputs = data.numOutputs = 1;
  data.inputs = &input;
  data.outputs = &output;
  EXPECT_EQ(m_processor->process(data), kResultOk);
  for (int i = 0; i < 64; ++i)
    ASSERT_NEAR(out[size_t(i)], 0.0630957f, 1e-6) << i;
  for (int i = 64; i < 72; ++i)
    EXPECT_EQ(out[size_t(i)], 7.0f) << "guard " << i;

  // A mono input into a stereo output: the second channel is silenced.
  std::vector<float> second(64, 9.0f);
  float* stereoOut[2] = {out.data(), second.data()};
  input.numChannels = 1;
  output.numChannels = 2;
  output.channelBuffers32 = stereoOut;
  EXPECT_EQ(m_processor->process(data), kResultOk);
  EXPECT_EQ(second[10], 0.0f);

  // Missing buses or channel pointers: nothing is written.
  std::fill(out.begin(), out.end(), 7.0f);
  float* nullChannels[2] = {nullptr, nullptr};
  input.channelBuffers32 = nullChannels;
  output.numChannels = 1;
  output.channelBuffers32 = outputChannels;
  EXPECT_EQ(m_processor->process(data), kResultOk);
  // The call before had null input channels, the next has no output bus; the one check below
  // covers both, as neither may touch out.
  data.numOutputs = 0;
  input.channelBuffers32 = inputChannels;
  EXPECT_EQ(m_processor->process(data), kResultOk);
  EXPECT_EQ(out[0], 7.0f);
}

TEST_F(GainPluginTest, ControllerTextsStateAndTheActivatedMessage)
{
  auto* controller = Create<IEditController>(Gain::kControllerCid);
  ASSERT_EQ(controller->initialize(static_cast<IHostApplication*>(&m_host)), kResultOk);
  // A new controller stands at 0.0 and not at its default of 2/3, until a state sets it.
  EXPECT_EQ(controller->getParamNormalized(Gain::kGainId), 0.0);
  ParameterInfo info{};
  ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
  EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 2.0 / 3.0);
  EXPECT_EQ(std::u16string(info.units), u"dB");

  struct Text
  {
    double normalized;
    char16 const* text;
  };
  // The text is -24 + 36 * normalized with two decimals, so 0.5 gives -6.00.
  for (Text const& t :
       {Text{2.0 / 3.0, u"0.00"}, Text{0.0, u"-24.00"}, Text{1.0, u"12.00"}, Text{0.5, u"-6.00"}})
  {
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(Gain::kGainId, t.normalized, text), kResultOk);
    EXPECT_EQ(std::u16string(text), t.text);
  }
  struct Parse
  {
    char16 const* text;
    double normalized;
  };
  // The way back is (dB + 24) / 36: 6 gives 30 / 36. Numbers outside the range stop at its ends,
  // and text that isn't a number counts as 0 dB, thus 2/3.
  for (Parse const& p :
       {Parse{u"6", 30.0 / 36.0}, Parse{u"100", 1.0}, Parse{u"abc", 2.0 / 3.0}, Parse{u"-99", 0.0}})
  {
    ParamValue value = -1;
    std::u16string text(p.text);
    ASSERT_EQ(controller->getParamValueByString(Gain::kGainId, text.data(), value), kResultOk);
    EXPECT_NEAR(value, p.normalized, 1e-12);
  }

  // The processor's state reaches the controller; bad input leaves it as it was.
  TMemoryStream state(StateBytes(1, {0.25}));
  EXPECT_EQ(controller->setComponentState(&state), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(Gain::kGainId), 0.25);
  TMemoryStream tooMany(StateBytes(5, {0.1, 0.1, 0.1, 0.1, 0.1}));
  EXPECT_EQ(controller->setComponentState(&tooMany), kResultFalse);
  TMemoryStream nan(StateBytes(1, {std::nan("")}));
  EXPECT_EQ(controller->setComponentState(&nan), kResultFalse);
  EXPECT_EQ(controller->getParamNormalized(Gain::kGainId), 0.25);

  // Connected, the processor tells the controller its sample rate when switched on.
  auto* processorPoint = QueryInterface<IConnectionPoint>(m_component);
  auto* controllerPoint = QueryInterface<IConnectionPoint>(controller);
  ASSERT_EQ(processorPoint->connect(controllerPoint), kResultOk);
  ASSERT_EQ(controllerPoint->connect(processorPoint), kResultOk);
  ProcessSetup setup{0, kSample32, 512, 48000.0};
  ASSERT_EQ(m_processor->setupProcessing(setup), kResultOk);
  EXPECT_EQ(m_component->setActive(false), kResultOk);
  EXPECT_EQ(m_host.m_messages, 0) << "switching off sends nothing";
  EXPECT_EQ(m_component->setActive(true), kResultOk);
  EXPECT_EQ(m_host.m_messages, 1);
  EXPECT_EQ(static_cast<Gain::TGainController*>(controller)->GetSampleRate(), 48000.0);
  processorPoint->disconnect(controllerPoint);
  controllerPoint->disconnect(processorPoint);
  // Both queries added references; they go back before the controller's release can report 0 and
  // before the fixture checks the processor.
  processorPoint->release();
  controllerPoint->release();
  controller->terminate();
  EXPECT_EQ(controller->release(), 0u);
}

TEST_F(GainPluginTest, ASineAtMinusSixDecibelsHasHalfTheRms)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  int const frames = 48000;
  std::vector<float> left(frames), right(frames);
  // 1000 Hz over 48000 frames makes 1000 whole periods, so the RMS of the input is 0.5 / sqrt(2),
  // about 0.3536.
  for (int i = 0; i < frames; ++i)
    left[size_t(i)] = right[size_t(i)] = float(0.5 * std::sin(2 * M_PI * 1000.0 * i / 48000.0));
  auto const write = [&](QString const& name, std::vector<float> const& l, std::vector<float> const& r)
  {
    SF_INFO info{};
    info.samplerate = 48000;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(folder.filePath(name).toUtf8().constData(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> interleaved(size_t(frames) * 2);
    for (int i = 0; i < frames; ++i)
    {
      interleaved[size_t(2 * i)] = l[size_t(i)];
      interleaved[size_t(2 * i + 1)] = r[size_t(i)];
    }
    sf_writef_float(file, interleaved.data(), frames);
    sf_close(file);
  };
  write("in.wav", left, right);

  // -6 dB is normalized 18/36.
  TMemoryStream state(StateBytes(1, {0.5}));
  m_component->setState(&state);
  std::vector<float> outLeft(frames), outRight(frames);
  // 93 blocks of 512 cover 47616 frames; the last holds the remaining 384.
  for (int at = 0; at < frames; at += 512)
  {
    float* in[2] = {left.data() + at, right.data() + at};
    float* out[2] = {outLeft.data() + at, outRight.data() + at};
    AudioBusBuffers input{}, output{};
    input.numChannels = output.numChannels = 2;
    input.channelBuffers32 = in;
    output.channelBuffers32 = out;
    ProcessData data{};
    data.numSamples = std::min(512, frames - at);
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    ASSERT_EQ(m_processor->process(data), kResultOk);
  }
  write("out.wav", outLeft, outRight);

  auto const rms = [&](QString const& name)
  {
    QProcess sox;
    sox.start(QStringLiteral("sox"), {folder.filePath(name), QStringLiteral("-n"), QStringLiteral("stat")});
    sox.waitForFinished(60000);
    QString const report = QString::fromUtf8(sox.readAllStandardError());
    QRegularExpressionMatch const match =
        QRegularExpression(QStringLiteral("RMS\\s+amplitude:\\s+([0-9.]+)")).match(report);
    // -1 stands for no result, for instance when sox isn't installed, and the check on before
    // catches it.
    return match.hasMatch() ? match.captured(1).toDouble() : -1.0;
  };
  double const before = rms("in.wav");
  double const after = rms("out.wav");
  ASSERT_GT(before, 0.0);
  EXPECT_NEAR(after / before, 0.501, 0.001);
}

namespace
{
class TCountingDependent : public FObject
{
public:
  void update(FUnknown*, int32) override { ++m_updates; }
  int m_updates = 0;
};
} // namespace

// A parameter's change reaches up to 1024 dependents through the update handler without the heap.
TEST(Vst3PluginSetTest, TellingAThousandDependentsAllocatesNothing)
{
  auto* handler = new UpdateHandler;
  IUpdateHandler* installed = FObject::getUpdateHandler();
  FObject::setUpdateHandler(handler);
  {
    // The inner block ends before the handler is swapped back, so the parameter is destroyed while
    // the handler it used is still installed.
    TDecibelParameter parameter(0, u"Gain", ParameterInfo::kCanAutomate, 2, 0.0, -24.0, 12.0);
    std::vector<TCountingDependent> dependents(1000);
    for (TCountingDependent& dependent : dependents)
      parameter.addDependent(&dependent);
    {
      TAllocationCounter allocations;
      EXPECT_TRUE(parameter.setValue(0.5));
      EXPECT_EQ(allocations.Count(), 0);
    }
    EXPECT_EQ(dependents[999].m_updates, 1);
    // Each dependent is removed before the vector dies, or the handler would keep pointers to
    // destroyed objects.
    for (TCountingDependent& dependent : dependents)
      parameter.removeDependent(&dependent);
  }
  FObject::setUpdateHandler(installed);
  handler->release();
}
