// A plug-in with 512 frames of latency in a Master Section slot renders a file of the input's length
// (soxi) whose samples are the input's; a slot's state saved as a plug-in preset comes back into a
// new instance of the plug-in. Debian VST2 effects in a Master Section slot, heard through an
// offline render of a sox-made file to a 24-bit WAV that libsndfile reads back: a delay compensator set to N
// samples delays by exactly N, a flat three-band EQ nulls against the input, and a one-channel effect fed
// stereo gives the average of both channels on both sides (dual mono). The VST3 Gain and its variants
// in a slot: -6 dB, latency, side-chain and stereo-only classes, and the state through a preset.
#include "../AudioEngine/QueueTestElements.h"
#include "../audiofile/WaveTestSupport.h"
#include "../mastersection/TestMasterSectionQueue.h"
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/AudioEngine/TOpcodes.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/support/FileSegments.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/SlotPresetContent.h"
#include "source/mastersection/TMasterSection.h"
#include "source/mastersection/TPluginPreset.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/RenderSettings.h"
#include "source/render/RenderWriters.h"
#include "source/renderjobs/RenderPreparation.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/VSTWrapper.h"
#include "support/ProcessUntil.h"
#include "support/RealVst2Plugins.h"
#include "support/RenderTestEngine.h"
#include "support/SndfileRead.h"
#include "support/SoxRead.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

using namespace Tolvarine::Vst2;

namespace
{
void IgnoreMessage(QString const&, QString const&) {}
bool RefuseQuestion(QString const&, QString const&)
{
  return false;
}

class VstSlotRenderTest : public TQueueFixture
{
protected:
  void SetUp() override
  {
    TQueueFixture::SetUp();
    SetSegmentFactory(&factory);
    SetMessCallbacks(&IgnoreMessage, &RefuseQuestion, nullptr);
    LastRenderEnd() = TRenderEnd();
    SetMainThreadMessageHandlers(RecordingRenderEnds());
    section = StartRenderMasterSection(*this);
    ASSERT_TRUE(section);

    source = dir.filePath("src.wav");
    ASSERT_EQ(0, RunTool("sox", {"-n", "-r", "44100", "-b", "24", "-c", "2", source, "synth", "1", "sine",
                                 "440", "sine", "661", "gain", "-3"})
                     .exitCode);
    wave = OpenRenderSource(source, file);
    ASSERT_EQ(44100, wave->GetLength());
  }
  void TearDown() override
  {
    CloseRenderSource(wave, file);
    DeleteCondemnedAudioFiles();
    StopRenderMasterSection(section);
    SetMessCallbacks(nullptr, nullptr, nullptr);
    SetSegmentFactory(previousFactory);
    TQueueFixture::TearDown();
  }

  // The module registered as the scan registers it and inserted into slot 0; its effect, or null.
  AEffect* Insert(QString const& path)
  {
    if (!QFileInfo::exists(path))
      return nullptr;
    TPluginRef const ref = TPluginRef::Create(QFileInfo(path).completeBaseName(), 7, QByteArray());
    g_audioEngine->RegisterVstPlugin(ref, path, QStringLiteral("Debian"), QString(), QString(), false, false,
                                     &CreateVstElement, &CreateVstOpcodes);
    TPlugin* const slot = section->InsertSlotPlugin(0, ref, true, false, false, 0);
    if (!slot)
      return nullptr;
    TVstShell* shell = nullptr;
    slot->Dispatch(256, &shell);
    return shell ? shell->GetEffect() : nullptr;
  }

  // The VST3 test module's class (the Gain, or a variant by its kind) registered as the scan
  // registers kind 5 and inserted into slot 0; its VST3 object, or null.
  TVst3Plugin* InsertVst3(char const* name, int variant = 0)
  {
    Tolvarine::FUID const cid =
        variant ? Tolvarine::FUID(0x54455354, 0x4741494E, 0x56415249, Tolvarine::uint32(variant))
                : Gain::kProcessorCid;
    char text[40] = {};
    cid.toRegistryString(text);
    TPluginRef const ref = TPluginRef::Create(QString::fromLatin1(name), 5, QByteArray(text));
    g_audioEngine->RegisterVstPlugin(ref, QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/%1.vst3").arg(name),
                                     QStringLiteral("Tolvarine"), QString(), QString(), false, false,
                                     &CreateVstElement, &CreateVstOpcodes);
    TPlugin* const slot = section->InsertSlotPlugin(0, ref, true, false, false, 0);
    if (!slot)
      return nullptr;
    TVstShell* shell = nullptr;
    slot->Dispatch(256, &shell);
    return shell && shell->instance ? shell->instance->vst3 : nullptr;
  }

  // The slot's plug-in state into its block, so that every copy of the slot carries it.
  void StoreSlotState()
  {
    TPlugin* const slot = section->GetSlotPlugin(0);
    ASSERT_TRUE(slot && slot->params);
    slot->GetOpcodes(slot->params, -1);
  }

  // The whole file rendered through the Master Section; libsndfile's words of the result.
  std::vector<int32_t> Render(QString const& title)
  {
    TRenderSettings s;
    s.folder = TFileName(dir.path());
    s.fileTitle = title;
    s.formats.single.m_resolution = 24;
    s.formats.single.m_sampleRate = 44100;
    s.formats.single.m_matchSampleRate = false;
    s.formats.single.m_metaDataMode = 0;
    s.peakFiles = false;
    s.openResult = false;
    s.rangeKind = TRenderSettings::ERangeWhole;
    EXPECT_TRUE(RenderToEnd([&](TRenderCallContext& context)
                            { return RenderAudioFile(context, *wave, s) == 0; },
                            [this] { return wave->GetProcessingCount() == 0; }));
    EXPECT_TRUE(LastRenderEnd().success);
    return SndfileWords(dir.filePath(title + ".wav"));
  }

  IAudioFileSegmentFactory* previousFactory = GetSegmentFactory();
  TFileSegmentFactory factory;
  QTemporaryDir dir;
  QString source;
  TAudioFile* file = nullptr;
  std::unique_ptr<TWave> wave;
  TMasterSection* section = nullptr;
};

// -90 dBFS in libsndfile's 32-bit words.
double const kNullWords = std::pow(10.0, -90.0 / 20.0) * 2147483648.0;
} // namespace

TEST_F(VstSlotRenderTest, ADelayCompensatorSetToNSamplesDelaysByExactlyN)
{
  if (!QFileInfo::exists(QStringLiteral("/usr/lib/vst/lsp-plugins/comp-delay-stereo.so")))
    GTEST_SKIP() << "skipped: package lsp-plugins-vst missing";
  if (RanInChildWithoutLeakCheck("VstSlotRenderTest.ADelayCompensatorSetToNSamplesDelaysByExactlyN"))
    return;
  AEffect* const effect = Insert(QStringLiteral("/usr/lib/vst/lsp-plugins/comp-delay-stereo.so"));
  if (!effect)
    GTEST_SKIP() << "skipped: package lsp-plugins-vst missing";
  int const delay = 100;
  // Mode "Samples" (its default); the samples parameter spans 0 .. 10000.
  char name[256] = {};
  effect->dispatcher(effect, effGetParamName, 3, 0, name, 0.0f);
  ASSERT_STREQ(name, "samp");
  effect->setParameter(effect, 3, float(delay) / 10000.0f);
  char shown[256] = {};
  effect->dispatcher(effect, effGetParamDisplay, 3, 0, shown, 0.0f);
  ASSERT_EQ(std::atoi(shown), delay) << shown;
  StoreSlotState();
  std::vector<int32_t> const in = SndfileWords(source);
  std::vector<int32_t> const out = Render(QStringLiteral("delayed"));
  ASSERT_EQ(out.size(), in.size());
  int mismatches = 0;
  for (size_t i = 0; i < out.size(); ++i)
  {
    int64_t const expected = i < size_t(2 * delay) ? 0 : in[i - size_t(2 * delay)];
    if (std::llabs(int64_t(out[i]) - expected) > 256)
      ++mismatches;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(VstSlotRenderTest, AFlatThreeBandEqNullsAgainstTheInput)
{
  if (!Insert(QStringLiteral("/usr/lib/vst/3BandEQ-vst.so")))
    GTEST_SKIP() << "skipped: package dpf-plugins-vst missing";
  std::vector<int32_t> const in = SndfileWords(source);
  std::vector<int32_t> const out = Render(QStringLiteral("eq"));
  ASSERT_EQ(out.size(), in.size());
  double worst = 0.0;
  for (size_t i = 0; i < out.size(); ++i)
    worst = std::max(worst, std::fabs(double(out[i]) - double(in[i])));
  EXPECT_LT(worst, kNullWords);
}

TEST_F(VstSlotRenderTest, AOneChannelEffectFedStereoGivesTheAverageOnBothSides)
{
  AEffect* const effect = Insert(QStringLiteral("/usr/lib/vst/glBars-vst.so"));
  if (!effect)
    GTEST_SKIP() << "skipped: package dpf-plugins-vst missing";
  ASSERT_EQ(effect->numInputs, 1);
  std::vector<int32_t> const in = SndfileWords(source);
  std::vector<int32_t> const out = Render(QStringLiteral("dualmono"));
  ASSERT_EQ(out.size(), in.size());
  double worst = 0.0;
  for (size_t i = 0; i + 1 < out.size(); i += 2)
  {
    double const average = (double(in[i]) + double(in[i + 1])) / 2.0;
    worst = std::max({worst, std::fabs(double(out[i]) - average), std::fabs(double(out[i + 1]) - average)});
  }
  EXPECT_LT(worst, kNullWords);
}

TEST_F(VstSlotRenderTest, APluginsLatencyIsHiddenAndTheFileKeepsItsLength)
{
  ASSERT_TRUE(Insert(QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/vst/TestVst2Latency512.so")));
  std::vector<int32_t> const in = SndfileWords(source);
  std::vector<int32_t> const out = Render(QStringLiteral("latency"));
  EXPECT_EQ(Soxi(QStringLiteral("-s"), dir.filePath(QStringLiteral("latency.wav"))), QStringLiteral("44100"));
  EXPECT_EQ(out, in);
}

// The state of a slot with the test plug-in, in both of its forms, saved as the Master Section's
// plug-in preset file and loaded into a new instance as the presets menu loads it: the same values,
// program and state bytes.
TEST_F(VstSlotRenderTest, ASlotStateSurvivesItsPresetFileInANewInstance)
{
  for (char const* name : {"TestVst2", "TestVst2Chunks"})
  {
    SCOPED_TRACE(name);
    QString const path = QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/vst/%1.so").arg(QLatin1String(name));
    AEffect* effect = Insert(path);
    ASSERT_TRUE(effect);
    effect->setParameter(effect, 3, 0.75f);
    effect->setParameter(effect, 8, 0.125f);
    auto const stateOf = [](AEffect* e)
    {
      QByteArray bytes;
      for (int i = 0; i < e->numParams; ++i)
      {
        float const value = e->getParameter(e, i);
        bytes.append(reinterpret_cast<char const*>(&value), sizeof(value));
      }
      void* data = nullptr;
      intptr_t const size = e->dispatcher(e, effGetChunk, 1, 0, &data, 0.0f);
      if ((e->flags & kFlagsProgramChunks) != 0 && size > 0 && data)
        bytes.append(static_cast<char const*>(data), int(size));
      return bytes;
    };
    QByteArray const saved = stateOf(effect);
    TFileName const file(dir.filePath(QStringLiteral("%1.dat").arg(QLatin1String(name))));
    {
      MasterSection::TPluginPreset preset(QLatin1String(name), QStringLiteral("Presets/Plug-ins/x"), false);
      preset.SetPlugin(section->GetSlotPlugin(0));
      ASSERT_TRUE(preset.PrepareForSave(nullptr));
      preset.SetTitle(QStringLiteral("Kept"));
      ASSERT_TRUE(preset.Save(file));
    }
    ASSERT_EQ(section->RemoveSlotPlugin(0, false), 1);
    effect = Insert(path);
    ASSERT_TRUE(effect);
    ASSERT_NE(stateOf(effect), saved);
    MasterSection::TPluginPreset loaded(QLatin1String(name), QStringLiteral("Presets/Plug-ins/x"), false);
    ASSERT_TRUE(loaded.Load(file, false, 0, false));
    TPlugin* const slot = section->GetSlotPlugin(0);
    TOpcodes* const block = slot->params->opcodes;
    ApplyParameters(const_cast<TConfig*>(loaded.GetParameterSet()), block);
    slot->SetOpcodes(slot->params, TOpcodes::ETargetAll);
    EXPECT_EQ(stateOf(effect), saved);
    // And the restored slot still plays its input through.
    std::vector<int32_t> const out = Render(QLatin1String(name));
    EXPECT_EQ(out, SndfileWords(source));
    ASSERT_EQ(section->RemoveSlotPlugin(0, false), 1);
  }
}

namespace
{
double Rms(std::vector<int32_t> const& words)
{
  double sum = 0.0;
  for (int32_t w : words)
    sum += double(w) * double(w);
  return words.empty() ? 0.0 : std::sqrt(sum / double(words.size()));
}
} // namespace

// The Gain at -6 dB in a slot, rendered offline: libsndfile reads an RMS of 0.501 of the input's.
TEST_F(VstSlotRenderTest, AVst3GainAtMinus6DbHalvesTheRenderedLevel)
{
  TVst3Plugin* const plugin = InsertVst3("TestGain");
  ASSERT_TRUE(plugin);
  ASSERT_TRUE(plugin->EnsureController());
  plugin->SetParameter(QByteArray::number(Gain::kGainId), 0.5);
  StoreSlotState();
  std::vector<int32_t> const in = SndfileWords(source);
  std::vector<int32_t> const out = Render(QStringLiteral("gain"));
  ASSERT_EQ(out.size(), in.size());
  EXPECT_NEAR(Rms(out) / Rms(in), 0.501, 0.001);
}

// The variants in a slot: one announcing 500 frames of latency renders a file of the input's length,
// a main and auxiliary input and a stereo-only class play their input through.
TEST_F(VstSlotRenderTest, Vst3VariantsRenderThroughASlot)
{
  struct TCase
  {
    char const* name;
    int variant;
    int latency;
  } const cases[] = {
      {"TestGainLatency", 12, 500}, {"TestGainSidechain", 10, 0}, {"TestGainStereoOnly", 9, 0}};
  std::vector<int32_t> const in = SndfileWords(source);
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(InsertVst3(c.name, c.variant));
    std::vector<int32_t> const out = Render(QLatin1String(c.name));
    EXPECT_EQ(Soxi(QStringLiteral("-s"), dir.filePath(QLatin1String(c.name) + QStringLiteral(".wav"))),
              QStringLiteral("44100"));
    ASSERT_EQ(out.size(), in.size());
    // The latency variant does not delay: its first frames are hidden as latency.
    size_t const shift = size_t(2 * c.latency);
    for (size_t i = shift; i < in.size(); ++i)
      ASSERT_EQ(out[i - shift], in[i]) << i;
    ASSERT_EQ(section->RemoveSlotPlugin(0, false), 1);
  }
}

// A slot with the Gain at -6 dB saved as the Master Section's plug-in preset and loaded into a new
// instance: the same state bytes, and the same rendered samples.
TEST_F(VstSlotRenderTest, AVst3SlotStateSurvivesItsPresetFileInANewInstance)
{
  TVst3Plugin* plugin = InsertVst3("TestGain");
  ASSERT_TRUE(plugin);
  ASSERT_TRUE(plugin->EnsureController());
  plugin->SetParameter(QByteArray::number(Gain::kGainId), 0.5);
  StoreSlotState();
  QByteArray const saved = plugin->GetState(false);
  std::vector<int32_t> const before = Render(QStringLiteral("before"));
  TFileName const file(dir.filePath(QStringLiteral("gain.dat")));
  {
    MasterSection::TPluginPreset preset(QStringLiteral("TestGain"), QStringLiteral("Presets/Plug-ins/x"),
                                        true);
    preset.SetPlugin(section->GetSlotPlugin(0));
    ASSERT_TRUE(preset.PrepareForSave(nullptr));
    preset.SetTitle(QStringLiteral("Kept"));
    ASSERT_TRUE(preset.Save(file));
  }
  ASSERT_EQ(section->RemoveSlotPlugin(0, false), 1);
  plugin = InsertVst3("TestGain");
  ASSERT_TRUE(plugin);
  ASSERT_NE(plugin->GetState(false), saved);
  MasterSection::TPluginPreset loaded(QStringLiteral("TestGain"), QStringLiteral("Presets/Plug-ins/x"), true);
  ASSERT_TRUE(loaded.Load(file, false, 0, false));
  TPlugin* const slot = section->GetSlotPlugin(0);
  // As the presets menu applies a ".vstpreset": its states into the slot's block, then the plug-in.
  QByteArray bytes;
  ASSERT_TRUE(loaded.GetRawContent(bytes));
  ASSERT_TRUE(ApplyVst3Preset(bytes, slot->params->opcodes));
  slot->SetOpcodes(slot->params, TOpcodes::ETargetAll);
  EXPECT_EQ(plugin->GetState(false), saved);
  EXPECT_EQ(Render(QStringLiteral("after")), before);
  ASSERT_EQ(section->RemoveSlotPlugin(0, false), 1);
}
