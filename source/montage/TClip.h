// TClip: a clip of a montage track, here in its least form: the fields the clip waveform matching
// and the transport read (where the clip lies in the montage, which frames of its media it plays, its
// channels and media, its track, unique id and montage), its flags and its selection. The montage
// model grows it into the full clip. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TAbstractMedia;
class TMontage;

class TClip
{
public:
  // Flag of m_flags: the clip is muted.
  static constexpr int32_t kMutedFlag = 0x008;
  // Bit of m_state: the clip is selected.
  static constexpr int32_t kSelectedState = 0x1;

  // Montage frames of the clip's first and last frame (inclusive).
  frame_t m_start = 0;
  frame_t m_end = -1;
  // Frames of the media where the clip begins and ends (inclusive).
  frame_t m_sourceStart = 0;
  frame_t m_sourceEnd = -1;
  uint64_t m_channelMask = 1;
  int32_t m_channelCount = 1;
  TAbstractMedia* m_media = nullptr;
  int32_t m_track = 0;
  int32_t m_mediaType = 0;
  // Unique within its montage; 0 for a clip no montage holds.
  int32_t m_uid = 0;
  TMontage* m_montage = nullptr;
  // Clip colour number: 0 the scheme's choice, 1 to 20 a custom colour scheme.
  int32_t m_color = 0;
  // Automatic fade-in and fade-out (0x001, 0x002), the cue point following the fade-in (0x010).
  int32_t m_flags = 0x013;
  // The clip's own gap after its end, milliseconds; the montage's end position includes it.
  int32_t m_gapMs = 2000;
  int32_t m_state = 0;
  // The selection as it was before a selection operation, to tell which clips changed.
  bool m_savedSelected = false;
  // The selection a box selection in mode 2 starts from.
  bool m_groupMark = false;

  bool IsSelected() const { return (m_state & kSelectedState) != 0; }
  bool IsMuted() const { return (m_flags & kMutedFlag) != 0; }
  // Change the selected bit; the montage recounts its selection on the next query.
  void Select() { SetSelected(true); }
  void Deselect() { SetSelected(false); }
  void SetSelected(bool selected);
};
