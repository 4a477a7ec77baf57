// The process-wide component registry. Only creation by class ID exists so far, answered by the class
// factory's records; the registry's own component descriptions are still to come.
#pragma once

#include "source/framework/registry/ClassRegistry.h"

namespace Tolvarine
{
class FComponentRegistry
{
public:
  FComponentRegistry(FComponentRegistry const&) = delete;
  FComponentRegistry& operator=(FComponentRegistry const&) = delete;

  // The one registry, made at load.
  static FComponentRegistry* Instance();

  // A new instance of the class (a reference for the caller), or null when none can be made.
  FUnknown* createByClassID(FUID const& classID) const;

private:
  FComponentRegistry() = default;
};
} // namespace Tolvarine
