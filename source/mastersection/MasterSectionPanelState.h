// The Master Section panel's stored state: which panes are unfolded and visible, and whether the
// Master Section is bypassed for playback, as twelve values in the group the window opens. A missing
// value reads as its default; a damaged group reads as the defaults whole. Main thread.
#pragma once

class TTaggedInputStream;
class TTaggedOutputStream;

namespace MasterSection
{
// Pane positions of the stored state.
enum EPane : int
{
  EPaneEffects = 0,
  EPaneMaster = 1,
  EPaneResampling = 2,
  EPaneFinalProcessing = 3,
  EPanePlaybackProcessing = 4,
  EPaneSpeaker = 5,
  EPaneCount = 6
};

struct TPanelState
{
  // By EPane.
  bool unfolded[EPaneCount] = {false, true, false, false, false, false};
  // By EPane; the Master Level pane has no visible flag and stays true.
  bool visible[EPaneCount] = {true, true, true, true, true, true};
  // The Master Section is bypassed for playback.
  bool off = false;

  bool operator==(TPanelState const& other) const;
};

void WritePanelState(TTaggedOutputStream& stream, TPanelState const& state);
TPanelState ReadPanelState(TTaggedInputStream& stream);
} // namespace MasterSection
