#include "source/montage/TClip.h"

#include "source/montage/TMontage.h"

void TClip::SetSelected(bool selected)
{
  m_state = selected ? (m_state | kSelectedState) : (m_state & ~kSelectedState);
  if (m_montage)
    m_montage->m_selectionCountsStale = true;
}
