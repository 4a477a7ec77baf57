// The Master Section on its playback queue: the chain after creation, gains, the channel map, the
// slot operations and what reaches the writer, with test elements at both ends of the queue.
#include "tests/source/AudioEngine/DelayElement.h"
#include "tests/source/AudioEngine/QueueTestElements.h"
#include "tests/source/mastersection/TestMasterSectionQueue.h"

#include "source/AudioEngine/Dither.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/PlugIns/OwnPluginIds.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TResamplerPlugin.h"
#include "support/IsolatedPluginScan.h"

#include <QThread>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <thread>

namespace
{
// Kind shared by the elements of the playback queue. Tests or in a further bit for special roles,
// 0x20 for an element that replaces the writer and 0x10 for a device input, while the elements of
// render queues are registered under kind 2.
constexpr int kTestKind = 64;

// Each test either calls Build, which registers the reader and the sink, creates the section and
// hands it to the engine, or puts a bare TMasterSection on the stack and leaves the member empty.
// With Build, the queue runs on its own thread: the test drives it through the section and reads
// the outcome from the sink's record or from signals. TearDown calls Release, so a test releases
// by itself only to build again or to drop something the section uses.
class TMasterSectionTest : public TQueueFixture
{
public:
  void SetUp() override
  {
    TQueueFixture::SetUp();
    // Named rather than a temporary, so that it lives until SetUp returns and InitPlugIns runs
    // while it is in force.
    TIsolatedPluginScan const isolated;
    InitPlugIns();
  }

  void TearDown() override
  {
    // Goes before the base fixture's teardown because Release still calls through g_audioEngine.
    Release();
    TQueueFixture::TearDown();
  }

  // The engine kills the playback queue and deletes the Master Section once the queue is gone.
  void Release()
  {
    // Empty when the test never called Build or has already released, which makes a second call
    // harmless.
    if (section)
    {
      EXPECT_TRUE(g_audioEngine->ReleaseMasterSection());
      // Its playback queue is gone, even one killed while it played: nothing waits for it any more.
      EXPECT_FALSE(g_playbackQueueRunning.load());
    }
    // Gives the pointer up without deleting: the engine has deleted the object by now, so reset()
    // here would delete it a second time.
    section.release();
  }

  // Reader "File Real-time Reader" (the sample values count up), sink "Playback Output".
  void Build(long long frames = -1, bool countAllocations = false, int readerChannels = 0)
  {
    // The two modes exclude each other. Either the sink stores every sample for comparison, or the
    // reader is quiet and the sink counts allocations, since a growing sample record would itself
    // allocate.
    TTestConfig reader;
    reader.outputChannels = readerChannels;
    reader.framesPerPass = frames;
    reader.endResult = -1;
    reader.quiet = countAllocations;
    TTestConfig writer;
    writer.recordSamples = !countAllocations;
    writer.countAllocations = countAllocations;
    Register("File Real-time Reader", kTestKind, reader);
    // Points at the sink's record, which the queue's thread fills; tests take its mutex before
    // they touch the samples. Another Build replaces the pointer.
    sink = &Register("Playback Output", kTestKind, writer);
    // To build twice in one test, call Release in between: reset deletes a section still held
    // here, bypassing the engine's own release.
    section.reset(new TMasterSection());
    // The queue tells the one Master Section of its re-arrangements.
    g_masterSection = section.get();
    ASSERT_TRUE(InitTestMasterSection(*section, kTestKind));
  }

  // Names in queue order. Index 0 is the reader and 1 the PostReaderPlugin, so slot elements start
  // at index 2. Empty slots leave no entry: with just slot 2 filled, its element is at index 2 and
  // the resampler at 3.
  std::vector<QString> Chain() const
  {
    std::vector<QString> names;
    for (TPlugin* p : section->GetPlaybackQueue()->Elements())
      names.push_back(p->ref.GetName());
    return names;
  }

  // Registers a delay-by-N element and inserts it into the slot.
  TPlugin* InsertDelay(int slot, QString const& name, int delay = 1)
  {
    TPluginRef const ref(name, kTestKind);
    // The factory captures ref and delay by value because the engine calls it when an element is
    // made, not at registration, and must not depend on this call's locals.
    g_audioEngine->RegisterBuiltInPlugins(
        ref, QStringLiteral("Tolvarine"), QString(),
        [ref, delay](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
        { return &(new TDelayElement(callback, userData, ref, delay))->handle; },
        nullptr, nullptr, QString());
    // The key is rebuilt from the same name and kind as the registration, which is how the section
    // finds the factory. A null result means the slot took nothing, so callers that go on to use
    // the element assert on it.
    return section->InsertPluginByKey(slot, TPluginRef(name, kTestKind).GetKey());
  }

  // The fixed elements by their places in the playback queue.
  TPlugin* Fixed(int location) const { return section->GetPlaybackQueue()->FindByLocation(location); }
  TPlugin* Level() const { return Fixed(3); }
  TPlugin* Dither() const { return Fixed(5); }

  // The effect slot that holds the solo, -1 for none.
  int Solo() const
  {
    // Walks the effect slots alone; the fifth slot, index 4, shows a fixed element and is not
    // asked.
    for (int i = 0; i < TMasterSection::kEffectSlots; ++i)
      if (section->IsSoloSlot(i))
        return i;
    return -1;
  }

  // The dither's switch as its editor or a preset applies it: the block on the element, then a read
  // of it, which the Master Section observes.
  void SwitchDither(bool on)
  {
    DitherOpcodes block;
    block.SetParameter(3, on ? 1.0 : 0.0);
    // Passing 3 applies this one parameter. The block is fresh, so applying it whole would
    // overwrite the dither's other three settings, which the switch has to keep.
    Dither()->SetOpcodes(block.GetRef(), 3);
    DitherOpcodes read;
    // The read is what tells the section: SetOpcodes goes straight to the element, and the section
    // picks the new state up when it observes the answer to EOpReadParameters.
    Dither()->Dispatch(EOpReadParameters, read.GetRef(), TOpcodes::ETargetValid);
  }

  std::unique_ptr<TMasterSection> section;
  TTestRecord* sink = nullptr;
};

TEST_F(TMasterSectionTest, ChainAfterCreationHasTheFixedElementsInTheirPlaces)
{
  Build();
  // Seven elements are there although the four effect slots are empty.
  EXPECT_EQ(Chain(), (std::vector<QString>{"File Real-time Reader", "PostReaderPlugin", "Resampler",
                                           "Master Section Volume", "Dither & NoiseShaping",
                                           "PrePlaybackPlugin", "Playback Output"}));
  // Asserted, not expected, because the next line dereferences it.
  ASSERT_NE(nullptr, section->GetSlotPlugin(4));
  // With resampling off the resampler stays in the queue and is bypassed, so switching it on needs
  // no insertion.
  EXPECT_EQ(1, section->GetSlotPlugin(4)->bypass.load());
  EXPECT_EQ(EResamplingOff, section->GetResampling());
  EXPECT_EQ(section->GetSlotPlugin(4), Fixed(2)) << "the fifth slot shows the resampler";
  EXPECT_EQ(-1, section->SlotOfPlugin(nullptr));
  // Slot 4 stands for two elements. Both the dither and the resampler map to it, though
  // GetSlotPlugin(4) returns the resampler; the level belongs to no slot.
  EXPECT_EQ(4, section->SlotOfPlugin(Dither()));
  EXPECT_EQ(4, section->SlotOfPlugin(Fixed(2)));
  EXPECT_EQ(-1, section->SlotOfPlugin(Level()));
}

// One parameter titled "Freeze".
class TFreezeOpcodes : public TOpcodes
{
public:
  TFreezeOpcodes() : TOpcodes(1) {}
  // The block deletes itself, so it must come from new and may not be touched after Release.
  void Release() override { delete this; }
  // Copy construction takes the value along; the caller owns the copy and ends it with Release.
  TRefOpcodes* Clone() override { return (new TFreezeOpcodes(*this))->GetRef(); }
  void CopyFrom(TRefOpcodes const* source) override { CopyParameters(source); }
  bool IsValidIndex(int index) override { return index == 0; }
  QString GetParameterName(int index) override { return index == 0 ? QStringLiteral("Freeze") : QString(); }
  char const* GetParameterKey(int index) override { return index == 0 ? "freeze" : nullptr; }
  void GetParameterRange(int, TParameterRange*) override {}
  // Any index but 0 reads as 0.0, and SetParameter ignores it in the same way.
  double GetParameter(int index) override { return index == 0 ? value : 0.0; }
  void SetParameter(int index, double v) override
  {
    if (index == 0)
      value = v;
  }
  double value = 0.0;
};

TEST_F(TMasterSectionTest, NoiseReductionInAutoModeNeedsTheDeBuzzerActiveAndNotFrozen)
{
  Build();
  EXPECT_FALSE(section->HasNoiseReductionInAutoMode());
  // An unrelated element in an earlier slot, so the section has to find the De-buzzer among
  // several and cannot just take the first filled slot.
  InsertDelay(1, "Other");
  // Built with DeBuzzerPluginId, where InsertDelay's references have a name and a kind alone.
  TPluginRef const ref = TPluginRef::Create(QStringLiteral("De-buzzer"), kTestKind, DeBuzzerPluginId());
  g_audioEngine->RegisterBuiltInPlugins(
      ref, QStringLiteral("Tolvarine"), QString(),
      [ref](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
      { return &(new TDelayElement(callback, userData, ref, 0))->handle; },
      nullptr, nullptr, QString());
  TPlugin* const element = section->InsertPluginByKey(2, ref.GetKey());
  ASSERT_NE(nullptr, element);
  // Without a parameter block there is no mode to read.
  EXPECT_FALSE(section->HasNoiseReductionInAutoMode());
  auto* const block = new TFreezeOpcodes;
  // A block the element owns is released before the pointer is overwritten, or nothing would free
  // it. One it does not own is left alone.
  if (element->params && element->ownsParams)
    element->params->opcodes->Release();
  element->params = block->GetRef();
  // From here the element owns the block. The test keeps its raw pointer just to change the value
  // between cases and must not release it.
  element->ownsParams = true;
  struct TCase
  {
    char const* what;
    double freeze;
    bool bypassed;
    bool autoMode;
  };
  // The two middle values bracket the switch-over: 0.5 still counts as automatic, 0.75 as frozen.
  // The bypassed case uses 0.0, so the bypass alone makes the answer false.
  TCase const cases[] = {
      {"automatic", 0.0, false, true},
      {"half way is still automatic", 0.5, false, true},
      {"frozen", 0.75, false, false},
      {"bypassed", 0.0, true, false},
  };
  for (TCase const& c : cases)
  {
    block->value = c.freeze;
    // Passes on a true return or if the slot is already in the wanted state, as it is for the
    // first cases, which ask an active slot to be active.
    ASSERT_TRUE(section->SetSlotBypass(2, c.bypassed, false, 0) || section->IsSlotBypassed(2) == c.bypassed);
    EXPECT_EQ(section->HasNoiseReductionInAutoMode(), c.autoMode) << c.what;
  }
}

TEST_F(TMasterSectionTest, TrimClampsAndSnapsToUnity)
{
  TMasterSection s;
  struct
  {
    float start;
    double dB;
    // The limits are +10 dB and -96 dB: a trim of +20 from 1.0 stops at 10^0.5, about 3.162, and
    // one of -120 stops at 10^-4.8, about 0.0000158. Halving and then adding 6.02 dB lands on 1.0
    // but for rounding, which the snap removes.
    double expected;
  } const cases[] = {
      {1.0f, 20.0, std::pow(10.0, 0.5)},
      {1.0f, -120.0, std::pow(10.0, -96.0 / 20.0)},
      {1.0f, 0.0, 1.0},
      {0.5f, 20.0 * std::log10(2.0), 1.0},
      {1.0000004f, 0.0, 1.0},
  };
  for (auto const& c : cases)
  {
    // Channel -1 sets every channel, so each case starts from equal gains whatever the previous
    // one left.
    s.SetGain(-1, c.start);
    s.TrimGains(c.dB);
    for (int ch = 0; ch < TMasterSection::kMaxChannels; ++ch)
      EXPECT_FLOAT_EQ(float(c.expected), s.GetGain(ch)) << c.start << " " << c.dB;
    // EXPECT_FLOAT_EQ accepts a difference of a few float steps, and 1.0000004 is within that of
    // 1.0. The exact comparison is what proves the snap to unity.
    if (c.expected == 1.0)
    {
      EXPECT_EQ(1.0f, s.GetGain(0));
    }
  }
}

TEST_F(TMasterSectionTest, LinkedGainsFollowThePartnerAndNeverDivideByZero)
{
  TMasterSection s;
  s.SetFormat(44100, 2, 16);
  s.SetGain(0, 0.5f);
  s.SetGain(1, 0.25f);
  // The partner keeps its ratio: channel 0 goes from 0.5 to 1.0, a factor of 2, so channel 1 goes
  // from 0.25 to 0.5.
  s.SetLinkedGain(0, true, 1.0f);
  EXPECT_FLOAT_EQ(0.5f, s.GetGain(1));
  s.SetGain(-1, 0.0f);
  s.SetGain(1, 0.3f);
  // Channel 0 is at 0 here, so there is no ratio to apply. The partner then takes the new gain
  // itself, 0.8 and not something derived from its 0.3.
  s.SetLinkedGain(0, true, 0.8f);
  EXPECT_FLOAT_EQ(0.8f, s.GetGain(1));
  EXPECT_TRUE(std::isfinite(s.GetGain(1)));
  // Unlinked, so channel 1 stays at 0.8 while channel 0 drops to 0.1.
  s.SetLinkedGain(0, false, 0.1f);
  EXPECT_FLOAT_EQ(0.8f, s.GetGain(1));
}

TEST_F(TMasterSectionTest, ChannelMapPairsByType)
{
  struct
  {
    int channels;
    int32_t layout;
    // Partner of each channel by index, 255 for none. The size of the list is also the expected
    // channel count.
    std::vector<int> partners;
  } const cases[] = {
      {2, 16, {1, 0}},
      // left, right, centre, LFE, left surround, right surround
      {6, 0x653210, {1, 0, 255, 255, 5, 4}},
      {3, 0x777, {1, 0, 255}},
      {1, 0, {255}},
  };
  TMasterSection s;
  for (auto const& c : cases)
  {
    s.SetFormat(44100, c.channels, c.layout);
    EXPECT_EQ(int(c.partners.size()), s.GetChannelCount());
    // A linked gain change moves the partner with it, and only the partner (255: none moves).
    std::vector<int> partners;
    for (int i = 0; i < s.GetChannelCount(); ++i)
    {
      // Back to unity before each probe, so a follower found below moved in this step and not in
      // an earlier one. Going from 1.0 to 0.5 is exact in float, which allows the == comparison.
      s.SetGain(-1, 1.0f);
      s.SetLinkedGain(i, true, 0.5f);
      std::vector<int> followers;
      for (int j = 0; j < s.GetChannelCount(); ++j)
        if (j != i && s.GetGain(j) == 0.5f)
          followers.push_back(j);
      // No follower becomes 255, one becomes its index. Several become -1, a value no case
      // expects, so an overreaching link fails the comparison.
      partners.push_back(followers.empty() ? 255 : followers.size() == 1 ? followers[0] : -1);
    }
    EXPECT_EQ(c.partners, partners) << c.layout;
  }
  // More than eight channels keep the first eight, and at eight every channel follows a linked change.
  s.SetFormat(44100, 12, 0x10101010);
  EXPECT_EQ(8, s.GetChannelCount());
  s.SetGain(-1, 1.0f);
  s.SetLinkedGain(3, true, 0.5f);
  for (int j = 0; j < TMasterSection::kMaxChannels; ++j)
    EXPECT_FLOAT_EQ(0.5f, s.GetGain(j)) << j;
}

TEST_F(TMasterSectionTest, SlotsInsertInSlotOrderBehindThePostReader)
{
  Build();
  // Slot 2 is filled before slot 1 on purpose: the queue order has to follow the slot numbers, not
  // the order of insertion.
  TPlugin* b = InsertDelay(2, "Delay B");
  ASSERT_NE(nullptr, b);
  EXPECT_EQ(QStringLiteral("Delay B"), Chain()[2]);
  TPlugin* a = InsertDelay(1, "Delay A");
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(QStringLiteral("Delay A"), Chain()[2]);
  EXPECT_EQ(QStringLiteral("Delay B"), Chain()[3]);
  EXPECT_EQ(QStringLiteral("Resampler"), Chain()[4]);
  EXPECT_EQ(1, section->SlotOfPlugin(a));
  EXPECT_EQ(2, section->SlotOfPlugin(b));
  EXPECT_EQ(nullptr, section->InsertPluginByKey(0, "unknown"));

  // A writer-replacing plug-in goes into slot 0 only.
  Register("Writer", 0x20 | kTestKind);
  // The refusal shows in three ways: a null result, error 2025 and a slot that stays empty.
  EXPECT_EQ(nullptr, section->InsertPluginByKey(3, TPluginRef("Writer", 0x20 | kTestKind).GetKey()));
  EXPECT_TRUE(HasError(2025));
  EXPECT_EQ(nullptr, section->GetSlotPlugin(3));
}

TEST_F(TMasterSectionTest, ShiftMoveAndReset)
{
  Build();
  TPlugin* a = InsertDelay(0, "A");
  TPlugin* b = InsertDelay(2, "B");
  auto SlotArray = [this]
  {
    std::vector<TPlugin*> v;
    for (int i = 0; i < 4; ++i)
      v.push_back(section->GetSlotPlugin(i));
    return v;
  };
  EXPECT_TRUE(section->CanShiftDown(0));
  // Shifting down from slot 0 moves that slot and those behind it by one: [A, -, B, -] becomes [-,
  // A, -, B].
  EXPECT_TRUE(section->ShiftPlugins(0, true));
  EXPECT_EQ(SlotArray(), (std::vector<TPlugin*>{nullptr, a, nullptr, b}));
  // Slot 3 is the last effect slot, so nothing can move further down from it.
  EXPECT_FALSE(section->CanShiftDown(3));
  EXPECT_TRUE(section->CanShiftUp(3));
  // The reverse: from slot 3 upwards everything moves one place towards slot 0, which is free at
  // this point.
  EXPECT_TRUE(section->ShiftPlugins(3, false));
  EXPECT_EQ(SlotArray(), (std::vector<TPlugin*>{a, nullptr, b, nullptr}));

  // Index 4 belongs to the fixed elements and is no target for a move; a move onto itself is
  // refused too.
  EXPECT_FALSE(section->MoveSlot(1, 4, false));
  EXPECT_FALSE(section->MoveSlot(0, 0, false));
  // Over an occupied slot: the queue order changes too.
  EXPECT_TRUE(section->MoveSlot(0, 3, false));
  // The last entry is read from the section itself, so this line shows the first three slots. That
  // A now stands behind B is shown by the chain below.
  EXPECT_EQ(SlotArray(), (std::vector<TPlugin*>{nullptr, nullptr, b, section->GetSlotPlugin(3)}));
  std::vector<QString> const chain = Chain();
  EXPECT_EQ(QStringLiteral("B"), chain[2]);
  EXPECT_EQ(QStringLiteral("A"), chain[3]);
  EXPECT_EQ(QStringLiteral("Resampler"), chain[4]);

  // The lock is what carries B through Reset; the unlocked slot 3 is emptied.
  section->SetSlotLocked(2, true);
  section->Reset();
  EXPECT_EQ(b, section->GetSlotPlugin(2));
  EXPECT_EQ(nullptr, section->GetSlotPlugin(3));
  EXPECT_EQ(QStringLiteral("B"), Chain()[2]);
}

TEST_F(TMasterSectionTest, SoloBypassesTheOthersAndRestoresTheirWords)
{
  Build();
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(nullptr, InsertDelay(i, QStringLiteral("Solo %1").arg(i)));
  // Bypassed before the solo starts, so that restoring can be told apart from simply un-bypassing
  // everything.
  section->SetSlotBypass(3, true, false, -1);
  auto bypassed = [this]
  {
    std::vector<bool> v;
    for (int i = 0; i < 4; ++i)
      v.push_back(section->IsSlotBypassed(i));
    return v;
  };
  section->SetSolo(1, true);
  EXPECT_TRUE(section->IsSoloSlot(1));
  EXPECT_EQ((std::vector<bool>{true, false, true, true}), bypassed());
  // Ending the solo gives each slot its earlier word back: 0 and 2 become active again, 3 stays
  // bypassed.
  section->SetSolo(1, false);
  EXPECT_EQ(-1, Solo());
  EXPECT_EQ((std::vector<bool>{false, false, false, true}), bypassed());
  // 1 stands for some effects bypassed; with all four bypassed the summary is 4.
  EXPECT_EQ(1, section->EffectBypassSummary());

  // Un-bypassing another slot without validation keeps the solo; with it the solo ends.
  section->SetSolo(1, true);
  section->SetSlotBypass(2, false, false, -1);
  EXPECT_EQ(1, Solo());
  // Bypassed again first, so the next call really has something to un-bypass and differs from the
  // one above in its validation argument.
  section->SetSlotBypass(2, true, false, -1);
  section->SetSlotBypass(2, false, true, -1);
  EXPECT_EQ(-1, Solo());

  section->BypassAllEffects(true);
  EXPECT_TRUE(section->AreAllEffectsBypassed());
  EXPECT_EQ(4, section->EffectBypassSummary());
  section->BypassAllEffects(false);
  // Slot 3 is active too: un-bypassing all does not bring back the word it had before.
  EXPECT_EQ((std::vector<bool>{false, false, false, false}), bypassed());

  // The level is the element monitored by default. It takes over again when the monitored slot's
  // element is removed.
  EXPECT_EQ(Level(), section->GetMonitoredPlugin());
  section->SetMonitorSlot(2, true);
  EXPECT_EQ(section->GetSlotPlugin(2), section->GetMonitoredPlugin());
  section->RemoveSlotPlugin(2);
  EXPECT_EQ(Level(), section->GetMonitoredPlugin());
}

TEST_F(TMasterSectionTest, AMoveDuringASoloTakesTheSavedWordsAlong)
{
  Build();
  TPlugin* elements[3];
  for (int i = 0; i < 3; ++i)
    elements[i] = InsertDelay(i, QStringLiteral("Moved %1").arg(i));
  // Slot 2's element was bypassed before the solo.
  section->SetSlotBypass(2, true, false, -1);
  section->SetSolo(0, true);
  ASSERT_EQ(0, Solo());
  // [0, 1, 2, -] -> [2, 0, 1, -]: the element that was bypassed moves to slot 0.
  ASSERT_TRUE(section->MoveSlot(2, 0, false));
  ASSERT_EQ(elements[2], section->GetSlotPlugin(0));
  EXPECT_EQ(1, Solo()) << "the soloed element moved to slot 1";
  // The solo is ended at slot 1, where its element now sits.
  section->SetSolo(1, false);
  // The saved word went with its element. Had it been kept by slot number, elements[1], now in
  // slot 2, would come back bypassed instead.
  EXPECT_TRUE(IsPluginBypassed(elements[2]));
  EXPECT_FALSE(IsPluginBypassed(elements[0]));
  EXPECT_FALSE(IsPluginBypassed(elements[1]));
  EXPECT_FALSE(IsPluginBypassed(nullptr));
}

TEST_F(TMasterSectionTest, SlotCommandsChannelProcessingAndQueries)
{
  Build();
  // Static because the recorder lambda captures nothing and can reach the vector in no other way.
  // It therefore outlives a run of the test and is cleared first.
  static std::vector<std::pair<QByteArray, int>> recorded;
  recorded.clear();
  TMasterSection::SetPluginHistoryRecorder([](QByteArray const& key, int context)
                                           { recorded.emplace_back(key, context); });
  QByteArray const key = TPluginRef(QStringLiteral("Commanded"), kTestKind).GetKey();
  std::vector<int> changes;
  QObject::connect(section.get(), qOverload<int>(&TMasterSection::SignalDataChange),
                   [&](int slot) { changes.push_back(slot); });
  ASSERT_NE(nullptr, InsertDelay(1, QStringLiteral("Commanded")));
  EXPECT_EQ((std::vector<std::pair<QByteArray, int>>{{key, 1}}), recorded);
  EXPECT_TRUE(section->HasOpenEffectPlugin());
  // The inserted element gets the command's channel processing (0), which the slot announces
  // before the whole section does.
  int32_t context[4] = {-1, -1, -1, -1};
  section->GetSlotPlugin(1)->Dispatch(EOpGetContext, context);
  EXPECT_EQ(0, context[3]);
  // Guards the end() - 2 below, which needs at least two entries.
  ASSERT_GE(changes.size(), 2u);
  EXPECT_EQ((std::vector<int>{1, -1}), std::vector<int>(changes.end() - 2, changes.end()));
  EXPECT_EQ(1, std::count(changes.begin(), changes.end(), 1));

  // The fifth position's fixed resampler is not removed by the command.
  section->ExecuteSlotCommand(4, "RemovePlugin");
  EXPECT_NE(nullptr, section->GetSlotPlugin(4));
  section->ExecuteSlotCommand(1, "RemovePlugin");
  EXPECT_EQ(nullptr, section->GetSlotPlugin(1));
  EXPECT_FALSE(section->HasOpenEffectPlugin());
  // A command that is a plug-in key inserts that plug-in. This insertion is recorded like the
  // first; the removal in between added no record.
  section->ExecuteSlotCommand(3, key);
  EXPECT_NE(nullptr, section->GetSlotPlugin(3));
  EXPECT_EQ(2u, recorded.size());
  EXPECT_EQ(-1, changes.back());
  // The recorder is set on the class and not on this section, so it would stay in place for later
  // tests.
  TMasterSection::SetPluginHistoryRecorder(nullptr);
}

TEST_F(TMasterSectionTest, ADeviceInputNeedsTheStreamingEngine)
{
  Build();
  TPluginRef const input(QStringLiteral("Device Input"), 0x10 | kTestKind);
  g_audioEngine->RegisterBuiltInPlugins(
      input, QStringLiteral("Tolvarine"), QString(),
      [input](CBQueueDispatcher callback, void* userData, TRefOpcodes*)
      { return &(new TDelayElement(callback, userData, input, 1))->handle; },
      nullptr, nullptr, QString());
  // The precondition of the test: without a streaming engine the device input is refused and the
  // slot stays empty.
  ASSERT_EQ(nullptr, g_streamingEngine);
  EXPECT_EQ(nullptr, section->InsertSlotPlugin(0, input, true, false, false, 0));
  EXPECT_EQ(nullptr, section->GetSlotPlugin(0));
}

TEST_F(TMasterSectionTest, ResetAnnouncesTheLevelsTwice)
{
  Build();
  section->SetGain(0, 0.5f);
  int levels = 0;
  // Connected after SetGain, so the count holds the signals of Reset alone.
  QObject::connect(section.get(), &TMasterSection::SignalLevelChange, [&levels] { ++levels; });
  section->Reset();
  EXPECT_EQ(2, levels);
  EXPECT_FLOAT_EQ(1.0f, section->GetGain(0));
}

TEST_F(TMasterSectionTest, WriterReplacingPluginCannotBeSwitchedOff)
{
  Build();
  Register("Writer", 0x20 | kTestKind);
  ASSERT_NE(nullptr, section->InsertPluginByKey(0, TPluginRef("Writer", 0x20 | kTestKind).GetKey()));
  // The call returns true although the slot stays on; the refusal shows in error 2027 and in the
  // state read afterwards.
  EXPECT_TRUE(section->SetSlotActive(0, false));
  EXPECT_TRUE(HasError(2027));
  EXPECT_TRUE(section->IsSlotActive(0));
}

TEST_F(TMasterSectionTest, DefaultChainIsBitExactAndADelayElementShiftsExactly)
{
  struct
  {
    int delay;
    float gain;
  } const cases[] = {{0, 1.0f}, {100, 1.0f}, {0, 0.5f}};
  for (auto const& c : cases)
  {
    // Longer than what is compared, so that the queue still runs when it is killed.
    Build(1 << 24);
    if (c.delay > 0)
    {
      ASSERT_NE(nullptr, InsertDelay(0, "Delay", c.delay));
    }
    section->SetGain(-1, c.gain);
    TAudioQueue* queue = section->GetPlaybackQueue();
    queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
    // A local copy of the pointer, so the lambda captures the record and not the fixture.
    TTestRecord* out = sink;
    ASSERT_TRUE(WaitFor(
        [out]
        {
          // The queue is still running and appending while this looks, hence the lock here and
          // around the copy below.
          std::lock_guard<std::mutex> lock(out->mutex);
          return out->samples.size() >= 20000;
        }));
    std::vector<float> got;
    {
      std::lock_guard<std::mutex> lock(out->mutex);
      got.assign(out->samples.begin(), out->samples.begin() + 20000);
    }
    std::vector<float> expected(20000);
    for (int i = 0; i < 20000; ++i)
      expected[i] = i < c.delay ? 0.0f : float(i - c.delay) * c.gain;
    // A new gain may ramp in over the first block.
    int const from = c.gain == 1.0f ? 0 : TMasterSection::kBlockSize;
    EXPECT_EQ(std::vector<float>(expected.begin() + from, expected.end()),
              std::vector<float>(got.begin() + from, got.end()))
        << c.delay << " " << c.gain;
    // Each case needs a fresh section and queue, and Build must not find the old section still
    // held.
    Release();
  }
}
TEST_F(TMasterSectionTest, QueueThreadNewsReachesThePanelOnceOnTheMainThread)
{
  TMasterSection s;
  std::vector<QThread*> emittedOn;
  QObject::connect(&s, &TMasterSection::SignalDataChange,
                   [&emittedOn](int) { emittedOn.push_back(QThread::currentThread()); });
  TQueueListener record;
  // Wired by hand as a queue would hold it, so the static listener can be called without any queue
  // running.
  record.function = &TMasterSection::QueueListener;
  record.context = &s;
  std::thread worker(
      [&record]
      {
        for (int code : {1, 2, 2, 3})
          TMasterSection::QueueListener(&record, code, nullptr, 0, 0, nullptr);
      });
  worker.join();
  // The worker has finished and still nothing was emitted: the news wait for the main thread's
  // event loop.
  EXPECT_TRUE(emittedOn.empty());
  QCoreApplication::processEvents();
  // One comparison checks both points: four calls led to a single emission, and it ran on the main
  // thread.
  EXPECT_EQ(std::vector<QThread*>{QThread::currentThread()}, emittedOn);
}

TEST_F(TMasterSectionTest, StatusFinishedKillsARenderQueueAndOnlyClearsThePlaybackFlag)
{
  Build();
  int const playback = int(section->GetPlaybackQueue()->GetUniqueId());
  ASSERT_EQ(playback, g_audioEngine->GetPlaybackQueueId());
  struct
  {
    int code;
    bool running;
  } const cases[] = {{2, true}, {3, false}, {5, false}, {2, true}, {3, false}};
  // The cases share one flag and depend on their order: code 2 raises it, 3 and 5 leave it down.
  // The playback queue must survive all of them.
  for (auto const& c : cases)
  {
    OnAudioQueueStatus(&playback, c.code, QString());
    EXPECT_EQ(c.running, g_playbackQueueRunning.load()) << c.code;
    EXPECT_TRUE(g_audioEngine->IsQueueAlive(playback));
  }
  Register("RenderReader", 2);
  Register("RenderSink", 2);
  TThreadUniqueId render;
  g_audioEngine->CreateBackgroundQueue(&render, nullptr, 0, Entries({{"RenderReader", 2}, {"RenderSink", 2}}),
                                       EQueueOffline, EAbstractThreadPriorityNormal, 2048, nullptr, 0);
  int const id = int(render);
  ASSERT_NE(0, id);
  OnAudioQueueStatus(&id, 3, QString());
  // The finished status has the render queue killed, but its end comes later on another thread, so
  // the test waits and does not check at once.
  EXPECT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
  EXPECT_FALSE(g_playbackQueueRunning.load());
}

TEST_F(TMasterSectionTest, SteadyStateOfTheChainAllocatesNothing)
{
  Build(1 << 24, true);
  ASSERT_NE(nullptr, InsertDelay(0, "Delay", 64));
  section->SetGain(-1, 0.5f);
  section->GetPlaybackQueue()->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  TTestRecord* out = sink;
  // The count is below 0 until the sink has a result, so the wait ends on any result and the next
  // line demands that it is 0.
  ASSERT_TRUE(WaitFor([out] { return out->allocations.load() >= 0; }));
  EXPECT_EQ(0, out->allocations.load());
}

// Waits (10 s at most) for the condition while the main thread's events run.
bool WaitWithEvents(std::function<bool()> const& condition)
{
  auto const end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!condition())
  {
    if (std::chrono::steady_clock::now() > end)
      return false;
    QCoreApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void SetBypassWord(TPlugin* element, int32_t value)
{
  // Reads all four words, changes the first and writes them back, so the others keep their values.
  // It addresses the element directly because the level has no slot whose bypass could be set.
  int32_t context[4] = {0, 0, 0, 0};
  element->Dispatch(EOpGetContext, context);
  context[0] = value;
  element->Dispatch(EOpSetContext, context);
}

TEST_F(TMasterSectionTest, LevelStateIsNeutralOnlyForUnityGainsAndAMatchingMix)
{
  Build();
  struct
  {
    int mix;
    int channels;
    float gain0;
    float gain1;
    int bypass;
    int expected;
  } const cases[] = {
      {0, 2, 1.0f, 1.0f, 0, 0},       {6, 2, 1.0f, 1.0f, 0, 0}, {6, 1, 1.0f, 1.0f, 0, 1},
      {1, 1, 1.0f, 1.0f, 0, 0},       {1, 2, 1.0f, 1.0f, 0, 1}, {0, 2, 0.5f, 1.0f, 0, 1},
      {0, 2, 1.0f, 0.5f, 1, 4},       {0, 1, 1.0f, 0.5f, 0, 0}, {2, 2, 1.0f, 1.0f, 1, 4},
      {0, 2, 1.0000001f, 1.0f, 0, 1},
  };
  for (auto const& c : cases)
  {
    section->SetFormat(section->GetOutputRate(), c.channels, 16);
    section->SetMixMode(c.mix);
    section->SetGain(0, c.gain0);
    section->SetGain(1, c.gain1);
    SetBypassWord(Level(), c.bypass);
    EXPECT_EQ(c.expected, section->LevelState())
        << c.mix << " " << c.channels << " " << c.gain0 << " " << c.gain1;
  }
}

TEST_F(TMasterSectionTest, ResamplerStateFollowsModeAndRates)
{
  TAudioStreamingConfig config;
  config.preferredSampleRate = 48000;
  // Points at a local of this test, so it has to be cleared before the test returns.
  g_audioStreamingConfig = &config;
  Build();
  std::vector<bool> active;
  QObject::connect(section.get(), &TMasterSection::SignalResamplerActive,
                   [&active](bool on) { active.push_back(on); });
  struct
  {
    EResampling mode;
    int rate;
    int deviceRate;
    int expected;
  } const cases[] = {
      {EResamplingOff, 0, 48000, 0},        {EResamplingChosen, 48000, 48000, 1},
      {EResamplingChosen, 44100, 48000, 2}, {EResamplingDevice, 0, 48000, 3},
      {EResamplingDevice, 0, 44100, 2},
  };
  for (auto const& c : cases)
  {
    config.preferredSampleRate = c.deviceRate;
    // Switched off first so that each case starts from the same mode and not from its
    // predecessor's.
    section->SetResampling(EResamplingOff, 44100);
    section->SetResampling(c.mode, c.rate);
    EXPECT_EQ(c.expected, section->GetResamplerState()) << c.mode << " " << c.rate;
    // The re-arrangement's news come through the event loop.
    active.clear();
    QCoreApplication::processEvents();
    if (c.mode != EResamplingOff)
    {
      section->GetPlaybackQueue()->RearrangeQueue(nullptr, TPluginRef(), nullptr, nullptr, -1, 0);
      section->SetFormat(section->GetOutputRate(), 2,
                         0); // a layout change makes the next re-arrangement report
      QCoreApplication::processEvents();
      EXPECT_EQ(std::vector<bool>{c.expected == 1 || c.expected == 3}, active) << c.mode << " " << c.rate;
    }
  }
  // The section goes before the configuration it was built with, so the pointer is cleared only
  // when nothing here needs it any longer.
  Release();
  g_audioStreamingConfig = nullptr;
}

TEST_F(TMasterSectionTest, DeviceRateModeResendsRateZeroWhenTheConnectionChanges)
{
  Build();
  std::vector<std::pair<int, int>> reported;
  QObject::connect(section.get(), &TMasterSection::SignalSampleRateSettingChange,
                   [&reported](EResampling mode, int rate) { reported.emplace_back(int(mode), rate); });
  section->SetResampling(EResamplingChosen, 96000);
  reported.clear();
  // A chosen rate does not depend on the device, so a new connection reports nothing and the 96000
  // stays.
  section->OnAudioConnectionChanged();
  EXPECT_TRUE(reported.empty());
  EXPECT_EQ(96000, section->GetResamplingRate());
  section->SetResampling(EResamplingDevice, 0);
  // SetResampling may report too; clearing leaves just what the connection change sends.
  reported.clear();
  section->OnAudioConnectionChanged();
  // Mode 1 is EResamplingDevice, and rate 0 leaves the rate to the device. The resampler's own
  // block is read below to show that it holds the 0 too.
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 0}}), reported);
  TResamplerOpcodes block;
  Fixed(2)->GetOpcodes(block.GetRef(), TOpcodes::ETargetValid);
  EXPECT_EQ(0, block.outSampleRate);
}

TEST_F(TMasterSectionTest, FormatChangeToSixChannelsAndBackReachesThePanelOnTheMainThread)
{
  TMasterSection s;
  std::vector<QThread*> emittedOn;
  QObject::connect(&s, &TMasterSection::SignalChannelChange,
                   [&emittedOn](bool) { emittedOn.push_back(QThread::currentThread()); });
  s.SetGain(0, 0.5f);
  s.SetGain(1, 0.25f);
  struct
  {
    int channels;
    int32_t layout;
    int count;
    int emissions;
  } const cases[] = {
      {6, 0x653210, 6, 1},
      {6, 0x653210, 6, 0},
      {2, 16, 2, 1},
      {12, 0x10101010, 8, 1},
  };
  for (auto const& c : cases)
  {
    emittedOn.clear();
    // Stands in for the queue's thread. The join comes before any reading of the section, so the
    // main thread sees the finished change.
    std::thread worker([&] { s.SetFormat(48000, c.channels, c.layout); });
    worker.join();
    EXPECT_TRUE(emittedOn.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(std::vector<QThread*>(size_t(c.emissions), QThread::currentThread()), emittedOn) << c.channels;
    EXPECT_EQ(c.count, s.GetChannelCount());
    EXPECT_EQ(48000, s.GetOutputRate());
  }
  // New channels took gain 0; the second one kept its own.
  EXPECT_FLOAT_EQ(0.25f, s.GetGain(1));
  // Channels that appear take the gain of channel 0, here 0.5, and do so each time the count grows
  // again.
  for (int ch = 2; ch < 8; ++ch)
    EXPECT_FLOAT_EQ(0.5f, s.GetGain(ch)) << ch;
}

TEST_F(TMasterSectionTest, SixChannelChainToStereoAndBackSetsTheChannelFieldsAndEndsTheStereoMix)
{
  Build(-1, false, 6);
  EXPECT_EQ(6, section->GetChannelCount());
  EXPECT_EQ(6, section->GetShownChannelCount());
  std::vector<bool> channelChanges;
  int mixChanges = 0;
  QObject::connect(section.get(), &TMasterSection::SignalChannelChange,
                   [&channelChanges](bool restoring) { channelChanges.push_back(restoring); });
  QObject::connect(section.get(), &TMasterSection::SignalMixChange, [&mixChanges] { ++mixChanges; });
  section->SetGain(-1, 0.5f);
  section->SetGain(1, 0.25f);
  // A slot element that gives two channels: the master level and the panel follow.
  TTestConfig down;
  down.outputChannels = 2;
  Register("Down", kTestKind, down);
  ASSERT_NE(nullptr, section->InsertPluginByKey(0, TPluginRef("Down", kTestKind).GetKey()));
  // Lets the format news reach the main thread before the shown channel count is compared.
  QCoreApplication::processEvents();
  EXPECT_EQ(2, section->GetChannelCount());
  EXPECT_EQ(2, section->GetShownChannelCount());
  EXPECT_FALSE(channelChanges.empty());
  section->SetMixMode(TMasterVolumeOpcodes::EMixMono);
  section->ApplyMixMode();
  EXPECT_EQ(1, mixChanges);
  // Differs from the 0.5 the upper channels had before, so the check at the end can tell a gain
  // newly taken from channel 0 from an old one that was kept.
  section->SetGain(0, 0.75f);
  channelChanges.clear();
  // Back to six: the new channels take gain 0, the stereo mix ends.
  section->RemoveSlotPlugin(0);
  QCoreApplication::processEvents();
  EXPECT_EQ(6, section->GetChannelCount());
  EXPECT_EQ(6, section->GetShownChannelCount());
  EXPECT_EQ(0, section->GetMixMode());
  // The second signal comes from the section ending the mix by itself, as a stereo mix has no
  // meaning for six channels.
  EXPECT_EQ(2, mixChanges);
  EXPECT_FALSE(channelChanges.empty());
  // What the master level itself answers a read with.
  TMasterVolumeOpcodes read;
  Level()->GetOpcodes(read.GetRef(), TOpcodes::ETargetAll);
  for (int ch = 0; ch < 6; ++ch)
    EXPECT_FLOAT_EQ(ch == 1 ? 0.25f : 0.75f, GainAt(read.gains, ch)) << ch;
  EXPECT_EQ(TMasterVolumeOpcodes::EMixOff, read.mixMode);
}

TEST_F(TMasterSectionTest, ObservedElementsSyncTheSectionFromAnyThread)
{
  Build();
  std::vector<std::pair<int, int>> reported;
  std::vector<QThread*> emittedOn;
  QObject::connect(section.get(), &TMasterSection::SignalSampleRateSettingChange,
                   [&](EResampling mode, int rate)
                   {
                     reported.emplace_back(int(mode), rate);
                     emittedOn.push_back(QThread::currentThread());
                   });
  // Blocks as a preset or a remote control would apply them.
  TMasterVolumeOpcodes gains;
  float const values[2] = {0.25f, 0.75f};
  gains.SetParameterData(0, values, 2);
  // The mix mode travels as hundredths in this parameter: 0.06 arrives as mode 6.
  gains.SetParameter(1, 0.06);
  Level()->SetOpcodes(gains.GetRef(), TOpcodes::ETargetAll);
  DitherOpcodes dither;
  dither.SetParameter(3, 1.0);
  Dither()->SetOpcodes(dither.GetRef(), TOpcodes::ETargetMarked);
  TResamplerOpcodes rate;
  rate.SetParameter(0, 48000);
  // The bypass is taken off on the element itself, past the section. Together with the 48000 this
  // is what the section reads back as EResamplingChosen.
  Fixed(2)->Dispatch(EOpSetBypass, nullptr, 0);
  Fixed(2)->SetOpcodes(rate.GetRef(), 0);

  TMasterVolumeOpcodes readGains;
  DitherOpcodes readDither;
  TResamplerOpcodes readRate;
  // Reading is what synchronises: until these dispatches the section has not seen the blocks
  // applied above. They run on another thread to show that the section takes the values there too.
  std::thread worker(
      [&]
      {
        Level()->Dispatch(EOpReadParameters, readGains.GetRef(), TOpcodes::ETargetValid);
        Dither()->Dispatch(EOpReadParameters, readDither.GetRef(), TOpcodes::ETargetValid);
        Fixed(2)->Dispatch(EOpReadParameters, readRate.GetRef(), TOpcodes::ETargetValid);
      });
  worker.join();
  EXPECT_FLOAT_EQ(0.25f, section->GetGain(0));
  EXPECT_FLOAT_EQ(0.75f, section->GetGain(1));
  EXPECT_EQ(6, section->GetMixMode());
  section->SetMonitorSlot(4, true);
  EXPECT_EQ(Dither(), section->GetMonitoredPlugin()) << "the internal dither is on";
  EXPECT_EQ(EResamplingChosen, section->GetResampling());
  // The asker's blocks are filled from the elements.
  float filled[2] = {0.0f, 0.0f};
  readGains.GetParameterData(0, filled, 2);
  EXPECT_FLOAT_EQ(0.75f, filled[1]);
  EXPECT_EQ(48000, readRate.outSampleRate);
  // The values above were in place as soon as the worker ended, but the signal about the rate
  // waits for the event loop and then comes once.
  EXPECT_TRUE(reported.empty());
  QCoreApplication::processEvents();
  EXPECT_EQ((std::vector<std::pair<int, int>>{{2, 48000}}), reported);
  EXPECT_EQ(std::vector<QThread*>{QThread::currentThread()}, emittedOn);
}

TEST_F(TMasterSectionTest, ProcessingStartAndStopRequestTheMeterTimerOnTheMainThread)
{
  Build(-1, false);
  std::vector<bool> requests;
  std::vector<QThread*> emittedOn;
  QObject::connect(section.get(), &TMasterSection::SignalTimerRequest,
                   [&](bool start)
                   {
                     requests.push_back(start);
                     emittedOn.push_back(QThread::currentThread());
                   });
  TAudioQueue* queue = section->GetPlaybackQueue();
  queue->CommandToAudioQueue(TAudioQueue::ECommandStart, nullptr);
  // The request is raised by the queue's activity and delivered through the main thread's events,
  // so the wait has to run them.
  ASSERT_TRUE(WaitWithEvents([&] { return !requests.empty(); }));
  EXPECT_TRUE(requests.front());
  queue->CommandToAudioQueue(TAudioQueue::ECommandStop, nullptr);
  // Calling back() is valid because the first wait ended with at least one request, and requests
  // are never removed.
  ASSERT_TRUE(WaitWithEvents([&] { return !requests.back(); }));
  for (QThread* thread : emittedOn)
    EXPECT_EQ(QThread::currentThread(), thread);
}

TEST_F(TMasterSectionTest, DitherEditorGivesTheObserverPlaceBack)
{
  Build();
  TPlugin* dither = Dither();
  EXPECT_EQ(section.get(), dither->observer.data());
  {
    // The inner scope matters: the editor's destructor at its end gives the observer place back to
    // the section.
    TPluginUi editor(dither->ref);
    editor.SetElement(dither);
    dither->Dispatch(EOpSetObserver, &editor);
    EXPECT_EQ(&editor, dither->observer.data());
  }
  EXPECT_EQ(section.get(), dither->observer.data());
}

TEST_F(TMasterSectionTest, InternalDitherSwitchKeepsTheDitherSettingsAndFeedsTheFifthSlotMeter)
{
  Build();
  DitherOpcodes settings;
  settings.SetParameter(0, 20);
  settings.SetParameter(1, 0);
  settings.SetParameter(2, 1);
  Dither()->SetOpcodes(settings.GetRef(), TOpcodes::ETargetMarked);
  section->SetMonitorSlot(4, true);
  // Off, the fifth slot has nothing to meter.
  EXPECT_EQ(Level(), section->GetMonitoredPlugin());
  SwitchDither(true);
  // Chosen again after the switch, since the earlier choice found the dither off and the level
  // stayed monitored.
  section->SetMonitorSlot(4, true);
  EXPECT_EQ(Dither(), section->GetMonitoredPlugin());
  DitherOpcodes read;
  Dither()->GetOpcodes(read.GetRef(), TOpcodes::ETargetValid);
  // Switching on changes the last value alone; 20, 0 and 1 are the settings applied above.
  EXPECT_EQ((std::vector<int>{20, 0, 1, 1}),
            std::vector<int>(std::begin(read.values), std::end(read.values)));
  SwitchDither(false);
  Dither()->GetOpcodes(read.GetRef(), TOpcodes::ETargetValid);
  EXPECT_EQ((std::vector<int>{20, 0, 1, 0}),
            std::vector<int>(std::begin(read.values), std::end(read.values)));
}

// Records the list it is given; builds no queue unless told to.
class TRecordingBuilder : public IRenderQueueBuilder
{
public:
  TThreadUniqueId BuildRenderQueue(std::vector<TQueueEntry> const& chain, int extraCount) override
  {
    // Starts over on each call, so a test sees its latest launch alone. A rate left at -1 means
    // the list had no resampler with a parameter block.
    names.clear();
    locations.clear();
    resamplerRate = -1;
    for (TQueueEntry const& e : chain)
    {
      names.push_back(e.ref.GetName());
      locations.push_back(e.location);
      if (e.ref.GetName() == QLatin1String("Resampler") && e.params)
        resamplerRate = int(e.params->opcodes->GetParameter(0));
    }
    extra = extraCount;
    // A default id counts as no queue, which LaunchRenderQueue reports as -1.
    return build ? build(chain) : TThreadUniqueId();
  }
  std::function<TThreadUniqueId(std::vector<TQueueEntry> const&)> build;
  std::vector<QString> names;
  std::vector<int> locations;
  int resamplerRate = -1;
  int extra = -1;
};

TEST_F(TMasterSectionTest, TheBypassStateTellsNoneSomeAndAllBypassed)
{
  Build();
  // 0 means no effect is inserted; the bypassed resampler in the fifth slot does not count.
  EXPECT_EQ(0, section->GetBypassState());
  ASSERT_NE(nullptr, InsertDelay(0, "A"));
  ASSERT_NE(nullptr, InsertDelay(2, "B"));
  EXPECT_EQ(1, section->GetBypassState());
  section->SetSlotBypass(2, true, false, -1);
  // 1 covers both none bypassed, as above, and one of two; 4 needs every inserted element
  // bypassed.
  EXPECT_EQ(1, section->GetBypassState());
  section->SetSlotBypass(0, true, false, -1);
  EXPECT_EQ(4, section->GetBypassState());
}

TEST_F(TMasterSectionTest, RenderListFollowsTheFlags)
{
  Build();
  ASSERT_NE(nullptr, InsertDelay(0, "A"));
  ASSERT_NE(nullptr, InsertDelay(2, "B"));
  section->SetSlotBypass(2, true, false, -1);
  using V = std::vector<QString>;
  struct
  {
    int flags;
    bool dither;
    V names;
  } const cases[] = {
      // The empty slots 1 and 3 are free places (empty names); the bypassed slot 2 is none.
      {0, false, V{"A", "", "B", "", "Resampler", "Master Section Volume"}},
      {0, true, V{"A", "", "B", "", "Resampler", "Master Section Volume", "Dither & NoiseShaping"}},
      {1, true, V{"A", "", "B", "", "Resampler"}},
      {2, true, V{"A", "", "", "Resampler", "Master Section Volume", "Dither & NoiseShaping"}},
      {4, true, V{}},
      {8, true, V{"A", "", "B", "", "Master Section Volume", "Dither & NoiseShaping"}},
  };
  TRecordingBuilder builder;
  for (auto const& c : cases)
  {
    SwitchDither(c.dither);
    TThreadUniqueId id;
    // No queue built: -1 and id 0.
    EXPECT_EQ(-1, section->LaunchRenderQueue(builder, c.flags, 2, &id, false));
    EXPECT_EQ(0, int(id));
    EXPECT_EQ(c.names, builder.names) << c.flags;
    EXPECT_EQ(2, builder.extra);
  }
  // The resampler of a render converts only to a chosen rate.
  SwitchDither(false);
  section->LaunchRenderQueue(builder, 0, 0, nullptr, false);
  // With resampling off or following the device the resampler is still listed, but with rate 0. A
  // null id pointer is accepted.
  EXPECT_EQ(0, builder.resamplerRate);
  EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 2, 3}), builder.locations);
  section->SetResampling(EResamplingChosen, 48000);
  section->LaunchRenderQueue(builder, 0, 0, nullptr, false);
  EXPECT_EQ(48000, builder.resamplerRate);
  section->SetResampling(EResamplingDevice, 0);
  section->LaunchRenderQueue(builder, 0, 0, nullptr, false);
  EXPECT_EQ(0, builder.resamplerRate);
}

TEST_F(TMasterSectionTest, RenderQueueCarriesTheSlotAndTheLevelToItsWriter)
{
  Build();
  ASSERT_NE(nullptr, InsertDelay(0, "Delay", 100));
  section->SetGain(-1, 0.5f);
  TTestConfig readerConfig;
  readerConfig.framesPerPass = 5000;
  readerConfig.endResult = -1;
  Register("RenderReader", 2, readerConfig);
  TTestConfig writerConfig;
  writerConfig.recordSamples = true;
  TTestRecord& written = Register("RenderSink", 2, writerConfig);
  TRecordingBuilder builder;
  builder.build = [](std::vector<TQueueEntry> const& chain)
  {
    // The list holds neither end of the queue, so the builder puts a reader at location 0 in front
    // and a writer at 6 behind.
    std::vector<TQueueEntry> entries{TQueueEntry(TPluginRef("RenderReader", 2), 0)};
    // Free places are the builder's to fill; this one has nothing to put there.
    std::copy_if(chain.begin(), chain.end(), std::back_inserter(entries),
                 [](TQueueEntry const& e) { return !e.ref.IsEmpty(); });
    entries.emplace_back(TPluginRef("RenderSink", 2), 6);
    TThreadUniqueId id;
    g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, entries, EQueueOffline,
                                         EAbstractThreadPriorityNormal, 2048, nullptr, 0);
    return id;
  };
  TThreadUniqueId id;
  EXPECT_EQ(5, section->LaunchRenderQueue(builder, 0, 2, &id, true));
  ASSERT_NE(0, int(id));
  ASSERT_TRUE(WaitFor([&written] { return written.frames.load() >= 5000; }));
  std::vector<float> got;
  {
    std::lock_guard<std::mutex> lock(written.mutex);
    got = written.samples;
  }
  ASSERT_GE(got.size(), size_t(5000));
  // Sample 300 must be (300 - 100) * 0.5 = 100. The comparison starts at the first sample, unlike
  // the playback test, so the gain has to hold from the beginning of a render.
  for (int i = 0; i < 5000; ++i)
    ASSERT_EQ(i < 100 ? 0.0f : float(i - 100) * 0.5f, got[size_t(i)]) << i;
  // The render queue is ended here and waited for, so it is gone before the locals it was built
  // with.
  g_audioEngine->SendQueueCommand(id, 2, nullptr, 0, true);
  EXPECT_TRUE(WaitFor([id] { return !g_audioEngine->IsQueueAlive(id); }));
}

TEST_F(TMasterSectionTest, RenderQueueThatFailedIsKilledAndReportsNone)
{
  Build();
  TRecordingBuilder builder;
  builder.build = [](std::vector<TQueueEntry> const& chain)
  {
    // A reader nobody registered makes the creation fail, while the builder still returns whatever
    // id it was given.
    std::vector<TQueueEntry> entries{TQueueEntry(TPluginRef("Not Registered", 2), 0)};
    entries.insert(entries.end(), chain.begin(), chain.end());
    TThreadUniqueId id;
    g_audioEngine->CreateBackgroundQueue(&id, nullptr, 0, entries, EQueueOffline,
                                         EAbstractThreadPriorityNormal, 2048, nullptr, 0);
    return id;
  };
  // Starts with a value other than 0, so the 0 at the end proves that the launch wrote it.
  TThreadUniqueId id(12345);
  EXPECT_EQ(-1, section->LaunchRenderQueue(builder, 0, 0, &id, true));
  EXPECT_EQ(0, int(id));
}
} // namespace
