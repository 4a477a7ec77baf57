/*
 * Runs the record window: it gathers the settings, starts, pauses, splits and stops a recorder,
 * and hands the finished take with its markers to its destination. StartRecording builds a request
 * from the controls and format; _ActStopRecord2 takes the output task back and passes it through
 * FinishRecording and CloseRecordingTask to PlaceRecordedTake. The recorder reports back through
 * queued signals and posted events, while two timers refresh times, disk space and the blinking
 * button. Monitoring is a session of the same recorder without a take, so it is stopped before a
 * take starts. The free functions at the end act on one shared window, and the factory, probes and
 * placer set here can replace the recorder, device queries and delivery.
 */
#include "source/transport/ui/RecordDialog.h"

#include "core/files/TFile.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TException.h"
#include "core/runtime/TTimeMetrics.h"
#include "core/text/LevelFormatting.h"
#include "core/text/TimeFormatting.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/PresetLastUsed.h"
#include "platform/ambrel/TAmbrelImage.h"
#include "platform/ambrel/TWindowActivator.h"
#include "source/audiofile/TAudioFileFormatSet.h"
#include "source/audiofile/ui/AudioFileFormatDialog.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveSaving.h"
#include "source/documents/base/CustomEventTypes.h"
#include "source/documents/base/LevelUnits.h"
#include "source/documents/base/TChannelSet.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/render/TFileOutputTask.h"
#include "source/transport/RecordAutomation.h"
#include "source/transport/RecorderRules.h"
#include "source/transport/TRecorder.h"
#include "source/transport/ui/TConfirmMarkerDialog.h"
#include "source/variables/TContextualVariableSet.h"
#include "source/variables/TTextVariableSet.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// A QPointer, so it turns null by itself when the window is deleted; the free functions below test
// it to learn whether a window exists.
QPointer<TRecordDialog> g_recordDialog;
std::function<std::unique_ptr<TRecordWindowRecorder>()> g_recorderFactory;
TRecordTakePlacer g_takePlacer;
TRecordDiskSpaceProbe g_diskProbe;
std::function<int()> g_engineProbe;

constexpr int kDiskCheckMs = 5000;
constexpr int kMarkerGeneric = 0;
constexpr int kMarkerRegionStart = 11;
constexpr int kMarkerRegionEnd = 12;

// The recorder thread behind the window's interface.
class TThreadRecorder : public TRecordWindowRecorder
{
public:
  // Signals are chained to the interface's own signals, so the window connects to
  // TRecordWindowRecorder without knowing which recorder is behind it.
  explicit TThreadRecorder(IRecordDevice& device = StreamingRecordDevice()) : m_recorder(device)
  {
    connect(&m_recorder, &TRecorder::SignalRecording, this, &TRecordWindowRecorder::SignalRecording);
    connect(&m_recorder, &TRecorder::SignalPausing, this, &TRecordWindowRecorder::SignalPausing);
  }
  // Session and monitor state come from program-wide flags, not from this object, while the pause
  // state and frame counts are read from m_recorder.
  bool IsSessionActive() const override { return g_recorderRunning.load(); }
  bool IsMonitorOnly() const override { return g_recorderMonitoringOnly.load(); }
  bool IsPaused() const override { return m_recorder.IsPaused(); }
  int64_t GetFramesSinceStart() const override { return m_recorder.GetFramesSinceStart(); }
  int64_t GetFramesWritten() const override { return m_recorder.GetFramesWritten(); }
  int64_t GetPlaybackPositionAtStart() const override { return m_recorder.GetPlaybackPositionAtStart(); }
  void Start(TRecordStartRequest const& r) override
  {
    // A monitoring session gets a sample pattern and no file, format or split length. For a take,
    // an empty file name is passed as null.
    if (r.monitorOnly)
      m_recorder.StartMonitoring(r.stopPlaybackFirst, r.pattern, r.channelMask, r.mix);
    else
      m_recorder.StartRecording(r.stopPlaybackFirst, r.splitLength,
                                r.fileName.IsEmpty() ? nullptr : &r.fileName, r.format, r.channelMask,
                                r.startIds, r.monitorInput, r.mix, r.naming);
  }
  std::unique_ptr<TFileOutputTask> Stop() override
  {
    return std::unique_ptr<TFileOutputTask>(m_recorder.Stop());
  }
  int64_t Pause(bool pause, int keepMs) override { return m_recorder.Pause(pause, keepMs); }
  std::unique_ptr<TFileOutputTask> SplitNow(TFileName const& name) override
  {
    // The next file is made before the recorder thread is held, so the hold covers just the
    // exchange of the two tasks. The caller receives the previous task and must close it.
    TFileOutputTask* const next = m_recorder.CreateFileOutputTask(&name);
    if (!m_recorder.HoldThread())
    {
      // The new part holds nothing yet: it goes with its file.
      TFileName const written = TRecorder::GetTaskFileName(next);
      // Failure path: the name was read while the task was still open, since it is needed after
      // Close for FinishedWithRecordedFile. The running take keeps its old task, and the caller
      // learns of the failure by the exception.
      next->Close(false);
      TRecorder::FinishedWithRecordedFile(next, written);
      delete next;
      throw TException();
    }
    TFileOutputTask* const previous = m_recorder.ExchangeFileOutputTask(next);
    m_recorder.ReleaseThread();
    return std::unique_ptr<TFileOutputTask>(previous);
  }
  void SetPauseMemory(int ms) override { m_recorder.SetPauseMemory(ms); }
  bool PopLevelHint(TRecordLevelHint* hint) override { return m_recorder.PopLevelHint(hint); }
  void SetNotifyTarget(QObject* target) override { m_recorder.SetNotifyTarget(target); }
  void SetMeterManager(std::shared_ptr<TAudioMeterManager> const& manager) override
  {
    // A null manager detaches the recorder, but the last one stays owned here.
    if (manager)
      m_meters = manager;
    m_recorder.SetMeterManager(manager.get());
  }

private:
  // Before the recorder: the last manager it fed lives until its thread has ended.
  std::shared_ptr<TAudioMeterManager> m_meters;
  mutable TRecorder m_recorder;
};

// Zero is a valid speaker set, so the test is "not negative" and not "non-zero".
bool DeviceEngineActive()
{
  return RecordEngineSpeakerSet() >= 0;
}

QString RecTr(char const* text)
{
  return QCoreApplication::translate("TRecordDialog", text);
}

void SelectByValue(QComboBox* box, int value)
{
  // A value that the box does not hold leaves the selection as it was, so an unknown stored
  // setting does not clear the box.
  int const index = box->findData(value);
  if (index >= 0)
    box->setCurrentIndex(index);
}

int SelectedValue(QComboBox* box, int fallback)
{
  return box->currentIndex() < 0 ? fallback : box->currentData().toInt();
}

// A threshold's control shows whole dB within its range: the stored level stays as it is unless the
// control was given another value, so a start does not round the stored thresholds.
float ThresholdFromControl(TAudioLevelEditControl const* control, float stored)
{
  // Repeats the rounding and limiting of the display to find what the control would show for the
  // stored level. With 0 decimals step is 1: a stored -23.4 dB shows as -23, and any control value
  // less than 0.5 dB from that counts as untouched, so -23.4 is kept. A level below -144 dB is
  // raised to -144 first, so silence gives a finite number.
  double const scaled = ScaleLevelForUnit(10, stored);
  double const db = GainToDb(scaled, -144.0);
  double const step = std::pow(10.0, control->GetNumDecimals());
  double const shown =
      qBound(control->GetMin(), std::round(std::max(db, -144.0) * step) / step, control->GetMax());
  if (std::fabs(shown - control->GetSafeValue()) < 0.5 / step)
    return stored;
  return UnscaleLevelForUnit(10, float(control->GetGain()));
}

// The same for a time control (its value in ms; unit: ms of one stored unit): a stored value outside
// its range, such as a negative keep time that keeps all of the pause memory, stays as it is.
int64_t TimeFromControl(TTimeEditControl const* control, int64_t stored, int unit)
{
  // Example in ms: a stored -1 with a control range from 0 shows as 0; if the control still reads
  // 0, -1 is returned and not 0. With unit 1000 a stored 300 is compared as 300000, and a new
  // control value of 90500 becomes 90, the division dropping the rest.
  int64_t const shown =
      qBound<int64_t>(std::llround(control->GetMinMs()), stored * unit, std::llround(control->GetMaxMs()));
  if (shown == control->GetValueMs())
    return stored;
  return control->GetValueMs() / unit;
}

// The document a destination names: the active audio file (1) or the active montage (2).
TAudioObject* ActiveDestination(int destination)
{
  // Any other destination, 0 included, leaves view null, as does having no active view, so callers
  // must expect a null result.
  TView* view = nullptr;
  if (destination == 1)
    view = g_waveSignaler.GetActiveView();
  else if (destination == 2)
    view = g_montageSignaler.GetActiveView();
  return view ? dynamic_cast<TAudioObject*>(view->GetDocument()) : nullptr;
}

} // namespace

bool g_recordSupportsRf64 = true;

void SetRecordEngineProbe(std::function<int()> probe)
{
  g_engineProbe = std::move(probe);
}

// Returns -1 when no engine runs, otherwise the set in use. A negative set from a running engine
// is raised to 0, because DeviceEngineActive reads any negative result as "no engine".
int RecordEngineSpeakerSet()
{
  if (g_engineProbe)
    return g_engineProbe();
  return g_streamingEngine ? std::max(0, GetStreamingSpeakerSet(nullptr)) : -1;
}

void SetRecordWindowRecorderFactory(std::function<std::unique_ptr<TRecordWindowRecorder>()> factory)
{
  g_recorderFactory = std::move(factory);
}

std::unique_ptr<TRecordWindowRecorder> CreateRecordWindowRecorder()
{
  // A factory may return null to decline; the thread recorder then takes over, so the result is
  // not null unless a factory or constructor throws.
  if (g_recorderFactory)
    if (std::unique_ptr<TRecordWindowRecorder> recorder = g_recorderFactory())
      return recorder;
  return std::make_unique<TThreadRecorder>();
}

// Default for recorders that cannot split: null means no part was ended.
std::unique_ptr<TFileOutputTask> TRecordWindowRecorder::SplitNow(TFileName const&)
{
  return nullptr;
}

std::unique_ptr<TRecordWindowRecorder> CreateThreadRecorder(IRecordDevice& device)
{
  return std::make_unique<TThreadRecorder>(device);
}

void SetRecordTakePlacer(TRecordTakePlacer placer)
{
  g_takePlacer = std::move(placer);
}

// Returns whether the take was closed successfully. An installed placer does the whole job,
// markers and closing included; without one the task is closed in place.
bool PlaceRecordedTake(TFileOutputTask& task, TRecordFinishing& finishing)
{
  if (g_takePlacer)
  {
    try
    {
      return g_takePlacer(task, finishing);
    }
    catch (...)
    {
      // An unclosed task deletes its file when it goes: the take stays where it was written.
      if (!task.IsClosed())
        task.Close(true);
      throw;
    }
  }
  // The task gets a plain pointer while finishing keeps ownership, so finishing has to stay alive
  // until Close has returned.
  if (finishing.markers)
    task.SetMarkers(finishing.markers.get());
  return task.Close(true);
}

// Decides between dropping and keeping. No task, as after a monitoring session, counts as success.
// A discarded take or one with no frames is closed with false and its markers are freed; anything
// else goes on to PlaceRecordedTake. The caller still owns the task afterwards.
bool CloseRecordingTask(TFileOutputTask* task, bool discard, TRecordFinishing& finishing)
{
  if (!task)
  {
    finishing.markers.reset();
    return true;
  }
  if (discard || finishing.framesSinceStart <= 0)
  {
    finishing.markers.reset();
    return task->Close(false);
  }
  return PlaceRecordedTake(*task, finishing);
}

void SetRecordDiskSpaceProbe(TRecordDiskSpaceProbe probe)
{
  g_diskProbe = std::move(probe);
}

long long RecordDiskSpace(QString const& folder, bool* ok)
{
  if (g_diskProbe)
    return g_diskProbe(folder, ok);
  // The UTF-16 pointer belongs to folder and is valid just during this call.
  return TFile::GetDiskSpace(reinterpret_cast<char16_t const*>(folder.utf16()), nullptr, ok);
}

int64_t ConfirmedMarkerPosition(int64_t position, int delayMs, int sampleRate)
{
  // Moves the marker back by the delay: position 96000, 500 ms at 48000 Hz gives 96000 - 24000 =
  // 72000. A negative delay moves it forward. The product is formed in 64 bits, since 60000 ms at
  // 48000 Hz already exceeds 32 bits. A delay longer than the take so far ends at 0.
  int64_t const shifted = position - int64_t(delayMs) * int64_t(sampleRate) / 1000;
  return std::max<int64_t>(0, shifted);
}

// Builds the path of a take. A given extension, written without its dot, replaces the one in base;
// an empty one keeps the suffix of base. Without numbering, existing files are not checked here,
// and StartRecording does that separately. An empty base comes back empty.
TFileName RecordFileName(TFileName const& base, bool numbered, int number, QString const& extension,
                         int* usedNumber)
{
  if (usedNumber)
    *usedNumber = number;
  if (base.IsEmpty())
    return base;
  QFileInfo const info(base.qString());
  QString const ext = extension.isEmpty() ? info.suffix() : extension;
  QString const dotExt = ext.isEmpty() ? QString() : QLatin1Char('.') + ext;
  QString const stem = QDir(info.path()).filePath(info.completeBaseName());
  if (!numbered)
    return TFileName(stem + dotExt);
  // Never reuse an existing take: the number moves on to the first free name.
  for (int n = number; n < number + 100000; ++n)
  {
    TFileName name = NumberedRecordName(TFileName(stem), n, 0, dotExt);
    if (!TFile::Exist(name))
    {
      if (usedNumber)
        *usedNumber = n;
      return name;
    }
  }
  return TFileName();
}

// ---- the window ----

TRecordDialog::TRecordDialog(QWidget* parent)
    : TDialog(parent, EStandaloneDialog, Qt::Tool), m_programmedStart(QDateTime::currentDateTime()),
      m_programmedStop(QDateTime::fromMSecsSinceEpoch(0))
{
  setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | Qt::Tool);
  setupUi(this);
  // Needed this early: later steps of the constructor, such as UpdateMarkerButtons, ask the
  // recorder for its state.
  m_recorder = CreateRecordWindowRecorder();
  m_recorder->SetNotifyTarget(this);
  SetUpMeters();
  setWindowIcon(LazyFileIcon(QStringLiteral(":/icons/microphone 16.png")));
  m_activator = new TWindowActivator(this);
  m_activator->setObjectName(QStringLiteral("m_activator"));

  // Both formats start from the default sample format; a temporary file is always type 1, kind 1. The
  // programmed start and duration get their defaults before the last-used settings are loaded over them.
  m_config.m_temporaryFormat.m_fileType = 1;
  m_config.m_temporaryFormat.m_formatKind = 1;
  // Spans count seconds, as the factor 1000 in ControlsToSettings shows: 43200 is 12 hours and 300
  // is 5 minutes.
  m_config.m_startTime = TTimeSpan(43200);
  m_config.m_duration = TTimeSpan(300);
  LoadLastUsedPreset(m_config, false);
  // Set again because loading the last-used settings can overwrite them, and a temporary file has
  // to keep this type.
  m_config.m_temporaryFormat.m_fileType = 1;
  m_config.m_temporaryFormat.m_formatKind = 1;
  m_programmedStart = QDateTime::currentDateTime();
  m_programmedStop = QDateTime::fromMSecsSinceEpoch(0);
  m_presetBox->hide();

  {
    // Adding the first item to an empty combo box selects it and emits change signals; the
    // blockers keep slots from running while the window is half built.
    QSignalBlocker const b1(m_sourceType);
    m_sourceType->addItem(LazyFileIcon(QStringLiteral(":/icons/microphone 16.png")),
                          RecTr("Audio Input (Hardware)"), 0);
    m_sourceType->addItem(LazyFileIcon(QStringLiteral(":/icons/speaker 16.png")),
                          RecTr("Playback's Output (Record what is Played Back)"), 1);
    SelectByValue(m_sourceType, 0);
    QSignalBlocker const b2(m_recordMeter);
    m_recordMeter->addItem(RecTr("Level"), 0);
    m_recordMeter->addItem(RecTr("Spectrum"), 1);
  }

  QString const folder = m_config.m_fileName.IsEmpty() ? GetFolder(EPresetUserTempFolder).qString()
                                                       : QFileInfo(m_config.m_fileName.qString()).path();
  m_folder->SetFolder(folder);
  m_folder->SetAssociatedFileTitleControl(
      m_fileTitle,
      m_config.m_fileName.IsEmpty() ? QString() : QFileInfo(m_config.m_fileName.qString()).fileName());
  _UpdateFileSelector();

  {
    QSignalBlocker const b(m_recordOutputType);
    m_recordOutputType->addItem(RecTr("Temporary File"), 0);
    m_recordOutputType->addItem(RecTr("Named File"), 1);
  }
  {
    QSignalBlocker const b(m_destination);
    m_destination->addItem(RecTr("Create New Audio File Window"), 0);
    m_destination->addItem(RecTr("Add to Active Audio File"), 1);
    m_destination->addItem(RecTr("Add to Selected Track of Montage"), 2);
  }
  {
    QSignalBlocker const b(m_recordOutputType);
    SelectByValue(m_recordOutputType, m_config.m_fileKind);
  }
  // The selection above was made with signals blocked, so the enabled states and format text that
  // depend on it are brought up to date by hand.
  _FileType();

  // An empty mask would record nothing; 3 sets the two lowest bits, so two channels. Reducing the
  // mask comes before the button text because ChannelCount reads the mask.
  if (m_config.m_channelMask == 0)
    m_config.m_channelMask = 3;
  if (DeviceEngineActive())
    ReduceChannelMask();
  m_hardwareInput->setText(DeviceEngineActive()
                               ? RecTr("Set input") + QStringLiteral(" (%1)").arg(ChannelCount())
                               : RecTr("Set input"));

  // Queued, so the slot runs from the window's event loop and not inside the recorder's emitting
  // call. It may thus arrive after the state has moved on, which is why the slot asks the recorder
  // anew.
  connect(m_recorder.get(), &TRecordWindowRecorder::SignalRecording, this,
          &TRecordDialog::_StartPauseStopEvent, Qt::QueuedConnection);
  connect(m_recorder.get(), &TRecordWindowRecorder::SignalPausing, this, &TRecordDialog::_StartPauseStopEvent,
          Qt::QueuedConnection);
  // A preparation that moved the playback or monitor ports decides anew whether input and playback mix.
  connect(
      &GetSpeakerPortSignals(), &TSpeakerPortSignals::SignalSpeakerPortsChanged, this,
      [this] { _NewSpeakerConfig(RecordEngineSpeakerSet()); }, Qt::QueuedConnection);
  UpdateMarkerButtons();

  m_actions = std::make_unique<TRecordActionRegistry>("RecordingRegistry", 2, QStringLiteral("record 16"),
                                                      RecTr("Record Window"));
  // Needs the object names given by setupUi, and has to precede ConnectActions.
  m_actions->CreateButtonActionsByName(this);
  m_actions->ConnectActions(this);
  m_config.m_monitor = m_config.m_monitorAtOpen;
  m_ActMonitorInput->setChecked(m_config.m_monitor);
  m_ActMonitorMix->setChecked(m_config.m_mixWithPlayback);
  // Remembers the mix choice for the current speaker set, from which _NewSpeakerConfig restores
  // it. Without an engine it is filed under set 0.
  m_mixBySpeakerSet.insert(std::max(0, RecordEngineSpeakerSet()), m_config.m_mixWithPlayback);

  int const width = fontMetrics().horizontalAdvance(QStringLiteral("0000 h 00 mn 00 s (0000.0 GB)"));
  m_recordedTime->setMinimumWidth(width);
  m_diskCapacity->setMinimumWidth(width);

  // Hiding does not switch these controls off. Their values are still loaded, stored and read, for
  // instance m_recConfirmStop before a stop and m_splitMode in ControlsToSettings, so they must
  // keep existing.
  for (QWidget* w :
       std::initializer_list<QWidget*>{m_ambrel_helpButton,      m_presetBox,        m_getStartIds,
                                       m_remainingTimeTag,       m_remainingTime,    m_ActSplitNow,
                                       m_ActSoloRecord,          m_splitMode,        m_createMarkersAtPause,
                                       m_createMarkersAtSilence, m_splitGroup,       m_monitorOnEndRecord,
                                       m_recConfirmDiscard,      m_recConfirmStop,   m_recConfirmMarker,
                                       m_showDiscardButton,      m_recOpenFileAfter, m_recInputGroup,
                                       m_recordAutoNumber,       m_recordNumber,     m_options,
                                       m_ActPauseRecord})
    w->hide();
  m_meterRecipient->setMinimumSize(0, 80);
  // Removed from the higher index down, since taking out tab 1 first would shift tab 2. removeTab
  // does not delete the page, so the controls on it stay usable.
  m_tabs->removeTab(2);
  m_tabs->removeTab(1);
  m_tabs->tabBar()->hide();
  m_tabMethodLayout->setContentsMargins(9, 9, 9, 0);
  m_tabMethodLayout->setSpacing(0);
  m_recordOutputGroup->setContentsMargins(9, 12, 9, 0);

  // Comes before the connection below, so loading the stored value does not run _StaysOnTop, which
  // resets the window flags.
  SettingsToControls();
  connect(m_staysOnTop, &QCheckBox::toggled, this, &TRecordDialog::_StaysOnTop);
  setAttribute(Qt::WA_MacAlwaysShowToolWindow, m_config.m_stayOnTop);
  // The untinted colours, from which _UpdateRecordButton starts each time it computes the window's
  // palette.
  m_normalPalette = palette();
}

TRecordDialog::~TRecordDialog()
{
  // Not lowered again, as the window is going away.
  m_closingDepth++;
  if (m_recorder && m_recorder->IsSessionActive())
  {
    // A take still running at deletion is kept, never lost.
    std::unique_ptr<TFileOutputTask> task = m_recorder->Stop();
    if (task)
      FinishRecording(std::move(task), false);
  }
}

// True for a paused take as well; monitoring alone does not count.
bool TRecordDialog::IsRecording() const
{
  return m_recorder->IsSessionActive() && !m_recorder->IsMonitorOnly();
}

// Two without an engine, otherwise the number of bits set in the channel mask, at least one. A
// zero mask is read as 3, the same fallback that the start requests use.
int TRecordDialog::ChannelCount() const
{
  if (!DeviceEngineActive())
    return 2;
  uint64_t const mask = m_config.m_channelMask ? m_config.m_channelMask : 3;
  return std::max(1, CountBits8(mask));
}

TAudioFileFormatConfig const& TRecordDialog::GetCurrentFormat() const
{
  return m_config.m_fileKind == 1 ? m_config.m_namedFormat : m_config.m_temporaryFormat;
}

// Works on a copy, so the fixed temporary type, the resolved "match source" values and the
// fallback rate do not reach the stored settings. The rate is checked after resolving, because
// resolving may be what supplies it. The result has a positive rate whenever the streaming rate is
// positive.
TAudioFileFormatConfig TRecordDialog::GetRecordingFormat() const
{
  TAudioFileFormatConfig format = GetCurrentFormat();
  if (m_config.m_fileKind != 1)
  {
    format.m_fileType = 1;
    format.m_formatKind = 1;
  }
  TAudioFileFormatConfig::ResolveMatchSource(format, nullptr, true);
  if (format.m_sampleRate <= 0)
    format.m_sampleRate = DeviceEngineActive() ? GetStreamingSampleRate() : 44100;
  return format;
}

TSamplePattern TRecordDialog::GetRecordingPattern() const
{
  TAudioFileFormatConfig const format = GetRecordingFormat();
  TSamplePattern pattern = format.GetSamplePattern(ChannelCount());
  // The rate is set from the resolved format, so pattern and format in one start request agree.
  pattern.m_sampleRate = format.m_sampleRate;
  return pattern;
}

// Loads the settings into the controls; ControlsToSettings is its counterpart, so a setting with a
// control normally needs a line in both. The format text comes last because it depends on the file
// kind set in m_config.
void TRecordDialog::SettingsToControls()
{
  TScopedUpdate const update(*this);
  m_cursorOffset->SetValueMs(m_config.m_cursorOffsetMs);
  m_moveCursorAfter->setChecked(m_config.m_moveCursorToEnd);
  if (!m_config.m_fileName.IsEmpty())
  {
    QFileInfo const info(m_config.m_fileName.qString());
    m_folder->SetFolder(info.path());
    m_fileTitle->SetTitle(info.fileName());
  }
  SelectByValue(m_recordOutputType, m_config.m_fileKind);
  m_levelThreshold->SetGain(ScaleLevelForUnit(10, m_config.m_levelThreshold), -1);
  m_silenceThreshold->SetGain(ScaleLevelForUnit(10, m_config.m_silenceThreshold), -1);
  m_silenceDuration->SetValueMs(m_config.m_silenceMs);
  m_pauseBuffer->SetValueMs(m_config.m_pauseMemoryMs);
  m_autostartOnSoundDelay->SetValueMs(m_config.m_soundKeepMs);
  m_startTime->SetIntValue(int(m_config.m_startTime.m_span));
  m_durationToRecord->SetIntValue(int(m_config.m_duration.m_span));
  m_startOnTomorrow->setChecked(m_config.m_tomorrow);
  m_addMarkersAfterRecording->setChecked(m_config.m_addMarkersOnInsert);
  m_staysOnTop->setChecked(m_config.m_stayOnTop);
  m_monitorOnOpen->setChecked(m_config.m_monitorAtOpen);
  m_stopPlaybackWhenRecord->setChecked(m_config.m_stopPlayback);
  SelectByValue(m_recordMeter, m_config.m_meterType);
  m_recordAutoNumber->setChecked(m_config.m_addNumber);
  m_recordNumber->SetIntValue(m_config.m_counter);
  m_splitMode->setChecked(m_config.m_splitMode);
  UpdateFormatText();
  UpdateTitle();
}

// Called when a take starts and when the window closes. Thresholds and times pass through helpers
// that return the stored value if the control was not changed, so repeated calls do not wear the
// values down by rounding.
void TRecordDialog::ControlsToSettings()
{
  m_config.m_cursorOffsetMs = m_cursorOffset->GetValueMs();
  m_config.m_moveCursorToEnd = m_moveCursorAfter->isChecked();
  m_config.m_fileName = m_folder->GetFileName();
  // With nothing selected the stored kind stays.
  m_config.m_fileKind = SelectedValue(m_recordOutputType, m_config.m_fileKind);
  m_config.m_levelThreshold = ThresholdFromControl(m_levelThreshold, m_config.m_levelThreshold);
  m_config.m_silenceThreshold = ThresholdFromControl(m_silenceThreshold, m_config.m_silenceThreshold);
  m_config.m_silenceMs = int32_t(TimeFromControl(m_silenceDuration, m_config.m_silenceMs, 1));
  m_config.m_pauseMemoryMs = int32_t(TimeFromControl(m_pauseBuffer, m_config.m_pauseMemoryMs, 1));
  m_config.m_soundKeepMs = int32_t(TimeFromControl(m_autostartOnSoundDelay, m_config.m_soundKeepMs, 1));
  m_config.m_startTime = TTimeSpan(TimeFromControl(m_startTime, m_config.m_startTime.m_span, 1000));
  m_config.m_duration = TTimeSpan(TimeFromControl(m_durationToRecord, m_config.m_duration.m_span, 1000));
  m_config.m_tomorrow = m_startOnTomorrow->isChecked();
  m_config.m_addMarkersOnInsert = m_addMarkersAfterRecording->isChecked();
  m_config.m_stayOnTop = m_staysOnTop->isChecked();
  m_config.m_monitorAtOpen = m_monitorOnOpen->isChecked();
  m_config.m_stopPlayback = m_stopPlaybackWhenRecord->isChecked();
  m_config.m_addNumber = m_recordAutoNumber->isChecked();
  m_config.m_counter = m_recordNumber->GetIntValue();
  m_config.m_splitMode = m_splitMode->isChecked();
}

void TRecordDialog::UpdateFormatText()
{
  m_audioFormatButton->setText(GetCurrentFormat().GetTitle(false, m_config.m_fileKind == 1));
  _UpdateFileSelector();
}

void TRecordDialog::_UpdateFileSelector()
{
  // The title follows the current format's extension.
  QByteArray const ext = GetCurrentFormat().GetExtension();
  // Applies to named files alone. "take.01.aif" with the extension "wav" becomes "take.01.wav",
  // since just the last suffix is replaced.
  if (ext.isEmpty() || m_config.m_fileKind != 1)
    return;
  QString title = m_fileTitle->GetTitle();
  if (title.isEmpty())
    return;
  QFileInfo const info(title);
  QString const wanted = info.completeBaseName() + QLatin1Char('.') + QString::fromLatin1(ext);
  // A title that already fits is not set again, and one with nothing before its dot, such as
  // ".wav", is left alone.
  if (wanted != title && !info.completeBaseName().isEmpty())
    m_fileTitle->SetTitle(wanted);
}

// Here the file kind wins over the destination: montage (2) needs a named file and the active
// audio file (1) a temporary one, and a pair that does not fit falls back to a new window (0).
// Split mode is switched off for temporary files. The kind is stored before UpdateFormatText,
// which picks the format by it.
void TRecordDialog::_FileType()
{
  bool const named = SelectedValue(m_recordOutputType, 0) == 1;
  m_config.m_fileKind = named ? 1 : 0;
  for (QWidget* w : std::initializer_list<QWidget*>{m_folder, m_labFolder, m_fileTitle, m_labFileTitle,
                                                    m_recordAutoNumber, m_splitMode})
    w->setEnabled(named);
  if (!named)
  {
    QSignalBlocker const b(m_splitMode);
    m_splitMode->setChecked(false);
  }
  int const destination = SelectedValue(m_destination, 0);
  if ((destination == 2 && !named) || (destination == 1 && named))
  {
    QSignalBlocker const b(m_destination);
    SelectByValue(m_destination, 0);
  }
  UpdateFormatText();
}

// The reverse of the rule in _FileType: the destination wins and the output type follows it.
// Destination 0 accepts both types and changes nothing.
void TRecordDialog::_NewDestination()
{
  int const destination = SelectedValue(m_destination, 0);
  if (destination == 2)
    SelectByValue(m_recordOutputType, 1);
  else if (destination == 1)
    SelectByValue(m_recordOutputType, 0);
}

// Split parts need different names, so splitting turns numbering on; _AutoNumberClicked keeps it
// from being switched off while split mode is checked.
void TRecordDialog::_SplitMode(bool status)
{
  if (status)
    m_recordAutoNumber->setChecked(true);
}

void TRecordDialog::_AutoNumberClicked(bool checked)
{
  if (!checked && m_splitMode->isChecked())
    m_recordAutoNumber->setChecked(true);
}

// Gives the file name for the take at counter + offset. It is not a plain query: it stores the
// folder and title in m_config, rereads the counter from its control and may move that counter
// forward.
TFileName TRecordDialog::BuildFileName(int offset, bool split)
{
  m_config.m_fileName = m_folder->GetFileName();
  if (m_config.m_fileName.IsEmpty())
    return m_config.m_fileName;
  bool const numbered = split || m_config.m_addNumber;
  if (numbered)
    m_config.m_counter = m_recordNumber->GetIntValue();
  int used = m_config.m_counter + offset;
  TFileName const name = RecordFileName(m_config.m_fileName, numbered, m_config.m_counter + offset,
                                        QString::fromLatin1(GetCurrentFormat().GetExtension()), &used);
  // The counter moves past the takes already on disk, so they stay.
  if (numbered && used - offset > m_config.m_counter)
  {
    m_config.m_counter = used - offset;
    m_recordNumber->SetIntValue(m_config.m_counter);
  }
  return name;
}

// Shows how much recording time the drive still holds and returns whether it is more than ten
// seconds. At 44100 Hz that means more than 441000 frames; exactly ten seconds returns false. The
// drive is that of the chosen folder for a named file, otherwise that of the temporary folder.
bool TRecordDialog::_UpdateDiskInfo()
{
  QString folder = GetFolder(EPresetUserTempFolder).qString();
  if (m_config.m_fileKind == 1 && !m_folder->GetFolder().isEmpty())
    folder = m_folder->GetFolder();
  bool ok = false;
  long long const bytes = RecordDiskSpace(folder, &ok);
  if (!ok)
    m_config.m_fileName = TFileName();
  TAudioFileFormatConfig const format = GetRecordingFormat();
  int const rate = format.m_sampleRate > 0 ? format.m_sampleRate : 44100;
  int64_t const frames = FramesForBytes(format, std::max(0LL, bytes), ChannelCount(), true);
  QString const text = QStringFromTime(static_cast<long long>(frames), 449, TTimeMetrics(rate), 0) +
                       QStringLiteral(" (") + QStringFromFileSize(std::max(0LL, bytes), 2050) +
                       QLatin1Char(')');
  // Whole seconds, rounded down: 1.9 s left counts as 1 and is shown in red, 5.9 s counts as 5 and
  // is shown in orange.
  int64_t const seconds = frames / rate;
  QPalette p = m_diskCapacity->palette();
  QFont f = m_diskCapacity->font();
  f.setBold(seconds <= 5);
  p.setColor(QPalette::WindowText, seconds <= 1   ? QColor(Qt::red)
                                   : seconds <= 5 ? QColor(255, 140, 0)
                                                  : palette().color(QPalette::WindowText));
  m_diskCapacity->setPalette(p);
  m_diskCapacity->setFont(f);
  m_diskCapacity->setText(text);
  return frames > int64_t(10) * rate;
}

// Called on each tick of the 500 ms timer, but measures the drive at most once in kDiskCheckMs.
void TRecordDialog::CheckDisk(qint64 nowMs)
{
  if (nowMs < m_nextDiskCheck)
    return;
  // Set before the check, so a timer tick that arrives while the message below is open does not
  // start a second one.
  m_nextDiskCheck = nowMs + kDiskCheckMs;
  if (!_UpdateDiskInfo() && IsRecording())
  {
    // Stops without asking and before the message, so the take is closed while there is still some
    // room and does not keep growing until the user answers.
    _ActStopRecord2();
    StopMessage(RecTr("There is not enough space on the destination drive!"), QString(), this);
  }
}

// Adds up to two extras to the elapsed time and size: for the montage, the place in the
// destination reached so far (start position plus frames), and the time since the last marker in
// the list. At 48000 Hz, 480000 frames with a marker at 432000 shows one second for the latter.
void TRecordDialog::UpdateRecordedTime()
{
  if (!IsRecording())
  {
    m_recordedTime->clear();
    return;
  }
  TAudioFileFormatConfig const format = GetRecordingFormat();
  TTimeMetrics const metrics(format.m_sampleRate);
  int64_t const frames = m_recorder->GetFramesSinceStart();
  QString text = QStringFromTime(static_cast<long long>(frames), 449, metrics, 0) + QStringLiteral(" (") +
                 QStringFromFileSize(BytesForFrames(format, frames, ChannelCount()), 2050) + QLatin1Char(')');
  if (SelectedValue(m_destination, 0) == 2)
    text += QStringLiteral(" (T ") +
            QStringFromTime(static_cast<long long>(frames + m_insertPosition), 449, metrics, 0) +
            QLatin1Char(')');
  if (m_markers && !m_markers->IsEmpty())
    text += QStringLiteral(" [M ") +
            QStringFromTime(
                static_cast<long long>(frames - m_markers->At(m_markers->GetCount() - 1)->GetPosition()), 449,
                metrics, 0) +
            QLatin1Char(']');
  m_recordedTime->setText(text);
}

void TRecordDialog::timerEvent(QTimerEvent* e)
{
  // The test for a zero id covers the time before _AfterShow and after Shutdown, when no timer is
  // running.
  if (e->timerId() == m_diskTimerId && m_diskTimerId != 0)
  {
    CheckProgrammedTimes(RecordClockNow());
    UpdateRecordedTime();
    CheckDisk(qint64(GetMacMilliseconds()));
  }
  else if (e->timerId() == m_blinkTimerId && m_blinkTimerId != 0)
    _UpdateRecordButton();
  TDialog::timerEvent(e);
}

void TRecordDialog::customEvent(QEvent* e)
{
  if (int(e->type()) == EvRecordError())
  {
    e->accept();
    // The stop has to come first: closing the take is what fills m_keptBeside, through
    // FinishRecording. The texts are joined into one message afterwards.
    _ActStopRecord2();
    // Both lists are emptied as they are read, so an event handled while the message is open
    // cannot show them again.
    QStringList texts = std::exchange(m_takeEndTexts, QStringList());
    // The old file stays; the user learns where the part that reached the disk went.
    for (QString const& name : std::exchange(m_keptBeside, QStringList()))
      texts.append(RecTr("What was recorded before the failure is kept in \"%1\"; the existing file is "
                         "unchanged.")
                       .arg(QDir::toNativeSeparators(name)));
    if (!texts.isEmpty())
      StopMessage(texts.join(QStringLiteral("\n\n")), QString(), this);
    return;
  }
  if (e->type() == TRecorderMessageEvent::EventType())
  {
    e->accept();
    auto const* message = static_cast<TRecorderMessageEvent*>(e);
    // A text that belongs to the end of a take is held back until the error event above has
    // stopped it; others are shown at once.
    if (message->endsTake)
      m_takeEndTexts.append(message->text);
    else
      StopMessage(message->text, QString(), this);
    return;
  }
  if (e->type() == TDatIdEvent::EventType())
  {
    e->accept();
    // The marker goes to the position carried by the event, not to the current one, and without a
    // confirmation dialog. Ids that arrive while paused or idle are dropped.
    if (IsRecording() && !m_recorder->IsPaused())
      DropMarker(QString(), kMarkerGeneric, static_cast<TDatIdEvent*>(e)->position, true);
    return;
  }
  if (int(e->type()) == EvSplitRecord())
  {
    // The part just ended goes to its place with its markers; the next part starts a list of its own.
    e->accept();
    SplitRecording(*static_cast<TSplitRecordEvent*>(e));
    return;
  }
  if (int(e->type()) == EvRecordLevelHint())
  {
    // Every pending hint, oldest first: several may have come since the last event.
    e->accept();
    TRecordLevelHint hint;
    while (m_recorder->PopLevelHint(&hint))
      OnLevelHint(hint.durationMs, hint.level);
    return;
  }
  TDialog::customEvent(e);
}

bool TRecordDialog::event(QEvent* e)
{
  bool const result = TDialog::event(e);
  // Polishing can change the palette, so the normal one is taken again after the base class has
  // handled it. During a take the palette may be the red one, which must not be saved as normal.
  if (e->type() == QEvent::Polish && !IsRecording())
    m_normalPalette = palette();
  return result;
}

void TRecordDialog::showEvent(QShowEvent* e)
{
  _NewMeter();
  TDialog::showEvent(e);
  // Timers and monitoring wait for the event loop, so the show event is finished before the
  // recorder is started.
  QTimer::singleShot(0, this, &TRecordDialog::_AfterShow);
}

// Can run more than once for an open window, because _StaysOnTop shows it again. The ids keep a
// second pair of timers from starting, and Shutdown sets them to 0 so that the next opening starts
// them anew.
void TRecordDialog::_AfterShow()
{
  if (m_diskTimerId == 0)
    m_diskTimerId = startTimer(500, Qt::CoarseTimer);
  if (m_blinkTimerId == 0)
    m_blinkTimerId = startTimer(400, Qt::CoarseTimer);
  m_ActMonitorInput->setChecked(m_config.m_monitor);
  SetMonitoring(m_config.m_monitor, m_config.m_mixWithPlayback);
}

// Starts or ends monitoring and leaves a take alone: "on" does nothing when any session is active,
// and "off" stops a session just when it is monitoring only.
void TRecordDialog::SetMonitoring(bool on, bool mix)
{
  if (on && !m_recorder->IsSessionActive())
  {
    TRecordStartRequest request;
    request.stopPlaybackFirst = m_stopPlaybackWhenRecord->isChecked();
    request.monitorOnly = true;
    request.format = GetRecordingFormat();
    request.pattern = GetRecordingPattern();
    request.channelMask = m_config.m_channelMask ? m_config.m_channelMask : 3;
    request.mix = mix;
    request.monitorInput = true;
    m_recorder->Start(request);
    // Reports what actually happened: if the device did not start, the button and setting go back
    // to off. The call does not loop, since with a running session _Monitor does not start again,
    // and with none SetMonitoring(false) has nothing to stop.
    _Monitor(m_recorder->IsSessionActive());
  }
  else if (!on && m_recorder->IsSessionActive() && m_recorder->IsMonitorOnly())
    _ActStopRecord2();
}

// Setting and button are written before SetMonitoring, because a stop copies the setting back to
// the button and later restarts monitoring from that button. A failed start sets m_monitor back to
// false inside the call, which is why the flags below use the setting and not the argument.
void TRecordDialog::_Monitor(bool on)
{
  m_config.m_monitor = on;
  {
    QSignalBlocker const b(m_ActMonitorInput);
    m_ActMonitorInput->setChecked(on);
  }
  if (on != (m_recorder->IsSessionActive()) || !on)
    SetMonitoring(on, m_config.m_mixWithPlayback);
  if (DeviceEngineActive())
    SetRecordFlags(m_config.m_monitor, m_config.m_mixWithPlayback);
  _SetMonitorEnabledStatus();
}

// During a take without an engine the input choice is locked. Mixing needs an engine, a fitting
// speaker set, and an input button that is both checked and enabled, so its state is worked out
// second.
void TRecordDialog::_SetMonitorEnabledStatus()
{
  bool const session = m_recorder->IsSessionActive();
  m_ActMonitorInput->setEnabled(!session || m_recorder->IsMonitorOnly() || DeviceEngineActive());
  m_ActMonitorMix->setEnabled(DeviceEngineActive() && CurrentSpeakerSetAllowsMixing() &&
                              m_ActMonitorInput->isChecked() && m_ActMonitorInput->isEnabled());
}

namespace
{
// Mixing needs a monitor port that is also a playback port of the set.
bool SpeakerSetAllowsMixing(int set)
{
  // Without a streaming configuration there is no routing to test, and mixing counts as allowed.
  return !g_audioStreamingConfig ||
         MonitorSharesPlaybackPort(GetSpeakerSetRouting(*g_audioStreamingConfig, set));
}
} // namespace

bool TRecordDialog::CurrentSpeakerSetAllowsMixing() const
{
  return SpeakerSetAllowsMixing(RecordEngineSpeakerSet());
}

void TRecordDialog::ReduceChannelMask()
{
  m_config.m_channelMask = ReduceChannelMaskToInputs(
      m_config.m_channelMask, g_audioStreamingConfig ? g_audioStreamingConfig->inputPorts : TPortVector());
}

// Follows a change of speaker set. A set that cannot mix switches mixing off without touching the
// remembered choice, so returning to a set that can mix brings the user's choice back. A set not
// met before keeps the current state.
void TRecordDialog::_NewSpeakerConfig(int set)
{
  if (isVisible() && DeviceEngineActive())
  {
    if (!SpeakerSetAllowsMixing(set))
    {
      {
        QSignalBlocker const b(m_ActMonitorMix);
        m_ActMonitorMix->setChecked(false);
      }
      m_config.m_mixWithPlayback = false;
      _Monitor(m_ActMonitorInput->isChecked());
    }
    else if (m_mixBySpeakerSet.contains(set))
    {
      bool const mix = m_mixBySpeakerSet.value(set);
      {
        QSignalBlocker const b(m_ActMonitorMix);
        m_ActMonitorMix->setChecked(mix);
      }
      m_config.m_mixWithPlayback = mix;
      _Monitor(m_ActMonitorInput->isChecked());
    }
  }
  _SetMonitorEnabledStatus();
}

// Runs after a stop, from the event loop, and takes the buttons as the truth: monitoring resumes
// if its button is still checked. A hidden window must not open the device, hence the first test.
void TRecordDialog::_EnsureMonitor()
{
  if (!isVisible())
    return;
  m_config.m_monitor = m_ActMonitorInput->isChecked();
  m_config.m_mixWithPlayback = m_ActMonitorMix->isChecked();
  SetMonitoring(m_config.m_monitor, m_config.m_mixWithPlayback);
}

void TRecordDialog::_ActMonitorInput(bool state)
{
  if (m_ActMonitorInput->isEnabled())
    _Monitor(state);
}

void TRecordDialog::_ActMonitorMix(bool state)
{
  if (!m_ActMonitorMix->isEnabled())
    return;
  // The choice is kept per speaker set, and just while an engine tells which set is in use.
  if (DeviceEngineActive())
    m_mixBySpeakerSet.insert(RecordEngineSpeakerSet(), state);
  m_config.m_mixWithPlayback = state;
  m_ActMonitorMix->setChecked(state);
  _Monitor(m_ActMonitorInput->isChecked());
}

void TRecordDialog::_ActivateDialog()
{
  activateWindow();
}

// Temporary files take markers whatever their format says; a named file does so for types 1 to 4.
bool TRecordDialog::CurrentTypeTakesMarkers() const
{
  int32_t const type = GetCurrentFormat().m_fileType;
  return m_config.m_fileKind != 1 || (type >= 1 && type <= 4);
}

void TRecordDialog::UpdateMarkerButtons()
{
  bool const on = CurrentTypeTakesMarkers() && IsRecording() && !m_recorder->IsPaused();
  m_ActDropMarkerGen->setEnabled(on);
  m_ActDropMarkerRegLeft->setEnabled(on);
  m_labelMarkerCount->setEnabled(on);
  // The end-of-region button needs a region start in the list, so it stays off until one has been
  // dropped, and goes off again with a new list.
  bool regionStart = false;
  if (m_markers)
    for (TMarker* marker : *m_markers)
      regionStart = regionStart || marker->GetType() == kMarkerRegionStart;
  m_ActDropMarkerRegRight->setEnabled(on && regionStart);
}

// Brings the buttons in line with the recorder's state. It is called directly after a start or
// stop and again by the queued signals, so it reads everything anew and must stand being run
// twice.
void TRecordDialog::_StartPauseStopEvent()
{
  UpdateMarkerButtons();
  bool const recording = IsRecording();
  m_ActStopRecord->setEnabled(recording);
  m_ActDiscardRecord->setEnabled(recording);
  // A split by hand needs a running named take and is not offered in split mode.
  m_ActSplitNow->setEnabled(recording && !m_recorder->IsPaused() && m_config.m_fileKind == 1 &&
                            !m_config.m_splitMode);
  _UpdateRecordButton();
  m_ActPauseRecord->setChecked(m_recorder->IsPaused());
  if (m_markerCountShown >= 0 && !recording)
    ShowMarkerCount(-1);
  m_tabMethod->setEnabled(!recording);
  g_remoteControlManager.UpdateGlobalContext();
}

void TRecordDialog::_UpdateRecordButton()
{
  bool const recording = IsRecording();
  bool const paused = recording && m_recorder->IsPaused();
  m_ActStartRecord->setChecked(recording && !paused);
  // Starts from the normal palette, so the red background goes away by itself when the take pauses
  // or ends. The comparison below avoids setting an unchanged palette on each 400 ms tick.
  QPalette p = m_normalPalette;
  if (recording)
  {
    bool const was = m_blinkPhase;
    m_blinkPhase = !m_blinkPhase;
    if (paused)
      m_ActStartRecord->setIcon(LazyFileIcon(was ? QStringLiteral(":/icons/record_red_highlight 16.png")
                                                 : QStringLiteral(":/icons/pause 16.png")));
    else
    {
      m_ActStartRecord->setIcon(LazyFileIcon(was ? QStringLiteral(":/icons/record 16.png")
                                                 : QStringLiteral(":/icons/record_red_highlight 16.png")));
      p.setBrush(QPalette::Window, QColor(120, 20, 20));
    }
  }
  else if (m_blinkPhase)
  {
    m_ActStartRecord->setIcon(LazyFileIcon(QStringLiteral(":/icons/record 16.png")));
    m_blinkPhase = false;
  }
  m_ActStartRecord->setText(paused ? RecTr("Waiting") : RecTr("Record"));
  if (p != palette())
    setPalette(p);
}

// One button for three cases: idle starts a take, paused resumes it through StartRecording, and
// running goes to the stop with its optional question.
void TRecordDialog::_ActStartRecord()
{
  if (!IsRecording() || m_recorder->IsPaused())
    StartRecording(true);
  else
    _ActStopRecord();
}

void TRecordDialog::_ActStopRecord()
{
  if (m_recConfirmStop->isChecked() && YesNoCancel(RecTr("Are you sure you want to stop recording?"),
                                                   EAnswerNo, QString(), this) != EAnswerYes)
    return;
  _ActStopRecord2();
}

// The one stop used for takes and for monitoring, without a question. It can be called with
// nothing running: there is then no task, and the rest only refreshes the window.
void TRecordDialog::_ActStopRecord2()
{
  // Has to be read before Stop, which ends the session and with it the answer.
  bool const wasRecording = IsRecording();
  std::unique_ptr<TFileOutputTask> task = m_recorder->Stop();
  if (wasRecording && m_monitorOnEndRecord->isChecked())
    m_config.m_monitor = false;
  {
    QSignalBlocker const b1(m_ActMonitorInput);
    QSignalBlocker const b2(m_ActMonitorMix);
    m_ActMonitorInput->setChecked(m_config.m_monitor);
    m_ActMonitorMix->setChecked(m_config.m_mixWithPlayback);
  }
  _SetMonitorEnabledStatus();
  ShowMarkerCount(-1);
  _StartPauseStopEvent();
  // The discard and split flags are cleared after this call because FinishRecording still needs
  // them for the take just ended.
  FinishRecording(std::move(task), m_discard);
  m_discard = false;
  m_splitDone = false;
  // Monitoring comes back later from the event loop. Callers that close the window or start a take
  // raise m_closingDepth first, so that this restart does not open the device behind them.
  if (m_closingDepth == 0)
    QTimer::singleShot(0, this, &TRecordDialog::_EnsureMonitor);
}

void TRecordDialog::_ActDiscardRecord()
{
  if (m_recConfirmDiscard->isChecked() &&
      YesNoCancel(RecTr("Are you sure you want to discard this recording?"), EAnswerNo, QString(), this) !=
          EAnswerYes)
    return;
  // Read by the stop that follows, which then closes the task without keeping it and clears the
  // flag.
  m_discard = true;
  _ActStopRecord2();
}

// Toggles the pause. From idle it first sets the recorder to paused and then starts the take,
// which so begins waiting.
void TRecordDialog::_ActPauseRecord()
{
  bool const idle = !m_recorder->IsPaused() && !IsRecording();
  // Dropped before the recorder resumes: the frames written so far are then exactly the joint
  // between the two sections. Nothing is marked if no frame was written before the pause.
  if (m_config.m_markersAtPauses && m_recorder->IsPaused() && m_recorder->GetFramesWritten() > 0)
    DropMarker(QString(), kMarkerGeneric, -1, true);
  int64_t const adjustment = m_recorder->Pause(!m_recorder->IsPaused(), m_config.m_pauseMemoryMs);
  if (IsRecording() && !m_recorder->IsPaused())
    ApplyResumeAdjustment(adjustment);
  if (idle && m_recorder->IsPaused() && !IsRecording())
    StartRecording(false);
  m_stopTriggered = false;
}

// Starts a take, or resumes a paused one, or stops a running one. All checks that can refuse the
// start come before the recorder is touched, so a refusal leaves monitoring running. With user
// false the question about mixing down channels is left out.
void TRecordDialog::StartRecording(bool user)
{
  ControlsToSettings();
  m_discard = false;
  m_splitDone = false;
  m_splitCount = 0;
  m_keptBeside.clear();
  if (IsRecording())
  {
    if (m_recorder->IsPaused())
      _ActPauseRecord();
    else
      _ActStopRecord2();
    return;
  }
  m_destinationWasPlaying = false;
  TAudioFileFormatConfig const format = GetRecordingFormat();
  int const destination = SelectedValue(m_destination, 0);
  // Takes are not converted to fit the destination, so a 48000 Hz take into a 44100 Hz document is
  // refused. A new window has no target and skips the test.
  if (TAudioObject const* target = ActiveDestination(destination))
    if (target->m_sampleRate != format.m_sampleRate)
    {
      ExclamMessage(RecTr("The recording destination has a different sample rate: this is not allowed."),
                    QString(), this);
      return;
    }
  if (user && DeviceEngineActive() && ChannelCount() > 2 && format.m_channelMode != 8 &&
      format.m_channelMode != 9 &&
      !OkCancel(
          RecTr("More than 2 channels are to be recorded, but the selected file format is not set to a multi "
                "channel configuration. If you proceed, audio mixing will be performed. Are you sure?"),
          0, QString(), this,
          RecTr("To be able to select a multichannel configuration, you need to select \"Named File\" on the "
                "\"File to create\" pop-up menu.")))
    return;
  m_config.m_fileKind = SelectedValue(m_recordOutputType, 0);
  m_namedFile = m_config.m_fileKind == 1;
  TFileName name;
  if (m_namedFile)
  {
    if (!CheckWarnValidFileTitle(this, m_fileTitle->GetTitle(), true) || !m_folder->CheckWarnValid(true))
    {
      m_fileTitle->setFocus();
      return;
    }
    // May advance the counter past files already on disk, so request.naming below has to be filled
    // after it.
    name = BuildFileName(0, false);
    if (name.IsEmpty())
    {
      ExclamMessage(RecTr("The output file name is not valid."), QString(), this);
      m_fileTitle->setFocus();
      return;
    }
    // Dual Mono writes two files: both names are checked (used twice, open, or existing).
    QStringList names;
    GetChannelModeFileNames(name.qString(), names, format.m_channelMode);
    TOutputNameCheck check;
    if (!CheckOutputFileNames(check, names, nullptr, 0))
    {
      m_fileTitle->setFocus();
      return;
    }
  }
  if (m_recorder->IsSessionActive())
  {
    // A session still active here is monitoring, since a take has returned above. The raised depth
    // keeps the stop from queueing a monitoring restart that would compete with the take.
    ++m_closingDepth;
    _ActStopRecord2();
    --m_closingDepth;
  }
  // Paused before Start, so the take opens waiting for its time or sound and writes nothing too
  // early.
  if (m_config.m_autoStartAtTime || m_config.m_autoStartOnSound)
    m_recorder->Pause(true, 0);
  // One buffer serves both purposes, so it gets the larger length: a keep time of 500 ms and a
  // pause memory of 2000 ms give 2000. A negative keep time simply loses against the pause memory.
  m_recorder->SetPauseMemory(std::max(m_config.m_soundKeepMs, m_config.m_pauseMemoryMs));

  int64_t const splitLength = RecordingSplitLength(format, m_namedFile, g_recordSupportsRf64, ChannelCount());

  TRecordStartRequest request;
  request.stopPlaybackFirst = m_stopPlaybackWhenRecord->isChecked();
  request.splitLength = splitLength;
  request.fileName = name;
  request.format = format;
  request.pattern = GetRecordingPattern();
  request.channelMask = m_config.m_channelMask ? m_config.m_channelMask : 3;
  request.startIds = m_config.m_getStartIds;
  request.monitorInput = m_ActMonitorInput->isChecked();
  request.mix = m_ActMonitorMix->isChecked();
  if (splitLength > 0)
  {
    // The parts after the first are numbered from the counter on, like BuildFileName(1, true).
    QString const base = m_config.m_fileName.qString();
    QFileInfo const info(base);
    request.naming.base = TFileName(QDir(info.path()).filePath(info.completeBaseName()));
    // With counter 7 the parts after the first are numbered from 8.
    request.naming.firstNumber = m_config.m_counter + 1;
    QByteArray const ext = format.GetExtension();
    request.naming.extension = ext.isEmpty() ? QString() : QLatin1Char('.') + QString::fromLatin1(ext);
  }
  m_recorder->Start(request);
  // Follows Start because the insert position may come from the playback position that the
  // recorder noted as it started.
  CaptureDestination();
  if (CurrentTypeTakesMarkers())
    ShowMarkerCount(0);
  m_startTriggered = false;
  m_stopTriggered = false;
  // The start failed, and the monitoring stopped above is gone too, so the window is set to show
  // it off.
  if (!IsRecording())
    _Monitor(false);
  else
  {
    ComputeStartTime();
    m_silenceMs = 0;
    m_ActStartRecord->setChecked(true);
    _SetMonitorEnabledStatus();
  }
  _StartPauseStopEvent();
}

// Notes where the take will be inserted. A playing document uses the playback position at the
// start, not below 0; otherwise its cursor counts. With no document, or one being processed, the
// position stays 0.
void TRecordDialog::CaptureDestination()
{
  m_insertPosition = 0;
  m_destinationWasPlaying = false;
  TAudioObject* target = ActiveDestination(SelectedValue(m_destination, 0));
  m_destinationDoc = target;
  if (!target || target->IsBeingProcessed())
    return;
  m_destinationWasPlaying = target->IsBeingPlayed();
  m_insertPosition = m_destinationWasPlaying ? std::max<int64_t>(0, m_recorder->GetPlaybackPositionAtStart())
                                             : target->GetCursorPosition();
}

// Closes the task and passes on the take's settings. The take is kept when there is a task, it is
// not discarded and it has frames; otherwise the settings are not filled in, since
// CloseRecordingTask then does not place it.
bool TRecordDialog::FinishRecording(std::unique_ptr<TFileOutputTask> task, bool discard)
{
  TRecordFinishing finishing;
  finishing.framesSinceStart = m_recorder->GetFramesSinceStart();
  bool const keep = task && !discard && finishing.framesSinceStart > 0;
  if (keep)
  {
    finishing.splitMode = m_config.m_splitMode;
    // After a split in split mode -1 is passed instead of a position, as the start position
    // applies to the first part.
    finishing.insertPosition =
        m_config.m_splitMode && m_splitDone ? -1 : std::max<int64_t>(0, m_insertPosition);
    finishing.namedFile = m_namedFile;
    finishing.splitCount = m_splitCount;
    finishing.doNotOpen = m_config.m_fileKind == 1 && !m_recOpenFileAfter->isChecked();
    finishing.destination = SelectedValue(m_destination, 0);
    finishing.target = m_destinationDoc;
    finishing.moveCursor = m_moveCursorAfter->isChecked();
    int const rate = GetRecordingFormat().m_sampleRate;
    // Milliseconds to frames: 250 ms at 48000 Hz is 12000. The product is formed as a double, so a
    // long offset does not overflow.
    finishing.cursorOffset = std::llround(m_cursorOffset->GetValueMs() * double(rate) * 0.001);
    finishing.addMarkers = m_addMarkersAfterRecording->isChecked();
  }
  // Moved out even for a discarded take, so the next one starts with no markers.
  finishing.markers = std::move(m_markers);
  bool const ok = CloseRecordingTask(task.get(), discard, finishing);
  if (ok && task)
    m_keptBeside += task->GetKeptBesideNames();
  if (keep)
  {
    if (ok && m_namedFile)
    {
      // Setting and control are both advanced, because BuildFileName reads the number back from
      // the control. A failed or discarded take leaves its number free for the next.
      m_config.m_counter += 1;
      m_recordNumber->SetIntValue(m_config.m_counter);
    }
    // The take's window came to the front: the record window follows a second later.
    if (isVisible())
      m_activator->ActivateLater();
  }
  ShowMarkerCount(-1);
  return ok;
}

// Adds a marker at the given frame, or at the current one when position is negative. Returns false
// if the format takes no markers or the user cancels.
bool TRecordDialog::DropMarker(QString name, int type, int64_t position, bool automatic, QString* outName)
{
  if (!CurrentTypeTakesMarkers())
    return false;
  if (position < 0)
    position = m_recorder->GetFramesWritten();
  if (!automatic)
  {
    int delay = m_config.m_markerDelayMs;
    if (!ConfirmMarker(name, delay, type))
      return false;
    m_config.m_markerDelayMs = delay;
    position = ConfirmedMarkerPosition(position, delay, GetRecordingFormat().m_sampleRate);
  }
  if (outName)
    *outName = name;
  int const count = m_markers ? m_markers->GetCount() : 0;
  QString replacement = name;
  if (name.isEmpty())
  {
    // With three markers stored, an unnamed one is called "4" and "3" is handed on as the
    // replacement name, which AddMarker uses for region markers.
    name = QString::number(count + 1);
    replacement = QString::number(count);
  }
  auto* marker = new TMarker(position, name, QString(), type, 0, 0);
  marker->RenewId();
  AddMarker(marker, replacement);
  return true;
}

// Name and offset go in as suggestions and are changed just when the dialog is accepted. With
// confirmation switched off the offset is 0, so the marker stays where it was asked for.
bool TRecordDialog::ConfirmMarker(QString& name, int& offsetMs, int type)
{
  if (!m_recConfirmMarker->isChecked())
  {
    offsetMs = 0;
    return true;
  }
  UpdateVariables();
  TConfirmMarkerDialog dialog(this, name, type, offsetMs, m_variables);
  if (dialog.exec() != QDialog::Accepted)
    return false;
  name = dialog.GetName();
  offsetMs = dialog.GetOffsetMs();
  return true;
}

void TRecordDialog::UpdateVariables()
{
  TSamplePattern const pattern = GetRecordingFormat().GetSamplePattern(2);
  m_variables = std::make_shared<TContextualVariableSet>(1, GetTextVariableSet(), nullptr, &pattern,
                                                         BuildFileName(0, false));
}

// Takes ownership of marker: it goes into the list, or is deleted when the region is refused.
// Callers must not use the pointer afterwards. The list is created with the first marker, so a
// null m_markers means none.
void TRecordDialog::AddMarker(TMarker* marker, QString const& replacement)
{
  if (!m_markers)
    m_markers = std::make_unique<TWaveMarkerSequence>();
  int const type = marker->GetType();
  if (type != kMarkerRegionStart && type != kMarkerRegionEnd)
    InsertSorted(*m_markers, marker);
  else if (!m_markers->AddRegionMarker(marker, replacement))
    // A region end with no region before it is not stored.
    delete marker;
  ShowMarkerCount(m_markers->GetCount());
  // A region start stored just now enables the button for its end.
  UpdateMarkerButtons();
}

void TRecordDialog::ShowMarkerCount(int count)
{
  // Negative counts are all stored as -1, meaning "nothing shown", which _StartPauseStopEvent
  // tests; 0 is a real count for a take without markers yet.
  m_markerCountShown = count < 0 ? -1 : count;
  m_labelMarkerCount->setText(count < 0 ? QString() : RecTr("Count: %1").arg(count));
}

void TRecordDialog::_ActDropMarkerGen()
{
  if (IsRecording() && !m_recorder->IsPaused())
    DropMarker(m_recLabelText->text(), kMarkerGeneric, -1, false);
}

void TRecordDialog::_ActDropMarkerRegLeft()
{
  // The -1 asks DropMarker for the current frame, and false asks for the confirmation step.
  if (IsRecording() && !m_recorder->IsPaused())
    DropMarker(m_recLabelText->text(), kMarkerRegionStart, -1, false);
  UpdateMarkerButtons();
}

void TRecordDialog::_ActDropMarkerRegRight()
{
  if (IsRecording() && !m_recorder->IsPaused())
    DropMarker(m_recLabelText->text(), kMarkerRegionEnd, -1, false);
}

void TRecordDialog::_ActSoloRecord()
{
  QTimer::singleShot(0, this, &TRecordDialog::_ActivateDialog);
}

void TRecordDialog::_NewMeter()
{
  if (m_recordMeter->currentIndex() >= 0)
    m_config.m_meterType = m_recordMeter->currentData().toInt();
  QPalette p = m_meterRecipient->palette();
  p.setBrush(m_meterRecipient->foregroundRole(), Qt::black);
  m_meterRecipient->setPalette(p);
  RebuildMeterPane();
}

void TRecordDialog::_ActResetMeters()
{
  RestartMeterFeeding();
}

void TRecordDialog::_FileFormat()
{
  TAudioFileFormatConfig& current =
      m_config.m_fileKind == 1 ? m_config.m_namedFormat : m_config.m_temporaryFormat;
  // Saved first, since the dialog edits the stored format in place; ApplySampleFormat gets the old
  // rate next to the new format.
  int const previousRate = current.m_sampleRate;
  UpdateVariables();
  TMultiAudioFileFormatRef ref(&current, false);
  TSamplePattern const pattern = GetRecordingPattern();
  // A temporary file's type, extension and presets are the recorder's own.
  int const flags = m_config.m_fileKind == 1 ? 15 : 127;
  if (!EditAudioFileFormat(this, "Record", ref, &pattern, flags, m_variables, 0, nullptr))
    return;
  ApplySampleFormat(current.GetSamplePattern(2), previousRate);
}

void TRecordDialog::_MeterOptions()
{
  ShowMeterOptions();
}

void TRecordDialog::_StaysOnTop()
{
  m_config.m_stayOnTop = m_staysOnTop->isChecked();
  // Qt hides a window when its flags are set, so visibility is noted before and the window is
  // shown again after. That second showing also runs showEvent and _AfterShow.
  bool const shown = isVisible();
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::WindowStaysOnTopHint, m_config.m_stayOnTop);
  setWindowFlags(flags);
  setAttribute(Qt::WA_MacAlwaysShowToolWindow, m_config.m_stayOnTop);
  if (shown)
    show();
}

// Asks before ending a take, and answering no leaves the window open and recording. The raised
// depth holds for the whole close, so stopping does not bring monitoring back; the early return
// has to lower it again.
void TRecordDialog::done(int code)
{
  ++m_closingDepth;
  if (IsRecording())
  {
    if (YesNoCancel(RecTr("Are you sure you want to stop recording?"), EAnswerYes, QString(), this) !=
        EAnswerYes)
    {
      --m_closingDepth;
      return;
    }
    _ActStopRecord2();
  }
  // Saved after the stop, because finishing a named take advances the counter and the new number
  // should be stored.
  ControlsToSettings();
  SaveAsLastUsedPreset(m_config);
  Shutdown();
  TDialog::done(code);
  hide();
  --m_closingDepth;
}

// Ends sessions, timers and meters, and can be called again without harm: the timer ids are zeroed
// and a second stop has no task. It does not store the settings, which is left to done().
void TRecordDialog::Shutdown()
{
  ++m_closingDepth;
  // First, since a take still running needs m_markers for its end, and the meters should lose
  // their source before they are shut down.
  _ActStopRecord2();
  if (m_diskTimerId)
    killTimer(m_diskTimerId);
  if (m_blinkTimerId)
    killTimer(m_blinkTimerId);
  m_diskTimerId = 0;
  m_blinkTimerId = 0;
  m_markers.reset();
  ShutDownMeters();
  if (DeviceEngineActive())
    SetRecordFlags(false, m_ActMonitorMix->isChecked());
  --m_closingDepth;
}

// ---- the free functions ----

TRecordDialog* OpenRecordDialog(bool* wasCreated)
{
  bool justDone = false;
  if (!EnsureAudioDevice(&justDone))
  {
    QString const text = QCoreApplication::translate(
        "TRecordDialog",
        "The VST audio connections are not valid. Check the <b>VST Audio Connections</b> dialog.");
    // Nothing has been created or shown at this point, so callers must be ready for the exception
    // and have no window to clean up.
    throw TException(reinterpret_cast<char16_t const*>(text.utf16()));
  }
  if (justDone)
    MainThreadBreathingAfterKestroInit();
  if (!g_recordDialog)
  {
    // Has no parent, so it lives until one of the functions below deletes it; closing it merely
    // hides it, and the next opening uses it again.
    g_recordDialog = new TRecordDialog(nullptr);
    if (wasCreated)
      *wasCreated = true;
  }
  else if (wasCreated)
    *wasCreated = g_recordDialog->isVisible();
  TRecordDialog* dialog = g_recordDialog;
  // Each opening begins with the "monitor at open" setting, whatever the state was before. The
  // button is set with signals blocked, and monitoring itself starts in _AfterShow.
  dialog->GetConfig().m_monitor = dialog->GetConfig().m_monitorAtOpen;
  {
    QSignalBlocker const b(dialog->m_ActMonitorInput);
    dialog->m_ActMonitorInput->setChecked(dialog->GetConfig().m_monitor);
  }
  dialog->_SetMonitorEnabledStatus();
  dialog->show();
  dialog->raise();
  dialog->m_ActStartRecord->setFocus();
  return dialog;
}

// A visible window stays open and just stops its monitoring and its take; a hidden one is shut
// down and deleted.
void CloseRecordDialog()
{
  TRecordDialog* dialog = g_recordDialog;
  if (!dialog)
    return;
  if (dialog->isVisible())
  {
    // Before the stop, which otherwise would queue a restart of monitoring from a button still
    // checked.
    dialog->_Monitor(false);
    dialog->_ActStopRecord2();
    return;
  }
  dialog->Shutdown();
  delete dialog;
}

void DeleteRecordDialog()
{
  TRecordDialog* dialog = g_recordDialog;
  if (!dialog)
    return;
  dialog->Shutdown();
  // g_recordDialog clears itself, so a later OpenRecordDialog makes a new window.
  delete dialog;
}

void StopAndCloseRecordDialog()
{
  TRecordDialog* dialog = g_recordDialog;
  if (!dialog)
    return;
  // Ends the take before closing, so done() finds nothing recording and asks no question. The take
  // is kept, as the discard flag is not set.
  dialog->Shutdown();
  dialog->close();
}

bool RaiseRecordDialog()
{
  TRecordDialog* dialog = g_recordDialog;
  if (!dialog || !dialog->isVisible())
    return false;
  dialog->raise();
  dialog->activateWindow();
  return true;
}

bool IsRecordDialogActive()
{
  return g_recordDialog && g_recordDialog->isActiveWindow();
}

// Stops without the confirmation that the window's own button may ask for. A paused take counts as
// recording and is stopped here, while _ActStartRecord would resume it.
void RecordDialogStartOrStop()
{
  TRecordDialog* dialog = g_recordDialog;
  if (!dialog)
    return;
  if (dialog->IsRecording())
    dialog->_ActStopRecord2();
  else
    dialog->StartRecording(true);
}

// Returns whether the window exists, visible or not; a null pattern is allowed for asking just
// that.
bool GetRecordDialogSamplePattern(TSamplePattern* pattern)
{
  TRecordDialog* dialog = g_recordDialog;
  if (!dialog)
    return false;
  if (pattern)
    *pattern = dialog->GetRecordingPattern();
  return true;
}
