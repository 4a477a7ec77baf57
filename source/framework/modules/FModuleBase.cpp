#include "source/framework/modules/FModuleBase.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateFModuleBase()
{
  return new FModuleBase;
}
} // namespace

MetaClass FModuleBase::metaClass;
static bool const g_fModuleBaseRegistered = RegisterMetaClass(
    &FModuleBase::metaClass, "FModuleBase", &CreateFModuleBase, nullptr, &CmObject::metaClass);

int32 FModuleBase::addUse()
{
  FGuard guard(m_lock);
  return ++m_useCount;
}

int32 FModuleBase::releaseUse()
{
  FGuard guard(m_lock);
  if (m_useCount > 1)
    return --m_useCount;
  m_useCount = 0;
  return 0;
}

int32 FModuleBase::getUseCount() const
{
  FGuard guard(m_lock);
  return m_useCount;
}
} // namespace Tolvarine
