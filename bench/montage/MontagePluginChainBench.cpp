// A montage of 8 stereo tracks, each with a 60 s clip whose chain holds the VST3 Gain (the test
// module TestGain.vst3, at 0 dB) and a Debian VST2 effect (dpf-plugins-vst's 3 Band EQ), streamed
// offline at 44.1 kHz in pulls of 5000 frames by the montage streamer; against the same montage
// without plug-ins streamed alike plus direct calls of the plug-ins' process functions (a Gain
// processor of the module's class made here, the clips' own EQ instances: IAudioProcessor::process,
// processReplacing) over the same buffers in the same 2048-frame pieces.
// Both sides run in every round of this process; the median ratio of process CPU time and its spread
// are reported (target: at most 1.3x).
#include "bench/support/BenchStatistics.h"
#include "bench/support/OffscreenApplication.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/tolvarine/Vst2Abi.h"
#include "platform/tolvarine/Vst3Interfaces.h"
#include "source/AudioEngine/TAudioEngine.h"
#include "source/PlugIns/PluginFramework.h"
#include "source/PlugIns/vst3set/Gain.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/montage/MediaFileLinks.h"
#include "source/montage/MontageStreamer.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/vst/TVst3Plugin.h"
#include "source/vst/TVstInstance.h"
#include "source/vst/VSTWrapper.h"
#include "source/vst/VstModules.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{
// An absolute path, unlike the Gain's, which comes from the build's test plug-in folder. The
// benchmark skips itself when this module is absent.
char const* const kEqModule = "/usr/lib/vst/3BandEQ-vst.so";
constexpr int kTracks = 8;
constexpr int kRate = 44100;
constexpr int kSeconds = 60;
// Not a multiple of kPiece, so a full pull splits unevenly: 5000 = 2048 + 2048 + 904 frames.
constexpr int kPull = 5000;
constexpr int kPiece = 2048;

// User plus system time of the whole process. RUSAGE_SELF covers every thread, so work that a
// streamer hands to other threads is counted too, while time spent waiting is not.
double CpuSeconds()
{
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Redirects setting files and folders below root, whatever the int argument says. Set root before
// installing the framework: with an empty root the paths would start at the file system's "/".
class TRootFramework : public THeadlessPluginFramework
{
public:
  TFileName GetSettingFile(QString const& relativePath, int) override
  {
    return TFileName(root + QLatin1Char('/') + relativePath);
  }
  TFileName GetSettingPath(int) override { return TFileName(root + QLatin1Char('/')); }
  QString root;
};

// Builds a montage with one clip of the whole wave per track and a copy of the chain in each clip.
// Answers nullptr if a track cannot be inserted or the effects cannot be instantiated. The clips
// refer to the wave without owning it here, so the caller keeps it alive longer than the montage.
std::unique_ptr<TMontage> MakeMontage(TDocManager& manager, TWave* wave,
                                      std::vector<TPluginSlot> const& chain)
{
  TSamplePattern pattern(EFormatInt16, 2, true, kRate);
  pattern.SetNumChannels(2, 0, 0);
  auto montage = std::make_unique<TMontage>(pattern, 0, "bench", &manager);
  int32_t const dispatching[2][2] = {{0, -1}, {1, -1}};
  // Starts at 1 because the code relies on track 0 being there once the montage is constructed;
  // the loop below puts a clip on it too.
  for (int t = 1; t < kTracks; ++t)
    if (!montage->InsertNewTrack(t, 2, 0, dispatching))
      return nullptr;
  // The source range includes its last frame, hence the -1: 60 s at 44100 Hz are 2,646,000 frames,
  // numbered 0 to 2,645,999.
  for (int t = 0; t < kTracks; ++t)
    montage->CreateClip(t, TMediaReference(static_cast<TAbstractMedia*>(wave)), QStringLiteral("Clip"), 3,
                        TFrameRange{0, wave->GetLength() - 1}, 0, false, true);
  for (TClip* clip : montage->GetClips())
    clip->m_slots = chain;
  // The slots have to be filled before this call, which makes their instances. An empty chain
  // skips it, so the bare montage does not depend on any plug-in.
  if (!chain.empty() && !montage->_InstantiateEffects(false))
    return nullptr;
  return montage;
}

// Pulls the whole montage in blocks of kPull frames; answers the frames read.
int64_t Stream(TMontageStreamer& streamer, float** rows)
{
  int64_t frames = 0;
  // Zero or a negative result ends the loop, so a read that fails looks like the end of the
  // montage; the caller compares the two sides' frame counts. Each row needs room for kPull
  // frames, and each pull reuses the same rows.
  for (int k; (k = streamer.ReadSamples(rows, 0, kPull, nullptr, false, false, 0, false, nullptr)) > 0;)
    frames += k;
  return frames;
}

std::unique_ptr<TMontageStreamer> MakeStreamer(TMontage& montage)
{
  TSampleReadOptions options;
  options.flags = kMontagePlaybackReadFlags;
  // The constructor takes a range that includes its last frame (end - 1), while SetRange takes end
  // itself. The streamer works on the caller's montage, which must outlive it.
  frame_t const end = montage.GetEndOfLastClip(true);
  auto streamer = std::make_unique<TMontageStreamer>(&montage, options, TFrameRange{0, end - 1}, false,
                                                     nullptr, -1, false);
  streamer->SetRange(0, end, false, false, 0);
  streamer->Prepare();
  return streamer;
}

// One clip's plug-ins as their own process functions see them.
struct TDirectChain
{
  // Both pointers are borrowed: gain from a TDirectGain, eq from a clip's instance in the montage
  // with plug-ins. They are valid only as long as those owners live.
  Tolvarine::Vst::IAudioProcessor* gain = nullptr;
  Tolvarine::Vst2::AEffect* eq = nullptr;
};

// A processor of the module's Gain class, set up as the host sets up the clips' (offline, stereo, the
// montage's rate): the reference calls its process function directly.
struct TDirectGain
{
  // Leaves ready false if any step fails; only a ready object may be used for processing. The
  // destructor copes with a set-up that stopped half way.
  TDirectGain()
  {
    using namespace Tolvarine::Vst;
    processor = static_cast<IAudioProcessor*>(Gain::TGainProcessor::Create(nullptr));
    void* object = nullptr;
    if (processor->queryInterface(IComponent::iid.data, &object) != Tolvarine::kResultOk || !object)
      return;
    component = static_cast<IComponent*>(object);
    // kPiece is the largest block announced to the processor, so no process call may carry more
    // than 2048 frames.
    ProcessSetup setup{2, kSample32, kPiece, double(kRate)};
    SpeakerArrangement stereo = 3;
    // The order matters: buses and set-up are settled while the component is still inactive, and
    // activation comes last. The && chain stops at the first refusal, so no later step runs on a
    // half-prepared processor.
    ready = component->initialize(nullptr) == Tolvarine::kResultOk &&
            processor->setBusArrangements(&stereo, 1, &stereo, 1) == Tolvarine::kResultOk &&
            processor->setupProcessing(setup) == Tolvarine::kResultOk &&
            component->setActive(true) == Tolvarine::kResultOk;
    if (ready)
      processor->setProcessing(true);
  }
  // Undoes the set-up in reverse: processing off, inactive, terminate, then release. The processor
  // and the component obtained by queryInterface each hold a reference, so each gets its own
  // release.
  ~TDirectGain()
  {
    if (component)
    {
      if (ready)
      {
        processor->setProcessing(false);
        component->setActive(false);
      }
      component->terminate();
      component->release();
    }
    processor->release();
  }
  // A copy would release the same two interfaces a second time.
  TDirectGain(TDirectGain const&) = delete;
  TDirectGain& operator=(TDirectGain const&) = delete;

  Tolvarine::Vst::IAudioProcessor* processor = nullptr;
  Tolvarine::Vst::IComponent* component = nullptr;
  bool ready = false;
};

TVstShell* ShellOf(TPluginSlot const& slot)
{
  return slot.instance ? slot.instance->Shell() : nullptr;
}

// Prepares the source, engine and both montages once, then times both sides in each round. Every
// exit after g_audioEngine is replaced has to put the previous engine back, because the new one is
// a local of this function.
void BM_MontagePluginChain(benchmark::State& state)
{
  EnsureOffscreenApplication();
  QString const gainPath = QStringLiteral(VARNELO_TEST_PLUGINS_DIR "/TestGain.vst3");
  if (!QFileInfo::exists(gainPath))
  {
    state.SkipWithError("TestGain.vst3 not built");
    return;
  }
  if (!QFileInfo::exists(QString::fromLatin1(kEqModule)))
  {
    state.SkipWithError("skipped: package dpf-plugins-vst missing");
    return;
  }
  // Holds the generated wave and the settings folder. Declared before the objects that use them,
  // it is destroyed after them, and its contents go with it.
  QTemporaryDir folder;
  QString const source = folder.filePath("source.wav");
  // Blocks until sox ends. A sox that cannot be started or that crashes gives a negative code, so
  // the test against 0 covers those cases as well as sox's own errors.
  if (QProcess::execute("sox", {"-n", "-r", QString::number(kRate), "-c", "2", "-b", "16", source, "synth",
                                QString::number(kSeconds), "sine", "440", "vol", "0.5"}) != 0)
  {
    state.SkipWithError("sox could not make the source");
    return;
  }
  TRootFramework framework;
  framework.root = folder.filePath("settings");
  TScopedPluginFramework const scopedFramework(&framework);
  TAudioEngine engine;
  TAudioEngine* const previousEngine = g_audioEngine;
  g_audioEngine = &engine;
  char cid[40] = {};
  Gain::kProcessorCid.toRegistryString(cid);
  TPluginRef const gainRef = TPluginRef::Create(QStringLiteral("Gain"), 5, QByteArray(cid));
  TPluginRef const eqRef = TPluginRef::Create(QStringLiteral("3 Band EQ"), 7, QByteArray());
  // The chain's slots carry these same refs further down, so both plug-ins have to be registered
  // before MakeMontage instantiates the effects.
  engine.RegisterVstPlugin(gainRef, gainPath, QStringLiteral("Tolvarine"), QString(), QString(), false, false,
                           &CreateVstElement, &CreateVstOpcodes);
  engine.RegisterVstPlugin(eqRef, QString::fromLatin1(kEqModule), QStringLiteral("DISTRHO"), QString(),
                           QString(), false, false, &CreateVstElement, &CreateVstOpcodes);

  TDocManager manager;
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(source), &isNew, false, true);
  if (!file)
  {
    state.SkipWithError("the source could not be opened");
    g_audioEngine = previousEngine;
    return;
  }
  auto wave = std::make_unique<TWave>(file, TFileName(), true, TWaveMementoRef());
  std::vector<TPluginSlot> chain(2);
  chain[0].pluginRef = gainRef;
  chain[1].pluginRef = eqRef;
  // Both montages play the one wave, so the chain is the only difference between the two streams.
  std::unique_ptr<TMontage> withPlugins = MakeMontage(manager, wave.get(), chain);
  std::unique_ptr<TMontage> bare = MakeMontage(manager, wave.get(), {});
  std::vector<TDirectChain> direct;
  std::vector<std::unique_ptr<TDirectGain>> gains;
  // A failed montage gives no clips and therefore no direct chains, which the count check below
  // turns into the error exit.
  std::vector<TClip*> const clips = withPlugins ? withPlugins->GetClips() : std::vector<TClip*>();
  for (TClip* clip : clips)
  {
    TVstShell* const gain = clip->m_slots.size() == 2 ? ShellOf(clip->m_slots[0]) : nullptr;
    TVstShell* const eq = clip->m_slots.size() == 2 ? ShellOf(clip->m_slots[1]) : nullptr;
    if (!gain || !gain->instance || !gain->instance->vst3 || !eq || !eq->GetEffect())
      continue;
    // Held by pointer because TDirectGain cannot be copied, and so that growing the vector does
    // not move the processors that direct points to.
    gains.push_back(std::make_unique<TDirectGain>());
    if (gains.back()->ready)
      direct.push_back({gains.back()->processor, eq->GetEffect()});
  }
  // One check for every failure above: a clip that lacks a usable plug-in was passed over, so
  // fewer than eight chains remain.
  if (!bare || direct.size() != size_t(kTracks))
  {
    state.SkipWithError("the plug-ins could not be instantiated");
    withPlugins.reset();
    bare.reset();
    CleanupVstDlls();
    g_audioEngine = previousEngine;
    return;
  }

  std::vector<float> out[2] = {std::vector<float>(kPull), std::vector<float>(kPull)};
  float* outRows[2] = {out[0].data(), out[1].data()};
  // The reference's per-clip buffers: the clip's input, the Gain's output, the EQ's output.
  std::vector<float> work[3][2];
  float* workRows[3][2];
  for (int b = 0; b < 3; ++b)
    for (int c = 0; c < 2; ++c)
    {
      // Sized for a whole pull, since the pieces are addressed by their offset within it. Only the
      // input buffer keeps the constant 0.25; the other two receive the plug-ins' output.
      work[b][c].assign(kPull, 0.25f);
      workRows[b][c] = work[b][c].data();
    }
  // The channel pointers given here are replaced before each process call.
  Tolvarine::Vst::AudioBusBuffers gainIn{2, 0, {workRows[0]}};
  Tolvarine::Vst::AudioBusBuffers gainOut{2, 0, {workRows[1]}};
  Tolvarine::Vst::ProcessData data{};
  data.processMode = 2;
  data.symbolicSampleSize = 0;
  data.numInputs = 1;
  data.numOutputs = 1;
  data.inputs = &gainIn;
  data.outputs = &gainOut;

  std::vector<double> ratios;
  double oursCpu = 0;
  double referenceCpu = 0;
  int64_t frames = 0;
  for (auto _ : state)
  {
    for (int round = 0; round < bench::Rounds(); ++round)
    {
      // Made anew each round, since a round reads its streamer to the end, and prepared before the
      // clock starts, so that preparation counts for neither side.
      std::unique_ptr<TMontageStreamer> ours = MakeStreamer(*withPlugins);
      std::unique_ptr<TMontageStreamer> reference = MakeStreamer(*bare);

      // Each side goes first in every other round, so that neither gains from the other's caches.
      double oursRound = 0;
      double bareRound = 0;
      double directRound = 0;
      int64_t bareFrames = 0;
      auto const runOurs = [&]
      {
        double const before = CpuSeconds();
        frames = Stream(*ours, outRows);
        oursRound = CpuSeconds() - before;
      };
      // Streams the bare montage, then makes the plug-in calls for as many frames as it delivered.
      // The EQ instances are the same ones that runOurs drives through the clips, so the two runs
      // must follow one another and not overlap.
      auto const runReference = [&]
      {
        double const before = CpuSeconds();
        bareFrames = Stream(*reference, outRows);
        double const streamed = CpuSeconds();
        // Repeats the streamer's pull pattern: 2,646,000 frames make 529 full pulls and a last one
        // of 1000 frames, which fits in a single piece.
        for (int64_t done = 0; done < bareFrames; done += kPull)
        {
          int const pull = int(std::min<int64_t>(kPull, bareFrames - done));
          for (TDirectChain const& clip : direct)
            for (int at = 0; at < pull; at += kPiece)
            {
              // Within a full pull, at takes the values 0, 2048 and 4096, and the pieces are 2048,
              // 2048 and 904 frames.
              int const piece = std::min(kPiece, pull - at);
              float* in[2] = {workRows[0][0] + at, workRows[0][1] + at};
              // The Gain writes here and the EQ reads from here, which chains the two as in the
              // clip.
              float* mid[2] = {workRows[1][0] + at, workRows[1][1] + at};
              float* eqOut[2] = {workRows[2][0] + at, workRows[2][1] + at};
              // These arrays live for one piece only, so the bus buffers must be pointed at the
              // new ones before process runs.
              gainIn.channelBuffers32 = in;
              gainOut.channelBuffers32 = mid;
              data.numSamples = piece;
              clip.gain->process(data);
              clip.eq->processReplacing(clip.eq, mid, eqOut, piece);
            }
        }
        bareRound = streamed - before;
        directRound = CpuSeconds() - streamed;
      };
      if (round % 2 == 0)
      {
        runOurs();
        runReference();
      }
      else
      {
        runReference();
        runOurs();
      }
      // Reading a result of each side keeps the compiler from dropping work whose output is
      // otherwise unused.
      benchmark::DoNotOptimize(out[0][0]);
      benchmark::DoNotOptimize(work[2][0][0]);
      // A ratio is meaningful only over equal lengths, so a stream that ended early stops the
      // rounds before its ratio is recorded.
      if (frames != bareFrames)
      {
        state.SkipWithError("the two montages streamed different lengths");
        break;
      }
      // Overwritten each round, so after the loop both hold the last round's times, whereas ratios
      // keeps every round.
      oursCpu = oursRound;
      referenceCpu = bareRound + directRound;
      // For example, 1.2 s for ours against 0.8 s streaming plus 0.2 s of direct calls gives 1.2.
      ratios.push_back(oursCpu / referenceCpu);
      std::printf(
          "round %d: ours %.3f s, reference %.3f s (bare stream %.3f s, direct calls %.3f s), ratio %.3f\n",
          round, oursCpu, referenceCpu, bareRound, directRound, ratios.back());
    }
  }
  // Taken from the last round, as are the two CPU times divided by it: 2,646,000 frames at 44100
  // Hz are 60 s.
  double const audioSeconds = double(frames) / kRate;
  state.counters["ratio_median"] = bench::Median(ratios);
  // min_element on an empty vector answers its end, which must not be dereferenced.
  state.counters["ratio_min"] = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_max"] = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
  state.counters["ours_cpu_s_per_audio_s"] = oursCpu / audioSeconds;
  state.counters["reference_cpu_s_per_audio_s"] = referenceCpu / audioSeconds;
  state.counters["load"] = bench::Load();
  std::printf("ratio median %.3f (min %.3f, max %.3f) over %zu rounds; target at most 1.3\n",
              bench::Median(ratios), state.counters["ratio_min"].value, state.counters["ratio_max"].value,
              ratios.size());

  // The montages go first, since their clips refer to the wave and hold the plug-in instances; the
  // wave and the modules follow. The engine stays installed until all of that is done.
  withPlugins.reset();
  bare.reset();
  wave.reset();
  CleanupVstDlls();
  g_audioEngine = previousEngine;
}
// The rounds repeat inside the single iteration, so the source, the plug-ins and the montages are
// made just once.
BENCHMARK(BM_MontagePluginChain)->Unit(benchmark::kSecond)->Iterations(1);
} // namespace
