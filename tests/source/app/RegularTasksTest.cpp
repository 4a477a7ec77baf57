/*
 * Checks how the application's regular pass, DoRegularTasks, picks up process-wide flags, acts on
 * them and clears them, along with quitting, latency hints and the alarm after long tasks. Tests
 * raise the flags themselves, then run a pass directly or let the timer of StartRegularTimer run
 * it. The outcome is read from the flags, from signals and from the collected log. Flags, log,
 * clock and engine pointer are global, so the fixture empties the log before a test and puts the
 * rest down after it. Auto-save tests read time from s_now, so a minute passes by assignment.
 */
#include "source/app/TRecordingRemoteDevice.h"
#include "source/app/TVarneloApplication.h"
#include "support/ProcessUntil.h"

#include "platform/ambrel/FrameworkBusy.h"
#include "platform/ambrel/OptionalMessages.h"
#include "source/app/AlarmAfterTask.h"
#include "source/app/AppLogging.h"
#include "source/app/MainThreadMessageHandlers.h"
#include "source/app/TMontageAutoSaveSchedule.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/TAbstractKestroEngine.h"
#include "source/documents/TWave.h"
#include "source/montage/MontageAutoSave.h"
#include "source/preferences/GeneralPref.h"
#include "source/remote/RemoteControl.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QDialog>
#include <QFile>
#include <QLoggingCategory>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimerEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace
{
// Guards s_log, because Qt calls a message handler on whichever thread logs.
QMutex s_logMutex;
QStringList s_log;

// While this handler is installed, messages are stored and not printed. It must not log anything
// itself: that would call it again with the mutex already held.
void Collect(QtMsgType, QMessageLogContext const&, QString const& message)
{
  QMutexLocker const lock(&s_logMutex);
  s_log << message;
}

// Counts lines, not occurrences: a line holding the text twice counts once. The log keeps growing
// during a test, so a count covers everything since SetUp.
int CountLogLines(QString const& part)
{
  QMutexLocker const lock(&s_logMutex);
  int count = 0;
  for (QString const& line : s_log)
    count += line.contains(part) ? 1 : 0;
  return count;
}

// Gives g_kestroEngine a block size of the test's choosing. The tests keep it on the stack, so the
// global pointer must be cleared once the engine is gone.
struct TEngineWithBlocks : TAbstractKestroEngine
{
  explicit TEngineWithBlocks(int frames) : blockSize(frames) {}
  int GetProcessBlockSize() const override { return blockSize; }
  int blockSize;
};

// What one document's views are told, as "hint value second".
struct TViewNotifications
{
  // Declare it after the document it watches. The lambda holds this, and the connection ends with
  // context, so nothing is appended to a list that is gone.
  explicit TViewNotifications(TAudioObject& document)
  {
    QObject::connect(&document, &TAudioObject::SignalViewNotification, &context,
                     [this](int hint, frame_t value, frame_t second)
                     { hints << QStringLiteral("%1 %2 %3").arg(hint).arg(value).arg(second); });
  }
  QObject context;
  QStringList hints;
};

// The time in milliseconds that TestClock hands to the schedule. It moves when a test or
// AutoSaveArmedAt assigns it.
uint64_t s_now = 0;
uint64_t TestClock()
{
  return s_now;
}

// Whether the auto-save clock was armed at now: one interval later a pass falls due. A clock the
// probe finds unarmed is put back unarmed.
bool AutoSaveArmedAt(uint64_t now)
{
  // Asking IsPassDue changes the schedule. An unarmed one answers false and arms itself at the
  // probe's time, which Reset undoes. An armed one answers true and then counts from now plus one
  // interval, so a second probe at the same time would no longer find it due.
  TMontageAutoSaveSchedule& schedule = GetMontageAutoSaveSchedule();
  s_now = now + TMontageAutoSaveSchedule::kIntervalMs;
  bool const due = schedule.IsPassDue();
  if (!due)
    schedule.Reset();
  s_now = now;
  return due;
}

// The application after start-up, with the log collected and the process-wide flags down.
class RegularTasksTest : public testing::Test
{
protected:
  void SetUp() override
  {
    app.EndStartup();
    {
      QMutexLocker const lock(&s_logMutex);
      // Lines left by an earlier test in this process would otherwise add to this test's counts.
      s_log.clear();
    }
    m_previousHandler = qInstallMessageHandler(Collect);
    // Info messages of this category have to pass Qt's filter before Collect can see them.
    QLoggingCategory::setFilterRules(QStringLiteral("Log.AudioStreaming.info=true"));
  }
  // Runs after the test body's documents, views and engines have been destroyed, so the globals
  // that may still refer to them are let go here. The flags go down too, or the next test's first
  // pass would act on them.
  void TearDown() override
  {
    UpdateAppLoggingRules();
    qInstallMessageHandler(m_previousHandler);
    g_audioConnectionChanged = false;
    g_deviceResetRequested = false;
    g_stopAllStreaming = false;
    g_restartPlayback = false;
    g_recorderRunning = false;
    g_recorderMonitoringOnly = false;
    g_lastMidiInputWord = 0;
    g_corvaneEqRefreshPending = false;
    g_diagMidi = false;
    g_kestroEngine = nullptr;
    g_waveSignaler.ActivateView(nullptr);
    g_playbackEngine->StopPlayingState();
    GetMontageAutoSaveSchedule().SetClock(nullptr);
    // Leaves the schedule unarmed, so that a later test sees the first arming and not one
    // inherited from here.
    GetMontageAutoSaveSchedule().Reset();
  }

  TVarneloApplication& app = *g_varneloApplication;
  QtMessageHandler m_previousHandler = nullptr;
};
} // namespace

TEST_F(RegularTasksTest, FlagsOfTheAudioDeviceAndMidiThreadsAreActedOnAndCleared)
{
  QSignalSpy streamingConfig(&app, &TVarneloApplication::SignalAudioStreamingConfig);
  TRecordingRemoteDevice device;
  g_diagMidi = true;
  g_audioConnectionChanged = true;
  g_corvaneEqRefreshPending = true;
  // The log shows the word as eight hexadecimal digits with its leading zeros, hence the text
  // 00903C7F looked for below.
  g_lastMidiInputWord = 0x00903C7Fu;
  app.DoRegularTasks();
  EXPECT_EQ(1, streamingConfig.count());
  // The EQ switch lamps are refreshed; without an EQ window they have no value to send.
  EXPECT_TRUE(device.lines.isEmpty());
  EXPECT_EQ(1, CountLogLines("Midi Received: 00903C7F"));
  EXPECT_FALSE(g_audioConnectionChanged);
  EXPECT_FALSE(g_corvaneEqRefreshPending);
  // Zero is the cleared state of the word, as false is for the flags.
  EXPECT_EQ(0u, g_lastMidiInputWord.load());

  // A second pass finds nothing to do.
  app.DoRegularTasks();
  EXPECT_EQ(1, streamingConfig.count());
  EXPECT_TRUE(device.lines.isEmpty());

  // Without MIDI diagnostics the word is left for whoever reads it.
  g_diagMidi = false;
  g_lastMidiInputWord = 0x80u;
  app.DoRegularTasks();
  EXPECT_EQ(0x80u, g_lastMidiInputWord.load());
}

TEST_F(RegularTasksTest, BufferSizeMismatchStopsOrRestartsPlayback)
{
  TWave wave(nullptr);

  // A restart keeps the position reached for the new start.
  g_playbackEngine->SetPlayingState(&wave, true);
  // This position has to come back as the resume position after the pass, which shows that the
  // restart saved it before playback stopped.
  g_playbackEngine->SetPlaybackPosition(44100, -1);
  g_restartPlayback = true;
  app.DoRegularTasks();
  EXPECT_FALSE(g_restartPlayback);
  EXPECT_FALSE(IsPlaybackActive());
  EXPECT_EQ(44100, wave.GetResumePosition());
  EXPECT_EQ(1, CountLogLines("_StopThenPlayAgain after buffer size mismatch"));

  // Stopping all streaming wins over a restart asked at the same time.
  wave.SetRestartPosition(-1);
  g_playbackEngine->SetPlayingState(&wave, true);
  g_stopAllStreaming = true;
  g_restartPlayback = true;
  app.DoRegularTasks();
  EXPECT_FALSE(g_stopAllStreaming);
  EXPECT_FALSE(g_restartPlayback);
  EXPECT_FALSE(IsPlaybackActive());
  // The -1 set before the pass is still there, so the restart did not get to store a position.
  EXPECT_EQ(-1, wave.GetResumePosition());
  EXPECT_EQ(1, CountLogLines("_StopAnyIoStreaming after buffer size mismatch"));
}

TEST_F(RegularTasksTest, DeviceResetStopsPlayback)
{
  TWave wave(nullptr);
  g_playbackEngine->SetPlayingState(&wave, true);
  g_deviceResetRequested = true;
  app.DoRegularTasks();
  EXPECT_FALSE(g_deviceResetRequested);
  EXPECT_FALSE(IsPlaybackActive());
}

TEST_F(RegularTasksTest, NothingHappensWhileTheWindowLayoutIsRestored)
{
  g_pendingOpenRequests.DeleteAll();
  g_pendingOpenRequests.Append(new TFileName(QStringLiteral("/nowhere/deferred.wav")));
  g_lastOpenReplayTime = 0;
  GetMontageAutoSaveSchedule().SetClock(&TestClock);
  s_now = 1000000;
  QWidget window;
  window.show();
  // Auto-save is armed only with a non-modal window active. Without this one, the schedule would
  // stay unarmed for that reason and the check during the restoring would prove nothing.
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &window; }));

  app.BeginRestoringGeneralWindowLayout();
  g_audioConnectionChanged = true;
  g_restartPlayback = true;
  g_deviceResetRequested = true;
  app.DoRegularTasks();
  // The flags are kept and not dropped: the first pass after the restoring has to find and handle
  // them.
  EXPECT_TRUE(g_audioConnectionChanged);
  EXPECT_TRUE(g_restartPlayback);
  EXPECT_TRUE(g_deviceResetRequested);
  EXPECT_EQ(1, g_pendingOpenRequests.GetCount());
  EXPECT_FALSE(AutoSaveArmedAt(s_now));

  app.EndRestoringGeneralWindowLayout();
  app.DoRegularTasks();
  EXPECT_FALSE(g_audioConnectionChanged);
  EXPECT_FALSE(g_restartPlayback);
  EXPECT_FALSE(g_deviceResetRequested);
  EXPECT_EQ(0, g_pendingOpenRequests.GetCount());
  EXPECT_TRUE(AutoSaveArmedAt(s_now));
}

// Traces the 60000 ms interval at its edges. The call at 5000 arms, 64999 is one millisecond early
// and 65000 is due, which moves the next pass to 125000.
TEST(TMontageAutoSaveScheduleTest, FirstOccasionArmsThenOncePerMinute)
{
  s_now = 5000;
  TMontageAutoSaveSchedule schedule(&TestClock);
  EXPECT_FALSE(schedule.IsPassDue());
  s_now = 64999;
  EXPECT_FALSE(schedule.IsPassDue());
  s_now = 65000;
  EXPECT_TRUE(schedule.IsPassDue());
  s_now = 124999;
  EXPECT_FALSE(schedule.IsPassDue());
  // A late occasion counts from itself, not from the missed time.
  s_now = 400000;
  EXPECT_TRUE(schedule.IsPassDue());
  // Counted in steps from 65000, a pass would have fallen at 425000 and this call would be due.
  // Counted from 400000, the next one is at 460000.
  s_now = 459999;
  EXPECT_FALSE(schedule.IsPassDue());
  s_now = 460000;
  EXPECT_TRUE(schedule.IsPassDue());
}

TEST_F(RegularTasksTest, MontageAutoSaveWaitsForANonModalActiveWindow)
{
  ASSERT_TRUE(g_montageAutoSave);
  GetMontageAutoSaveSchedule().SetClock(&TestClock);
  s_now = 1000000;
  // The first of three cases: no active window, then a modal dialog, then a plain window. Each
  // probe that finds the clock unarmed leaves it so, and the next case starts from the same state.
  QApplication::setActiveWindow(nullptr);
  app.DoRegularTasks();
  EXPECT_FALSE(AutoSaveArmedAt(s_now));

  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  // Activation may arrive through events, so the pass must wait until the dialog really is the
  // active window.
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &dialog; }));
  app.DoRegularTasks();
  EXPECT_FALSE(AutoSaveArmedAt(s_now));
  // A modal dialog left open would block the window shown next.
  dialog.hide();

  QWidget window;
  window.show();
  QApplication::setActiveWindow(&window);
  ASSERT_TRUE(ProcessUntil([&] { return QApplication::activeWindow() == &window; }));
  app.DoRegularTasks();
  EXPECT_TRUE(AutoSaveArmedAt(s_now));
}

TEST_F(RegularTasksTest, HiddenModalDialogComesForwardOnEveryFifthCall)
{
  QDialog dialog;
  dialog.setModal(true);
  dialog.show();
  QApplication::setActiveWindow(&dialog);
  ASSERT_TRUE(
      ProcessUntil([&] { return QApplication::activeWindow() && QApplication::activeModalWidget(); }));

  QList<int> raisedAt;
  int call = 0;
  struct TRaiseWatch : QObject
  {
    std::function<void()> onRaise;
    bool eventFilter(QObject*, QEvent* event) override
    {
      // QWidget::raise sends this event to the widget, which makes a raise visible without looking
      // at the screen.
      if (event->type() == QEvent::ZOrderChange)
        onRaise();
      return false;
    }
  } watch;
  watch.onRaise = [&] { raisedAt << call; };
  // Installed once the dialog is up, so that showing it is not noted as a raise.
  dialog.installEventFilter(&watch);
  for (call = 1; call <= 10; ++call)
    app.DoRegularTasks();
  ASSERT_EQ(2, raisedAt.size());
  // The distance is checked and not the call numbers, since the count may start anywhere: raises
  // at calls 3 and 8 pass as well as 5 and 10.
  EXPECT_EQ(5, raisedAt[1] - raisedAt[0]);
}

TEST_F(RegularTasksTest, QuittingIsRefusedDuringARecording)
{
  g_recorderRunning = true;
  // The argument decides whether the refusal is reported: false refuses silently, true also logs
  // the message.
  EXPECT_FALSE(app.CanQuitCurrentActivities(false));
  EXPECT_EQ(0, CountLogLines("A recording is in progress!"));
  EXPECT_FALSE(app.CanQuitCurrentActivities(true));
  EXPECT_EQ(1, CountLogLines("A recording is in progress!"));
  app._Quit();
  EXPECT_FALSE(app.IsQuitting());

  // Only monitoring, quitting may go on.
  g_recorderMonitoringOnly = true;
  // g_recorderRunning is still set here, so it is the monitoring flag alone that lifts the
  // refusal.
  EXPECT_TRUE(app.CanQuitCurrentActivities(false));
}

TEST_F(RegularTasksTest, LowLatencyHintUpToBlocksOf128Frames)
{
  struct TCase
  {
    int blockSize;
    // How many log lines the case adds. 128 is the last size that gives the hint and 129 the first
    // that does not.
    int hints;
  } const cases[] = {{64, 1}, {128, 1}, {129, 0}, {4096, 0}};
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.blockSize);
    TEngineWithBlocks engine(c.blockSize);
    g_kestroEngine = &engine;
    // Earlier cases have left their hints in the log, so the difference is what counts.
    int const before = CountLogLines("very low latency");
    app._LatencyChanged();
    EXPECT_EQ(c.hints, CountLogLines("very low latency") - before);
  }
  // No engine, no hint; a silenced hint stays silent.
  g_kestroEngine = nullptr;
  app._DropOutDetected();
  TEngineWithBlocks small(32);
  // 32 frames lie well under the limit, so it is the silencing that keeps this drop-out quiet.
  g_kestroEngine = &small;
  SetMessageSilenced("LowLatency", true);
  app._DropOutDetected();
  SetMessageSilenced("LowLatency", false);
  // The two are the cases of 64 and 128 frames. Neither the drop-out without an engine nor the
  // silenced one added a line.
  EXPECT_EQ(2, CountLogLines("very low latency"));
}

TEST_F(RegularTasksTest, AudioConnectionWarningsAskedTogetherGiveOne)
{
  app.PostAudioConnectionConfigWarning();
  app.PostAudioConnectionConfigWarning();
  // Delivers what is posted to the application without running a full event loop. Two requests
  // before the delivery share one warning, and a request made after it gives a new one.
  QCoreApplication::sendPostedEvents(&app);
  EXPECT_EQ(1, CountLogLines("The VST audio connections are not valid."));
  app.PostAudioConnectionConfigWarning();
  QCoreApplication::sendPostedEvents(&app);
  EXPECT_EQ(2, CountLogLines("The VST audio connections are not valid."));
}

TEST_F(RegularTasksTest, PlayingDocumentShowsPlaybackAndItsPosition)
{
  TWave shown(nullptr);
  TWaveView view(&shown);
  TWave hidden(nullptr);
  TViewNotifications shownHints(shown);
  TViewNotifications hiddenHints(hidden);
  g_waveSignaler.ActivateView(&view);
  // No pass is called by hand in this test: the notifications come from the timer's ticks while
  // ProcessUntil runs the events.
  app.StartRegularTimer();

  g_playbackEngine->SetPlayingState(&shown, true);
  g_playbackEngine->SetPlaybackPosition(1234, 7);
  ASSERT_TRUE(ProcessUntil([&] { return shownHints.hints.contains("1005 1234 7"); }));
  // The first notification must be this one, ahead of any position. On an empty list value(0)
  // gives an empty string, so the check fails without reading past the end.
  EXPECT_EQ("1003 0 0", shownHints.hints.value(0));

  // Another document plays, without a view: the active one no longer shows playback.
  g_playbackEngine->SetPlayingState(&hidden, true);
  ASSERT_TRUE(ProcessUntil([&] { return shownHints.hints.contains("1004 0 0"); }));
  EXPECT_TRUE(hiddenHints.hints.isEmpty());
}

TEST_F(RegularTasksTest, RegularTasksAndDisplayRatesGoOnInTheRegularTimersTicks)
{
  TWave document(nullptr);
  TWaveView view(&document);
  g_waveSignaler.ActivateView(&view);
  app.StartRegularTimer();

  // The regular tasks still act on the threads' flags.
  QSignalSpy streamingConfig(&app, &TVarneloApplication::SignalAudioStreamingConfig);
  g_audioConnectionChanged = true;
  // The test makes no call to DoRegularTasks, so the signal shows that the timer's tick ran it.
  EXPECT_TRUE(ProcessUntil([&] { return streamingConfig.count() == 1; }));
  EXPECT_FALSE(g_audioConnectionChanged.load());
}

TEST_F(RegularTasksTest, EveryOtherTimerOfTheApplicationStillReachesItsEventFilters)
{
  // An application-wide filter, as the program's key and menu filters are, noting the timers it sees.
  struct TTimerFilter : QObject
  {
    bool eventFilter(QObject* watched, QEvent* event) override
    {
      // A filter on the application sees the events of every object in its thread, so timers of
      // other objects are left out here.
      if (watched == g_varneloApplication && event->type() == QEvent::Timer)
        seen << static_cast<QTimerEvent*>(event)->timerId();
      // False lets the event go on to its receiver, so the filter watches without stopping a
      // timer.
      return false;
    }
    QList<int> seen;
  } filter;
  app.StartRegularTimer();
  app.installEventFilter(&filter);
  // Its id tells this timer from the regular one in seen. Whether the regular timer's id turns up
  // there is not checked.
  int const other = app.startTimer(5);
  QSignalSpy streamingConfig(&app, &TVarneloApplication::SignalAudioStreamingConfig);
  g_audioConnectionChanged = true;
  // The other timer is filtered as before while the regular tick goes on with its tasks.
  EXPECT_TRUE(ProcessUntil([&] { return filter.seen.count(other) >= 3 && streamingConfig.count() == 1; }));
  // The application outlives this test, so the timer would go on ticking in the tests that follow.
  app.killTimer(other);
  app.removeEventFilter(&filter);
}

TEST(AlarmAfterTaskTest, PlaysOnlyAfterLongTasksWithAnExistingSound)
{
  QTemporaryDir folder;
  QString const sound = folder.filePath("alarm.wav");
  QFile file(sound);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The file stays empty: for the alarm to be due it has to exist, not to hold playable sound.
  file.close();

  struct TCase
  {
    char const* what;
    // Whether the task blocked matters only with blockingOnly set: the long task is due without
    // blocking, while 900 seconds are not enough in the row "not blocking".
    bool on, blockingOnly, blocked, quitting;
    // 600 seconds are long enough and 599 are not. The other refused rows reach 600 or more, so it
    // is not the duration that refuses them.
    int seconds;
    char const* file;
    bool due;
  } const cases[] = {
      {"long task", true, false, false, false, 600, "alarm.wav", true},
      {"alarm off", false, false, false, false, 600, "alarm.wav", false},
      {"short task", true, false, true, false, 599, "alarm.wav", false},
      {"quitting", true, false, true, true, 900, "alarm.wav", false},
      {"not blocking", true, true, false, false, 900, "alarm.wav", false},
      {"blocking", true, true, true, false, 900, "alarm.wav", true},
      {"missing sound", true, false, true, false, 900, "missing.wav", false},
      {"no sound", true, false, true, false, 900, "", false},
  };
  for (TCase const& c : cases)
  {
    SCOPED_TRACE(c.what);
    g_playAlarmAfterLongTask = c.on;
    g_alarmForBlockingTasksOnly = c.blockingOnly;
    g_alarmSoundFile = *c.file ? TFileName(folder.filePath(c.file)) : TFileName();
    EXPECT_EQ(c.due, IsAlarmDueAfterTask(c.seconds, c.blocked, c.quitting));
  }
  // This test has no fixture to clean up after it, so it puts the global alarm settings down
  // itself.
  g_playAlarmAfterLongTask = false;
  g_alarmForBlockingTasksOnly = false;
  g_alarmSoundFile = TFileName();
}
