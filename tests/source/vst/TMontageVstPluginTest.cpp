// The montage plug-in object over a real VST2 element: a block longer than the prepared block size
// goes through in pieces with their own pointers, a mono chain into the 4-in 2-out variant hands the
// plug-in all four inputs and reads nothing past the caller's rows, and the rate it streams at; what
// it tells the plug-in when it switches it and changes the rate, its dry delay line, the overrun
// check of the replacing call, and the Debian effects' own flags, counts and parameters through it.
#include "source/vst/TMontageVstPlugin.h"

#include "source/vst/TDspUnit.h"
#include "source/vst/VSTWrapper.h"
#include "support/RealVst2Plugins.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace Tolvarine::Vst2;

namespace
{
class TMontageVstPluginTest : public TTestModulesFixture
{
protected:
  void TearDown() override
  {
    m_plugin.reset();
    TTestModulesFixture::TearDown();
  }

  TMontageVstPlugin& Open(char const* name, QByteArray const& id, QString const& module = QString())
  {
    auto element = std::make_unique<VSTWrapper>(TPluginRef::Create(QString::fromLatin1(name), 7, id),
                                                module.isEmpty() ? TestVst2Module(name) : module, nullptr,
                                                nullptr, nullptr, nullptr, 0, 2048, 1, 2);
    VSTWrapper* const wrapper = element.get();
    m_plugin = std::make_unique<TMontageVstPlugin>(TMontageVstPlugin::EVst2, QString::fromLatin1(name),
                                                   std::move(element), wrapper->PluginInputs(),
                                                   wrapper->PluginOutputs(), true);
    return *m_plugin;
  }

  std::unique_ptr<TMontageVstPlugin> m_plugin;
};

std::vector<float> Ramp(int frames, float scale)
{
  std::vector<float> row(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    row[size_t(i)] = scale * float((i % 997) + 1) / 997.0f;
  return row;
}
} // namespace

TEST_F(TMontageVstPluginTest, ABlockLongerThanTheBlockSizeGoesThroughInPieces)
{
  TMontageVstPlugin& plugin = Open("TestVst2", "1414755890");
  ASSERT_TRUE(plugin.PrepareForProcessing(48000, 2048, 2, false));
  EXPECT_EQ(plugin.sampleRate.load(), 48000);
  // 5000 frames: 2048 + 2048 + 904.
  std::vector<float> const left = Ramp(5000, 1.0f);
  std::vector<float> const right = Ramp(5000, -0.5f);
  std::vector<float> outLeft(5000, 9.0f);
  std::vector<float> outRight(5000, 9.0f);
  float const* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
  ASSERT_TRUE(plugin.ProcessReplacing(in, out, 5000, 2048, 0));
  EXPECT_EQ(outLeft, left);
  EXPECT_EQ(outRight, right);
}

// The chain gives one row; the plug-in declares four inputs and two outputs.
TEST_F(TMontageVstPluginTest, AMonoChainIntoFourInputsPassesEveryInputAndReadsOnlyTheCallersRow)
{
  TMontageVstPlugin& plugin = Open("TestVst2FourInTwoOut", "1414755894");
  ASSERT_TRUE(plugin.Shell());
  EXPECT_EQ(plugin.Shell()->GetEffect()->numInputs, 4);
  ASSERT_TRUE(plugin.PrepareForProcessing(44100, 2048, 1, false));
  plugin.inputCount = 1;
  plugin.outputCount = 2;
  // Rows of exactly the frames, so that a read past them is an AddressSanitizer report.
  auto const mono = std::make_unique<std::vector<float>>(Ramp(3000, 0.8f));
  float const* in[1] = {mono->data()};
  std::vector<float> rows[2] = {std::vector<float>(3000), std::vector<float>(3000)};
  float* out[2] = {rows[0].data(), rows[1].data()};
  ASSERT_TRUE(plugin.ProcessReplacing(in, out, 3000, 2048, 0));
  EXPECT_EQ(rows[0], *mono);
  QStringList const calls = CallsOf("TestVst2FourInTwoOut");
  EXPECT_TRUE(calls.filter("nullInput").isEmpty()) << calls.join(' ').toStdString();
}

// A real plug-in of that shape: dpf-plugins-vst's AmplitudeImposer (four inputs, two outputs) on a
// stereo clip reads all four inputs, so each needs a valid row of the block's length (a missing one
// would crash it, the plug-in being uninstrumented); its outputs stay finite.
TEST_F(TMontageVstPluginTest, AStereoClipIntoAmplitudeImposerReadsOnlyTheCallersRows)
{
  QString const module = QStringLiteral("/usr/lib/vst/AmplitudeImposer-vst.so");
  if (!QFile::exists(module))
    GTEST_SKIP() << "skipped: package dpf-plugins-vst missing";
  TMontageVstPlugin& plugin = Open("AmplitudeImposer", "1684885569", module);
  ASSERT_TRUE(plugin.Shell());
  EXPECT_EQ(plugin.Shell()->GetEffect()->numInputs, 4);
  EXPECT_EQ(plugin.Shell()->GetEffect()->numOutputs, 2);
  ASSERT_TRUE(plugin.PrepareForProcessing(44100, 2048, 2, false));
  plugin.inputCount = 2;
  plugin.outputCount = 2;
  auto const left = std::make_unique<std::vector<float>>(Ramp(5000, 0.5f));
  auto const right = std::make_unique<std::vector<float>>(Ramp(5000, -0.25f));
  float const* in[2] = {left->data(), right->data()};
  std::vector<float> rows[2] = {std::vector<float>(5000, 9.0f), std::vector<float>(5000, 9.0f)};
  float* out[2] = {rows[0].data(), rows[1].data()};
  ASSERT_TRUE(plugin.ProcessReplacing(in, out, 5000, 2048, 0));
  for (std::vector<float> const& row : rows)
    for (float value : row)
      ASSERT_TRUE(std::isfinite(value) && std::fabs(value) <= 4.0f);
}

namespace
{
// Records what the object sends the plug-in, and passes it on.
class TRecordingPlugin : public TMontageVstPlugin
{
public:
  using TMontageVstPlugin::TMontageVstPlugin;
  intptr_t CallPlugin(int opcode, int index, intptr_t value, void* ptr, float opt) override
  {
    if (opcode == effMainsChanged)
      calls << QStringLiteral("mains%1").arg(value);
    else if (opcode == effSetSampleRate)
      calls << QStringLiteral("rate%1").arg(double(opt));
    return TMontageVstPlugin::CallPlugin(opcode, index, value, ptr, opt);
  }
  // Reads what was sent since the last read.
  QStringList Take()
  {
    QStringList const taken = calls;
    calls.clear();
    return taken;
  }
  QStringList calls;
};

class TTestUnit : public TDspUnit
{
public:
  TTestUnit() : TDspUnit(0) {}
  QString GetUnitName(int) const override { return QStringLiteral("Clip"); }
  TDocument* GetOwnerDocument() const override { return nullptr; }
  void OnSlotEvent(int, long) override {}
};

std::unique_ptr<VSTWrapper> Vst2Element(QString const& name, QByteArray const& id, QString const& module)
{
  return std::make_unique<VSTWrapper>(TPluginRef::Create(name, 7, id), module, nullptr, nullptr, nullptr,
                                      nullptr, 0, 2048, 1, 2);
}

class TWarningFramework : public TTempRootFramework
{
public:
  void PostWarning(QString const& text) override { warnings << text; }
  QStringList warnings;
};
} // namespace

// The plug-in is resumed for a pass and suspended by the chain's switch-off, once; a new rate
// suspends it around effSetSampleRate; the rate is sent again only when it changed or is forced.
TEST_F(TMontageVstPluginTest, SwitchingAndTheRateReachThePluginOnlyWhenTheyChange)
{
  auto element = Vst2Element(QStringLiteral("TestVst2"), "1414755890", TestVst2Module("TestVst2"));
  int const inputs = element->PluginInputs();
  int const outputs = element->PluginOutputs();
  auto plugin = std::make_shared<TRecordingPlugin>(TMontageVstPlugin::EVst2, QStringLiteral("TestVst2"),
                                                   std::move(element), inputs, outputs, true);
  TTestUnit unit;
  unit.m_slots.resize(1);
  unit.m_slots[0].instance = plugin;
  EXPECT_FALSE(plugin->IsOn());
  unit.PrepareForStreaming(48000, 2048, 2, 0, 0, false, 0);
  EXPECT_TRUE(plugin->IsOn());
  EXPECT_EQ(plugin->Take(), QStringList{QStringLiteral("mains1")});
  // Prepared again at the same rate: already on, nothing sent.
  unit.PrepareForStreaming(48000, 2048, 2, 0, 0, false, 0);
  EXPECT_EQ(plugin->Take(), QStringList());

  struct TCase
  {
    int rate;
    bool force;
    QStringList sent;
  };
  TCase const cases[] = {{48000, false, {}},
                         {48000, true, {QStringLiteral("rate48000")}},
                         {44100, false, {QStringLiteral("rate44100")}},
                         {44100, false, {}}};
  for (TCase const& c : cases)
  {
    plugin->UpdateSampleRate(c.rate, c.force);
    EXPECT_EQ(plugin->Take(), c.sent) << c.rate << " " << c.force;
  }
  // A pass at another rate: suspended, the rate, resumed.
  unit.PrepareForStreaming(96000, 2048, 2, 0, 0, false, 0);
  EXPECT_EQ(plugin->Take(),
            (QStringList{QStringLiteral("mains0"), QStringLiteral("rate96000"), QStringLiteral("mains1")}));
  plugin->Switch(true, false, true);
  EXPECT_EQ(plugin->Take(), QStringList());
  plugin->Switch(true, true, true);
  EXPECT_EQ(plugin->Take(), (QStringList{QStringLiteral("mains0"), QStringLiteral("mains1")}));
  unit.SwitchOffAll();
  EXPECT_FALSE(plugin->IsOn());
  EXPECT_EQ(plugin->Take(), QStringList{QStringLiteral("mains0")});
  unit.SwitchOffAll();
  EXPECT_EQ(plugin->Take(), QStringList());
  unit.m_slots.clear();
}

// The mono flag and the program count are the effect's own, whatever the object was made with; a
// parameter index the effect does not have is not sent.
TEST_F(TMontageVstPluginTest, MonoProgramsAndParametersAreTheEffectsOwn)
{
  TMontageVstPlugin& plugin = Open("TestVst2", "1414755890");
  AEffect* const effect = plugin.GetEffect();
  ASSERT_NE(effect, nullptr);
  EXPECT_GT(effect->numPrograms, 1);
  EXPECT_EQ(plugin.GetNumPrograms(), effect->numPrograms);
  EXPECT_FALSE(plugin.CanMono());
  effect->flags |= kFlagsCanMono;
  EXPECT_TRUE(plugin.CanMono());
  effect->flags &= ~kFlagsCanMono;
  ASSERT_GT(effect->numParams, 1);
  plugin.SetParameter4(1, 0.25f);
  EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.25f);
  plugin.SetParameter4(-1, 0.75f);
  plugin.SetParameter4(effect->numParams, 0.75f);
  EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.25f);
}

// The dry line holds back exactly the latency as silence, each time it is prepared, for one or two
// channels.
TEST_F(TMontageVstPluginTest, TheDryLineStartsWithTheLatencyInSilenceEachTimeItIsPrepared)
{
  TMontageVstPlugin& plugin = Open("TestVst2", "1414755890");
  ASSERT_TRUE(plugin.PrepareForProcessing(44100, 2048, 2, false));
  std::vector<float> const left = Ramp(10, 1.0f);
  std::vector<float> const right = Ramp(10, -1.0f);
  float const* in[2] = {left.data(), right.data()};
  struct TCase
  {
    int channels;
    int latency;
  };
  for (TCase const c : {TCase{2, 3}, TCase{2, 3}, TCase{2, 0}, TCase{1, 5}, TCase{2, 4}})
  {
    SCOPED_TRACE(testing::Message() << c.channels << " " << c.latency);
    plugin.PrepareDelayLine(c.channels, c.latency);
    float* const* const dry = plugin.DelayDry(in, c.channels, 10);
    ASSERT_NE(dry, nullptr);
    for (int row = 0; row < 2; ++row)
    {
      std::vector<float> const& source = row < c.channels ? (row == 0 ? left : right) : left;
      std::vector<float> expected(10, 0.0f);
      for (int i = c.latency; i < 10; ++i)
        expected[size_t(i)] = source[size_t(i - c.latency)];
      EXPECT_EQ(std::vector<float>(dry[row], dry[row] + 10), expected) << "row " << row;
    }
  }
}

// The checked replacing call warns once about a plug-in that writes past its outputs, gives back the
// words around them, and says nothing about one that stays inside.
TEST_F(TMontageVstPluginTest, TheCheckedReplacingCallReportsAnOverrunOnly)
{
  TWarningFramework framework;
  framework.root = m_framework.root;
  TScopedPluginFramework const scoped(&framework);
  struct TCase
  {
    char const* module;
    char const* id;
    char const* shownAs;
    bool overruns;
  };
  TCase const cases[] = {{"TestVst2", "1414755890", "CheckedInside", false},
                         {"OverrunOneSample", "1331578195", "CheckedOverrun", true}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.module);
    auto element = Vst2Element(QString::fromLatin1(c.module), c.id, TestVst2Module(c.module));
    AEffect* const effect = element->Shell().GetEffect();
    ASSERT_NE(effect, nullptr);
    int const frames = 64;
    // One word of the owner before and after each channel's frames; the overrunning module also
    // reads one input sample past them.
    std::vector<float> inRows[2] = {Ramp(frames + 1, 0.5f), Ramp(frames + 1, -0.5f)};
    std::vector<float> outRows[2] = {std::vector<float>(frames + 2, 7.0f),
                                     std::vector<float>(frames + 2, 7.0f)};
    float* inputs[2] = {inRows[0].data(), inRows[1].data()};
    float* outputs[2] = {outRows[0].data() + 1, outRows[1].data() + 1};
    TOutputGuard guard;
    int const before = framework.warnings.size();
    for (int pass = 0; pass < 2; ++pass)
      CallProcessReplacingChecked(effect, inputs, outputs, 2, frames, &guard,
                                  TPluginRef::Create(QString::fromLatin1(c.shownAs), 7, c.id));
    ASSERT_EQ(framework.warnings.size() - before, c.overruns ? 1 : 0);
    if (c.overruns)
    {
      EXPECT_TRUE(framework.warnings.back().contains(QLatin1String(c.shownAs)));
    }
    EXPECT_EQ(guard.frames, frames);
    for (std::vector<float> const& row : outRows)
    {
      EXPECT_EQ(row.front(), 7.0f);
      EXPECT_EQ(row.back(), 7.0f);
    }
    EXPECT_EQ(std::vector<float>(outRows[0].begin() + 1, outRows[0].end() - 1),
              std::vector<float>(inRows[0].begin(), inRows[0].begin() + frames));
  }
}

// Each effect's mono flag and program count as the effect gives them, its first parameter set to
// both ends of its range and read back, and a chain of them all on after the preparation and all off
// after the switch-off. In a child process without the leak check: several of the effects keep
// memory they never free, which is theirs to mend.
TEST_F(TMontageVstPluginTest, TheDebianEffectsFlagsCountsParametersAndSwitchingThroughTheObject)
{
  QStringList const missing = MissingRealVst2Packages();
  if (!missing.isEmpty())
    GTEST_SKIP() << "skipped: package " << missing.join(", ").toStdString() << " missing";
  if (RanInChildWithoutLeakCheck(
          "TMontageVstPluginTest.TheDebianEffectsFlagsCountsParametersAndSwitchingThroughTheObject"))
    return;
  int effects = 0;
  int monos = 0;
  int withPrograms = 0;
  TTestUnit unit;
  for (TRealVst2Plugin const& module : RealVst2Plugins())
  {
    QString const name = QFileInfo(module.path).completeBaseName();
    // The shared library behind the LSP modules is no plug-in of its own.
    if (name.startsWith(QLatin1String("lsp-plugins-vst2")))
      continue;
    SCOPED_TRACE(module.path.toStdString());
    std::unique_ptr<VSTWrapper> element;
    try
    {
      element = Vst2Element(name, QByteArray(), module.path);
    }
    catch (std::exception const& error)
    {
      ADD_FAILURE() << "cannot open: " << error.what();
      continue;
    }
    AEffect* const effect = element->Shell().GetEffect();
    ASSERT_NE(effect, nullptr);
    if ((effect->flags & kFlagsIsSynth) != 0)
      continue;
    ++effects;
    int const inputs = element->PluginInputs();
    int const outputs = element->PluginOutputs();
    auto plugin = std::make_shared<TMontageVstPlugin>(TMontageVstPlugin::EVst2, name, std::move(element),
                                                      inputs, outputs, true);
    EXPECT_EQ(plugin->GetEffect(), effect);
    EXPECT_EQ(plugin->CanMono(), (effect->flags & kFlagsCanMono) != 0);
    EXPECT_EQ(plugin->GetNumPrograms(), effect->numPrograms);
    monos += plugin->CanMono() ? 1 : 0;
    withPrograms += plugin->GetNumPrograms() > 1 ? 1 : 0;
    if (effect->numParams > 0)
    {
      for (float const value : {1.0f, 0.0f})
      {
        plugin->SetParameter4(0, value);
        EXPECT_NEAR(effect->getParameter(effect, 0), value, 1e-4) << value;
      }
    }
    // An index the effect does not have is not sent.
    plugin->SetParameter4(effect->numParams, 0.5f);
    unit.m_slots.emplace_back();
    unit.m_slots.back().instance = std::move(plugin);
    // A few at a time: every effect open at once would hold a great deal of memory.
    if (unit.m_slots.size() == 8)
    {
      unit.PrepareForStreaming(44100, 2048, 2, 0, 0, false, 0);
      for (TPluginSlot const& slot : unit.m_slots)
        EXPECT_TRUE(slot.instance->IsOn()) << slot.instance->GetName().toStdString();
      unit.SwitchOffAll();
      for (TPluginSlot const& slot : unit.m_slots)
        EXPECT_FALSE(slot.instance->IsOn()) << slot.instance->GetName().toStdString();
      unit.m_slots.clear();
    }
  }
  unit.SwitchOffAll();
  unit.m_slots.clear();
  std::printf("%d effects, %d mono, %d with programs\n", effects, monos, withPrograms);
  EXPECT_GT(effects, 50);
}
