// Rendering an audio file document: the checks that stop a render before anything starts (with their
// messages, and none in silent mode), the names of region outputs, the bypassed plug-ins question, and
// a sox-made file's selection, whole length and marked range rendered through the Master Section to
// named 24-bit WAVs that sox finds equal to the same frames cut by sox; the Master Section's render in
// place replacing the selection of its document as one undo step. Disks too small at the start or
// filling while the outputs are written (small tmpfs mounts): the files a render would replace stay,
// nothing is left, and a write error is shown once per failed output. A tagged MP3 rendered to other
// kinds hands its tags and picture to each output.
#include "source/renderjobs/RenderPreparation.h"

#include "../AudioEngine/QueueTestElements.h"
#include "../audiofile/WaveTestSupport.h"
#include "../mastersection/TestMasterSectionQueue.h"
#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "core/runtime/TMainThreadVitalMessageManager.h"
#include "source/AudioEngine/TVarneloLimiter.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/TMultiAudioFileFormatConfig.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/mp3/Mp3Module.h"
#include "source/codecs/ogg/OggVorbisModule.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/WaveDocumentOptions.h"
#include "source/documents/support/FileSegments.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/RenderSettings.h"
#include "source/render/RenderWriters.h"
#include "source/render/TRenderingOpcodes.h"
#include "source/renderjobs/RenderQueue.h"
#include "support/FileBytes.h"
#include "support/ProcessUntil.h"
#include "support/RenderTestEngine.h"
#include "support/ReplacedFiles.h"
#include "support/ScopedFlacModule.h"
#include "support/SmallTmpfs.h"
#include "support/SoxRead.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <utility>

namespace
{
QStringList s_messages;

void RecordMessage(QString const& text, QString const&)
{
  s_messages << text;
}

bool RecordQuestion(QString const& text, QString const&)
{
  s_messages << text;
  return false;
}

using TEnd = TRenderEnd;
TRenderEnd& s_end = LastRenderEnd();

// The ends recorded, and each result placed into its document as the application places a result
// whose source is alive.
TMainThreadMessageHandlers PlacingRenderEnds()
{
  TMainThreadMessageHandlers handlers = RecordingRenderEnds();
  handlers.terminateWaveRendering = [](TMessTerminateWaveRendering& message)
  {
    message.resultDocument = AdoptRenderedAudio(
        &message.writtenFileCode, message.placement, message.source.data(), QUuid(), nullptr,
        message.rangeStart, message.rangeEnd, message.targetPosition,
        std::exchange(message.outputFile, nullptr), std::exchange(message.markers, nullptr),
        message.newFileResult, message.selectResult, message.undoable, message.untitledCopy,
        message.masterSectionUse, message.operationName, message.applyMode, message.montageTarget);
    message.result = message.resultDocument != nullptr;
  };
  return handlers;
}

// The output holds frames first .. first + frames - 1 of the source, 24-bit 48 kHz, as sndfile-info,
// ffprobe and sox see them: their difference to sox's own cut is silence, the output is not.
void ExpectSoxsCut(QString const& source, QString const& out, frame_t first, frame_t frames)
{
  TToolRun const info = RunTool("sndfile-info", QStringList() << out);
  ASSERT_EQ(0, info.exitCode) << out.toStdString();
  EXPECT_TRUE(info.out.contains("Sample Rate : 48000")) << info.out.constData();
  EXPECT_TRUE(info.out.contains("Bit Width     : 24")) << info.out.constData();
  EXPECT_TRUE(info.out.contains("Frames      : " + QByteArray::number(qlonglong(frames))))
      << info.out.constData();
  TToolRun const probe = RunTool("ffprobe", QStringList() << "-v"
                                                          << "error"
                                                          << "-show_entries"
                                                          << "stream=codec_name,sample_rate,duration_ts"
                                                          << "-of"
                                                          << "default=noprint_wrappers=1" << out);
  ASSERT_EQ(0, probe.exitCode) << probe.err.constData();
  EXPECT_TRUE(probe.out.contains("codec_name=pcm_s24le\n")) << probe.out.constData();
  EXPECT_TRUE(probe.out.contains("sample_rate=48000\n")) << probe.out.constData();
  EXPECT_TRUE(probe.out.contains("duration_ts=" + QByteArray::number(qlonglong(frames)) + "\n"))
      << probe.out.constData();
  QString const ref = out + "-ref.wav";
  ASSERT_EQ(0, RunTool("sox", QStringList() << source << ref << "trim" << QString("%1s").arg(first)
                                            << QString("%1s").arg(frames))
                   .exitCode);
  TToolRun const stats = RunTool("sox", QStringList() << "-m"
                                                      << "-v"
                                                      << "1" << out << "-v"
                                                      << "-1" << ref << "-n"
                                                      << "stats");
  ASSERT_EQ(0, stats.exitCode);
  // sox writes its statistics to the error stream.
  EXPECT_TRUE(QString::fromUtf8(stats.err).contains(QRegularExpression("Pk lev dB\\s+-inf\\s+-inf\\s+-inf")))
      << out.toStdString() << stats.err.constData();
  TToolRun const own = RunTool("sox", QStringList() << out << "-n"
                                                    << "stats");
  EXPECT_FALSE(QString::fromUtf8(own.err).contains(QRegularExpression("Pk lev dB\\s+-inf")))
      << own.err.constData();
}

// A 48 kHz 24-bit stereo file made by sox, open as a document, and a folder for the outputs.
class RenderAudioFileTest : public TQueueFixture
{
protected:
  void SetUp() override
  {
    TQueueFixture::SetUp();
    SetSegmentFactory(&factory);
    s_messages.clear();
    SetMessCallbacks(&RecordMessage, &RecordQuestion, nullptr);
    s_end = TEnd();
    SetMainThreadMessageHandlers(RecordingRenderEnds());
    // The Master Section on a playback queue of test elements: its level element is built in, and a
    // render passes through it.
    section = StartRenderMasterSection(*this);
    ASSERT_TRUE(section);
    ASSERT_NE(nullptr, section->GetPlaybackQueue()->FindByLocation(3));

    source = dir.filePath("src.wav");
    ASSERT_EQ(0, MakeTwoTones(source, 48000, 2));
    wave = OpenRenderSource(source, file);
    ASSERT_EQ(96000, wave->GetLength());

    settings.folder = TFileName(dir.path());
    settings.fileTitle = QStringLiteral("out");
    settings.formats.single.m_resolution = 24;
    settings.formats.single.m_sampleRate = 48000;
    settings.formats.single.m_matchSampleRate = false;
    settings.formats.single.m_metaDataMode = 0;
    settings.peakFiles = false;
    settings.openResult = false;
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

  // A 24-bit stereo file of seconds at rate made by sox: 440 Hz on the left, 661 Hz on the right, at
  // -3 dB; sox's exit code.
  static int MakeTwoTones(QString const& path, int rate, int seconds)
  {
    return RunTool("sox", {"-n", "-r", QString::number(rate), "-b", "24", "-c", "2", path, "synth",
                           QString::number(seconds), "sine", "440", "sine", "661", "gain", "-3"})
        .exitCode;
  }
  int Check(TRenderSettings const& s, int interaction = TRenderCallContext::ECheckOnly)
  {
    TRenderCallContext context;
    context.interaction = interaction;
    return RenderAudioFile(context, *wave, s);
  }

  IAudioFileSegmentFactory* previousFactory = GetSegmentFactory();
  TFileSegmentFactory factory;
  QTemporaryDir dir;
  QString source;
  TAudioFile* file = nullptr;
  std::unique_ptr<TWave> wave;
  TMasterSection* section = nullptr;
  TRenderSettings settings;
};
} // namespace

TEST_F(RenderAudioFileTest, ChecksStopTheRenderWithTheirMessageAndNothingInSilentMode)
{
  struct
  {
    char const* what;
    void (*change)(TRenderSettings&, TWave&, QString const& folder);
    int result;
    char const* message;
  } const cases[] = {
      {"no selection", [](TRenderSettings& s, TWave&, QString const&) { s.rangeKind = 0; }, 1,
       "\"%1\" has no audio selection."},
      {"marked range backwards",
       [](TRenderSettings& s, TWave&, QString const&)
       {
         s.rangeKind = 7;
         s.markedStart = 100;
         s.markedEnd = 50;
       },
       1, nullptr},
      {"title with a slash", [](TRenderSettings& s, TWave&, QString const&) { s.fileTitle = "a/b"; }, 1,
       "The output file name is not valid."},
      // A malformed folder once quietly gave a temporary file.
      {"malformed folder",
       [](TRenderSettings& s, TWave&, QString const& folder) { s.folder = TFileName(folder + "//x:/<>"); }, 1,
       "The output file name is not valid."},
      {"no folder", [](TRenderSettings& s, TWave&, QString const&) { s.folder = TFileName(); }, 1,
       "The output file name is not valid."},
      {"the source itself", [](TRenderSettings& s, TWave&, QString const&) { s.fileTitle = "src"; }, 1,
       "You cannot overwrite the original Audio File with the rendering process. Please choose another "
       "destination name or folder."},
      {"the source by its title with the extension",
       [](TRenderSettings& s, TWave&, QString const&) { s.fileTitle = "src.wav"; }, 1,
       "You cannot overwrite the original Audio File with the rendering process. Please choose another "
       "destination name or folder."},
      {"regions without any", [](TRenderSettings& s, TWave&, QString const&) { s.rangeKind = 3; }, 2,
       "You have specified that you want to render regions, but there are none in the audio source."},
      {"being processed", [](TRenderSettings&, TWave& w, QString const&) { w.SetProcessingCount(1); }, 2,
       "\"%1\" is already being processed."},
  };
  for (auto const& c : cases)
  {
    for (int interaction : {int(TRenderCallContext::ECheckOnly), int(TRenderCallContext::ESilent)})
    {
      TRenderSettings s = settings;
      c.change(s, *wave, dir.path());
      s_messages.clear();
      EXPECT_EQ(c.result, Check(s, interaction)) << c.what;
      wave->SetProcessingCount(0);
      if (interaction == TRenderCallContext::ESilent || !c.message)
        EXPECT_TRUE(s_messages.isEmpty()) << c.what << ": " << s_messages.join('|').toStdString();
      else
      {
        ASSERT_EQ(1, s_messages.size()) << c.what;
        QString expected = QString::fromUtf8(c.message);
        if (expected.contains("%1"))
          expected = expected.arg(wave->GetTitle());
        EXPECT_TRUE(s_messages.first().startsWith(expected))
            << c.what << ": " << s_messages.first().toStdString();
      }
    }
  }
  // Every check passes: nothing is started in check-only mode.
  EXPECT_EQ(0, Check(settings));
  EXPECT_EQ(0, wave->GetProcessingCount());
  EXPECT_TRUE(s_messages.isEmpty());
  // No Master Section to hand the job to: nothing runs, the document is free and the caller knows.
  TMasterSection* const kept = g_masterSection;
  g_masterSection = nullptr;
  EXPECT_EQ(2, Check(settings, TRenderCallContext::ESilent));
  g_masterSection = kept;
  EXPECT_EQ(0, wave->GetProcessingCount());
}

TEST_F(RenderAudioFileTest, TheQuickRenderWithoutASelectionTellsSoWhenTheWholeFileIsNotTaken)
{
  bool const whole = g_waveDocumentOptions.processAllIfNoSelection;
  g_waveDocumentOptions.processAllIfNoSelection = false;
  for (int kind : {1, 2, 3})
    RenderFromMasterSection(*wave, kind);
  g_waveDocumentOptions.processAllIfNoSelection = whole;
  EXPECT_EQ(QStringList{"There is no audio selection to process."}, s_messages);
  EXPECT_EQ(0, wave->GetProcessingCount());
  EXPECT_FALSE(ExistAudioQueuerControllerFor(wave->GetId()));
}

TEST_F(RenderAudioFileTest, RegionsAreNamedAfterTheirTrimmedNamesInsideTheFolder)
{
  TMarkerSequence& markers = *wave->GetMarkers();
  struct
  {
    frame_t start, end;
    char const* name;
  } const regions[] = {{0, 999, " a/b "}, {2000, 2999, "c"}, {5000, 5999, "d"}, {7000, 7999, "../x"}};
  for (auto const& r : regions)
  {
    markers.Insert(new TMarker(r.start, QString::fromUtf8(r.name), QString(), EMarkerRegionStart, 0, 0));
    markers.Insert(new TMarker(r.end + 1, QString(), QString(), EMarkerRegionEnd, 0, 0));
  }
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ECheckOnly;
  TRenderingOpcodes job;
  ASSERT_TRUE(PrepareRegionJobs(context, *wave, wave->GetClientPattern(), &markers, EMarkerRegionStart,
                                settings, settings.folder, false, job, false, false, -1));
  QStringList names;
  for (TFileName const* name : job.m_outputNames)
    names << name->qString();
  QString const folder = TFileName(dir.path()).qString();
  EXPECT_EQ((QStringList{folder + "/a-b.wav", folder + "/c.wav", folder + "/d.wav", folder + "/..-x.wav"}),
            names);
  ASSERT_EQ(4, job.m_regions.size());
  EXPECT_EQ(2000, job.m_regions[1].first);
  EXPECT_EQ(2999, job.m_regions[1].last);
  EXPECT_EQ(" a/b ", job.m_regionNames.value(0));

  // A region without a name cannot name its file.
  markers.Insert(new TMarker(9000, QStringLiteral("  "), QString(), EMarkerRegionStart, 0, 0));
  markers.Insert(new TMarker(9500, QString(), QString(), EMarkerRegionEnd, 0, 0));
  ASSERT_EQ(5, markers.GetRegions(uint32_t(1) << EMarkerRegionStart, -1).size());
  s_messages.clear();
  EXPECT_FALSE(PrepareRegionJobs(context, *wave, wave->GetClientPattern(), &markers, EMarkerRegionStart,
                                 settings, settings.folder, false, job, false, false, -1));
  ASSERT_EQ(1, s_messages.size());
  EXPECT_TRUE(s_messages.first().startsWith(
      "Each region's start marker must have a valid name (to build the region's file name)."));
}

TEST_F(RenderAudioFileTest, EveryMasterSectionPluginBypassedAsksTheSilenceableQuestion)
{
  // Without any plug-in in the Master Section nothing is asked.
  EXPECT_TRUE(ConfirmBypassedPluginsOption(settings));
  ASSERT_NE(nullptr, section->InsertSlotPlugin(0, LimiterPluginRef(), true, true, false, 0));
  ASSERT_EQ(4, section->GetBypassState());
  QStringList asked;
  bool answer = false;
  SetOptionalQuestion(
      [&](QString const& text, QString const& key)
      {
        asked << text << key;
        return answer;
      });
  EXPECT_FALSE(ConfirmBypassedPluginsOption(settings));
  EXPECT_EQ((QStringList{"The option \"Exclude Master Section Bypassed Plug-ins\" is activated.",
                         "BypassedPlugins"}),
            asked);
  // Refused: nothing starts.
  for (int interaction : {int(TRenderCallContext::EInteractive), int(TRenderCallContext::ECheckOnly)})
  {
    asked.clear();
    EXPECT_EQ(2, Check(settings, interaction));
    EXPECT_EQ(2, asked.size());
    EXPECT_EQ(0, wave->GetProcessingCount());
  }
  asked.clear();
  answer = true;
  EXPECT_EQ(0, Check(settings));
  EXPECT_EQ(2, asked.size());
  answer = false;
  // The whole Master Section bypassed, or its bypassed plug-ins kept: nothing to ask.
  asked.clear();
  for (auto change : {+[](TRenderSettings& s) { s.bypassMasterSection = true; },
                      +[](TRenderSettings& s) { s.excludeBypassedPlugins = false; }})
  {
    TRenderSettings s = settings;
    change(s);
    EXPECT_TRUE(ConfirmBypassedPluginsOption(s));
  }
  EXPECT_TRUE(asked.isEmpty());
  SetOptionalQuestion(nullptr);
  // Without the hook the core library's OK/Cancel asks (here: cancel).
  EXPECT_FALSE(ConfirmBypassedPluginsOption(settings));
  EXPECT_EQ(1, s_messages.size());
}

// The selection, the whole file and a marked range, each rendered and then compared with the same
// frames cut by sox: their difference is silence, their headers say 24 bits at 48 kHz.
TEST_F(RenderAudioFileTest, RangesRenderToNamed24BitWavesThatSoxFindsEqual)
{
  struct
  {
    int rangeKind;
    frame_t first, last;
    char const* title;
  } const cases[] = {{TRenderSettings::ERangeSelection, 12000, 59999, "selection"},
                     {TRenderSettings::ERangeWhole, 0, 95999, "whole"},
                     {TRenderSettings::ERangeMarked, 30000, 40000, "marked"}};
  for (auto const& c : cases)
  {
    s_end = TEnd();
    wave->ClearSelection(false, BUserAction());
    if (c.rangeKind == TRenderSettings::ERangeSelection)
      wave->SelectRange(c.first, c.last, 3, false, false);
    TRenderSettings s = settings;
    s.rangeKind = c.rangeKind;
    s.markedStart = c.first;
    s.markedEnd = c.last;
    s.fileTitle = QString::fromLatin1(c.title);
    TRenderCallContext context;
    context.interaction = TRenderCallContext::ESilent;
    ASSERT_EQ(0, RenderAudioFile(context, *wave, s)) << c.title;
    ASSERT_TRUE(context.controller);
    EXPECT_TRUE(ExistAudioQueuerControllerFor(wave->GetId()));
    // A second render of the document in render is refused.
    EXPECT_EQ(2, Check(s, TRenderCallContext::ESilent));
    context.controller.reset();
    // The render's messages to the main thread go through the message manager (the application's
    // event handler in the program).
    ASSERT_TRUE(AwaitRenderEnd([&] { return wave->GetProcessingCount() == 0; })) << c.title;
    EXPECT_TRUE(s_end.success) << c.title;
    QString const out = dir.filePath(s.fileTitle + ".wav");
    EXPECT_EQ(QStringList{TFileName(out).qString()}, s_end.files);

    ExpectSoxsCut(source, out, c.first, c.last - c.first + 1);
  }
}

// The format's extension is set on the title: an audio extension the program knows is replaced, any
// other dot stays part of the name.
TEST_F(RenderAudioFileTest, TheFormatsExtensionIsSetOnTheTitleNotAppended)
{
  BuildOpenableExtensions();
  struct
  {
    char const* title;
    char const* written;
  } const cases[] = {
      {"y.wav", "y.wav"}, {"x.aiff", "x.wav"}, {"take 1.2", "take 1.2.wav"}, {"Z.WAV", "Z.wav"}};
  for (auto const& c : cases)
  {
    s_end = TEnd();
    TRenderSettings s = settings;
    s.rangeKind = TRenderSettings::ERangeWhole;
    s.fileTitle = QString::fromLatin1(c.title);
    TRenderCallContext context;
    context.interaction = TRenderCallContext::ESilent;
    ASSERT_EQ(0, RenderAudioFile(context, *wave, s)) << c.title;
    context.controller.reset();
    ASSERT_TRUE(AwaitRenderEnd([&] { return wave->GetProcessingCount() == 0; })) << c.title;
    EXPECT_TRUE(s_end.success) << c.title;
    EXPECT_EQ(QStringList{TFileName(dir.filePath(QString::fromLatin1(c.written))).qString()}, s_end.files)
        << c.title;
  }
  QStringList written = QDir(dir.path()).entryList({"*.wav", "*.wav.wav", "*.aiff*", "*.2"}, QDir::Files);
  written.removeAll("src.wav");
  written.sort();
  EXPECT_EQ(written, (QStringList{"Z.wav", "take 1.2.wav", "x.wav", "y.wav"}));

  // The document's own "src.wav" as FLAC: src.flac beside the source.
  TScopedFlacModule const flac;
  ASSERT_TRUE(BindFlacLibrary()) << "the FLAC wrapper library";
  BuildOpenableExtensions();
  s_end = TEnd();
  TRenderSettings s = settings;
  s.rangeKind = TRenderSettings::ERangeWhole;
  s.fileTitle = QStringLiteral("src.wav");
  TAudioFileFormatConfig& format = s.formats.single;
  format.m_fileType = format.m_formatKind = 33;
  format.m_resolution = 16;
  format.m_extension = "flac";
  format.SetEncoderSettings(TFlacEncoderSettings().ToBlock());
  format.Refresh();
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  ASSERT_EQ(0, RenderAudioFile(context, *wave, s));
  context.controller.reset();
  ASSERT_TRUE(AwaitRenderEnd([&] { return wave->GetProcessingCount() == 0; }));
  EXPECT_TRUE(s_end.success);
  EXPECT_EQ(QStringList{TFileName(dir.filePath("src.flac")).qString()}, s_end.files);
  EXPECT_EQ(0, RunTool("flac", {"-t", "-s", dir.filePath("src.flac")}).exitCode);
}

TEST_F(RenderAudioFileTest, EachRegionRendersToItsOwnFileThatSoxFindsEqual)
{
  TMarkerSequence& markers = *wave->GetMarkers();
  struct
  {
    frame_t start, end;
    char const* name;
    char const* file;
  } const regions[] = {{2000, 2999, " a/b ", "a-b.wav"}, {50000, 61999, "c", "c.wav"}};
  for (auto const& r : regions)
  {
    markers.Insert(new TMarker(r.start, QString::fromUtf8(r.name), QString(), EMarkerRegionStart, 0, 0));
    markers.Insert(new TMarker(r.end + 1, QString(), QString(), EMarkerRegionEnd, 0, 0));
  }
  TRenderSettings s = settings;
  s.rangeKind = TRenderSettings::ERangeRegions;
  s.regionKind = EMarkerRegionStart;
  // The second time every region's file exists: each is replaced whole, and nothing else stays.
  for (bool const replacing : {false, true})
  {
    SCOPED_TRACE(replacing);
    s_end = TEnd();
    ASSERT_TRUE(RenderToEnd([&](TRenderCallContext& context)
                            { return RenderAudioFile(context, *wave, s) == 0; },
                            [&] { return wave->GetProcessingCount() == 0; }));
    EXPECT_TRUE(s_end.success);
    QStringList expected;
    for (auto const& r : regions)
      expected << TFileName(dir.filePath(QString::fromLatin1(r.file))).qString();
    EXPECT_EQ(expected, s_end.files);
    for (auto const& r : regions)
    {
      QString const out = dir.filePath(QString::fromLatin1(r.file));
      ExpectSoxsCut(source, out, r.start, r.end - r.start + 1);
    }
    EXPECT_EQ(QDir(dir.path()).entryList({"*.wav"}, QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{"a-b.wav", "a-b.wav-ref.wav", "c.wav", "c.wav-ref.wav", "src.wav"}));
  }
}

// A folder on a disk too small for the render: the disk-space message once, no render, no file left.
TEST_F(RenderAudioFileTest, AFullDiskGivesTheDiskSpaceMessageAndLeavesNoFile)
{
  TSmallTmpfs const disk(dir.filePath("small"), QStringLiteral("256k"));
  if (!disk.IsMounted())
    GTEST_SKIP() << "a small tmpfs cannot be mounted here: " << disk.GetError().toStdString();
  TRenderSettings s = settings;
  s.rangeKind = TRenderSettings::ERangeWhole;
  s.folder = TFileName(disk.GetPath());
  s.peakFiles = true;
  TRenderCallContext context;
  context.interaction = TRenderCallContext::ESilent;
  s_messages.clear();
  SetWarnUserCallback([](TException const& exception, bool)
                      { s_messages << QString::fromUtf16(exception.GetMessage()); });
  // The writer opens its output as the queue starts: the launch fails, nothing runs.
  EXPECT_EQ(2, RenderAudioFile(context, *wave, s));
  SetWarnUserCallback(nullptr);
  EXPECT_FALSE(context.controller);
  // The queue that failed to start goes away on its own, its writer ending the job as failed.
  EXPECT_TRUE(AwaitRenderEnd([&] { return !ExistAudioQueuerControllerFor(wave->GetId()); }));
  EXPECT_FALSE(s_end.success);
  EXPECT_TRUE(s_end.files.isEmpty());
  EXPECT_EQ(QStringList{QString("There is not enough disk space on partition %1.")
                            .arg(TFileName(disk.GetPath()).qString())},
            s_messages);
  EXPECT_EQ(0, wave->GetProcessingCount());
  EXPECT_TRUE(QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden).isEmpty())
      << QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

namespace
{
// 16-bit stereo white noise at 44.1 kHz made by sox, open as a document; null when sox failed.
std::unique_ptr<TWave> NoiseDocument(QString const& path, QString const& seconds, QString const& gain,
                                     TAudioFile** file)
{
  if (RunTool("sox", QStringList() << "-R"
                                   << "-n"
                                   << "-r"
                                   << "44100"
                                   << "-b"
                                   << "16"
                                   << "-c"
                                   << "2" << path << "synth" << seconds << "whitenoise"
                                   << "gain" << gain)
          .exitCode != 0)
    return nullptr;
  return OpenRenderSource(path, *file);
}

// The whole document to "noise" in the folder, 16-bit at 44.1 kHz.
TRenderSettings NoiseSettings(TRenderSettings settings, QString const& folder)
{
  settings.rangeKind = TRenderSettings::ERangeWhole;
  settings.folder = TFileName(folder);
  settings.fileTitle = QStringLiteral("noise");
  settings.formats.single.m_resolution = 16;
  settings.formats.single.m_matchResolution = false;
  settings.formats.single.m_sampleRate = 44100;
  return settings;
}

// Adds a stereo format at 44.1 kHz of that resolution, saved as a preset file, to the job's formats.
bool AddFormat(TRenderSettings& settings, QString const& preset, int bits, QString const& suffix,
               void (*adjust)(TAudioFileFormatConfig&) = nullptr)
{
  TAudioFileFormatConfig format(TSamplePattern(0x8105, 2, true, 44100), 1);
  format.m_resolution = bits;
  format.m_matchResolution = false;
  format.m_sampleRate = 44100;
  format.m_matchSampleRate = false;
  if (adjust)
    adjust(format);
  if (!format.Save(TFileName(preset)))
    return false;
  settings.formats.useMulti = true;
  TMultiAudioFileFormatEntry entry;
  entry.presetFile = preset;
  entry.suffix = suffix;
  settings.formats.multi.AppendEntry(entry);
  return true;
}
} // namespace

// Files the render would replace on a disk too small for it: one format on a disk that holds none of
// it, or two formats where only the second does not fit. The disk-space message once, no render, the
// old files byte for byte, and nothing else left.
TEST_F(RenderAudioFileTest, AFullDiskKeepsTheFilesARenderWouldReplace)
{
  for (bool const two : {false, true})
  {
    SCOPED_TRACE(two);
    TSmallTmpfs const disk(dir.filePath(two ? "six" : "tiny"),
                           two ? QStringLiteral("6m") : QStringLiteral("256k"));
    REQUIRE_SMALL_TMPFS(disk);
    TAudioFile* noiseFile = nullptr;
    std::unique_ptr<TWave> noiseWave = NoiseDocument(dir.filePath("noise20.wav"), "20", "0", &noiseFile);
    ASSERT_TRUE(noiseWave);
    TRenderSettings s = NoiseSettings(settings, disk.GetPath());
    QStringList names{"noise.wav"};
    if (two)
    {
      // 3.5 MB at 16 bits fit at the opening; 5.3 MB at 24 bits do not.
      for (int const bits : {16, 24})
        ASSERT_TRUE(AddFormat(s, dir.filePath(QString("format%1.fmt").arg(bits)), bits,
                              bits == 16 ? QString() : QStringLiteral("-b")));
      names << "noise-b.wav";
    }
    QByteArray const old(100000, 'o');
    for (QString const& name : names)
      WriteAll(disk.GetPath() + "/" + name, old);
    TRenderCallContext context;
    context.interaction = TRenderCallContext::ESilent;
    s_messages.clear();
    s_end = TEnd();
    SetWarnUserCallback([](TException const& exception, bool)
                        { s_messages << QString::fromUtf16(exception.GetMessage()); });
    EXPECT_EQ(2, RenderAudioFile(context, *noiseWave, s));
    EXPECT_TRUE(AwaitRenderEnd([&] { return !ExistAudioQueuerControllerFor(noiseWave->GetId()); }));
    SetWarnUserCallback(nullptr);
    EXPECT_FALSE(s_end.success);
    EXPECT_EQ(QStringList{QString("There is not enough disk space on partition %1.")
                              .arg(TFileName(disk.GetPath()).qString())},
              s_messages);
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name), sorted);
    for (QString const& name : names)
      EXPECT_EQ(ReadAll(disk.GetPath() + "/" + name), old) << name.toStdString();
    CloseRenderSource(noiseWave, noiseFile);
  }
}

// A disk that fills while the outputs are written: each output passes the disk check at its opening
// (21 s of 16-bit stereo, 3.7 MB, or 40 s split into two mono files, on 6 MiB), together they do not
// fit. The user gets one warning per output that failed, naming it, with the file layer's disk-space
// text and the system's words for the error; no file is left and the source is untouched. A cancelled
// render says nothing and leaves nothing either.
TEST_F(RenderAudioFileTest, AWriteErrorDuringTheRenderIsShownOncePerFailedOutput)
{
  enum ECase
  {
    ETwoWaveFormats,
    EDualMono,
    EWaveAndFlac,
    ECancelled
  };
  // The FLAC module registered here goes with the test, so the leak checker finds no record left.
  TScopedFlacModule const flac;
  for (ECase const which : {ETwoWaveFormats, EDualMono, EWaveAndFlac, ECancelled})
  {
    SCOPED_TRACE(int(which));
    // FLAC takes the rendered noise at a little over half its size: a smaller disk and a longer
    // source make the two outputs overflow it while the WAV alone still passes the check.
    TSmallTmpfs const disk(dir.filePath(QString("small%1").arg(int(which))),
                           which == EWaveAndFlac ? QStringLiteral("5632k") : QStringLiteral("6m"));
    REQUIRE_SMALL_TMPFS(disk);
    QString const noise = dir.filePath(QString("noise%1.wav").arg(int(which)));
    TAudioFile* noiseFile = nullptr;
    std::unique_ptr<TWave> noiseWave = NoiseDocument(noise,
                                                     which == EDualMono      ? "40"
                                                     : which == EWaveAndFlac ? "23"
                                                                             : "21",
                                                     "-6", &noiseFile);
    ASSERT_TRUE(noiseWave);
    QByteArray const sourceBytes = ReadAll(noise);
    TRenderSettings s = NoiseSettings(settings, disk.GetPath());
    QStringList outputs;
    if (which == ETwoWaveFormats)
    {
      for (QString const& suffix : {QString(), QStringLiteral("-b")})
      {
        ASSERT_TRUE(AddFormat(s, dir.filePath(QString("format%1.fmt").arg(suffix)), 16, suffix));
        outputs << TFileName(disk.GetPath() + "/noise" + suffix + ".wav").qString();
      }
    }
    else if (which == EWaveAndFlac)
    {
      ASSERT_TRUE(BindFlacLibrary()) << "the FLAC wrapper library";
      ASSERT_TRUE(AddFormat(s, dir.filePath("wave.fmt"), 16, QString()));
      ASSERT_TRUE(AddFormat(s, dir.filePath("flac.fmt"), 16, QString(),
                            [](TAudioFileFormatConfig& format)
                            {
                              format.m_fileType = format.m_formatKind = 33;
                              format.m_channelMode = EChannelMatchInput;
                              format.m_extension = "flac";
                              format.m_metaDataMode = 0;
                              format.SetEncoderSettings(TFlacEncoderSettings().ToBlock());
                              format.Refresh();
                            }));
      outputs << TFileName(disk.GetPath() + "/noise.wav").qString()
              << TFileName(disk.GetPath() + "/noise.flac").qString();
    }
    else if (which == EDualMono)
    {
      s.formats.single.m_channelMode = EChannelDualMono;
      GetChannelModeFileNames(TFileName(disk.GetPath() + "/noise.wav").qString(), outputs, EChannelDualMono);
    }
    static int s_started = 0;
    s_started = 0;
    TMainThreadMessageHandlers handlers = RecordingRenderEnds();
    handlers.startOfBackgroundQueue = [](TMessOnStartOfBackgroundQueue&) { ++s_started; };
    SetMainThreadMessageHandlers(handlers);
    s_end = TEnd();
    s_messages.clear();
    SetWarnUserCallback([](TException const& exception, bool)
                        { s_messages << QString::fromUtf16(exception.GetMessage()); });
    TRenderCallContext context;
    context.interaction = TRenderCallContext::ESilent;
    ASSERT_EQ(0, RenderAudioFile(context, *noiseWave, s)) << s_messages.join('|').toStdString();
    if (which == ECancelled)
    {
      ASSERT_TRUE(context.controller);
      context.controller->Cancel();
    }
    context.controller.reset();
    ASSERT_TRUE(AwaitRenderEnd([&] { return noiseWave->GetProcessingCount() == 0; }));
    SetWarnUserCallback(nullptr);
    EXPECT_EQ(s_started, 1) << "the outputs passed the disk check and the job started";
    // A render that ended before the cancel reached it keeps its one file, and says nothing either.
    bool const completed = which == ECancelled && s_end.success;
    EXPECT_TRUE(which == ECancelled || !s_end.success);
    if (which == ECancelled)
      EXPECT_TRUE(s_messages.isEmpty()) << s_messages.join('|').toStdString();
    else
    {
      // Each output that met the full disk says so once; at least one did.
      EXPECT_GE(s_messages.size(), 1);
      EXPECT_LE(s_messages.size(), outputs.size());
      QStringList named;
      for (QString const& message : s_messages)
      {
        QString const name = message.section('\n', 0, 0);
        named << name;
        EXPECT_TRUE(outputs.contains(name.mid(1, name.size() - 2))) << message.toStdString();
        EXPECT_EQ(message, DiskFullFailure(name, TFileName(disk.GetPath()).qString()));
      }
      named.removeDuplicates();
      EXPECT_EQ(named.size(), s_messages.size()) << s_messages.join('|').toStdString();
    }
    QStringList sizes;
    for (QFileInfo const& info : QDir(disk.GetPath()).entryInfoList(QDir::Files | QDir::Hidden))
      sizes << info.fileName() + ":" + QString::number(info.size());
    EXPECT_EQ(QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden),
              completed ? QStringList{"noise.wav"} : QStringList())
        << sizes.join(' ').toStdString();
    for (QString const& file : QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(disk.GetPath() + "/" + file);
    CloseRenderSource(noiseWave, noiseFile);
    EXPECT_EQ(ReadAll(noise), sourceBytes);
  }
}

// A job's outputs over existing files land together. On a disk sized so that every output's samples
// fit but the marker chunks appended at the end fit for the first output only, the second fails at
// its end: both old files stay byte for byte, no temporary is left, one message. Dual Mono and two
// formats in one job. The disk is measured by the same render with room to spare.
TEST_F(RenderAudioFileTest, AnOutputThatFailsAtItsEndLeavesEveryOldFileOfTheJob)
{
  auto freeBytes = [](QString const& path)
  {
    struct statvfs info;
    return ::statvfs(path.toUtf8().constData(), &info) == 0 ? int64_t(info.f_bavail) * int64_t(info.f_frsize)
                                                            : int64_t(-1);
  };
  for (bool const dualMono : {true, false})
  {
    SCOPED_TRACE(dualMono);
    TSmallTmpfs const disk(dir.filePath(dualMono ? "dual" : "formats"), QStringLiteral("8m"));
    REQUIRE_SMALL_TMPFS(disk);
    TAudioFile* noiseFile = nullptr;
    std::unique_ptr<TWave> noiseWave = NoiseDocument(dir.filePath("noise2.wav"), "2", "-6", &noiseFile);
    ASSERT_TRUE(noiseWave);
    // Markers enough for more than 500 kB of chunks at each file's end: together more than the 1 MiB
    // reserve the disk check at the opening keeps.
    for (int i = 0; i < 6000; ++i)
      noiseWave->GetMarkers()->Insert(new TMarker(i * 14,
                                                  QString("marker %1 with a name of some length").arg(i),
                                                  QString(), EMarkerGeneric, EMarkerAddedLast, 0));
    TRenderSettings s = NoiseSettings(settings, disk.GetPath());
    s.copyMarkers = true;
    QStringList outputs;
    if (dualMono)
    {
      s.formats.single.m_channelMode = EChannelDualMono;
      GetChannelModeFileNames(TFileName(disk.GetPath() + "/noise.wav").qString(), outputs, EChannelDualMono);
    }
    else
      for (QString const& suffix : {QString(), QStringLiteral("-b")})
      {
        ASSERT_TRUE(AddFormat(s, dir.filePath(QString("format%1.fmt").arg(suffix)), 16, suffix));
        outputs << TFileName(disk.GetPath() + "/noise" + suffix + ".wav").qString();
      }
    ASSERT_EQ(2, outputs.size());
    QList<QByteArray> olds;
    auto writeOlds = [&]
    {
      olds.clear();
      for (QString const& name : outputs)
      {
        olds << QByteArray(10000, char('a' + olds.size()));
        WriteAll(name, olds.last());
      }
    };
    auto render = [&]
    {
      s_end = TEnd();
      s_messages.clear();
      SetWarnUserCallback([](TException const& exception, bool)
                          { s_messages << QString::fromUtf16(exception.GetMessage()); });
      TRenderCallContext context;
      context.interaction = TRenderCallContext::ESilent;
      int const started = RenderAudioFile(context, *noiseWave, s);
      context.controller.reset();
      bool const ended = AwaitRenderEnd([&] { return noiseWave->GetProcessingCount() == 0; });
      SetWarnUserCallback(nullptr);
      return started == 0 && ended;
    };
    // With room: what the outputs take, their marker chunks among it.
    writeOlds();
    ASSERT_TRUE(render()) << s_messages.join('|').toStdString();
    ASSERT_TRUE(s_end.success) << s_messages.join('|').toStdString();
    int64_t need = 0;
    QStringList made;
    for (QFileInfo const& info : QDir(disk.GetPath()).entryInfoList(QDir::Files | QDir::Hidden))
      made << info.fileName() + ":" + QString::number(info.size());
    for (QString const& name : outputs)
    {
      struct stat st;
      ASSERT_EQ(0, ::stat(name.toUtf8().constData(), &st));
      need += int64_t(st.st_blocks) * 512;
    }
    for (QString const& name : outputs)
      ASSERT_GT(QFileInfo(name).size(), 500000 + (dualMono ? 176400 : 352800)) << "markers at the end";
    for (QString const& file : QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden))
      QFile::remove(disk.GetPath() + "/" + file);

    // 32 kB short of that: the second output's marker chunks do not fit.
    writeOlds();
    int64_t const ballast = freeBytes(disk.GetPath()) - (need - 32768);
    ASSERT_GT(ballast, 0);
    WriteAll(disk.GetPath() + "/ballast", QByteArray(int(ballast), 'x'));
    ASSERT_TRUE(render()) << s_messages.join('|').toStdString() << " need " << need << " ballast " << ballast
                          << made.join(' ').toStdString();
    EXPECT_FALSE(s_end.success) << made.join(' ').toStdString();
    ASSERT_EQ(1, s_messages.size()) << s_messages.join('|').toStdString();
    EXPECT_TRUE(s_messages.first().contains("There is not enough disk space"))
        << s_messages.first().toStdString();
    for (int i = 0; i < outputs.size(); ++i)
      EXPECT_EQ(ReadAll(outputs[i]), olds[i]) << outputs[i].toStdString();
    QStringList left = QDir(disk.GetPath()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QStringList expected{"ballast"};
    for (QString const& name : outputs)
      expected << QFileInfo(name).fileName();
    expected.sort();
    EXPECT_EQ(expected, left);
    CloseRenderSource(noiseWave, noiseFile);
  }
}

// With boundary fades a new file of the whole source fades in over its first 10 ms and out over its
// last: at 44.1 kHz 441 frames each, linear, the rest untouched, as sox reads source and output.
TEST_F(RenderAudioFileTest, ANewFileFadesInAndOutOver441FramesAt44100)
{
  QString const source44 = dir.filePath("src44.wav");
  ASSERT_EQ(0, MakeTwoTones(source44, 44100, 1));
  TAudioFile* file44 = nullptr;
  auto wave44 = OpenRenderSource(source44, file44);
  ASSERT_EQ(44100, wave44->GetLength());
  TRenderSettings s = settings;
  s.rangeKind = TRenderSettings::ERangeWhole;
  s.boundaryFades = true;
  s.fileTitle = QStringLiteral("faded");
  s.formats.single.m_sampleRate = 44100;
  ASSERT_TRUE(RenderToEnd([&](TRenderCallContext& context)
                          { return RenderAudioFile(context, *wave44, s) == 0; },
                          [&] { return wave44->GetProcessingCount() == 0; }));
  EXPECT_TRUE(s_end.success);
  CloseRenderSource(wave44, file44);

  std::vector<int32_t> const in = SoxWords(source44);
  std::vector<int32_t> const out = SoxWords(dir.filePath("faded.wav"));
  ASSERT_EQ(size_t(44100 * 2), in.size());
  ASSERT_EQ(in.size(), out.size());
  int const n = 44100;
  int const fade = 441;
  int wrong = 0;
  double worst = 0;
  for (int i = 0; i < n; ++i)
  {
    double gain = 1.0;
    if (i < fade)
      gain = double(i) / fade;
    else if (i >= n - fade)
      gain = double(n - i) / fade;
    for (int c = 0; c < 2; ++c)
    {
      double const expected = gain * double(in[size_t(i * 2 + c)]) / 2147483648.0;
      double const got = double(out[size_t(i * 2 + c)]) / 2147483648.0;
      // Within the output's 24-bit step.
      double const error = std::abs(got - expected);
      worst = std::max(worst, error);
      wrong += error > 2.0 / 8388608.0;
    }
  }
  EXPECT_EQ(0, wrong) << "worst difference " << worst;
  // The fades are there: the first frame is silent, the middle one is the source's.
  EXPECT_EQ(0, out[0]);
  EXPECT_EQ(in[size_t(n)], out[size_t(n)]);
}

namespace
{
QString s_placedCopy;
}

// In place with boundary fades and the Master Section at half gain: a range inside the file
// cross-fades from the original into the processed signal over its first 441 frames and back over its
// last, the rest is processed; the whole file touches both ends and has nothing to cross-fade with.
TEST_F(RenderAudioFileTest, InPlaceTheRangeCrossFadesWithTheOriginalInsideTheFileOnly)
{
  QString const source44 = dir.filePath("src44.wav");
  ASSERT_EQ(0, MakeTwoTones(source44, 44100, 1));
  std::vector<int32_t> const in = SoxWords(source44);
  ASSERT_EQ(size_t(44100 * 2), in.size());
  TMainThreadMessageHandlers handlers = RecordingRenderEnds();
  handlers.terminateWaveRendering = [](TMessTerminateWaveRendering& message)
  {
    // The document would take the file in place of the range; the test keeps a copy of it.
    QFile::remove(s_placedCopy);
    message.result =
        message.outputFile && QFile::copy(message.outputFile->GetFileName().qString(), s_placedCopy);
  };
  SetMainThreadMessageHandlers(handlers);
  section->SetGain(-1, 0.5f);
  struct
  {
    frame_t first, last;
    bool crossfades;
  } const cases[] = {{10000, 29999, true}, {0, 44099, false}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.first);
    TAudioFile* file44 = nullptr;
    auto wave44 = OpenRenderSource(source44, file44);
    wave44->SelectRange(c.first, c.last, 3, false, false);
    s_end = TEnd();
    s_placedCopy = dir.filePath("placed.wav");
    TRenderSettings s = settings;
    s.rangeKind = TRenderSettings::ERangeSelection;
    s.inPlace = true;
    s.boundaryFades = true;
    s.openResult = true;
    ASSERT_TRUE(RenderToEnd([&](TRenderCallContext& context)
                            { return RenderAudioFile(context, *wave44, s) == 0; },
                            [&] { return wave44->GetProcessingCount() == 0; }));
    EXPECT_TRUE(s_end.success);
    CloseRenderSource(wave44, file44);
    DeleteCondemnedAudioFiles();

    std::vector<int32_t> const out = SoxWords(s_placedCopy);
    int const n = int(c.last - c.first + 1);
    ASSERT_EQ(size_t(n) * 2, out.size());
    int const fade = 441;
    int wrong = 0;
    double worst = 0;
    for (int i = 0; i < n; ++i)
    {
      // The share of the original: falling over the first 441 frames, rising over the last.
      double original = 0.0;
      if (c.crossfades && i < fade)
        original = double(fade - i) / fade;
      else if (c.crossfades && i >= n - fade)
        original = double(i - (n - fade)) / fade;
      for (int ch = 0; ch < 2; ++ch)
      {
        double const x = double(in[size_t((c.first + i) * 2 + ch)]) / 2147483648.0;
        double const expected = 0.5 * x * (1.0 - original) + x * original;
        double const error = std::abs(double(out[size_t(i * 2 + ch)]) / 2147483648.0 - expected);
        worst = std::max(worst, error);
        wrong += error > 4.0 / 8388608.0;
      }
    }
    EXPECT_EQ(0, wrong) << "worst difference " << worst;
  }
  section->SetGain(-1, 1.0f);
}

namespace
{
// Both channels of frames first .. first + frames - 1 of the document, interleaved.
std::vector<float> DocumentFrames(TWave& document, frame_t first, int frames)
{
  std::vector<float> left(static_cast<size_t>(frames));
  std::vector<float> right(left.size());
  float* rows[] = {left.data(), right.data()};
  EXPECT_EQ(frames, document.ReadSamplesAt(first, frames, 3, rows, 0));
  std::vector<float> both;
  for (int i = 0; i < frames; ++i)
    both.insert(both.end(), {left[size_t(i)], right[size_t(i)]});
  return both;
}
} // namespace

// The Master Section's render in place at half gain, its result placed into the document as the
// application places it: the selection is replaced by the processed audio (cross-faded with the
// original at its inner edges), the rest of the file and its length stay, the document is changed with
// one undo step named after the render, and undoing it gives back the original samples.
TEST_F(RenderAudioFileTest, MasterSectionRenderInPlaceReplacesTheSelectionAsOneUndoStep)
{
  SetMainThreadMessageHandlers(PlacingRenderEnds());
  section->SetGain(-1, 0.5f);
  frame_t const length = wave->GetLength();
  frame_t const first = 20000;
  frame_t const last = 59999;
  std::vector<float> const original = DocumentFrames(*wave, 0, int(length));
  wave->SelectRange(first, last, 3, false, false);
  ASSERT_FALSE(wave->IsChanged());

  RenderFromMasterSection(*wave, 3);
  ASSERT_TRUE(AwaitRenderEnd([&] { return wave->GetProcessingCount() == 0; }));
  section->SetGain(-1, 1.0f);
  EXPECT_TRUE(s_end.success) << s_messages.join(" | ").toStdString();
  EXPECT_TRUE(wave->IsChanged());
  EXPECT_EQ(length, wave->GetLength());
  ASSERT_EQ(1, wave->GetUndoList().GetCount());
  EXPECT_EQ(QStringLiteral("Render in Place"), wave->GetUndoList().GetHead()->GetName());

  std::vector<float> const rendered = DocumentFrames(*wave, 0, int(length));
  ASSERT_EQ(original.size(), rendered.size());
  // Linear cross-fades of 10 ms at both inner edges: the original's share falls over the first 480
  // frames of the range and rises over its last; in between the signal is halved.
  frame_t const fade = 480;
  int outside = 0, inside = 0;
  for (frame_t i = 0; i < length; ++i)
  {
    double share = 0.0;
    if (i >= first && i < first + fade)
      share = double(fade - (i - first)) / fade;
    else if (i <= last && i > last - fade)
      share = double(i - (last + 1 - fade)) / fade;
    for (int c = 0; c < 2; ++c)
    {
      size_t const k = size_t(i * 2 + c);
      if (i < first || i > last)
        outside += rendered[k] != original[k];
      else
        inside += std::abs(rendered[k] - original[k] * (0.5 * (1.0 - share) + share)) > 4.0 / 8388608.0;
    }
  }
  EXPECT_EQ(0, outside);
  EXPECT_EQ(0, inside);

  ASSERT_TRUE(wave->UndoCurrentState());
  EXPECT_TRUE(DocumentFrames(*wave, 0, int(length)) == original);
}

// Two regions rendered in place at half gain, one pass each, their results placed into the document as
// the application places them: the render is one undo step; undoing it gives back the original
// samples of both regions, redoing it the rendered ones.
TEST_F(RenderAudioFileTest, RegionsRenderedInPlaceAreOneUndoStepForAllOfThem)
{
  SetMainThreadMessageHandlers(PlacingRenderEnds());
  struct
  {
    frame_t start, end;
  } const regions[] = {{10000, 19999}, {50000, 69999}};
  TMarkerSequence& markers = *wave->GetMarkers();
  for (auto const& r : regions)
  {
    markers.Insert(new TMarker(r.start, QStringLiteral("r"), QString(), EMarkerRegionStart, 0, 0));
    markers.Insert(new TMarker(r.end + 1, QString(), QString(), EMarkerRegionEnd, 0, 0));
  }
  frame_t const length = wave->GetLength();
  std::vector<float> const original = DocumentFrames(*wave, 0, int(length));
  section->SetGain(-1, 0.5f);
  TRenderSettings s = settings;
  s.rangeKind = TRenderSettings::ERangeRegions;
  s.regionKind = EMarkerRegionStart;
  s.inPlace = true;
  s.openResult = false;
  ASSERT_TRUE(RenderToEnd([&](TRenderCallContext& context)
                          { return RenderAudioFile(context, *wave, s) == 0; },
                          [&] { return wave->GetProcessingCount() == 0; }));
  section->SetGain(-1, 1.0f);
  EXPECT_TRUE(s_end.success) << s_messages.join(" | ").toStdString();
  EXPECT_EQ(length, wave->GetLength());
  ASSERT_EQ(1, wave->GetUndoList().GetCount());
  EXPECT_EQ(QStringLiteral("Render in Place"), wave->GetUndoList().GetHead()->GetName());

  // Each region halved, the rest untouched.
  std::vector<float> const rendered = DocumentFrames(*wave, 0, int(length));
  ASSERT_EQ(original.size(), rendered.size());
  int outside = 0, inside = 0;
  for (frame_t i = 0; i < length; ++i)
  {
    bool const in =
        (i >= regions[0].start && i <= regions[0].end) || (i >= regions[1].start && i <= regions[1].end);
    for (int c = 0; c < 2; ++c)
    {
      size_t const k = size_t(i * 2 + c);
      if (!in)
        outside += rendered[k] != original[k];
      else
        inside += std::abs(rendered[k] - 0.5f * original[k]) > 4.0 / 8388608.0;
    }
  }
  EXPECT_EQ(0, outside);
  EXPECT_EQ(0, inside);

  ASSERT_TRUE(wave->UndoCurrentState());
  EXPECT_TRUE(DocumentFrames(*wave, 0, int(length)) == original);
  EXPECT_TRUE(wave->GetUndoList().IsEmpty());
  ASSERT_TRUE(wave->RedoLastUndoneState());
  EXPECT_TRUE(DocumentFrames(*wave, 0, int(length)) == rendered);
}

// The Master Section resampling to 44.1 kHz at half gain: a marked range of an 8 kHz file rendered in
// place is written at the file's own rate, so the document keeps its rate and length, the frames
// outside the range stay bit-identical and one undo step gives back the original; the same range
// rendered to a new file that follows the chain's rate still comes out resampled to 44.1 kHz.
TEST_F(RenderAudioFileTest, InPlaceThroughTheResamplerKeepsTheDocumentsRate)
{
  SetMainThreadMessageHandlers(PlacingRenderEnds());
  QString const source8 = dir.filePath("src8k.wav");
  ASSERT_EQ(0, RunTool("sox", QStringList() << "-R"
                                            << "-D"
                                            << "-n"
                                            << "-r"
                                            << "8000"
                                            << "-b"
                                            << "24"
                                            << "-c"
                                            << "2" << source8 << "synth"
                                            << "2"
                                            << "sine"
                                            << "440"
                                            << "sine"
                                            << "661"
                                            << "gain"
                                            << "-3")
                   .exitCode);
  TAudioFile* file8 = nullptr;
  auto wave8 = OpenRenderSource(source8, file8);
  frame_t const length = 16000;
  ASSERT_EQ(length, wave8->GetLength());
  ASSERT_EQ(8000, wave8->m_sampleRate);
  std::vector<float> const original = DocumentFrames(*wave8, 0, int(length));

  section->SetResampling(EResamplingChosen, 44100);
  section->SetGain(-1, 0.5f);
  frame_t const first = 10000;
  frame_t const last = 11999;
  TRenderSettings s = settings;
  s.rangeKind = TRenderSettings::ERangeMarked;
  s.markedStart = first;
  s.markedEnd = last;
  s.inPlace = true;
  s.openResult = false;
  auto render = [&](TRenderSettings const& r)
  {
    s_end = TEnd();
    ASSERT_TRUE(RenderToEnd([&](TRenderCallContext& context)
                            { return RenderAudioFile(context, *wave8, r) == 0; },
                            [&] { return wave8->GetProcessingCount() == 0; }));
    EXPECT_TRUE(s_end.success) << s_messages.join(" | ").toStdString();
  };
  render(s);
  EXPECT_EQ(8000, wave8->m_sampleRate);
  ASSERT_EQ(length, wave8->GetLength());
  ASSERT_EQ(1, wave8->GetUndoList().GetCount());
  std::vector<float> const rendered = DocumentFrames(*wave8, 0, int(length));
  int outside = 0, inside = 0;
  for (frame_t i = 0; i < length; ++i)
    for (int c = 0; c < 2; ++c)
    {
      size_t const k = size_t(i * 2 + c);
      if (i < first || i > last)
        outside += rendered[k] != original[k];
      else
        inside += std::abs(rendered[k] - 0.5f * original[k]) > 4.0 / 8388608.0;
    }
  EXPECT_EQ(0, outside);
  EXPECT_EQ(0, inside);
  ASSERT_TRUE(wave8->UndoCurrentState());
  EXPECT_EQ(8000, wave8->m_sampleRate);
  EXPECT_TRUE(DocumentFrames(*wave8, 0, int(length)) == original);

  // To a named file whose rate follows the chain: the resampler still converts.
  s.inPlace = false;
  s.namedFile = true;
  s.fileTitle = QStringLiteral("resampled");
  s.formats.single.m_matchSampleRate = true;
  render(s);
  section->SetGain(-1, 1.0f);
  section->SetResampling(EResamplingOff, 0);
  QString const out = dir.filePath("resampled.wav");
  EXPECT_EQ(QStringList{TFileName(out).qString()}, s_end.files);
  EXPECT_EQ(QStringLiteral("44100"), Soxi("-r", out));
  // 2000 frames at 8 kHz are a quarter of a second.
  EXPECT_NEAR(Soxi("-s", out).toLongLong(), 11025, 2);
  EXPECT_EQ(8000, wave8->m_sampleRate);

  CloseRenderSource(wave8, file8);
  DeleteCondemnedAudioFiles();
}

// A render over an existing file, the overwrite question answered: the name keeps its mode, owner,
// group and link, the other names of a hard link their old file; a write-protected file and a folder
// that takes no new file are refused at the name check with their message, the file as it was.
TEST_F(RenderAudioFileTest, ARenderOverAFileKeepsWhatTheFileWas)
{
  TSmallTmpfs const disk(dir.filePath("other"), QStringLiteral("4m"));
  std::vector<int32_t> const fresh = SndfileWords(source);
  ASSERT_FALSE(fresh.empty());
  for (TReplacedRow const& row : ReplacedRows())
  {
    SCOPED_TRACE(row.title);
    TReplacedFile replaced(row, dir.filePath("rows"), disk.IsMounted() ? disk.GetPath() : QString());
    if (!replaced.Skip().isEmpty())
    {
      ASSERT_FALSE(SmallTmpfsRequired() && ::geteuid() == 0) << replaced.Skip().toStdString();
      continue;
    }
    TRenderSettings s = settings;
    s.rangeKind = TRenderSettings::ERangeWhole;
    s.folder = TFileName(replaced.Folder());
    s_messages.clear();
    s_end = TEnd();
    SetMessCallbacks(
        &RecordMessage, [](QString const&, QString const&) { return true; }, nullptr);
    SetWarnUserCallback([](TException const& exception, bool)
                        { s_messages << QString::fromUtf16(exception.GetMessage()); });
    TRenderCallContext context;
    int const started = RenderAudioFile(context, *wave, s);
    context.controller.reset();
    if (started == 0)
    {
      EXPECT_TRUE(AwaitRenderEnd([&] { return wave->GetProcessingCount() == 0; }));
    }
    SetWarnUserCallback(nullptr);
    SetMessCallbacks(&RecordMessage, &RecordQuestion, nullptr);
    replaced.Expect(started == 0 && s_end.success, s_messages, fresh);
  }
}

// A tagged MP3 (ID3v2 by lame: texts in UTF-16, non-Latin letters, a PNG picture) rendered whole with
// "Inherit from Source File" to FLAC, Ogg Vorbis and Wave: each output holds the source's texts in its
// own form (metaflac, vorbiscomment, ffprobe) and the picture's bytes where it holds one (metaflac,
// mutagen).
TEST_F(RenderAudioFileTest, ARenderToAnotherKindCarriesTheSourcesTags)
{
  struct TModules
  {
    TModules()
    {
      RegisterMp3Plugin();
      RegisterOggVorbisPlugin();
      RegisterFlacPlugin();
    }
    ~TModules()
    {
      DestroyFioPlugins();
      EndFlacLibrary();
    }
  } const modules;
  ASSERT_TRUE(BindFlacLibrary()) << "the FLAC wrapper library";
  BuildOpenableExtensions();
  QString const plain = dir.filePath("plain.wav");
  ASSERT_EQ(0, RunTool("sox", {"-R", "-D", "-n", "-r", "44100", "-c", "2", "-b", "16", plain, "synth", "1",
                               "sine", "440", "gain", "-6"})
                   .exitCode);
  QImage image(32, 32, QImage::Format_RGB32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      image.setPixel(x, y, qRgb(x * 8, y * 8, (x + y) * 4));
  QString const png = dir.filePath("front.png");
  ASSERT_TRUE(image.save(png, "PNG"));
  QByteArray const md5 = QCryptographicHash::hash(ReadAll(png), QCryptographicHash::Md5).toHex();
  QString const title = QStringLiteral("Café 夜曲 Ωμέγα");
  QString const artist = QStringLiteral("Σοφία Ünal");
  QString const comment = QStringLiteral("注释 und Kommentar");
  QString const mp3 = dir.filePath("tagged.mp3");
  TToolRun const made =
      RunTool("lame", {"--quiet", "--id3v2-only", "--id3v2-utf16", "--tt", title,  "--ta", artist,
                       "--tl",    "Album ✓",      "--ty",          "2024", "--tn", "3",    "--tg",
                       "Ambient", "--tc",         comment,         "--ti", png,    plain,  mp3});
  ASSERT_EQ(0, made.exitCode) << made.err.constData();
  // Opened as the program opens a file of a codec module's kind.
  bool isNew = false;
  TAudioFile* const mp3File = GetOrOpenAudioFile(TFileName(mp3), &isNew, false, true);
  ASSERT_NE(mp3File, nullptr);
  auto document = std::make_unique<TWave>(mp3File, TFileName(), true, TWaveMementoRef());
  ASSERT_GT(document->GetLength(), 40000);

  QStringList expected = {"title=" + title, "artist=" + artist, "album=Album ✓",     "date=2024",
                          "track=3",        "genre=Ambient",    "comment=" + comment};
  expected.sort();
  struct TOutput
  {
    int32_t kind;
    char const* extension;
    char const* names[7]; // the output's names of title, artist, album, date, track, genre, comment
  };
  TOutput const flac = {
      33, "flac", {"TITLE", "ARTIST", "ALBUM", "DATE", "TRACKNUMBER", "GENRE", "DESCRIPTION"}};
  TOutput const ogg = {
      EFileTypeOggVorbis, "ogg", {"TITLE", "ARTIST", "ALBUM", "DATE", "TRACKNUMBER", "GENRE", "DESCRIPTION"}};
  TOutput const wav = {
      EFileTypeWave, "wav", {"title", "artist", "album", "date", "track", "genre", "comment"}};
  char const* const fields[7] = {"title", "artist", "album", "date", "track", "genre", "comment"};
  auto const formatOf = [](TOutput const& output)
  {
    TAudioFileFormatConfig format(TSamplePattern(0x8105, 2, true, 44100), 1);
    format.m_fileType = format.m_formatKind = output.kind;
    format.m_resolution = 16;
    format.m_matchResolution = false;
    format.m_sampleRate = 44100;
    format.m_matchSampleRate = false;
    format.m_extension = output.extension;
    format.m_metaDataMode = 2;
    if (output.kind == 33)
      format.SetEncoderSettings(TFlacEncoderSettings().ToBlock());
    format.Refresh();
    return format;
  };
  auto const judge = [&](TOutput const& output, QString const& out)
  {
    SCOPED_TRACE(out.toStdString());
    TToolRun const listed =
        output.kind == 33 ? RunTool("metaflac", {"--export-tags-to=-", out})
        : output.kind == EFileTypeOggVorbis
            ? RunTool("vorbiscomment", {"-l", out})
            : RunTool("ffprobe", {"-v", "error", "-show_entries", "format_tags", "-of", "default=nw=1", out});
    ASSERT_EQ(0, listed.exitCode) << listed.err.constData();
    QStringList tags;
    for (QString line : QString::fromUtf8(listed.out).split('\n', Qt::SkipEmptyParts))
    {
      if (line.startsWith(QLatin1String("TAG:")))
        line = line.mid(4);
      for (int i = 0; i < 7; ++i)
        if (line.startsWith(QLatin1String(output.names[i]) + '='))
          tags << QLatin1String(fields[i]) + line.mid(int(std::strlen(output.names[i])));
    }
    tags.removeDuplicates();
    tags.sort();
    EXPECT_EQ(tags.join('\n').toStdString(), expected.join('\n').toStdString());

    QString const python = QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : "python3";
    TToolRun const picture =
        output.kind == 33
            ? RunTool("metaflac", {"--export-picture-to=-", out})
            : RunTool(python, {"-c",
                               "import sys, base64, hashlib, mutagen, mutagen.flac\n"
                               "f = mutagen.File(sys.argv[1])\n"
                               "keys = list(f.tags.keys()) if f and f.tags else []\n"
                               "ogg = [base64.b64decode(b) for b in f.tags.get('metadata_block_picture', [])]"
                               " if sys.argv[2] == 'ogg' else []\n"
                               "data = [mutagen.flac.Picture(b).data for b in ogg]"
                               " + [f.tags[k].data for k in keys if k.startswith('APIC')]\n"
                               "sys.stdout.buffer.write(data[0] if data else b'')\n",
                               out, output.extension});
    EXPECT_EQ(0, picture.exitCode) << picture.err.constData();
    EXPECT_EQ(QCryptographicHash::hash(picture.out, QCryptographicHash::Md5).toHex(), md5);
    // The audio is whole.
    TToolRun const decoded = RunTool("ffmpeg", {"-v", "error", "-i", out, "-f", "s16le", "-ac", "2", "-"});
    EXPECT_GT(decoded.out.size(), 40000 * 4);
  };

  struct TRow
  {
    char const* what;
    QList<TOutput> outputs; // one: the single format; more: the render page's list of formats
  };
  TRow const rows[] = {
      {"FLAC", {flac}}, {"Ogg", {ogg}}, {"Wave", {wav}}, {"a list of formats", {flac, ogg, wav}}};
  for (TRow const& row : rows)
  {
    SCOPED_TRACE(row.what);
    s_end = TEnd();
    TRenderSettings s = settings;
    s.rangeKind = TRenderSettings::ERangeWhole;
    s.fileTitle = QStringLiteral("rendered");
    if (row.outputs.size() == 1)
      s.formats.single = formatOf(row.outputs[0]);
    else
    {
      s.formats.useMulti = true;
      for (TOutput const& output : row.outputs)
      {
        TMultiAudioFileFormatEntry entry;
        entry.presetFile = dir.filePath(QStringLiteral("preset-") + output.extension);
        ASSERT_TRUE(formatOf(output).Save(TFileName(entry.presetFile)));
        entry.suffix = QStringLiteral("-") + output.extension;
        s.formats.multi.AppendEntry(entry);
      }
    }
    TRenderCallContext context;
    context.interaction = TRenderCallContext::ESilent;
    ASSERT_EQ(0, RenderAudioFile(context, *document, s)) << s_messages.join('\n').toStdString();
    context.controller.reset();
    ASSERT_TRUE(AwaitRenderEnd([&] { return document->GetProcessingCount() == 0; }));
    ASSERT_TRUE(s_end.success) << s_messages.join('\n').toStdString();
    ASSERT_EQ(s_end.files.size(), row.outputs.size());
    for (TOutput const& output : row.outputs)
    {
      QStringList const named = s_end.files.filter(QStringLiteral(".") + output.extension);
      ASSERT_EQ(named.size(), 1) << s_end.files.join(' ').toStdString();
      judge(output, named[0]);
    }
  }
  document.reset();
  DeleteCondemnedAudioFiles();
}
