// Feeds outside bytes as an MP4 file to the box reader, then its items to the ID3 conversion. The
// reader must never ask for a byte outside the file, whatever sizes the boxes claim.
// CI budget: 20000 runs
#include "platform/aacdec/Mp4Atoms.h"
#include "source/metadata/id3/Mp4AtomTags.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  TMp4Reader const read = [&](int64_t position, void* buffer, uint32_t count)
  {
    if (position < 0 || uint64_t(position) + count > size)
      std::abort();
    std::memcpy(buffer, data + position, count);
    return true;
  };
  TMp4Items const items = ReadMp4Items(read, int64_t(size));
  BuildId3ChunkFromTags(items);
  return 0;
}
