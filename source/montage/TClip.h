// TClip: a clip of a montage track: where it lies in the montage, which frames of its media it plays,
// its channels, media, track, ids, name, level, pan, cue point and flags, its selection, and its
// tagged form inside the montage's clip list. Main thread only.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QString>

#include <cstdint>

class TAbstractMedia;
class TMontage;
class TTaggedInputStream;
class TTaggedOutputStream;

class TClip
{
public:
  // Flag of m_flags: the clip is muted.
  static constexpr int32_t kMutedFlag = 0x008;
  // Bit of m_state: the clip is selected.
  static constexpr int32_t kSelectedState = 0x1;

  // The highest clip and group id a process hands out; a stored id outside 1 .. this is refused.
  static constexpr int32_t kMaxId = 1 << 30;
  // The highest track index a stored clip may name.
  static constexpr int32_t kMaxTrack = 1023;

  // The next clip id, shared by every montage of the process.
  static int32_t NextClipId();
  static int32_t NextGroupId();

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
  // The paired clip of a stereo source split in two; 0 none.
  int32_t m_siblingUid = 0;
  // Clips with the same non-zero group id form a group.
  int32_t m_group = 0;
  // The uid of the montage's media file entry the clip plays; 0 none.
  int32_t m_mediaUid = 0;
  QString m_name;
  QString m_comment;
  float m_gain = 1.0f;
  float m_panValue = 1.0f;
  int32_t m_panMode = 1;
  // Offset from the clip start, may be negative.
  frame_t m_cuePoint = 0;
  // The fades and source range last set for the clip itself, which automatic crossfades keep.
  frame_t m_manualFadeIn = 0;
  frame_t m_manualFadeOut = 0;
  frame_t m_manualRangeStart = 0;
  frame_t m_manualRangeEnd = -1;
  // Bit 0: the clip takes part in the current streaming pass.
  int32_t m_inPass = 0;
  // Set when reading finds that the clip plays its whole media file.
  bool m_wholeMedia = false;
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

  // The smaller of the source length and a fiftieth of a second.
  frame_t GetMinimumLength(int32_t sampleRate) const;

  // Writes the clip's group (tag, index) in its fixed key order.
  void WriteState(TTaggedOutputStream& stream, char const* tag, int index) const;
  // Reads the group (tag, index) for the montage (may be null): absent keys give the defaults, old
  // keys are understood, refused ids are replaced. False when the group is absent.
  bool RestoreState(TTaggedInputStream& stream, char const* tag, int index, TMontage* montage);
};
