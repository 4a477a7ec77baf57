// The application's logging categories and its four diagnostic switches, kept in step with the core
// library's rule machinery, plus the rule text and message pattern applied at process start.
// Categories may be used from any thread; rules and switches change on the main thread only.
#pragma once

#include "source/documents/base/AppLogCategories.h"

#include <QByteArray>

class QSettings;

// The program's built-in rules (without the user's) and Qt's message pattern.
void ApplyLoggingRules(bool alwaysShowWarnings);
// The pieces of a rule text ("name=value", separated by ";", LF or CR LF) that do not switch anything
// off, trimmed and joined with ";"; pieces without exactly one "=" are dropped.
QByteArray KeepEnablingLoggingRules(QByteArray const& text);
// Recomputes the rules from the user's switches and rule text, and brings the switches in line.
void UpdateAppLoggingRules();

// Keys "diagAudioStreaming", "diagVst", "diagPluginScanning", "diagMidi" at the settings' current
// group; read only while user logging is on, otherwise the switches are false. Then updates the rules.
void LoadAppDiagnosticFlags(QSettings const& settings);
void SaveAppDiagnosticFlags(QSettings& settings);

// Lists the diagnostics that are on; nothing while user logging is off.
void LogDiagnosticsSummary();
