// TVarneloApplication: the one application object of the program, on the framework's TGuiApplication.
// main builds it on its stack, calls PostCtorInit once the settings are loaded and PreDtorDeinit after
// the event loop, and destroys it last. Everything here runs on the main thread.
#pragma once

#include "platform/ambrel/TCommandLineParser.h"
#include "platform/ambrel/TGuiApplication.h"
#include "platform/ambrel/TMenuReference.h"
#include "source/PlugIns/TPluginHistorian.h"
#include "source/app/TApplicationPixmaps.h"
#include "source/app/TSequencerExchange.h"
#include "source/documents/base/TCommonTexts.h"
#include "source/vst/Vst2Dispatch.h"
#include "source/waveeditor/WaveStyleSignals.h"
#include "source/workspace/WorkspaceApplication.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <memory>

#include <atomic>

class QAction;
class QWidget;
class TAudioObject;
class TDocument;
class TMenu;
class TPickedStuffDelivery;
class TView;
class TProgressWindowDisplay;
struct TPickedStuff;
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

class TVarneloApplication : public TGuiApplication, public TWorkspaceApplication
{
  Q_OBJECT

public:
  TVarneloApplication(TApplicationId const& id, int& argc, char** argv);
  ~TVarneloApplication() override;

  void PostCtorInit() override;
  void PreDtorDeinit() override;

  TCommonTexts const& GetCommonTexts() const { return m_commonTexts; }
  // Decoded on first use (a start that shows no view needs none of them).
  TApplicationPixmaps const& GetPixmaps() const;

  // Value-entry dialogs of the plug-in editors count themselves while they run modally.
  int GetValueEntryDialogsOpen() const { return m_valueEntryDialogsOpen; }
  void EnterValueEntryDialog() override { ++m_valueEntryDialogsOpen; }
  void LeaveValueEntryDialog() override { --m_valueEntryDialogsOpen; }

  // Whether the id is that of the document being edited for the sequencer (never for a null id).
  bool IsSequencerDocument(QUuid const& id) const override;
  // Starts the exchange with the partner sequencer, unless the start-up switch "NoExchange" is on or
  // the process is a one-shot or service process. True while it listens.
  bool StartSequencerExchange();

  // The regular 10 ms timer with its playing-position display and the remote-control work; from the
  // main workspace's restored layout until the framework announces quitting.
  void StartRegularTimer() override;
  // Announced as SignalMasterSectionCreated.
  void MasterSectionWindowCreated(QWidget* window) override;

  // Regular tasks, the display hook, the quit check and the alarm after long tasks.
  void DoRegularTasks() override;
  void RearmBeatTimer() override;
  void OnDisplayNotification(int code) override;
  bool CanQuitCurrentActivities(bool mayAskUser) override;
  void PlayAlarmAfterTask(int durationSeconds, bool blockedUser) override;
  // The playback output and the recorder ask for the audio-connection warning; requests made before it
  // is shown give one warning. Any thread.
  void PostAudioConnectionConfigWarning();

  // The parameters of the remote-control context "Global".
  void SetRemoteParameterValue(TRemoteParameter const& parameter, double value) override;
  double GetRemoteParameterValue(TRemoteParameter const& parameter) override;
  // The continuous cursor motion that a held remote button runs on an audio document: direction 0
  // none, 1 forwards, 2 backwards. Called by the documents by name.
  Q_INVOKABLE void SetRemoteCursorMotion(TAudioObject* document, int direction);
  void ResetRemoteCursorMotion();
  // The step size a parameter change takes from the keys held: 0 (fine) with only Shift, 2 (coarse) with
  // only Alt, else 1; modifiers held through remote control count.
  int GetParameterChangeModifier() const;
  // Adds the Shift, Alt, Control and Meta held through remote control.
  Qt::KeyboardModifiers AddSimulatedModifiers(Qt::KeyboardModifiers modifiers) const;

  // Settings locations for the preferences, and the diagnostic switches they edit.
  void FillSettingsLocations(QStringList& names, QStringList& folders, QStringList& descriptions) override;
  void SaveDiagnosticSwitches() override;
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
  // The command line's tokens (early pass, normal pass, forwarded text) through the parser and the
  // program's table: 0 for none, else the parser's result.
  int ProcessCommandLineTokens(QStringList const& tokens) override;
  // The Master Section first (it builds the playback queue), then the framework's main window.
  void CreateMainWindow() override;

  // The application's own actions ("ActEditCustomVariables", "ActEditAutoVariables",
  // "ActEditTextSnippets", "ActSeparator"), or null.
  QAction* GetApplicationAction(QByteArray const& name) const override;
  // Text fields' hint menus get nothing of the program's own beyond their sub-menus.
  void FillHintMenu(QWidget* widget, THintMenu* menu, int kind, ShAbstractContextData* context) override;
  // False for the actions that this program keeps out of menus.
  bool IsActionAllowedInMenu(QByteArray const& actionName, QByteArray const& menuPath) const override;
  // Adds the program's tool windows that the map lacks (short id -> show action).
  QMap<QString, QByteArray> CompleteToolWindowIds(QMap<QString, QByteArray> const& ids) const override;
  // The position of a floating tool window in the program's list; 0 for a name that is not in it.
  int FindToolWindowIndex(QString const& windowName) const override;
  // The workspace's add-to actions for one or two picked items, refreshed.
  QList<QAction*> GetAddToActions(TPickedStuff const& picked, TDocument* document, QWidget* parent) override;
  // For the kind "Wave": the menu of the audio files used by the open montages (disabled when none
  // has any); null for other kinds.
  TMenu* BuildMontageAudioFileMenu(QWidget* parent, QByteArray const& kind, int selectionMode,
                                   TPickedStuffDelivery const& delivery) override;
  // The internal clipboards give way to audio ranges and files on the system clipboard.
  void OnClipboardChanged() override;
  // Called by the main workspace's constructor with its menu references.
  void AddAppMiscMenuReference(TMenuReferenceList& references) override;
  // Makes the view the active one (framework and document signallers) and announces it.
  void ActivateView(TView* view);
  // Hands the view to the document signallers as their last view of its kind.
  void RememberViewOfKind(TView* view) override;
  // Brings a document of the kind forward: the active one, the last view's, or any of the kind.
  bool ActivateDocumentOfKind(QByteArray const& kind);
  bool SwitchToDocumentKind(QByteArray const& kind) override { return ActivateDocumentOfKind(kind); }
  void NewMidiNoteFormat() override { emit SignalNewMidiNoteFormat(); }

  // Every event passes here: transport keys from anywhere, key diagnostics, tool tips with shortcut
  // and What's-This hint, and the highlight of the focused tool panel.
  bool notify(QObject* receiver, QEvent* event) override;
  // Action contexts of the program that share shortcuts, beside the framework's own rule.
  bool AreOverlappingContexts(int a, int b) const override;
  // The same rule without the application object: equal contexts and the program's own pairs.
  static bool ContextsOverlap(int a, int b);

  // Icons, theme colours and the about picture.
  // The icon of every size named "Varnelo".
  QIcon GetApplicationIcon() const override;
  // "Varnelo" for "$ApplicationIcon$", other names as they are.
  QString GetWindowIconName(QByteArray const& name) const override;
  // The looks that the themes give the transport bar's extension button, the project tab bar with its
  // tool buttons, the combined push buttons and the file tabs.
  int GetIconStates(QObject const* object) const override;
  TThemeAwareColors GetThemeAwareColors(QObject const* object) const override;
  TThemeAwareColors GetThemeAwareDualColors(QObject const* object) const override;
  // The fade-shape pictures of the "@fade_" names; null for other names.
  QPixmap GetNamedPixmap(QString const& name, int size) const override;
  // Drops the framework's theme pictures and caches the style palette's dark colour.
  void OnModernStyleChanged() override;
  // The about picture with the credits, the version and the processor optimisations; closing it
  // deletes it.
  void ShowAboutBox(QWidget* parent) override;
  // The framework's choice, else the plug-in window whose title bar was pressed last, else null.
  QWidget* GetWidgetForScreenCapture() const override;
  // The icon of the text-variables dialogs ("Varnelo 16").
  QIcon GetTextVariablesIcon() const override;
  // A user-interface theme switch: the style sets on the theme left follow it; the montages and the
  // views are told. The theme before, or -1 when nothing switched.
  int ChangeTheme(ETheme theme) override;
  void OnEditedTheme() override;

signals:
  void SignalChangeAboutSequencerAudioFileEvent();
  void SignalAudioStreamingConfig();
  void SignalMontageClipboardEvent();
  void SignalUpdatedWaveStyleCondition();
  // A wave style changed; every audio file view repaints (relayed to GetWaveStyleSignals).
  void SignalUpdatedWaveStyle(EChange change);
  void SignalUpdatedAudioClipboard();
  void SignalNewMidiNoteFormat();
  void SignalUpdatedMontageColors();
  void SignalMasterSectionCreated();
  void SignalUpdatedPluginOrganization();

public slots:
  void _AboutToQuitGui();
  // The command-line parser's findings.
  void _StartParsing();
  void _SwitchFound(QString const& name, ECommandLineResults* results);
  void _ParameterFound(QString const& name, QVariant const& value, ECommandLineResults* results);
  void _TaglessParameterFound(QString const& name, QVariant const& value);
  void _AllTaglessParameterFound(QStringList const& values);
  void _EndSuccessfullParsing();
  void _ParseError(QString const& message);
  // Called by name by the exchange service: the sequencer hands over a file, cancels its edit, or has
  // rendered its project into a file.
  void _OnRenderedSequencerProject(QString const& fileName);
  void _OpenFromSequencer(QString const& fileName);
  void _CancelFromSequencer();
  // documentId: the bytes of the montage's id (RFC 4122 order).
  void _InstantiateMontageEffects(QByteArray const& documentId);
  void _PlaybackProblemMaybeDoReset();
  void _PlaybackProblemMaybeDoResetEx();
  void _CleanupOnDocDestruction(TDocument& document);
  void _StopAnyIoStreaming();
  void _PlayStopChange(bool playing);
  // Stops playback and starts it again at the playing document's current position.
  void _StopThenPlayAgain();
  // Both show the low-latency hint when the device's blocks are small.
  void _DropOutDetected();
  void _LatencyChanged();
  void _PostAudioConnectionConfigWarning();
  // "_OpenAudioRegions_" gives a splitter its two sizes, "_EditFx_" is ignored, others go to the
  // framework.
  void _LinkActivated(QString const& link, QPointer<QWidget> const& widget, QString const& extra) override;

protected:
  void customEvent(QEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

private:
  // The program's action and menu tables; none exists yet.
  void RegisterProgramActionSeeds();
  void RegisterProgramMenuSeeds();
  // The application's own actions, created once.
  void BuildApplicationActions();
  void InstallTranslators();
  void InstallWelcomeSound();
  // Hands the framework back no action informer when it still has this one, and deletes it.
  void ReleaseActionInformer();

  // The display notifier's rate at which the display hook follows the active audio view.
  static constexpr int kDisplayRate = 5;

  TCommonTexts m_commonTexts;
  mutable std::unique_ptr<TApplicationPixmaps> m_pixmaps;
  // Long work's progress window, installed while the program has a window.
  std::unique_ptr<TProgressWindowDisplay> m_progressDisplay;
  int m_regularTimerId = 0;
  int m_regularTimerIntervalMs = 10;
  TPluginHistorian m_pluginHistorian;
  int m_valueEntryDialogsOpen = 0;
  QPointer<QWidget> m_activeAudioView;
  QHash<QByteArray, QAction*> m_applicationActions;
  QUuid m_sequencerDocumentId;
  QPointer<TAudioObject> m_remoteCursorDocument;
  int m_remoteCursorDirection = 0;
  std::atomic<bool> m_audioConnectionWarningPending{false};
  TVarneloActionInformer* m_actionInformer = nullptr;
  TSequencerExchange m_sequencerExchange;
  TCommandLineParser* m_commandLineParser = nullptr;
  bool m_exchangeCommandLine = false;
};

extern TVarneloApplication* g_varneloApplication;
