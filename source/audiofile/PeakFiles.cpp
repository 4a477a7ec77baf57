#include "source/audiofile/PeakFiles.h"

#include "core/files/TFileName.h"

TFileName GetPeakFileName(int kind, TFileName const& audioFileName)
{
  if (audioFileName.IsEmpty())
    return TFileName();
  return TFileName(audioFileName.qString() + (kind == 2 ? QStringLiteral(".mpk") : QStringLiteral(".gpk")));
}
