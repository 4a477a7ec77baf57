// The application's logging categories and its four diagnostic switches, below every layer that
// logs through them; the application object applies the rules and loads the switches (AppLogging.h).
// Categories may be used from any thread; switches change on the main thread only.
#pragma once

#include <atomic>

class QLoggingCategory;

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
extern std::atomic<bool> g_diagAudioStreaming;
extern std::atomic<bool> g_diagVst;
extern std::atomic<bool> g_diagPluginScanning;
extern std::atomic<bool> g_diagMidi;
