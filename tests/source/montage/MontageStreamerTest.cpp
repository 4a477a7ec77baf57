// The montage streamer against sox: clips at their positions, tracks and overlaps summed, mutes and
// envelopes, mid/side pairs decoded, the end of the stream, pulls that allocate nothing, and an error
// on the pull thread that reaches the user once, on the main thread, without the montage held.
#include "source/montage/MontageStreamer.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "source/AudioEngine/AllocationHooks.h"
#include "tests/source/AudioEngine/DelayElement.h"

#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/waveeditor/support/EditFixture.h"

#include <QProcess>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace montage_test;

namespace
{
constexpr int kRate = 44100;

// A media whose every read fails, as a damaged file would.
class TFailingMedia : public TAbstractMedia
{
public:
  frame_t GetMediaLength(int) const override { return 10 * kRate; }
  int ReadSamplesAt(frame_t, int, uint64_t, float**, int) override
  {
    ++reads;
    throw TException(u"The file could not be read.");
  }
  std::atomic<int> reads{0};
};

class MontageStreamerTest : public EditFixture
{
protected:
  MontageStreamerTest() { SetApplicationDocManager(&m_manager); }
  ~MontageStreamerTest() override { SetApplicationDocManager(nullptr); }

  std::unique_ptr<TMontage> NewMontage(int channels = 2)
  {
    auto montage = std::make_unique<TMontage>(&m_manager);
    montage->m_sampleRate = kRate;
    montage->Set(channels, channels == 1 ? 1 : 3, 0, TChannelSet::TypeForCount(channels));
    return montage;
  }

  // A playback streamer over 0 .. the end of the last clip, prepared.
  static std::unique_ptr<TMontageStreamer> Stream(TMontage& montage, bool envelopesOff = false)
  {
    TSampleReadOptions options;
    options.flags = kMontagePlaybackReadFlags;
    frame_t const end = montage.GetEndOfLastClip(true);
    auto streamer = std::make_unique<TMontageStreamer>(&montage, options, TFrameRange{0, end - 1}, false,
                                                       nullptr, -1, envelopesOff);
    streamer->SetRange(0, end, false, false, 0);
    streamer->Prepare();
    return streamer;
  }

  // Every frame, pulled in blocks of the size until a pull answers 0.
  static TPlanar PullAll(TMontageStreamer& streamer, int block)
  {
    TPlanar out(2);
    std::vector<float> rows[2] = {std::vector<float>(size_t(block)), std::vector<float>(size_t(block))};
    float* pointers[2] = {rows[0].data(), rows[1].data()};
    for (int k; (k = streamer.ReadSamples(pointers, 0, block, nullptr, false, false, 0, false, nullptr)) > 0;)
      for (int c = 0; c < 2; ++c)
        out[size_t(c)].insert(out[size_t(c)].end(), rows[c].begin(), rows[c].begin() + k);
    return out;
  }

  // The samples as a 32-bit float stereo WAV.
  QString WriteFloat(TPlanar const& samples, QString const& name)
  {
    QByteArray bytes;
    for (size_t i = 0; i < samples[0].size(); ++i)
      for (int c = 0; c < 2; ++c)
        bytes.append(reinterpret_cast<char const*>(&samples[size_t(c)][i]), 4);
    QString const path = Path(name);
    EXPECT_TRUE(
        RunTool("sox",
                {"-t", "f32", "-r", QString::number(kRate), "-c", "2", "-", "-e", "floating-point", path},
                bytes)
            .Ok());
    return path;
  }

  // sox's "Pk lev dB" of reference minus ours: "-inf" when they are the same.
  static QString DifferencePeak(QString const& reference, QString const& ours)
  {
    QProcess sox;
    sox.start("sox", {"-m", "-v", "1", reference, "-v", "-1", ours, "-n", "stats"});
    sox.waitForFinished(120000);
    for (QString const& line : QString::fromUtf8(sox.readAllStandardError()).split('\n'))
      if (line.startsWith("Pk lev dB"))
        return line.split(' ', Qt::SkipEmptyParts).last();
    return "no stats";
  }

  TDocManager m_manager;
};

struct TClipCase
{
  int file; // 0 a.wav, 1 b.wav
  int track;
  frame_t start, sourceStart, sourceEnd;
  bool muted;
};

struct TMixCase
{
  char const* name;
  std::vector<TClipCase> clips;
  int mutedTrack; // -1 none
};

class MontageStreamerMixTest : public MontageStreamerTest, public ::testing::WithParamInterface<TMixCase>
{
};
} // namespace

// Each audible clip as sox cuts and pads it, all mixed by sox, against the stream pulled in blocks
// that do not divide the block size.
TEST_P(MontageStreamerMixTest, StreamEqualsTheSoxMixOfItsClips)
{
  TMixCase const& mix = GetParam();
  QString const files[2] = {StereoSource(kRate, "a.wav"),
                            Synth("b.wav", {"synth", "0.7", "sine", "300", "sine", "2000", "vol", "0.4"}, 2)};
  TWave* waves[2] = {&Open(files[0]), &Open(files[1])};
  auto montage = NewMontage();
  QStringList inputs;
  int index = 0;
  for (TClipCase const& c : mix.clips)
  {
    TClip* const clip = AddAudioClip(*montage, waves[c.file], c.track, c.start, c.sourceStart, c.sourceEnd);
    if (c.muted)
      clip->m_flags |= TClip::kMutedFlag;
    if (c.muted || c.track == mix.mutedTrack)
      continue;
    inputs << "-v"
           << "1"
           << Sox(files[c.file], QString("part%1.wav").arg(index++),
                  {"trim", QString("%1s").arg(c.sourceStart),
                   QString("%1s").arg(c.sourceEnd - c.sourceStart + 1), "pad", QString("%1s").arg(c.start)});
  }
  if (mix.mutedTrack >= 0)
    montage->GetTrack(mix.mutedTrack)->m_muted = true;
  QString reference = inputs[2];
  if (inputs.size() > 3)
    reference = SoxRaw(QStringList{"-m"} << inputs << "-b"
                                         << "32"
                                         << "-e"
                                         << "floating-point" << Path("ref.wav"));

  auto streamer = Stream(*montage);
  TPlanar const out = PullAll(*streamer, 1000);
  EXPECT_EQ(frame_t(out[0].size()), montage->GetEndOfLastClip(true));
  EXPECT_EQ("-inf", DifferencePeak(reference, WriteFloat(out, "out.wav")).toStdString());
  // After the end every pull answers 0, and so does a pull of nothing.
  float row[2][16];
  float* pointers[2] = {row[0], row[1]};
  EXPECT_EQ(0, streamer->ReadSamples(pointers, 0, 16, nullptr, false, false, 0, false, nullptr));
  EXPECT_EQ(0, streamer->ReadSamples(pointers, 0, 0, nullptr, false, false, 0, false, nullptr));
}

INSTANTIATE_TEST_SUITE_P(
    Montages, MontageStreamerMixTest,
    ::testing::Values(
        TMixCase{"OneClipAtAnOddPosition", {{0, 0, 30001, 0, kRate - 1, false}}, -1},
        TMixCase{"PartOfTheSource", {{0, 0, 5000, 12345, 30000, false}}, -1},
        TMixCase{"TwoTracks", {{0, 0, 0, 0, kRate - 1, false}, {1, 1, 7777, 0, 30869, false}}, -1},
        TMixCase{"OverlapOnOneTrack", {{0, 0, 0, 0, kRate - 1, false}, {1, 0, 20000, 100, 29000, false}}, -1},
        TMixCase{"MutedClipAndMutedTrack",
                 {{0, 0, 0, 0, kRate - 1, false},
                  {1, 0, 3000, 0, 20000, true},
                  {1, 1, 1000, 0, 30000, false},
                  {1, 2, 9000, 0, 30000, false}},
                 1}),
    [](::testing::TestParamInfo<TMixCase> const& info) { return std::string(info.param.name); });

// Clips of three long files on two tracks read through the one buffer of the stream: the mix stays
// exact against sox and equal pulls allocate nothing.
TEST_F(MontageStreamerTest, TheClipsOfAStreamReadThroughOneSharedBuffer)
{
  QString const files[3] = {StereoSource(8 * kRate, "a.wav"),
                            Synth("b.wav", {"synth", "8", "sine", "300", "sine", "2000", "vol", "0.4"}, 2),
                            Synth("c.wav", {"synth", "8", "square", "110", "sine", "550", "vol", "0.2"}, 2)};
  TWave* waves[3] = {&Open(files[0]), &Open(files[1]), &Open(files[2])};
  struct TPlaced
  {
    int file, track;
    frame_t start, sourceStart, sourceEnd;
  };
  TPlaced const placed[] = {{0, 0, 0, 0, 8 * kRate - 1},
                            {1, 0, 1000, 0, 7 * kRate},
                            {2, 1, 500, 100, 8 * kRate - 1},
                            {0, 1, 3000, 2 * kRate, 5 * kRate}};
  auto montage = NewMontage();
  QStringList mix{"-m"};
  int index = 0;
  for (TPlaced const& p : placed)
  {
    AddAudioClip(*montage, waves[p.file], p.track, p.start, p.sourceStart, p.sourceEnd);
    mix << "-v"
        << "1"
        << Sox(files[p.file], QString("part%1.wav").arg(index++),
               {"trim", QString("%1s").arg(p.sourceStart),
                QString("%1s").arg(p.sourceEnd - p.sourceStart + 1), "pad", QString("%1s").arg(p.start)});
  }
  QString const reference = SoxRaw(mix << "-b"
                                       << "32"
                                       << "-e"
                                       << "floating-point" << Path("ref.wav"));

  auto streamer = Stream(*montage);

  TPlanar out(2);
  std::vector<float> rows[2] = {std::vector<float>(4096), std::vector<float>(4096)};
  float* pointers[2] = {rows[0].data(), rows[1].data()};
  int pulls = 0;
  TAllocationCounter* counter = nullptr;
  std::unique_ptr<TAllocationCounter> counting;
  int k;
  while ((k = streamer->ReadSamples(pointers, 0, 4096, nullptr, false, false, 0, false, nullptr)) > 0)
  {
    ++pulls;
    for (int c = 0; c < 2; ++c)
      out[size_t(c)].insert(out[size_t(c)].end(), rows[c].begin(), rows[c].begin() + k);
    // From the third pull on every file is open and the outputs hold their full size.
    if (pulls == 3)
    {
      out[0].reserve(size_t(9 * kRate));
      out[1].reserve(size_t(9 * kRate));
      counting = std::make_unique<TAllocationCounter>();
      counter = counting.get();
    }
    if (pulls == 40 && counter)
    {
      EXPECT_EQ(0, counter->Count());
      counting.reset();
      counter = nullptr;
    }
  }
  counting.reset();
  EXPECT_EQ(frame_t(out[0].size()), montage->GetEndOfLastClip(true));
  // sox sums four inputs in its 32-bit integers: at most its last bit (-186.6 dB) apart.
  QString const peak = DifferencePeak(reference, WriteFloat(out, "out.wav"));
  EXPECT_TRUE(peak == "-inf" || peak.toDouble() < -180.0) << peak.toStdString();
}

TEST_F(MontageStreamerTest, EnvelopesOffPlaysTheSourceUnfaded)
{
  QString const file = StereoSource(20000);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  TClip* const clip = AddAudioClip(*montage, &wave, 0, 0, 0, 19999);
  clip->EnsureLevelEnvelope(false, false);
  clip->SetFadeInLength(4000, true, nullptr, 0);
  clip->m_envelopes.UpdateCurves();
  TPlanar const source = FileSamples(file);

  auto off = Stream(*montage, true);
  EXPECT_EQ(source, PullAll(*off, 2048));
  off.reset();
  auto on = Stream(*montage);
  TPlanar const faded = PullAll(*on, 2048);
  ASSERT_EQ(faded[0].size(), source[0].size());
  // The fade starts silent and leaves the source as it was after its end.
  EXPECT_EQ(0.0f, faded[0][0]);
  EXPECT_NE(source[0][100], faded[0][100]);
  EXPECT_EQ(source[0][10000], faded[0][10000]);
}

// A stereo file on a mid track and the same clip on the side track below gives the file back; a
// muted side leaves the mid signal (L + R) / 2 on both channels.
TEST_F(MontageStreamerTest, MidAndSideTracksDecodeTheFile)
{
  QString const file = StereoSource(10000);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  AddAudioClip(*montage, &wave, 0, 0, 0, 9999);
  AddAudioClip(*montage, &wave, 1, 0, 0, 9999);
  montage->GetTrack(0)->m_midSideLink = 4;
  montage->GetTrack(1)->m_midSideLink = 5;
  TPlanar const source = FileSamples(file);
  EXPECT_EQ(source, PullAll(*Stream(*montage), 1500));

  montage->GetTrack(1)->m_muted = true;
  TPlanar const mid = PullAll(*Stream(*montage), 1500);
  ASSERT_EQ(mid[0].size(), source[0].size());
  for (size_t i = 0; i < source[0].size(); ++i)
  {
    float const expected = (source[0][i] + source[1][i]) * 0.5f;
    ASSERT_EQ(expected, mid[0][i]) << i;
    ASSERT_EQ(expected, mid[1][i]) << i;
  }
}

// A clip of inverted phase is sox's "vol -1" of its part; summed with the same clip not inverted it
// is silence.
TEST_F(MontageStreamerTest, APhaseInvertedClipPlaysItsSourceNegated)
{
  QString const file = StereoSource(kRate, "a.wav");
  TWave& wave = Open(file);
  auto montage = NewMontage();
  TClip* const inverted = AddAudioClip(*montage, &wave, 0, 4321, 1000, 30000);
  inverted->m_flags |= TClip::kPhaseInvertedFlag;
  EXPECT_TRUE(inverted->IsPhaseInverted());
  QString const reference =
      Sox(file, "inverted.wav", {"trim", "1000s", "29001s", "vol", "-1", "pad", "4321s"});
  EXPECT_EQ("-inf",
            DifferencePeak(reference, WriteFloat(PullAll(*Stream(*montage), 1000), "out.wav")).toStdString());

  TClip* const upright = AddAudioClip(*montage, &wave, 1, 4321, 1000, 30000);
  EXPECT_FALSE(upright->IsPhaseInverted());
  TPlanar const sum = PullAll(*Stream(*montage), 2048);
  ASSERT_EQ(frame_t(sum[0].size()), montage->GetEndOfLastClip(true));
  for (int c = 0; c < 2; ++c)
    for (float const v : sum[size_t(c)])
      ASSERT_EQ(0.0f, v);
}

TEST_F(MontageStreamerTest, SetUpValuesOfAStream)
{
  auto mono = NewMontage(1);
  auto first = Stream(*mono);
  auto second = Stream(*mono);
  EXPECT_EQ(first->GetId() + 1, second->GetId());
  EXPECT_GE(first->GetId(), 1);
  EXPECT_EQ(0, first->GetLatency());
  EXPECT_EQ(second.get(), mono->GetActiveStreamer());
  second.reset();
  EXPECT_EQ(nullptr, mono->GetActiveStreamer());
}

TEST_F(MontageStreamerTest, EqualPullsAllocateNothing)
{
  TWave& wave = Open(StereoSource(5 * kRate));
  auto montage = NewMontage();
  AddAudioClip(*montage, &wave, 0, 100, 0, 5 * kRate - 1);
  AddAudioClip(*montage, &wave, 1, 3000, 500, 4 * kRate);
  // A plug-in on a track runs in the pull too.
  montage->GetTrack(1)->m_slots.resize(1);
  montage->GetTrack(1)->m_slots[0].instance = std::make_shared<TMontageVstPlugin>(
      TMontageVstPlugin::EVst2, "Delay",
      std::make_unique<TDelayElement>(nullptr, nullptr, TPluginRef("D", 64), 100), 2, 2, true);
  auto streamer = Stream(*montage);
  ASSERT_EQ(100, streamer->GetLatency());
  std::vector<float> rows[2] = {std::vector<float>(4096), std::vector<float>(4096)};
  float* pointers[2] = {rows[0].data(), rows[1].data()};
  for (int i = 0; i < 3; ++i)
    ASSERT_EQ(4096, streamer->ReadSamples(pointers, 0, 4096, nullptr, false, false, 0, false, nullptr));
  TAllocationCounter counter;
  for (int i = 0; i < 10; ++i)
    ASSERT_EQ(4096, streamer->ReadSamples(pointers, 0, 4096, nullptr, false, false, 0, false, nullptr));
  EXPECT_EQ(0, counter.Count());
}

// The pull on another thread answers -1 and leaves the montage free; the user hears of it once, when
// the main thread runs its messages.
TEST_F(MontageStreamerTest, AnErrorOnThePullThreadIsPostedOnceToTheMainThread)
{
  TFailingMedia media;
  auto montage = NewMontage();
  AddAudioClip(*montage, &media, 0, 0, 0, kRate);
  auto streamer = Stream(*montage);
  std::vector<int> results;
  bool freeAfter = false;
  std::thread pull(
      [&]
      {
        std::vector<float> rows[2] = {std::vector<float>(2048), std::vector<float>(2048)};
        float* pointers[2] = {rows[0].data(), rows[1].data()};
        for (int i = 0; i < 3; ++i)
          results.push_back(
              streamer->ReadSamples(pointers, 0, 2048, nullptr, false, false, 0, false, nullptr));
      });
  pull.join();
  std::thread probe(
      [&]
      {
        freeAfter = montage->GetCriticalSection().TryLock();
        if (freeAfter)
          montage->GetCriticalSection().Unlock();
      });
  probe.join();
  EXPECT_EQ((std::vector<int>{-1, -1, -1}), results);
  EXPECT_TRUE(freeAfter);
  EXPECT_TRUE(s_messages.isEmpty());
  g_mainThreadVitalMessageManager.ExecuteAll();
  EXPECT_EQ(QStringList{"The file could not be read."}, s_messages);
}

// Playback keeps one peak record per block, per track the largest absolute sample, taken out in order
// once the delivered frames have passed it.
TEST_F(MontageStreamerTest, PeakRecordsFollowTheTracks)
{
  QString const file = Synth("dc.wav", {"synth", "4096s", "sine", "0", "dcshift", "0.25"}, 2);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  AddAudioClip(*montage, &wave, 1, 0, 0, 4095);
  auto streamer = Stream(*montage);
  std::vector<float> rows[2] = {std::vector<float>(2048), std::vector<float>(2048)};
  float* pointers[2] = {rows[0].data(), rows[1].data()};
  ASSERT_EQ(2048, streamer->ReadSamples(pointers, 0, 2048, nullptr, false, false, 0, false, nullptr));
  ASSERT_EQ(2048, streamer->ReadSamples(pointers, 0, 2048, nullptr, false, false, 0, false, nullptr));
  std::vector<float> peaks;
  ASSERT_TRUE(streamer->TakePeakRecord(1, peaks));
  ASSERT_EQ(size_t(2), peaks.size());
  EXPECT_EQ(0.0f, peaks[0]);
  EXPECT_NEAR(0.25f, peaks[1], 1e-6);
  // The second block's record is due only once the first block has been played.
  EXPECT_FALSE(streamer->TakePeakRecord(2048, peaks));
  EXPECT_TRUE(streamer->TakePeakRecord(2049, peaks));
  EXPECT_FALSE(streamer->TakePeakRecord(1 << 30, peaks));
}

// A render takes the clips that were audible when it began; a track unmuted while it runs joins it
// from the next block on.
TEST_F(MontageStreamerTest, ATrackUnmutedDuringARenderJoinsIt)
{
  QString const file = StereoSource(8192);
  TWave& wave = Open(file);
  auto montage = NewMontage();
  AddAudioClip(*montage, &wave, 0, 0, 0, 8191);
  AddAudioClip(*montage, &wave, 1, 0, 0, 8191);
  montage->GetTrack(1)->SetMute(true, false);
  TSampleReadOptions options;
  options.flags = kMontageRenderReadFlags;
  TMontageStreamer streamer(montage.get(), options, TFrameRange{0, 8191}, false, nullptr, -1, false);
  streamer.SetRange(0, 8192, false, false, 0);
  streamer.Prepare();
  TPlanar const source = FileSamples(file);
  std::vector<float> rows[2] = {std::vector<float>(4096), std::vector<float>(4096)};
  float* pointers[2] = {rows[0].data(), rows[1].data()};
  ASSERT_EQ(4096, streamer.ReadSamples(pointers, 0, 4096, nullptr, false, false, 0, false, nullptr));
  EXPECT_EQ(source[0][4000], rows[0][4000]);
  montage->GetTrack(1)->SetMute(false, false);
  ASSERT_EQ(4096, streamer.ReadSamples(pointers, 0, 4096, nullptr, false, false, 0, false, nullptr));
  EXPECT_EQ(source[0][8000] * 2, rows[0][8000 - 4096]);
}
