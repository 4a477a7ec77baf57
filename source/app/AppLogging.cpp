/*
 * Puts together the logging rules in force and reports which diagnostics are on. ApplyLoggingRules
 * lays down the program's part, and UpdateAppLoggingRules adds the user's text and the four
 * switches while user logging is on. LoadAppDiagnosticFlags sets the switches and then runs that
 * update, so the user-logging flag and the rule text must already be in place when it is called.
 * Loading, saving and updating walk one table of switches, so a new row takes part in all three.
 */
#include "source/app/AppLogging.h"

#include "core/runtime/LogCategories.h"
#include "core/runtime/Trace.h"
#include "platform/ambrel/AmbrelLogging.h"
#include "platform/ambrel/TApplication.h"
#include "platform/fendrel/FendrelCpu.h"

#include <QCoreApplication>

#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QSettings>
#include <QString>
#include <QtGlobal>

namespace
{
// Switched off for the benchmarks of document activation unless the user asks for them.
char const kBuiltInLoggingRules[] = "Bench.DocActivation=false";

// One of the conditional parts yields its letter per message, so a warning reads like "[12.345 /
// 4711 W Some.Category] - text", with the seconds since process start in front.
char const kMessagePattern[] = "[%{time process} / %{threadid} %{if-debug}D%{endif}%{if-info}I%{endif}"
                               "%{if-warning}W%{endif}%{if-critical}C%{endif}%{if-fatal}F%{endif} "
                               "%{category}] - %{message}";

// Ties together the two live forms of one switch, the flag and the logging category, and the
// settings key under which the flag is stored.
struct TDiagnosticSwitch
{
  std::atomic<bool>* flag;
  // A function rather than a reference: the category is first asked for when the rules are
  // updated, not while the table is built.
  QLoggingCategory const& (*category)();
  char const* key;
};

TDiagnosticSwitch const kSwitches[] = {
    {&g_diagAudioStreaming, LogAudioStreaming, "diagAudioStreaming"},
    {&g_diagVst, LogVst, "diagVst"},
    {&g_diagPluginScanning, LogPluginScanning, "diagPluginScanning"},
    {&g_diagMidi, LogMidi, "diagMidi"},
};

// Carries no file, line or function, and its messages go to Qt's default category.
QMessageLogger DefaultLogger()
{
  return QMessageLogger(nullptr, 0, nullptr);
}
} // namespace

QByteArray KeepEnablingLoggingRules(QByteArray const& text)
{
  QByteArray normalized = text;
  normalized.replace("\r\n", "\n");
  normalized.replace('\n', ';');
  QList<QByteArray> kept;
  for (QByteArray const& piece : normalized.split(';'))
  {
    QByteArray const trimmed = piece.trimmed();
    if (trimmed.isEmpty())
      continue;
    // For example "A=true", CR LF, "B=false; C ;D=1=2" comes out as "A=true": B switches off, C
    // gives one part and D three.
    QList<QByteArray> const parts = trimmed.split('=');
    if (parts.size() == 2 && parts[1].trimmed() != "false")
      kept.append(trimmed);
  }
  return kept.join(';');
}

void ApplyLoggingRules(bool alwaysShowWarnings)
{
  MergeLoggingRules(QHash<QByteArray, QByteArray>(), KeepEnablingLoggingRules(kBuiltInLoggingRules),
                    alwaysShowWarnings ? EAlwaysShowWarnings : ENoAlwaysShowWarnings);
  qSetMessagePattern(QString::fromLatin1(kMessagePattern));
}

void UpdateAppLoggingRules()
{
  // Kept for the comparison at the end, so that the rules are dumped only when this update changed
  // them.
  QString const before = CurrentLoggingRules();
  ApplyLoggingRules(g_diagUserLoggingEnabled);
  if (g_diagUserLoggingEnabled)
  {
    if (!g_diagLoggingRules.isEmpty())
      DefaultLogger().info().noquote() << "Specific Logging Rules:" << QString::fromUtf8(g_diagLoggingRules);
    UpdateLoggingRulesFromText(g_diagLoggingRules);
    // Only the very first character counts: ">A=true" asks for an override, while the same text
    // with a blank in front does not.
    bool const override = !g_diagLoggingRules.isEmpty() && g_diagLoggingRules.startsWith('>');
    UpdateCoreLoggingRules(override);
    UpdateAmbrelLoggingRules(override);
    for (TDiagnosticSwitch const& diagSwitch : kSwitches)
      SyncFlagAndLogging(*diagSwitch.flag, diagSwitch.category(), override);
  }
  if (CurrentLoggingRules() != before)
    DumpLoggingRules();
}

void LoadAppDiagnosticFlags(QSettings const& settings)
{
  for (TDiagnosticSwitch const& diagSwitch : kSwitches)
    *diagSwitch.flag = g_diagUserLoggingEnabled && settings.value(diagSwitch.key, false).toBool();
  UpdateAppLoggingRules();
}

void SaveAppDiagnosticFlags(QSettings& settings)
{
  for (TDiagnosticSwitch const& diagSwitch : kSwitches)
    settings.setValue(diagSwitch.key, diagSwitch.flag->load());
}

void LogDiagnosticsSummary()
{
  if (!g_diagUserLoggingEnabled)
    return;
  struct TLine
  {
    bool on;
    char const* text;
  };
  TLine const lines[] = {
      {g_diagExtreme, "ON: Extreme Logging"},
      {g_diagWhenStarting, "ON: When starting"},
      {g_diagWhenQuitting, "ON: When quitting"},
      {g_diagAudioStreaming, "ON: Audio streaming"},
      {g_diagPluginScanning, "ON: Plug-in scanning"},
      {g_diagVst, "ON: VST Plug-ins"},
      {g_diagMidi, "ON: MIDI"},
      {g_diagAssistant, "ON: Online help"},
      {g_diagShortcuts, "ON: Shortcuts"},
      {g_diagFTP, "ON: FTP"},
  };
  // Collected before anything is written, so that the heading and system lines appear only when at
  // least one diagnostic is on.
  QList<char const*> active;
  for (TLine const& line : lines)
    if (line.on)
      active.append(line.text);
  if (active.isEmpty())
    return;

  Trace(EMsgInfo, "////// Varnelo Diagnostics //////");
  // Without an application object the version line is simply left out.
  if (g_app)
    Trace(EMsgInfo, g_app->GetApplicationId().fullVersionText.toUtf8().constData());
  Trace(EMsgInfo, "64 bit");
  DefaultLogger().info().noquote() << "Operating System:"
                                   << "Unknown";
  for (char const* text : active)
    DefaultLogger().info().noquote() << text;
  // Read only when the call reports success, as the buffer is not initialised.
  char optimizations[256];
  if (GetCpuOptimizationsAsText(optimizations, sizeof optimizations))
    DefaultLogger().info().noquote() << QCoreApplication::translate("Audio", "Session optimized for CPU: %1")
                                            .arg(QLatin1String(optimizations));
}
