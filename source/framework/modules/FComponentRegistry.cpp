#include "source/framework/modules/FComponentRegistry.h"

namespace Tolvarine
{
FComponentRegistry* FComponentRegistry::Instance()
{
  static FComponentRegistry registry;
  return &registry;
}

FUnknown* FComponentRegistry::createByClassID(FUID const& classID) const
{
  if (!classID.isValid())
    return nullptr;
  ClassFactory* factory = ClassFactory::Instance(false);
  return factory ? factory->createInstance(classID) : nullptr;
}
} // namespace Tolvarine
