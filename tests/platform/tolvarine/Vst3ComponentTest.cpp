/*
 * Puts the effect and controller base classes through the calls a host makes, with small fakes on
 * the host's side: a message carrying one text and a component handler that accepts edits. Effects
 * are initialized, connected, given buses and messages, and terminated; a controller gets
 * parameters and handlers. Ownership is checked through reference counts, which start at 1 for the
 * test's own reference and must return there after terminate. The last test covers aligned
 * allocation and the index of a speaker in an arrangement.
 */
#include "platform/tolvarine/Vst3Component.h"
#include "platform/tolvarine/SdkMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// Fills in the calls a concrete effect needs with plain success, and keeps the last text received
// so a test can compare it.
class TEffect : public AudioEffect
{
public:
  tresult setBusArrangements(SpeakerArrangement*, int32, SpeakerArrangement*, int32) override
  {
    return kResultOk;
  }
  tresult process(ProcessData&) override { return kResultOk; }
  tresult onTextMessage(char8 const* text) override
  {
    m_text = text;
    return kResultOk;
  }
  std::string m_text;
};

// Serves as its own attribute list, so getAttributes returns this object without adding a
// reference. It stores the two pointers as given, so the strings must outlive it. Apart from
// getString, the attribute calls answer kResultFalse.
class TMessage : public FObject, public IMessage, public IAttributeList
{
public:
  TMessage(char const* id, char16 const* text) : m_id(id), m_text(text) {}
  // The interfaces declare these three calls as well, so they are overridden to reach FObject's
  // one reference count through whichever base they are called.
  tresult queryInterface(TUID const iid, void** object) override
  {
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  FIDString getMessageID() override { return m_id; }
  void setMessageID(FIDString) override {}
  IAttributeList* getAttributes() override { return this; }
  tresult setInt(AttrID, int64) override { return kResultFalse; }
  tresult getInt(AttrID, int64&) override { return kResultFalse; }
  tresult setFloat(AttrID, double) override { return kResultFalse; }
  tresult getFloat(AttrID, double&) override { return kResultFalse; }
  tresult setString(AttrID, TChar const*) override { return kResultFalse; }
  tresult getString(AttrID id, TChar* string, uint32 size) override
  {
    if (!m_text || std::strcmp(id, "Text") != 0)
      return kResultFalse;
    std::u16string const text(m_text);
    // The size is in bytes and a unit takes 2, with one unit kept for the closing zero: a size of
    // 256 lets 127 units through.
    size_t const n = std::min(text.size(), size_t(size / 2) - 1);
    std::memcpy(string, text.data(), n * 2);
    string[n] = 0;
    return kResultOk;
  }
  tresult setBinary(AttrID, void const*, uint32) override { return kResultFalse; }
  tresult getBinary(AttrID, void const*&, uint32&) override { return kResultFalse; }
  char const* m_id;
  char16 const* m_text;
};

// Accepts every edit call, so a refusal seen in a test comes from the controller. Its reference
// count shows how many interfaces the controller holds.
class THandler : public FObject, public IComponentHandler, public IComponentHandler2
{
public:
  tresult queryInterface(TUID const iid, void** object) override
  {
    if (IComponentHandler2::iid.Equals(iid))
    {
      // The caller owns the reference it receives. The cast then selects the IComponentHandler2
      // part, whose address can differ from that of the other bases.
      addRef();
      *object = static_cast<IComponentHandler2*>(this);
      return kResultOk;
    }
    return FObject::queryInterface(iid, object);
  }
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }
  tresult beginEdit(ParamID) override { return kResultOk; }
  tresult performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult endEdit(ParamID) override { return kResultOk; }
  tresult restartComponent(int32) override { return kResultOk; }
  tresult setDirty(bool) override { return kResultOk; }
  tresult requestOpenEditor(FIDString) override { return kResultOk; }
  tresult startGroupEdit() override { return kResultOk; }
  tresult finishGroupEdit() override { return kResultOk; }
};

// Gives the tests a way to fill m_parameters from outside; Add returns what the list's add
// returns.
class TController : public EditController
{
public:
  Parameter* Add(Parameter* parameter) { return m_parameters.add(parameter); }
};

// Counts the updates it receives, so a test can tell a change that was sent from one that was held
// back.
class TCountingDependent : public FObject
{
public:
  void update(FUnknown*, int32) override { ++m_updates; }
  int m_updates = 0;
};
} // namespace

TEST(Vst3ComponentTest, LifeCycleAndConnections)
{
  auto* effect = new TEffect;
  FObject context;
  EXPECT_EQ(effect->initialize(&context), kResultOk);
  FObject other;
  // While one context is held a second is refused, and the first stays in place.
  EXPECT_EQ(effect->initialize(&other), kResultFalse);
  EXPECT_EQ(effect->getHostContext(), &context);
  EXPECT_EQ(context.getRefCount(), 2);

  auto* peer = new TEffect;
  EXPECT_EQ(effect->connect(nullptr), kInvalidArgument);
  EXPECT_EQ(effect->connect(peer), kResultOk);
  EXPECT_EQ(effect->connect(peer), kResultFalse);
  EXPECT_EQ(effect->disconnect(static_cast<IConnectionPoint*>(effect)), kResultFalse);
  // Connected in both directions, so that terminate can be seen to clear the far end too.
  EXPECT_EQ(peer->connect(effect), kResultOk);
  EXPECT_EQ(effect->terminate(), kResultOk);
  EXPECT_EQ(effect->getPeer(), nullptr);
  EXPECT_EQ(peer->getPeer(), nullptr) << "the peer was told to disconnect";
  EXPECT_EQ(context.getRefCount(), 1);
  EXPECT_EQ(effect->initialize(&other), kResultOk) << "a second initialize after terminate";
  effect->terminate();

  void* answer = nullptr;
  EXPECT_EQ(effect->queryInterface(IAudioProcessor::iid.data, &answer), kResultOk);
  // An interface pointer holds the address of that base, hence the cast in the comparison. The
  // query added a reference, and without the release below the effect's last release would not
  // return 0.
  EXPECT_EQ(answer, static_cast<IAudioProcessor*>(effect));
  static_cast<IAudioProcessor*>(answer)->release();
  EXPECT_EQ(effect->queryInterface(IEditController::iid.data, &answer), kNoInterface);
  // TEffect is not itself named Component, so only the lookup that includes base classes finds it.
  EXPECT_TRUE(effect->isTypeOf("Component", true));
  EXPECT_FALSE(effect->isTypeOf("Component", false));
  EXPECT_EQ(peer->release(), 0u);
  EXPECT_EQ(effect->release(), 0u);
}

TEST(Vst3ComponentTest, BusesAndProcessing)
{
  TEffect effect;
  std::u16string longName(200, u'n');
  // An arrangement has one bit per speaker: 3 is binary 11, which gives the channel count of 2
  // below.
  effect.appendAudioInput(u"Stereo In", 3);
  effect.appendAudioOutput(longName.c_str(), 1);
  EXPECT_EQ(effect.getBusCount(2, kInput), 0);
  EXPECT_EQ(effect.getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(effect.getBusCount(kEvent, kInput), 0);
  BusInfo info{};
  EXPECT_EQ(effect.getBusInfo(kAudio, kInput, 1, info), kResultFalse);
  EXPECT_EQ(effect.getBusInfo(7, kInput, 0, info), kResultFalse);
  ASSERT_EQ(effect.getBusInfo(kAudio, kInput, 0, info), kResultOk);
  EXPECT_EQ(info.channelCount, 2);
  EXPECT_EQ(std::u16string(info.name), u"Stereo In");
  EXPECT_EQ(info.mediaType, kAudio);
  ASSERT_EQ(effect.getBusInfo(kAudio, kOutput, 0, info), kResultOk);
  // The name is cut and not refused: 127 of the 200 letters stay, with the last unit of the field
  // left for the zero.
  EXPECT_EQ(std::u16string(info.name).size(), 127u);
  EXPECT_EQ(effect.activateBus(kAudio, kOutput, 0, true), kResultOk);
  EXPECT_EQ(effect.activateBus(kAudio, kOutput, 1, true), kResultFalse);
  SpeakerArrangement arrangement = 0;
  EXPECT_EQ(effect.getBusArrangement(kInput, 0, arrangement), kResultOk);
  EXPECT_EQ(arrangement, 3u);
  EXPECT_EQ(effect.getBusArrangement(kOutput, 3, arrangement), kResultFalse);

  EXPECT_EQ(effect.canProcessSampleSize(kSample64), kResultFalse);
  ProcessSetup setup{1, kSample64, 512, 96000.0};
  // A refused setup leaves the old one untouched, so the rate is still 44100 and not 96000.
  // Changing only the sample size makes the same setup acceptable.
  EXPECT_EQ(effect.setupProcessing(setup), kResultFalse);
  EXPECT_EQ(effect.getProcessSetup().sampleRate, 44100.0);
  setup.symbolicSampleSize = kSample32;
  EXPECT_EQ(effect.setupProcessing(setup), kResultOk);
  EXPECT_EQ(effect.getProcessSetup().maxSamplesPerBlock, 512);
  TUID cid;
  EXPECT_EQ(effect.getControllerClassId(cid), kResultFalse);
  effect.terminate();
  // terminate drops the buses, so an effect used again has to append them anew.
  EXPECT_EQ(effect.getBusCount(kAudio, kInput), 0);
}

TEST(Vst3ComponentTest, TextMessages)
{
  TEffect effect;
  struct Case
  {
    char const* id;
    char16 const* text;
    tresult result;
    char const* seen;
  };
  // The text arrives as 8-bit characters, with U+00E9 replaced by a question mark. A missing text
  // or another id is refused before onTextMessage, so m_text stays empty.
  Case const cases[] = {{"TextMessage", u"hello \u00E9", kResultOk, "hello ?"},
                        {"TextMessage", nullptr, kResultFalse, ""},
                        {"Other", u"x", kResultFalse, ""}};
  for (Case const& c : cases)
  {
    effect.m_text.clear();
    TMessage message(c.id, c.text);
    EXPECT_EQ(effect.notify(&message), c.result) << c.id;
    EXPECT_EQ(effect.m_text, c.seen) << c.id;
  }
  EXPECT_EQ(effect.notify(nullptr), kInvalidArgument);
  EXPECT_EQ(effect.createHostMessage(), nullptr);
}

TEST(Vst3ComponentTest, ControllerParameters)
{
  auto* controller = new TController;
  EXPECT_EQ(controller->getParameterCount(), 0);
  // An unknown id reads as 0, converts to the value passed in, and cannot be set.
  EXPECT_EQ(controller->getParamNormalized(5), 0.0);
  EXPECT_EQ(controller->normalizedParamToPlain(5, 0.3), 0.3);
  EXPECT_EQ(controller->setParamNormalized(5, 0.3), kResultFalse);
  Parameter* gain = new Parameter(u"Gain", 0, u"dB", 0.5);
  ParameterInfo info{};
  EXPECT_EQ(controller->getParameterInfo(0, info), kResultFalse);

  EXPECT_EQ(controller->Add(gain), gain);
  // The same id 0 again: the parameter is still added and counted, but lookups by id keep finding
  // the first.
  Parameter* again = new Parameter(u"Again", 0);
  EXPECT_EQ(controller->Add(again), again);
  EXPECT_EQ(controller->getParameterCount(), 2);
  EXPECT_EQ(controller->parameterOfId(0), gain) << "the first parameter of an id keeps it";
  EXPECT_EQ(controller->getParameterInfo(0, info), kResultOk);
  EXPECT_EQ(std::u16string(info.title), u"Gain");

  auto* handler = new UpdateHandler;
  // The update handler is shared by all FObjects, so the installed one is remembered and put back
  // before this one is released; later tests would otherwise use a released handler.
  IUpdateHandler* installed = FObject::getUpdateHandler();
  FObject::setUpdateHandler(handler);
  TCountingDependent dependent;
  gain->addDependent(&dependent);
  // 1.7 is limited to 1.0. Coming from 0.5 that is a change and is sent once; setting 1.0 again is
  // none.
  EXPECT_EQ(controller->setParamNormalized(0, 1.7), kResultOk);
  EXPECT_EQ(controller->getParamNormalized(0), 1.0);
  EXPECT_EQ(dependent.m_updates, 1);
  EXPECT_FALSE(gain->setValue(1.0));
  EXPECT_EQ(dependent.m_updates, 1) << "no change sent for the same value";
  // The dependent lives on the stack, so it is taken off while the handler it was registered under
  // is still installed.
  gain->removeDependent(&dependent);
  FObject::setUpdateHandler(installed);
  handler->release();

  auto* componentHandler = new THandler;
  EXPECT_EQ(controller->beginEdit(0), kResultFalse);
  EXPECT_EQ(controller->startGroupEdit(), kNotImplemented);
  EXPECT_EQ(controller->setComponentHandler(componentHandler), kResultOk);
  // The test's reference and one for each of the two handler interfaces make 3. Setting the same
  // handler again must leave the count there.
  EXPECT_EQ(componentHandler->getRefCount(), 3) << "both handlers held";
  EXPECT_EQ(controller->setComponentHandler(componentHandler), kResultOk);
  EXPECT_EQ(componentHandler->getRefCount(), 3);
  EXPECT_EQ(controller->beginEdit(0), kResultOk);
  EXPECT_EQ(controller->startGroupEdit(), kResultOk);
  EXPECT_EQ(controller->openHelp(false), kResultFalse);
  EXPECT_EQ(controller->createView("editor"), nullptr);
  // Releases both handler interfaces and empties the parameter list, so only the test's reference
  // to the handler remains.
  controller->terminate();
  EXPECT_EQ(componentHandler->getRefCount(), 1);
  EXPECT_EQ(controller->getParameterCount(), 0);
  componentHandler->release();
  controller->release();
}

TEST(Vst3ComponentTest, AlignedMemoryAndSpeakerIndex)
{
  void* block = AlignedAlloc(100, 16);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  std::memset(block, 1, 100);
  EXPECT_TRUE(AlignedFree(block));
  // 3 is no power of two, and an alignment of 1 is refused as well.
  EXPECT_EQ(AlignedAlloc(100, 3), nullptr);
  EXPECT_EQ(AlignedAlloc(100, 1), nullptr);
  EXPECT_TRUE(AlignedFree(nullptr));

  struct Case
  {
    uint64_t arrangement, speaker;
    int32 index;
    tresult result;
  };
  // The index counts the set bits below the speaker's own: in 1011, bit 3 has bits 0 and 1 below
  // it, so it gets 2 and not 3. A speaker that is absent, or 0, gives -1.
  Case const cases[] = {{0b1011, 0b1000, 2, kResultOk},
                        {0b1011, 0b0100, -1, kResultFalse},
                        {0b1011, 0, -1, kResultFalse},
                        {0b1011, 0b0001, 0, kResultOk}};
  for (Case const& c : cases)
  {
    // Starts at a value no case expects, so a failing call is seen to write -1 and not just leave
    // the index alone.
    int32 index = 99;
    EXPECT_EQ(speakerIndexInArrangement(c.arrangement, c.speaker, index), c.result);
    EXPECT_EQ(index, c.index);
  }
}
