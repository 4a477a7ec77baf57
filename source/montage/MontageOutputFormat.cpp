#include "source/montage/MontageOutputFormat.h"

TAudioFileFormatConfig const* GetMontageOutputFormat(TMontage const&)
{
  return nullptr;
}
