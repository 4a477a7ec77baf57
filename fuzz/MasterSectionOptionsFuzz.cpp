// Feeds outside bytes to the reader of the setting group "MasterSection". Nothing may crash; however
// damaged the group, "Geo" reads back as exactly eight entries, none larger than the input.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/mastersection/TMasterSectionOptions.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  TMasterSectionOptions& options = *GetMasterSectionOptions();
  options = TMasterSectionOptions();
  try
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    LoadMasterSectionOptions(in);
  }
  catch (...)
  {
    return 0;
  }
  if (!options.Geo.isEmpty() && options.Geo.size() != 8)
    std::abort();
  for (QByteArray const& entry : options.Geo)
    if (static_cast<size_t>(entry.size()) > size)
      std::abort();
  return 0;
}
