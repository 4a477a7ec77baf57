#include "source/app/TVarneloApplication.h"

#include "source/app/PluginFrameworkInstall.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TTaskPool.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelText.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TAssistant.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocument.h"
#include "platform/ambrel/TProgressWindow.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TTranslator.h"
#include "platform/ambrel/ViewList.h"
#include "source/AudioEngine/TMasterVolume.h"
#include "source/PlugIns/TPluginReportMap.h"
#include "source/app/AppLogging.h"
#include "source/app/ApplicationConstants.h"
#include "source/app/BuiltInCodecs.h"
#include "source/app/SettingsLocations.h"
#include "source/app/TVarneloTranslator.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/ui/TSaveAudioFileAsDialog.h"
#include "source/codecs/UploadHandOver.h"
#include "source/codecs/flac/FlacModule.h"
#include "source/codecs/ogg/OggVorbisLibraries.h"
#include "source/devices/KestroEngine.h"
#include "source/devices/KestroStreaming.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/FileInfoCache.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/base/CustomEventTypes.h"
#include "source/documents/base/FrameTypes.h"
#include "source/mastersection/PluginScan.h"
#include "source/mastersection/TMasterSection.h"
#include "source/montage/ClipColors.h"
#include "source/montage/MontageClipboardObjects.h"
#include "source/montage/TMontage.h"
#include "source/montage/ui/TMissingFileDialog.h"
#include "source/montage/ui/TMontageTemplateDialog.h"
#include "source/montage/views/TAudioObjectWidget.h"
#include "source/preferences/StyleThemes.h"
#include "source/preferences/TStyleSignals.h"
#include "source/remote/MidiPorts.h"
#include "source/remote/RemoteControl.h"
#include "source/remote/TRemoteControlManager.h"
#include "source/renderjobs/MetaNormalizerJob.h"
#include "source/transport/Playback.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/ui/RecordDialog.h"
#include "source/vst/PluginScanner.h"
#include "source/vst/VstModules.h"
#include "source/vst/ui/PluginMenus.h"
#include "source/vst/ui/TMissingPluginsDialog.h"
#include "source/vst/ui/TPluginTitleBar.h"
#include "source/vst/ui/TPluginWindow.h"
#include "source/vst/ui/TVstPluginUi.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/GainChange.h"
#include "source/workspace/ActionSeedTables.h"
#include "source/workspace/SharedFileBrowser.h"
#include "source/workspace/TVarneloActionInformer.h"

#include <QDateTime>
#include <QEvent>
#include <QLocale>
#include <QLoggingCategory>
#include <QPixmapCache>
#include <QSettings>
#include <QTimer>

#include <clocale>

TVarneloApplication* g_varneloApplication = nullptr;
TStartupSwitches g_startupSwitches;
bool g_appDeinitialized = false;

namespace
{
int const kPixmapCacheLimitKb = 25000;
int const kProblemResetDelayMs = 1000;

void ProcessEventsOnce()
{
  ProcessApplicationEvents("virtual void TVarneloApplication::PreDtorDeinit()", 1,
                           QEventLoop::ExcludeUserInputEvents);
}

void LogStep(char const* text)
{
  if (LogQuitting().isInfoEnabled())
    qCInfo(LogQuitting()).noquote() << text;
}
} // namespace

TVarneloApplication::TVarneloApplication(TApplicationId const& id, int& argc, char** argv)
    : TGuiApplication(id, argc, argv)
{
  // Qt takes the numeric locale from the environment; stored texts keep the "." of the C locale.
  std::setlocale(LC_NUMERIC, "C");

  TScopedLoggingInfo const scope(LogStartup(), "TVarneloApplication ctor");

  g_varneloApplication = this;
  SetWorkspaceApplication(this);
  SetPluginPresetMakerName(QString::fromUtf8(kMakerCompanyName));
  // The views mark the document edited for the sequencer on their tabs.
  connect(this, &TVarneloApplication::SignalChangeAboutSequencerAudioFileEvent, this,
          []
          {
            for (QObject* view : GetViewList())
              if (auto* const widget = qobject_cast<TAudioObjectWidget*>(view))
                widget->RefreshTabIcon();
          });
  GetThreadPool(EGuiThreadPool);
  GetThreadPool(EAboveGuiThreadPool);
  GetThreadPool(ERealTimeThreadPool);

  InstallTranslators();
  TAmbrelText::Init();
  InstallPluginFramework();
  // The plug-ins' own editors of the VST kinds.
  InstallVstEditorFactories();
  // The Master Section's editors open in plug-in windows.
  InstallPluginWindowMakers();
  FillCommonTexts(m_commonTexts);
  SetCommonTexts(&m_commonTexts);
  // A change of the montage colours chooses the open montages' conditional clip colours again.
  InstallMontageDocumentsRefresh(&RefreshMontageClipColors);
  // The meta-normalizer's analysis element, registered with the render elements.
  InstallMontageMetaNormalizerOutput();
  // A montage whose media files moved asks the user to find them.
  InstallMissingFileDialog();
  // A montage naming plug-ins that are not installed asks the user for replacements.
  InstallMissingPluginsDialog();
  InstallMontageTemplateDialog();

  m_actionInformer = new TVarneloActionInformer;
  SetActionInformer(m_actionInformer);
  SetNumTempFolders(1);
  RegisterProgramActionSeeds();

  GetDisplayNotifier().Subscribe(this, kDisplayRate);

  QPixmapCache::setCacheLimit(kPixmapCacheLimitKb);
  connect(this, SIGNAL(SignalAboutToQuit_0()), this, SLOT(_AboutToQuitGui()));
  setQuitOnLastWindowClosed(false);

  QSettings& settings = GetAppSettings().GetSettings();
  g_startupSwitches.noExchange = settings.value(QStringLiteral("NoExchange"), false).toBool();
  g_startupSwitches.kestroInitLatency = settings.value(QStringLiteral("KestroInitLatency"), 200).toInt();
  g_startupSwitches.sampleRateAction = settings.value(QStringLiteral("SampleRateAction"), 0).toInt();
  // The connection settings take the action over at every restore.
  g_startupSampleRateAction = g_startupSwitches.sampleRateAction;
  g_isApplicationShuttingDown = []
  {
    auto* application = dynamic_cast<TVarneloApplication*>(QCoreApplication::instance());
    return application && application->IsQuitting();
  };
  // The edits know no application: a changed audio clipboard reaches the actions through its signal.
  g_audioClipboardUpdated = []
  {
    if (g_varneloApplication)
      emit g_varneloApplication->SignalUpdatedAudioClipboard();
  };
  // The scan knows no application: the plug-in menus hear of a changed organisation through its signal.
  g_pluginOrganizationUpdated = []
  {
    if (g_varneloApplication)
      emit g_varneloApplication->SignalUpdatedPluginOrganization();
  };
  g_montageClipboardEvent = []
  {
    if (g_varneloApplication)
      emit g_varneloApplication->SignalMontageClipboardEvent();
  };
  g_startupSwitches.plugScan = settings.value(QStringLiteral("PlugScan"), 0).toInt();
  g_pluginScanMode = g_startupSwitches.plugScan;
  g_developerUi = settings.value(QStringLiteral("DeveloperUi"), false).toBool();

  LoadAppDiagnosticFlags(settings);
  LogDiagnosticsSummary();

  connect(&GetDocManager(), &TDocManager::SignalDestroyedDocument, this,
          &TVarneloApplication::_CleanupOnDocDestruction);
  // The signalers follow the view the project makes active.
  GetProject().SetViewActivationHandler([this](TView* view) { ActivateView(view); });
  // The views follow the styles through the wave editor's signals, which know no application.
  connect(this, &TVarneloApplication::SignalUpdatedWaveStyle, &GetWaveStyleSignals(),
          &TWaveStyleSignals::SignalUpdatedWaveStyle);
  connect(this, &TVarneloApplication::SignalUpdatedWaveStyleCondition, &GetWaveStyleSignals(),
          &TWaveStyleSignals::SignalUpdatedWaveStyleCondition);

  // The style signals of the preferences are the application's.
  connect(&StyleSignals(), &TStyleSignals::SignalUpdatedWaveStyle, this,
          &TVarneloApplication::SignalUpdatedWaveStyle);
  connect(&StyleSignals(), &TStyleSignals::SignalUpdatedWaveStyleCondition, this,
          &TVarneloApplication::SignalUpdatedWaveStyleCondition);
  connect(&StyleSignals(), &TStyleSignals::SignalUpdatedMontageColors, this,
          &TVarneloApplication::SignalUpdatedMontageColors);

  // The history is the application's, whether or not a playback queue runs: the Master Section
  // records its insertions into it and the plug-in menus read it.
  TMasterSection::SetPluginHistoryRecorder(
      [this](QByteArray const& key, int context)
      { m_pluginHistorian.AddPlugin(key, static_cast<EPluginContext>(context)); });
  TMasterSection::SetPluginHistoryReader([this](int context)
                                         { return m_pluginHistorian.GetRecentPlugins(context); });

  qRegisterMetaType<frame_t>("frame_t");
  qRegisterMetaType<EChange>("EChange");
  qRegisterMetaType<TPluginReportMap>("TPluginReportMap");
}

TVarneloApplication::~TVarneloApplication()
{
  {
    TScopedLoggingInfo const scope(LogQuitting(), "~TVarneloApplication");
  }
  SetCommonTexts(nullptr);
  RemovePluginFramework();
  // The actions have the application as their Qt parent, which deletes them.
  m_applicationActions.clear();
  // Normally gone with PreDtorDeinit; not when a start-up ended early.
  ReleaseActionInformer();
  GetDisplayNotifier().Unsubscribe(this, kDisplayRate);
  GetProject().SetViewActivationHandler(nullptr);
  if (GetWorkspaceApplication() == this)
    SetWorkspaceApplication(nullptr);
  if (g_varneloApplication == this)
    g_varneloApplication = nullptr;
  g_audioClipboardUpdated = nullptr;
  g_pluginOrganizationUpdated = nullptr;
  g_montageClipboardEvent = nullptr;
}

void TVarneloApplication::InstallTranslators()
{
  QLocale const locale = GetDesiredLocale();
  // The C locale has no language of its own: its texts are the source texts, English.
  bool const english = locale.language() == QLocale::English || locale.language() == QLocale::C;
  QString const folder = TFileName::CreateApplicationRelative("Translations").qString();

  // A missing translation file leaves the texts untranslated.
  auto* translator = new TVarneloTranslator(this, english);
  translator->load(QStringLiteral("app_") + locale.name(), folder);
  installTranslator(translator);

  if (!english && (!GetSecondTranslator() || GetSecondTranslator()->isEmpty()))
  {
    auto* qtTranslator = new TTranslator(this, false);
    qtTranslator->load(QStringLiteral("qt_") + locale.name(), folder);
    installTranslator(qtTranslator);
    SetSecondTranslator(qtTranslator);
  }
}

void TVarneloApplication::RegisterProgramActionSeeds()
{
  RegisterProgramActionSeedTables();
}

void TVarneloApplication::RegisterProgramMenuSeeds()
{
  RegisterProgramMenuSeedTables();
}

void TVarneloApplication::PostCtorInit()
{
  TPlaybackEngine::SetProcessEngine(TPlaybackEngine::GetLoadedObject());
  TGuiApplication::PostCtorInit();
  // Settings that could not be read ran no reader of the themes: the styles still exist.
  EnsureStylesLoaded();
  if (HasGui())
    RegisterProgramMenuSeeds();
  // A run without a window can end at once (the built-in tests end the process inside QTest): no
  // task of the thread pool may still be running then, so it removes them itself.
  if (HasGui())
    StartRemovingOldUploadDescriptions();
  else
    RemoveOldUploadDescriptions();
  LoadFioPlugins();
  // The built-in codec modules, after the loaded ones, in the order they are probed.
  RegisterBuiltInCodecModules();
  if (HasGui())
  {
    InstallCodecDialogs();
    InstallSaveAudioFileAsDialog();
  }
  BuildOpenableExtensions();
  GetDocManager().GetKindNames().append(QByteArrayLiteral("Wave"));
  SetAssistant(new TAssistant(QStringLiteral("Tolvarine"), QStringLiteral("Varnelo-Bavo"),
                              QStringLiteral("3"), QStringLiteral("Varnelo-Bavo-3"),
                              QStringLiteral("Varnelo Bavo 3"),
                              QStringLiteral("Varnelo Bavo 3 Quick Start Guide")));
  if (g_playbackEngine)
  {
    connect(g_playbackEngine, SIGNAL(SignalProblemMaybeDoReset()), this, SLOT(_PlaybackProblemMaybeDoReset()),
            Qt::QueuedConnection);
    // The remote devices of the context "Global" show the transport state.
    connect(g_playbackEngine, SIGNAL(SignalPlayStopChange(bool)), this, SLOT(_PlayStopChange(bool)),
            Qt::QueuedConnection);
    // Playback's reports reach the user from the main thread.
    SetPlaybackWarningHandler([](QString const& text) { ExclamMessage(text); });
    g_postAudioConnectionConfigWarning = []
    {
      if (g_varneloApplication)
        g_varneloApplication->PostAudioConnectionConfigWarning();
    };
  }
  // The Master Section volume has no editor: opening one explains the faders instead.
  SetMasterVolumeInfoMessage([](QString const& text) { InfoMessage(text); });
  // A found peak value is shown as information.
  SetPeakValueMessage([](QString const& text) { InfoMessage(text); });
  if (HasGui())
  {
    InstallWelcomeSound();
    BuildApplicationActions();
    // Long work on the main thread shows its progress, keeps the windows painted and can be cancelled.
    m_progressDisplay = std::make_unique<TProgressWindowDisplay>();
    TScopedProgressBar::InstallDisplay(m_progressDisplay.get());
  }
  StartSequencerExchange();
}

// The user's copy of the welcome sound follows the factory copy; a failure is ignored.
void TVarneloApplication::InstallWelcomeSound()
{
  TFileName const user = GetSettingFile("Audio/Welcome.wav", ESettingScopeActive);
  TFileName const factory = GetSettingFile("Audio/Welcome.wav", ESettingScopeFactory);
  if (user.IsEmpty() || factory.IsEmpty() || !TFile::Exist(factory))
    return;
  QDateTime const factoryTime = TFile::GetModifDateTime(factory);
  if (TFile::Exist(user) && TFile::GetSize(user, ENoException) == TFile::GetSize(factory, ENoException) &&
      TFile::GetModifDateTime(user) == factoryTime)
    return;
  if (!TFile::EnsurePath(user.GetPath(), ENoException))
    return;
  if (TFile::Copy(factory, user, TFile::EDeleteReadOnlyToo, ENoException))
    // The copy carries the factory time, so that the next start finds it current.
    TFile::SetDateTime(user, nullptr, nullptr, &factoryTime);
  // Peak, marker and view files of the old sound no longer match.
  for (char const* extension : {".gpk", ".mpk", ".mrk", ".vs"})
    TFile::Delete(TFileName(user.qString() + QLatin1String(extension)), ENoException,
                  TFile::EDeleteReadOnlyToo);
}

void TVarneloApplication::PreDtorDeinit()
{
  TScopedLoggingInfo const scope(LogQuitting(), "TVarneloApplication::PreDtorDeinit");

  ProcessEventsOnce();
  LogStep("PreDtorDeinit 2");
  LogStep("PreDtorDeinit 3");

  ClearMontageClipboard();
  LogStep("PreDtorDeinit 4");

  GetDocManager().DeleteCondemned();
  DeleteAudioFilesMarkedForDeletion();
  ProcessEventsOnce();
  LogStep("PreDtorDeinit 5");

  EndRemoteControlSupport();
  EndMidi();
  LogStep("PreDtorDeinit 6");

  if (g_audioClipboard)
  {
    FreeAudioClipboard();
    DeleteAudioFilesMarkedForDeletion();
  }
  LogStep("PreDtorDeinit 7");

  EndFioPlugins();
  UnloadOggVorbisLibraries();
  EndFlacLibrary();
  LogStep("PreDtorDeinit 8");
  LogStep("PreDtorDeinit 9");

  DeleteKestroEngine();
  LogStep("PreDtorDeinit 10");

  DeleteRecordDialog();
  LogStep("PreDtorDeinit 11");

  UploadLogout();
  DeleteSharedFileBrowser();
  LogStep("PreDtorDeinit 12");

  if (m_progressDisplay)
  {
    TScopedProgressBar::InstallDisplay(nullptr);
    m_progressDisplay.reset();
  }
  TGuiApplication::PreDtorDeinit();
  ReleaseMasterSection();
  LogStep("PreDtorDeinit 13");

  WriteFileInfoCache(true);
  GetDisplayNotifier().Unsubscribe(this, kDisplayRate);

  ReleaseActionInformer();
  g_appDeinitialized = true;

  EndPlaybackCommandThread();
  CleanupVstDlls();
}

void TVarneloApplication::ReleaseActionInformer()
{
  if (GetActionInformer() == m_actionInformer)
    SetActionInformer(nullptr);
  delete m_actionInformer;
  m_actionInformer = nullptr;
}

void TVarneloApplication::customEvent(QEvent* event)
{
  if (event->type() == EvAudioFileToDelete())
  {
    event->accept();
    DeleteAudioFilesMarkedForDeletion();
    return;
  }
  TGuiApplication::customEvent(event);
}

void TVarneloApplication::FillSettingsLocations(QStringList& names, QStringList& folders,
                                                QStringList& descriptions)
{
  AppendSettingsLocations(names, folders, descriptions, GetAppSettings().GetSettings().fileName(),
                          GetAssistant());
}

void TVarneloApplication::SaveDiagnosticSwitches()
{
  SaveAllDiagnosticSwitches(GetAppSettings().GetSettings());
}

TFileName TVarneloApplication::GetMementoFolderOf(QByteArray const& kind, TFileName const& fileName) const
{
  return MementoFolderOfKind(kind, fileName);
}

bool TVarneloApplication::SavesViewMemento(TDocument const* document) const
{
  return KeepsViewMementoOf(document);
}

void TVarneloApplication::CopyOldVersionSettings(TFileName const& oldFolder, TFileName const& newFolder)
{
  CopyOldVersionSettingsFiles(oldFolder, newFolder);
}

QString TVarneloApplication::GetLegacyScopeName(int scope) const
{
  return LegacyScopeNameOf(scope);
}

void TVarneloApplication::OnActivationChanged(bool active)
{
  TGuiApplication::OnActivationChanged(active);
  if (!active)
    OptionallyReleaseAudioDevice(false);
}

void TVarneloApplication::QuitApplication()
{
  _Quit();
}

void TVarneloApplication::StopAllActivities()
{
  StopPlayback();
  StopAndCloseRecordDialog();
}

void TVarneloApplication::CreateMainWindow()
{
  CreateMasterSection();
  if (g_masterSection && g_masterSection->GetPlaybackQueue())
  {
    // With the device rate the resampler follows every new audio connection.
    connect(this, &TVarneloApplication::SignalAudioStreamingConfig, g_masterSection,
            &TMasterSection::OnAudioConnectionChanged, Qt::UniqueConnection);
    TMasterSection::SetLayoutRestoreQuery([this] { return StartupOrRestoringGeneralWindowLayout(); });
  }
  TGuiApplication::CreateMainWindow();
}

void TVarneloApplication::MasterSectionWindowCreated(QWidget*)
{
  emit SignalMasterSectionCreated();
}

void TVarneloApplication::_AboutToQuitGui()
{
  // The plug-in menus go before their parent windows and the application.
  MasterSection::ReleasePluginMenuBuilder();
}

void TVarneloApplication::_InstantiateMontageEffects(QByteArray const& documentId)
{
  QUuid const id = QUuid::fromRfc4122(documentId);
  for (TDocument* document : GetDocManager().GetDocuments())
  {
    if (document->GetId() != id)
      continue;
    if (auto* montage = qobject_cast<TMontage*>(document); montage && !montage->AreEffectsInstantiated())
      montage->_InstantiateEffects(true);
    return;
  }
}

void TVarneloApplication::_PlaybackProblemMaybeDoReset()
{
  qCInfo(LogAudioStreaming()) << "PlaybackProblemMaybeDoReset";
  QTimer::singleShot(kProblemResetDelayMs, this, &TVarneloApplication::_PlaybackProblemMaybeDoResetEx);
}

void TVarneloApplication::_PlaybackProblemMaybeDoResetEx()
{
  qCInfo(LogAudioStreaming()) << "PlaybackProblemMaybeDoResetEx";
  if (g_playbackProblemTimeStamp.load() != 0)
    g_playbackProblemTimeStamp.exchange(0);
}

void TVarneloApplication::_CleanupOnDocDestruction(TDocument& document)
{
  if (!m_sequencerDocumentId.isNull() && document.GetId() == m_sequencerDocumentId)
    m_sequencerDocumentId = QUuid();
}

void TVarneloApplication::_StopAnyIoStreaming()
{
  qCInfo(LogAudioStreaming()) << "_StopAnyIoStreaming";
  StopPlayback();
  CloseRecordDialog();
}

void TVarneloApplication::_PlayStopChange(bool)
{
  g_remoteControlManager.UpdateGlobalContext();
}

QWidget* TVarneloApplication::GetWidgetForScreenCapture() const
{
  if (QWidget* const framework = TGuiApplication::GetWidgetForScreenCapture())
    return framework;
  return ::GetWidgetForScreenCapture();
}
