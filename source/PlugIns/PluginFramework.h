// IPluginFramework: what the plug-in code needs of the application framework, as one interface, so
// that it stays headless. The application installs its own at start and removes it at its end;
// tests install a recording double. Until one is installed a headless default answers (no user
// interface, fixed answers, warnings logged). Yes/no questions go through the core library's
// message callbacks (MessYesNo), not through here. Calls are main-thread only unless marked.
#pragma once

#include "core/files/TFileName.h"

#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QThread;

// A progress window of ExecuteOnTrigger: its title, the text above its bar, at least this wide, and
// its top-left corner on the screen when placed (else where the window system puts it).
struct TTriggerWindow
{
  QString title;
  QString text;
  int minimumWidth = 0;
  bool placed = false;
  QPoint topLeft;
};

// What the trigger reports: the line below the bar (the current step), and done of total; busy shows
// a bar that moves without a count.
struct TTriggerProgress
{
  QString detail;
  int done = 0;
  int total = 0;
  bool busy = false;
};

class IPluginFramework
{
public:
  // Settings scopes of the settings root.
  static constexpr int kUserScope = 1001;
  static constexpr int kFactoryScope = 1003;
  // The error value a task's controller takes when it failed.
  static constexpr int kTaskError = 2;

  virtual ~IPluginFramework() = default;

  // A file below the settings root of the scope, and the root folder itself. Any thread.
  virtual TFileName GetSettingFile(QString const& relativePath, int scope) = 0;
  virtual TFileName GetSettingPath(int scope) = 0;

  // Any thread.
  virtual bool HasGui() = 0;
  virtual bool IsQuitting() = 0;
  // Runs the pending events once (user input stays queued).
  virtual void ProcessApplicationEvents() = 0;
  // Runs the events of the calling thread for the time, then returns (user input stays queued).
  virtual void WaitWhileProcessingApplicationEvents(int milliseconds) = 0;
  // The same wait, ended as soon as the thread has ended; at once when it has ended already.
  virtual void WaitForThreadWhileProcessingApplicationEvents(QThread* thread, int milliseconds) = 0;
  // A warning the user sees later, on the main thread; any thread, never waits.
  virtual void PostWarning(QString const& text) = 0;
  // The target's slot, called by name after the current event; false when it has none.
  virtual bool CallSlotAsync(QObject* target, char const* slot) = 0;

  // A question with the buttons given, left to right: the index of the one chosen.
  virtual int ChoiceMessage(QString const& text, QStringList const& buttons, int defaultButton) = 0;
  // A modal progress window, open until trigger (called every intervalMs) answers true; what the
  // trigger reports is shown.
  virtual void ExecuteOnTrigger(TTriggerWindow const& window, int intervalMs,
                                std::function<bool(TTriggerProgress& progress)> trigger) = 0;

  // The background task that follows the thread (by its unique id), if any; any thread.
  virtual bool HasTaskController(int threadId) = 0;
  // Marks the thread's task as failed (kTaskError) with the text; with firstErrorWins a task that
  // failed already keeps its first error. Any thread.
  virtual void SetTaskError(int threadId, int error, QString const& text, bool firstErrorWins) = 0;

  // The main screen's available size and centre; 0 and the origin without a screen.
  virtual int GetMainScreenWidth() = 0;
  virtual int GetMainScreenHeight() = 0;
  virtual QPoint GetMainScreenCenter() = 0;
  // One of the framework's common fonts by number (0 the normal text).
  virtual QFont GetFont(int number) = 0;
};

// The headless default: settings, events and task controllers from the framework's headless side;
// nobody to ask or to warn, so questions answer their default and warnings go to the log; no screen.
// The application's framework builds on it.
class THeadlessPluginFramework : public IPluginFramework
{
public:
  TFileName GetSettingFile(QString const& relativePath, int scope) override;
  TFileName GetSettingPath(int scope) override;
  bool HasGui() override;
  bool IsQuitting() override;
  void ProcessApplicationEvents() override;
  void WaitWhileProcessingApplicationEvents(int milliseconds) override;
  void WaitForThreadWhileProcessingApplicationEvents(QThread* thread, int milliseconds) override;
  void PostWarning(QString const& text) override;
  bool CallSlotAsync(QObject* target, char const* slot) override;
  int ChoiceMessage(QString const& text, QStringList const& buttons, int defaultButton) override;
  void ExecuteOnTrigger(TTriggerWindow const& window, int intervalMs,
                        std::function<bool(TTriggerProgress& progress)> trigger) override;
  bool HasTaskController(int threadId) override;
  void SetTaskError(int threadId, int error, QString const& text, bool firstErrorWins) override;
  int GetMainScreenWidth() override;
  int GetMainScreenHeight() override;
  QPoint GetMainScreenCenter() override;
  QFont GetFont(int number) override;
};

// The installed framework, else the program's default. Any thread; installing is the main thread's.
IPluginFramework& GetPluginFramework();
// The program's default: the headless framework above, defined beside it; the plug-in checker
// program, which links no application framework, defines its own. Any thread.
IPluginFramework& GetDefaultPluginFramework();
// Null brings the program's default back; the caller keeps ownership.
void SetPluginFramework(IPluginFramework* framework);

// Installs a framework for the scope and brings the previous one back at its end (tests).
class TScopedPluginFramework
{
public:
  explicit TScopedPluginFramework(IPluginFramework* framework);
  ~TScopedPluginFramework();
  TScopedPluginFramework(TScopedPluginFramework const&) = delete;
  TScopedPluginFramework& operator=(TScopedPluginFramework const&) = delete;

private:
  IPluginFramework* m_previous;
};
