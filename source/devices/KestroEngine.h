// The free functions and process-wide words of the audio device engine: starting and stopping its
// thread "Kestro Commands", making sure an audio device is ready, and the flags other parts read.
// The engine itself is TKestroEngine; other threads reach it through TAbstractKestroEngine.
#pragma once

#include <QByteArray>

class QObject;

#include <atomic>

class TAudioStreamingConfig;
struct TKestroDevice;
template<typename T> class TVector;

// Main thread, after the main window restored its layout; nothing in a background process. Starts the
// thread, waits for its engine and has the device library loaded there, queued ahead of every later
// call to the engine, without waiting for the load.
void StartKestroEngineThread();
// Main thread, at quit: unloads the library, deletes the streaming engine and ends the thread.
void StopKestroEngineThread();
// Main thread, after an EnsureAudioDevice that just initialised the device: lets pending events
// (not user input) run for about g_kestroInitLatency ms.
void MainThreadBreathingAfterKestroInit();

// False without engine (at once in a background process).
bool EnsureAudioDevice(bool* initJustDone = nullptr);
bool HasReadyAudioDevice();
void ApplyAudioStreamingConfig(TAudioStreamingConfig const* config);
void GetKestroDevices(TVector<TKestroDevice>* devices, QByteArray* defaultId);
bool IsAudioDeviceEnsured();

// Set to 1 whenever a device configuration was applied; the application's regular tasks clear it and
// tell the program (SignalAudioStreamingConfig).
extern std::atomic<int> g_streamingConfigApplied;
// Set by every successful application of a configuration; read by playback and recording.
extern std::atomic<bool> g_audioDeviceConfigured;
extern std::atomic<bool> g_audioDeviceEnsured;
extern std::atomic<bool> g_devicesEnumerated;
// When set, the next enumeration starts from an empty device list.
extern std::atomic<bool> g_rebuildDeviceList;
// The object whose slots the device's messages queue: "_StopAnyIoStreaming" stops all streaming,
// "_LatencyChanged" and "_DropOutDetected" give the low-latency hint; null: the application object.
extern QObject* g_ioStreamingStopTarget;
// Milliseconds the main thread may breathe after the library was initialised (setting
// "KestroInitLatency").
extern int g_kestroInitLatency;

// The names the application's regular tasks and quit still use for the above.
extern std::atomic<int>& g_audioConnectionChanged;
// Set when the device asks for a reset; the application's regular tasks stop streaming and ensure the
// device again.
extern std::atomic<bool> g_deviceResetRequested;
// At quit: StopKestroEngineThread.
void DeleteKestroEngine();
