#include "source/vst/Vst2Dispatch.h"

intptr_t DispatchVst2Command(AEffect*, int)
{
  // No VST2 plug-in is hosted yet, so no call can reach one.
  return 0;
}
