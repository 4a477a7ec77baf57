/*
 * Passes each processed block on to the playback engine and finishes the pass once the source has
 * been played out. The insert call stores rate and channels, from which the start call builds the
 * format that opens the engine's output, so insertion has to come before the start. Process then
 * counts the frames written until they reach the published end, and the stop call keeps the
 * position for a start that follows a re-arrangement.
 */
#include "source/transport/TPlaybackOutputPlugin.h"

#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/devices/TAudioStreamingConfig.h"
#include "source/documents/TAudioObject.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TPlaybackInputPlugin.h"

namespace
{
constexpr int kErrWrite = -1019;
} // namespace

TPluginRef const& PlaybackOutputPluginRef()
{
  // Built on the first call and shared from then on, so the returned reference stays valid.
  static TPluginRef const ref("Playback Output", 2);
  return ref;
}

TPlaybackOutputPlugin::TPlaybackOutputPlugin(CBQueueDispatcher callback, void* userData)
    : TAbstractAudioQueueElement(callback, userData, 0)
{
  SetPluginRef(PlaybackOutputPluginRef());
}

int TPlaybackOutputPlugin::OnInsertElement(int& sampleRate, int& channels, int& reserved, int&)
{
  outputSampleRate = sampleRate;
  inputChannels = outputChannels = channels;
  reserved = 0;
  return 0;
}

int TPlaybackOutputPlugin::OnFormatChange(int, int* outputChannelsOut, int*, int* reserved, int*)
{
  // Either pointer may be null, so each is tested before it is written.
  if (outputChannelsOut)
    *outputChannelsOut = 0;
  if (reserved)
    *reserved = 0;
  return 0;
}

int TPlaybackOutputPlugin::GetDelay()
{
  return g_playbackEngine ? g_playbackEngine->GetOutputLatency() : 0;
}

TSamplePattern TPlaybackOutputPlugin::OutputFormat(TAudioObject const* document,
                                                   TAudioQueueContext const* context) const
{
  // Without a streaming configuration the depth is derived from a resolution of 16.
  int const resolution = g_audioStreamingConfig ? g_audioStreamingConfig->playbackResolution : 16;
  TSamplePattern format(MakeBitFormatFlags(GetStreamingBitDepth(resolution), 1), outputChannels, true,
                        outputSampleRate);
  if (document)
    format.SetClassAndType(document->m_channelClass, document->GetType(), outputChannels);
  else if (context && context->value3 != -1)
    format.SetClassAndType(1, context->value3, outputChannels);
  return format;
}

int TPlaybackOutputPlugin::OnStartProcessing(TAudioQueueContext* context, int)
{
  TDelaySummary summary;
  if (CallQueue(EQueueDelaySummary, &summary) == 0 || !g_playbackEngine)
    return -1;
  // The drained flag must fall with the count: left set, Process would swallow the whole new pass.
  writtenFrames = 0;
  drained = false;
  double ratio = 1.0;
  TAudioObject const* const document = g_playbackEngine->GetPlayingDocument();
  // A document at 44100 Hz behind a last rate of 48000 gives 0.91875; without a document or a
  // known rate the ratio stays 1.0.
  if (document && summary.lastRate > 0.0f)
    ratio = double(document->m_sampleRate) / double(summary.lastRate);
  TSamplePattern const format = OutputFormat(document, context);
  if (!g_playbackEngine->PrepareOutput(&format, ratio))
    return -1;
  // A re-arranged queue goes on where the previous pass stopped.
  if (CallQueue(EQueueRearranging) != 0 && positionAtStop >= 0)
    g_playbackEngine->MoveTo(positionAtStop);
  return 0;
}

int TPlaybackOutputPlugin::OnStopProcessing(FnCollectFlushedSamples, void*)
{
  if (g_playbackEngine)
  {
    positionAtStop = g_playbackEngine->GetPlaybackPosition();
    g_playbackEngine->FinishOutput();
  }
  return 0;
}

int TPlaybackOutputPlugin::Process(TElementBuffers* block, int)
{
  block->chainTime = float(block->chainTimer.GetElapsedTime());
  if (!g_playbackEngine)
    return kErrWrite;
  int const n = block->frames;
  // Played out already: what still comes is the reader's silence until it sees the end.
  if (drained)
    return n;
  timer = TTimer(TTimer::EMilliseconds, true, TTimer::EHighResolutionCounter);
  if (!g_playbackEngine->WriteOutputBlock(block->inPtrs, n, &timer))
    return kErrWrite;
  writtenFrames += n;
  block->writerTime = float(timer.GetElapsedTime());
  // An end of 0 means not known yet. With an end of 100000 and blocks of 1024 frames, the 98th
  // block brings the count to 100352 and starts the drain.
  int64_t const end = g_playbackEndFrames.load();
  if (end != 0 && writtenFrames >= end)
  {
    // Everything the source produced is queued: play it out; the reader ends the pass.
    drained = true;
    // Blocks until the device has played out or a stop is requested, then closes the stream. A
    // closed stream refuses blocks, which is why later calls return early.
    g_playbackEngine->GetOutputStream().Drain(end);
  }
  return n;
}

TPlugin* CreatePlaybackOutputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes*)
{
  return &(new TPlaybackOutputPlugin(callback, userData))->handle;
}
