// Selected clips rendered to files: each clip alone, as a one-clip render job on a background queue (the
// Master Section bypassed), through the montage streamer into a Wave file that
// sox finds equal to its source range, named after the clip in the chosen folder, once per format;
// the open option showing each file; the replacement of the rendered clips by their files as one
// undo step that restores exactly; the refusals (no selected clip, no folder, an unconfirmed list)
// that render nothing; a cancelled second clip leaving the first one replaced; and what a clip that
// plays its file keeps: the envelopes the render bypassed, neutral ones where the file holds them, and
// no replacement for a clip that keeps plug-ins the file holds.
#include "source/montage/ClipRendering.h"
#include "source/montage/TAudioTrack.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"
#include "tests/source/montage/MontageTestSupport.h"

#include "tests/source/AudioEngine/DelayElement.h"
#include "tests/source/AudioEngine/QueueTestElements.h"
#include "tests/source/mastersection/TestMasterSectionQueue.h"

#include "core/files/TFileNameList.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "platform/ambrel/TDocManager.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/support/FileSegments.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/MontageStreamer.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/RenderSettings.h"
#include "source/render/RenderWriters.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/render/TFileOutputTask.h"
#include "source/renderjobs/ClipRenderJobs.h"
#include "source/vst/TMontageVstPlugin.h"
#include "source/waveeditor/support/EditFixture.h"
#include "support/ProcessUntil.h"
#include "support/RenderTestEngine.h"
#include "support/SoxRead.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
// The engine's queue fixture, held by the clip render fixture.
class TQueues : public TQueueFixture
{
public:
  void TestBody() override {}
};

class ClipRenderingTest : public EditFixture
{
protected:
  ClipRenderingTest() { SetApplicationDocManager(&m_manager); }
  ~ClipRenderingTest() override
  {
    SetClipRenderFolderQuestion({});
    SetClipRenderProgress({});
    SetClipRenderStarter({});
    SetApplicationDocManager(nullptr);
  }
  // The engine with a Master Section on a queue of test elements, the render elements, and the
  // end-of-render handling that tells a job's receiver, as the application's does.
  void SetUp() override
  {
    m_queues.SetUp();
    SetSegmentFactory(&m_factory);
    TMainThreadMessageHandlers handlers;
    handlers.endOfBackgroundQueue = [](TMessOnEndOfBackgroundQueue& message)
    {
      if (message.job)
        if (IRenderCompletionReceiver* const receiver = message.job->GetJob().m_completionReceiver)
          receiver->OnRenderCompleted(message.job->GetJob().m_completionArgument,
                                      message.writtenFiles.ToQStringList(), message.elementResults,
                                      message.success);
      delete message.job;
      message.job = nullptr;
    };
    SetMainThreadMessageHandlers(handlers);
    m_section = StartRenderMasterSection(m_queues);
    ASSERT_TRUE(m_section);
    SetClipRenderStarter(&StartClipRenderJob);
  }
  void TearDown() override
  {
    // The render copies' deletions run before the documents go.
    ProcessUntil([] { return false; }, 50);
    // The montage goes first: its clips use the documents the insertion opened.
    m_montage.reset();
    for (TDocument* document : QList<TDocument*>(m_manager.GetDocuments()))
      document->DeleteSelf();
    EditFixture::TearDown();
    StopRenderMasterSection(m_section);
    SetSegmentFactory(m_previousFactory);
    m_queues.TearDown();
  }

  // A stereo montage of two sox tones as clips without fades, one after the other on the first track;
  // both clips selected.
  TMontage& TwoClips()
  {
    m_sources =
        QStringList{Synth("low.wav", {"synth", "0.8", "sine", "330", "vol", "0.5"}, 2),
                    Synth("high.wav", {"synth", "0.6", "sine", "1200", "sine", "500", "vol", "0.4"}, 2)};
    m_montage = std::make_unique<TMontage>(TSamplePattern(0x8105, 2, true, 44100), 0, "M");
    TFileNameList files;
    StringListToFileNameList(m_sources, files, false);
    EXPECT_TRUE(m_montage->AddFilesAt(files, 0, 0, m_montage->GetRippleMode(), false, true));
    EXPECT_EQ(m_montage->GetClips().size(), 2u);
    for (TClip* clip : m_montage->GetClips())
      clip->Select();
    return *m_montage;
  }

  // The settings of a render of the selected clips into the folder as 16-bit Wave files.
  TRenderSettings Settings(QString const& folder, bool replace) const
  {
    TRenderSettings settings;
    settings.formats = TAudioFileFormatSet(TAudioFileFormatConfig(TSamplePattern(0x8105, 2, true, 44100), 1));
    settings.rangeKind = TRenderSettings::ERangeEachClip;
    settings.folder = TFileName(folder);
    settings.replaceClips = replace;
    settings.openResult = false;
    return settings;
  }

  QString RenderFolder()
  {
    QString const folder = Path("out");
    QDir().mkpath(folder);
    return folder;
  }

  TDocManager m_manager;
  std::unique_ptr<TMontage> m_montage;
  QStringList m_sources;
  TQueues m_queues;
  IAudioFileSegmentFactory* m_previousFactory = GetSegmentFactory();
  TFileSegmentFactory m_factory;
  TMasterSection* m_section = nullptr;
};
} // namespace

TEST_F(ClipRenderingTest, EachSelectedClipRendersToAWaveFileEqualToItsSource)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  int const steps = montage.GetHistory().GetNumUndoableOperations();
  s_messages.clear();
  montage.RenderSelectedClips(Settings(folder, false));

  // One confirmation of both names; no undo step, the clips as they were.
  ASSERT_EQ(s_messages.size(), 1) << s_messages.join('|').toStdString();
  QString const low = QDir(folder).filePath("low.wav");
  QString const high = QDir(folder).filePath("high.wav");
  EXPECT_TRUE(s_messages[0].contains(low) && s_messages[0].contains(high)) << s_messages[0].toStdString();
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), steps);
  for (int i = 0; i < 2; ++i)
  {
    QString const rendered = i == 0 ? low : high;
    ASSERT_TRUE(QFileInfo::exists(rendered)) << rendered.toStdString();
    EXPECT_EQ("-inf", SoxDifferencePeak(m_sources[i], rendered).toStdString()) << rendered.toStdString();
  }
  EXPECT_EQ(QDir(folder).entryList({"*.wav"}, QDir::Files).size(), 2);
}

// Without the replacement, the open option shows each rendered file as a document of its own.
TEST_F(ClipRenderingTest, TheOpenOptionShowsEachRenderedFile)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  static QStringList shown;
  shown.clear();
  auto const previous = g_waveDocumentHooks.showDocument;
  g_waveDocumentHooks.showDocument = [](TWave& document) { shown << document.GetFileName(0).qString(); };
  TRenderSettings settings = Settings(folder, false);
  settings.openResult = true;
  montage.RenderSelectedClips(settings);
  g_waveDocumentHooks.showDocument = previous;
  EXPECT_EQ(shown, (QStringList{QDir(folder).filePath("low.wav"), QDir(folder).filePath("high.wav")}));
}

TEST_F(ClipRenderingTest, RenderedFilesReplaceTheirClipsInOneUndoStepThatRestoresExactly)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  montage_test::TMontageState const before = montage_test::Snapshot(montage);
  std::vector<TClip*> const old = montage.GetClips();
  std::vector<std::pair<frame_t, frame_t>> ranges;
  for (TClip* clip : old)
    ranges.emplace_back(clip->m_start, clip->m_end);
  TChiefOperator& history = montage.GetHistory();
  int const steps = history.GetNumUndoableOperations();
  ASSERT_EQ(montage.GetRippleMode(), 1);

  montage.RenderSelectedClips(Settings(folder, true));

  ASSERT_EQ(history.GetNumUndoableOperations(), steps + 1);
  EXPECT_EQ(history.GetUndoDescription(0), "Reset clips");
  EXPECT_EQ(montage.GetRippleMode(), 1);
  std::vector<TClip*> const now = montage.GetClips();
  ASSERT_EQ(now.size(), 2u);
  QStringList const rendered{QDir(folder).filePath("low.wav"), QDir(folder).filePath("high.wav")};
  for (size_t i = 0; i < now.size(); ++i)
  {
    TClip const& clip = *now[i];
    // New clips in the old places, playing the rendered files whole, without automatic fades, selected.
    EXPECT_TRUE(std::find(old.begin(), old.end(), &clip) == old.end());
    EXPECT_EQ(clip.m_track, 0);
    EXPECT_EQ(std::make_pair(clip.m_start, clip.m_end), ranges[i]);
    EXPECT_EQ(clip.m_sourceStart, 0);
    EXPECT_EQ(clip.m_manualFadeIn, 0);
    EXPECT_EQ(clip.m_manualFadeOut, 0);
    EXPECT_TRUE(clip.IsSelected());
    auto const* wave = dynamic_cast<TWave const*>(clip.m_media);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(QFileInfo(wave->GetFileName(0).qString()).canonicalFilePath(),
              QFileInfo(rendered[int(i)]).canonicalFilePath());
    EXPECT_EQ("-inf", SoxDifferencePeak(m_sources[int(i)], rendered[int(i)]).toStdString());
  }
  montage_test::TMontageState const after = montage_test::Snapshot(montage);

  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(montage_test::Snapshot(montage), before);
  ASSERT_TRUE(history.RedoOperation(1));
  EXPECT_EQ(montage_test::Snapshot(montage), after);
}

// With two formats each clip has one name per format: the k-th clip renders to the names of entry
// k times two, every format's file equal to the clip's source.
TEST_F(ClipRenderingTest, WithTwoFormatsEachClipWritesBothOfItsFiles)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  TRenderSettings settings = Settings(folder, false);
  settings.formats.useMulti = true;
  for (QString const& suffix : {QString(), QStringLiteral("-copy")})
  {
    TAudioFileFormatConfig format(TSamplePattern(0x8105, 2, true, 44100), 1);
    QString const preset = Path(QString("format%1.fmt").arg(suffix));
    ASSERT_TRUE(format.Save(TFileName(preset)));
    TMultiAudioFileFormatEntry entry;
    entry.presetFile = preset;
    entry.suffix = suffix;
    settings.formats.multi.AppendEntry(entry);
  }
  s_messages.clear();
  montage.RenderSelectedClips(settings);

  EXPECT_EQ(QDir(folder).entryList({"*.wav"}, QDir::Files, QDir::Name),
            (QStringList{"high-copy.wav", "high.wav", "low-copy.wav", "low.wav"}));
  for (QString const name : {"low", "low-copy", "high", "high-copy"})
    EXPECT_EQ("-inf", SoxDifferencePeak(m_sources[name.startsWith("low") ? 0 : 1],
                                        QDir(folder).filePath(name + ".wav"))
                          .toStdString())
        << name.toStdString();
}

// What stops the command before anything is rendered: no selected clip, no folder chosen, the list
// of files not confirmed.
TEST_F(ClipRenderingTest, RefusalsRenderNothing)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  int const steps = montage.GetHistory().GetNumUndoableOperations();

  montage.DeselectAllClips();
  s_messages.clear();
  montage.RenderSelectedClips(Settings(folder, true));
  EXPECT_EQ(s_messages, QStringList{"This operation requires at least one selected clip."});

  for (TClip* clip : montage.GetClips())
    clip->Select();
  // No folder in the settings: the user is asked, starting at the folder of the first clip's file.
  QString asked;
  SetClipRenderFolderQuestion(
      [&](TMontage&, TFileName& chosen)
      {
        asked = chosen.qString();
        return false;
      });
  s_messages.clear();
  montage.RenderSelectedClips(Settings(QString(), true));
  EXPECT_EQ(QDir(asked).canonicalPath(), QFileInfo(m_sources[0]).canonicalPath());
  EXPECT_TRUE(s_messages.isEmpty());

  s_answer = false;
  montage.RenderSelectedClips(Settings(folder, true));
  EXPECT_EQ(s_messages.size(), 1);

  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), steps);
}

// The progress window of the second clip cancelled: the first clip stays rendered and replaced, the
// second keeps its clip and leaves no file.
TEST_F(ClipRenderingTest, CancellingTheSecondClipKeepsTheFirstReplaced)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  std::vector<TClip*> const old = montage.GetClips();
  int shown = 0;
  SetClipRenderProgress(
      [&](TMontage&, TClipRenderJob& job)
      {
        EXPECT_EQ(job.GetLength(), old[size_t(shown)]->m_end - old[size_t(shown)]->m_start + 1);
        return ++shown == 1;
      });
  montage.RenderSelectedClips(Settings(folder, true));

  EXPECT_EQ(shown, 2);
  EXPECT_EQ(QDir(folder).entryList({"*.wav"}, QDir::Files), QStringList{"low.wav"});
  std::vector<TClip*> const now = montage.GetClips();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_TRUE(std::find(now.begin(), now.end(), old[1]) != now.end());
  EXPECT_TRUE(std::find(now.begin(), now.end(), old[0]) == now.end());
}

// The same cancel after the second clip's render already ended (a short clip on a busy machine): the
// file it wrote goes too.
TEST_F(ClipRenderingTest, ACancelAfterTheSecondRenderEndedLeavesNoFileOfIt)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  std::vector<TClip*> const old = montage.GetClips();
  int shown = 0;
  SetClipRenderProgress(
      [&](TMontage&, TClipRenderJob& job)
      {
        if (++shown == 1)
          return true;
        EXPECT_TRUE(job.Finish());
        EXPECT_FALSE(job.GetWrittenFiles().isEmpty());
        return false;
      });
  montage.RenderSelectedClips(Settings(folder, true));

  EXPECT_EQ(shown, 2);
  EXPECT_EQ(QDir(folder).entryList({"*.wav"}, QDir::Files), QStringList{"low.wav"});
  std::vector<TClip*> const now = montage.GetClips();
  ASSERT_EQ(now.size(), 2u);
  EXPECT_TRUE(std::find(now.begin(), now.end(), old[1]) != now.end());
}

// A render without the envelopes: the clip keeps them and plays the rendered file in its place.
TEST_F(ClipRenderingTest, BypassedEnvelopesStayOnTheClipThatPlaysTheFile)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  TClip* const first = montage.GetClips()[0];
  montage.GetClips()[1]->Deselect();
  first->EnsureLevelEnvelope(false, false);
  first->SetFadeInLength(4000, true, nullptr, 0);
  first->m_envelopes.UpdateCurves();
  TEnvelopeList envelopes = first->m_envelopes;
  envelopes.FreeCurves();
  frame_t const start = first->m_start;
  frame_t const end = first->m_end;
  TRenderSettings settings = Settings(folder, true);
  settings.bypassEnvelopes = true;

  montage.RenderSelectedClips(settings);

  QString const rendered = QDir(folder).filePath("low.wav");
  EXPECT_EQ("-inf", SoxDifferencePeak(m_sources[0], rendered).toStdString());
  ASSERT_EQ(montage.GetClips()[0], first);
  TEnvelopeList kept = first->m_envelopes;
  kept.FreeCurves();
  EXPECT_TRUE(kept.IsEqual(envelopes));
  EXPECT_EQ(first->m_start, start);
  EXPECT_EQ(first->m_end, end);
  auto const* wave = dynamic_cast<TWave const*>(first->m_media);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(QFileInfo(wave->GetFileName(0).qString()).canonicalFilePath(),
            QFileInfo(rendered).canonicalFilePath());
}

// A render with the envelopes but without the plug-ins: the file holds the fade, so the clip that
// plays it gets a neutral level envelope; one undo step gives the clip back as it was.
TEST_F(ClipRenderingTest, RenderedEnvelopesBecomeNeutralOnTheClipThatPlaysTheFile)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  TClip* const first = montage.GetClips()[0];
  montage.GetClips()[1]->Deselect();
  first->EnsureLevelEnvelope(false, false);
  first->SetFadeInLength(4000, true, nullptr, 0);
  first->m_envelopes.UpdateCurves();
  montage_test::TMontageState const before = montage_test::Snapshot(montage);
  TChiefOperator& history = montage.GetHistory();
  int const steps = history.GetNumUndoableOperations();
  TRenderSettings settings = Settings(folder, true);
  settings.bypassClipPlugins = true;

  montage.RenderSelectedClips(settings);

  ASSERT_EQ(history.GetNumUndoableOperations(), steps + 1);
  QString const rendered = QDir(folder).filePath("low.wav");
  TPlanar const source = FileSamples(m_sources[0]);
  TPlanar const faded = FileSamples(rendered);
  ASSERT_EQ(faded[0].size(), source[0].size());
  // Quieter while the fade rises, the source itself after it.
  auto const peak = [](std::vector<float> const& row, size_t from, size_t to)
  {
    float most = 0;
    for (size_t i = from; i < to; ++i)
      most = std::max(most, std::abs(row[i]));
    return most;
  };
  EXPECT_LT(peak(faded[0], 0, 2000), peak(source[0], 0, 2000) * 0.75f);
  EXPECT_EQ(std::vector<float>(faded[0].begin() + 5000, faded[0].end()),
            std::vector<float>(source[0].begin() + 5000, source[0].end()));
  ASSERT_EQ(montage.GetClips()[0], first);
  auto const* wave = dynamic_cast<TWave const*>(first->m_media);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(QFileInfo(wave->GetFileName(0).qString()).canonicalFilePath(),
            QFileInfo(rendered).canonicalFilePath());
  TClipEnvelope const* level = first->m_envelopes.FindLevelEnvelope(true);
  ASSERT_NE(level, nullptr);
  TClipEnvelope neutral;
  neutral.InitLevelPoints(first->m_sourceEnd - first->m_sourceStart, 0, false);
  neutral.m_kind = level->m_kind;
  EXPECT_TRUE(level->IsEqual(neutral));
  EXPECT_EQ(level->m_flags & 0x1c, 0);

  ASSERT_TRUE(history.UndoOperation(1));
  EXPECT_EQ(montage_test::Snapshot(montage), before);
}

// A file that holds the clip's plug-ins cannot replace a clip that keeps them: the user is told and
// the clip stays as it was, with no undo step; the file stays rendered.
TEST_F(ClipRenderingTest, AClipThatKeepsItsPlugInsIsNotReplacedByAFileHoldingTheirEffect)
{
  TMontage& montage = TwoClips();
  QString const folder = RenderFolder();
  TClip* const first = montage.GetClips()[0];
  montage.GetClips()[1]->Deselect();
  TPluginSlot slot;
  slot.instance = std::make_shared<TMontageVstPlugin>(
      TMontageVstPlugin::EVst2, QString("Delay"),
      std::make_unique<TDelayElement>(nullptr, nullptr, TPluginRef("Delay", 64), 10), 2, 2, true, 0);
  first->m_slots = {slot};
  montage_test::TMontageState const before = montage_test::Snapshot(montage);
  int const steps = montage.GetHistory().GetNumUndoableOperations();
  TRenderSettings settings = Settings(folder, true);
  settings.bypassEnvelopes = true;
  s_messages.clear();

  montage.RenderSelectedClips(settings);

  ASSERT_EQ(s_messages.size(), 2) << s_messages.join('|').toStdString();
  EXPECT_EQ(
      s_messages[1],
      "The clip \"low.wav\" keeps its plug-ins: it cannot be replaced by a file that holds their effect.");
  EXPECT_EQ(montage.GetHistory().GetNumUndoableOperations(), steps);
  EXPECT_EQ(montage_test::Snapshot(montage), before);
  EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath("low.wav")));
  first->m_slots.clear();
}

// The clip written as the montage's own clip render wrote it before it became a render job: the
// streamer pulled alone in 2048-frame blocks into a file output task of the format. The job's file
// holds the same samples, word for word, also for a clip whose envelopes are bypassed.
TEST_F(ClipRenderingTest, TheRenderJobWritesTheSameSamplesAsTheClipRenderDidBefore)
{
  TMontage& montage = TwoClips();
  TClip& clip = *montage.GetClips()[1];
  // A fade the envelopes make, so that what the stream shapes shows.
  clip.EnsureLevelEnvelope(false, false);
  clip.SetFadeInLength(4000, true, nullptr, 0);
  clip.m_envelopes.UpdateCurves();
  QString const folder = RenderFolder();
  for (bool envelopesOff : {false, true})
  {
    SCOPED_TRACE(envelopesOff);
    frame_t const start = clip.m_start;
    frame_t const end = clip.m_end + 1;
    QString const before = QDir(folder).filePath(QString("before-%1.wav").arg(envelopesOff));
    {
      TSampleReadOptions options;
      options.flags = kMontageRenderReadFlags;
      TMontageStreamer streamer(&montage, options, TFrameRange{start, end - 1}, false, &clip, -1,
                                envelopesOff);
      streamer.SetRange(start, end, false, false, 0);
      streamer.Prepare();
      int const channels = montage.GetStreamChannelCount();
      TAudioFileFormatSet formats = Settings(folder, false).formats;
      formats.ResolveMatchSource(&montage, true);
      formats.MatchSamplePattern(&montage, channels, montage.m_sampleRate, -2);
      TFileOutputTaskOptions taskOptions;
      taskOptions.source = &montage;
      taskOptions.rangeStart = start;
      taskOptions.rangeEnd = end - 1;
      TFileName const output(before);
      TFileOutputTask task(*formats.GetFormat(0), nullptr, nullptr,
                           TSamplePattern(EFormatFloat32, channels, false, montage.m_sampleRate), end - start,
                           &output, taskOptions);
      std::vector<std::vector<float>> rows(size_t(channels), std::vector<float>(2048));
      std::vector<float*> pointers;
      for (auto& row : rows)
        pointers.push_back(row.data());
      for (int64_t done = 0; done < end - start;)
      {
        int const pulled =
            streamer.ReadSamples(pointers.data(), 0, 2048, nullptr, false, false, 0, false, nullptr);
        int const frames = int(std::min<int64_t>(pulled, end - start - done));
        ASSERT_GT(frames, 0);
        ASSERT_TRUE(task.WriteSamples(pointers.data(), frames));
        done += frames;
      }
      ASSERT_TRUE(task.Close(true, static_cast<QList<TAudioFile*>*>(nullptr)));
    }
    QString const after = QDir(folder).filePath(QString("after-%1.wav").arg(envelopesOff));
    std::unique_ptr<TClipRenderJob> job = TClipRenderJob::Start(
        montage, clip, Settings(folder, false).formats, TFileName(after), false, envelopesOff);
    ASSERT_TRUE(job);
    ASSERT_TRUE(job->Finish());
    EXPECT_EQ(QStringList{TFileName(after).qString()}, job->GetWrittenFiles());
    EXPECT_EQ(Soxi("-b", before), Soxi("-b", after));
    std::vector<int32_t> const old = SoxWords(before);
    ASSERT_EQ(size_t(2 * (end - start)), old.size());
    EXPECT_TRUE(old == SoxWords(after));
  }
}
