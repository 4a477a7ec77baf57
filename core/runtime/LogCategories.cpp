/*
 * Builds Qt's logging filter from the user's settings and rule text, and brackets scopes with
 * start and end lines. Loading fills only the global switches and the text; the rules reach Qt in
 * MergeLoggingRules, which UpdateLoggingRulesFromText and SyncFlagAndLogging call with the current
 * map, so successive merges add up. The map and the filter text last sent are shared state without
 * a lock. Accessors are collected separately, and a category is created only when its accessor is
 * called.
 */
#include "core/runtime/LogCategories.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QSettings>

#include <vector>

bool g_diagUserLoggingEnabled = false;
QByteArray g_diagLoggingRules;
std::atomic<bool> g_diagExtreme{false};
std::atomic<bool> g_diagWhenStarting{false};
std::atomic<bool> g_diagWhenQuitting{false};

namespace
{
// A plain pointer, null before any dynamic initialiser runs, so other files may register during
// static initialisation whatever their order.
std::vector<TLogCategoryAccessor>* s_logCategoryRegistry = nullptr;
QHash<QByteArray, QByteArray> s_currentLoggingMap;
QString s_currentLoggingRules;

BAlwaysShowWarnings WarningsAsUserChose()
{
  return g_diagUserLoggingEnabled ? EAlwaysShowWarnings : ENoAlwaysShowWarnings;
}

// The initialiser exists for its registrations at load; it stores the functions without calling
// them.
[[maybe_unused]] int const s_coreCategoriesRegistered = []
{
  RegisterLogCategoryApi(LogSystemInfo);
  RegisterLogCategoryApi(LogProcess);
  RegisterLogCategoryApi(LogStartup);
  RegisterLogCategoryApi(LogQuitting);
  RegisterLogCategoryApi(LogEvents);
  RegisterLogCategoryApi(LogCommandLine);
  RegisterLogCategoryApi(LogPaths);
  return 0;
}();
} // namespace

// Save procedure of the "FnGetLogCategory" setting: the list is released when the global
// settings are saved at quit.
void ReleaseLogCategoryRegistry()
{
  // Clearing the pointer makes a repeated release harmless and lets GetAllLoggingCategoryNames
  // return an empty list afterwards.
  delete s_logCategoryRegistry;
  s_logCategoryRegistry = nullptr;
}

QLoggingCategory const& LogSystemInfo()
{
  static QLoggingCategory const category("Log.SystemInfo", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogProcess()
{
  static QLoggingCategory const category("Log.Process", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogStartup()
{
  static QLoggingCategory const category("Log.Startup", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogQuitting()
{
  static QLoggingCategory const category("Log.Quitting", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogEvents()
{
  static QLoggingCategory const category("Log.Events", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogCommandLine()
{
  static QLoggingCategory const category("Log.CommandLine", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogPaths()
{
  static QLoggingCategory const category("Log.Paths", QtWarningMsg);
  return category;
}

int RegisterLogCategoryApi(TLogCategoryAccessor const& accessor)
{
  if (s_logCategoryRegistry == nullptr)
    s_logCategoryRegistry = new std::vector<TLogCategoryAccessor>();
  s_logCategoryRegistry->push_back(accessor);
  return 0;
}

QStringList GetAllLoggingCategoryNames()
{
  QStringList names;
  if (s_logCategoryRegistry == nullptr)
    return names;
  // An accessor registered twice gives its name twice.
  for (TLogCategoryAccessor const& accessor : *s_logCategoryRegistry)
    names.append(QString::fromLatin1(accessor().categoryName()));
  names.sort(Qt::CaseSensitive);
  return names;
}

void LoadCoreEarlyLoggingSettings(QSettings const& settings, void (*done)())
{
  g_diagUserLoggingEnabled = settings.value("logging", false).toBool();
  g_diagLoggingRules = settings.value("LogRules", QString()).toString().toLatin1();
  if (g_diagUserLoggingEnabled)
  {
    g_diagExtreme = settings.value("diagExtreme", false).toBool();
    g_diagWhenStarting = settings.value("diagWhenStarting", false).toBool();
    g_diagWhenQuitting = settings.value("diagWhenQuitting", false).toBool();
  }
  else
  {
    g_diagExtreme = false;
    g_diagWhenStarting = false;
    g_diagWhenQuitting = false;
  }
  if (done != nullptr)
    done();
}

void SaveCoreDiagnosticFlags(QSettings& settings)
{
  settings.setValue("logging", g_diagUserLoggingEnabled);
  settings.setValue("LogRules", QString::fromLatin1(g_diagLoggingRules.constData()));
  settings.setValue("diagExtreme", g_diagExtreme.load());
  settings.setValue("diagWhenStarting", g_diagWhenStarting.load());
  settings.setValue("diagWhenQuitting", g_diagWhenQuitting.load());
}

void MergeLoggingRules(QHash<QByteArray, QByteArray> const& rules, QByteArray const& text,
                       BAlwaysShowWarnings alwaysShowWarnings)
{
  // Work on a copy: callers pass s_currentLoggingMap itself by reference, and it is replaced only
  // at the end.
  QHash<QByteArray, QByteArray> merged = rules;
  QByteArray normalized = text;
  // Done before the raw test, so ">a=true;b=true" also reaches Qt as two lines.
  normalized.replace("\r\n", "\n");
  normalized.replace(';', '\n');

  QString filter;
  bool const raw = normalized.size() > 1 && normalized.startsWith('>');
  if (raw)
  {
    filter = QString::fromUtf8(normalized.mid(1));
  }
  else
  {
    for (QByteArray const& line : normalized.split('\n'))
    {
      QByteArray const trimmed = line.trimmed();
      if (trimmed.isEmpty())
        continue;
      // "Log.Paths" becomes true, "Log.Paths = false" is trimmed to a name and a value, and
      // "a=b=c" has three parts and is skipped.
      QList<QByteArray> const parts = trimmed.split('=');
      QByteArray key;
      QByteArray value;
      if (parts.size() == 1)
      {
        key = trimmed;
        value = "true";
      }
      else if (parts.size() == 2)
      {
        key = parts[0].trimmed();
        value = parts[1].trimmed();
      }
      else
      {
        continue;
      }
      // The match is exact and in lower case; other values are dropped. Inserting replaces an
      // earlier entry, so the last line for a name wins.
      if (value == "true" || value == "false")
        merged.insert(key, value);
    }
    // Hash order is unspecified, so only the lines appended after the loop have a guaranteed
    // place. With the single entry Log.Paths=true, that category gains info messages while its
    // debug messages stay off.
    for (auto it = merged.cbegin(); it != merged.cend(); ++it)
      filter += QString::fromUtf8(it.key() + '=' + it.value() + '\n');
    // Later rules win in Qt: debug stays off everywhere, critical always shows.
    if (alwaysShowWarnings == EAlwaysShowWarnings)
      filter += QStringLiteral("*.warning=true\n");
    filter += QStringLiteral("*.critical=true\n");
    filter += QStringLiteral("*.debug=false\n");
  }

  // Setting rules makes Qt re-evaluate its categories, so an unchanged filter is not sent again.
  if (filter != s_currentLoggingRules)
  {
    QLoggingCategory::setFilterRules(filter);
    s_currentLoggingRules = filter;
  }
  // Raw text never enters the map: the next ordinary merge starts from the rules held before it
  // and replaces the raw filter.
  s_currentLoggingMap = raw ? rules : merged;
}

void UpdateLoggingRulesFromText(QByteArray const& text)
{
  // Empty text leaves the present filter alone; not even the default lines are sent.
  if (text.isEmpty())
    return;
  MergeLoggingRules(s_currentLoggingMap, text, WarningsAsUserChose());
}

void SyncFlagAndLogging(std::atomic<bool>& flag, QLoggingCategory const& category, bool keep)
{
  // The flag wins when set; a clear flag is only ever raised here, never used to switch the
  // category off.
  if (flag)
  {
    if (keep)
      return;
    QByteArray const name(category.categoryName());
    // A bare name merges as "name=true" and so overrides an earlier false for the same name.
    if (!name.isEmpty())
      MergeLoggingRules(s_currentLoggingMap, name, WarningsAsUserChose());
  }
  else if (category.isInfoEnabled())
  {
    flag = true;
  }
}

void UpdateCoreLoggingRules(bool keep)
{
  // With keep true, Qt's rules stay untouched and flags can only be raised. Otherwise the second
  // call builds on the map left by the first, so both names survive.
  SyncFlagAndLogging(g_diagWhenStarting, LogStartup(), keep);
  SyncFlagAndLogging(g_diagWhenQuitting, LogQuitting(), keep);
}

QString CurrentLoggingRules()
{
  return s_currentLoggingRules;
}

void DumpLoggingRules()
{
  // Goes through Qt's default category, so switching off the Log categories does not hide the
  // dump.
  QMessageLogger(nullptr, 0, nullptr).info() << "*** Logging Rules ***";
  for (QString const& line : s_currentLoggingRules.split('\n', Qt::SkipEmptyParts))
    QMessageLogger(nullptr, 0, nullptr).info() << line;
}

QByteArray MessageIfTrue(bool condition, char const* text)
{
  return condition ? QByteArray(text) : QByteArray();
}

QByteArray MessageIfFalse(bool condition, char const* text)
{
  return condition ? QByteArray() : QByteArray(text);
}

QByteArray MessageWithState(bool state, char const* text)
{
  return QByteArray(text) + (state ? "(YES)" : "(NO)");
}

QByteArray MessageWithValue(QVariant const& value, char const* text)
{
  // A value QVariant cannot convert to a string leaves empty parentheses; 3 with "Count" gives
  // "Count(3)".
  return QByteArray(text) + '(' + value.toString().toUtf8() + ')';
}

// The text is copied, but only the category's address is kept, so the category must outlive the
// object.
TScopedLoggingInfo::TScopedLoggingInfo(QLoggingCategory const& category, char const* text, bool show)
    : m_category(&category), m_text(text), m_show(show)
{
  if (m_show && m_category->isInfoEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).info() << "Start of" << text;
}

TScopedLoggingInfo::TScopedLoggingInfo(QLoggingCategory const& category, QString const& text, bool show)
    : m_category(&category), m_text(text.toUtf8()), m_show(show)
{
  if (m_show && m_category->isInfoEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).info() << "Start of" << text;
}

TScopedLoggingInfo::~TScopedLoggingInfo()
{
  // Tested anew, so a category switched during the scope may write just one of the two lines.
  if (!m_show || !m_category->isInfoEnabled())
    return;
  QMessageLogger logger(nullptr, 0, nullptr, m_category->categoryName());
  // An untouched result is invalid and gives the plain line. With the text "Load" and result 3 the
  // line reads: End of Load (3).
  if (!result.isValid())
    logger.info() << "End of" << m_text;
  else
    logger.info().noquote() << QString::fromUtf8("End of " + m_text + " (" + result.toByteArray() + ')');
}

void TScopedLoggingInfo::ShowInfo(char const* text) const
{
  // Depends on the category alone, so the text appears even when show was false.
  if (m_category->isInfoEnabled())
    QMessageLogger(nullptr, 0, nullptr, m_category->categoryName()).info() << text;
}
