// TClip: a clip of a montage track, here in its least form: the fields the clip waveform matching
// and the transport read (where the clip lies in the montage, which frames of its media it plays, its
// channels and media, its track, unique id and montage). The montage model grows it into the full clip.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <cstdint>

class TAbstractMedia;
class TMontage;

class TClip
{
public:
  // Montage frames of the clip's first and last frame (inclusive).
  frame_t m_position = 0;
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
  int32_t m_id = 0;
  TMontage* m_montage = nullptr;
  // Clip colour number: 0 the scheme's choice, 1 to 20 a custom colour scheme.
  int32_t m_color = 0;
};
