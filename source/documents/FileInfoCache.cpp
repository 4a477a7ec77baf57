#include "source/documents/FileInfoCache.h"

void WriteFileInfoCache(bool)
{
  // The cache never holds anything yet, and an empty cache is not written.
}
