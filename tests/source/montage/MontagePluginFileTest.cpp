// The plug-in chains of a montage file: a plug-in that is not installed is asked about once with
// where it is used, replaced by the user's choice (which then plays), removed with its slots, kept
// byte for byte when nobody can be asked, and a cancelled question opens nothing; a clip through
// TestGain at -6 dB, saved, reopened and streamed, has 0.501 of its source's RMS by sox.
#include "source/montage/MontageFile.h"
#include "support/AudioFactorySettings.h"
#include "tests/source/montage/MontageTestSupport.h"
#include "tests/source/vst/TestPluginModules.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/documents/TWave.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageStreamer.h"
#include "source/vst/MissingPlugins.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/VSTWrapper.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace montage_test;

namespace
{
constexpr int32_t kRate = 44100;

// A plug-in no registry entry has.
TPluginRef const kReverbGone = TPluginRef::Create(QStringLiteral("Old Reverb"), 7, "1869571428");

class TGuiFramework : public TTempRootFramework
{
public:
  bool HasGui() override { return true; }
};

QByteArray GainClassId()
{
  char text[40] = {};
  Gain::kProcessorCid.toRegistryString(text);
  return QByteArray(text);
}

// The chain as the montage file holds it.
QByteArray ChainBytes(TDspUnit const& unit)
{
  TTaggedOutputStream out(ETaggedMode, "Chain", EAutoDeleteItems);
  unit.SaveSlots(out, "laq");
  return out.GetAsByteArray();
}

bool Save(TMontage& montage, QString const& path)
{
  TFileName name(path);
  TSaveMode mode(1);
  return montage.SaveToFile(nullptr, nullptr, name, mode, QString());
}

// sox's RMS amplitude of the file's first channel.
double RmsOf(QString const& path)
{
  QProcess sox;
  sox.start("sox", {path, "-n", "remix", "1", "stat"});
  sox.waitForFinished(120000);
  for (QString const& line : QString::fromUtf8(sox.readAllStandardError()).split('\n'))
    if (line.startsWith("RMS") && line.contains("amplitude"))
      return line.split(':').last().trimmed().toDouble();
  return -1;
}

class MontagePluginFileTest : public EditFixture
{
protected:
  MontagePluginFileTest() { SetApplicationDocManager(&m_manager); }
  ~MontagePluginFileTest() override { SetApplicationDocManager(nullptr); }

  void SetUp() override
  {
    ASSERT_TRUE(m_settings.isValid());
    m_framework.root = m_settings.filePath("settings");
    m_scopedFramework = std::make_unique<TScopedPluginFramework>(&m_framework);
    m_previousEngine = g_audioEngine;
    g_audioEngine = &m_engine;
    m_gain = TPluginRef::Create(QStringLiteral("TestGain"), 5, GainClassId());
    m_engine.RegisterVstPlugin(m_gain, TestVst3Module("TestGain"), QStringLiteral("Test"), QString(),
                               QString(), false, false, &CreateVstElement, &CreateVstOpcodes);
  }
  void TearDown() override
  {
    SetMissingPluginsDialogHook({});
    m_montages.clear();
    CleanupVstDlls();
    EXPECT_EQ(GetLoadedModuleCount(), 0);
    g_audioEngine = m_previousEngine;
    m_scopedFramework.reset();
    EditFixture::TearDown();
  }

  TMontage& Keep(TMontage* montage)
  {
    m_montages.emplace_back(montage);
    return *montage;
  }

  // One stereo track "Voice" with the clip "One" over the whole source of the frames.
  TMontage& OneClip(QString const& source, frame_t frames)
  {
    m_wave = &Open(source);
    TSamplePattern pattern(EFormatInt16, 2, true, kRate);
    pattern.SetNumChannels(2, 0, 0);
    auto* montage = new TMontage(pattern, 0, "show", &m_manager);
    montage->UpdateFileNameList(TFileName(Path("show.mon")), 0);
    montage->GetTrack(0)->m_name = "Voice";
    montage->CreateClip(0, TMediaReference(static_cast<TAbstractMedia*>(m_wave)), "One", 3,
                        TFrameRange{0, frames - 1}, 0, false, false);
    return Keep(montage);
  }

  TClip& ClipOf(TMontage& montage) { return *montage.GetClips().front(); }

  // Saved with the missing plug-in on the clip and on the track; the chain bytes of the clip.
  QString SaveWithMissingPlugin(QString const& name, QByteArray* clipChain = nullptr)
  {
    TMontage& montage = OneClip(Synth(name + ".wav", {"synth", "1", "sine", "440"}, 2), kRate);
    TPluginSlot slot;
    slot.pluginRef = kReverbGone;
    slot.preset.isValid = true;
    slot.preset.isChunk = true;
    slot.preset.data = "reverb state";
    slot.level = 0.5f;
    ClipOf(montage).m_slots = {slot};
    montage.GetTrack(0)->m_slots = {slot};
    if (clipChain)
      *clipChain = ChainBytes(ClipOf(montage));
    QString const path = Path(name + ".mon");
    EXPECT_TRUE(Save(montage, path));
    return path;
  }

  TMontage* Reopen(QString const& path)
  {
    TMontage* const montage = OpenMontageFile(nullptr, TFileName(path), 0, nullptr, true, true);
    if (montage)
      Keep(montage);
    return montage;
  }

  // Every frame of the montage streamed in blocks of 2048, as a stereo float WAV.
  QString StreamToWav(TMontage& montage, QString const& name)
  {
    TSampleReadOptions options;
    options.flags = kMontagePlaybackReadFlags;
    frame_t const end = montage.GetEndOfLastClip(true);
    TMontageStreamer streamer(&montage, options, TFrameRange{0, end - 1}, false, nullptr, -1, false);
    streamer.SetRange(0, end, false, false, 0);
    streamer.Prepare();
    QByteArray bytes;
    std::vector<float> rows[2] = {std::vector<float>(2048), std::vector<float>(2048)};
    float* pointers[2] = {rows[0].data(), rows[1].data()};
    for (int k; (k = streamer.ReadSamples(pointers, 0, 2048, nullptr, false, false, 0, false, nullptr)) > 0;)
      for (int i = 0; i < k; ++i)
        for (int c = 0; c < 2; ++c)
          bytes.append(reinterpret_cast<char const*>(&rows[c][size_t(i)]), 4);
    QString const path = Path(name);
    EXPECT_TRUE(
        RunTool("sox",
                {"-t", "f32", "-r", QString::number(kRate), "-c", "2", "-", "-e", "floating-point", path},
                bytes)
            .Ok());
    return path;
  }

  TScopedAudioFactories m_factories;
  TDocManager m_manager;
  QTemporaryDir m_settings;
  TGuiFramework m_framework;
  std::unique_ptr<TScopedPluginFramework> m_scopedFramework;
  TAudioEngine m_engine;
  TAudioEngine* m_previousEngine = nullptr;
  TPluginRef m_gain;
  TWave* m_wave = nullptr;
  std::vector<std::unique_ptr<TMontage>> m_montages;
};
} // namespace

// The user's answer decides the second reading: the replacement takes both slots without the old
// state and runs, the remove marker drops them, a cancel opens nothing; after a save the montage
// names nothing missing and opens without the question.
TEST_F(MontagePluginFileTest, TheUsersAnswerToAMissingPluginIsReadAgainAndSaved)
{
  struct TCase
  {
    char const* name;
    bool accept;
    bool remove;
  } const cases[] = {
      {"replaced", true, false},
      {"removed", true, true},
      {"cancelled", false, false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.name);
    QString const path = SaveWithMissingPlugin(c.name);
    int asked = 0;
    QList<TMontageLoadContext::TMissingPluginUsage> usages;
    QString askedFile;
    SetMissingPluginsDialogHook(
        [&](QObject*, QString const& file, TPluginRemapping& remapping, TPluginUsageTable const& usage)
        {
          ++asked;
          askedFile = file;
          EXPECT_EQ(remapping.keys(), QList<QByteArray>{kReverbGone.GetKey()});
          usages = usage.value(kReverbGone.GetKey());
          remapping[kReverbGone.GetKey()] = c.remove ? g_removePluginSlotRef : m_gain;
          return c.accept;
        });
    TMontage* const opened = Reopen(path);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(askedFile, path);
    ASSERT_EQ(usages.size(), 2);
    EXPECT_EQ(usages[0].usageKind, 4);
    EXPECT_EQ(usages[0].ownerName, "One");
    EXPECT_EQ(usages[0].ref.GetName(), "Old Reverb");
    EXPECT_EQ(usages[1].usageKind, 5);
    EXPECT_EQ(usages[1].ownerName, "Voice");
    if (!c.accept)
    {
      EXPECT_FALSE(opened);
      EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('\n').toStdString();
      m_montages.clear();
      continue;
    }
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->IsChanged());
    TClip& clip = ClipOf(*opened);
    TAudioTrack& track = *opened->GetTrack(0);
    if (c.remove)
    {
      EXPECT_EQ(clip.CountPlugins(), 0);
      EXPECT_EQ(track.CountPlugins(), 0);
    }
    else
    {
      for (TDspUnit* unit : {static_cast<TDspUnit*>(&clip), static_cast<TDspUnit*>(&track)})
      {
        ASSERT_EQ(unit->m_slots.size(), 1u);
        EXPECT_EQ(unit->m_slots[0].pluginRef.GetKey(), m_gain.GetKey());
        EXPECT_FALSE(unit->m_slots[0].preset.isValid);
        EXPECT_FLOAT_EQ(unit->m_slots[0].level, 0.5f);
      }
      EXPECT_TRUE(opened->_InstantiateEffects(false));
      ASSERT_TRUE(clip.m_slots[0].instance);
      EXPECT_TRUE(clip.m_slots[0].instance->Shell());
      EXPECT_TRUE(TDspUnit::IsActiveSlot(clip.m_slots[0]));
    }
    ASSERT_TRUE(Save(*opened, path));
    asked = 0;
    TMontage* const again = Reopen(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(again->IsChanged());
    EXPECT_EQ(ClipOf(*again).CountPlugins(), c.remove ? 0 : 1);
    EXPECT_EQ(again->GetTrack(0)->CountPlugins(), c.remove ? 0 : 1);
    m_montages.clear();
  }
}

// Without the dialog (headless, or no hook installed) the opening goes on unchanged and the slots
// keep the file's reference and state: a save writes the clip's chain as it was read.
TEST_F(MontagePluginFileTest, UnaskedAMissingPluginsSlotIsKeptAsStored)
{
  QByteArray stored;
  QString const path = SaveWithMissingPlugin("kept", &stored);
  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  // Nothing was chosen: the montage is still what its file holds.
  EXPECT_FALSE(opened->IsChanged());
  ASSERT_EQ(ClipOf(*opened).m_slots.size(), 1u);
  EXPECT_EQ(ClipOf(*opened).m_slots[0].preset.data, "reverb state");
  EXPECT_EQ(ChainBytes(ClipOf(*opened)), stored);
  // Nothing is there to play it: the montage opens and plays on without it.
  EXPECT_TRUE(opened->_InstantiateEffects(false));
  EXPECT_TRUE(ClipOf(*opened).m_slots[0].missing);
  QString const copy = Path("copy.mon");
  ASSERT_TRUE(Save(*opened, copy));
  TMontage* const again = Reopen(copy);
  ASSERT_TRUE(again);
  EXPECT_EQ(ChainBytes(ClipOf(*again)), stored);
  EXPECT_EQ(ChainBytes(*again->GetTrack(0)), ChainBytes(*opened->GetTrack(0)));
}

// The clip's Gain is set to -6 dB in its running plug-in, the montage saved and opened again: the
// stream of the reopened montage has 10^(-6/20) of the source's RMS.
TEST_F(MontagePluginFileTest, AClipThroughGainAtMinusSixDecibelsHasHalfItsSourcesRms)
{
  QString const source = Synth("tone.wav", {"synth", "2", "sine", "440", "vol", "0.5"}, 2);
  TMontage& montage = OneClip(source, 2 * kRate);
  TClip& clip = ClipOf(montage);
  TPluginSlot slot;
  slot.pluginRef = m_gain;
  clip.m_slots = {slot};
  ASSERT_TRUE(montage._InstantiateEffects(false));
  ASSERT_TRUE(clip.m_slots[0].instance);
  TVstShell* const shell = clip.m_slots[0].instance->Shell();
  ASSERT_TRUE(shell);
  TVst3Plugin& gain = *shell->instance->vst3;
  ASSERT_TRUE(gain.EnsureController());
  // -24 .. +12 dB: -6 dB is half way.
  gain.SetParameter(QByteArray::number(Gain::kGainId), 0.5);
  ASSERT_TRUE(gain.SetupProcessing(kRate, 2048, 2));
  ASSERT_TRUE(gain.FlushParameterChanges());
  QString const path = Path("gain.mon");
  ASSERT_TRUE(Save(montage, path));
  m_montages.clear();

  TMontage* const opened = Reopen(path);
  ASSERT_TRUE(opened);
  ASSERT_EQ(ClipOf(*opened).m_slots.size(), 1u);
  ASSERT_TRUE(opened->_InstantiateEffects(false));
  ASSERT_TRUE(ClipOf(*opened).m_slots[0].instance);
  QString const rendered = StreamToWav(*opened, "rendered.wav");
  double const ours = RmsOf(rendered);
  double const theirs = RmsOf(source);
  ASSERT_GT(theirs, 0.1);
  EXPECT_NEAR(ours / theirs, 0.501, 0.0005);
}
