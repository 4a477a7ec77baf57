/*
 * Checks the record window piece by piece: texts and ranges of its controls, commands and keys,
 * file naming, disk checks, split lengths, markers and the marker confirmation dialog. A fake
 * recorder obeys at once and reports whatever frame count a test assigns, so positions and counts
 * are exact. It sends no state signals, so where buttons depend on the recorder's state a test
 * sets that state or calls the window's update slot itself. Message callbacks, marker names,
 * stored shortcuts and several switches are shared by the whole process and are put back after
 * use.
 */
#include "source/transport/ui/RecordDialog.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TFile.h"
#include "platform/ambrel/TAction.h"
#include "platform/ambrel/TActionRegistry.h"
#include "platform/ambrel/UserShortcuts.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/markers/MarkersUiSettings.h"
#include "source/markers/TMarkerSequence.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/TRecorder.h"
#include "source/transport/ui/TConfirmMarkerDialog.h"
#include "tests/source/transport/ui/StubRecordWindowRecorder.h"

#include "support/ModalAnswer.h"
#include "support/TScopedConfigHome.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A recorder that starts and stops at once and reports the frames it is given.
class TFakeRecorder : public TStubRecordWindowRecorder
{
public:
  void Start(TRecordStartRequest const& request) override
  {
    last = request;
    ++starts;
    session = true;
    monitorOnly = request.monitorOnly;
  }
  std::unique_ptr<TFileOutputTask> Stop() override
  {
    // Counts only stops that end a session, so a superfluous stop does not show in the counter.
    if (session)
      ++stops;
    session = false;
    return nullptr;
  }
  // Only the flag changes and no signal is sent, so the window does not hear of the pause from
  // here.
  int64_t Pause(bool pause, int) override
  {
    paused = pause;
    return 0;
  }
  void SetPauseMemory(int ms) override { pauseMemory = ms; }

  int starts = 0;
  int stops = 0;
  // Stays -1 until the window sets a pause memory, which tells "never set" from a real 0.
  int pauseMemory = -1;
  TRecordStartRequest last;
};

struct TWindow
{
  TWindow()
  {
    // The factory is installed first because the dialog has to find it when it asks for its
    // recorder. The pointer does not own that recorder.
    InstallStubRecorderFactory(recorder);
    dialog = std::make_unique<TRecordDialog>();
  }
  ~TWindow()
  {
    // The dialog is destroyed before the hooks are cleared. The disk probe may capture locals of
    // the test and must not outlive them.
    dialog.reset();
    SetRecordWindowRecorderFactory(nullptr);
    SetRecordDiskSpaceProbe(nullptr);
  }
  // A recording of a temporary file runs, unpaused.
  void Record()
  {
    dialog->m_recordOutputType->setCurrentIndex(0);
    dialog->StartRecording(true);
    // The flags are set by hand as well, so the test has a running recording whatever the request
    // asked for.
    recorder->monitorOnly = false;
    recorder->session = true;
  }
  // The window's command of that name, as its keys and buttons reach it.
  QAction* Command(char const* name) const
  {
    // Only direct children are searched, so an action of the same name deeper in the window cannot
    // be mistaken for the command.
    return dialog->findChild<QAction*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
  }
  TFakeRecorder* recorder = nullptr;
  std::unique_ptr<TRecordDialog> dialog;
};

// Searches all levels below the root and gives null when the name is missing or belongs to another
// type, so callers assert before they use the result.
template<class T> T* Child(QObject& root, char const* name)
{
  return root.findChild<T*>(QLatin1String(name));
}

} // namespace

TEST(RecordWindowLayout, ControlsCarryTheirTextsAndRanges)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  EXPECT_EQ(d.objectName(), "Record");
  EXPECT_EQ(d.windowTitle(), "Recording");
  EXPECT_EQ(d.property("WhatsThisButton").toByteArray(), QByteArray("topRight"));
  // A null text checks only that the button exists. The format button has one because its text
  // depends on the chosen format.
  struct
  {
    char const* name;
    char const* text;
  } const texts[] = {
      {"m_recordAutoNumber", "Auto Number From"},
      {"m_audioFormatButton", nullptr},
      {"m_hardwareInput", "Set input"},
      {"m_autoStartOnSound", "Auto-Start if Sound Detected"},
      {"m_autoStopOnTime", "Auto-Stop after given Duration"},
      {"m_createMarkersAtSilence", "Auto-Create Markers at Silence Points"},
      {"m_monitorOnOpen", "Activate Monitoring when Opening Record Window"},
      {"m_recOpenFileAfter", "Open Audio File in $APP_NAME$ after Recording"},
      {"m_startOnTomorrow", "On Tomorrow"},
      {"m_doSplitSize", "File Size"},
      {"m_doSplitDuration", "File Duration"},
      {"m_ActMonitorInput", "Monitor"},
      {"m_ActMonitorMix", "Mix with Playback"},
      {"m_ActResetMeters", "Reset"},
      {"m_meterOptions", "Settings"},
      {"m_ActSoloRecord", "Solo"},
      {"m_ActStartRecord", "Record"},
      {"m_ActSplitNow", "Split Now"},
      {"m_ActPauseRecord", "Pause"},
      {"m_ActStopRecord", "Stop"},
      {"m_ActDiscardRecord", "Discard"},
  };
  for (auto const& t : texts)
  {
    auto* b = Child<QAbstractButton>(d, t.name);
    ASSERT_NE(b, nullptr) << t.name;
    if (t.text)
    {
      EXPECT_EQ(b->text(), QString::fromUtf8(t.text)) << t.name;
    }
  }
  struct
  {
    char const* name;
    char const* text;
  } const labels[] = {
      {"m_labFileTitle", "Name"},
      {"m_labFolder", "Location"},
      {"m_2001", "Threshold (RMS)"},
      {"m_2002", "Record Previous Samples"},
      {"m_2005", "Silence Duration Required"},
      {"m_recordedTime_2", "Recorded Time:"},
      {"m_remainingTimeTag", "Remaining Time:"},
      {"m_diskCapacity_2", "Disk Capacity:"},
      {"label_2", "Next Marker Name"},
      {"label", "Pause Memory"},
      {"label_3", "Offset"},
  };
  for (auto const& t : labels)
  {
    auto* l = Child<QLabel>(d, t.name);
    ASSERT_NE(l, nullptr) << t.name;
    EXPECT_EQ(l->text(), QString::fromUtf8(t.text)) << t.name;
  }
  // The limits are read as named properties, since that is where the form puts them. The checks
  // after the loop then confirm that the controls really took them over.
  struct
  {
    char const* name;
    char const* property;
    int value;
  } const ranges[] = {
      {"m_recordNumber", "max", 9999},
      {"m_cursorOffset", "maxMilliseconds", 10000},
      {"m_levelThreshold", "min", -140},
      {"m_levelThreshold", "max", -3},
      {"m_levelThreshold", "NumDecimals", 0},
      {"m_silenceThreshold", "max", -20},
      {"m_autostartOnSoundDelay", "minMilliseconds", 1},
      {"m_autostartOnSoundDelay", "maxMilliseconds", 2000},
      {"m_startTime", "minMilliseconds", 1000},
      {"m_startTime", "maxMilliseconds", 86399000},
      {"m_durationToRecord", "minMilliseconds", 1000},
      {"m_silenceDuration", "maxMilliseconds", 20000},
      {"m_splitSize", "min", 1},
      {"m_splitSize", "max", 2000},
      {"m_splitDuration", "minMilliseconds", 10000},
      {"m_splitDuration", "maxMilliseconds", 7200000},
      {"m_pauseBuffer", "minMilliseconds", 0},
      {"m_pauseBuffer", "maxMilliseconds", 20000},
  };
  for (auto const& r : ranges)
  {
    auto* c = Child<QWidget>(d, r.name);
    ASSERT_NE(c, nullptr) << r.name;
    EXPECT_EQ(c->property(r.property).toInt(), r.value) << r.name << " " << r.property;
  }
  // The entry controls take their ranges from those properties.
  EXPECT_EQ(d.m_startTime->GetMaxMs(), 86399000);
  // 86399 seconds is 23:59:59, the last start time within a day.
  EXPECT_EQ(d.m_startTime->GetMax(), 86399); // whole seconds
  EXPECT_EQ(d.m_recordNumber->GetMax(), 9999);
  EXPECT_DOUBLE_EQ(d.m_levelThreshold->GetMin(), -140);
  EXPECT_EQ(d.m_labFolder->buddy(), d.m_folder);
  EXPECT_EQ(d.m_2005->buddy(), d.m_silenceDuration);
  EXPECT_TRUE(d.m_splitSize->text().endsWith(QStringLiteral(" MB"))) << d.m_splitSize->text().toStdString();
  EXPECT_TRUE(d.m_showDiscardButton->isChecked());
  EXPECT_TRUE(d.m_doSplitSize->isChecked());
  // Splitting by size is the default, so the entry for the duration has to be disabled.
  EXPECT_FALSE(d.m_splitDuration->isEnabled());
  EXPECT_EQ(d.m_recLabelText->minimumWidth(), 140);
  EXPECT_TRUE(d.m_recLabelText->property("EraseButton").toBool());
  EXPECT_TRUE(d.m_moveCursorAfter->isCheckable());
  EXPECT_TRUE(d.m_ActStartRecord->isCheckable());
  EXPECT_TRUE(d.m_ActPauseRecord->isCheckable());
  EXPECT_FALSE(d.m_ActStopRecord->isCheckable());
  // Only the method tab stays, without its tab bar; the hidden controls keep their state.
  EXPECT_EQ(d.m_tabs->count(), 1);
  EXPECT_EQ(d.m_tabs->widget(0), d.m_tabMethod);
  EXPECT_TRUE(d.m_options->isHidden());
  EXPECT_TRUE(d.m_ActSplitNow->isHidden());
  EXPECT_TRUE(d.m_ActPauseRecord->isHidden());
  EXPECT_FALSE(d.m_ActStartRecord->isHidden());
}

TEST(RecordWindowLayout, HelpTextsAndTheConfirmationDialog)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  EXPECT_EQ(d.m_ActDiscardRecord->whatsThis(), "Stop recording and delete anything recorded so far.");
  EXPECT_EQ(
      d.m_destination->whatsThis(),
      "Specify where to save the recording:\n<ul>\n<li>In a new Audio Files workspace.</li>\n<li>In an audio "
      "montage (creates an audio montage, if necessary).</li>\n<li>In an existing audio file (creates an "
      "audio "
      "file, if necessary).</li>\n</ul>");
  // Numbered files are never overwritten, and the help says so.
  EXPECT_FALSE(d.m_splitMode->whatsThis().contains("overwritten without warning"));
  EXPECT_TRUE(d.m_splitMode->whatsThis().contains("the next free number is taken"));

  // The form is set up on a plain dialog, so these values come from the form alone and not from
  // code in the confirmation dialog's class.
  QDialog dialog;
  Ui::RecordConfirmMarker form;
  form.setupUi(&dialog);
  EXPECT_EQ(dialog.objectName(), "RecordConfirmMarker");
  EXPECT_EQ(dialog.windowTitle(), "Create Marker");
  EXPECT_EQ(dialog.size(), QSize(403, 86));
  EXPECT_EQ(form.m_2001->buddy(), form.m_delay);
  EXPECT_EQ(form.m_delay->property("Format").toInt(), 1);
  // An offset below 100 ms cannot be shown, which is why a stored 0 appears as 100 when a marker
  // is confirmed.
  EXPECT_EQ(form.m_delay->GetMinMs(), 100);
  EXPECT_EQ(form.m_delay->GetMaxMs(), 20000);
  EXPECT_TRUE(form.m_autoNaming->isCheckable());
}

TEST(RecordWindowLayout, TabOrderAndConnections)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  // Holds only a selection of the controls. Others may stand between two neighbours, so the loop
  // checks the order and not direct succession.
  QWidget* const order[] = {
      d.m_recordOutputType, d.m_recordAutoNumber, d.m_recordNumber,     d.m_folder,
      d.m_recPresetMenu,    d.m_sourceType,       d.m_autoStartOnSound, d.m_tabs,
      d.m_recordMeter,      d.m_ActMonitorInput,  d.m_ActDropMarkerGen, d.m_ActStartRecord,
      d.m_ActDiscardRecord, d.m_monitorOnOpen,    d.m_getStartIds,      d.m_levelThreshold,
      d.m_pauseBuffer,      d.m_splitMode};
  // Each control follows the one before it in the focus chain.
  for (size_t i = 1; i < sizeof(order) / sizeof(order[0]); ++i)
  {
    QWidget* from = order[i - 1];
    bool found = false;
    // The focus chain is a ring, so the walk ends when it is back at its starting control. In that
    // case found stays false.
    for (QWidget* x = from->nextInFocusChain(); x != from; x = x->nextInFocusChain())
    {
      if (x == order[i])
      {
        found = true;
        break;
      }
      // Meeting a control from earlier in the list means that the walk has gone round the ring, so
      // the one sought lies before its predecessor. The predecessor itself is left out: for i = 2
      // only order[0] is compared.
      bool seenEarlier = false;
      for (size_t j = 0; j + 1 < i; ++j)
        seenEarlier = seenEarlier || x == order[j];
      ASSERT_FALSE(seenEarlier) << i;
    }
    EXPECT_TRUE(found) << i;
  }
  // Without the discard button the question about confirming a discard has no use, so that option
  // is disabled too.
  d.m_showDiscardButton->setChecked(false);
  EXPECT_TRUE(d.m_ActDiscardRecord->isHidden());
  EXPECT_FALSE(d.m_recConfirmDiscard->isEnabled());
  d.m_doSplitDuration->setChecked(true);
  EXPECT_TRUE(d.m_splitDuration->isEnabled());
  EXPECT_FALSE(d.m_splitSize->isEnabled());
  d.m_autoStopOnTime->setChecked(true);
  EXPECT_TRUE(d.m_remainingTime->isEnabled());
  // The destinations and the file kind exclude each other.
  d.m_destination->setCurrentIndex(2);
  // Destination 2 is an existing audio file, which needs a named file, so the file kind jumps to
  // 1.
  EXPECT_EQ(d.m_recordOutputType->currentData().toInt(), 1);
  d.m_recordOutputType->setCurrentIndex(0);
  EXPECT_EQ(d.m_destination->currentData().toInt(), 0);
  // Destination 1 is a montage and leaves the file kind at temporary. Choosing a named file after
  // that sends the destination back to 0.
  d.m_destination->setCurrentIndex(1);
  EXPECT_EQ(d.m_recordOutputType->currentData().toInt(), 0);
  d.m_recordOutputType->setCurrentIndex(1);
  EXPECT_EQ(d.m_destination->currentData().toInt(), 0);
}

TEST(RecordWindowCommands, RegistryAndSeedTable)
{
  TWindow w;
  // Of the flags, only the bit 8 can be seen on the action itself, as checkable: the monitor
  // commands have it, Solo with its 4 does not. The complete value is compared with the registry's
  // entry.
  struct
  {
    char const* name;
    char const* text;
    char const* shortcut;
    int flags;
  } const seeds[] = {
      {"ActMonitorInput", "Monitor", "Meta+D", 8},
      {"ActMonitorMix", "Mix with Playback", "Meta+X", 8},
      {"ActStartRecord", "Start", "*", 0},
      {"ActSplitNow", "Split", "Meta+I", 0x200000},
      {"ActPauseRecord", "Pause", "Meta+P", 0},
      {"ActStopRecord", "Stop", "Meta+0", 0x200000},
      {"ActDiscardRecord", "Discard", "Meta+Del", 0x200000},
      {"ActDropMarkerGen", "Drop generic marker", "Meta+M", 0},
      {"ActDropMarkerRegLeft", "Drop start of region marker", "Meta+L", 0},
      {"ActDropMarkerRegRight", "Drop end of region marker", "Meta+R", 0},
      {"ActResetMeters", "Reset Meters", "Meta+Y", 0},
      {"ActSoloRecord", "Solo", "Meta+!", 4},
  };
  // The options as the shortcut editor's registry holds them, from the same table.
  std::unique_ptr<TActionRegistry> const listed = CreateRecordWindowRegistry(true);
  for (auto const& s : seeds)
  {
    QAction* a = w.Command(s.name);
    ASSERT_NE(a, nullptr) << s.name;
    EXPECT_EQ(a->text(), QString::fromUtf8(s.text)) << s.name;
    EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromUtf8(s.shortcut))) << s.name;
    EXPECT_EQ(a->isCheckable(), (s.flags & 8) != 0) << s.name;
    // The registry hands out a general action, and the options exist only on TAction. An entry of
    // another class gives null and ends the test here.
    auto const* seeded = dynamic_cast<TAction const*>(listed->Find(s.name));
    ASSERT_NE(seeded, nullptr) << s.name;
    EXPECT_EQ(seeded->GetOptions(), s.flags) << s.name;
  }
  // A button's action runs the slot of the same name: Record starts, Stop stops.
  w.dialog->m_ActStartRecord->click();
  EXPECT_EQ(w.recorder->starts, 1);
  EXPECT_FALSE(w.recorder->last.monitorOnly);
  // The fake announces nothing to the window, so the running session and the enabled button are
  // set by hand before Stop is triggered.
  w.recorder->session = true;
  w.recorder->monitorOnly = false;
  w.dialog->m_ActStopRecord->setEnabled(true);
  w.Command("ActStopRecord")->trigger();
  EXPECT_EQ(w.recorder->stops, 1);
}

// The shortcut editor lists the window's commands from a registry of their own; the keys the user
// gives there are the window's the next time it opens.
TEST(RecordWindowCommands, TheShortcutEditorsRegistryAndTheUsersKeys)
{
  // Declared first, so it is in effect before a shortcut is stored and ends only after the window
  // is gone.
  TScopedConfigHome const home;
  std::unique_ptr<TActionRegistry> const registry = CreateRecordWindowRegistry(true);
  EXPECT_EQ(registry->GetName(), QStringLiteral("RecordingRegistry"));
  EXPECT_EQ(registry->GetFlags(), 2);
  EXPECT_EQ(registry->GetTitle(), QStringLiteral("Record Window"));
  // One name for each row of the seed table in the test above, so a new command has to be added in
  // both places.
  EXPECT_EQ(registry->GetActionNames().size(), 12);
  EXPECT_EQ(registry->GetActionKeys("ActStartRecord"), QKeySequence(Qt::Key_Asterisk));
  // With false the registry is created without its commands.
  EXPECT_TRUE(CreateRecordWindowRegistry(false)->GetActionNames().isEmpty());

  // The keys are stored before the window is built, because it takes them up while it is being
  // created.
  ASSERT_TRUE(
      StoreUserShortcut(QStringLiteral("RecordingRegistry"), "ActStartRecord", QKeySequence(Qt::Key_F9)));
  // An empty sequence is a choice of its own: the command loses its key and does not fall back to
  // the default.
  ASSERT_TRUE(StoreUserShortcut(QStringLiteral("RecordingRegistry"), "ActResetMeters", QKeySequence()));
  TWindow w;
  EXPECT_EQ(w.Command("ActStartRecord")->shortcut(), QKeySequence(Qt::Key_F9));
  EXPECT_TRUE(w.Command("ActResetMeters")->shortcut().isEmpty());
  EXPECT_EQ(w.Command("ActStopRecord")->shortcut(), QKeySequence(QStringLiteral("Meta+0")));
}

TEST(RecordWindowFiles, NumberedNamesTakeTheNextFreeNumber)
{
  QTemporaryDir dir;
  TFileName const base(dir.filePath("Take.wav"));
  // Numbers are padded to three digits and longer ones are kept whole, so 7 gives 007 and 1234
  // stays. Without numbering the name has no digits, but the counter is still handed back
  // unchanged.
  struct
  {
    int counter;
    bool numbered;
    char const* expected;
  } const cases[] = {{7, true, "Take007.wav"},
                     {1234, true, "Take1234.wav"},
                     {0, true, "Take000.wav"},
                     {5, false, "Take.wav"}};
  for (auto const& c : cases)
  {
    int used = -1;
    TFileName const name = RecordFileName(base, c.numbered, c.counter, "wav", &used);
    EXPECT_EQ(QFileInfo(name.qString()).fileName(), c.expected) << c.counter;
    EXPECT_EQ(used, c.counter);
  }
  // Takes of the last session stay: the name moves past them, untouched.
  for (char const* existing : {"Take000.wav", "Take001.wav"})
  {
    QFile f(dir.filePath(existing));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Four bytes, so the size checked below shows whether the file was overwritten.
    f.write("keep");
  }
  int used = -1;
  TFileName const next = RecordFileName(base, true, 0, "wav", &used);
  EXPECT_EQ(QFileInfo(next.qString()).fileName(), "Take002.wav");
  // 0 and 1 are taken, so the search ends at 2 and reports that number, not the one it was given.
  EXPECT_EQ(used, 2);
  EXPECT_EQ(QFileInfo(dir.filePath("Take000.wav")).size(), 4);

  // The window's counter follows, so the next take does not start over at the old ones.
  TWindow w;
  w.dialog->m_recordOutputType->setCurrentIndex(1);
  w.dialog->m_folder->SetFolder(dir.path());
  w.dialog->m_fileTitle->SetTitle("Take.wav");
  w.dialog->m_recordNumber->SetIntValue(0);
  TFileName const split = w.dialog->BuildFileName(0, true);
  EXPECT_EQ(QFileInfo(split.qString()).fileName(), "Take002.wav");
  // The control moves from 0 to 2 along with the name. If it stayed behind, each take would search
  // again from the oldest files.
  EXPECT_EQ(w.dialog->m_recordNumber->GetIntValue(), 2);
}

TEST(RecordWindowFiles, TemporaryRecordingsAreWaveAndSettingsPrecedeLoading)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  // The programmed start and duration the window puts in before the last-used settings.
  EXPECT_EQ(d.GetConfig().m_startTime.m_span, 43200);
  // The start time of 43200 seconds is noon, and the duration of 300 seconds is five minutes.
  EXPECT_EQ(d.GetConfig().m_duration.m_span, 300);
  EXPECT_EQ(d.m_startTime->GetIntValue(), 43200);
  EXPECT_EQ(d.m_durationToRecord->GetIntValue(), 300);

  // Both values differ from the 1 expected below, so the test shows that a temporary recording
  // overrides the configured format.
  d.GetConfig().m_temporaryFormat.m_fileType = 5;
  d.GetConfig().m_temporaryFormat.m_formatKind = 7;
  d.m_recordOutputType->setCurrentIndex(0);
  d.StartRecording(true);
  EXPECT_EQ(w.recorder->last.format.m_fileType, 1);
  EXPECT_EQ(w.recorder->last.format.m_formatKind, 1);
  EXPECT_TRUE(w.recorder->last.fileName.IsEmpty());
  // One memory serves both the time kept before a sound and the pause, so it has to hold the
  // longer of the two.
  EXPECT_EQ(w.recorder->pauseMemory, std::max(d.GetConfig().m_soundKeepMs, d.GetConfig().m_pauseMemoryMs));
}

TEST(RecordWindowDisk, LowSpaceStopsTheRecordingOncePerFiveSeconds)
{
  TWindow w;
  int queries = 0;
  // One tebibyte, far more than any check here needs, so the first query cannot stop the
  // recording.
  long long freeBytes = 1LL << 40;
  SetRecordDiskSpaceProbe(
      [&](QString const&, bool* ok)
      {
        ++queries;
        *ok = true;
        return freeBytes;
      });
  w.Record();
  // The argument is a time in milliseconds. The first check asks the disk at once, and the five
  // seconds count from this 100000.
  w.dialog->CheckDisk(100000);
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(w.dialog->IsRecording());
  // 44.1 kHz, stereo, 16 bits: 10 s take 1 764 000 bytes; at exactly 10 s the recording stops.
  w.dialog->GetConfig().m_temporaryFormat.m_sampleRate = 44100;
  w.dialog->GetConfig().m_temporaryFormat.m_resolution = 16;
  freeBytes = 1764000;
  // 4999 ms after the last query the disk is not asked again, so the space that has run low goes
  // unnoticed for now.
  w.dialog->CheckDisk(104999);
  EXPECT_EQ(queries, 1);
  EXPECT_TRUE(w.dialog->IsRecording());
  // At exactly 5000 ms the disk is asked again, and the recording ends with a single stop.
  w.dialog->CheckDisk(105000);
  EXPECT_EQ(queries, 2);
  EXPECT_FALSE(w.dialog->IsRecording());
  EXPECT_EQ(w.recorder->stops, 1);
}

TEST(RecordWindowDisk, OneFrameMoreThanTenSecondsKeepsTheRecording)
{
  TWindow w;
  SetRecordDiskSpaceProbe(
      [](QString const&, bool* ok)
      {
        *ok = true;
        // 1 764 000 bytes are ten seconds, and one 16-bit stereo frame adds 4. Together with the
        // test above this fixes the limit to the frame.
        return 1764004LL;
      });
  w.Record();
  w.dialog->GetConfig().m_temporaryFormat.m_sampleRate = 44100;
  w.dialog->GetConfig().m_temporaryFormat.m_resolution = 16;
  w.dialog->CheckDisk(100000);
  EXPECT_TRUE(w.dialog->IsRecording());
  EXPECT_EQ(w.recorder->stops, 0);
}

TEST(RecordWindowMarkers, PlacementAndNames)
{
  // The offset is turned into frames and subtracted: 1000 ms at 44100 Hz takes 44100 from 100000
  // and leaves 55900. The third case would end at 1000 - 48000, below zero, and is held at the
  // start.
  struct
  {
    int64_t position;
    int delay;
    int rate;
    int64_t expected;
  } const cases[] = {{100000, 1000, 44100, 55900},
                     {44100, 1000, 44100, 0},
                     {1000, 1000, 48000, 0},
                     {96000, 500, 96000, 48000},
                     {12345, 0, 44100, 12345}};
  for (auto const& c : cases)
    EXPECT_EQ(ConfirmedMarkerPosition(c.position, c.delay, c.rate), c.expected) << c.position;

  TWindow w;
  TRecordDialog& d = *w.dialog;
  w.Record();
  // Called by hand because the fake sends no signal at which the window would update its buttons.
  // The region end stays disabled as long as no region is open.
  d._StartPauseStopEvent();
  EXPECT_FALSE(d.m_ActDropMarkerRegRight->isEnabled());
  w.recorder->frames = 1000;
  d.m_ActDropMarkerGen->click();
  w.recorder->frames = 2000;
  d.m_ActDropMarkerGen->click();
  ASSERT_NE(d.GetMarkers(), nullptr);
  ASSERT_EQ(d.GetMarkers()->GetCount(), 2);
  EXPECT_EQ(d.GetMarkers()->At(0)->GetName(), "1");
  EXPECT_EQ(d.GetMarkers()->At(1)->GetName(), "2");
  EXPECT_EQ(d.GetMarkers()->At(1)->GetPosition(), 2000);
  // Without a confirmation the click leaves the stored offset at 0, so these markers sit exactly
  // at the frame count.
  EXPECT_EQ(d.GetConfig().m_markerDelayMs, 0);
  EXPECT_EQ(d.m_labelMarkerCount->text(), "Count: 2");

  // A second region start moves the open one and keeps its number; the end button follows.
  w.recorder->frames = 3000;
  d.m_ActDropMarkerRegLeft->click();
  EXPECT_TRUE(d.m_ActDropMarkerRegRight->isEnabled());
  w.recorder->frames = 4000;
  d.m_ActDropMarkerRegLeft->click();
  ASSERT_EQ(d.GetMarkers()->GetCount(), 3);
  // The count stayed at three, so the second click moved the marker from 3000 to 4000 instead of
  // adding one.
  EXPECT_EQ(d.GetMarkers()->At(2)->GetPosition(), 4000);
  EXPECT_EQ(d.GetMarkers()->At(2)->GetName(), "3");

  // Confirmed markers land the offset earlier, never before the start.
  d.m_recConfirmMarker->setChecked(true);
  // The sheet offers the offset last confirmed (100 ms at least); the user names the marker and sets a
  // second.
  auto const confirm = [](int shownOffsetMs)
  {
    // Arms the answer for the next sheet. It must come before the click, which does not return
    // until the sheet is closed.
    AnswerModal<TConfirmMarkerDialog>(
        [shownOffsetMs](TConfirmMarkerDialog* sheet)
        {
          EXPECT_EQ(sheet->windowTitle(), "Create Marker");
          EXPECT_EQ(sheet->m_delay->GetValueMs(), shownOffsetMs);
          // The field may already hold a suggested name, so it is emptied before typing.
          sheet->m_name->clear();
          QTest::keyClicks(sheet->m_name, "Chorus");
          sheet->m_delay->SetValueMs(1000);
          QTest::mouseClick(sheet->m_buttonBox->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
  };
  // The stored offset is still 0, which the sheet raises to its minimum of 100.
  confirm(100);
  w.recorder->frames = 100000;
  d.m_ActDropMarkerGen->click();
  // The sheet now starts from the 1000 ms confirmed a moment ago. One second before frame 10 lies
  // ahead of the start, so this marker ends up at 0.
  confirm(1000);
  w.recorder->frames = 10;
  d.m_ActDropMarkerGen->click();
  TWaveMarkerSequence const& m = *d.GetMarkers();
  ASSERT_EQ(m.GetCount(), 5);
  // The marker dropped last comes first, so the list is ordered by position and not by the time of
  // the drop.
  EXPECT_EQ(m.At(0)->GetPosition(), 0);
  EXPECT_EQ(m.At(0)->GetName(), "Chorus");
  bool landedEarlier = false;
  // Looks for the position of 55900 in the whole list, so the check does not depend on where the
  // marker was sorted in.
  for (TMarker* marker : m)
    landedEarlier = landedEarlier || marker->GetPosition() == 100000 - 44100;
  EXPECT_TRUE(landedEarlier);
  // A cancelled confirmation drops nothing; neither does a paused recording.
  AnswerModal<TConfirmMarkerDialog>(
      [](TConfirmMarkerDialog* sheet)
      {
        EXPECT_EQ(sheet->windowTitle(), "Create Marker");
        QTest::mouseClick(sheet->m_buttonBox->button(QDialogButtonBox::Cancel), Qt::LeftButton);
      });
  d.m_ActDropMarkerGen->click();
  w.recorder->paused = true;
  d.m_recConfirmMarker->setChecked(false);
  // The slot is called directly, so the check for a pause is reached even if the button is
  // disabled. Confirmation is off by then, so no sheet could block the test.
  d._ActDropMarkerGen();
  EXPECT_EQ(d.GetMarkers()->GetCount(), 5);
}

TEST(RecordWindowFiles, SplitLengthKeepsEachFileBelowTwoGigabytes)
{
  QTemporaryDir dir;
  // The limit is one of bytes, so the frames depend on the frame size. With 2 bytes per frame in a
  // mono file, 1 073 348 608 frames take the same 2 146 697 216 bytes as half as many stereo
  // frames.
  struct
  {
    int kind;
    int channelMode;
    bool rf64;
    int64_t expected;
  } const cases[] = {
      {4, 6, true, 536674304},  // 16-bit stereo in one file
      {5, 7, true, 1073348608}, // Dual Mono: one channel per file
      {3, 6, false, 536674304}, // kind 3 without RF64 support
      {3, 6, true, 0},          // kind 3 with it: never split by size
      {1, 6, true, 0},
  };
  for (auto const& c : cases)
  {
    TWindow w;
    // A global switch that the window consults when a recording starts, so it is set before
    // StartRecording and put back to true after the loop.
    g_recordSupportsRf64 = c.rf64;
    TRecordDialog& d = *w.dialog;
    d.m_recordOutputType->setCurrentIndex(1);
    d.m_folder->SetFolder(dir.path());
    d.m_fileTitle->SetTitle(QStringLiteral("Split%1.wav").arg(c.kind));
    TAudioFileFormatConfig& format = d.GetConfig().m_namedFormat;
    format.m_fileType = c.kind;
    format.m_formatKind = c.kind;
    format.m_channelMode = c.channelMode;
    format.m_resolution = 16;
    format.m_sampleRate = 44100;
    d.StartRecording(false);
    EXPECT_EQ(w.recorder->last.splitLength, c.expected) << c.kind << " " << c.channelMode;
    // Unlike a temporary recording, a named one has to give the recorder its file name.
    EXPECT_FALSE(w.recorder->last.fileName.IsEmpty());
  }
  g_recordSupportsRf64 = true;
}

TEST(RecordWindowShown, TimersAndMonitoringStartOnceShown)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  // Both settings are needed: one asks for monitoring when the window opens, the other says that
  // the monitor is switched on.
  d.GetConfig().m_monitorAtOpen = true;
  d.GetConfig().m_monitor = true;
  // The window's timers as the event dispatcher holds them: the disk check every 500 ms, the record
  // button's blink every 400 ms.
  auto timers = [&d]
  {
    // Timers are recognised by their interval, since the window does not show their ids here.
    QList<int> intervals;
    for (QAbstractEventDispatcher::TimerInfo const& t :
         QAbstractEventDispatcher::instance()->registeredTimers(&d))
      intervals.append(t.interval);
    return intervals;
  };
  // Before the window is shown nothing may run, so a window that is only constructed checks no
  // disk.
  EXPECT_FALSE(timers().contains(500));
  d.show();
  // The framework calls the after-show step once the window is up; wait for it with a generous bound.
  for (int i = 0; i < 500 && !timers().contains(400); ++i)
    QTest::qWait(10);
  // The wait above ends after at most 500 rounds of 10 ms, about five seconds, so a timer that
  // never starts fails here instead of hanging.
  EXPECT_TRUE(timers().contains(500));
  EXPECT_TRUE(timers().contains(400));
  ASSERT_GE(w.recorder->starts, 1);
  EXPECT_TRUE(w.recorder->last.monitorOnly);
  EXPECT_TRUE(d.m_ActMonitorInput->isChecked());
  EXPECT_FALSE(d.m_diskCapacity->text().isEmpty());
  // Shutdown alone has to end the timers and the monitoring session. The window is hidden only
  // after that has been checked.
  d.Shutdown();
  EXPECT_FALSE(timers().contains(500));
  EXPECT_FALSE(timers().contains(400));
  EXPECT_FALSE(w.recorder->session);
  d.hide();
}

TEST(RecordWindowMarkers, StartIdsMarkOnlyWhileRecording)
{
  TWindow w;
  TRecordDialog& d = *w.dialog;
  w.Record();
  TDatIdEvent id(88200);
  QCoreApplication::sendEvent(&d, &id);
  // The second id arrives during a pause, when no frames are written, and must leave no marker.
  // Only the one at 88200 remains.
  w.recorder->paused = true;
  TDatIdEvent whilePaused(99000);
  QCoreApplication::sendEvent(&d, &whilePaused);
  ASSERT_NE(d.GetMarkers(), nullptr);
  ASSERT_EQ(d.GetMarkers()->GetCount(), 1);
  // Automatic markers keep their position: no confirmation, no offset.
  EXPECT_EQ(d.GetMarkers()->At(0)->GetPosition(), 88200);
  EXPECT_EQ(d.GetMarkers()->At(0)->GetName(), "1");
}

namespace
{
// The callback below captures nothing, so it needs a place outside the test to leave the questions
// it was asked.
QStringList s_questions;
} // namespace

TEST(RecordWindowFiles, ANamedDualMonoRecordingChecksBothFileNames)
{
  QTemporaryDir dir;
  // Answers each question with false, which the window takes as Cancel. The callbacks hold for the
  // whole process and are removed at the end.
  SetMessCallbacks(
      nullptr,
      [](QString const& text, QString const&)
      {
        s_questions << text;
        return false;
      },
      nullptr);
  // Dual mono writes Take-L.wav and Take-R.wav, so either of them leads to a question. A stereo
  // recording writes Take.wav alone, so an existing Take-R.wav does not matter to it.
  struct
  {
    int channelMode;
    char const* existing; // nullptr: none
    bool starts;
  } const cases[] = {{EChannelDualMono, nullptr, true},
                     {EChannelDualMono, "Take-R.wav", false},
                     {EChannelDualMono, "Take-L.wav", false},
                     {EChannelStereo, "Take-R.wav", true},
                     {EChannelStereo, "Take.wav", false}};
  for (auto const& c : cases)
  {
    SCOPED_TRACE(c.existing ? c.existing : "none");
    // Each case starts with an empty folder, otherwise a file from the case before would raise a
    // question of its own.
    QDir(dir.path()).removeRecursively();
    QDir().mkpath(dir.path());
    if (c.existing)
    {
      QFile f(dir.filePath(c.existing));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("keep");
    }
    s_questions.clear();
    TWindow w;
    w.dialog->m_recordOutputType->setCurrentIndex(1);
    w.dialog->m_folder->SetFolder(dir.path());
    w.dialog->m_fileTitle->SetTitle("Take.wav");
    w.dialog->GetConfig().m_namedFormat.m_channelMode = c.channelMode;
    w.dialog->StartRecording(true);
    // A refused question must keep the recorder from being started at all, not just from writing.
    EXPECT_EQ(c.starts ? 1 : 0, w.recorder->starts);
    // The user was asked about exactly the file that exists, and answered Cancel.
    ASSERT_EQ(c.starts ? 0 : 1, s_questions.size());
    if (!c.starts)
    {
      EXPECT_TRUE(s_questions.first().contains(c.existing)) << s_questions.first().toStdString();
    }
    if (c.existing)
    {
      // Still the four bytes written above, so the existing file was neither truncated nor
      // replaced.
      EXPECT_EQ(4, QFileInfo(dir.filePath(c.existing)).size());
    }
  }
  SetMessCallbacks(nullptr, nullptr, nullptr);
}

TEST(RecordWindowMarkers, TheConfirmationDialogSuggestsDefaultNamesWhenAsked)
{
  // The naming switch and the table of default names are global, so both are saved here and
  // restored at the end.
  bool const saved = GetAutoMarkerNaming();
  QMap<int, QString> const savedNames = g_defaultMarkerNames;
  g_defaultMarkerNames[0] = "Generic";
  g_defaultMarkerNames[11] = "Region Start";
  // A default name appears only when automatic naming is on and no name was given. A given name
  // such as Chorus is shown either way.
  struct
  {
    bool autoNaming;
    char const* given;
    char const* shown;
  } const cases[] = {
      {false, "", ""}, {true, "", "Generic"}, {true, "Chorus", "Chorus"}, {false, "Verse", "Verse"}};
  for (auto const& c : cases)
  {
    // Set before the dialog is built, since the constructor reads it for both the button and the
    // suggested name.
    SetAutoMarkerNaming(c.autoNaming);
    TConfirmMarkerDialog dialog(nullptr, QString::fromUtf8(c.given), 0, 1500, nullptr);
    EXPECT_EQ(QString::fromUtf8(c.shown), dialog.m_name->text()) << c.given;
    EXPECT_EQ(c.autoNaming, dialog.m_autoNaming->isChecked());
    EXPECT_EQ(1500, dialog.m_delay->GetValueMs());
    // qt_metacast gives null for a class name the object does not know, so this checks that the
    // dialog also answers to the name of its form.
    EXPECT_NE(nullptr, dialog.qt_metacast("Ui::RecordConfirmMarker"));
  }
  // Switching the button on names the marker; OK keeps name, offset and the button's state.
  SetAutoMarkerNaming(false);
  TConfirmMarkerDialog dialog(nullptr, QString(), 11, 1500, nullptr);
  dialog.m_autoNaming->click();
  // The suggestion follows the marker type: type 11 takes the region start's name from the table,
  // where type 0 took the generic one.
  EXPECT_EQ(QStringLiteral("Region Start"), dialog.m_name->text());
  dialog.m_delay->SetValueMs(2500);
  dialog.accept();
  EXPECT_EQ(QStringLiteral("Region Start"), dialog.GetName());
  EXPECT_EQ(2500, dialog.GetOffsetMs());
  // The switch was off before this dialog, so the true comes from accepting it with the button
  // pressed.
  EXPECT_TRUE(GetAutoMarkerNaming());
  SetAutoMarkerNaming(saved);
  g_defaultMarkerNames = savedNames;
}
