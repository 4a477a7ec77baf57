// The framework's logging categories and diagnostic switches, kept in step with the core
// library's rule machinery. Categories may log from any thread; the rest is main-thread work.
#pragma once

#include <atomic>

class QLoggingCategory;
class QSettings;

// Online help, shortcut handling and FTP uploads.
extern std::atomic<bool> g_diagAssistant;
extern std::atomic<bool> g_diagShortcuts;
extern std::atomic<bool> g_diagFTP;

// "Log.Assistant", "Log.Shortcuts", "Log.Ftp": warnings and above until rules say otherwise;
// registered with the core library at load.
QLoggingCategory const& LogAssistant();
QLoggingCategory const& LogShortcuts();
QLoggingCategory const& LogFtp();
// "Log.Images": image resources asked for and not found; warnings and above until rules say otherwise.
QLoggingCategory const& LogImages();
// "Bench.DocActivation": the steps of a document activation with their times, when info is on.
QLoggingCategory const& BenchDocActivation();

// Keys "diagAssistant", "diagShortcuts", "diagFTP" at the current group; read only while user
// logging is on, otherwise the switches are false.
void LoadAmbrelDiagnosticFlags(QSettings const& settings);
void SaveAmbrelDiagnosticFlags(QSettings& settings);
// Without override, a switch that is on turns its category on; a switch that is off, or any under
// override, follows its category's info state.
void UpdateAmbrelLoggingRules(bool override);
