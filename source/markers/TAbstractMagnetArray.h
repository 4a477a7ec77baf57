// TAbstractMagnetArray: the snapping targets of one view, collected while it paints: time ruler
// marks, markers and the like, each with its frame, its pixel rectangle and the object it stands
// for. A filled-kinds word tells which kinds this pass registered already, so that of several rulers
// painted in one pass only the first adds its marks. Main thread; the storage is kept between passes.
#pragma once

#include "source/documents/base/FrameTypes.h"

#include <QRect>

#include <vector>

#include <cstdint>

// Magnet kinds.
enum EMagnetKind : int
{
  EMagnetTimeRulerMark = 1,
  EMagnetWaveMarker = 2,
  EMagnetMontageMarker = 512
};

struct TMagnet
{
  int kind = 0;
  frame_t position = 0;
  QRect rect;
  void const* object = nullptr;
  int extra = -1;
};

class TAbstractMagnetArray
{
public:
  virtual ~TAbstractMagnetArray() = default;

  void Add(int kind, frame_t position, QRect const& rect, void const* object, int extra);
  // Drops the magnets of the kinds in the mask and clears their filled bits, so that the next pass
  // registers them again.
  virtual void Update(int kindMask, int flag, void const* object);
  int GetCount() const { return m_count; }
  TMagnet const& At(int index) const { return m_magnets[size_t(index)]; }

  uint32_t m_filledKinds = 0;

private:
  std::vector<TMagnet> m_magnets;
  int m_count = 0;
};
