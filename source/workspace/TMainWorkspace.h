// TMainWorkspace: the main window of the program, on the framework's TAppMainWindow. Created by the
// process entry when there is a user interface, set up in the framework's order
// (SetUpApplicationWindow); it deletes itself when it is closed or when the event loop ends. It
// keeps the registry of its named actions with the main menu bar built from the menu tables, the
// edit area in its centre with the documents' tabs, the transport bar, and the tool windows that the
// window manager docks, floats and restores from the window layouts (the user's, or the built-in
// "def"). It is the program's time format supplier (from the active audio document's time ruler).
// Main thread only.
#pragma once

#include "core/runtime/TEventSubscriber.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TMenuReference.h"
#include "platform/ambrel/TWindowManager.h"
#include "source/documents/base/FrameTypes.h"
#include "source/transport/ui/TResumeMap.h"
#include "source/workspace/TActionRegistry.h"
#include "source/workspace/TEditArea.h"
#include "source/workspace/TTimeFormatSupplier.h"

#include <QPointer>
#include <QSharedPointer>
#include <QStringList>

#include <functional>

class QLocale;
class QMenu;
class QUrl;
class TClip;
class TEventPublisher;
class TAudioObjectWidget;
class TMenu;
class TDocument;
class TFileTabGroup;
class TMontageView;
class TWaveControl;
class TEditArea;
class TFileTabGroupFactory;
class TRibbonControl;
class TTabPanelFactory;
class TView;
class TTaskListWidget;
class TPacedTimer;
class TVarneloBackstageView;

class TMainWorkspace : public TAppMainWindow, public TEventSubscriber, public TTimeFormatSupplier
{
  Q_OBJECT

public:
  // The name the window's action registry goes by.
  static constexpr char const* kRegistryName = "VarneloMainWindowRegistry";

  explicit TMainWorkspace(QWidget* parent = nullptr);
  ~TMainWorkspace() override;

  // The framework's hooks of the start-up (TAppMainWindow::SetUpApplicationWindow).
  void InitApplicationWindow() override;
  void DoBeforeRestoreLayout() override;
  void DoAfterRestoreLayout() override;
  // The built-in "def".
  void ApplyDefaultWindowLayout() override;
  // Asks, then applies "def".
  void ResetWindowLayout() override;
  // Loads ":/Presets/WindowLayout/Bavo/<name>.dat" and applies it as a factory layout; nothing when
  // there is no such layout or it does not load.
  void ApplyBuiltInWindowLayout(char const* name);
  int GetActiveDocType() const override;
  bool _WantedFiles(int action, int docType, TFileNameList const& files) override;

  // Navigation undo and redo of the focused montage view, else of the focused audio file's main pane.
  void UndoViewNavigation() override;
  void RedoViewNavigation() override;
  // Releasing Alt ends a cycle through the last edited files: the next one starts afresh.
  void OnKeyCommandKey(int key) override;
  // A new audio file of the same format as the given one, a montage like the given one; null (or a
  // podcast) shows the File backstage's New page.
  void NewDocumentLike(QObject* document) override;
  // Audio documents and audio ranges dropped on the window go to the drop of audio; other data is
  // the framework's.
  bool OnDropEventEx(int dropAction, TFilePlacement const& placement, QMimeData const* data,
                     Qt::KeyboardModifiers modifiers) override;
  bool IsSupportedMimeData(QMimeData const* data, bool acceptInsertable) const override;
  // The cycle list of the last edited file command (weak: views may go at any time).

  TActionRegistry& GetActionRegistry() { return m_actionRegistry; }
  TEditArea* GetEditArea() const { return m_editArea; }
  // The File backstage view, built when it is first asked for: nobody sees it before the user opens it.
  TVarneloBackstageView* GetBackstageView() const;
  // The backstage view if it is built, else null: for those who only ask whether it covers anything.
  TVarneloBackstageView* BuiltBackstageView() const { return m_backstageView; }
  void HideBackstageView(int how) override;
  // The ribbon of the edit area (one object under both names).
  TRibbonControl* GetRibbon() const;
  QWidget* GetWindowRibbon() const override;
  // What the numeric shortcuts of the file-tab and ribbon-tab families call with their 0-based
  // number: tab i of the active tab group; ribbon tab i (0 toggles the File backstage).
  std::function<void(int)> GetActivateFileTabFunctor();
  std::function<void(int)> GetActivateRibbonTabFunctor();

  // The focused views: the audio file view's main pane and overview pane, the montage view, and the
  // view of the active audio document (the audio file's, else the montage's); null when no view of
  // the kind has the focus.
  TWaveControl* GetActiveWaveView() const;
  TWaveControl* GetActiveWaveOverviewPane() const;
  TMontageView* GetActiveMontageView() const;
  TAudioObjectWidget* GetActiveAudioObjectWidget() const;

  // The framework's document workspace hooks: the activate action follows the window's activation;
  // the edit area rebuilds the active project's tab groups and finds the tab group that would host a
  // new document (in the file group of the key, or in any); a project change rebuilds the tab
  // groups, hides the backstage and renews the title; the next and previous tab commands step
  // through the active tab group's bar.
  void OnMainWindowActivationChange(bool active) override;
  void InstantiateTabGroups(bool reset) override;
  QByteArray GetHostTabGroupKey(QUuid const& fileGroup, bool inFileGroup, int docType, bool force) override;
  void OnActiveProjectChanged() override;
  QTabBar* GetActiveTabBar() const override;

  // The floating control window, compared with the active window by the remote control: the first
  // of the window manager's control windows that is shown, else null.
  virtual QWidget* GetControlWindow() const;

  // The handler of every tool-window action: enabled when the window is meaningful for the active
  // document type (or "Common"); executed, it closes a window in front (or a covered floating one)
  // and otherwise reveals it with its default focus.
  void ToggleToolWindow(QByteArray const& name);
  // Reveals the Markers window and selects the marker (id 0: none) of the focused view's document.
  void ShowMarkerInMarkersWindow(bool eyeCatcher, int markerId);

  // The document of the focused view of a kind ("Wave", "AudioMontage", "Podcast"), and of the last
  // view of that kind that had the focus while it lives; null for other kinds and without a view.
  TDocument* GetFocusedDocumentOfKind(QByteArray const& kind) const;
  TDocument* GetLastDocumentOfKind(QByteArray const& kind) const;
  // True unless the active document is an audio file (also without an active document).
  bool IsActiveDocNotAudioFile() const;
  // The clipboard changed: the paste commands ask again.
  void UpdatePasteActions();

  // The "New File" and "Open File" menus, built on first use; popping them up at a global point.
  TMenu* GetNewFileMenu();
  TMenu* GetOpenFileMenu();
  void PopupNewFileMenu(QPoint const& point);
  void PopupOpenFileMenu(QPoint const& point);
  // A new menu (the parent's child) with one entry per document kind that can be opened; choosing
  // one lets the user pick files of that kind and hands their names to chosen.
  TMenu* CreateOpenByKindMenu(QWidget* parent, std::function<void(QStringList const&)> chosen);

  // The insert-marker menu (generic marker, region start and end from the window's registry), built
  // anew; and running it modally at a global point.
  TMenu* CreateInsertMarkerMenu();
  void PopupInsertMarkerMenu(QPoint const& point);

  // Montage notifications keep the montage commands' states in step (publisher "AudioMontage" only).
  void OnNotification(int event, long value, double number, void* data, TEventPublisher* publisher,
                      int extra) override;

  // The remote-control commands that zoom and scroll the focused view ("ZoomTimeLine", "ScrollTime",
  // "ScrollVert", "ZoomLevel", the overview's with "2", "ScrollTracks") and step the montage's track;
  // a change kind outside 0-2, or an amount that is not a finite number, does nothing.
  void OnParameterStep(TControllableParameter* parameter, int changeKind, double amount) override;
  void OnParameterValue(TControllableParameter* parameter, double value) override;
  double GetParameterValue(TControllableParameter* parameter) override;

  // The web page of a link number in the language of the locale (its query: "id", "plc", "lang").
  static QUrl WebPageUrl(int id, QLocale const& locale);

  // The window's width by 30 pixels: the main window never asks for height of its own.
  QSize sizeHint() const override;

  // The time format of the active audio document's time ruler; false without one.
  bool QueryTimeFormat(ETimeFormat& format, TTimeMetrics& metrics, QObject* requester) override;
  QString LengthToString(frame_t length) override;
  QString PositionToString(frame_t position, bool withOrigin) override;

  // The blink phase of the Master Section button (0 or 1), stepped every 300 ms.

  // ---- custom actions, global play, split and edited-file commands (WorkspaceCustomActions) ----
  // Who answers a custom action, by the kind of its context: the window (256, 1024; 768 unless it
  // is a view action, then the active view, an audio file's through its panes), the audio file
  // target (65792; the view itself when the action asks for it, else its overview pane for a
  // non-zero data value, else its main pane), the active montage view (66048), the audio file
  // target or else the montage view (66304), the active podcast view (66560); none for others.
  QObject* GetCustomActionTarget(QAction* action, QVariant const& data) override;

signals:
  void SignalMetaDataChanged();
  void SignalEditEnvelope(TClip* clip, int function, int subFunction, int part, frame_t pointOffset);
  void SignalActiveClipChange();
  void SignalAfterRestoreLayout();

protected slots:
  void _RestoredGeneralWindowLayout() override;

private slots:
  void _PlayStopChange(bool rearrangeContext);
  void _OnPlaybackStop(int playSessionId, frame_t lastPlayPos);
  void _RemoveTabGroup();
  void _UpdatedControlWindowNames();

public slots:
  // Global transport, asked for by the keyboard, the transport bar and the restart of playback: the
  // focused view plays, else the active audio document. options: play-range options.
  virtual void _ActGlobalPlay(int options);
  virtual void _ActGlobalPlayStart();
  virtual void _ActGlobalPlayStop();
  // The remote and key forms of play, play/stop and stop: the global ones, called once the current
  // event is done.
  void _ActStartPlayback(TActionRegistry const* registry);
  void _ActTogglePlayback(TActionRegistry const* registry);
  void _ActStopPlayback(TActionRegistry const* registry);
  // The record window: opened by Record; the record button records or stops while it is the active
  // window, else opens it (see WorkspaceRecord).
  void _ActRecord();
  void _ActRecordButton(TActionRegistry const* registry);
  // The transport bar's commands.
  void _ActPlayRange(TActionRegistry const* registry);
  void _ActPlayRange2(TActionRegistry const* registry);
  void _ActStop(TActionRegistry const* registry);
  void _ActLoopPlayback(TActionRegistry const* registry);
  void _ActLoop(TActionRegistry const* registry);
  void _ActToggleTransportExtension(TActionRegistry const* registry);
  void _ActPrevAnchor(TActionRegistry const* registry);
  void _ActNextAnchor(TActionRegistry const* registry);
  // The bar's playback range: clip, time selection, marked region; checked while it is the bar's
  // kind. Choosing one ends the automatic range; choosing the checked one again clears it.
  void _ActTranspRangeClip(TActionRegistry const* registry);
  void _ActTranspRangeSel(TActionRegistry const* registry);
  void _ActTranspRangeMarkers(TActionRegistry const* registry);
  // New file groups, the edit area's presets.
  void _ActNewFileGroupAsActiveFileGroup(TActionRegistry const* registry);
  void _ActNewFileGroupSingleTabGroup(TActionRegistry const* registry);
  void _ActNewFileGroupTwoTabGroupsHorz(TActionRegistry const* registry);
  void _ActNewFileGroupTwoTabGroupsVert(TActionRegistry const* registry);
  void _ActNewFileGroupThreeTabGroupsHorz(TActionRegistry const* registry);
  void _ActNewFileGroupThreeTabGroupsVert(TActionRegistry const* registry);
  void _ActNewFileGroupThreeTabGroupsExt(TActionRegistry const* registry);
  // Hides the floating meter windows or shows those it hid.
  void _ActToggleFloatingMeters(TActionRegistry const* registry);
  // Bring a ribbon group forward: View, Edit, Insert, Process, Fade, Envelope, Render.
  void _ActActivateRibbonView(TActionRegistry const* registry);
  void _ActActivateRibbonEdit(TActionRegistry const* registry);
  void _ActActivateRibbonInsert(TActionRegistry const* registry);
  void _ActActivateRibbonProcess(TActionRegistry const* registry);
  void _ActActivateRibbonFade(TActionRegistry const* registry);
  void _ActActivateRibbonEnvelope(TActionRegistry const* registry);
  void _ActActivateRibbonRender(TActionRegistry const* registry);

  // Tool windows.
  void _ActShowMarkerControl(TActionRegistry const* registry);
  void _ActShowClipList(TActionRegistry const* registry);
  void _ActShowMontageFiles(TActionRegistry const* registry);
  void _ActShowHistory(TActionRegistry const* registry);
  void _ActShowClipEditor(TActionRegistry const* registry);
  void _ActShowNavigator(TActionRegistry const* registry);
  void _ActShowMontageWaveMatchingControl(TActionRegistry const* registry);
  void _ActShowMontageEffects(TActionRegistry const* registry);
  void _ActShowCdTracks(TActionRegistry const* registry);
  void _ActShowGroups(TActionRegistry const* registry);
  void _ActShowNotes(TActionRegistry const* registry);
  void _ActShowErrorCorrection(TActionRegistry const* registry);
  void _ActShowSpectrumEditor(TActionRegistry const* registry);
  void _ActShowSampleAttributes(TActionRegistry const* registry);
  void _ActShowFileBrowser(TActionRegistry const* registry);
  void _ActShowLog(TActionRegistry const* registry);
  void _ActShowBackgroundTasks(TActionRegistry const* registry);
  void _ActShowProject(TActionRegistry const* registry);
  void _ActShowMetaData(TActionRegistry const* registry);
  void _ActShowMasterSection(TActionRegistry const* registry);
  void _ActShowWatchFolders(TActionRegistry const* registry);
  void _ActShowBatchPlugins(TActionRegistry const* registry);
  void _ActControlWindow1();
  void _ActControlWindow2();
  void _ActControlWindow3();
  void _ActControlWindow4();

  // Scroll modes of the active kind of view, magnets and snapping of audio files.
  void _ActImmobileView(TActionRegistry const* registry);
  void _ActViewFollowsCursor(TActionRegistry const* registry);
  void _ActScrollAudioAlways(TActionRegistry const* registry);
  void _ActMagnetizeStart(TActionRegistry const* registry);
  void _ActMagnetizeEnd(TActionRegistry const* registry);
  void _ActMagnetizeTime(TActionRegistry const* registry);
  void _ActMagnetizeMarkers(TActionRegistry const* registry);
  void _ActMagnetizeSelectionEdges(TActionRegistry const* registry);
  void _ActMagnetizeCursor(TActionRegistry const* registry);
  void _ActSnapToZeroCrossing(TActionRegistry const* registry);
  void _ActSnapToUserMagnets(TActionRegistry const* registry);

  // The File backstage on its pages.
  void _ActNew(TActionRegistry const* registry);
  void _ActNewWave(TActionRegistry const* registry);
  void _ActNewMontage(TActionRegistry const* registry);
  void _ActOpenWave(TActionRegistry const* registry);
  void _ActOpenMontage(TActionRegistry const* registry);
  void _ActOpenPodcast(TActionRegistry const* registry);
  void _ActOpen(TActionRegistry const* registry);
  void _ActImportBk(TActionRegistry const* registry);
  void _ActSaveAsBk(TActionRegistry const* registry);
  void _ActExportBk(TActionRegistry const* registry);
  void _ActEditPreferences(TActionRegistry const* registry);
  void _ActEditGlobalPreferences(TActionRegistry const* registry);
  void _ActEditShortcuts(TActionRegistry const* registry);
  void _ActAudioStreamingSettings(TActionRegistry const* registry);
  void _ActAudioPluginSettings(TActionRegistry const* registry);
  void _ActRemoteControlDevices(TActionRegistry const* registry);
  void _ActFolderPref(TActionRegistry const* registry);
  void _ActEditWavePreferences(TActionRegistry const* registry);
  void _ActMontagePrefs(TActionRegistry const* registry);
  void _ActToggleBackstageView(TActionRegistry const* registry);
  void _ActSwitchToControlWindow(TActionRegistry const* registry);
  void _ActShowHideMasterSection(TActionRegistry const* registry);

  // Web pages.
  void _ActFacebook(TActionRegistry const* registry);
  void _ActTwitter(TActionRegistry const* registry);
  void _ActYouTube(TActionRegistry const* registry);
  void _ActSoundcloud(TActionRegistry const* registry);
  void _ActInstagram(TActionRegistry const* registry);
  void _ActGoogle(TActionRegistry const* registry);
  void _ActUrlVarneloProductPage(TActionRegistry const* registry);
  void _ActVstPlugInZone(TActionRegistry const* registry);
  void _ActForum(TActionRegistry const* registry);
  void _ActUrlSupport(TActionRegistry const* registry);
  void _ActUrlUpdate(TActionRegistry const* registry);
  void _ActUrlTolvarineHome(TActionRegistry const* registry);
  void _ActCopyrights(TActionRegistry const* registry);

  // ---- custom actions, global play, split and edited-file commands (WorkspaceCustomActions) ----
  // The transport preset the command names ("%factory%/Standard.dat") becomes the bar's current
  // configuration.
  void _ActApplyTransportPreset(TActionRegistry const* registry);
  // The file tab group of the sending widget is split (a new empty group below or to its right).
  void _ActSplitVertically();
  void _ActSplitHorizontally();
  // A command chosen in a tab group's own menu (the sender), by the command's name.
  void _TabGroupCommand(QAction* command);
  // Between the two most recent files; the most recent one other than the active one, in turns
  // while the key is held (releasing Alt starts afresh).
  void _ActToggleEditedFile(TActionRegistry const* registry);
  // The next or previous tab of the active file's tab group, round the end.
  void _ActNextTab(TActionRegistry const* registry);
  void _ActPrevTab(TActionRegistry const* registry);
  // The next or previous tab group that shows a file, its front file activated.
  void _ActNextTabWin(TActionRegistry const* registry);
  void _ActPrevTabWin(TActionRegistry const* registry);
  void _ActLastEditedFile(TActionRegistry const* registry);
  // The audio CD import, opened once the current event is done.
  void _ActImportFromAudioCd(TActionRegistry const* registry);
  void _ActImportFromAudioCdEx();
  // The meta-data of the active audio file, else of the active montage.
  void _ActEditMetaData(TActionRegistry const* registry);
  // Renders the active audio document with the command's argument through the render panel's start.
  void _ActStartRender(TActionRegistry const* registry);
  // Shift, Alt, Control and Meta held or released through remote control (simulated modifiers 0-3);
  // the commands of the same names flip them.
  // A lead sequence plays the active audio document from its cursor (its resume position forgotten,
  // the play runs forgotten when nothing plays); resuming plays on from where the last run stopped,
  // unless that run is the one playing (WorkspaceTransport).
  void _ActStartLeadSequence(TActionRegistry const* registry);
  void _ActResumeLeadSequence(TActionRegistry const* registry);
  void _ActSimulShift(bool on);
  void _ActSimulAlt(bool on);
  void _ActSimulControl(bool on);
  void _ActSimulMeta(bool on);
  // The default marker names of the active audio document.
  void _ActMarkerNaming(TActionRegistry const* registry);
  // The plug-in window in front, when there is one.
  void _ActSwitchToPluginWindow();
  // A new podcast from a template the user picks.
  void _ActNewPodcast();
  // The loudness meta-normalizer of the active montage.
  void _ActMontageMetaNormalizer(TActionRegistry const* registry);
  // Locks the plug-in parameter under the mouse (remote control).
  void _ActLockParamAtMouse();
  // The last audio file or montage forward, else one of the kind opened.
  void _ActSwitchToWaveWorkspace();
  void _ActSwitchToMontageWorkspace();
  // Built-in or external pixmaps, the external folder, the colours of the window.
  void _ActInternalPixmaps(TActionRegistry const* registry);
  void _ActExternalPixmaps(TActionRegistry const* registry);
  void _ActEditExternalPixmapsPath();
  void _ActEditColors();
  // Forgets the montage views' pending default insertion, except kind 14.
  void _ActCancelDefaultInsertAction(TActionRegistry const* registry);
  // The user names the four control windows.
  void _ActRenameControlWindows();

  // Layouts.
  void _ActLayoutDefault();
  void _ActLayoutComplete();
  void _ActLayoutSmallLaptop();
  void _ActLayoutMiniLaptop();
  void _ActLayoutNoToolWindow();
  void _ActLayoutCd();
  void _ActLayoutAudioEditing();
  void _ActLayoutAudioAnalysis();
  void _ActLayoutRadioWorks();
  void _ActLayoutHugeSceen();
  void _ActLayout2Screens();
  void _ActLayout3Screens();

  // ---- commands made from presets (ExplicitProcessingActions) ----
  // Each runs the preset file of the triggering command (a preset box's command, or the argument of
  // a custom action "ActExplicitGain>Half.dat"): gain, normalizer, level envelope and silence on the
  // active audio file (off without one), a new audio file of the preset's sample format.
  void _ActExplicitGain(TActionRegistry const* registry);
  void _ActExplicitNormalize(TActionRegistry const* registry);
  void _ActExplicitLevelEnvelope(TActionRegistry const* registry);
  void _ActExplicitSilence(TActionRegistry const* registry);
  void _ActExplicitNewWave(TActionRegistry const* registry);

  // ---- adding files to the montage (WorkspaceCustomActions) ----
  // The file the command applies to (the file tab's menu's, else the active one), or every file of
  // its tab group's selection when that holds it, join the active montage at its edit cursor; none
  // when one of them was never saved (the user is told which).
  void _ActAddToMontage(TActionRegistry const* registry);

  // ---- opening named files, montages of the open audio files (WorkspaceCustomActions) ----
  // The file the command names ("ActOpenSpecifiedWave>/music/take.wav") opens as an audio file, a
  // montage or a podcast; without one the user chooses files of that kind.
  void _ActOpenSpecifiedWave(TActionRegistry const* registry);
  void _ActOpenSpecifiedMontage(TActionRegistry const* registry);
  void _ActOpenSpecifiedPodcast(TActionRegistry const* registry);
  // A new montage of the open audio files the user picks.
  void _ActCreateAudioMontageFromOpenWaves(TActionRegistry const* registry);

protected:
  // The blink timer's step.
  void StepBlinkPhase();
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void _SetBestFocus() override;

private:
  void RegisterWorkspaceActions();
  void CreateDockSystemFactories();
  void AddDockCategories();
  void RegisterToolPanelContents();
  // Every floating meter window's visibility change refreshes the floating-meter toggle.
  void ConnectMeterFramesToWorkspace();
  void ToggleToolWindowAction(TActionRegistry const* registry, char const* name);
  // The handlers' report to the asking registry (the window's own when none is given).
  bool IsExecuteContext(TActionRegistry const* registry, bool enabled, bool checked = false);
  // The active view's file tab group, else the edit area's current one.
  TFileTabGroup* ActiveFileTabGroup() const;
  void StepTab(TActionRegistry const* registry, int step);
  void StepTabGroup(TActionRegistry const* registry, int step);
  // The montage commands that the notification concerns ask again (main thread).
  void RefreshMontageActions(int event);
  void StepViewNavigation(bool undo);
  void ScrollModeAction(TActionRegistry const* registry, int mode);
  void RibbonGroupAction(TActionRegistry const* registry, int group);
  void NewFileGroupAction(TActionRegistry const* registry, void (TEditArea::*create)());
  void MagnetAction(TActionRegistry const* registry, char const* name, int bits);
  void BackstageAction(TActionRegistry const* registry, int page, int subPage, bool enabled = true);
  void WebAction(TActionRegistry const* registry, int id);
  void PlayRangeAction(TActionRegistry const* registry, int kind);
  // ---- WorkspaceCustomActions ----
  void RegisterWorkspaceCustomActions();
  // The saved presets of the tool (its dialog action) into the menu, each running the tool's explicit
  // command with it.
  static void FillRibbonPresetMenu(TActionRegistry& registry, QByteArray const& dialogAction, QMenu& menu);
  void SplitSenderTabGroup(bool vertically);
  void OpenSpecifiedFileAction(TActionRegistry const* registry, int docType);

  TMenuReferenceList m_menuReferences;
  TActionRegistry m_actionRegistry;
  QMetaObject::Connection m_documentConnection;
  QMetaObject::Connection m_statusConnection;
  TResumeMap m_resumeMap;
  QPointer<TEditArea> m_editArea;
  TVarneloBackstageView* m_backstageView = nullptr;
  // The File button's first click, which builds the backstage view.
  QMetaObject::Connection m_buildBackstageConnection;
  TTaskListWidget* m_taskList = nullptr;
  QSharedPointer<TTabPanelFactory> m_tabPanelFactory;
  QSharedPointer<TFileTabGroupFactory> m_fileTabGroupFactory;
  QSharedPointer<TDockSplitterFactory> m_splitterFactory;
  QSharedPointer<TPanelFrameFactory> m_panelFrameFactory;
  QSharedPointer<IEditAreaFactory> m_editAreaFactory;
  QList<QPointer<TView>> m_lastEditedViews;
  TMenu* m_newFileMenu = nullptr;
  TMenu* m_openFileMenu = nullptr;
  TPacedTimer* m_blinkTimer = nullptr;
  int m_blinkPhase = 0;
  bool m_showConnected = false;
};

// The main window, or null.
TMainWorkspace* GetMainWorkspace();
// The main window's backstage view is shown over its documents: views paint nothing meanwhile.
bool IsMainWindowCoveredByBackstage();
