#include "source/transport/TPlaybackOutputPlugin.h"

#include "source/AudioEngine/TAudioQueue.h"
#include "source/AudioEngine/TElementBuffers.h"
#include "source/documents/TAudioObject.h"
#include "source/transport/TPlaybackEngine.h"
#include "source/transport/TPlaybackInputPlugin.h"

namespace
{
constexpr int kErrWrite = -1019;
} // namespace

TPluginRef const& PlaybackOutputPluginRef()
{
  static TPluginRef const ref("Playback Output", 64);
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

int TPlaybackOutputPlugin::OnStartProcessing(TAudioQueueContext*, int)
{
  TDelaySummary summary;
  if (CallQueue(EQueueDelaySummary, &summary) == 0 || !g_playbackEngine)
    return -1;
  writtenFrames = 0;
  drained = false;
  double ratio = 1.0;
  if (TAudioObject* document = g_playbackEngine->GetPlayingDocument())
  {
    if (summary.lastRate > 0.0f)
      ratio = double(document->m_sampleRate) / double(summary.lastRate);
  }
  TSamplePattern const format(MakeBitFormatFlags(-32, 1), outputChannels, true, outputSampleRate);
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
  if (drained)
    return EResEndOfPass;
  int const n = block->frames;
  timer = TTimer(TTimer::EMilliseconds, true, TTimer::EHighResolutionCounter);
  if (!g_playbackEngine->WriteOutputBlock(block->inPtrs, n, &timer))
    return kErrWrite;
  writtenFrames += n;
  block->writerTime = float(timer.GetElapsedTime());
  int64_t const end = g_playbackEndFrames.load();
  if (end != 0 && writtenFrames >= end)
  {
    // Everything the source produced is queued: play it out, then end the pass.
    drained = true;
    g_playbackEngine->GetOutputStream().Drain(end);
    return EResEndOfPass;
  }
  return n;
}

TPlugin* CreatePlaybackOutputPlugin(CBQueueDispatcher callback, void* userData, TRefOpcodes*)
{
  return &(new TPlaybackOutputPlugin(callback, userData))->handle;
}
