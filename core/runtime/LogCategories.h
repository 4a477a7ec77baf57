// The core library's Qt logging categories, the registry that lists every category of the process
// by name, the user's diagnostic switches with their QSettings keys, and the merge that turns them
// into Qt's filter rules. Categories may log from any thread; everything else is main-thread only.
#pragma once

#include <atomic>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

#pragma GCC visibility push(default)

class QLoggingCategory;
class QSettings;

// Each created on first call, with warnings and above enabled until rules say otherwise.
QLoggingCategory const& LogSystemInfo();
QLoggingCategory const& LogProcess();
QLoggingCategory const& LogStartup();
QLoggingCategory const& LogQuitting();
QLoggingCategory const& LogEvents();
QLoggingCategory const& LogCommandLine();
QLoggingCategory const& LogPaths();

using TLogCategoryAccessor = std::function<QLoggingCategory const&()>;

// Adds an accessor to the process-wide list; the core's own are registered at load. Returns 0.
int RegisterLogCategoryApi(TLogCategoryAccessor const& accessor);
// Frees the list of registered accessors (run by the quit hook "FnGetLogCategory"); a later
// registration starts a new list.
void ReleaseLogCategoryRegistry();
// Creates every registered category and returns their names, sorted case-sensitively.
QStringList GetAllLoggingCategoryNames();

// The user switched diagnostic logging on; warnings then always show.
extern bool g_diagUserLoggingEnabled;
// The user's own rule text.
extern QByteArray g_diagLoggingRules;
extern std::atomic<bool> g_diagExtreme;
// Keep "Log.Startup" / "Log.Quitting" on.
extern std::atomic<bool> g_diagWhenStarting;
extern std::atomic<bool> g_diagWhenQuitting;

enum BAlwaysShowWarnings : int
{
  ENoAlwaysShowWarnings = 0,
  EAlwaysShowWarnings = 1
};

// Keys "logging", "LogRules", "diagExtreme", "diagWhenStarting", "diagWhenQuitting" at the current
// group of the settings; the three switches stay false while user logging is off. Then calls done.
void LoadCoreEarlyLoggingSettings(QSettings const& settings, void (*done)());
void SaveCoreDiagnosticFlags(QSettings& settings);

// Merges the rule text ("name", "name=true|false", lines split by LF, CR LF or ";") into a copy of
// rules and gives Qt the result followed by the default rules; a text ">rules" is handed to Qt as
// it stands. The copy becomes the current rule map.
void MergeLoggingRules(QHash<QByteArray, QByteArray> const& rules, QByteArray const& text,
                       BAlwaysShowWarnings alwaysShowWarnings);
void UpdateLoggingRulesFromText(QByteArray const& text);
// A set flag switches its category on (unless keep); a category that logs info sets its flag.
void SyncFlagAndLogging(std::atomic<bool>& flag, QLoggingCategory const& category, bool keep);
void UpdateCoreLoggingRules(bool keep);
// The filter text last given to Qt.
QString CurrentLoggingRules();
void DumpLoggingRules();

// Texts for log lines.
QByteArray MessageIfTrue(bool condition, char const* text);
QByteArray MessageIfFalse(bool condition, char const* text);
// The text and "(YES)" or "(NO)", without a space.
QByteArray MessageWithState(bool state, char const* text);
// The text and the value in parentheses.
QByteArray MessageWithValue(QVariant const& value, char const* text);

// Writes "Start of" and "End of" info lines around a scope while the category logs info.
// The owner may set result before the scope ends; the end line then carries it.
class TScopedLoggingInfo
{
public:
  TScopedLoggingInfo(QLoggingCategory const& category, char const* text, bool show = true);
  TScopedLoggingInfo(QLoggingCategory const& category, QString const& text, bool show = true);
  ~TScopedLoggingInfo();
  TScopedLoggingInfo(TScopedLoggingInfo const&) = delete;
  TScopedLoggingInfo& operator=(TScopedLoggingInfo const&) = delete;

  // Writes the text as an info line of the category.
  void ShowInfo(char const* text) const;

private:
  QLoggingCategory const* m_category;
  QByteArray m_text;

public:
  QVariant result;

private:
  bool m_show;
};

#pragma GCC visibility pop
