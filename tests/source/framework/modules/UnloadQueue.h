// Stands in for the messenger in the module tests: keeps posted "Unload" messages, one per module,
// until the test delivers them.
#pragma once

#include "source/framework/modules/FModuleBase.h"

#include <algorithm>
#include <vector>

namespace Tolvarine
{
class TUnloadQueue : public IModuleUnloadQueue
{
public:
  void PostUnload(FModuleBase* module) override
  {
    if (std::find(posted.begin(), posted.end(), module) == posted.end())
      posted.push_back(module);
  }
  void CancelMessages(FModuleBase* module, bool) override
  {
    posted.erase(std::remove(posted.begin(), posted.end(), module), posted.end());
  }
  void Deliver()
  {
    std::vector<FModuleBase*> due;
    due.swap(posted);
    for (FModuleBase* module : due)
      module->HandleUnload();
  }
  std::vector<FModuleBase*> posted;
};
} // namespace Tolvarine
