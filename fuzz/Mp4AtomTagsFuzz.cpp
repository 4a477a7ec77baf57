// Feeds an atom list, as the AAC decoder reports it, to its conversion into an ID3 tag. The bytes are
// records of a 4-byte atom name, a 1-byte length and that many data bytes. The tag must read back.
// CI budget: 20000 runs
#include "source/metadata/id3/Id3Tag.h"
#include "source/metadata/id3/Mp4AtomTags.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  TMp4TagList tags;
  size_t at = 0;
  while (at + 5 <= size)
  {
    QByteArray const name(reinterpret_cast<char const*>(data + at), 4);
    size_t const length = std::min<size_t>(data[at + 4], size - at - 5);
    tags.insert(name, QByteArray(reinterpret_cast<char const*>(data + at + 5), int(length)));
    at += 5 + length;
  }
  QByteArray const tag = BuildId3ChunkFromTags(tags);
  if (!tag.isEmpty() && CollectId3v2Tags(tag) != tag)
    std::abort();
  return 0;
}
