// Feeds outside bytes as the start of a UMID file to the UMID reader: hexadecimal text or raw bytes.
// Nothing may read past the input or fail; an accepted file always gives the 64-byte UMID field, a
// refused one leaves the UMID as it was.
// CI budget: 20000 runs
#include "source/audiofile/BwfReference.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  // Only the input's own bytes: a copy that owns exactly them.
  QByteArray const file(reinterpret_cast<char const*>(data), int(size));
  QByteArray umid = "kept";
  bool const valid = ReadUmidData(file, umid);
  if (valid ? umid.size() != 64 : umid != "kept")
    __builtin_trap();
  return 0;
}
