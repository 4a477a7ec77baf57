/*
 * Drives a real record window through its automatic starts, stops, pauses, markers and file
 * splits, with a fake recorder in place of the audio engine. A test edits the configuration,
 * starts a recording, queues level hints and then reads back what the window asked of the
 * recorder. The window may answer an event by posting a command to itself, so results are read
 * only after the event loop has run. Clock, engine probe, take placer and recorder factory are
 * process-wide hooks, which have to be cleared before the next test. The last test swaps the fake
 * for the threaded recorder, fed block by block, and counts samples in the finished file.
 */
#include "source/transport/ui/RecordDialog.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/base/CustomEventTypes.h"
#include "source/documents/base/LevelUnits.h"
#include "source/preferences/ui/ValueEditControls.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/RecordAutomation.h"
#include "source/transport/TRecorder.h"
#include "support/ModalAnswer.h"
#include "support/ProcessUntil.h"
#include "support/TestRecordDevice.h"
#include "tests/source/transport/ui/StubRecordWindowRecorder.h"

#include <QAction>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <iostream>
#include <vector>

namespace
{
// The samples of a 16-bit Wave file's first channel, as sox reads them.
std::vector<int16_t> FirstChannel(QString const& file)
{
  // Needs the sox program on the search path. A missing program, a timeout of 30 seconds or a
  // non-zero exit code gives an empty vector, so the caller's check of the sample count fails
  // instead of the helper itself.
  QProcess sox;
  sox.start(QStringLiteral("sox"), {file, QStringLiteral("-t"), QStringLiteral("s16"), QStringLiteral("-"),
                                    QStringLiteral("remix"), QStringLiteral("1")});
  if (!sox.waitForFinished(30000) || sox.exitCode() != 0)
  {
    std::cerr << sox.readAllStandardError().toStdString() << "\n";
    return {};
  }
  QByteArray const raw = sox.readAllStandardOutput();
  // The division drops an odd last byte, and the copy takes its length from the vector, so it
  // never reads past the end of the output.
  std::vector<int16_t> samples(size_t(raw.size()) / 2);
  std::memcpy(samples.data(), raw.constData(), samples.size() * 2);
  return samples;
}

// A recorder that follows the window's requests at once, with level hints the test queues.
class THintRecorder : public TStubRecordWindowRecorder
{
public:
  void Start(TRecordStartRequest const& request) override
  {
    // The request is kept and counted before the session check, so starts counts requests,
    // including one that changes nothing because a session already runs.
    last = request;
    ++starts;
    // A start while a session runs is ignored, as the recorder does.
    if (!session)
    {
      session = true;
      monitorOnly = request.monitorOnly;
    }
  }
  std::unique_ptr<TFileOutputTask> Stop() override
  {
    // Only a stop that ends a session counts, so a second stop leaves the counter alone. The null
    // result means there is no finished file to place.
    if (session)
      ++stops;
    session = false;
    monitorOnly = false;
    paused = false;
    return nullptr;
  }
  int64_t Pause(bool pause, int keepMs) override
  {
    // The flag changes before the signal goes out, so whoever handles SignalPausing already sees
    // the new state. The keep time is logged for resumes only, which makes the length of
    // resumeKeeps the number of resumes.
    paused = pause;
    if (!pause)
      resumeKeeps.push_back(keepMs);
    emit SignalPausing(pause);
    return pause ? 0 : adjustment;
  }
  bool PopLevelHint(TRecordLevelHint* hint) override
  {
    // An empty queue returns false and leaves the caller's hint as it was. Hints come out in the
    // order they were queued, on which the silence counts of the tests rest.
    if (hints.empty())
      return false;
    *hint = hints.front();
    hints.pop_front();
    return true;
  }

  int64_t adjustment = 0;
  int starts = 0;
  int stops = 0;
  std::vector<int> resumeKeeps;
  std::deque<TRecordLevelHint> hints;
  TRecordStartRequest last;
};

// Owns the dialog but not the recorder: the plain pointer is there for reading and steering the
// fake while the dialog lives.
struct TWindow
{
  TWindow()
  {
    // The factory must be in place before the dialog is built, or the window would not get the
    // fake that the tests reach through recorder.
    InstallStubRecorderFactory(recorder);
    dialog = std::make_unique<TRecordDialog>();
    TRecordConfig& c = dialog->GetConfig();
    // The thresholds are linear gains. With hints of 400 ms each, two quiet ones make 800 ms and
    // stay below the 1000 ms of silence required, while three make 1200 ms and reach it.
    c.m_levelThreshold = 0.1f;
    c.m_silenceThreshold = 0.01f;
    c.m_silenceMs = 1000;
    c.m_soundKeepMs = 500;
    dialog->SettingsToControls();
  }
  ~TWindow()
  {
    // The dialog goes first, while its hooks still exist. Clearing the hooks afterwards keeps a
    // later test from calling a lambda whose captured locals are gone.
    dialog.reset();
    SetRecordWindowRecorderFactory(nullptr);
    SetRecordClock(nullptr);
    SetRecordEngineProbe(nullptr);
    SetRecordTakePlacer(nullptr);
  }
  TRecordConfig& Config() { return dialog->GetConfig(); }
  void Record()
  {
    // Index 0 records to a temporary file, so no name or folder has to be set. A failed ASSERT
    // leaves only this helper, not the test that called it.
    dialog->m_recordOutputType->setCurrentIndex(0);
    dialog->StartRecording(true);
    ASSERT_TRUE(dialog->IsRecording());
  }
  // The hints arrive as the recorder posts them; the commands they ask for run from the event loop.
  void Hints(std::vector<float> const& levels, int ms = 400)
  {
    // The whole batch is queued before a single event is sent, so the window has to pop hints
    // until the queue is empty.
    for (float level : levels)
      recorder->hints.push_back({level, ms});
    QEvent hint{QEvent::Type(EvRecordLevelHint())};
    QCoreApplication::sendEvent(dialog.get(), &hint);
    // sendEvent returns once the handler is done, but a start, stop or pause it asked for is still
    // pending. Without these two calls the checks would see the state before the command.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  THintRecorder* recorder = nullptr;
  std::unique_ptr<TRecordDialog> dialog;
};

// Loud lies above the start threshold of 0.1 and quiet below the silence threshold of 0.01. Levels
// in between, such as 0.05, are neither.
constexpr float kLoud = 0.5f;
constexpr float kQuiet = 0.001f;

} // namespace

TEST(RecordWindowAutomation, StoredValuesSurviveTheirControls)
{
  // The unit options are global. The inner block destroys the window before they are put back, so
  // it never sees them change.
  TLevelUnitOptions const saved = g_levelUnitOptions;
  g_levelUnitOptions.aes17 = true;
  {
    TWindow w;
    TRecordDialog& d = *w.dialog;
    // Values the whole-dB controls cannot show, one outside the silence control's range.
    w.Config().m_levelThreshold = 1.0f / 128.0f;
    // 1/128 is about -42.1 dB, which falls between two whole-dB steps. 0.5 is about -6 dB, above
    // the silence control's upper limit of -20.
    w.Config().m_silenceThreshold = 0.5f;
    d.SettingsToControls();
    // The controls show the user's unit.
    EXPECT_NEAR(d.m_levelThreshold->GetGain(), 1.4142135623730951 / 128.0, 0.0005);
    // Controls nobody touched must not write their rounded or clamped values back, hence the exact
    // comparison of floats below.
    d.ControlsToSettings();
    EXPECT_EQ(w.Config().m_levelThreshold, 1.0f / 128.0f);
    EXPECT_EQ(w.Config().m_silenceThreshold, 0.5f);
    // A value given to the control is taken, back in linear scale.
    d.m_levelThreshold->SetGain(0.2, -1);
    // The control works in the AES17 unit, which lies a factor of the square root of 2 above the
    // linear value: 0.2 in the control becomes about 0.1414 in the settings.
    d.ControlsToSettings();
    EXPECT_NEAR(w.Config().m_levelThreshold, 0.2f / 1.4142135623730951f, 0.001);

    // Keep times and programmed times outside their controls' ranges: a negative keep time keeps all
    // of the pause memory and 0 keeps nothing; the start may be at midnight.
    w.Config().m_pauseMemoryMs = -1;
    w.Config().m_soundKeepMs = 0;
    w.Config().m_startTime = TTimeSpan(0);
    w.Config().m_duration = TTimeSpan(300);
    d.SettingsToControls();
    d.ControlsToSettings();
    EXPECT_EQ(w.Config().m_pauseMemoryMs, -1);
    EXPECT_EQ(w.Config().m_soundKeepMs, 0);
    EXPECT_EQ(w.Config().m_startTime.m_span, 0);
    EXPECT_EQ(w.Config().m_duration.m_span, 300);
    // An edited control does replace the stored value, even one that was out of its range before:
    // -1 becomes 1500.
    d.m_durationToRecord->SetIntValue(600);
    d.m_pauseBuffer->SetValueMs(1500);
    d.ControlsToSettings();
    EXPECT_EQ(w.Config().m_duration.m_span, 600);
    EXPECT_EQ(w.Config().m_pauseMemoryMs, 1500);
  }
  g_levelUnitOptions = saved;
}

TEST(RecordWindowAutomation, SoundStartsAWaitingRecording)
{
  TWindow w;
  w.Config().m_autoStartOnSound = true;
  w.recorder->frames = 0;
  w.Record();
  TRecordDialog& d = *w.dialog;
  EXPECT_TRUE(w.recorder->paused);
  EXPECT_EQ(d.m_ActStartRecord->text(), "Waiting");
  // 0.05 is above the silence threshold but below the start threshold of 0.1, so the recording has
  // to go on waiting.
  w.Hints({kQuiet, 0.05f, kQuiet});
  EXPECT_TRUE(w.recorder->paused);
  // A level equal to the threshold is enough to start. The louder hint behind it in the same batch
  // must not resume a second time.
  w.Hints({0.1f, kLoud});
  EXPECT_FALSE(w.recorder->paused);
  // The file starts the kept time before the block that reached the threshold, once.
  EXPECT_EQ(w.recorder->resumeKeeps, std::vector<int>({500}));
  EXPECT_EQ(d.m_ActStartRecord->text(), "Record");
  EXPECT_TRUE(d.m_ActStartRecord->isChecked());
}

TEST(RecordWindowAutomation, SilenceStopsOnceAndNeverWhileMonitoring)
{
  TWindow w;
  w.Config().m_autoStopOnSilence = true;
  TRecordDialog& d = *w.dialog;
  // Monitoring: a silence neither starts nor stops anything.
  d.SetMonitoring(true, false);
  ASSERT_TRUE(w.recorder->monitorOnly);
  // Monitoring has itself started a session, so the test compares with the count reached here and
  // not with zero.
  int const startsBefore = w.recorder->starts;
  // Four quiet hints make 1600 ms, well past the required 1000 ms, so only the monitoring state
  // can be what holds the stop back.
  w.Hints({kQuiet, kQuiet, kQuiet, kQuiet});
  EXPECT_EQ(w.recorder->starts, startsBefore);
  EXPECT_TRUE(w.recorder->session);

  w.Record();
  // 800 ms of quiet, a loud block that sets the count back to zero, then 800 ms again: neither
  // stretch reaches 1000 ms.
  w.Hints({kQuiet, kQuiet, kLoud, kQuiet, kQuiet});
  EXPECT_TRUE(d.IsRecording()) << "quiet stretches around a louder block do not add up";
  int const stopsBefore = w.recorder->stops;
  // The third quiet hint in a row brings the second stretch to 1200 ms and ends the recording,
  // with exactly one stop.
  w.Hints({kQuiet});
  EXPECT_FALSE(d.IsRecording());
  EXPECT_EQ(w.recorder->stops, stopsBefore + 1);
}

TEST(RecordWindowAutomation, AStopByTheUserFirstIsNotUndone)
{
  // The silence asks for its stop later; when the user stopped in between, nothing new may start.
  TWindow w;
  w.Config().m_autoStopOnSilence = true;
  w.Record();
  // Three hints make 1200 ms and trigger the stop. They are queued by hand because Hints would
  // also run the event loop and carry out the stop at once.
  for (int i = 0; i < 3; ++i)
    w.recorder->hints.push_back({kQuiet, 400});
  QEvent hint{QEvent::Type(EvRecordLevelHint())};
  QCoreApplication::sendEvent(w.dialog.get(), &hint);
  w.dialog->_ActStopRecord2();
  // Counted after the user's stop and before the pending command runs. If that command toggled
  // recording instead of only stopping it, a new start would show up here.
  int const starts = w.recorder->starts;
  QCoreApplication::processEvents();
  EXPECT_FALSE(w.dialog->IsRecording());
  EXPECT_EQ(w.recorder->starts, starts);
}

TEST(RecordWindowAutomation, PauseOnSilenceAndResumeOnSound)
{
  TWindow w;
  w.Config().m_autoPauseOnSilence = true;
  w.Config().m_autoStartOnSound = true;
  w.Config().m_markersAtPauses = true;
  w.Record();
  TRecordDialog& d = *w.dialog;
  // With the start on sound enabled the recording begins by waiting, so a loud hint has to set it
  // going first.
  w.Hints({kLoud});
  ASSERT_FALSE(w.recorder->paused);
  // The fake never advances its frame count by itself, so this is the position at which the later
  // marker has to land.
  w.recorder->frames = 44100;
  w.Hints({kQuiet, kQuiet, kQuiet});
  EXPECT_TRUE(w.recorder->paused);
  EXPECT_TRUE(d.IsRecording());
  EXPECT_EQ(d.m_ActStartRecord->text(), "Waiting");
  w.Hints({kQuiet, kLoud});
  EXPECT_FALSE(w.recorder->paused);
  // Where the pause ended a marker was dropped, with the frames written so far.
  ASSERT_NE(d.GetMarkers(), nullptr);
  // A count of one also shows that the end of the initial wait, before the first sound, left no
  // marker.
  ASSERT_EQ(d.GetMarkers()->GetCount(), 1);
  EXPECT_EQ(d.GetMarkers()->At(0)->GetPosition(), 44100);
  // And the next silence pauses again.
  w.Hints({kQuiet, kQuiet, kQuiet});
  // The quiet time is counted afresh after a resume, so again three hints are needed.
  EXPECT_TRUE(w.recorder->paused);
}

TEST(RecordWindowAutomation, OneMarkerPerSilence)
{
  TWindow w;
  w.Config().m_markersAtSilences = true;
  w.Record();
  TRecordDialog& d = *w.dialog;
  w.recorder->frames = 1000;
  // 2400 ms of quiet is more than twice the required time, yet it is one silence and gives one
  // marker.
  w.Hints({kQuiet, kQuiet, kQuiet, kQuiet, kQuiet, kQuiet});
  w.recorder->frames = 5000;
  // The loud hint ends the first silence, so the 1200 ms after it count as a new one and get a
  // marker at frame 5000.
  w.Hints({kLoud, kQuiet, kQuiet, kQuiet});
  ASSERT_NE(d.GetMarkers(), nullptr);
  ASSERT_EQ(d.GetMarkers()->GetCount(), 2);
  EXPECT_EQ(d.GetMarkers()->At(0)->GetPosition(), 1000);
  EXPECT_EQ(d.GetMarkers()->At(1)->GetPosition(), 5000);
  EXPECT_TRUE(d.IsRecording());
}

TEST(RecordWindowAutomation, ProgrammedStartTomorrowAndStopAfterTheDuration)
{
  TWindow w;
  QDateTime now(QDate(2026, 3, 10), QTime(23, 0));
  // The clock reads now by reference, so the test moves time by assigning to it. It is set before
  // the recording starts, since "tomorrow" depends on the current date.
  SetRecordClock([&now] { return now; });
  TRecordConfig& c = w.Config();
  c.m_autoStartAtTime = true;
  c.m_tomorrow = true;
  // 3600 seconds after midnight is 01:00. Seen from 23:00 on 10 March with "tomorrow" set, that is
  // 01:00 on 11 March.
  c.m_startTime = TTimeSpan(3600);
  c.m_autoStopAfterTime = true;
  c.m_duration = TTimeSpan(300);
  w.dialog->SettingsToControls();
  w.Record();
  TRecordDialog& d = *w.dialog;
  QDateTime const start(QDate(2026, 3, 11), QTime(1, 0));
  EXPECT_TRUE(w.recorder->paused);

  now = start.addSecs(-1);
  d.CheckProgrammedTimes(now);
  EXPECT_TRUE(w.recorder->paused);
  // A check can come a little late, so the start must also work 250 ms after the programmed time.
  now = start.addMSecs(250);
  d.CheckProgrammedTimes(now);
  EXPECT_FALSE(w.recorder->paused);
  // The duration counts from the actual start.
  QDateTime const stop = start.addMSecs(250).addSecs(300);
  // The recording began at 01:00:00.250 and lasts 300 seconds, so it ends at 01:05:00.250: one
  // millisecond earlier it still runs, at that very moment it stops.
  now = stop.addMSecs(-1);
  d.CheckProgrammedTimes(now);
  EXPECT_TRUE(d.IsRecording());
  now = stop;
  d.CheckProgrammedTimes(now);
  EXPECT_FALSE(d.IsRecording());
}

TEST(RecordWindowAutomation, SplitPartsArePlacedInOrderAndNamedFromTheCounter)
{
  QTemporaryDir dir;
  TWindow w;
  TRecordDialog& d = *w.dialog;
  d.m_recordOutputType->setCurrentIndex(1);
  d.m_folder->SetFolder(dir.path());
  d.m_fileTitle->SetTitle(QStringLiteral("Take.wav"));
  d.m_recordNumber->SetIntValue(5);
  TAudioFileFormatConfig& format = d.GetConfig().m_namedFormat;
  format.m_fileType = 4;
  format.m_formatKind = 4;
  format.m_channelMode = 6;
  format.m_resolution = 16;
  format.m_sampleRate = 44100;
  d.StartRecording(false);
  ASSERT_TRUE(d.IsRecording());
  // At 4 bytes per 16-bit stereo frame this is 2 146 697 216 bytes, just under the 2 147 483 648
  // of two gigabytes.
  EXPECT_EQ(w.recorder->last.splitLength, 536674304);
  EXPECT_EQ(w.recorder->last.naming.base.qString(), QDir(dir.path()).filePath(QStringLiteral("Take")));
  // The counter stands at 5, so the numbering of the parts begins one past it.
  EXPECT_EQ(w.recorder->last.naming.firstNumber, 6);

  std::vector<int> placedCounts;
  std::vector<int> markerCounts;
  // Stands in for placing the take: it notes which part arrives and with how many markers, then
  // closes the file as the window expects of a placer.
  SetRecordTakePlacer(
      [&](TFileOutputTask& task, TRecordFinishing& finishing)
      {
        placedCounts.push_back(finishing.splitCount);
        markerCounts.push_back(finishing.markers ? finishing.markers->GetCount() : 0);
        return task.Close(true);
      });
  w.recorder->frames = 4410;
  TAudioFileFormatConfig wave;
  TSamplePattern const input(0x40111, 2, false, 44100);
  for (int part = 0; part < 2; ++part)
  {
    // Each part gets one marker before it ends, so a list that was carried over would show as a
    // count of two for the second part.
    d.DropMarker(QString(), 0, 100, true);
    TFileName const name(QDir(dir.path()).filePath(QStringLiteral("Part%1.wav").arg(part)));
    auto* task = new TFileOutputTask(wave, nullptr, nullptr, input, -1, &name, nullptr, nullptr,
                                     TSamplerSettingsRef());
    std::vector<float> left(441, 0.25f), right(441, -0.25f);
    float const* rows[] = {left.data(), right.data()};
    ASSERT_TRUE(task->WriteSamples(rows, 441));
    TSplitRecordEvent split(task, name, part);
    QCoreApplication::sendEvent(&d, &split);
    // The test never deletes the task itself. A null here shows that the window left nothing
    // behind in the event for the sender to handle.
    EXPECT_EQ(split.finished, nullptr);
    EXPECT_TRUE(TFile::Exist(name));
    // The next part starts with a list of its own.
    EXPECT_EQ(d.GetMarkers(), nullptr);
  }
  EXPECT_EQ(placedCounts, std::vector<int>({0, 1}));
  EXPECT_EQ(markerCounts, std::vector<int>({1, 1}));
  EXPECT_TRUE(d.IsRecording());
  // The splits leave the recording running, so it is ended before the window is destroyed.
  d._ActStopRecord2();
}

TEST(RecordWindowAutomation, APartThatCannotBePlacedStopsTheRecordingAndKeepsThePart)
{
  // The placer fails after or before it closed the part: either way the part stays, readable.
  for (bool closesFirst : {true, false})
  {
    // A new folder for each round, so that a part left by the first round cannot satisfy the
    // checks of the second.
    QTemporaryDir dir;
    TWindow w;
    TRecordDialog& d = *w.dialog;
    w.Record();
    w.recorder->frames = 441;
    // The return type is spelled out because the body has no return statement, from which void
    // would be deduced.
    SetRecordTakePlacer(
        [closesFirst](TFileOutputTask& task, TRecordFinishing&) -> bool
        {
          if (closesFirst)
            task.Close(true);
          throw TException(u"The destination is gone.");
        });
    TAudioFileFormatConfig wave;
    TFileName const name(QDir(dir.path()).filePath(QStringLiteral("Part.wav")));
    auto* task = new TFileOutputTask(wave, nullptr, nullptr, TSamplePattern(0x40111, 2, false, 44100), -1,
                                     &name, nullptr, nullptr, TSamplerSettingsRef());
    std::vector<float> left(441, 0.25f), right(441, -0.25f);
    float const* rows[] = {left.data(), right.data()};
    ASSERT_TRUE(task->WriteSamples(rows, 441));
    TSplitRecordEvent split(task, name, 0);
    QCoreApplication::sendEvent(&d, &split);
    EXPECT_FALSE(d.IsRecording()) << closesFirst;
    // Reading the part back with a separate program shows that its header was completed too, also
    // where the placer threw before closing it.
    std::vector<int16_t> const samples = FirstChannel(name.qString());
    ASSERT_EQ(samples.size(), 441u) << closesFirst;
    // The left channel holds 0.25, and 0.25 times 32768 is 8192.
    EXPECT_EQ(samples.front(), 8192) << closesFirst;
  }
}

TEST(RecordWindowAutomation, SpeakerSetsAndInputsOfTheConnection)
{
  TAudioStreamingConfig config;
  config.inputPorts = {0};
  // Set 0 plays on ports 0 and 1 and monitors on the same two. Set 1 plays on 2 and 3 but monitors
  // on 4, so mixing with playback is possible on set 0 only.
  config.outputPorts = {{0, 1}, {2, 3}};
  config.monitorPorts = {{0, 1}, {4, -1}};
  config.speakerSetGains = {1.0f, 1.0f};
  TAudioStreamingConfig* const saved = g_audioStreamingConfig;
  // The global points to a local object, so the window must be gone, and the old pointer restored,
  // before this function ends.
  g_audioStreamingConfig = &config;
  int set = 0;
  SetRecordEngineProbe([&set] { return set; });
  {
    TWindow w;
    TRecordDialog& d = *w.dialog;
    // One input port: only the first channel is recorded.
    EXPECT_EQ(d.GetConfig().m_channelMask, 1u);
    EXPECT_EQ(d.m_hardwareInput->text(), "Set input (1)");
    d.show();
    d.m_ActMonitorInput->setChecked(true);
    d._ActMonitorMix(true);
    EXPECT_TRUE(d.m_ActMonitorMix->isChecked());
    EXPECT_TRUE(d.m_ActMonitorMix->isEnabled());
    // Set 1 shares no port between monitoring and playback.
    set = 1;
    // The probe already reports set 1 at this point, so it agrees with the number the window is
    // told.
    d._NewSpeakerConfig(1);
    EXPECT_FALSE(d.m_ActMonitorMix->isChecked());
    EXPECT_FALSE(d.m_ActMonitorMix->isEnabled());
    EXPECT_FALSE(d.GetConfig().m_mixWithPlayback);
    // Back on set 0 the choice made there returns.
    set = 0;
    d._NewSpeakerConfig(0);
    // The mix choice is kept per speaker set: switching it off for set 1 did not overwrite what
    // was chosen for set 0.
    EXPECT_TRUE(d.m_ActMonitorMix->isChecked());
    EXPECT_TRUE(d.m_ActMonitorMix->isEnabled());
    EXPECT_TRUE(d.GetConfig().m_mixWithPlayback);
    d.Shutdown();
    d.hide();
  }
  g_audioStreamingConfig = saved;
}

TEST(RecordWindowAutomation, QuickFormatMenu)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  // The user picks a 24-bit 96 kHz entry of the menu, with the keys.
  QStringList offered;
  // Has to be called before the menu opens, since the menu blocks until it is answered. The
  // predicate is copied into the answer because that runs after this lambda has returned.
  auto const choose = [&offered](std::function<bool(QString const&)> wanted)
  {
    AnswerModal<QMenu>(
        [&offered, wanted](QMenu* menu)
        {
          offered.clear();
          QAction* chosen = nullptr;
          for (QAction* entry : menu->actions())
          {
            offered << entry->text();
            // The first matching entry wins. The loop still goes on to the end, so offered holds
            // the complete menu.
            if (!chosen && wanted(entry->text()))
              chosen = entry;
          }
          // Without a match the menu is closed with Escape, so the test fails on its checks
          // instead of hanging in the open menu.
          if (chosen)
          {
            menu->setActiveAction(chosen);
            QTest::keyClick(menu, Qt::Key_Return);
          }
          else
            QTest::keyClick(menu, Qt::Key_Escape);
        });
  };
  choose([](QString const& text)
         { return text.contains(QStringLiteral("24")) && text.contains(QStringLiteral("96")); });
  d.m_recordOutputType->setCurrentIndex(0);
  // Type 5 and 44100 differ from what the menu entry brings, so the checks below can only pass if
  // the choice was really applied.
  d.GetConfig().m_temporaryFormat.m_fileType = 5;
  d.GetConfig().m_temporaryFormat.m_sampleRate = 44100;
  d.SetMonitoring(true, false);
  d.m_ActMonitorInput->setChecked(true);
  int const starts = w.recorder->starts;
  d._QuickFileFormat();
  // An empty list would mean that the menu never opened, which the format checks alone would not
  // tell.
  ASSERT_FALSE(offered.isEmpty());
  TAudioFileFormatConfig const& format = d.GetConfig().m_temporaryFormat;
  EXPECT_EQ(format.m_sampleRate, 96000);
  EXPECT_EQ(format.m_resolution, 24);
  EXPECT_EQ(format.m_fileType, 1);
  EXPECT_EQ(format.m_formatKind, 1);
  // The rate changed while monitoring: the device restarts at the new rate.
  EXPECT_GT(w.recorder->starts, starts);
  EXPECT_EQ(w.recorder->last.pattern.m_sampleRate, 96000);

  // A named file offers the formats last used for recording.
  TAudioFileFormatConfig recent;
  recent.m_sampleRate = 48000;
  recent.m_resolution = 24;
  AddRecentAudioFileFormat("Record", recent);
  d.m_recordOutputType->setCurrentIndex(1);
  d.m_fileTitle->SetTitle(QStringLiteral("Take.wav"));
  // Accepts any text and so picks the first entry, which has to be the 48 kHz format just added.
  choose([](QString const&) { return true; });
  d._QuickFileFormat();
  EXPECT_EQ(d.GetConfig().m_namedFormat.m_sampleRate, 48000);
  EXPECT_EQ(d.GetConfig().m_namedFormat.m_resolution, 24);
  // The list of recent formats outlives the window, so it is emptied to keep this entry out of
  // other tests.
  ClearRecentAudioFileFormats();
}

namespace
{

constexpr int kDeviceBlock = TTestRecordDevice::kBlockFrames;

// A record device that hands out blocks of a constant level, as the engine's callback posts them.
class TLevelDevice : public TTestRecordDevice
{
public:
  // One block; false when no block is free within a generous bound.
  bool Produce(float level)
  {
    wavehdr_tag* header = nullptr;
    QObject* target = nullptr;
    // The recorder hands blocks back from its own thread, so a free one may take a while. A
    // timeout gives false, which the callers assert on.
    if (!ProcessUntil([&] { return TakeFreeBlock(&header, &target); }))
      return false;
    int const channels = Channels();
    for (int i = 0; i < kDeviceBlock * channels; ++i)
      header->data[i] = level;
    // The count is in bytes: frames times channels times 4 bytes per float sample.
    header->bytesRecorded = uint32_t(kDeviceBlock * channels * 4);
    // Qt takes over the posted event and deletes it after delivery. The high priority puts the
    // block ahead of ordinary events waiting for the same target.
    QCoreApplication::postEvent(target, new QEventWAVEHDR(*header), Qt::HighEventPriority);
    return true;
  }
};

} // namespace

TEST(RecordWindowRecorderThread, ASoundStartKeepsTheTimeBeforeTheBlockThatReachedTheThreshold)
{
  QTemporaryDir dir;
  TLevelDevice device;
  // The device is declared before the dialog and so outlives the recorder that the dialog creates
  // on it.
  SetRecordWindowRecorderFactory([&device] { return CreateThreadRecorder(device); });
  std::vector<QString> placed;
  SetRecordTakePlacer(
      [&](TFileOutputTask& task, TRecordFinishing&)
      {
        placed.push_back(TRecorder::GetTaskFileName(&task).qString());
        return task.Close(true);
      });
  {
    TRecordDialog d;
    TRecordConfig& c = d.GetConfig();
    c.m_autoStartOnSound = true;
    c.m_levelThreshold = 0.1f;
    c.m_soundKeepMs = 500;
    // The pause memory of 2000 ms is longer than the 500 ms to be kept, so all of the kept time
    // can still be there when the sound comes.
    c.m_pauseMemoryMs = 2000;
    TAudioFileFormatConfig& format = c.m_namedFormat;
    format.m_fileType = 3;
    format.m_formatKind = 3;
    format.m_channelMode = 6;
    format.m_sampleRate = 48000;
    format.m_resolution = 16;
    format.m_matchChannels = format.m_matchSampleRate = format.m_matchResolution = false;
    c.m_fileKind = 1;
    d.SettingsToControls();
    d.m_recordOutputType->setCurrentIndex(1);
    d.m_folder->SetFolder(dir.path());
    d.m_fileTitle->SetTitle(QStringLiteral("Sound.wav"));
    d.StartRecording(true);
    ASSERT_TRUE(d.IsRecording());
    ASSERT_TRUE(d.GetRecorder().IsPaused());
    // One second of silence keeps it waiting.
    for (int i = 0; i < 94; ++i)
      ASSERT_TRUE(device.Produce(0.0f));
    // Here the timeout is the expected result: the blocks are handled asynchronously, so the test
    // has to wait a while before it can say that nothing started.
    EXPECT_FALSE(ProcessUntil([&] { return !d.GetRecorder().IsPaused(); }, 300));
    // The first loud block starts it.
    ASSERT_TRUE(device.Produce(0.5f));
    // The next blocks go out only once the pause is over. Arriving earlier they could land in the
    // pause memory and shift the exact counts checked below.
    ASSERT_TRUE(ProcessUntil([&] { return !d.GetRecorder().IsPaused(); }));
    for (int i = 0; i < 10; ++i)
      ASSERT_TRUE(device.Produce(0.5f));
    // 24000 kept frames plus ten blocks. Stopping before all of them are written would cut the end
    // of the file.
    ASSERT_TRUE(
        ProcessUntil([&] { return d.GetRecorder().GetFramesSinceStart() >= 24000 + 10 * kDeviceBlock; }));
    d._ActStopRecord2();
  }
  SetRecordWindowRecorderFactory(nullptr);
  SetRecordTakePlacer(nullptr);
  ASSERT_EQ(placed.size(), 1u);
  std::vector<int16_t> const samples = FirstChannel(placed[0]);
  // 500 ms at 48 kHz: the loud block and the quiet input before it.
  ASSERT_EQ(samples.size(), size_t(24000 + 10 * kDeviceBlock));
  size_t quiet = 0;
  while (quiet < samples.size() && samples[quiet] == 0)
    ++quiet;
  // The kept 500 ms end with the loud block that triggered the start, so the silence before it is
  // one block shorter than 24000 frames.
  EXPECT_EQ(quiet, size_t(24000 - kDeviceBlock));
  // 0.5 times 32768 is 16384, so the file ends inside the loud input.
  EXPECT_EQ(samples.back(), 16384);
}
