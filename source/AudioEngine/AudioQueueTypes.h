// The words elements and queues exchange: the element opcodes, the queue callback and its opcodes,
// the format and context records, the audio-engine result codes. Plain values; any thread.
#pragma once

#include <cstdint>

class TPlugin;
// The queue's start context; the queue defines it.
struct TAudioQueueContext;

// How an element treats a stereo pair (mid/side and the like); 0 processes left and right as they
// are. Reset to 0 whenever an element's input is not stereo.
enum EChannelProcessing : int32_t
{
  EChannelProcessingNone = 0
};

// The element's request from its queue: (queue user data, the element's handle, opcode, ptr, value,
// extra). Without a callback every request answers 0.
using CBQueueDispatcher = intptr_t (*)(void* userData, TPlugin* caller, int opcode, void* ptr, int value,
                                       void* extra);
// Where an element's flushed final samples go (channel pointers, frames, channel count); not used by
// the element base, which passes null.
using FnCollectFlushedSamples = int (*)(void* userData, float** channels, int frames, int channelCount);

// {sample rate, channel count, reserved (0 once accepted), channel layout}. The layout holds 4 bits
// per channel, channel 0 lowest: 0 left or mono, 1 right, 2 centre, 3 LFE, 4 surround, 5 left
// surround, 6 right surround, 7 undefined, 8-15 none. 16 reads left, right.
struct TElementFormat
{
  int32_t sampleRate = 44100;
  int32_t channels = 2;
  int32_t reserved = 0;
  int32_t channelLayout = 16;
};

// {soft bypass, mute, a value the caller owns, channel-processing mode}.
struct TProcessingContext
{
  int32_t softBypass = 0;
  int32_t mute = 0;
  int32_t value2 = 0;
  int32_t channelProcessing = 0;
};

// The record of queue callback opcode 4: samples the element pushes through the elements after it.
struct TPushedSamples
{
  float** channels = nullptr;
  int32_t frames = 0;
  int32_t channelCount = 0;
  TPlugin* source = nullptr;
  bool final = false;
};

// The opcodes an element's Dispatcher takes.
enum EElementOpcode : int
{
  EOpDestroy = 2,
  EOpOpen = 3,
  EOpClose = 4,
  EOpFormatChange = 5,
  EOpStart = 6,
  EOpStop = 7,
  EOpGetDelay = 8,
  EOpSetTapDelay = 9,
  EOpGetInputChannels = 10,
  EOpGetOutputChannels = 11,
  EOpGetOutputRate = 12,
  EOpGetParameters = 13,
  EOpSetParameters = 14,
  EOpReadInputPeaks = 15,
  EOpReadInputOvers = 16,
  EOpInputPeakTapOn = 17,
  EOpInputPeakTapOff = 18,
  EOpInputOverTapOn = 19,
  EOpInputOverTapOff = 20,
  EOpReadOutputPeaks = 21,
  EOpReadOutputOvers = 22,
  EOpOutputPeakTapOn = 23,
  EOpOutputPeakTapOff = 24,
  EOpOutputOverTapOn = 25,
  EOpOutputOverTapOff = 26,
  EOpSetContext = 27,
  EOpGetContext = 28,
  EOpHandle29 = 29,
  EOpGetRateRatio = 30,
  EOpSetBypass = 31,
  EOpHandle32 = 32,
  EOpGetLastError = 33,
  EOpHandle35 = 35,
  EOpGetPassCount = 36,
  EOpCanSkipPasses = 37,
  EOpReadParameters = 64,
  EOpSetObserver = 65,
  EOpEndOfSeries = 66,
  EOpMetaPassContext = 67,
  EOpGetChannelLayout = 68,
  EOpRefreshFormat = 69,
  EOpGetLatency = 71,
  EOpEndOfPass = 72
};

// The opcodes of the queue callback as elements use them.
enum EQueueOpcode : int
{
  // 1 real-time playback, 2 background.
  EQueueKind = 1,
  EQueueNotifyListener = 2,
  EQueueRearrange = 3,
  EQueuePushSamples = 4,
  EQueueTotalDelay = 5,
  EQueueDelaySummary = 6,
  EQueueId = 7,
  EQueueFive = 8,
  EQueuePassCount = 9,
  EQueueCurrentPass = 10,
  EQueueSeriesContext = 11,
  EQueueRearranging = 12,
  EQueueTotalLatency = 13,
  EQueueAskStop = 14,
  EQueueContext = 15,
  EQueueLaunchFlag = 16,
  EQueueWriteProperty = 17,
  EQueueReadProperty = 18
};

// Positive codes are errors kept as an element's last error; negative ones are Process results.
enum EAudioEngineCode : int
{
  EErrProcessingFailed = 1000,
  EErrSampleRate = 1001,
  EErrInputChannels = 1002,
  EErrOutputChannels = 1003,
  // The open still completes; the queue decides.
  EErrChannelMismatch = 1006,
  EErrSampleRateAtInsertion = 1008,
  EErrElementException = 1017,
  // The job asks for an input rate the queue does not give.
  EErrRequiredSampleRate = 1022,
  EErrUnknownPlugin = 2001,
  EErrPluginNotLoaded = 2003,
  EErrNotInQueue = 2008,
  EErrAllocation = 2022,
  EResEndOfPass = -1,
  EResFinish = -2,
  EResNotSupported = -1011,
  // A block produced more frames than its buffers hold and could not be enlarged.
  EResBlockTooSmall = -1013,
  EResNotReady = -1014,
  EResReservedA = -1015,
  EResReservedB = -1016,
  // The user cancelled the job.
  EResCancelled = -1018,
  // A writer could not store the block, or a reader could not deliver one.
  EResWriteFailed = -1019,
  EResSourceFailed = -1019
};

// Level taps hold this many channels; channels beyond are not metered.
constexpr int kMeteredChannels = 8;
