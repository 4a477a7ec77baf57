// The parameter services of the hosted plug-in, on the built-in Gain's processor with a controller of
// the test's own that shows every kind of parameter, from a factory made in the test.
#include "source/vst/TVst3Plugin.h"

#include "source/PlugIns/vst3set/Gain.h"
#include "source/PlugIns/vst3set/Vst3PluginSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Tolvarine;
using namespace Tolvarine::Vst;

namespace
{
// Ids start at 1 because the Gain controller's own parameter has id 0. The test controller adds
// them in this order, so index and id agree here, and the tests use either.
enum : ParamID
{
  kStepped = 1,
  kMeter = 2,
  kBypass = 3,
  kFreeze = 4,
  kNoText = 5
};

class TNoTextParameter : public Parameter
{
public:
  using Parameter::Parameter;
  // Writes only the terminator, so the text is empty and GetParameterValueText has to return its
  // fallback.
  void formatValue(ParamValue, String128 string) const override { string[0] = 0; }
};

class TTestController : public Gain::TGainController
{
public:
  // Goes through the IEditController base, so the conversion to FUnknown takes one definite path
  // through the bases.
  static FUnknown* Create(void*) { return static_cast<IEditController*>(new TTestController); }
  tresult initialize(FUnknown* context) override
  {
    // The base runs first so that Gain's parameter stays at index 0; the five below follow as 1 to
    // 5.
    tresult const result = Gain::TGainController::initialize(context);
    m_parameters.add(new Parameter(u"Steps", kStepped, nullptr, 0.0, 4));
    m_parameters.add(new Parameter(u"Meter", kMeter, nullptr, 0.0, 0, 0x2)); // read-only
    // Like the read-only Meter, this one can be counted and read, but the title search is expected
    // to answer with an empty id.
    m_parameters.add(new Parameter(u"Bypass", kBypass, nullptr, 0.0, 1, 0x10000));
    // Starts at 0.25, a value between its two switch positions, so the threshold test needs no
    // edit to get a value below 0.5.
    m_parameters.add(new Parameter(u"Freeze", kFreeze, nullptr, 0.25, 1));
    m_parameters.add(new TNoTextParameter(u"Quiet", kNoText));
    return result;
  }
};

// Reports the block's number as the value of parameter 0 at offsets 0 and 3 of every block.
class TReportingProcessor : public Gain::TGainProcessor
{
public:
  static FUnknown* Create(void*)
  {
    auto* processor = new TReportingProcessor;
    // Names the class the host must create as this component's controller. SetUp registers
    // TTestController under the same id, which is how EnsureController ends up with it.
    processor->setControllerClass(Gain::kControllerCid);
    return static_cast<IAudioProcessor*>(processor);
  }
  tresult process(ProcessData& data) override
  {
    // Counted before use, so the first block reports 1 and the second 2.
    ++m_blocks;
    int32 index = 0;
    if (data.outputParameterChanges)
      if (IParamValueQueue* queue = data.outputParameterChanges->addParameterData(0, index))
      {
        // Offset 3 goes in before offset 0 on purpose: the queue has to sort its points. In block
        // 2 they are 0.2 at offset 3 and 0.02 at offset 0.
        queue->addPoint(3, m_blocks / 10.0, index);
        queue->addPoint(0, m_blocks / 100.0, index);
      }
    return Gain::TGainProcessor::process(data);
  }

private:
  int m_blocks = 0;
};

// Each test gets a fresh factory and a plug-in with its component but no controller yet; tests
// that need the controller call EnsureController first.
class Vst3ParameterServicesTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    PFactoryInfo info;
    std::memset(&info, 0, sizeof(info));
    m_factory = new CPluginFactory(info);
    PClassInfo2 processor;
    // Cleared as a whole, so the fields not filled in below are empty strings or zero.
    std::memset(&processor, 0, sizeof(processor));
    Gain::kProcessorCid.toTUID(processor.cid);
    std::strcpy(processor.category, "Audio Module Class");
    std::strcpy(processor.name, "Gain");
    // A copy keeps the name; only the class id and the category differ between the two classes.
    PClassInfo2 controller = processor;
    Gain::kControllerCid.toTUID(controller.cid);
    std::strcpy(controller.category, "Component Controller Class");
    m_factory->appendClass(&processor, &TReportingProcessor::Create, nullptr);
    m_factory->appendClass(&controller, &TTestController::Create, nullptr);
    // The braced text takes 38 characters and a terminator, which fits in 40.
    char registry[40] = {};
    Gain::kProcessorCid.toRegistryString(registry);
    m_plugin = std::make_unique<TVst3Plugin>(
        m_factory, TPluginRef::Create(QStringLiteral("Gain"), 5, registry), &m_noMutex);
    ASSERT_TRUE(m_plugin->HasComponent());
  }
  void TearDown() override
  {
    // The plug-in goes first, while the factory it was made from is still held; the release then
    // gives back the reference from new.
    m_plugin.reset();
    m_factory->release();
  }

  CPluginFactory* m_factory = nullptr;
  QMutex* m_noMutex = nullptr;
  std::unique_ptr<TVst3Plugin> m_plugin;
};

TEST_F(Vst3ParameterServicesTest, NeutralAnswersWithoutController)
{
  TVst3Plugin& p = *m_plugin;
  ParameterInfo info;
  EXPECT_EQ(0, p.GetParameterCount());
  EXPECT_FALSE(p.GetParameterInfo(0, info));
  EXPECT_EQ(0.0, p.GetParameter("0"));
  // Has no result to check: the call only has to return quietly without a controller.
  p.SetParameter("0", 0.5);
  EXPECT_TRUE(p.GetParameterIdByTitle(QStringLiteral("Gain")).isEmpty());
  EXPECT_EQ(QStringLiteral("-"), p.GetParameterValueText(0, 0.5, QStringLiteral("-")));
  EXPECT_FALSE(p.IsParameterAtMost(u"Freeze", 0.5));
  EXPECT_EQ(nullptr, p.GetComponentHandler());
}

TEST_F(Vst3ParameterServicesTest, ParametersThroughTheController)
{
  TVst3Plugin& p = *m_plugin;
  ASSERT_TRUE(p.EnsureController());
  ASSERT_NE(nullptr, p.GetComponentHandler());
  // Gain's own parameter and the five of the test controller.
  EXPECT_EQ(6, p.GetParameterCount());
  ParameterInfo info;
  EXPECT_FALSE(p.GetVisibleParameterInfo(2, info)); // read-only
  // The index counts hidden parameters too: 1 is Steps, and the Meter at 2 is refused rather than
  // skipped.
  EXPECT_TRUE(p.GetVisibleParameterInfo(1, info));
  EXPECT_EQ(kStepped, info.id);
  EXPECT_FALSE(p.GetParameterInfo(99, info));

  // Each row first sets its start value, so no row depends on the one before. With 4 steps a
  // change of 0.01 moves a whole step, 0.25 + 1/4 = 0.5, while the unstepped Gain moves by the
  // delta itself, 0.5 + 0.01 = 0.51.
  struct Case
  {
    char const* what;
    QByteArray id;
    double before;
    double set;      // SetParameter, unless change is used
    double change;   // ChangeParameterBy when not 0
    double expected; // the controller's value afterwards
  } const cases[] = {
      {"-1 gives the default", "0", 0.1, -1.0, 0, 24.0 / 36.0},
      {"above 1 is clamped", "0", 0.1, 1.7, 0, 1.0},
      {"below 0 is clamped", "0", 0.5, -0.2, 0, 0.0},
      {"4 steps: one remote step", "1", 0.25, 0, 0.01, 0.5},
      {"unstepped moves by delta", "0", 0.5, 0, 0.01, 0.51},
      {"past 1 from 1 stays", "1", 1.0, 0, 0.01, 1.0},
      {"not a number is id 0", "abc", 0.3, 0.6, 0, 0.6},
  };
  for (Case const& c : cases)
  {
    p.SetParameter(c.id, c.before);
    // A change of 0 selects SetParameter, so the set column is unused in the rows that have a
    // change.
    if (c.change != 0)
      p.ChangeParameterBy(c.id, c.change);
    else
      p.SetParameter(c.id, c.set);
    EXPECT_NEAR(c.expected, p.GetParameter(c.id), 1e-12) << c.what;
  }
  // The last row wrote to the id "abc"; this shows that parameter 0 really received it.
  EXPECT_EQ(0.6, p.GetParameter("0"));

  // The edits reach the processor through the component handler and a flushed block.
  p.SetParameter("0", -1.0);
  // Processing is set up before the flush, which needs a block to carry the edits to the
  // processor.
  ASSERT_TRUE(p.SetupProcessing(44100, 64, 0));
  ASSERT_TRUE(p.FlushParameterChanges());
  QByteArray const state = p.GetState(false);
  ASSERT_EQ(12, state.size());
  double value = 0;
  // The value is the double after the first 4 bytes, 4 + 8 = 12 in all. It is copied out because
  // offset 4 need not be aligned for a double.
  std::memcpy(&value, state.constData() + 4, 8);
  EXPECT_NEAR(24.0 / 36.0, value, 1e-12);
}

TEST_F(Vst3ParameterServicesTest, TitlesTextsAndSwitches)
{
  TVst3Plugin& p = *m_plugin;
  ASSERT_TRUE(p.EnsureController());
  struct TitleCase
  {
    char const* title;
    QByteArray id;
  } const titles[] = {{"Gain", "0"}, {"Steps", "1"}, {"Meter", ""}, {"Bypass", ""}, {"Nothing", ""}};
  for (TitleCase const& c : titles)
    EXPECT_EQ(c.id, p.GetParameterIdByTitle(QString::fromLatin1(c.title))) << c.title;

  // 18/36 lies six of 36 parts below the default position of 24/36.
  EXPECT_EQ(QStringLiteral("-6.00"), p.GetParameterValueText(0, 18.0 / 36.0, QStringLiteral("?")));
  EXPECT_EQ(QStringLiteral("?"), p.GetParameterValueText(kNoText, 0.5, QStringLiteral("?")));
  // No parameter has id 77; an unknown id gives the fallback just as an empty text does.
  EXPECT_EQ(QStringLiteral("?"), p.GetParameterValueText(77, 0.5, QStringLiteral("?")));

  // Freeze starts at 0.25: off for a threshold of 0.5 until set above it.
  EXPECT_TRUE(p.IsParameterAtMost(u"Freeze", 0.5));
  p.SetParameter("4", 1.0);
  EXPECT_FALSE(p.IsParameterAtMost(u"Freeze", 0.5));
  // Any normalized value is at most 1.0, so only the title can make this false: a part of a title
  // is no match.
  EXPECT_FALSE(p.IsParameterAtMost(u"Freez", 1.0));
  // The controller offers no unit info: no program names.
  EXPECT_TRUE(p.GetProgramName(0).isEmpty());
}
} // namespace

namespace
{
TEST_F(Vst3ParameterServicesTest, OnlyTheLastBlocksOutputChangesReachTheEditor)
{
  TVst3Plugin& p = *m_plugin;
  ASSERT_TRUE(p.EnsureController());
  SpeakerArrangement out = 3;
  bool tempStereo = false;
  ASSERT_TRUE(p.NegotiateBusArrangement(3, out, tempStereo));
  // The block size of 8 matches the buffers and the sample count given to Process.
  ASSERT_TRUE(p.SetupProcessing(44100, 8, 0));
  std::vector<float> samples(8, 0.25f);
  // Both input channels read the same samples; the outputs need a buffer each.
  float* channels[2] = {samples.data(), samples.data()};
  std::vector<float> left(8), right(8);
  float* outputs[2] = {left.data(), right.data()};
  // Two blocks run before a single delivery, so the first block's points, 0.01 and 0.1, must be
  // gone by then.
  for (int block = 0; block < 2; ++block)
    ASSERT_TRUE(p.Process(channels, outputs, 8, p.GetProcessData()));
  std::vector<std::pair<ParamID, double>> heard;
  p.DeliverOutputChanges([&](ParamID id, double value) { heard.emplace_back(id, value); });
  // Point order of the last block's queue: offset 0, then 3.
  ASSERT_EQ(2u, heard.size());
  EXPECT_EQ(0.02, heard[0].second);
  EXPECT_EQ(0.2, heard[1].second);
  // The controller is left with the last point in offset order, not the last one added.
  EXPECT_EQ(0.2, p.GetParameter("0"));
  heard.clear();
  // Delivery uses the changes up: without a new block, a second call reports nothing.
  p.DeliverOutputChanges([&](ParamID id, double value) { heard.emplace_back(id, value); });
  EXPECT_TRUE(heard.empty());
}
} // namespace
