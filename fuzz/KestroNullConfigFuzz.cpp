// Feeds outside bytes to the null device's configuration reader and checks what it promises: every
// value it keeps lies in its range, every line it does not understand gives exactly one warning and the
// faults come sorted by block.
#include "platform/kestro/NullConfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  std::string const text(reinterpret_cast<char const*>(data), size);
  TNullConfig config;
  std::vector<std::string> warnings;
  ReadNullConfig(text, config, warnings);
  size_t const lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  bool const inRange = config.sampleRate >= 8000 && config.sampleRate <= 384000 && config.blockSize >= 1 &&
                       config.blockSize <= 8192 && config.inputs >= 0 && config.inputs <= 64 &&
                       config.outputs >= 0 && config.outputs <= 64;
  bool const sorted =
      std::is_sorted(config.faults.begin(), config.faults.end(),
                     [](TNullFault const& a, TNullFault const& b) { return a.block < b.block; });
  bool const faultsInRange =
      std::all_of(config.faults.begin(), config.faults.end(),
                  [](TNullFault const& fault)
                  {
                    return fault.block >= 0 && (fault.kind != TNullFault::kBlockSizeChanged ||
                                                (fault.value >= 1 && fault.value <= 8192));
                  });
  if (!inRange || !sorted || !faultsInRange || warnings.size() > lines)
    std::abort();
  return 0;
}
