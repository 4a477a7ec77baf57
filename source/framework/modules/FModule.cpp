#include "source/framework/modules/FModule.h"

#include "source/framework/modules/StandardPluginContext.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
FUnknown* CreateFModule()
{
  return static_cast<CmObject*>(new FModule);
}

using GetFactoryProc = IPluginFactory* (*)();
} // namespace

MetaClass FModule::metaClass;
static bool const g_fModuleRegistered =
    RegisterMetaClass(&FModule::metaClass, "FModule", &CreateFModule, nullptr, &FModuleBase::metaClass);

FModule::FModule()
{
  std::memset(&m_factoryInfo, 0, sizeof m_factoryInfo);
}

FModule::FModule(String const& path) : FModuleBase(path)
{
  std::memset(&m_factoryInfo, 0, sizeof m_factoryInfo);
}

FModule::~FModule()
{
  unload();
}

CmObject* FModule::Clone() const
{
  auto* copy = new FModule;
  copyStateTo(*copy);
  FGuard guard(m_lock);
  copy->m_factoryInfo = m_factoryInfo;
  copy->m_factory = m_factory;
  if (m_factory)
    m_factory->addRef();
  return copy;
}

bool FModule::initFactory()
{
  FGuard guard(m_lock);
  if (!getBundle())
    return false;
  if (!m_factory)
  {
    if (auto get = reinterpret_cast<GetFactoryProc>(lookUp("GetPluginFactory")))
      m_factory = get();
  }
  if (auto* factory3 = QueryInterface<IPluginFactory3>(m_factory))
  {
    factory3->setHostContext(StandardPluginContext::instance());
    factory3->release();
  }
  return m_factory != nullptr;
}

void FModule::releaseFactory()
{
  FGuard guard(m_lock);
  if (m_factory)
    m_factory->release();
  m_factory = nullptr;
}

IPluginFactory* FModule::getFactory(bool loadIt)
{
  FGuard guard(m_lock);
  if (!m_factory && loadIt)
    load();
  return m_factory;
}

void FModule::setFactoryInfo(PFactoryInfo const& info)
{
  FGuard guard(m_lock);
  m_factoryInfo = info;
  if (info.flags & kFactoryKeepsModule)
    m_moduleFlags |= kNeverUnload;
}

PFactoryInfo FModule::getFactoryInfo() const
{
  FGuard guard(m_lock);
  return m_factoryInfo;
}
} // namespace Tolvarine
