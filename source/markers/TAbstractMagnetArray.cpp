#include "source/markers/TAbstractMagnetArray.h"

void TAbstractMagnetArray::Add(int kind, frame_t position, QRect const& rect, void const* object, int extra)
{
  TMagnet const magnet{kind, position, rect, object, extra};
  if (size_t(m_count) < m_magnets.size())
    m_magnets[size_t(m_count)] = magnet;
  else
    m_magnets.push_back(magnet);
  ++m_count;
}

void TAbstractMagnetArray::Update(int kindMask, int, void const*)
{
  int kept = 0;
  for (int i = 0; i < m_count; ++i)
    if (!(m_magnets[size_t(i)].kind & kindMask))
      m_magnets[size_t(kept++)] = m_magnets[size_t(i)];
  m_count = kept;
  m_filledKinds &= ~uint32_t(kindMask);
}
