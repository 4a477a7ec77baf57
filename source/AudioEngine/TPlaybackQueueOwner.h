// The owner of the engine's playback queue (the Master Section): the engine has it build the queue,
// kill it at release and forget it once the engine deleted it, tells it when the queue's elements
// were rearranged, and deletes it after the release. Main thread, but for the rearranging notice,
// which comes from whichever thread rearranged the queue.
#pragma once

#include "core/runtime/TThread.h"
#include "source/AudioEngine/TAudioQueue.h"

class TPlaybackQueueOwner
{
public:
  virtual ~TPlaybackQueueOwner() = default;

  // The queue's id, 0 when it could not be built.
  virtual TThreadUniqueId InitAudio(TQueueDescription const& description, int a, int b) = 0;
  virtual void KillPlaybackQueue() = 0;
  virtual void ForgetPlaybackQueue() = 0;
  virtual void OnPlaybackQueueRearranged() = 0;
};
