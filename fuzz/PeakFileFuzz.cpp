// Feeds outside bytes to the peak file checks as a whole peak file (its last 280 bytes the trailer),
// once as they are and once with the trailer's checksum made right, so that the layout checks are
// reached; every level and maximum that is accepted is read to its end.
// CI budget: 30000 runs
#include "source/audiofile/PeakFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
void Load(uint8_t const* trailer, uint8_t const* data, int64_t dataSize)
{
  TPeakData record;
  if (!LoadPeakLevels(trailer, record, data, dataSize))
    return;
  uint32_t sum = 0;
  for (TPeakLevel const& level : record.levels)
    for (int64_t i = 0; i < level.count * 2 * record.channels; ++i)
      sum += level.entries[i];
  for (float const maximum : record.maxima)
    sum += maximum > 0.5f;
  // Keeps the reads.
  volatile uint32_t sink = sum;
  (void)sink;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < size_t(kPeakTrailerSize) || size > (size_t(1) << 24))
    return 0;
  // A copy of the exact size: reading past the end of the file is what the checks must prevent.
  std::vector<uint8_t> bytes(data, data + size);
  int64_t const dataSize = int64_t(size) - kPeakTrailerSize;
  uint8_t* trailer = bytes.data() + dataSize;
  (void)IsPeakTrailerSound(trailer, int64_t(size));
  (void)PeakTrailerMatches(trailer, 2, 48000, QDateTime::fromTime_t(1700000000));
  Load(trailer, bytes.data(), dataSize);
  SealPeakTrailer(trailer);
  Load(trailer, bytes.data(), dataSize);
  return 0;
}
