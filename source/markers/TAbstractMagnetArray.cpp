#include "source/markers/TAbstractMagnetArray.h"

void TAbstractMagnetArray::Add(int kind, frame_t position, QRect const& rect, void const* object, int extra)
{
  TMagnet const magnet{kind, position, rect, object, extra};
  if (m_count < m_magnets.size())
    m_magnets[m_count] = magnet;
  else
    m_magnets.append(magnet);
  ++m_count;
}

void TAbstractMagnetArray::Update(int kindMask, int, void const*)
{
  int kept = 0;
  for (int i = 0; i < m_count; ++i)
    if (!(m_magnets[i].kind & kindMask))
      m_magnets[kept++] = m_magnets[i];
  m_count = kept;
  m_filledKinds &= ~uint32_t(kindMask);
}
