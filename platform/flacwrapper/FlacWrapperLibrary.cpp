// The library's one export.
#include "platform/flacwrapper/FlacWrapper.h"

extern "C" __attribute__((visibility("default"))) void
InitOrEndFlacWrapper(TFlacWrapperFunctions const** table)
{
  if (!table)
    return;
  // libFLAC keeps no global state to set up or tear down.
  *table = *table ? nullptr : &GetFlacWrapperFunctions();
}
