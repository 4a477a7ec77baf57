// TPluginSecureChecker: the questions the plug-in scan asks about one module, answered either by the
// separate checker program through four exchange files in "Cache/PluginLogs" (process mode, so that a
// module that crashes or hangs costs only that program) or by the module loaded here (in-process).
// Built, asked and destroyed on one thread; only RequestKill may come from another. A failed command
// throws TPluginCheckerFailure. The answer files are outside bytes: bounded and checked when read.
#pragma once

#include "core/files/TFileName.h"
#include "source/vst/VstModules.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <exception>
#include <memory>

class TCheckerProcess;

// A command that failed, or a checker program that did not start.
class TPluginCheckerFailure : public std::exception
{
public:
  char const* what() const noexcept override { return "plug-in checker failure"; }
};

// An answer body above this fails its command.
constexpr int kPluginCheckerAnswerLimit = 64 * 1024;
// Names, vendors, categories and ids taken from a module are cut to this many bytes.
constexpr int kPluginTextLimit = 127;

// The answer of a body: its lines (a UTF-8 mark at the start skipped, lines ended by LF or CR, blanks,
// tabs, CR and LF trimmed, empty lines dropped) joined with LF. False for a body above the limit or
// with a NUL byte inside a line.
bool ParsePluginCheckerAnswer(QByteArray const& body, QByteArray* answer);
// A text taken from a module: cut at its first NUL, at most kPluginTextLimit bytes (never inside a
// UTF-8 sequence), invalid UTF-8 replaced. Null for a null input.
QString BoundedPluginText(QByteArray const& bytes);
// The same bound for bytes kept as bytes (ids); invalid UTF-8 replaced.
QByteArray BoundedPluginBytes(QByteArray const& bytes);
// The whole answer as a base-10 integer; 0 when it is not one.
int PluginCheckerAnswerToInt(QByteArray const& answer);
// A "GetNextSubPlugin" answer: line 1 the result, then name, id and category when present (missing
// lines leave the outputs unchanged).
bool ParseSubPluginAnswer(QByteArray const& answer, QString* name, QByteArray* id, QString* category);

// Wakes a waiter as soon as a file of the exchange folder is written, created, moved in or removed
// (inotify), so that the host never sleeps a fixed period per command; without inotify every wait
// simply sleeps its bound. One thread per watch; the watches share the process's one inotify
// instance.
class TExchangeFolderWatch
{
public:
  explicit TExchangeFolderWatch(QString const& folder);
  ~TExchangeFolderWatch();
  TExchangeFolderWatch(TExchangeFolderWatch const&) = delete;
  TExchangeFolderWatch& operator=(TExchangeFolderWatch const&) = delete;

  // Returns after a change in the folder since the last call, or after at most milliseconds.
  void Wait(int milliseconds);

private:
  int m_fd = -1;
  int m_watch = -1;
};

class TPluginSecureChecker : public QObject
{
public:
  // internalName, when not empty, asks for in-process mode whatever processMode says. Process mode
  // starts the checker program and throws TPluginCheckerFailure when it does not start.
  TPluginSecureChecker(TFileName const& modulePath, bool processMode, QString const& internalName);
  ~TPluginSecureChecker() override;
  TPluginSecureChecker(TPluginSecureChecker const&) = delete;
  TPluginSecureChecker& operator=(TPluginSecureChecker const&) = delete;

  bool IsReallyPlugin();
  bool InitVstEffect();
  // Null when the module gave no text.
  QString VendorName();
  QString Category();
  int GetVstVersion();
  bool IsShell();
  bool GetNextSubPlugin(QString& name, QByteArray& id, QString& category);
  bool HasEditor();
  bool IsInstrument();
  bool OpenPlugin();
  bool CanRealTime();
  QByteArray GetPluginId();
  bool ClosePlugin();

  // Any thread: ends the current wait with a failure; the destructor kills the program.
  void RequestKill() { m_killRequest.exchange(1); }

  // Process mode: sends the command and reads its answer (the last answer is kept).
  void SendCommand(QByteArray const& command, bool quit = false);

  // The checker program: "varnelo-plugin-checker" beside the running executable, unless a test set
  // another (an empty path brings the default back).
  static QString GetCheckerProgram();
  static void SetCheckerProgram(QString const& path);
  // The exchange folder below the settings root.
  static TFileName GetExchangeFolder();
  // The program's arguments for the module: exchange folder, module path, mode.
  static QStringList CheckerArguments(QString const& folder, QString const& modulePath);

private:
  void WaitAnswer(bool quit);
  void ReadAnswer();
  void DeleteExchangeFiles();
  bool IsVst2() const;
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);

  TFileName m_answerBodyFile;
  TFileName m_answerReadyFile;
  TFileName m_requestBodyFile;
  TFileName m_requestReadyFile;
  TVstModule m_module;
  Tolvarine::Vst2::AEffect* m_effect = nullptr;
  bool m_processMode = false;
  int32_t m_nextSubPlugin = 0;
  std::unique_ptr<TCheckerProcess> m_process;
  std::unique_ptr<TExchangeFolderWatch> m_watch;
  QByteArray m_answer;
  QString m_modulePath;
  std::atomic<int> m_killRequest{0};
};
