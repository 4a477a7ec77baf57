#include "source/framework/modules/StandardPluginContext.h"

#include <algorithm>

namespace Tolvarine
{
namespace StandardPluginContext
{
tresult InterfaceContainer::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  FGuard guard(m_lock);
  for (FUnknown* unknown : m_interfaces)
    if (unknown->queryInterface(iid, object) == kResultOk)
      return kResultOk;
  *object = nullptr;
  return kNoInterface;
}

void InterfaceContainer::addInterface(FUnknown* unknown)
{
  FGuard guard(m_lock);
  if (unknown && std::find(m_interfaces.begin(), m_interfaces.end(), unknown) == m_interfaces.end())
    m_interfaces.push_back(unknown);
}

void InterfaceContainer::removeInterface(FUnknown* unknown)
{
  FGuard guard(m_lock);
  m_interfaces.erase(std::remove(m_interfaces.begin(), m_interfaces.end(), unknown), m_interfaces.end());
}

InterfaceContainer* instance()
{
  static InterfaceContainer container;
  return &container;
}

void addInterface(FUnknown* unknown)
{
  instance()->addInterface(unknown);
}

void removeInterface(FUnknown* unknown)
{
  instance()->removeInterface(unknown);
}
} // namespace StandardPluginContext
} // namespace Tolvarine
