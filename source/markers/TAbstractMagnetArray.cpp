/*
 * Clears the filled bits of the masked kinds and stores no magnets.
 */
#include "source/markers/TAbstractMagnetArray.h"

void TAbstractMagnetArray::Update(int kindMask, bool, void const*)
{
  m_filledKinds &= ~uint32_t(kindMask);
}

void TAbstractMagnetArray::Add(int, frame_t, QRect const&, void const*, int) {}
