#include "source/codecs/Mp3Decoding.h"

TAudioFile* DecodeMp3FileToCache(QObject*, TFileName const&, TSamplePattern const&, TFileName const*, bool)
{
  return nullptr;
}
