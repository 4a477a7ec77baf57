#include "platform/ambrel/TApplication.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/ProcessMode.h"
#include "platform/ambrel/ActionSeeds.h"
#include "platform/ambrel/AmbrelActions.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/ApplicationEvents.h"
#include "platform/ambrel/CommandLineText.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TAmbrelText.h"
#include "platform/ambrel/TAppMainWindow.h"
#include "platform/ambrel/TAppSettings.h"
#include "platform/ambrel/TAssistant.h"
#include "platform/ambrel/TDisplayNotifier.h"
#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TProject.h"
#include "platform/ambrel/TSingleInstance.h"
#include "platform/ambrel/TTranslator.h"
#include "platform/ambrel/TempFolders.h"

#include <QAbstractEventDispatcher>
#include <QDir>
#include <QLocale>
#include <QLoggingCategory>
#include <QSettings>
#include <QThread>
#include <QTimer>
#include <QWidget>

TApplication* g_app = nullptr;
int g_commandLineStartupSetup = 0;

namespace
{
int const kRegularTaskMs = 100;
int const kEverySecondMs = 1000;
// How often a quit asked before the event loop runs looks again.
int const kQuitRetryMs = 10;

// A process without a display still starts, on the offscreen platform.
int& ChoosePlatform(int& argc)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  return argc;
}

void (*s_loggingRulesCallback)() = nullptr;

// The early logging settings are in; the framework's switches follow them, then the program's rules.
void AfterEarlyLoggingSettings()
{
  if (g_app)
    LoadAmbrelDiagnosticFlags(g_app->GetAppSettings().GetSettings());
  if (s_loggingRulesCallback)
    s_loggingRulesCallback();
}

// Older versions kept their settings in a folder of their own name beside ours.
TFileName OldVersionFolder(QString const& name)
{
  return TFileName(TAppSettings::GetRootPath(ESettingScopeActive).GetPath(), name);
}
} // namespace

TApplication::TApplication(TApplicationId const& id, int& argc, char** argv)
    : QApplication(ChoosePlatform(argc), argv), m_id(id), m_locale(QLocale::system()),
      m_settings(std::make_unique<TAppSettings>()), m_docManager(std::make_unique<TDocManager>()),
      m_displayNotifier(std::make_unique<TDisplayNotifier>()),
      m_singleInstance(std::make_unique<TSingleInstance>(id.instanceId))
{
  g_app = this;
  SetApplicationDocManager(m_docManager.get());
  TDisplayNotifier::SetApplicationNotifier(m_displayNotifier.get());
  RegisterActionSeeds(g_ambrelActionSeeds);
  setApplicationName(id.productName);
  setApplicationDisplayName(id.displayName);
  setOrganizationName(id.makerName);
  setOrganizationDomain(id.makerWebHost);
  TAmbrelText::SetApplicationName(id.displayName);
  InstallFactoryFolder();
  InstallCoreMessageCallbacks();

  s_loggingRulesCallback = id.loggingRulesCallback;
  LoadCoreEarlyLoggingSettings(m_settings->GetSettings(), AfterEarlyLoggingSettings);
  // Clears the flag, so that a run that dies before its start-up ends leaves it clear.
  ReadApplicationRunOnceOk();

  connect(m_singleInstance.get(), &TSingleInstance::SignalMessageReceived, this,
          &TApplication::OnMessageFromOtherInstance);
  connect(this, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) { OnActivationChanged(state == Qt::ApplicationActive); });

  m_regularTimer = new QTimer(this);
  m_regularTimer->setInterval(kRegularTaskMs);
  connect(m_regularTimer, &QTimer::timeout, this, [this] { DoRegularTasks(); });
  m_regularTimer->start();
  m_secondTimer = new QTimer(this);
  m_secondTimer->setInterval(kEverySecondMs);
  connect(m_secondTimer, &QTimer::timeout, this, [this] { DoEverySecond(); });
  m_secondTimer->start();
}

TApplication::~TApplication()
{
  if (m_runOnceOkWriter.joinable())
    m_runOnceOkWriter.join();
  RemoveCoreMessageCallbacks();
  s_loggingRulesCallback = nullptr;
  ClearSeedTables();
  m_singleInstance.reset();
  if (GetApplicationDocManager() == m_docManager.get())
    SetApplicationDocManager(nullptr);
  m_docManager.reset();
  if (g_app == this)
    g_app = nullptr;
}

void TApplication::SetIrreversiblyQuitting()
{
  AnnounceQuitting();
}

void TApplication::AnnounceQuitting()
{
  if (m_quitting)
    return;
  m_quitting = true;
  m_regularTimer->stop();
  m_secondTimer->stop();
  emit SignalAboutToQuit_0();
  emit SignalAboutToQuit_1();
}

void TApplication::SetSecondTranslator(TTranslator* translator)
{
  if (translator && translator->parent() != this)
    translator->setParent(this);
  m_secondTranslator = translator;
}

void TApplication::SetAssistant(TAssistant* assistant)
{
  m_assistant.reset(assistant);
}

void TApplication::RegisterActionSeeds(TActionSeed const* table)
{
  RegisterActionSeedTable(table);
}

void TApplication::PossiblyImportOldAppSettings(QStringList const& oldVersions)
{
  TFileName const newFolder = TAppSettings::GetRootPath(ESettingScopeActive);
  if (TFile::Exist(GetSettingFile("Preferences/General.dat", ESettingScopeActive)))
    return;
  for (QString const& name : oldVersions)
  {
    TFileName const oldFolder = OldVersionFolder(name);
    if (name.isEmpty() || !TFile::IsFolder(oldFolder) || QDir(oldFolder.qString()).isEmpty())
      continue;
    qCInfo(LogStartup()).noquote() << "Settings of an older version found in" << oldFolder.qString();
    QString const question =
        tr("The settings of %1 were found. Do you want to use them in $APP_NAME$?").arg(name);
    if (YesNoCancel(question, EAnswerYes) == EAnswerYes && TFile::EnsurePath(newFolder, ENoException))
    {
      qCInfo(LogStartup()).noquote() << "Importing the settings of" << name;
      CopyOldVersionSettings(oldFolder, newFolder);
    }
    return;
  }
}

bool TApplication::CallSlotAsync(char const* slot, int delayMs)
{
  return ::CallSlotAsync(this, slot, delayMs);
}

void TApplication::PostWarning(QString const& text)
{
  QMetaObject::invokeMethod(
      this, [text] { ExclamMessage(text); }, Qt::QueuedConnection);
}

void TApplication::NotifySavedFiles(TFileNameList const& files)
{
  emit SignalSavedFiles(files.ToQStringList());
}

void TApplication::AddCommandLineItem(QString const& item)
{
  m_pendingCommandLine = AppendCommandLineItem(m_pendingCommandLine, item);
}

bool TApplication::CanQuitCurrentActivities(bool)
{
  return true;
}

void TApplication::StopAllActivities() {}

void TApplication::CopyOldVersionSettings(TFileName const&, TFileName const&) {}

QString TApplication::GetLegacyScopeName(int) const
{
  return QString();
}

void TApplication::QuitApplication()
{
  _Quit();
}

void TApplication::DoRegularTasks() {}

void TApplication::BeginBeat(int beatMs)
{
  if (m_quitting || beatMs <= 0 || kRegularTaskMs % beatMs != 0 || m_beatMs != 0)
    return;
  m_beatMs = beatMs;
  m_beatCount = 0;
  m_regularTimer->stop();
  m_secondTimer->stop();
  m_displayNotifier->SetBeat(beatMs);
  // Every event loop pass of this thread, nested ones too, begins with one of these signals.
  if (QAbstractEventDispatcher* const dispatcher = QAbstractEventDispatcher::instance(thread());
      dispatcher && !m_watchingEventLoop)
  {
    m_watchingEventLoop = true;
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TApplication::OnEventLoopPass);
    connect(dispatcher, &QAbstractEventDispatcher::awake, this, &TApplication::OnEventLoopPass);
  }
}

void TApplication::RearmBeatTimer() {}

void TApplication::OnEventLoopPass()
{
  // A task entered an event loop of its own: the beat goes on there on a timer started anew.
  if (!m_taskHoldsBeatTimer)
    return;
  m_taskHoldsBeatTimer = false;
  RearmBeatTimer();
}

void TApplication::EndBeat()
{
  if (m_beatMs == 0)
    return;
  m_beatMs = 0;
  m_displayNotifier->SetBeat(0);
  if (m_quitting)
    return;
  m_regularTimer->start();
  m_secondTimer->start();
}

void TApplication::Beat()
{
  if (m_beatMs == 0)
    return;
  m_displayNotifier->Beat();
  if (m_quitting)
    return;
  ++m_beatCount;
  bool const regular = m_beatCount % (kRegularTaskMs / m_beatMs) == 0;
  bool const second = m_beatCount * m_beatMs >= kEverySecondMs;
  if (second)
    m_beatCount = 0;
  if (regular)
    RunBeatTask(&TApplication::m_regularTasksRunning, &TApplication::DoRegularTasks);
  if (second && !m_quitting)
    RunBeatTask(&TApplication::m_everySecondRunning, &TApplication::DoEverySecond);
}

void TApplication::RunBeatTask(bool TApplication::*running, void (TApplication::*task)())
{
  // Called, not queued: a queued call cost every tenth beat a pass of the event loop of its own. A
  // task that opens a dialog still does not hold the beat, which goes on ticking in the dialog's
  // loop (OnEventLoopPass).
  if (this->*running)
    return;
  this->*running = true;
  bool const held = m_taskHoldsBeatTimer;
  m_taskHoldsBeatTimer = true;
  (this->*task)();
  m_taskHoldsBeatTimer = held;
  this->*running = false;
}

void TApplication::DoEverySecond() {}

void TApplication::PlayAlarmAfterTask(int, bool) {}

bool TApplication::AreOverlappingContexts(int a, int b) const
{
  return a != 0 && a == b;
}

void TApplication::OnActivationChanged(bool) {}

int TApplication::ProcessCommandLineTokens(QStringList const& tokens)
{
  qCInfo(LogCommandLine()).noquote() << "Command line tokens:" << tokens.join(QStringLiteral(", "));
  return 0;
}

void TApplication::_Quit()
{
  Quit(true);
}

void TApplication::Quit(bool askDocuments)
{
  if (m_quitting)
    return;
  // A second request while the first one's question is open waits for that answer.
  if (m_askingToQuit)
    return;
  if (!CanQuitCurrentActivities(true))
  {
    qCInfo(LogQuitting()) << "Quit refused by the current activities";
    return;
  }
  // Quitting ends every document: a changed one asks first, as closing the main window does. Without
  // a user interface nobody could answer.
  if (askDocuments && !m_backgroundMode)
  {
    m_askingToQuit = true;
    bool const agreed = GetProject().CanCloseAllDocuments(TAppMainWindow::GetAppMainWindow());
    m_askingToQuit = false;
    if (!agreed || m_quitting)
    {
      if (!agreed)
        qCInfo(LogQuitting()) << "Quit refused by a document";
      return;
    }
  }
  qCInfo(LogQuitting()) << "Quitting";
  AnnounceQuitting();
  StopAllActivities();
  ExitWhenLoopRuns();
}

// exit() before exec() would be forgotten: exec() starts afresh.
void TApplication::ExitWhenLoopRuns()
{
  if (QThread::currentThread()->loopLevel() > 0)
    exit(0);
  else
    QTimer::singleShot(kQuitRetryMs, this, [this] { ExitWhenLoopRuns(); });
}

void TApplication::_LastWindowClosed()
{
  // Closing the main window asked its documents already.
  Quit(false);
}

int TApplication::_ProcessPendingCommandLine()
{
  QStringList const tokens = SplitCommandLineText(m_pendingCommandLine);
  m_pendingCommandLine.clear();
  return ProcessCommandLineTokens(tokens);
}

void TApplication::_WriteLog(QString const& text)
{
  qInfo().noquote() << text;
}

// A later launch handed its command line over: a normal pass here, and the window comes forward.
void TApplication::OnMessageFromOtherInstance(QString const& message)
{
  qCInfo(LogCommandLine()).noquote() << "Message from another instance:" << message;
  for (QString const& item : SplitCommandLineText(message))
    AddCommandLineItem(item);
  // Before the window is up the normal pass of the start-up takes it with its own.
  if (!m_commandLineReady)
    return;
  _ProcessPendingCommandLine();
  if (QWidget* window = activeWindow())
  {
    window->raise();
    window->activateWindow();
    return;
  }
  for (QWidget* widget : topLevelWidgets())
    if (widget->isVisible() && !widget->isModal() && widget->isWindow())
    {
      widget->raise();
      widget->activateWindow();
      return;
    }
}

void TApplication::FillSettingsLocations(QStringList&, QStringList&, QStringList&) {}

void TApplication::SaveDiagnosticSwitches() {}

void TApplication::UpdateLoggingRules()
{
  if (s_loggingRulesCallback)
    s_loggingRulesCallback();
}

int TApplication::GetDesiredLanguage()
{
  if (!g_app)
    return QLocale::English;
  return g_app->GetAppSettings()
      .GetSettings()
      .value(QStringLiteral("DesiredLanguage"), int(QLocale::English))
      .toInt();
}

QString TApplication::GetLanguageSymbol(int language, bool shortForm)
{
  QString const name = QLocale(QLocale::Language(language)).name();
  return shortForm ? name.section(QLatin1Char('_'), 0, 0) : name;
}

void TApplication::SaveDesiredLanguage(int language)
{
  if (g_app)
    g_app->GetAppSettings().GetSettings().setValue(QStringLiteral("DesiredLanguage"), language);
}

TFileName TApplication::GetCommonTempPath()
{
  return ::GetCommonTempPath();
}

bool TApplication::IsTranslatedUi()
{
  return GetDesiredLanguage() != QLocale::English;
}

namespace
{
char const kRunOnceOkSetting[] = "ApplicationRunOnceOk";
} // namespace

void TApplication::SetApplicationRunOnceOk()
{
  QSettings& settings = m_settings->GetSettings();
  settings.setValue(QLatin1String(kRunOnceOkSetting), true);
  if (m_runOnceOkWriter.joinable())
    m_runOnceOkWriter.join();
  // Written at once: the point is to know it after a crash. Writing locks the file and syncs it to
  // the disk, which the start need not wait for: a settings object of the writer's own shares the
  // file's pending changes with the main thread's, and Qt guards that sharing.
  m_runOnceOkWriter = std::thread(
      [name = settings.fileName(), format = settings.format()]
      {
        QSettings file(name, format);
        file.sync();
      });
}

bool TApplication::ReadApplicationRunOnceOk()
{
  QSettings& settings = m_settings->GetSettings();
  bool const ok = settings.value(QLatin1String(kRunOnceOkSetting), false).toBool();
  settings.remove(QLatin1String(kRunOnceOkSetting));
  settings.sync();
  return ok;
}
