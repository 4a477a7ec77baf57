#include "source/workspace/SharedFileBrowser.h"

void DeleteSharedFileBrowser()
{
  // The browser is never created yet.
}
