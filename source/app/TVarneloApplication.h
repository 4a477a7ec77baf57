// TVarneloApplication: the one application object of the program, on the framework's TGuiApplication.
// main builds it on its stack, calls PostCtorInit once the settings are loaded and PreDtorDeinit after
// the event loop, and destroys it last. Everything here runs on the main thread.
#pragma once

#include "platform/ambrel/TGuiApplication.h"
#include "source/PlugIns/TPluginHistorian.h"
#include "source/app/TApplicationPixmaps.h"
#include "source/app/TCommonTexts.h"
#include "source/vst/Vst2Dispatch.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUuid>

class QAction;
class QWidget;
class TAudioObject;
class TDocument;
class TVarneloActionInformer;

// Switches of the start-up settings, read once by the application object's constructor.
struct TStartupSwitches
{
  bool noExchange = false;     // "NoExchange": the audio connection settings clear their exchange
  int kestroInitLatency = 200; // "KestroInitLatency", ms the main thread breathes after the device start
  int sampleRateAction = 0;    // "SampleRateAction"
  int plugScan = 0;            // "PlugScan": how the plug-in scan checks modules
};
extern TStartupSwitches g_startupSwitches;

// Set at the end of PreDtorDeinit; the audio file objects then skip their list bookkeeping.
extern bool g_appDeinitialized;

class TVarneloApplication : public TGuiApplication
{
  Q_OBJECT

public:
  TVarneloApplication(TApplicationId const& id, int& argc, char** argv);
  ~TVarneloApplication() override;

  void PostCtorInit() override;
  void PreDtorDeinit() override;

  TCommonTexts const& GetCommonTexts() const { return m_commonTexts; }
  TApplicationPixmaps const& GetPixmaps() const { return m_pixmaps; }
  TPluginHistorian& GetPluginHistorian() { return m_pluginHistorian; }

  // For the device library's host interface.
  QString const& GetVersionText() const { return m_versionText; }
  QString const& GetHostCode() const { return m_hostCode; }
  QString const& GetApplicationPathText() const { return m_applicationPath; }
  QByteArray const& GetApplicationName8() const { return m_applicationName8; }
  QByteArray const& GetVersionText8() const { return m_versionText8; }
  QByteArray const& GetHostCode8() const { return m_hostCode8; }
  QByteArray const& GetApplicationPath8() const { return m_applicationPath8; }

  // Value-entry dialogs of the plug-in editors count themselves while they run modally.
  int GetValueEntryDialogsOpen() const { return m_valueEntryDialogsOpen; }
  void EnterValueEntryDialog() { ++m_valueEntryDialogsOpen; }
  void LeaveValueEntryDialog() { --m_valueEntryDialogsOpen; }

  // The audio document being edited for the partner sequencer; null when none.
  QUuid const& GetSequencerDocumentId() const { return m_sequencerDocumentId; }

  // The regular 10 ms timer with its playing-position display. Not here yet: nothing starts.
  void StartRegularTimer();

  // Settings locations for the preferences, and the diagnostic switches they edit.
  void FillSettingsLocations(QStringList& names, QStringList& folders, QStringList& descriptions);
  void SaveDiagnosticSwitches();
  // Where the view settings of a file of a document kind are kept, and whether a document's views keep
  // them at all.
  TFileName GetMementoFolderOf(QByteArray const& kind, TFileName const& fileName) const;
  bool SavesViewMemento(TDocument const* document) const;

  void CopyOldVersionSettings(TFileName const& oldFolder, TFileName const& newFolder) override;
  QString GetLegacyScopeName(int scope) const override;
  void OnActivationChanged(bool active) override;
  void QuitApplication() override;
  // Stops playback, then a running recording, and closes the record window.
  void StopAllActivities() override;
  // The Master Section first (it builds the playback queue), then the framework's main window.
  void CreateMainWindow() override;

signals:
  void SignalChangeAboutSequencerAudioFileEvent();
  void SignalAudioStreamingConfig();
  void SignalMontageClipboardEvent();
  void SignalUpdatedWaveStyleCondition();
  void SignalUpdatedAudioClipboard();
  void SignalNewMidiNoteFormat();
  void SignalNewAes17Setting();
  void SignalNewLoudnessReference();
  void SignalUpdatedMontageColors();
  void SignalMasterSectionCreated();
  void SignalNoReadCdrDevice();
  void SignalUpdatedPluginOrganization();
  void SignalUpdatedNumSignalGenerator();

public slots:
  void _AboutToQuitGui();
  // documentId: the bytes of the montage's id (RFC 4122 order).
  void _InstantiateMontageEffects(QByteArray const& documentId);
  void _PlaybackProblemMaybeDoReset();
  void _PlaybackProblemMaybeDoResetEx();
  void _CleanupOnDocDestruction(TDocument& document);
  void _StopAnyIoStreaming();
  void _PlayStopChange(bool playing);
  void _StopPlayback();
  void _Vst2Command(AEffect* effect, int command);

protected:
  void customEvent(QEvent* event) override;

private:
  // The program's action and menu tables and its own actions; none exists yet.
  void RegisterProgramActionSeeds();
  void RegisterProgramMenuSeeds();
  void BuildApplicationActions();
  void InstallTranslators();
  void InstallWelcomeSound();

  TCommonTexts m_commonTexts;
  TApplicationPixmaps m_pixmaps;
  int m_regularTimerId = 0;
  int m_regularTimerIntervalMs = 10;
  TPluginHistorian m_pluginHistorian;
  QString m_versionText;
  QString m_hostCode;
  QString m_applicationPath;
  QByteArray m_applicationName8;
  QByteArray m_versionText8;
  QByteArray m_hostCode8;
  QByteArray m_applicationPath8;
  int m_valueEntryDialogsOpen = 0;
  QPointer<QWidget> m_activeAudioView;
  QColor m_styleDarkColor;
  QHash<QByteArray, QAction*> m_applicationActions;
  QUuid m_sequencerDocumentId;
  QPointer<TAudioObject> m_remoteCursorDocument;
  int m_remoteCursorDirection = 0;
  TVarneloActionInformer* m_actionInformer = nullptr;
};

extern TVarneloApplication* g_varneloApplication;
