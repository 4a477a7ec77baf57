// The record window: the one modeless tool window from which the input is monitored and recorded into
// a temporary or a named file, with markers dropped while it runs. It owns the recorder (reached
// through TRecordWindowRecorder) and the recording settings, checks the disk every 5 s while it is
// shown and stops a recording that has 10 s or less of room left, keeping what was written. The stored
// automatic functions (RecordAutomation.h) start, stop, pause and mark a recording from the 500 ms
// timer and the recorder's level hints (RecordDialogAutomation.cpp). The free functions reach the one
// window and do nothing without it. Main thread only; the recording flags (RecordingState.h) are read
// anywhere.
#pragma once

#include "platform/ambrel/TDialog.h"
#include "source/transport/RecordingState.h"
#include "source/transport/TRecordConfig.h"
#include "source/transport/ui/RecordActions.h"
#include "source/transport/ui/RecordWindowRecorder.h"
#include "source/transport/ui/Ui_Record.h"

#include <QDateTime>
#include <QMap>
#include <QPalette>
#include <QPoint>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>

class TFileOutputTask;
class TAudioMeterManager;
class TLevelMeterConfig;
class TLevelMeterPane;
class TSpectroscopePane;
class TWaveMarkerSequence;
class TMarker;
class TContextualVariableSet;
class QTimer;
class TWindowActivator;

// Opens (creating once) and shows the window; wasCreated tells whether it was made now, or whether it
// was hidden. Throws TException when the audio device cannot be ensured.
class TRecordDialog;
TRecordDialog* OpenRecordDialog(bool* wasCreated = nullptr);
// Visible: monitoring off and a recording stopped, the window stays; hidden: deleted.
void CloseRecordDialog();
// At quit, deletes the record window when it exists.
void DeleteRecordDialog();
// When the record window exists, stops a running recording, finishes its file and closes the window.
void StopAndCloseRecordDialog();
// Raises the record window when it exists and is visible; false when there is none.
bool RaiseRecordDialog();
bool IsRecordDialogActive();
// The Record command while the window is active: stops a recording, else starts one.
void RecordDialogStartOrStop();
// False without a window; else the sample format the window would record.
bool GetRecordDialogSamplePattern(TSamplePattern* pattern);

// The marker position of a confirmed drop: delayMs earlier at the rate, never before 0.
int64_t ConfirmedMarkerPosition(int64_t position, int delayMs, int sampleRate);
// The name of a recording: the folder's title as it is, or with the number (at least 3 digits) when
// numbered; an existing numbered file is never reused: the number moves on to the first free one, which
// *usedNumber receives. extension without dot (empty: as the title has it).
TFileName RecordFileName(TFileName const& base, bool numbered, int number, QString const& extension,
                         int* usedNumber);
// The preference "Support RF64 File Format": while it is off, a named recording of format kind 3 is split
// below 2 GB as kinds 4 and 5 always are.
extern bool g_recordSupportsRf64;
// What the window reads of the audio device engine: -1 while none is active, else the current speaker
// set. Tests install their own; null restores the engine's.
void SetRecordEngineProbe(std::function<int()> probe);
int RecordEngineSpeakerSet();

class TSplitRecordEvent;

class TRecordDialog : public TDialog, public Ui::Record
{
  Q_OBJECT

public:
  explicit TRecordDialog(QWidget* parent = nullptr);
  ~TRecordDialog() override;

  void UpdateControls() override { SettingsToControls(); }
  void SaveData() override { ControlsToSettings(); }
  void SettingsToControls();
  void ControlsToSettings();

  void StartRecording(bool user);
  TFileName BuildFileName(int offset, bool split);
  void CaptureDestination();
  bool FinishRecording(std::unique_ptr<TFileOutputTask> task, bool discard);
  void UpdateFormatText();
  TSamplePattern GetRecordingPattern() const;
  // The format the recorder writes: the current one, a temporary file always as type 1, kind 1.
  TAudioFileFormatConfig GetRecordingFormat() const;
  TAudioFileFormatConfig const& GetCurrentFormat() const;
  void SetMonitoring(bool on, bool mix);
  void Shutdown();
  void ApplySampleFormat(TSamplePattern const& pattern, int previousRate);

  // The automatic start, stop, pause and split.
  void ComputeStartTime();
  void ComputeStopTime();
  void OnLevelHint(int durationMs, float level);
  void DropSilenceMarker();
  void SplitRecording(TSplitRecordEvent& split);
  // A part of a split recording goes to its place with the markers dropped so far; a failure stops
  // the recording.
  void PlaceSplitPart(std::unique_ptr<TFileOutputTask> part);
  // The programmed start and stop at the clock's time; for the 500 ms timer and for tests.
  void CheckProgrammedTimes(QDateTime const& now);

  bool DropMarker(QString name, int type, int64_t position, bool automatic, QString* outName = nullptr);
  bool ConfirmMarker(QString& name, int& offsetMs, int type);
  // The window's text-variable context: the destination file name and the sample format.
  void UpdateVariables();
  std::shared_ptr<TContextualVariableSet> const& GetVariables() const { return m_variables; }
  void AddMarker(TMarker* marker, QString const& replacement);
  void ShowMarkerCount(int count);

  TRecordConfig& GetConfig() { return m_config; }
  TRecordWindowRecorder& GetRecorder() { return *m_recorder; }
  TWaveMarkerSequence const* GetMarkers() const { return m_markers.get(); }
  bool IsRecording() const;
  // Runs the disk part of the 500 ms timer at the clock's time (ms); for the timer and for tests.
  void CheckDisk(qint64 nowMs);

public slots:
  bool _UpdateDiskInfo();
  virtual void _AfterShow();
  void _Monitor(bool status);
  void _SetMonitorEnabledStatus();
  void _NewSpeakerConfig(int set);
  void _SplitMode(bool status);
  void _AutoNumberClicked(bool);
  void _EnsureMonitor();
  void _StartPauseStopEvent();
  void _UpdateRecordButton();
  void _ActMonitorInput(bool state);
  void _ActMonitorMix(bool state);
  void _ActivateDialog();
  void _ActDiscardRecord();
  void _ActDropMarkerGen();
  void _ActDropMarkerRegLeft();
  void _ActDropMarkerRegRight();
  void _ActPauseRecord();
  void _NewDestination();
  void _ActStartRecord();
  void _ActStopRecord();
  void _ActStopRecord2();
  void _ActSoloRecord();
  void _NewSourceType() {}
  void _NewMeter();
  void _QuickFileFormat();
  void _ActResetMeters();
  void _FileFormat();
  void _StaysOnTop();
  void _SetChannels() {}
  void _StopOnSilence() {}
  void _PauseOnSilence() {}
  void _AutoStartOnSound() {}
  void _AutoStartOnTime() {}
  void _MarkersAtSilence(bool) {}
  void _AutoNumber() {}
  void _FileType();
  void _MeterOptions();
  // The part recorded so far is finished and placed; the recording goes on into the next file.
  void _ActSplitNow();
  void _UpdateFileSelector();

public:
  void done(int code) override;

protected:
  bool event(QEvent* e) override;
  void timerEvent(QTimerEvent* e) override;
  void customEvent(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

private:
  int ChannelCount() const;
  void UpdateMarkerButtons();
  bool CurrentTypeTakesMarkers() const;
  void UpdateRecordedTime();
  // A resume's frame adjustment moves the insertion point where the destination asks for it.
  void ApplyResumeAdjustment(int64_t adjustment);
  void ReduceChannelMask();
  bool CurrentSpeakerSetAllowsMixing() const;

  TRecordConfig m_config;
  int m_diskTimerId = 0;
  qint64 m_nextDiskCheck = 0;
  QMap<int, bool> m_mixBySpeakerSet;
  std::unique_ptr<TWaveMarkerSequence> m_markers;
  bool m_startTriggered = false;
  bool m_stopTriggered = false;
  bool m_namedFile = false;
  QDateTime m_programmedStart;
  QDateTime m_programmedStop;
  std::unique_ptr<TRecordActionRegistry> m_actions;
  int m_blinkTimerId = 0;
  bool m_blinkPhase = false;
  QPalette m_normalPalette;
  int64_t m_insertPosition = 0;
  int m_silenceMs = 0;
  std::unique_ptr<TRecordWindowRecorder> m_recorder;
  // Brings the window back to the front 1000 ms after a recording was finished.
  TWindowActivator* m_activator = nullptr;
  std::shared_ptr<TContextualVariableSet> m_variables;
  int m_markerCountShown = -1;
  bool m_destinationWasPlaying = false;
  // The destination's document when recording started.
  QPointer<TAudioObject> m_destinationDoc;
  bool m_discard = false;
  bool m_splitDone = false;
  // Why the take is ending, held until it is finished so the message can say where it went.
  QStringList m_takeEndTexts;
  // The takes the last finish put beside the files they were to replace.
  QStringList m_keptBeside;
  int m_closingDepth = 0;
  int m_splitCount = 0;

  // Meters: the window's own meter manager (recording) and its pane (RecordDialogMeters.cpp).
public:
  // Restarts the feeding of the recording stream in the window's format: the meters are reset.
  void RestartMeterFeeding();
  // The level meter settings dialog's callback: a changed configuration reaches the record settings
  // and the pane, which is repainted, and the meter feed restarts.
  void TakeLevelMeterConfig(TLevelMeterConfig const& config);

private:
  void SetUpMeters();
  void RebuildMeterPane();
  void ShowMeterOptions();
  void ShutDownMeters();
  std::shared_ptr<TAudioMeterManager> m_meterManager;
  TLevelMeterPane* m_levelPane = nullptr;
  TSpectroscopePane* m_spectrumPane = nullptr;
};
