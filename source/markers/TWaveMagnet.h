// TWaveMagnet: one snapping target of an audio file view: the frame it pulls to and the one-column
// mark in the view whose left column the distance test uses. A plain record.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QRect>

// Magnet kinds; the same bits select magnets in masks and in "Magnet-Mask".
enum EWaveMagnetKind : int
{
  EWaveMagnetKindTime = 1,
  EWaveMagnetKindMarker = 2,
  EWaveMagnetKindRightEdge = 4,
  EWaveMagnetKindLeftEdge = 8,
  EWaveMagnetKindCursor = 16,
  EWaveMagnetKindStart = 256,
  EWaveMagnetKindEnd = 2048,
  // Any position dropped from elsewhere.
  EWaveMagnetKindDrop = 4096,
  EWaveMagnetKinds = 1 | 2 | 4 | 8 | 16 | 256 | 2048
};

struct TWaveMagnet
{
  // Negative: inactive.
  frame_t position = 0;
  QRect rect;
  int kind = 0;
  void const* owner = nullptr;
  // -1: all channels.
  int channel = -1;
};
