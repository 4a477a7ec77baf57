// The playback reader's words that other elements reach: the pre-playback element lends it a ring
// buffer and an armed flag through dryTap and dryTapArmed while the playback queue runs. The reader
// itself is built with playback; until then g_playbackInput stays null.
#pragma once

#include <atomic>

struct TDryRing;

struct TPlaybackInputTaps
{
  // Published with atomic exchanges by the thread that starts or stops the queue; read on the
  // queue thread.
  std::atomic<TDryRing*> dryTap{nullptr};
  std::atomic<int*> dryTapArmed{nullptr};
};

// The playback reader while one exists, else null.
extern std::atomic<TPlaybackInputTaps*> g_playbackInput;
