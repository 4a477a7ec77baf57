// A montage of two tracks played through its play entry, the playback engine and the Master Section
// to the pumped null device: the device plays the sox mix of the two files sample for sample, and a
// range played three times comes back three times, back to back.
#include "source/transport/PlaybackTestSupport.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/mastersection/TMasterSection.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/waveeditor/support/SoxWave.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace montage_test;

namespace
{
constexpr int kRate = 44100;

class MontageOnNullDeviceTest : public PlaybackEngineFixture
{
protected:
  void SetUp() override
  {
    SetApplicationDocManager(&m_manager);
    m_engine = StartPumpedPlayback();
    CreatePlaybackCommandThread();
    ASSERT_TRUE(EnsureAudioDevice(nullptr));
    StartPlaybackThreads();
    if (!g_audioEngine)
      g_audioEngine = new TAudioEngine();
    CreateMasterSection();
    ASSERT_NE(nullptr, g_masterSection);
    g_playThroughMasterSection = true;
  }
  void TearDown() override
  {
    m_montage.reset();
    m_waves.clear();
    DeleteCondemnedAudioFiles();
    EndPlaybackCommandThread();
    EXPECT_TRUE(g_audioEngine->ReleaseMasterSection());
    delete m_engine;
    g_mainThreadVitalMessageManager.ExecuteAll();
    SetApplicationDocManager(nullptr);
    DeviceEngineFixture::TearDown();
  }

  // sox -n <name> with the effects: 24-bit stereo at 44100 Hz.
  QString Synth(QString const& name, QStringList const& effects)
  {
    QString const path = FilePath(name.toUtf8().constData());
    EXPECT_TRUE(
        RunTool("sox", QStringList{"-r", "44100", "-n", "-b", "24", "-c", "2", path} << effects).Ok());
    return path;
  }
  TWave* Open(QString const& path)
  {
    m_waves.push_back(OpenDocument(path));
    return m_waves.back().get();
  }

  // The play type through the montage's entry on another thread, the device pumped meanwhile, then
  // pumped until playback is over.
  bool PlayOut(int type, frame_t start, frame_t length, TPlayRegion const* region = nullptr)
  {
    std::atomic<int> started{-1};
    std::thread starter([&]
                        { started.store(m_montage->Play(true, type, start, length, nullptr, 0, region)); });
    while (started.load() < 0)
      PumpPlaybackWhenDue(*m_engine);
    starter.join();
    if (started.load() != 1)
      return false;
    PumpPlaybackUntil(*m_engine, [this] { return m_engine->IsPlaying(m_montage.get()); });
    bool const idle = PumpPlaybackUntil(*m_engine, [this] { return IsPlaybackIdle(*m_engine); });
    g_mainThreadVitalMessageManager.ExecuteAll();
    return idle;
  }
  // One channel of what the device played since the offset, from its first sound on.
  std::vector<float> Played(qint64 start, int channel)
  {
    std::vector<float> played = CapturedChannel(FilePath("played.raw"), start, channel);
    auto const first = std::find_if(played.begin(), played.end(), [](float v) { return v != 0.0f; });
    return std::vector<float>(first, played.end());
  }
  static std::vector<float> FileChannel(QString const& path, int channel)
  {
    TToolRun const tool = RunTool("sox", {path, "-t", "f32", "-"});
    EXPECT_TRUE(tool.Ok());
    QByteArray const& out = tool.out;
    std::vector<float> samples;
    float const* data = reinterpret_cast<float const*>(out.constData());
    for (size_t i = size_t(channel); i < size_t(out.size()) / 4; i += 2)
      samples.push_back(data[i]);
    return samples;
  }

  TDocManager m_manager;
  TPlaybackEngine* m_engine = nullptr;
  std::vector<std::unique_ptr<TWave>> m_waves;
  std::unique_ptr<TMontage> m_montage;
};
} // namespace

TEST_F(MontageOnNullDeviceTest, TwoTracksPlayAsTheSoxMixAndARangeLoopsThreeTimes)
{
  QString const a = Synth("a.wav", {"synth", "1", "sine", "440", "sine", "1000", "vol", "0.5"});
  QString const b = Synth("b.wav", {"synth", "0.6", "sine", "300", "sine", "2000", "vol", "0.4"});
  m_montage = std::make_unique<TMontage>(&m_manager);
  m_montage->m_sampleRate = kRate;
  m_montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  AddAudioClip(*m_montage, Open(a), 0, 0, 0, kRate - 1);
  AddAudioClip(*m_montage, Open(b), 1, 10000, 0, 26459);
  QString const padded = FilePath("bpad.wav");
  ASSERT_TRUE(RunTool("sox", {b, "-b", "24", padded, "pad", "10000s"}).Ok());
  QString const reference = FilePath("ref.wav");
  ASSERT_TRUE(
      RunTool("sox", {"-m", "-v", "1", a, "-v", "1", padded, "-e", "floating-point", "-b", "32", reference})
          .Ok());

  // A first playback brings the device up; what follows it is compared.
  ASSERT_TRUE(PlayOut(4, 0, 0));
  qint64 start = QFile(FilePath("played.raw")).size();
  ASSERT_TRUE(PlayOut(4, 0, 0));
  EXPECT_TRUE(m_engine->IsQueuePlayback());
  for (int channel = 0; channel < 2; ++channel)
  {
    std::vector<float> const expected = FileChannel(reference, channel);
    auto const first = std::find_if(expected.begin(), expected.end(), [](float v) { return v != 0.0f; });
    std::vector<float> const sounding(first, expected.end());
    std::vector<float> const played = Played(start, channel);
    ASSERT_GE(played.size(), sounding.size()) << channel;
    for (size_t k = 0; k < sounding.size(); ++k)
      ASSERT_EQ(sounding[k], played[k]) << "frame " << k << " channel " << channel;
  }

  // The transport bar's range 20000 .. 29999 with its loop set to three plays: the region it hands
  // over loops twice after the first pass.
  frame_t constexpr kFirst = 20000, kLength = 10000;
  TPlayRegion region;
  region.mode = 0;
  region.subMode = 8;
  region.skipMode = 0;
  region.loopCount = 3 - 1;
  region.start = kFirst;
  region.end = kFirst + kLength;
  region.fromTransportRange = 1;
  start = QFile(FilePath("played.raw")).size();
  ASSERT_TRUE(PlayOut(0, -1, 0, &region));
  std::vector<float> const expected = FileChannel(reference, 0);
  std::vector<float> const played = Played(start, 0);
  ASSERT_GE(played.size(), size_t(3 * kLength));
  for (int pass = 0; pass < 3; ++pass)
    for (frame_t k = 0; k < kLength; ++k)
      ASSERT_EQ(expected[size_t(kFirst + k)], played[size_t(pass * kLength + k)]) << pass << " " << k;
  // Nothing after the third pass.
  EXPECT_TRUE(std::all_of(played.begin() + 3 * kLength, played.end(), [](float v) { return v == 0.0f; }));
}
