// TAbstractMagnetArray: the snapping targets of one view, collected while it paints: time ruler
// marks, markers and the like, each with its frame, its pixel rectangle and the object it stands
// for. The shared ruler and marker painters fill any view's array through Update and Add; a
// filled-kinds word tells which kinds this pass registered already, so that of several rulers painted
// in one pass only the first adds its marks. Main thread only.
#pragma once

#include "source/markers/TWaveMagnet.h"

#include <QRect>

#include <cstdint>

// Magnet kinds beyond the audio file view's own (TWaveMagnet.h).
enum EMagnetKind : int
{
  EMagnetTimeRulerMark = EWaveMagnetKindTime,
  EMagnetWaveMarker = EWaveMagnetKindMarker,
  EMagnetMontageMarker = 512
};

// The record the painters' first callers named.
using TMagnet = TWaveMagnet;

class TAbstractMagnetArray
{
public:
  virtual ~TAbstractMagnetArray() = default;

  // Drops the magnets of the kinds in the mask (with byOwner, only the owner's) and clears their
  // filled bits, so that the next pass registers them again. The base keeps no magnets: a surface
  // that does not snap hands one to the painters.
  virtual void Update(int kindMask, bool byOwner, void const* owner);
  virtual void Add(int kind, frame_t position, QRect const& rect, void const* owner, int channel);

  uint32_t m_filledKinds = 0;
};
