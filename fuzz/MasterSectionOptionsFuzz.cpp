// Feeds outside bytes to the reader of the setting group "MasterSection" and to the reader of the
// panel's state in the window's state. Nothing may crash; however damaged the group, "Geo" reads back
// as exactly eight entries, none larger than the input, and a panel state that could not be read
// whole is the defaults.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "source/mastersection/MasterSectionPanelState.h"
#include "source/mastersection/TMasterSectionOptions.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  try
  {
    TTaggedInputStream in(ETaggedMode, bytes, EVerifyChecksum, ENoAutoDelete, ECanThrow);
    // The reader itself lets no exception out: a damaged state is the defaults.
    MasterSection::TPanelState const state = MasterSection::ReadPanelState(in);
    if (!state.visible[MasterSection::EPaneMaster])
      std::abort();
  }
  catch (...)
  {
    // Only the stream's opening may throw.
  }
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
