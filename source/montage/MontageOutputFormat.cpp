/*
 * Exposes the address of the montage's own format record, without copying.
 */
#include "source/montage/MontageOutputFormat.h"

#include "source/montage/TMontage.h"

TAudioFileFormatConfig const* GetMontageOutputFormat(TMontage const& montage)
{
  return &montage.GetRenderFormat();
}
