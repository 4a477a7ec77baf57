// The montage plug-in object over a real VST2 element: a block longer than the prepared block size
// goes through in pieces with their own pointers, a mono chain into the 4-in 2-out variant hands the
// plug-in all four inputs and reads nothing past the caller's rows, and the rate it streams at.
#include "source/vst/TMontageVstPlugin.h"

#include "source/vst/VSTWrapper.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QFile>

#include <cmath>
#include <memory>
#include <vector>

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
  ASSERT_TRUE(plugin.PrepareForStreaming(48000, 2048, 2, false));
  EXPECT_EQ(plugin.sampleRate.load(), 48000);
  // 5000 frames: 2048 + 2048 + 904.
  std::vector<float> const left = Ramp(5000, 1.0f);
  std::vector<float> const right = Ramp(5000, -0.5f);
  std::vector<float> outLeft(5000, 9.0f);
  std::vector<float> outRight(5000, 9.0f);
  float const* in[2] = {left.data(), right.data()};
  float* out[2] = {outLeft.data(), outRight.data()};
  ASSERT_TRUE(plugin.Process(in, out, 5000, 2048, 0));
  EXPECT_EQ(outLeft, left);
  EXPECT_EQ(outRight, right);
}

// The chain gives one row; the plug-in declares four inputs and two outputs.
TEST_F(TMontageVstPluginTest, AMonoChainIntoFourInputsPassesEveryInputAndReadsOnlyTheCallersRow)
{
  TMontageVstPlugin& plugin = Open("TestVst2FourInTwoOut", "1414755894");
  ASSERT_TRUE(plugin.Shell());
  EXPECT_EQ(plugin.Shell()->GetEffect()->numInputs, 4);
  ASSERT_TRUE(plugin.PrepareForStreaming(44100, 2048, 1, false));
  plugin.inputCount = 1;
  plugin.outputCount = 2;
  // Rows of exactly the frames, so that a read past them is an AddressSanitizer report.
  auto const mono = std::make_unique<std::vector<float>>(Ramp(3000, 0.8f));
  float const* in[1] = {mono->data()};
  std::vector<float> rows[2] = {std::vector<float>(3000), std::vector<float>(3000)};
  float* out[2] = {rows[0].data(), rows[1].data()};
  ASSERT_TRUE(plugin.Process(in, out, 3000, 2048, 0));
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
  ASSERT_TRUE(plugin.PrepareForStreaming(44100, 2048, 2, false));
  plugin.inputCount = 2;
  plugin.outputCount = 2;
  auto const left = std::make_unique<std::vector<float>>(Ramp(5000, 0.5f));
  auto const right = std::make_unique<std::vector<float>>(Ramp(5000, -0.25f));
  float const* in[2] = {left->data(), right->data()};
  std::vector<float> rows[2] = {std::vector<float>(5000, 9.0f), std::vector<float>(5000, 9.0f)};
  float* out[2] = {rows[0].data(), rows[1].data()};
  ASSERT_TRUE(plugin.Process(in, out, 5000, 2048, 0));
  for (std::vector<float> const& row : rows)
    for (float value : row)
      ASSERT_TRUE(std::isfinite(value) && std::fabs(value) <= 4.0f);
}
