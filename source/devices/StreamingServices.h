// What the audio device engine needs of playback and recording: starting their threads, the problems
// the device callback raises, whether playback runs and stopping it, which the playback installs
// before main (SetStreamingServices); and the playback-problem stamp and the recorder's flags. Flags
// and stamp are atomics, read and written from any thread (the device callback included).
#pragma once

#include <atomic>
#include <cstdint>

struct TStreamingServices
{
  void (*startPlaybackThreads)() = nullptr;
  void (*raiseStreamingProblem)(int kind) = nullptr;
  bool (*isPlaybackActive)() = nullptr;
  bool (*stopPlayback)() = nullptr;
};

void SetStreamingServices(TStreamingServices const& services);

// Starts the "Playback Commands" thread and the engine's loop thread once per process and waits until
// they run; later calls do nothing.
void StartPlaybackThreads();

// The name the device callback uses for ReportBufferSizeMismatch. Never blocks.
void RaiseStreamingProblem(int kind);

// Whether playback runs, and stopping it; without the playback, nothing plays.
bool IsStreamingPlaybackActive();
void StopStreamingPlayback();

// The playback-problem stamp (GetMacMilliseconds, 0 when none is pending).
extern std::atomic<uint64_t> g_playbackProblemTime;

// True while the recorder takes input from the streaming engine (recording or monitoring), and while it
// does so only to monitor.
extern std::atomic<bool> g_recorderRunning;
extern std::atomic<bool> g_recorderMonitoringOnly;
