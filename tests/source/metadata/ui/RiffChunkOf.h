// Reads one chunk back out of a meta-data block, for the tests of the meta-data editor's pages.
#pragma once

#include "source/audiofile/RiffChunk.h"

#include <QByteArray>

namespace
{
// The data of the block's first chunk of the id; empty when it has none.
inline QByteArray ChunkOf(QByteArray const& block, char const* id)
{
  for (int at = 0; at + 8 <= block.size();)
  {
    int const size = int(Riff::ReadU32(block.constData() + at + 4));
    if (block.mid(at, 4) == id)
      return block.mid(at + 8, size);
    at += 8 + ((size + 1) & ~1);
  }
  return {};
}
} // namespace
