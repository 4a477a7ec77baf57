// The free functions of the streaming engine; each works on the one engine and answers a fixed default
// while there is none. Threads: see TKestroStreamingEngine.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>
#include <vector>

class TKestroStreamingEngine;
struct TKestroIoBlock;
struct wavehdr_tag;

TKestroStreamingEngine* GetStreamingEngine(int64_t (*notify)(int32_t code, int64_t value));
void DestroyStreamingEngine();
void NotifyStreamingStart();
// 0 or -1 (0 without engine).
int StartStreaming(bool startRecord, bool startPlayback);
void StopStreaming(bool stopRecord, bool stopPlayback);
void FlushStreaming(bool resetOrigin);
void QueuePlaybackBuffer(float* samples, int32_t* statusWord, int32_t channels, int32_t frames);
bool WaitForFreeAudioPlaybackBuffer();
int32_t GetStreamingState();
// 4410 without engine.
int32_t GetStreamingLatencyFrames(int32_t buffers);
int64_t GetStreamingPosition(bool reset);
// 44100 without engine.
int32_t GetStreamingSampleRate();
void WaitStreamingCallbackIdle();
int32_t PushRecordBuffer(wavehdr_tag* header);
int32_t SetRecordTarget(QObject* target, bool monitorOn, bool monitorMix);
void SetRecordFlags(bool monitorOn, bool monitorMix);
int32_t GetStreamingSpeakerSet(float* gain);
void SetStreamingSpeakerGain(int32_t set, float gain);
int64_t OnStreamingNotify(int32_t code, int64_t value);
void OpenDeviceControlPanel(int loadedDevice);
void ReleaseStreamingDevice();
void SilenceBlockOutputs(TKestroIoBlock& block);
// PrepareRecordPlayback with rate changes allowed; 2 without engine.
int32_t PrepareStreaming(int32_t mode, std::vector<int32_t> const& inputPortMap,
                         std::vector<std::vector<int32_t>> const& monitorPortLists,
                         std::vector<std::vector<int32_t>> const& outputPortMaps, int32_t sampleRate,
                         int32_t bufferCount, int32_t* blockBytes, int32_t* sampleType, bool hold);
// Main thread, when the application is activated or deactivated: with release mode 1 ("Rdp") the
// device is suspended while the application is inactive, unless a recording runs.
void OptionallyReleaseAudioDevice(bool active);
// The framework application's shutting-down flag, given by the application; null: never.
extern bool (*g_isApplicationShuttingDown)();

extern TKestroStreamingEngine* g_streamingEngine;
// Device preparations in progress, and when the latest began (GetMsCount32).
extern std::atomic<int32_t> g_streamingPreparations;
extern std::atomic<uint32_t> g_lastPreparationStart;
