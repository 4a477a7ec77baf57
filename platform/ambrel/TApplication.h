// TApplication: the framework's application base (a QApplication): identity, settings root and
// start-up switches, document manager, display notifier, single-instance channel, the pending
// command line, the quitting state and the hooks an application overrides. One per process, built
// and used on the main thread; g_app points to it while it exists.
#pragma once

#include "platform/ambrel/GuiPresence.h"
#include "platform/ambrel/TApplicationId.h"

#include <QApplication>
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>
#include <thread>

class QTimer;
class TActionInformer;
class TAppSettings;
class TAssistant;
class TDisplayNotifier;
class TDocManager;
class TFileName;
class TFileNameList;
class TSingleInstance;
class TTranslator;
// The action and menu tables of the program; the framework keeps them as they are given.
struct TActionSeed;

class TApplication : public QApplication
{
  Q_OBJECT

public:
  // Without a display (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM) the offscreen platform is
  // chosen, so that a headless run starts. Opens the start-up switches, reads the early logging
  // settings and installs the core library's message callbacks and factory folder.
  TApplication(TApplicationId const& id, int& argc, char** argv);
  ~TApplication() override;

  TApplicationId const& GetApplicationId() const { return m_id; }
  QLocale GetDesiredLocale() const { return m_locale; }
  TAppSettings& GetAppSettings() { return *m_settings; }
  TDocManager& GetDocManager() { return *m_docManager; }
  TDisplayNotifier& GetDisplayNotifier() { return *m_displayNotifier; }
  // Keyed by the identity's instance id.
  TSingleInstance& GetSingleInstance() { return *m_singleInstance; }

  // Quitting: set once the quit is under way (by _Quit or SetIrreversiblyQuitting), never cleared;
  // SignalAboutToQuit_0 is emitted when it is set.
  bool IsQuitting() const { return m_quitting; }
  void SetIrreversiblyQuitting();

  // The process has no user interface or runs in the background.
  bool IsBackgroundMode() const { return m_backgroundMode; }
  void SetBackgroundMode(bool on) { m_backgroundMode = on; }

  // Suffix of the edition in resource names ("-bavo").
  void SetEditionSuffix(QByteArray const& suffix) { m_editionSuffix = suffix; }

  // The translator of Qt's own texts; the application takes it over (Qt parent) when it sets one.
  TTranslator* GetSecondTranslator() const { return m_secondTranslator; }
  void SetSecondTranslator(TTranslator* translator);

  // Owned by the application, which deletes it; the framework only points to it.
  TActionInformer* GetActionInformer() const { return m_actionInformer; }
  void SetActionInformer(TActionInformer* informer) { m_actionInformer = informer; }

  // The help assistant; owned by the framework from here on (a previous one is deleted).
  TAssistant* GetAssistant() const { return m_assistant.get(); }
  void SetAssistant(TAssistant* assistant);

  int GetNumTempFolders() const { return m_numTempFolders; }
  void SetNumTempFolders(int count) { m_numTempFolders = count; }

  // The tables stay the caller's; they must live as long as the application. The framework's own
  // action table is registered first, by the constructor; the seed index forgets all tables when the
  // application goes.
  void RegisterActionSeeds(TActionSeed const* table);

  // Offers, once, to import the settings of an older version: when this version has no
  // "Preferences/General.dat" yet and a folder named after one of the old versions (newest first)
  // exists beside the active root, the user is asked, and CopyOldVersionSettings runs on yes.
  void PossiblyImportOldAppSettings(QStringList const& oldVersions);

  // CallSlotAsync on the application object.
  bool CallSlotAsync(char const* slot, int delayMs = 0);
  // A warning shown later, by the main thread's event loop (ExclamMessage); callable from any thread,
  // which never waits for the user.
  void PostWarning(QString const& text);

  // Tells who listens (SignalSavedFiles) that files were written.
  void NotifySavedFiles(TFileNameList const& files);
  // A document took a file (open flags 0x08), let go of it (0x08, or 0x18 for one it wrote), or
  // renamed it.
  // The documents (below the widget side) reach these by name.
  Q_INVOKABLE void NotifyOpenedFile(QString const& path, int openFlags)
  {
    emit SignalOpenedFile(path, openFlags);
  }
  Q_INVOKABLE void NotifyClosedFile(QString const& path, int openFlags)
  {
    emit SignalClosedFile(path, openFlags);
  }
  Q_INVOKABLE void NotifyRenamedFile(QString const& newPath) { emit SignalRenamedFile(newPath); }

  // The pending command line: items appended one by one, processed by _ProcessPendingCommandLine.
  void AddCommandLineItem(QString const& item);
  QString GetPendingCommandLine() const { return m_pendingCommandLine; }
  void SetPendingCommandLine(QString const& line) { m_pendingCommandLine = line; }
  // True only while the early pass of the start-up command line runs (before the main window).
  bool IsEarlyCommandLinePass() const { return m_earlyCommandLinePass; }
  void SetEarlyCommandLinePass(bool on) { m_earlyCommandLinePass = on; }
  // Until the window is up, a command line handed over by a later launch only joins the pending one.
  bool IsCommandLineReady() const { return m_commandLineReady; }
  void SetCommandLineReady(bool ready) { m_commandLineReady = ready; }
  // A later launch without arguments asks whether to start a second instance (on by default); the
  // user said yes.
  bool AsksAboutSecondInstance() const { return m_asksAboutSecondInstance; }
  void SetSecondInstance(bool on) { m_secondInstance = on; }

  // Hooks. Defaults: quitting is allowed; the rest does nothing, answers false or an empty text.
  virtual bool CanQuitCurrentActivities(bool mayAskUser);
  virtual void StopAllActivities();
  virtual void CopyOldVersionSettings(TFileName const& oldFolder, TFileName const& newFolder);
  virtual QString GetLegacyScopeName(int scope) const;
  // Called by the framework's quit command; the default runs _Quit.
  virtual void QuitApplication();
  // The regular-task loop: DoRegularTasks every 100 ms, DoEverySecond every 1000 ms, while the
  // event loop runs and until quitting.
  virtual void DoRegularTasks();
  virtual void DoEverySecond();
  // A regular timer of the application's own can pace the regular tasks, the every-second tasks and
  // the display notifications, so that they run in its wakes instead of waking the thread apart:
  // from BeginBeat each Beat stands for beatMs (a divisor of 100 ms) and the framework's timers rest;
  // EndBeat gives them back (the task timers only until quitting). The tasks run inside Beat; one
  // that enters an event loop of its own (a dialog, a wait that processes events) calls
  // RearmBeatTimer first, since the timer that called Beat cannot fire again until its event returns.
  void BeginBeat(int beatMs);
  void Beat();
  void EndBeat();
  virtual void RearmBeatTimer();
  virtual void PlayAlarmAfterTask(int durationSeconds, bool blockedUser);
  // Action contexts that share shortcuts; the framework's own test: equal non-zero contexts.
  virtual bool AreOverlappingContexts(int a, int b) const;
  // The application became active (true) or inactive.
  virtual void OnActivationChanged(bool active);
  // The tokens of a command line (early pass, normal pass or forwarded text).
  virtual int ProcessCommandLineTokens(QStringList const& tokens);
  // The places where settings live, as the preferences list them (name, folder, description each).
  virtual void FillSettingsLocations(QStringList& names, QStringList& folders, QStringList& descriptions);
  // Keeps the diagnostic switches and codes in the start-up settings.
  virtual void SaveDiagnosticSwitches();
  // The program's logging rules follow the switches and the user's rule text again.
  void UpdateLoggingRules();

  // The language the user wants (a QLocale::Language; English by default), taking effect at the next
  // start; kept in the start-up settings.
  static int GetDesiredLanguage();
  static void SaveDesiredLanguage(int language);
  // The symbol of a language (a QLocale::Language): with shortForm its two-letter code ("en"), else
  // the code with the country of its usual locale ("en_US").
  static QString GetLanguageSymbol(int language, bool shortForm);
  // The user interface shows a translation rather than the texts as written.
  static bool IsTranslatedUi();
  // The common temporary folder (GetCommonTempPath of TempFolders.h, for headless callers).
  static TFileName GetCommonTempPath();

  // The run got as far as the end of its start-up (the main window stands). The flag is read and
  // cleared when the application starts (ReadApplicationRunOnceOk), so the next start knows whether
  // this run got there: a run that died before leaves it clear. The flag is written to the file on
  // a thread of its own, which the application object waits for when it goes.
  void SetApplicationRunOnceOk();
  // Reads the stored flag and clears it; what the constructor does.
  bool ReadApplicationRunOnceOk();

public slots:
  // Quits when CanQuitCurrentActivities(true) allows it and then every changed document of the
  // project agrees (its save question; not asked in background mode): sets the quitting flag, emits
  // SignalAboutToQuit_0, StopAllActivities, then ends the event loop (once it runs, when asked
  // before).
  void _Quit();
  // Qt's own quit on the last window is off; the framework quits here.
  void _LastWindowClosed();
  // Hands the tokens of the pending command line, which is emptied, to ProcessCommandLineTokens.
  int _ProcessPendingCommandLine();
  // Writes the text as an info line of the default category.
  virtual void _WriteLog(QString const& text);

signals:
  void SignalAboutToQuit_0();
  // Right after SignalAboutToQuit_0: listeners drop their connections and pending calls.
  void SignalAboutToQuit_1();
  void SignalSavedFiles(QStringList const& files);
  void SignalOpenedFile(QString const& path, int openFlags);
  void SignalClosedFile(QString const& path, int openFlags);
  void SignalRenamedFile(QString const& newPath);

private:
  void AnnounceQuitting();
  void Quit(bool askDocuments);
  void RunBeatTask(bool TApplication::*running, void (TApplication::*task)());
  void OnEventLoopPass();
  void ExitWhenLoopRuns();
  void OnMessageFromOtherInstance(QString const& message);

  TApplicationId m_id;
  QLocale m_locale;
  std::unique_ptr<TAppSettings> m_settings;
  std::unique_ptr<TDocManager> m_docManager;
  std::unique_ptr<TDisplayNotifier> m_displayNotifier;
  std::unique_ptr<TSingleInstance> m_singleInstance;
  std::unique_ptr<TAssistant> m_assistant;
  TTranslator* m_secondTranslator = nullptr;
  TActionInformer* m_actionInformer = nullptr;
  QTimer* m_regularTimer = nullptr;
  QTimer* m_secondTimer = nullptr;
  // While paced by the application's timer: the beat's length, the beats counted, and which tasks
  // run (a task that waits in a nested event loop is not started again, as with its own timer).
  int m_beatMs = 0;
  int m_beatCount = 0;
  bool m_regularTasksRunning = false;
  bool m_everySecondRunning = false;
  // A task runs inside the event of the timer that drives the beat now.
  bool m_taskHoldsBeatTimer = false;
  bool m_watchingEventLoop = false;
  QString m_pendingCommandLine;
  bool m_earlyCommandLinePass = false;
  bool m_commandLineReady = false;
  bool m_asksAboutSecondInstance = true;
  bool m_secondInstance = false;
  QByteArray m_editionSuffix;
  int m_numTempFolders = 0;
  bool m_quitting = false;
  bool m_askingToQuit = false;
  bool m_backgroundMode = false;
  std::thread m_runOnceOkWriter;
};

extern TApplication* g_app;

// The start-up layout that the command line asked for: 0 nothing, 4 the default general layout,
// 5 the factory general layout.
extern int g_commandLineStartupSetup;
