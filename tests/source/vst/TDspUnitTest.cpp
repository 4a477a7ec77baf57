// Plug-in slots and their chains: the defaults and ids of new slots and units, the stored form in
// both stream forms (empty chains, gaps, old ids, window geometry), SetSlot's keep-or-replace rule,
// copies keeping the slot ids, a damaged slot kept and written back byte for byte, the two reading
// passes of a montage with a plug-in that is not installed, and a running plug-in's state saved
// instead of the one last read.
#include "source/vst/TDspUnit.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/AudioEngine/TPluginUi.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/VSTWrapper.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
// The smallest concrete unit: a fixed name, no owner document and slot events ignored, so the
// chain code runs without a montage around it.
class TTestUnit : public TDspUnit
{
public:
  explicit TTestUnit(int kind = 0) : TDspUnit(kind) {}
  QString GetUnitName(int) const override { return QStringLiteral("Clip A"); }
  TDocument* GetOwnerDocument() const override { return nullptr; }
  void OnSlotEvent(int, long) override {}
};

using TWriter = std::function<void(TTaggedOutputStream&)>;

// Runs the writer on a fresh stream and returns the bytes. With a writer that does nothing, the
// result is the stored form of an empty stream, which the tests use as the yardstick for "nothing
// was saved".
QByteArray Write(EStreamMode mode, TWriter const& write)
{
  TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
  write(out);
  return out.GetAsByteArray();
}

// A chain group "laq" as SaveSlots lays it out, with the slots written by hand.
QByteArray HandChain(EStreamMode mode, int count, std::function<void(TTaggedOutputStream&, int)> const& slot)
{
  return Write(mode,
               [&](TTaggedOutputStream& out)
               {
                 TTaggedOutputStream::TScopedGroup const laq(out, "laq");
                 TTaggedOutputStream::TScopedGroup const eff(out, "eff");
                 out.SetValue(count, "Siz");
                 for (int i = 0; i < count; ++i)
                 {
                   // The group closes at the end of each pass, so the slot sections lie side by
                   // side and the callback writes only into its own.
                   TTaggedOutputStream::TScopedGroup const e(out, "E", i);
                   slot(out, i);
                 }
               });
}

// The mode must be the one the bytes were written in. The result is that of LoadSlots: false when
// the stream holds no chain. Without a context the chain is read with no platform, owner or
// replacement information.
bool Load(EStreamMode mode, QByteArray const& bytes, TDspUnit& unit, TMontageLoadContext* context = nullptr)
{
  TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
  return unit.LoadSlots(in, "laq", context);
}

// Uses the same group name as Load, so its result can be handed straight back to it.
QByteArray Save(EStreamMode mode, TDspUnit const& unit)
{
  return Write(mode, [&](TTaggedOutputStream& out) { unit.SaveSlots(out, "laq"); });
}

// Gives the slot an identity only; its preset stays invalid and its settings keep their defaults
// until a test changes them.
TPluginSlot SlotOf(QString const& name, QByteArray const& id)
{
  TPluginSlot slot;
  slot.pluginRef = TPluginRef::Create(name, 7, id);
  return slot;
}

class TChainForms : public ::testing::TestWithParam<EStreamMode>
{
};
} // namespace

TEST(PluginSlots, NewSlotsAndUnitsTakeTheirDefaultsAndTheNextIds)
{
  TPluginSlot const first;
  TPluginSlot const second;
  // Ids come from a running counter. If first has id n, second has n + 1 and the copy below n + 2:
  // copying a single slot makes a new slot with a new id.
  EXPECT_EQ(second.uniqueId, first.uniqueId + 1);
  EXPECT_FLOAT_EQ(second.level, 1.0f);
  EXPECT_EQ(second.tail, 0);
  EXPECT_EQ(second.mixMode, 0);
  EXPECT_EQ(second.channelProcessing, 0);
  EXPECT_FALSE(second.bypass);
  EXPECT_FALSE(second.preset.isValid);
  EXPECT_TRUE(second.IsEmpty());
  TPluginSlot const copy(second);
  EXPECT_EQ(copy.uniqueId, second.uniqueId + 1);

  TTestUnit const a(0);
  TTestUnit const b(1);
  EXPECT_EQ(b.GetUnitId(), a.GetUnitId() + 1);
  // The three kinds 0, 1 and 2 give the contexts 2, 3 and 4.
  EXPECT_EQ(a.GetPluginUiContext(), 2);
  EXPECT_EQ(b.GetPluginUiContext(), 3);
  EXPECT_EQ(TTestUnit(2).GetPluginUiContext(), 4);
}

TEST(PluginSlots, PresetRecordsEqualOnlyWhenValid)
{
  TSlotPreset a;
  a.name = "Warm";
  a.data = "abc";
  TSlotPreset b = a;
  // Both records hold the same name and data, but an invalid record equals nothing, not even its
  // own copy.
  EXPECT_FALSE(a == b);
  a.isValid = b.isValid = true;
  EXPECT_TRUE(a == b);
  // One differing field is enough to make two valid records unequal.
  b.bankCode = 2;
  EXPECT_FALSE(a == b);
  b = a;
  b.isChunk = true;
  b.Clear();
  EXPECT_FALSE(b.isValid);
  EXPECT_TRUE(b.data.isEmpty() && b.name.isEmpty());
  // Clear drops the validity, the name and the data but leaves the chunk flag as it was.
  EXPECT_TRUE(b.isChunk);
}

// The stored form's cases, each read into a fresh unit.
TEST_P(TChainForms, StoredChainsReadAsTheyShould)
{
  EStreamMode const mode = GetParam();
  struct TCase
  {
    char const* name;
    int count;
    // Called once per section with its index, inside the open group of that slot.
    std::function<void(TTaggedOutputStream&, int)> slot;
    int32_t platform;
    std::function<void(TTestUnit const&)> check;
  } const cases[] = {
      {"plug-in, empty, plug-in reads as two", 3,
       [](TTaggedOutputStream& out, int i) {
         // An empty key marks an unused slot. It is dropped on reading and the rest close up, so
         // the plug-in stored in section 2 ends at index 1.
         out.SetValue(i == 0 ? "[a/7/1]" : i == 1 ? "" : "[c/7/3]", "uid");
       },
       2,
       [](TTestUnit const& unit)
       {
         // A failed ASSERT leaves only this lambda. That protects the indexing below it, while the
         // loop goes on with the next case.
         ASSERT_EQ(unit.m_slots.size(), 2u);
         EXPECT_EQ(unit.m_slots[0].pluginRef.GetKey(), "[a/7/1]");
         EXPECT_EQ(unit.m_slots[1].pluginRef.GetKey(), "[c/7/3]");
         EXPECT_EQ(unit.CountPlugins(), 2);
       }},
      {"an old id 57 without id3", 1,
       [](TTaggedOutputStream& out, int)
       {
         out.SetValue("[old/7/57]", "uid");
         out.SetValue(57, "id");
       },
       2, [](TTestUnit const& unit) { EXPECT_EQ(unit.m_slots.at(0).pluginRef.GetId(), "57"); }},
      {"an old id 0 is no id", 1,
       [](TTaggedOutputStream& out, int)
       {
         // This key has no id part, so the stored number is the only source for one, and 0 must
         // not become the id "0".
         out.SetValue("[old/7]", "uid");
         out.SetValue(0, "id");
       },
       2, [](TTestUnit const& unit) { EXPECT_TRUE(unit.m_slots.at(0).pluginRef.GetId().isEmpty()); }},
      {"geometry of platform 2", 1,
       [](TTaggedOutputStream& out, int)
       {
         out.SetValue("[g/7/1]", "uid");
         out.SetBinary("GEOM", 4, "geo");
       },
       2, [](TTestUnit const& unit) { EXPECT_EQ(unit.m_slots.at(0).windowGeometry, "GEOM"); }},
      {"geometry ignored for platform 1", 1,
       [](TTaggedOutputStream& out, int)
       {
         // The same bytes as in the case before; only the platform in the load context differs,
         // and that alone decides whether the geometry is taken.
         out.SetValue("[g/7/1]", "uid");
         out.SetBinary("GEOM", 4, "geo");
       },
       1, [](TTestUnit const& unit) { EXPECT_TRUE(unit.m_slots.at(0).windowGeometry.isEmpty()); }},
      {"a count beyond the sections ends at the last", 9,
       [](TTaggedOutputStream& out, int i)
       {
         if (i == 0)
           out.SetValue("[a/7/1]", "uid");
       },
       2, [](TTestUnit const& unit) { EXPECT_EQ(unit.m_slots.size(), 1u); }},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray bytes = HandChain(mode, c.count, c.slot);
    // The case is picked by the word "beyond" in its name, so renaming it changes the test.
    // HandChain writes as many sections as it counts; here the count says 9 while only section 0
    // exists, and reading must stop after that one.
    if (std::string(c.name).find("beyond") != std::string::npos)
      bytes = Write(mode,
                    [&](TTaggedOutputStream& out)
                    {
                      TTaggedOutputStream::TScopedGroup const laq(out, "laq");
                      TTaggedOutputStream::TScopedGroup const eff(out, "eff");
                      out.SetValue(c.count, "Siz");
                      TTaggedOutputStream::TScopedGroup const e(out, "E", 0);
                      c.slot(out, 0);
                    });
    TMontageLoadContext context;
    context.platform = c.platform;
    TTestUnit unit;
    ASSERT_TRUE(Load(mode, bytes, unit, &context));
    c.check(unit);
  }
}

TEST_P(TChainForms, AChainOfEmptySlotsWritesNothingAndAFullOneComesBackEqual)
{
  EStreamMode const mode = GetParam();
  TTestUnit unit;
  unit.m_slots.resize(2);
  // Equality with these bytes means that SaveSlots does not even open its group for a chain of
  // empty slots, and Load reports such a stream as holding no chain.
  QByteArray const nothing = Write(mode, [](TTaggedOutputStream&) {});
  EXPECT_EQ(Save(mode, unit), nothing);
  TTestUnit empty;
  EXPECT_FALSE(Load(mode, nothing, empty));
  EXPECT_TRUE(empty.m_slots.empty());

  TPluginSlot slot = SlotOf("Reverb", "99");
  slot.preset.name = QString::fromUtf8("Hall \xc3\xa9");
  // The length is given because of the zero byte inside: without it the array would end after two
  // bytes. It shows that preset data is stored as binary and not as a string.
  slot.preset.data = QByteArray("\x01\x02\x00\x03", 4);
  slot.preset.isChunk = true;
  slot.preset.isValid = true;
  slot.preset.bankCode = 3;
  // These settings differ from the defaults checked in the first test, so a field lost in saving
  // or loading shows up as a difference.
  slot.bypass = true;
  slot.channelProcessing = 2;
  slot.mixMode = 3;
  slot.level = 0.25f;
  slot.tail = 4410;
  slot.windowGeometry = "xywh";
  // Slot 0 stays empty, so two slots go in and only one comes back, at index 0.
  unit.m_slots[1] = slot;
  QByteArray const saved = Save(mode, unit);
  TTestUnit back;
  ASSERT_TRUE(Load(mode, saved, back));
  ASSERT_EQ(back.m_slots.size(), 1u);
  TPluginSlot const& read = back.m_slots[0];
  EXPECT_EQ(read.pluginRef.GetKey(), slot.pluginRef.GetKey());
  EXPECT_EQ(read.pluginRef.GetName(), "Reverb");
  EXPECT_EQ(read.pluginRef.GetKind(), 7);
  EXPECT_EQ(read.pluginRef.GetId(), "99");
  EXPECT_TRUE(read.preset == slot.preset);
  EXPECT_EQ(read.GetDifferences(slot), 0);
  EXPECT_EQ(read.windowGeometry, "xywh");
  // The reloaded unit is compared with a fresh one-slot unit and not with the first save, which
  // came from a chain with an empty slot in front. The slots on the two sides have different ids,
  // so equal bytes also show that the id is not stored.
  EXPECT_EQ(Save(mode, back), Save(mode,
                                   [&]
                                   {
                                     TTestUnit only;
                                     only.m_slots = {slot};
                                     return only;
                                   }()));
}

TEST(PluginSlots, SetSlotKeepsTheRunningPluginOrTearsItDown)
{
  TTestUnit unit;
  TPluginSlot slot = SlotOf("Reverb", "99");
  slot.preset.isValid = true;
  slot.preset.data = "state";
  // Made without an element behind it, which is enough here: the test only follows who holds the
  // object.
  auto const running =
      std::make_shared<TMontageVstPlugin>(TMontageVstPlugin::EVst2, "Reverb", nullptr, 2, 2, true);
  slot.instance = running;
  unit.m_slots = {slot};
  // Dropping this reference leaves two holders, the test and the unit. The later count of 1 then
  // proves that the unit let go.
  slot.instance.reset();

  TPluginSlot bypassed = slot;
  bypassed.instance.reset();
  bypassed.bypass = true;
  // The new slot names the same plug-in and brings no instance, so its settings are taken over and
  // the running object stays. Setting the same slot again changes nothing and returns false.
  EXPECT_TRUE(unit.SetSlot(bypassed, 0));
  EXPECT_EQ(unit.m_slots[0].instance, running);
  EXPECT_TRUE(unit.m_slots[0].bypass);
  EXPECT_FALSE(unit.SetSlot(bypassed, 0));

  TPluginSlot other = SlotOf("Delay", "12");
  // Another plug-in cannot use the old object, so the unit releases it along with the old
  // reference.
  EXPECT_TRUE(unit.SetSlot(other, 0));
  EXPECT_EQ(unit.m_slots[0].instance, nullptr);
  EXPECT_EQ(running.use_count(), 1);
  EXPECT_EQ(unit.m_slots[0].pluginRef.GetName(), "Delay");

  // A negative index is refused. An index past the end grows the chain instead: index 3 in a chain
  // of one gives four slots, with slots 1 and 2 in between.
  EXPECT_FALSE(unit.SetSlot(other, -1));
  EXPECT_TRUE(unit.SetSlot(other, 3));
  EXPECT_EQ(unit.m_slots.size(), 4u);
}

TEST(PluginSlots, ACopiedUnitKeepsTheSlotIdsSoThatUndoFindsThem)
{
  TTestUnit unit(1);
  unit.m_slots = {SlotOf("A", "1"), SlotOf("B", "2")};
  int32_t const id = unit.m_slots[1].uniqueId;
  TTestUnit const copy(unit);
  // The copied unit is a new unit with its own id; only its slots keep theirs.
  EXPECT_NE(copy.GetUnitId(), unit.GetUnitId());
  // Copying a slot alone gives it a new id, so a plain copy of the slot list would lose this one.
  // The unit has to carry the ids over itself. The result is an index, not an id.
  EXPECT_EQ(copy.FindSlotById(id), 1);
  TTestUnit assigned;
  assigned = unit;
  EXPECT_EQ(assigned.FindSlotById(id), 1);
  // Assignment also takes over the kind: the target was made with kind 0.
  EXPECT_EQ(assigned.GetUnitKind(), 1);
  // The counter is past every copied id: a new slot never repeats one.
  EXPECT_GT(TPluginSlot().uniqueId, id);
  EXPECT_EQ(unit.FindSlotById(-5), -1);
}

TEST(PluginSlots, ClosingEditorsKeepsOnlyTheChosenOneAndClearingASlotClosesItsEditor)
{
  TTestUnit unit;
  unit.m_slots = {SlotOf("A", "1"), SlotOf("B", "2"), SlotOf("C", "3")};
  for (TPluginSlot& slot : unit.m_slots)
    slot.editor = new TPluginUi(slot.pluginRef);
  // A QPointer turns null when its object is destroyed. So the checks on it tell whether the
  // editor itself still exists, not just whether the slot's field was emptied.
  QPointer<TPluginUi> const kept = unit.m_slots[1].editor;
  unit.CloseEditorsExcept(false, 1);
  EXPECT_FALSE(unit.m_slots[0].editor);
  EXPECT_EQ(unit.m_slots[1].editor, kept);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(unit.m_slots[2].editor);
  // A copy has no editor of its own.
  EXPECT_FALSE(TTestUnit(unit).m_slots[1].editor);
  unit.m_slots[1].ClearPlugin();
  // The editor must be gone as soon as ClearPlugin returns; no event loop runs here that could
  // carry out a deferred deletion.
  EXPECT_FALSE(kept);
  EXPECT_TRUE(unit.m_slots[1].pluginRef.IsEmpty());
}

// The second of three slots holds a value outside its range or one the stream cannot give: all three
// are read, the damaged one as a missing slot, and the next save writes the chain's bytes as they were.
TEST_P(TChainForms, ADamagedSlotStaysAndIsWrittenBackByteForByte)
{
  EStreamMode const mode = GetParam();
  TPluginSlot first = SlotOf("A", "1");
  first.preset.isValid = true;
  first.preset.data = "one";
  TPluginSlot const third = SlotOf("C", "3");
  struct TCase
  {
    char const* name;
    // Writes one bad value into the otherwise sound middle slot.
    TWriter damage;
  } const cases[] = {
      {"channel processing 99", [](TTaggedOutputStream& out) { out.SetValue(99, "cpm"); }},
      {"routing -1", [](TTaggedOutputStream& out) { out.SetValue(-1, "bus"); }},
      {"routing 4", [](TTaggedOutputStream& out) { out.SetValue(4, "bus"); }},
      {"negative tail", [](TTaggedOutputStream& out) { out.SetValue(-5, "tai"); }},
      {"level not a number",
       [](TTaggedOutputStream& out) { out.SetValue(std::numeric_limits<float>::quiet_NaN(), "per"); }},
      {"negative bank code",
       [](TTaggedOutputStream& out)
       {
         // The bank code belongs to the preset, so this damage sits one group deeper than the
         // others.
         TTaggedOutputStream::TScopedGroup const pre(out, "pre");
         out.SetValue(-1, "Bkc");
       }},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QByteArray const stored = Write(mode,
                                    [&](TTaggedOutputStream& out)
                                    {
                                      TTaggedOutputStream::TScopedGroup const laq(out, "laq");
                                      TTaggedOutputStream::TScopedGroup const eff(out, "eff");
                                      out.SetValue(3, "Siz");
                                      // The two outer slots are written by WriteState and the
                                      // middle one by hand, field by field, so that a bad value
                                      // can be put in.
                                      first.WriteState(out, "E", 0);
                                      {
                                        TTaggedOutputStream::TScopedGroup const e(out, "E", 1);
                                        out.SetValue("[b/7/2]", "uid");
                                        out.SetValue("B", "tit");
                                        c.damage(out);
                                        // This field follows the damaged one. It comes back only
                                        // if the stored section is kept whole, not rebuilt from
                                        // the fields read before the bad value.
                                        out.SetValue("later", "xyz");
                                      }
                                      third.WriteState(out, "E", 2);
                                    });
    TTestUnit unit;
    ASSERT_TRUE(Load(mode, stored, unit));
    ASSERT_EQ(unit.m_slots.size(), 3u);
    // The damage stays within its own slot: both neighbours are read normally, and the key of the
    // damaged one is still known, so it counts as a plug-in.
    EXPECT_FALSE(unit.m_slots[0].missing);
    EXPECT_TRUE(unit.m_slots[1].missing);
    EXPECT_EQ(unit.m_slots[1].pluginRef.GetKey(), "[b/7/2]");
    EXPECT_EQ(unit.m_slots[2].pluginRef.GetName(), "C");
    EXPECT_EQ(unit.CountPlugins(), 3);
    // A missing slot is never opened.
    EXPECT_FALSE(unit.m_slots[1].CreateInstance(2));

    QByteArray const saved = Save(mode, unit);
    QString const a = dir.filePath("stored");
    QString const b = dir.filePath("saved");
    for (auto const& [path, bytes] : {std::make_pair(a, stored), std::make_pair(b, saved)})
    {
      // The file object is destroyed at the end of each pass, which flushes and closes it before
      // cmp opens the same path.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    // cmp returns 0 only for identical files. A cmp that cannot be started gives a negative
    // result, so the test also fails where the program is absent.
    EXPECT_EQ(QProcess::execute("cmp", {a, b}), 0);
  }
}

// First pass: the plug-in that is not installed is recorded with its owner; second pass: the user's
// replacement takes its place without the old state, the remove marker drops the slot.
TEST_P(TChainForms, TheTwoReadingPassesRecordAndReplaceAMissingPlugin)
{
  EStreamMode const mode = GetParam();
  // No test registers this plug-in, so looking it up during the load finds nothing.
  TPluginSlot missing = SlotOf("Old Reverb", "77");
  missing.preset.isValid = true;
  missing.preset.data = "reverb state";
  missing.level = 0.5f;
  TTestUnit source;
  source.m_slots = {missing};
  QByteArray const stored = Save(mode, source);
  QByteArray const key = missing.pluginRef.GetKey();

  TMontageLoadContext context;
  // The unit kind and owner name are copied into the usage record; here kind 1 is recorded as
  // usage kind 5.
  context.unitKind = 1;
  context.ownerName = "Track 1";
  TTestUnit first(1);
  ASSERT_TRUE(Load(mode, stored, first, &context));
  ASSERT_EQ(first.m_slots.size(), 1u);
  // The first pass keeps the slot and its state although the plug-in is absent.
  EXPECT_TRUE(first.m_slots[0].preset == missing.preset);
  ASSERT_EQ(context.usage.value(key).size(), 1);
  EXPECT_EQ(context.usage.value(key)[0].usageKind, 5);
  EXPECT_EQ(context.usage.value(key)[0].ownerName, "Track 1");
  ASSERT_TRUE(context.remapping.contains(key));
  // The empty reference is a placeholder: the key is listed as needing an answer, but no
  // replacement has been chosen yet.
  EXPECT_TRUE(context.remapping.value(key).IsEmpty());

  // The second pass reads the same bytes with the same context; the mode and the filled-in entry
  // make the difference.
  context.remappingMode = true;
  TPluginRef const replacement = TPluginRef::Create("Gain", 5, "ABCDEF");
  context.remapping[key] = replacement;
  TTestUnit second(1);
  ASSERT_TRUE(Load(mode, stored, second, &context));
  ASSERT_EQ(second.m_slots.size(), 1u);
  EXPECT_EQ(second.m_slots[0].pluginRef, replacement);
  // The old state means nothing to another plug-in and is dropped. The level belongs to the slot,
  // so 0.5 survives the exchange.
  EXPECT_FALSE(second.m_slots[0].preset.isValid);
  EXPECT_FLOAT_EQ(second.m_slots[0].level, 0.5f);

  // The marker is a special reference, distinct from the empty placeholder. The slot it removes
  // leaves a chain that saves as if it had never held anything.
  context.remapping[key] = g_removePluginSlotRef;
  TTestUnit removed(1);
  ASSERT_TRUE(Load(mode, stored, removed, &context));
  EXPECT_EQ(removed.CountPlugins(), 0);
  EXPECT_TRUE(Save(mode, removed) == Write(mode, [](TTaggedOutputStream&) {}));
}

// Each TEST_P above runs once in the tagged form and once in the XML form.
INSTANTIATE_TEST_SUITE_P(BothForms, TChainForms, ::testing::Values(ETaggedMode, EXmlMode));

namespace
{
// Puts its own audio engine into the global pointer for each test, so that slots find the plug-ins
// registered here.
class TRunningSlotsTest : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    m_previous = g_audioEngine;
    g_audioEngine = &m_engine;
  }
  void TearDown() override
  {
    // The engine is a member and dies with the fixture, so the global must point elsewhere before
    // that.
    g_audioEngine = m_previous;
    TTestModulesFixture::TearDown();
  }
  // Registers a plug-in that is not a shell member, under the vendor "Test", and returns the
  // reference a slot needs to open it. It relies on SetUp having run.
  TPluginRef Register(char const* name, int kind, QByteArray const& id, QString const& module)
  {
    TPluginRef const ref = TPluginRef::Create(QString::fromLatin1(name), kind, id);
    m_engine.RegisterVstPlugin(ref, module, QStringLiteral("Test"), QString(), QString(), false, false,
                               &CreateVstElement, &CreateVstOpcodes);
    return ref;
  }

  TAudioEngine m_engine;
  TAudioEngine* m_previous = nullptr;
};

// A block of a ramp through the plug-in.
std::vector<float> Output(TMontageVstPlugin& plugin)
{
  std::vector<float> in[2] = {std::vector<float>(512), std::vector<float>(512)};
  for (int i = 0; i < 512; ++i)
    in[0][size_t(i)] = in[1][size_t(i)] = float(i % 100) / 100.0f;
  std::vector<float> out[2] = {std::vector<float>(512), std::vector<float>(512)};
  float const* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {out[0].data(), out[1].data()};
  EXPECT_TRUE(plugin.ProcessReplacing(inputs, outputs, 512, 2048, 0));
  out[0].insert(out[0].end(), out[1].begin(), out[1].end());
  return out[0];
}

QByteArray GainClassId()
{
  // The registry form with its braces takes 38 characters, which with the closing zero fits into
  // 40.
  char text[40] = {};
  Gain::kProcessorCid.toRegistryString(text);
  return QByteArray(text);
}
} // namespace

// What the user changed in a running plug-in is what the montage saves: after a save and a reopen,
// the new instance holds the same state bytes (VST2 values, VST2 chunk, VST3 states).
TEST_F(TRunningSlotsTest, AnEditInARunningPluginSurvivesSaveAndReopen)
{
  struct TCase
  {
    char const* name;
    TPluginRef ref;
    // Changes the plug-in behind the slot's back, so the slot itself learns nothing of the edit.
    std::function<void(TVstShell&)> edit;
  } const cases[] = {
      {"VST2 values", Register("TestVst2", 7, "1414755890", TestVst2Module("TestVst2")),
       [](TVstShell& shell) { shell.GetEffect()->setParameter(shell.GetEffect(), 1, 0.75f); }},
      {"VST2 chunk", Register("TestVst2Chunks", 7, "1414755891", TestVst2Module("TestVst2Chunks")),
       [](TVstShell& shell) { shell.GetEffect()->setParameter(shell.GetEffect(), 2, 0.625f); }},
      {"VST3 states", Register("TestGain", 5, GainClassId(), TestVst3Module("TestGain")),
       [](TVstShell& shell)
       {
         TVst3Plugin& plugin = *shell.instance->vst3;
         // The order counts: the controller must exist before the parameter is set, and processing
         // must be set up before the flush hands the change to the processor, whose state is saved
         // as well.
         ASSERT_TRUE(plugin.EnsureController());
         plugin.SetParameter(QByteArray::number(Gain::kGainId), 0.25);
         ASSERT_TRUE(plugin.SetupProcessing(44100, 2048, 2));
         ASSERT_TRUE(plugin.FlushParameterChanges());
       }},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    TTestUnit unit;
    TPluginSlot slot;
    slot.pluginRef = c.ref;
    unit.m_slots = {slot};
    ASSERT_TRUE(unit.m_slots[0].CreateInstance(2));
    TMontageVstPlugin& running = *unit.m_slots[0].instance;
    ASSERT_TRUE(running.Shell());
    ASSERT_TRUE(running.PrepareForProcessing(44100, 2048, 2, false));
    TSlotPreset before;
    ASSERT_TRUE(running.CaptureState(before));
    c.edit(*running.Shell());
    TSlotPreset edited;
    ASSERT_TRUE(running.CaptureState(edited));
    // Without this check an edit that had no effect would let all the later comparisons pass.
    ASSERT_NE(edited.data, before.data);
    // The slot's own preset is still unset, so the edited state exists only in the running plug-in
    // and saving has to ask it.
    EXPECT_FALSE(unit.m_slots[0].preset.isValid);

    QByteArray const saved = Save(ETaggedMode, unit);
    TTestUnit reopened;
    ASSERT_TRUE(Load(ETaggedMode, saved, reopened));
    ASSERT_EQ(reopened.m_slots.size(), 1u);
    EXPECT_EQ(reopened.m_slots[0].preset.data, edited.data);
    // Opening the plug-in also hands it the loaded preset; the capture that follows needs no
    // further call to find the edited state.
    ASSERT_TRUE(reopened.m_slots[0].CreateInstance(2));
    TMontageVstPlugin& again = *reopened.m_slots[0].instance;
    TSlotPreset restored;
    ASSERT_TRUE(again.CaptureState(restored));
    EXPECT_EQ(restored.data, edited.data);
    ASSERT_TRUE(again.PrepareForProcessing(44100, 2048, 2, false));
    // Equal state bytes could still hide a different sound, so both instances process the same
    // ramp. Each has been prepared with the same rate and block size.
    EXPECT_EQ(Output(again), Output(running));

    // A copy of the running chain carries the edit too.
    TTestUnit const copy(unit);
    // Copying the unit captures the running state too, so the copy can be reopened without the
    // original.
    EXPECT_EQ(copy.m_slots[0].preset.data, edited.data);
  }
}

// A slot stores the title the registry shows, a shell member's vendor before its name, and the
// plug-in is found again by its key.
TEST_F(TRunningSlotsTest, TheStoredTitleNamesTheVendorOfAShellMember)
{
  TPluginRef const member = TPluginRef::Create(QStringLiteral("TestGain"), 5, GainClassId());
  // Unlike Register, this sets the first of the two flags, which makes the plug-in a shell member.
  m_engine.RegisterVstPlugin(member, TestVst3Module("TestGain"), QStringLiteral("Tolvarine"), QString(),
                             QString(), true, false, &CreateVstElement, &CreateVstOpcodes);
  TPluginRef const plain = Register("TestVst2", 7, "1414755890", TestVst2Module("TestVst2"));
  TTestUnit unit;
  unit.m_slots.resize(2);
  unit.m_slots[0].pluginRef = member;
  unit.m_slots[1].pluginRef = plain;
  for (EStreamMode const mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(int(mode));
    QByteArray const saved = Save(mode, unit);
    QStringList titles;
    {
      // Reads the titles straight from the stored groups, without LoadSlots, to see exactly what
      // was written. The inner block closes the groups and then the stream before the chain is
      // loaded again.
      TTaggedInputStream in(mode, saved, EVerifyChecksum, ENoAutoDelete, ECanThrow);
      TTaggedInputStream::TScopedGroup const laq(in, "laq");
      TTaggedInputStream::TScopedGroup const eff(in, "eff");
      for (int i = 0; i < 2; ++i)
      {
        TTaggedInputStream::TScopedGroup const e(in, "E", i);
        titles << in.GetValue(QString(), "tit");
      }
    }
    // The second plug-in has a vendor as well, "Test", but its title stays the bare name because
    // it is no shell member.
    EXPECT_EQ(titles, QStringList({"Tolvarine: TestGain", "TestVst2"}));
    TTestUnit reopened;
    ASSERT_TRUE(Load(mode, saved, reopened));
    ASSERT_EQ(reopened.m_slots.size(), 2u);
    EXPECT_EQ(reopened.m_slots[0].pluginRef.GetKey(), member.GetKey());
    // The vendor is part of the stored title only; the reference read back has the plain name
    // again.
    EXPECT_EQ(reopened.m_slots[0].pluginRef.GetName(), QStringLiteral("TestGain"));
    EXPECT_EQ(reopened.m_slots[1].pluginRef.GetKey(), plain.GetKey());
    EXPECT_FALSE(reopened.m_slots[0].missing);
  }
}

TEST_F(TRunningSlotsTest, APluginThatCannotBeOpenedMarksTheSlotMissing)
{
  TPluginSlot slot;
  slot.pluginRef = Register("ThrowInOpen", 7, "1414090831", TestVst2Module("ThrowInOpen"));
  slot.preset.isValid = true;
  slot.preset.data = "kept";
  QStringList names;
  // The name of the plug-in that failed is added to the list, so a caller can report it. The
  // stored state stays in the slot, so a failed opening does not lose it.
  EXPECT_FALSE(slot.CreateInstance(3, &names));
  EXPECT_TRUE(slot.missing);
  EXPECT_EQ(names, QStringList{"ThrowInOpen"});
  EXPECT_EQ(slot.preset.data, "kept");
  TPluginSlot unknown = SlotOf("Nowhere", "5");
  // A plug-in that was never registered ends the same way as one that fails to open, and the list
  // of names may be null.
  EXPECT_FALSE(unknown.CreateInstance(2, nullptr));
  EXPECT_TRUE(unknown.missing);
}
