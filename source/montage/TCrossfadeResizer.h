// TCrossfadeResizer: makes the crossfade of two overlapping clips longer or shorter around its centre,
// live under the document mutex (the audio thread hears the old or the new crossfade, never a mix),
// and records the whole change as one TOp_XFadeClip or takes it back. Both the crossfade gesture and
// the nudge commands drive it. The window is optional. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"
#include "source/montage/ClipOperations.h"

class IMontageWindow;
class TClip;
class TMontage;

class TCrossfadeResizer
{
public:
  // a starts first. The notification pointer travels as the data of the events the resizer sends
  // (null for the mouse gesture).
  TCrossfadeResizer(TMontage& montage, IMontageWindow* window, TClip& a, TClip& b, void* notification);
  TCrossfadeResizer(TCrossfadeResizer const&) = delete;
  TCrossfadeResizer& operator=(TCrossfadeResizer const&) = delete;
  ~TCrossfadeResizer();

  // Asks for a crossfade of the length (frames); the sources and the other clip's bounds cap it and
  // both sides stay equal. Below 10 frames the overlap collapses to its centre. Without force nothing
  // happens when the edges would not move.
  void Resize(frame_t length, bool force);
  // Repaints the clips' rows, follows the clip-bound markers and tells the montage's subscribers.
  void Refresh(void* notification);
  // With record the change becomes one undo step (mergeAtOnce lets a run of nudges merge into one);
  // without, the clips go back to how they were. Nothing changed answers mergeAtOnce. The flag is
  // the caller's and passed on unread.
  bool Finish(bool record, bool mergeAtOnce, int flag);
  // Gives back the positions and/or the fades, cue points, envelopes (curves rebuilt) and source
  // ranges of both clips.
  void Restore(bool positions, bool envelopes);

private:
  TMontage& m_montage;
  IMontageWindow* m_window;
  TClip& m_a;
  TClip& m_b;
  TClipResizeEntry m_stateA;
  TClipResizeEntry m_stateB;
  void* m_notification;
  bool m_changed = false;
};
