// The loudness meta-normalizer: two pink-noise clips brought to equal loudness through the analysis
// passes the streamer measures (judged by libebur128), one undo step that restores them, the clip
// stage's edge cases on finders with known values, the report lines, the Master Section stage, a job
// that does not end that changes nothing, the preset's stored form, and the measurement unit's
// gathered spans on the pool against blocks on one thread.
#include "source/renderjobs/MetaNormalizerJob.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TTaskPool.h"
#include "platform/ambrel/ModernStyleColors.h"
#include "platform/ambrel/TDocManager.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/documents/base/LoudnessText.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/MontageStreamer.h"
#include "source/render/Loudness.h"
#include "source/render/LoudnessHelper.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TruePeak.h"
#include "tests/source/waveeditor/support/EditFixture.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

using namespace montage_test;

namespace
{
constexpr int kRate = 44100;

// The theme's disabled text: its text half-way (45 %) to its window colour.
QString DisabledTextColor()
{
  ModernStyleData const& style = GetModernStyleData();
  QColor const text = style.Color(EStyleText);
  QColor const window = style.Color(EStyleWindow);
  return QColor::fromRgbF(text.redF() * 0.45 + window.redF() * 0.55,
                          text.greenF() * 0.45 + window.greenF() * 0.55,
                          text.blueF() * 0.45 + window.blueF() * 0.55)
      .name();
}

double Db(double linear)
{
  return 20.0 * std::log10(linear);
}

// libebur128's integrated loudness of planar stereo.
double Ebur128Integrated(std::vector<float> const& left, std::vector<float> const& right)
{
  ebur128_state* state = ebur128_init(2, kRate, EBUR128_MODE_I);
  std::vector<float> interleaved(left.size() * 2);
  for (size_t i = 0; i < left.size(); ++i)
  {
    interleaved[2 * i] = left[i];
    interleaved[2 * i + 1] = right[i];
  }
  ebur128_add_frames_float(state, interleaved.data(), left.size());
  double loudness = 0.0;
  ebur128_loudness_global(state, &loudness);
  ebur128_destroy(&state);
  return loudness;
}

class MetaNormalizerTest : public EditFixture
{
protected:
  MetaNormalizerTest()
  {
    SetApplicationDocManager(&m_manager);
    // As at start-up: the streamer makes the clips' finders through the jobs' factory.
    InstallMontageMetaNormalizerOutput();
  }
  ~MetaNormalizerTest() override { SetApplicationDocManager(nullptr); }

  std::unique_ptr<TMontage> NewMontage()
  {
    auto montage = std::make_unique<TMontage>(&m_manager);
    montage->m_sampleRate = kRate;
    montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
    return montage;
  }

  // Stereo pink noise at the loudness (LUFS) as libebur128 reads it, from a fixed seed.
  QString PinkNoise(QString const& name, double lufs, bool reversed)
  {
    QString const raw = Path(name + ".raw.wav");
    EXPECT_TRUE(RunTool("sox", {"-R", "-r", QString::number(kRate), "-n", "-b", "24", "-c", "2", raw, "synth",
                                "8", "pinknoise", "vol", "0.1"})
                    .Ok());
    TPlanar const samples = FileSamples(raw);
    double const measured = Ebur128Integrated(samples[0], samples[1]);
    QStringList effects{"gain", QString::number(lufs - measured, 'f', 4)};
    if (reversed)
      effects << "reverse";
    QString const path = Path(name);
    EXPECT_TRUE(RunTool("sox", QStringList{raw, "-e", "floating-point", "-b", "32", path} << effects).Ok());
    return path;
  }

  // Every frame of the clip alone, as a render hears it.
  static TPlanar RenderClip(TMontage& montage, TClip* clip)
  {
    TSampleReadOptions options;
    options.flags = kMontageRenderReadFlags;
    TMontageStreamer streamer(&montage, options, TFrameRange{clip->m_start, clip->m_end}, false, clip, -1,
                              false);
    streamer.SetRange(clip->m_start, clip->m_end + 1, false, false, 0);
    streamer.Prepare();
    TPlanar out(2);
    std::vector<float> rows[2] = {std::vector<float>(2048), std::vector<float>(2048)};
    float* pointers[2] = {rows[0].data(), rows[1].data()};
    for (int k; (k = streamer.ReadSamples(pointers, 0, 2048, nullptr, false, false, 0, false, nullptr)) > 0;)
      for (int c = 0; c < 2; ++c)
        out[size_t(c)].insert(out[size_t(c)].end(), rows[c].begin(), rows[c].begin() + k);
    return out;
  }

  // The job's passes as its queue runs them: the analysis element at the end of each rendered pass
  // of the whole montage; stopAfter (>= 0) ends the queue after that many passes, as a cancel does.
  // The element's end message runs at once (main thread).
  static void RunJob(TMontage& montage, QSharedPointer<TMontageMetaNormalizerOpcodes> const& job,
                     int stopAfter = -1, bool cancelLast = false)
  {
    auto* block = new TBackgroundQueueOpcodes(job);
    {
      TMontageMetaNormalizerOutputPlugIn element(nullptr, nullptr, block->GetRef());
      int rate = kRate, channels = 2, reserved = 0, layout = 0;
      element.OnInsertElement(rate, channels, reserved, layout);
      int const passes = element.GetPassCount(0);
      for (int pass = 0; pass < passes; ++pass)
      {
        if (pass == stopAfter)
          break;
        element.OnStartProcessing(nullptr, 0);
        TSampleReadOptions options;
        options.flags = kMontageRenderReadFlags;
        frame_t const end = montage.GetEndOfLastClip(true);
        TMontageStreamer streamer(&montage, options, TFrameRange{0, end - 1}, false, nullptr, -1, false);
        streamer.SetRange(0, end, false, false, 0);
        streamer.Prepare(job.data());
        TElementBuffers buffers(kRate, 2048, 2, TElementBuffers::EInPlace);
        for (;;)
        {
          buffers.SetFrameCount(2048);
          int const k =
              streamer.ReadSamples(buffers.inPtrs, 0, 2048, nullptr, false, false, 0, false, nullptr);
          if (k <= 0)
            break;
          buffers.SetFrameCount(k);
          element.Process(&buffers, 0);
        }
        element.EndPass(cancelLast && pass == passes - 1);
      }
    }
    delete block;
  }

  TDocManager m_manager;
};

// Two clips at -20 and -26 LUFS, matched to the loudest: the second gains 6 dB, the first keeps its
// gain; one undo step puts both back exactly; afterwards libebur128 reads both renders alike.
TEST_F(MetaNormalizerTest, MatchLoudestClipEvensOutTwoPinkNoiseClips)
{
  TWave& loud = Open(PinkNoise("loud.wav", -20.0, false));
  TWave& quiet = Open(PinkNoise("quiet.wav", -26.0, true));
  auto montage = NewMontage();
  TClip* const a = AddAudioClip(*montage, &loud, 0, 0, 0, 8 * kRate - 1);
  TClip* const b = AddAudioClip(*montage, &quiet, 1, 3000, 0, 8 * kRate - 1);
  a->m_flags = b->m_flags = 0;
  float const gainsBefore[2] = {a->m_gain, b->m_gain};

  TMontageMetaNormalizerConfig settings;
  settings.m_clipStage.Mode = 1;
  auto job = CreateMontageMetaNormalizerJob(*montage, settings);
  RunJob(*montage, job);

  EXPECT_FLOAT_EQ(gainsBefore[0], a->m_gain);
  EXPECT_NEAR(6.0, Db(double(b->m_gain) / double(gainsBefore[1])), 0.05);
  EXPECT_FALSE(a->m_loudnessFinder);
  EXPECT_FALSE(b->m_loudnessFinder);
  TPlanar const renderA = RenderClip(*montage, a);
  TPlanar const renderB = RenderClip(*montage, b);
  EXPECT_NEAR(Ebur128Integrated(renderA[0], renderA[1]), Ebur128Integrated(renderB[0], renderB[1]), 0.1);

  TChiefOperator& history = montage->GetHistory();
  ASSERT_EQ(1, history.GetNumUndoableOperations());
  EXPECT_EQ("Meta Normalizing", history.GetUndoDescription(0).toStdString());
  ASSERT_TRUE(history.UndoOperation());
  EXPECT_EQ(gainsBefore[0], a->m_gain);
  EXPECT_EQ(gainsBefore[1], b->m_gain);
}

// A job that ends before its last pass, or whose last pass is cancelled, changes no clip and no
// Master Section gain, and its finders are gone.
TEST_F(MetaNormalizerTest, JobThatDoesNotEndChangesNothing)
{
  TWave& loud = Open(PinkNoise("loud.wav", -20.0, false));
  TWave& quiet = Open(PinkNoise("quiet.wav", -26.0, true));
  TMasterSection* const saved = g_masterSection;
  auto section = std::make_unique<TMasterSection>();
  g_masterSection = section.get();
  section->SetFormat(section->GetOutputRate(), 2, 3);
  for (int stopAfter : {1, -1})
  {
    SCOPED_TRACE(stopAfter);
    auto montage = NewMontage();
    TClip* const a = AddAudioClip(*montage, &loud, 0, 0, 0, 2 * kRate - 1);
    TClip* const b = AddAudioClip(*montage, &quiet, 1, 0, 0, 2 * kRate - 1);
    TMontageMetaNormalizerConfig settings;
    settings.m_masterStage.Active = true;
    settings.m_masterStage.Mode = 3;
    settings.log = true;
    auto job = CreateMontageMetaNormalizerJob(*montage, settings);
    RunJob(*montage, job, stopAfter, stopAfter < 0);
    EXPECT_EQ(1.0f, a->m_gain);
    EXPECT_EQ(1.0f, b->m_gain);
    EXPECT_EQ(1.0f, section->GetMaxMasterGain());
    EXPECT_EQ(0, montage->GetHistory().GetNumUndoableOperations());
    EXPECT_FALSE(a->m_loudnessFinder);
    EXPECT_FALSE(b->m_loudnessFinder);
  }
  g_masterSection = saved;
}

// Test only: the report is complete and shown by the dialog that reopens, but nothing changes.
TEST_F(MetaNormalizerTest, TestOnlyReportsAndChangesNothing)
{
  TWave& loud = Open(PinkNoise("loud.wav", -20.0, false));
  TWave& quiet = Open(PinkNoise("quiet.wav", -26.0, true));
  auto montage = NewMontage();
  montage->SetTitle("Two Clips");
  TClip* const a = AddAudioClip(*montage, &loud, 0, 0, 0, 2 * kRate - 1);
  TClip* const b = AddAudioClip(*montage, &quiet, 1, 0, 0, 2 * kRate - 1);
  a->m_name = "Loud";
  b->m_name = "Quiet";
  static QString s_title, s_html;
  static bool s_shown = true;
  SetMetaNormalizerReportWindow(
      [](QString const& title, QString const& html, bool show) -> QObject*
      {
        s_title = title;
        s_html = html;
        s_shown = show;
        return nullptr;
      });
  TMontageMetaNormalizerConfig settings;
  settings.tst = settings.log = true;
  auto job = CreateMontageMetaNormalizerJob(*montage, settings);
  RunJob(*montage, job);
  SetMetaNormalizerReportWindow(nullptr);
  EXPECT_EQ(1.0f, a->m_gain);
  EXPECT_EQ(1.0f, b->m_gain);
  EXPECT_EQ(0, montage->GetHistory().GetNumUndoableOperations());
  EXPECT_EQ("Two Clips - Loudness Meta-Normalizer Result", s_title.toStdString());
  EXPECT_FALSE(s_shown);
  QStringList const lines = s_html.split("<br>");
  ASSERT_EQ(5, lines.size()) << s_html.toStdString();
  EXPECT_EQ("<b>Clip Stage</b>", lines[0].toStdString());
  QString const link = GetModernStyleData().Color(EStyleAccent).name();
  EXPECT_TRUE(lines[1].contains(
      QString("obtained from <b>loudest</b> clip: \"<span style=\"color:%1\">Loud</span>\"").arg(link)))
      << lines[1].toStdString();
  EXPECT_TRUE(
      lines[3].contains(QString("Loud</span>\" : Gain change: <b><span style=\"color:%1\">None</span></b>")
                            .arg(DisabledTextColor())))
      << lines[3].toStdString();
  // Two seconds of each noise read -20.04 and -26.02 LUFS.
  EXPECT_TRUE(lines[4].startsWith("Clip: \"Quiet\" : Gain change: <b>+5.9")) << lines[4].toStdString();
}

// One pass per active stage: only the Master Section stage leaves the clips unmeasured; all three
// mix the later passes with the new gains, so the Master Section reads the evened-out mixdown.
TEST_F(MetaNormalizerTest, PassesFollowTheActiveStages)
{
  TWave& loud = Open(PinkNoise("loud.wav", -20.0, false));
  TWave& quiet = Open(PinkNoise("quiet.wav", -26.0, true));
  TMasterSection* const saved = g_masterSection;
  auto section = std::make_unique<TMasterSection>();
  g_masterSection = section.get();
  section->SetFormat(section->GetOutputRate(), 2, 3);
  struct TCase
  {
    bool clip, montage, master;
    int passes;
  };
  for (TCase const& c :
       {TCase{true, false, false, 1}, TCase{false, false, true, 1}, TCase{true, true, true, 3}})
  {
    SCOPED_TRACE(c.passes);
    section->SetMasterGain(1.0f);
    auto montage = NewMontage();
    TClip* const a = AddAudioClip(*montage, &loud, 0, 0, 0, 4 * kRate - 1);
    TClip* const b = AddAudioClip(*montage, &quiet, 0, 4 * kRate, 0, 4 * kRate - 1);
    a->m_flags = b->m_flags = 0;
    TMontageMetaNormalizerConfig settings;
    settings.m_clipStage.Active = c.clip;
    settings.m_montageStage.Active = c.montage;
    settings.m_masterStage.Active = c.master;
    settings.m_masterStage.Mode = 3;
    settings.m_masterStage.Ref = 0;
    settings.m_masterStage.LdRef = LoudnessToAmplitude(-14.0f);
    auto job = CreateMontageMetaNormalizerJob(*montage, settings);
    auto* block = new TBackgroundQueueOpcodes(job);
    {
      TMontageMetaNormalizerOutputPlugIn element(nullptr, nullptr, block->GetRef());
      EXPECT_EQ(c.passes, element.GetPassCount(0));
    }
    delete block;
    RunJob(*montage, job);
    EXPECT_EQ(c.clip ? 1 : 0, montage->GetHistory().GetNumUndoableOperations());
    if (!c.master)
    {
      EXPECT_EQ(1.0f, section->GetMaxMasterGain());
    }
    else
    {
      // The clip pass brings the quiet clip up to -20, so the mixdown reads -20 and gains 6 dB to
      // -14. Without the clip stage the mixdown of 4 s at -20 and 4 s at -26 reads -22.04.
      EXPECT_NEAR(c.clip ? 6.0 : 8.04, Db(section->GetMaxMasterGain()), 0.25);
    }
  }
  g_masterSection = saved;
}

// The clip stage on finders with known values.
struct TStageCase
{
  char const* name;
  int mode, pk;
  float maxPeak;
  bool fel;
  std::vector<float> loudness, peak;
  std::vector<double> newGains; // -1 keeps the gain
};

class MetaNormalizerStageTest : public MetaNormalizerTest, public ::testing::WithParamInterface<TStageCase>
{
};

TEST_P(MetaNormalizerStageTest, NewGains)
{
  TStageCase const& c = GetParam();
  auto montage = NewMontage();
  TFakeMedia media(nullptr);
  TMontageMetaNormalizerConfig settings;
  settings.m_clipStage.Mode = c.mode;
  settings.m_clipStage.Pk = c.pk;
  settings.m_clipStage.MaxPeak = c.maxPeak;
  settings.fel = c.fel;
  std::vector<TClip*> clips;
  for (size_t i = 0; i < c.loudness.size(); ++i)
  {
    TClip* clip = AddAudioClip(*montage, &media, int(i), 0, 0, 999);
    auto finder = std::make_unique<TClipLoudnessFinder>(settings.m_clipStage, kRate);
    finder->m_loudness = c.loudness[i];
    finder->m_peak = c.peak[i];
    clip->m_loudnessFinder = std::move(finder);
    clips.push_back(clip);
  }
  QStringList report;
  ComputeClipStage(*montage, settings, &report);
  for (size_t i = 0; i < clips.size(); ++i)
    EXPECT_NEAR(c.newGains[i], FinderOfClip(*clips[i])->m_newGain, 1e-6) << i;
  // With fel the lines are written in the second round, which sets no note.
  if (c.fel)
  {
    EXPECT_FALSE(report.join("\n").contains("Peak Limiting has occurred"));
  }
  ApplyClipGains(*montage);
  bool const anyChange =
      std::any_of(c.newGains.begin(), c.newGains.end(), [](double g) { return g > 0 && g != 1; });
  EXPECT_EQ(anyChange ? 1 : 0, montage->GetHistory().GetNumUndoableOperations());
  montage->DeleteLoudnessFinders();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MetaNormalizerStageTest,
    ::testing::Values(
        // Equal loudest: the first is the reference and both keep their gains.
        TStageCase{
            "EqualLoudestFirstWins", 1, -1, 1.0f, true, {0.1f, 0.1f, 0.05f}, {0.5f, 0.5f, 0.2f}, {-1, -1, 2}},
        // Within 0.0001 of 1: no change.
        TStageCase{"AlmostEqualIsNone", 1, -1, 1.0f, false, {0.1f, 0.099995f}, {0.5f, 0.5f}, {-1, -1}},
        TStageCase{
            "FelWithoutLimitingEqualsWithout", 1, -1, 1.0f, true, {0.2f, 0.05f}, {0.5f, 0.5f}, {-1, 4}},
        TStageCase{"NoFelWithoutLimiting", 1, -1, 1.0f, false, {0.2f, 0.05f}, {0.5f, 0.5f}, {-1, 4}},
        // Mode 0 with sample-peak limiting lowers the clipping clip to exactly MaxPeak.
        TStageCase{
            "PeaksOnlyLowersClippingClips", 0, 0, 0.5f, false, {0.1f, 0.1f}, {0.25f, 0.8f}, {-1, 0.625}},
        // Limiting without fel: the quiet clip is limited on its own.
        TStageCase{"LimitingWithoutFel", 1, 0, 1.0f, false, {0.2f, 0.05f}, {0.5f, 0.5f}, {-1, 2}},
        // With fel every clip takes the same reduction, the reference too.
        TStageCase{"LimitingWithFel", 1, 0, 1.0f, true, {0.2f, 0.05f}, {0.5f, 0.5f}, {0.5, 2}},
        TStageCase{"SilentClipKeepsItsGain", 1, -1, 1.0f, false, {0.2f, 0.0f}, {0.5f, 0.0f}, {-1, -1}},
        TStageCase{"EqualPeaks", 5, 0, 1.0f, false, {0.2f, 0.05f}, {0.8f, 0.4f}, {-1, 2}}),
    [](::testing::TestParamInfo<TStageCase> const& info) { return std::string(info.param.name); });

TEST(MetaNormalizerReport, GainChangeLines)
{
  EXPECT_EQ("Gain change:   ()", FormatGainChange(QString(), QString(), -1.0, 0.0, 0.0).toStdString());
  EXPECT_EQ(
      QString("Clip: \"a\" : Gain change: <b><span style=\"color:%1\">None</span></b>; New Peak: -6.021 dB  "
              "(original peak: -6.021 dB)")
          .arg(DisabledTextColor())
          .toStdString(),
      FormatGainChange("Clip: \"a\"", QString(), 1.0, 0.5, 0.0).toStdString());
  QString const line = FormatGainChange(QString(), "note", 2.0, 0.25, LoudnessToAmplitude(-23.0f));
  EXPECT_EQ("Gain change: <b>+6.021 dB</b>; New Peak: -6.021 dB ; New Loudness: -16.979 LUFS "
            "(<span style=\"color:#3c8c3c\">note</span>; original peak: -12.041 dB; original loudness: "
            "-23.000 LUFS)",
            line.toStdString());
}

// The Master Section stage: mode 3 sets the master gain outside undo, limited to MaxPeak; peaks
// only changes the gain only when the present gain would clip; tst changes nothing.
TEST(MetaNormalizerMasterStage, SetsTheMasterGain)
{
  TMasterSection section;
  section.SetFormat(section.GetOutputRate(), 2, 3);
  struct TCase
  {
    int mode, pk;
    float maxPeak, current, peak, loudness;
    bool tst;
    float expected; // the master gain afterwards
  };
  float const target = LoudnessToAmplitude(-20.0f);
  for (TCase const& c : {TCase{3, -1, 1.0f, 1.0f, 0.1f, target / 2, false, 2.0f},
                         TCase{3, 0, 1.0f, 1.0f, 0.8f, target / 2, false, 1.25f},
                         TCase{3, -1, 1.0f, 1.0f, 0.1f, target / 2, true, 1.0f},
                         // Peaks only: the peak at 2.0 would clip, so the gain drops to 0.5.
                         TCase{0, 0, 1.0f, 1.0f, 2.0f, 0.0f, false, 0.5f},
                         // Peaks only, no clipping at the present gain: unchanged.
                         TCase{0, 0, 1.0f, 0.5f, 0.5f, 0.0f, false, 0.5f}})
  {
    section.SetMasterGain(c.current);
    TMontageMetaNormalizerConfig settings;
    settings.m_masterStage.Active = true;
    settings.m_masterStage.Mode = c.mode;
    settings.m_masterStage.Pk = c.pk;
    settings.m_masterStage.MaxPeak = c.maxPeak;
    settings.m_masterStage.LdRef = target;
    settings.tst = c.tst;
    QStringList report;
    ComputeMasterSectionStage(settings, &section, &report, c.peak, c.loudness);
    EXPECT_NEAR(c.expected, section.GetMaxMasterGain(), 1e-5) << c.mode << " " << c.peak;
    EXPECT_EQ(c.expected, section.GetGain(1));
    ASSERT_EQ(2, report.size());
    EXPECT_EQ("<b>Master Section Output Stage</b>", report[0].toStdString());
  }
}

TEST(MetaNormalizerPreset, StoredFormRoundTripsAndRefusesDamage)
{
  TMontageMetaNormalizerConfig const defaults;
  EXPECT_EQ(1, defaults.m_clipStage.Mode);
  EXPECT_FLOAT_EQ(LoudnessToAmplitude(g_loudnessReference), defaults.m_masterStage.LdRef);
  EXPECT_FALSE(defaults.m_masterStage.Active);
  EXPECT_TRUE(defaults.fel);
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    SCOPED_TRACE(int(mode));
    TMontageMetaNormalizerConfig settings;
    settings.m_clipStage.Mode = 5;
    settings.m_montageStage.Pk = 1;
    settings.m_masterStage.MaxPeak = 0.5f;
    settings.tst = settings.log = settings.Sel = true;
    TTaggedOutputStream out(mode, "Root", EAutoDeleteItems);
    settings.WriteState(out, 0, "MonMetaNormalizer", 0);
    QByteArray const bytes = out.GetAsByteArray();
    TTaggedInputStream in(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TMontageMetaNormalizerConfig read;
    ASSERT_TRUE(read.RestoreState(in, 0, "MonMetaNormalizer", 0));
    EXPECT_EQ(0, read.Compare(settings));

    // Values no stage can use take the defaults.
    TTaggedOutputStream damaged(mode, "Root", EAutoDeleteItems);
    {
      TTaggedOutputStream::TScopedGroup const group(damaged, "MonMetaNormalizer", 0);
      TTaggedOutputStream::TScopedGroup const clip(damaged, "cli", 0);
      damaged.SetValue(4, "Mode");
      damaged.SetValue(7, "Pk");
      damaged.SetValue(3, "Ref");
      damaged.SetValue(std::nanf(""), "LdRef");
      damaged.SetValue(0.01f, "MaxPeak");
    }
    QByteArray const damagedBytes = damaged.GetAsByteArray();
    TTaggedInputStream damagedIn(mode, damagedBytes, EVerifyChecksum, ENoAutoDelete, ENoException);
    TMontageMetaNormalizerConfig restored;
    ASSERT_TRUE(restored.RestoreState(damagedIn, 0, "MonMetaNormalizer", 0));
    EXPECT_EQ(0, restored.Compare(defaults));
  }
}
} // namespace

namespace
{
// Every value the unit's meters hold, to compare bit for bit.
std::vector<float> MeterValues(Loudness const& loudness, TruePeak const& peak)
{
  return {loudness.momentary,    loudness.shortTerm,    loudness.integrated,   loudness.maxMomentary,
          loudness.minMomentary, loudness.maxShortTerm, loudness.minShortTerm, loudness.range,
          loudness.rangeHigh,    loudness.rangeLow,     peak.GetMaxPeak(),     peak.GetChannelPeak(0),
          peak.GetChannelPeak(1)};
}
} // namespace

TEST(MetaNormalizerUnit, GatheredSpansOnThePoolReadBitForBitAsBlocksOnOneThread)
{
  // A minute of stereo noise whose level walks, fed in blocks of 2048 frames as the render queue
  // feeds the unit, some without loudness, one with a single channel (which the meters refuse);
  // against the same meters fed each block at once on this thread.
  size_t const frames = size_t(kRate) * 60;
  std::vector<std::vector<float>> rows(2, std::vector<float>(frames));
  uint32_t noise = 4711;
  for (size_t i = 0; i < frames; ++i)
    for (auto& row : rows)
    {
      noise = noise * 1664525u + 1013904223u;
      double const level = 0.2 + 0.15 * std::sin(double(i) / (kRate * 5.0));
      row[i] = float(level * (double(noise >> 8) / double(1 << 24) - 0.5));
    }
  TMetaNormalizerStage stage;
  stage.Mode = 1;
  stage.Pk = 1;
  Loudness loudness(2048, false, kRate);
  loudness.Initialize();
  loudness.SetSpeakerArrangement(2, 2, 0, GetSpeakerArrangement(2));
  loudness.Reset();
  TruePeak peak(2048, ENoThreadPool, kRate, 4.0f);
  peak.Initialize();
  peak.Reset();
  peak.SetChannels(2, 2);
  TMetaNormalizeProcessorUnit pooled;
  TMetaNormalizeProcessorUnit alone;
  alone.m_tasker = std::make_unique<TMultiTasker>(ENoThreadPool);
  pooled.Init(kRate, 2, stage);
  alone.Init(kRate, 2, stage);
  int blocks = 0;
  for (size_t at = 0; at < frames; at += 2048, ++blocks)
  {
    int const n = int(std::min<size_t>(2048, frames - at));
    float* block[] = {rows[0].data() + at, rows[1].data() + at};
    // Stretches of blocks without loudness, as a pass that measures only the peaks feeds them.
    bool const feedLoudness = (blocks / 50) % 3 != 2;
    int const channels = blocks == 77 ? 1 : 2;
    for (TMetaNormalizeProcessorUnit* unit : {&pooled, &alone})
    {
      int const saved = unit->m_channelCount;
      unit->m_channelCount = channels;
      unit->Measure(block, n, feedLoudness);
      unit->m_channelCount = saved;
    }
    if (channels == 2)
    {
      RunLoudnessAndTruePeakBlock(nullptr, nullptr, &peak, block, n);
      if (feedLoudness)
        RunLoudnessAndTruePeakBlock(nullptr, &loudness, nullptr, block, n);
    }
  }
  pooled.TakeResults(0);
  alone.TakeResults(0);
  std::vector<float> const expected = MeterValues(loudness, peak);
  EXPECT_GT(loudness.integrated, -30.0f);
  EXPECT_GT(loudness.range, 1.0f);
  for (TMetaNormalizeProcessorUnit* unit : {&pooled, &alone})
  {
    std::vector<float> const values = MeterValues(*unit->m_loudnessMeter, *unit->m_truePeak);
    ASSERT_EQ(values.size(), expected.size());
    EXPECT_EQ(std::memcmp(values.data(), expected.data(), values.size() * sizeof(float)), 0);
    EXPECT_EQ(unit->m_peak, peak.GetMaxPeak());
    EXPECT_EQ(unit->m_loudness, GetLoudnessAmplitude(&loudness, 0));
  }
}
