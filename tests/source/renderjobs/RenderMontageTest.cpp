// Rendering a montage: the range of each kind (the last audible clip, the CD grid, a last marker
// beyond the clips, the cue sheet's first clip and CD offset) and the checks that stop a job; sox-made
// clips on two tracks rendered through the Master Section to named float WAVs that sox finds equal
// to its own mix, whole, by regions, the selected clips and one clip; the render copy that lets the
// user go on editing and goes once after the job (also when the queue fails at its start), the
// montage held as being processed when it renders itself, and the copy's deletion that a queue
// thread posts to the main thread without waiting for it; the loudness meta-normalizer's analysis
// started as the dialog's Apply starts it, through the queue to its end.
#include "source/renderjobs/RenderPreparation.h"

#include "../AudioEngine/QueueTestElements.h"
#include "../audiofile/WaveTestSupport.h"
#include "../mastersection/TestMasterSectionQueue.h"
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TChiefOperator.h"
#include "core/runtime/TCriticalSection.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/base/LoudnessText.h"
#include "source/documents/support/FileSegments.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/RenderSettings.h"
#include "source/render/RenderWriters.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TRenderingOpcodes.h"
#include "source/renderjobs/MetaNormalizerJob.h"
#include "source/renderjobs/RenderQueue.h"
#include "support/Ebur128Judge.h"
#include "support/ProcessUntil.h"
#include "support/RenderTestEngine.h"
#include "support/SndfileRead.h"
#include "support/SoxRead.h"
#include "tests/source/waveeditor/support/SoxWave.h"

#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace
{
constexpr int kRate = 44100;

QStringList s_messages;

using TEnd = TRenderEnd;
TRenderEnd& s_end = LastRenderEnd();

TClip* AddClip(TMontage& montage, TWave* wave, int track, frame_t start, frame_t sourceStart,
               frame_t sourceEnd)
{
  auto clip = std::make_unique<TClip>(&montage);
  clip->m_track = track;
  clip->m_start = start;
  clip->m_end = start + sourceEnd - sourceStart;
  clip->m_sourceStart = sourceStart;
  clip->m_sourceEnd = sourceEnd;
  clip->m_channelMask = 3;
  clip->m_channelCount = 2;
  clip->m_media = wave;
  TClip* const added = montage.AddClip(std::move(clip));
  montage.UpdateEndPosition();
  return added;
}

// sox's "Pk lev dB" of the reference minus ours: "-inf" when they are the same.
QString DifferencePeak(QString const& reference, QString const& ours)
{
  TToolRun const stats = RunTool("sox", {"-m", "-v", "1", ours, "-v", "-1", reference, "-n", "stats"});
  for (QString const& line : QString::fromUtf8(stats.err).split('\n'))
    if (line.startsWith("Pk lev dB"))
      return line.split(' ', Qt::SkipEmptyParts).last();
  return "no stats";
}

// Two tracks of sox-made stereo clips (a 1 s tone pair at 0 on track 0, a shorter one at 7777 on
// track 1) in a 44.1 kHz montage, a Master Section on a queue of test elements, and float WAV outputs.
class RenderMontageTest : public TQueueFixture
{
protected:
  void SetUp() override
  {
    TQueueFixture::SetUp();
    SetApplicationDocManager(&manager);
    InstallMontageMetaNormalizerOutput();
    SetSegmentFactory(&factory);
    s_messages.clear();
    SetMessCallbacks([](QString const& text, QString const&) { s_messages << text; },
                     [](QString const& text, QString const&)
                     {
                       s_messages << text;
                       return true;
                     },
                     nullptr);
    SetWarnUserCallback([](TException const& exception, bool)
                        { s_messages << QString::fromUtf16(exception.GetMessage()); });
    s_end = TEnd();
    SetMainThreadMessageHandlers(RecordingRenderEnds());
    section = StartRenderMasterSection(*this);
    ASSERT_TRUE(section);

    files[0] =
        Synth("a.wav", {"synth", QString("%1s").arg(kRate), "sine", "440", "sine", "1000", "vol", "0.5"});
    files[1] = Synth("b.wav", {"synth", "0.7", "sine", "300", "sine", "2000", "vol", "0.4"});
    for (int i = 0; i < 2; ++i)
    {
      waves[i] = OpenDocument(files[i]);
      ASSERT_TRUE(waves[i]);
    }
    montage = std::make_unique<TMontage>(&manager);
    montage->m_sampleRate = kRate;
    montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
    first = AddClip(*montage, waves[0].get(), 0, 0, 0, kRate - 1);
    second = AddClip(*montage, waves[1].get(), 1, 7777, 0, 30869);
    ASSERT_EQ(2, montage->GetTrackCount());

    settings.folder = TFileName(dir.path());
    settings.fileTitle = QStringLiteral("out");
    settings.formats.single.m_resolution = -32;
    settings.formats.single.m_sampleRate = kRate;
    settings.formats.single.m_matchSampleRate = false;
    settings.formats.single.m_metaDataMode = 0;
    settings.peakFiles = false;
    settings.openResult = false;
    settings.bypassMasterSectionOnResult = true;
  }
  void TearDown() override
  {
    // Whatever a test left posted runs before the documents go.
    ProcessUntil([] { return false; }, 50);
    montage.reset();
    for (auto& wave : waves)
      wave.reset();
    DeleteCondemnedAudioFiles();
    StopRenderMasterSection(section);
    SetMessCallbacks(nullptr, nullptr, nullptr);
    SetWarnUserCallback(nullptr);
    SetSegmentFactory(previousFactory);
    SetApplicationDocManager(nullptr);
    TQueueFixture::TearDown();
  }

  QString Synth(QString const& name, QStringList const& effects)
  {
    QString const path = dir.filePath(name);
    EXPECT_EQ(0, RunTool("sox", QStringList{"-r", QString::number(kRate), "-n", "-b", "24", "-c", "2", path}
                                    << effects)
                     .exitCode);
    return path;
  }
  // sox's cut of the file padded to its place, as a float WAV.
  QString Part(int file, QString const& name, frame_t sourceStart, frame_t sourceEnd, frame_t start)
  {
    QString const path = dir.filePath(name);
    EXPECT_EQ(
        0, RunTool("sox", {files[file], "-b", "32", "-e", "floating-point", path, "trim",
                           QString("%1s").arg(sourceStart), QString("%1s").arg(sourceEnd - sourceStart + 1),
                           "pad", QString("%1s").arg(start)})
               .exitCode);
    return path;
  }
  // Both clips as sox mixes them (frames from from on when given), as a float WAV.
  QString MixOfBoth(QString const& name, frame_t from = 0, frame_t frames = 0)
  {
    QString const path = dir.filePath(name);
    QString const a = Part(0, name + "-a.wav", 0, kRate - 1, 0);
    QString const b = Part(1, name + "-b.wav", 0, 30869, 7777);
    QStringList arguments{"-m", "-v", "1", a, "-v", "1", b, "-b", "32", "-e", "floating-point", path};
    if (frames > 0)
      arguments << "trim" << QString("%1s").arg(from) << QString("%1s").arg(frames);
    EXPECT_EQ(0, RunTool("sox", arguments).exitCode);
    return path;
  }

  bool Render(TRenderSettings const& s, bool copyExpected = true)
  {
    TRenderCallContext context;
    context.interaction = TRenderCallContext::ESilent;
    bool const started =
        RenderMontage(context, 1, nullptr, *montage, s, nullptr, nullptr, true, 2, false, true, 0, true);
    if (started)
    {
      EXPECT_EQ(copyExpected, montage->GetActiveRenderCopy() != nullptr);
    }
    return started;
  }
  std::string Reports()
  {
    std::string text;
    std::lock_guard<std::mutex> lock(reportMutex);
    for (auto const& r : reports)
      text += " [" + std::to_string(r.code) + " " + r.text.toStdString() + "]";
    for (auto const& r : errors)
      text += " {" + std::to_string(r.code) + " " + r.text.toStdString() + "}";
    return text;
  }
  bool WaitForEnd()
  {
    return AwaitRenderEnd([] { return true; });
  }
  // Runs only the range checks of a job: its range, CD start and offset.
  bool CheckRange(TRenderingOpcodes*& description, int kind,
                  std::pair<frame_t, frame_t> const* marked = nullptr, TClip* clip = nullptr,
                  bool cdLayout = false, bool cueSheet = false)
  {
    job = QSharedPointer<TRenderingOpcodes>(new TRenderingOpcodes());
    job->m_cdLayout = cdLayout;
    job->m_cueSheetLayout = cueSheet;
    description = job.data();
    TRenderCallContext context;
    context.interaction = TRenderCallContext::ECheckOnly;
    return StartMontageRenderJob(context, job, nullptr, *montage, kind, marked, clip, 0, true, true, nullptr,
                                 true, true);
  }

  TDocManager manager;
  IAudioFileSegmentFactory* previousFactory = GetSegmentFactory();
  TFileSegmentFactory factory;
  QTemporaryDir dir;
  QString files[2];
  std::unique_ptr<TWave> waves[2];
  std::unique_ptr<TMontage> montage;
  TClip* first = nullptr;
  TClip* second = nullptr;
  TMasterSection* section = nullptr;
  TRenderSettings settings;
  QSharedPointer<TRenderingOpcodes> job;
};
} // namespace

// The edge cases of the range: each kind's range, and the message that stops a job without one.
TEST_F(RenderMontageTest, RangesByKindAndTheChecksThatStopAJob)
{
  TRenderingOpcodes* d = nullptr;
  frame_t const end = kRate;
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeWhole));
  EXPECT_EQ(0, d->m_rangeStart);
  EXPECT_EQ(end, d->m_rangeEnd);

  // A last marker 10 000 frames after the last clip's end: the range ends just before it.
  montage->GetMontageMarkers().Insert(new TMarker(end + 10000, QString(), QString(), EMarkerGeneric, 0, 0));
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeWhole));
  EXPECT_EQ(end + 10000, d->m_rangeEnd);
  montage->GetMontageMarkers().DeleteAll();

  // A montage laid on the CD grid ends on a CD frame: the last clip ends at 1000, the range at 1176.
  first->m_end = 1000;
  second->m_start = 100;
  second->m_end = 900;
  montage->UpdateEndPosition();
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeWhole, nullptr, nullptr, true));
  EXPECT_EQ(0, d->m_rangeStart);
  EXPECT_EQ(1176, d->m_rangeEnd);
  first->m_end = kRate - 1;
  second->m_start = 7777;
  second->m_end = 7777 + 30869;
  montage->UpdateEndPosition();

  // A cue sheet starts at the first clip of the first track, counted from the CD frame before it
  // unless the montage counts from the clip.
  first->m_start = 1000;
  first->m_end = 1000 + kRate - 1;
  montage->UpdateEndPosition();
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeWhole, nullptr, nullptr, false, true));
  EXPECT_EQ(1000, d->m_rangeStart);
  EXPECT_EQ(-588, d->m_cdOffset);
  EXPECT_EQ(0, (d->m_rangeEnd) % 588);
  montage->GetOptions().m_cdOffset = false;
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeWhole, nullptr, nullptr, false, true));
  EXPECT_EQ(1000, d->m_cdStart);
  EXPECT_EQ(0, d->m_cdOffset);
  first->m_start = 0;
  first->m_end = kRate - 1;
  montage->UpdateEndPosition();

  // The grid's step: one CD frame, or the short grain of grid mode 1.
  EXPECT_EQ(588, montage->GetFrameGrain(0));
  EXPECT_EQ(40, montage->GetFrameGrain(1));

  // One clip: its own span; the selected clips: their span.
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeOneClip, nullptr, second));
  EXPECT_EQ(7777, d->m_rangeStart);
  EXPECT_EQ(7777 + 30870, d->m_rangeEnd);
  EXPECT_EQ(3, d->m_channelMask);
  s_messages.clear();
  EXPECT_FALSE(CheckRange(d, TRenderSettings::ERangeSelectedClips));
  EXPECT_EQ(QStringList{"There are no selected clips."}, s_messages);
  montage->SelectClip(second, true, false, false);
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeSelectedClips));
  EXPECT_EQ(7777, d->m_rangeStart);
  EXPECT_TRUE(d->m_selectedClips);
  montage->DeselectAllClips();

  std::pair<frame_t, frame_t> const marked{100, 2099};
  ASSERT_TRUE(CheckRange(d, TRenderSettings::ERangeMarked, &marked));
  EXPECT_EQ(100, d->m_rangeStart);
  EXPECT_EQ(2100, d->m_rangeEnd);

  struct
  {
    char const* what;
    int kind;
    std::pair<frame_t, frame_t> marked;
    char const* message;
  } const refused[] = {
      {"kind 7 without a range",
       TRenderSettings::ERangeMarked,
       {10, 5},
       "The range to render is not specified."},
      {"kind 8 without a range",
       TRenderSettings::ERangeCdTrackGroupMarked,
       {0, -1},
       "This CD track group is not defined in the CD track list."},
      {"no selection", TRenderSettings::ERangeSelection, {0, 0}, "has no audio selection."},
  };
  for (auto const& c : refused)
  {
    s_messages.clear();
    EXPECT_FALSE(CheckRange(d, c.kind, &c.marked)) << c.what;
    ASSERT_EQ(1, s_messages.size()) << c.what;
    EXPECT_TRUE(s_messages.first().contains(QString::fromUtf8(c.message))) << c.what;
  }

  // Nothing audible.
  first->m_flags |= TClip::kMutedFlag;
  montage->GetTrack(1)->m_muted = true;
  s_messages.clear();
  EXPECT_FALSE(CheckRange(d, TRenderSettings::ERangeWhole));
  EXPECT_EQ(QStringList{"All clips are muted!"}, s_messages);
  first->m_flags &= ~TClip::kMutedFlag;
  montage->GetTrack(1)->m_muted = false;

  // Being processed already.
  montage->SetProcessingCount(1);
  s_messages.clear();
  EXPECT_FALSE(CheckRange(d, TRenderSettings::ERangeWhole));
  ASSERT_EQ(1, s_messages.size());
  EXPECT_TRUE(s_messages.first().endsWith("is already being processed.")) << s_messages.first().toStdString();
  montage->SetProcessingCount(0);
  // Check-only mode starts nothing and makes no copy.
  EXPECT_EQ(nullptr, montage->GetActiveRenderCopy());
  EXPECT_FALSE(montage->IsBeingProcessed());
}

// From its copy, the whole montage renders as sox mixes its clips, while the user moves a clip of the
// montage; the copy goes once, after the job.
TEST_F(RenderMontageTest, TheWholeMontageRendersFromItsCopyWhileTheUserEdits)
{
  ASSERT_TRUE(Render(settings));
  QPointer<TMontage> const copy = montage->GetActiveRenderCopy();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->IsRenderCopy());
  int deleted = 0;
  QObject::connect(copy.data(), &QObject::destroyed, [&deleted] { ++deleted; });
  // The montage stays free for the user: a move of a clip changes what it plays, not the render.
  EXPECT_FALSE(montage->IsBeingProcessed());
  {
    TScopedCriticalSection const lock(montage->GetCriticalSection());
    second->m_start += 5000;
    second->m_end += 5000;
  }
  montage->UpdateEndPosition();

  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(s_end.success);
  ProcessUntil([&copy] { return copy.isNull(); }, 10000);
  EXPECT_EQ(1, deleted);
  EXPECT_EQ(nullptr, montage->GetActiveRenderCopy());
  QString const out = dir.filePath("out.wav");
  EXPECT_EQ(QStringList{TFileName(out).qString()}, s_end.files);
  EXPECT_EQ(QString::number(kRate), Soxi("-s", out));
  EXPECT_EQ("-inf", DifferencePeak(MixOfBoth("ref.wav"), out).toStdString());
  EXPECT_FALSE(montage->IsBeingProcessed());
}

// The format's extension is set on the montage's title as on a file's: a known audio extension is
// replaced, any other dot stays.
TEST_F(RenderMontageTest, TheFormatsExtensionIsSetOnTheTitleNotAppended)
{
  BuildOpenableExtensions();
  for (auto const& c : {std::make_pair("mix.wav", "mix.wav"), std::make_pair("take 1.2", "take 1.2.wav")})
  {
    s_end = TEnd();
    TRenderSettings s = settings;
    s.fileTitle = QString::fromLatin1(c.first);
    ASSERT_TRUE(Render(s)) << c.first;
    ASSERT_TRUE(WaitForEnd()) << c.first;
    EXPECT_TRUE(s_end.success) << c.first;
    EXPECT_EQ(QStringList{TFileName(dir.filePath(QString::fromLatin1(c.second))).qString()}, s_end.files);
    ProcessUntil([this] { return montage->GetActiveRenderCopy() == nullptr; }, 10000);
  }
}

// Without render copies the montage itself renders and is being processed until the end message.
TEST_F(RenderMontageTest, WithoutCopiesTheMontageIsProcessingUntilTheEnd)
{
  montage->GetOptions().m_rod = false;
  ASSERT_TRUE(Render(settings, false));
  EXPECT_TRUE(montage->IsBeingProcessed());
  // A second render of it is refused.
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  EXPECT_FALSE(RenderMontage(context, 1, nullptr, *montage, settings, nullptr, nullptr, true, 2, false, true,
                             0, true));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(s_end.success);
  EXPECT_FALSE(montage->IsBeingProcessed());
  EXPECT_EQ("-inf", DifferencePeak(MixOfBoth("ref.wav"), dir.filePath("out.wav")).toStdString());
}

// A queue whose writer cannot make its folder fails at its start: the copy made for it goes, once,
// and the montage is free; the failed queue's end changes nothing more.
TEST_F(RenderMontageTest, TheCopyGoesOnceAlsoWhenTheQueueFailsAtItsStart)
{
  // A folder below a plain file cannot be made.
  QFile plain(dir.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  TRenderSettings s = settings;
  s.folder = TFileName(dir.filePath("plain/folder"));
  // The copy is made and gone within the call (a second deletion would be a use after free).
  EXPECT_FALSE(Render(s));
  EXPECT_TRUE(s_messages.join('|').contains("The directory could not be created."))
      << s_messages.join('|').toStdString();
  EXPECT_EQ(nullptr, montage->GetActiveRenderCopy());
  EXPECT_FALSE(montage->IsBeingProcessed());
  // The killed queue ends: its end message comes, and the blocks' posted deletions find no copy.
  ASSERT_TRUE(WaitForEnd());
  EXPECT_FALSE(s_end.success);
  ProcessUntil([] { return false; }, 100);
  EXPECT_FALSE(montage->IsBeingProcessed());

  // No Master Section to hand the job to: the copy made for it goes at once.
  TMasterSection* const kept = g_masterSection;
  g_masterSection = nullptr;
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  EXPECT_FALSE(RenderMontage(context, 1, nullptr, *montage, settings, nullptr, nullptr, true, 2, false, true,
                             0, true));
  g_masterSection = kept;
  EXPECT_EQ(nullptr, montage->GetActiveRenderCopy());
  EXPECT_FALSE(montage->IsBeingProcessed());
}

// Regions, the selected clips and one clip, each to its named files, judged by soxi and sox.
TEST_F(RenderMontageTest, RegionsSelectedClipsAndOneClipRenderToTheirFiles)
{
  TMontageMarkerSequence& markers = montage->GetMontageMarkers();
  markers.Insert(new TMarker(1000, QStringLiteral(" first "), QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(3000, QString(), QString(), EMarkerRegionEnd, 0, 0));
  markers.Insert(new TMarker(20000, QStringLiteral("second"), QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(30000, QString(), QString(), EMarkerRegionEnd, 0, 0));
  TRenderSettings s = settings;
  s.rangeKind = TRenderSettings::ERangeRegions;
  ASSERT_TRUE(Render(s));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(s_end.success) << s_messages.join('|').toStdString() << Reports();
  QString const mix = MixOfBoth("mix.wav");
  struct
  {
    char const* name;
    frame_t start, frames;
  } const regions[] = {{"first.wav", 1000, 2000}, {"second.wav", 20000, 10000}};
  for (auto const& r : regions)
  {
    QString const out = dir.filePath(r.name);
    EXPECT_TRUE(s_end.files.contains(TFileName(out).qString())) << s_end.files.join('|').toStdString();
    EXPECT_EQ(QString::number(r.frames), Soxi("-s", out)) << r.name;
    QString const cut = dir.filePath(QString("cut-") + r.name);
    ASSERT_EQ(0, RunTool("sox", {mix, cut, "trim", QString("%1s").arg(r.start), QString("%1s").arg(r.frames)})
                     .exitCode);
    EXPECT_EQ("-inf", DifferencePeak(cut, out).toStdString()) << r.name;
  }

  // The selected clips: the span of the second.
  s_end = TEnd();
  montage->SelectClip(second, true, false, false);
  s = settings;
  s.rangeKind = TRenderSettings::ERangeSelectedClips;
  s.fileTitle = QStringLiteral("selected");
  ASSERT_TRUE(Render(s));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(s_end.success);
  QString const selected = dir.filePath("selected.wav");
  EXPECT_EQ(QString::number(30870), Soxi("-s", selected));
  EXPECT_EQ("-inf", DifferencePeak(MixOfBoth("mix-from.wav", 7777, 30870), selected).toStdString());

  // One clip alone: the first, without the second that overlaps it.
  s_end = TEnd();
  s = settings;
  s.rangeKind = TRenderSettings::ERangeOneClip;
  s.clip = first;
  s.fileTitle = QStringLiteral("one");
  ASSERT_TRUE(Render(s));
  ASSERT_TRUE(WaitForEnd());
  EXPECT_TRUE(s_end.success);
  QString const one = dir.filePath("one.wav");
  EXPECT_EQ(QString::number(kRate), Soxi("-s", one));
  EXPECT_EQ("-inf", DifferencePeak(Part(0, "a-alone.wav", 0, kRate - 1, 0), one).toStdString());
}

// The deletion of a render copy: the block that goes on a queue thread posts it and returns at once,
// even while the main thread is busy (it may be waiting for that queue); the main thread deletes the
// copy later, checking again that there is one.
TEST_F(RenderMontageTest, AQueueThreadPostsTheCopysDeletionAndNeverWaits)
{
  QPointer<TMontage> copy = montage->Clone(4, nullptr);
  ASSERT_TRUE(copy);
  EXPECT_EQ(2u, copy->GetClips().size());
  copy->SetRenderCopy(true);
  QSharedPointer<TRenderingOpcodes> const description(new TRenderingOpcodes());
  description->m_montageSource = true;
  description->m_workingDocument = copy.data();
  TRenderQueueElements elements;
  ASSERT_TRUE(BuildRenderElementList(elements, {}, false, description, {}));
  std::vector<TBackgroundQueueOpcodes*> blocks = elements.blocks;
  elements.blocks.clear();
  // The main thread does not take any event while the queue thread destroys the blocks.
  std::future<void> done = std::async(std::launch::async,
                                      [&blocks]
                                      {
                                        for (TBackgroundQueueOpcodes* block : blocks)
                                          delete block;
                                      });
  EXPECT_EQ(std::future_status::ready, done.wait_for(std::chrono::seconds(30)));
  EXPECT_TRUE(copy);
  ASSERT_TRUE(ProcessUntil([&copy] { return copy.isNull(); }));
  EXPECT_TRUE(description->m_workingDocument.isNull());

  // Checked again on the main thread: a montage that is no render copy stays.
  description->m_workingDocument = montage.get();
  DeleteRenderClone(description);
  EXPECT_EQ(montage.get(), description->m_workingDocument.data());
  // A copy of one clip holds that clip alone, without the markers.
  montage->GetMontageMarkers().Insert(new TMarker(10, QString(), QString(), EMarkerGeneric, 0, 0));
  std::unique_ptr<TMontage> single(montage->Clone(5, second));
  ASSERT_TRUE(single);
  ASSERT_EQ(1u, single->GetClips().size());
  EXPECT_EQ(7777, single->GetClips().front()->m_start);
  EXPECT_EQ(0, single->GetMontageMarkers().GetCount());
  EXPECT_EQ(nullptr, montage->Clone(5, nullptr));
}

// A montage set to bypass all its plug-ins asks before an interactive render; refused, nothing starts.
TEST_F(RenderMontageTest, AMontageThatBypassesAllPluginsAsksFirst)
{
  s_messages.clear();
  EXPECT_TRUE(ConfirmMontageBypass(*montage));
  EXPECT_TRUE(s_messages.isEmpty());
  montage->GetOptions().m_allPluginsBypassed = true;
  SetMessCallbacks([](QString const& text, QString const&) { s_messages << text; },
                   [](QString const& text, QString const&)
                   {
                     s_messages << text;
                     return false;
                   },
                   nullptr);
  EXPECT_FALSE(ConfirmMontageBypass(*montage));
  EXPECT_EQ(QStringList{"The Audio Montage is set to bypass all plug-ins."}, s_messages);
  TRenderCallContext context;
  EXPECT_FALSE(RenderMontage(context, 1, nullptr, *montage, settings, nullptr, nullptr, true, 2, false, true,
                             0, true));
  EXPECT_FALSE(context.controller);
  EXPECT_EQ(nullptr, montage->GetActiveRenderCopy());
  EXPECT_FALSE(montage->IsBeingProcessed());
  // Check-only mode asks and starts nothing.
  s_messages.clear();
  context.interaction = TRenderCallContext::ECheckOnly;
  EXPECT_FALSE(RenderMontage(context, 1, nullptr, *montage, settings, nullptr, nullptr, true, 2, false, true,
                             0, true));
  EXPECT_EQ(1, s_messages.size());
}

// The meta-normalizer's analysis as the dialog's Apply starts it: two pink-noise clips at -20 and -26
// LUFS matched to the loudest through the real queue and its analysis element, run to its end; the
// second clip gains 6 dB in one "Meta Normalizing" step that restores both, and the finders are gone.
TEST_F(RenderMontageTest, TheMetaNormalizerAnalysisRunsThroughTheQueueAndEvensOutTwoClips)
{
  // Stereo pink noise at the loudness libebur128 reads, from sox's fixed seed.
  auto pinkNoise = [this](QString const& name, double lufs)
  {
    QString const raw = dir.filePath(name + ".raw.wav");
    EXPECT_EQ(0, RunTool("sox", {"-R", "-r", QString::number(kRate), "-n", "-b", "24", "-c", "2", raw,
                                 "synth", "4", "pinknoise", "vol", "0.1"})
                     .exitCode);
    std::vector<int32_t> const words = SndfileWords(raw);
    std::vector<float> samples(words.size());
    for (size_t i = 0; i < words.size(); ++i)
      samples[i] = float(words[i] / 2147483648.0);
    double const measured = Ebur128Measure(samples, 2, kRate).integrated;
    QString const path = dir.filePath(name);
    EXPECT_EQ(0, RunTool("sox", {raw, "-e", "floating-point", "-b", "32", path, "gain",
                                 QString::number(lufs - measured, 'f', 4)})
                     .exitCode);
    return path;
  };
  // The fixture's montage goes before the documents it plays; the noise takes their places.
  montage.reset();
  waves[0] = OpenDocument(pinkNoise("loud.wav", -20.0));
  waves[1] = OpenDocument(pinkNoise("quiet.wav", -26.0));
  ASSERT_TRUE(waves[0] && waves[1]);
  montage = std::make_unique<TMontage>(&manager);
  montage->m_sampleRate = kRate;
  montage->Set(2, 3, 0, TChannelSet::TypeForCount(2));
  TClip* const a = AddClip(*montage, waves[0].get(), 0, 0, 0, 4 * kRate - 1);
  TClip* const b = AddClip(*montage, waves[1].get(), 1, 4 * kRate + 3000, 0, 4 * kRate - 1);
  float const gainsBefore[2] = {a->m_gain, b->m_gain};

  TMontageMetaNormalizerConfig config;
  config.m_clipStage.Mode = 1;
  ASSERT_TRUE(StartMontageMetaNormalizerJob(nullptr, *montage, config)) << s_messages.join('|').toStdString();
  EXPECT_TRUE(montage->IsBeingProcessed());
  ASSERT_TRUE(WaitForEnd()) << Reports();
  EXPECT_TRUE(s_end.success) << Reports();
  // The analysis writes no file and leaves no copy.
  EXPECT_EQ(nullptr, montage->GetActiveRenderCopy());
  EXPECT_FALSE(montage->IsBeingProcessed());

  EXPECT_EQ(gainsBefore[0], a->m_gain);
  EXPECT_NEAR(6.0, 20.0 * std::log10(double(b->m_gain) / double(gainsBefore[1])), 0.05);
  EXPECT_FALSE(a->m_loudnessFinder);
  EXPECT_FALSE(b->m_loudnessFinder);
  TChiefOperator& history = montage->GetHistory();
  ASSERT_EQ(1, history.GetNumUndoableOperations());
  EXPECT_EQ("Meta Normalizing", history.GetUndoDescription(0).toStdString());
  ASSERT_TRUE(history.UndoOperation());
  EXPECT_EQ(gainsBefore[0], a->m_gain);
  EXPECT_EQ(gainsBefore[1], b->m_gain);

  // All three stages: the Master Section's pass hears the evened-out mixdown at -20 LUFS and its
  // master gain takes it to -14, outside undo.
  section->SetMasterGain(1.0f);
  config.m_masterStage.Active = true;
  config.m_masterStage.Mode = 3;
  config.m_masterStage.Ref = 0;
  config.m_masterStage.LdRef = LoudnessToAmplitude(-14.0f);
  s_end = TEnd();
  ASSERT_TRUE(StartMontageMetaNormalizerJob(nullptr, *montage, config)) << s_messages.join('|').toStdString();
  ASSERT_TRUE(WaitForEnd()) << Reports();
  EXPECT_TRUE(s_end.success) << Reports();
  EXPECT_NEAR(6.0, 20.0 * std::log10(double(b->m_gain) / double(gainsBefore[1])), 0.05);
  EXPECT_NEAR(6.0, 20.0 * std::log10(double(section->GetMaxMasterGain())), 0.1);
  EXPECT_EQ(1, history.GetNumUndoableOperations());
  EXPECT_FALSE(a->m_loudnessFinder);
  EXPECT_FALSE(b->m_loudnessFinder);
  section->SetMasterGain(1.0f);
}
