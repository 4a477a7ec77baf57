// The application's logging categories and its four diagnostic switches, kept in step with the core
// library's rule machinery, plus the rule text and message pattern applied at process start.
// Categories may be used from any thread; rules and switches change on the main thread only.
#pragma once

#include <QByteArray>

class QLoggingCategory;
class QSettings;

// Each created on first call, with warnings and above enabled until rules say otherwise; registered
// with the core library at load, in this order.
QLoggingCategory const& LogAudioStreaming();
QLoggingCategory const& LogVst();
QLoggingCategory const& LogPluginScanning();
QLoggingCategory const& LogPluginUi();
QLoggingCategory const& LogMidi();
QLoggingCategory const& LogAudioFileFormat();
QLoggingCategory const& LogExchange();
QLoggingCategory const& LogAsioSharing();
QLoggingCategory const& LogAudioQueue();
QLoggingCategory const& LogRecording();

// Detailed traces of the audio device and streaming, VST hosting, the plug-in scan and MIDI. Written on
// the main thread, read anywhere.
extern bool g_diagAudioStreaming;
extern bool g_diagVst;
extern bool g_diagPluginScanning;
extern bool g_diagMidi;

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
