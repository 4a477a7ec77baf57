#include "source/montage/MontagePreferences.h"
#include "source/montage/TMontage.h"

int TMontage::GetUnmodifiedClosingMode() const
{
  return m_unmodifiedClosingMode == -1 ? MontagePreferences().unmodifiedClosingMode : m_unmodifiedClosingMode;
}
