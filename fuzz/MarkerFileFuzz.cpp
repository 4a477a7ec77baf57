// Feeds outside bytes as the text of a marker file to the marker file reader; the markers read are
// written to a new config and the stored ones must all read back, then the list is tidied. Nothing may fail.
// CI budget: 10000 runs
#include "core/files/TConfig.h"
#include "source/markers/MarkerFile.h"
#include "source/markers/TMarkerSequence.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  TConfig config("Markers", TConfig::ERepeatGroups);
  config.BuildFromTextBlock(reinterpret_cast<char const*>(data), int(size));
  TMarkerSequence markers;
  ReadMarkersFromConfig(config, markers);

  TConfig written("Markers", TConfig::ERepeatGroups);
  WriteMarkersToConfig(markers, written);
  int length = 0;
  char* text = written.GetAsBlock(&length);
  TConfig reread("Markers", TConfig::ERepeatGroups);
  reread.BuildFromTextBlock(text, length);
  free(text);
  TMarkerSequence back;
  ReadMarkersFromConfig(reread, back);
  int stored = 0;
  for (TMarker const* marker : markers)
    stored += marker->IsStored() ? 1 : 0;
  if (back.GetCount() != stored)
    __builtin_trap();

  markers.NormalizeForLength(-1, true);
  return 0;
}
