// The free functions of the streaming engine; each works on the one engine and answers a fixed default
// while there is none. Threads: see TKestroStreamingEngine.
#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>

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

extern TKestroStreamingEngine* g_streamingEngine;
// Device preparations in progress, and when the latest began (GetMsCount32).
extern std::atomic<int32_t> g_streamingPreparations;
extern std::atomic<uint32_t> g_lastPreparationStart;
