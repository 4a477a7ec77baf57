/*
 * Defines the logging categories and the three switches that steer some of them. Loading only sets
 * the switches; UpdateAmbrelLoggingRules is what brings them and their categories into step.
 */
#include "platform/ambrel/AmbrelLogging.h"

#include "core/runtime/LogCategories.h"

#include <QLoggingCategory>
#include <QSettings>

std::atomic<bool> g_diagAssistant{false};
std::atomic<bool> g_diagShortcuts{false};
std::atomic<bool> g_diagFTP{false};

QLoggingCategory const& LogAssistant()
{
  // Built on the first call, so it can be used even during the static initialization of other
  // files.
  static QLoggingCategory const category("Log.Assistant", QtWarningMsg);
  return category;
}

QLoggingCategory const& BenchDocActivation()
{
  static QLoggingCategory const category("Bench.DocActivation", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogShortcuts()
{
  static QLoggingCategory const category("Log.Shortcuts", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogFtp()
{
  static QLoggingCategory const category("Log.Ftp", QtWarningMsg);
  return category;
}

QLoggingCategory const& LogImages()
{
  static QLoggingCategory const category("Log.Images", QtWarningMsg);
  return category;
}

namespace
{
// The variable exists only so that its initializer runs the registrations during static
// initialization.
[[maybe_unused]] int const s_ambrelCategoriesRegistered = []
{
  RegisterLogCategoryApi(LogAssistant);
  RegisterLogCategoryApi(LogShortcuts);
  RegisterLogCategoryApi(LogFtp);
  RegisterLogCategoryApi(LogImages);
  return 0;
}();
} // namespace

void LoadAmbrelDiagnosticFlags(QSettings const& settings)
{
  // g_diagUserLoggingEnabled must have its value before this runs: while it is false, a stored
  // true is ignored.
  bool const read = g_diagUserLoggingEnabled;
  g_diagAssistant = read && settings.value("diagAssistant", false).toBool();
  g_diagShortcuts = read && settings.value("diagShortcuts", false).toBool();
  g_diagFTP = read && settings.value("diagFTP", false).toBool();
}

void SaveAmbrelDiagnosticFlags(QSettings& settings)
{
  settings.setValue("diagAssistant", g_diagAssistant.load());
  settings.setValue("diagShortcuts", g_diagShortcuts.load());
  settings.setValue("diagFTP", g_diagFTP.load());
}

void UpdateAmbrelLoggingRules(bool override)
{
  // Each switch is paired with its own category; LogImages and BenchDocActivation have none and
  // are left alone here.
  SyncFlagAndLogging(g_diagAssistant, LogAssistant(), override);
  SyncFlagAndLogging(g_diagShortcuts, LogShortcuts(), override);
  SyncFlagAndLogging(g_diagFTP, LogFtp(), override);
}
