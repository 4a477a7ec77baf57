// The Debian VST2 effects through the VST element: each opens, runs 10 s of noise offline without
// a NaN or a sample above 16.0, and closes. The effects run in a child process of this test program
// whose leak check is off: several of them keep memory they never free, which is theirs to mend.
#include "source/vst/VSTWrapper.h"

#include "support/RealVst2Plugins.h"
#include "tests/source/AudioEngine/ElementChain.h"
#include "tests/source/vst/TestPluginModules.h"

#include <QFileInfo>

#include <cmath>
#include <cstdint>

using namespace Tolvarine::Vst2;

namespace
{
// Noise in -0.5 .. 0.5 from a fixed linear congruential sequence.
TChannels Noise(int channels, int frames)
{
  TChannels signal(static_cast<size_t>(channels), std::vector<float>(static_cast<size_t>(frames)));
  uint32_t state = 12345u;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
    {
      state = state * 1664525u + 1013904223u;
      signal[size_t(c)][size_t(i)] = float(state >> 8) / float(1u << 24) - 0.5f;
    }
  return signal;
}

class TVSTWrapperRealPlugins : public TTestModulesFixture
{
protected:
  void SetUp() override
  {
    TTestModulesFixture::SetUp();
    QStringList const missing = MissingRealVst2Packages();
    if (!missing.isEmpty())
      GTEST_SKIP() << "skipped: package " << missing.join(", ").toStdString() << " missing";
  }
};
} // namespace

TEST_F(TVSTWrapperRealPlugins, EveryDebianEffectProcessesTenSecondsOfNoise)
{
  if (RanInChildWithoutLeakCheck("TVSTWrapperRealPlugins.EveryDebianEffectProcessesTenSecondsOfNoise",
                                 900000))
    return;
  TChannels const noise = Noise(2, 441000);
  int effects = 0;
  for (TRealVst2Plugin const& module : RealVst2Plugins())
  {
    QString const name = QFileInfo(module.path).completeBaseName();
    // The shared library behind the LSP modules is no plug-in of its own.
    if (name.startsWith(QLatin1String("lsp-plugins-vst2")))
      continue;
    SCOPED_TRACE(module.path.toStdString());
    TElementChain chain(2);
    VSTWrapper* element = nullptr;
    try
    {
      element = new VSTWrapper(TPluginRef::Create(name, 7, QByteArray()), module.path, nullptr,
                               &TElementChain::Callback, &chain, nullptr, 0, 2048, 1, 0);
    }
    catch (std::exception const& error)
    {
      ADD_FAILURE() << "cannot open: " << error.what();
      continue;
    }
    AEffect* const effect = element->Shell().GetEffect();
    if ((effect->flags & kFlagsIsSynth) != 0)
    {
      element->handle.Dispatch(EOpDestroy);
      continue;
    }
    chain.Add(&element->handle);
    ++effects;
    ASSERT_EQ(chain.Open(44100, 2), 0);
    chain.Run(noise, 2048);
    ASSERT_EQ(chain.Stop(), 0);
    ASSERT_EQ(chain.output.size(), 2u);
    EXPECT_GE(chain.output[0].size(), noise[0].size());
    float peak = 0.0f;
    bool finite = true;
    for (std::vector<float> const& channel : chain.output)
      for (float sample : channel)
      {
        finite = finite && std::isfinite(sample);
        peak = std::max(peak, std::fabs(sample));
      }
    EXPECT_TRUE(finite);
    EXPECT_LE(peak, 16.0f);
  }
  std::printf("%d effects processed\n", effects);
  EXPECT_GT(effects, 50);
}
