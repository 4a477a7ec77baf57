/*
 * Forwards interface queries to a counted plug-in object and counts a use of the module it came
 * from. The constructor takes both and the destructor gives them back, while AdoptDelegate changes
 * only the object. Comparison between wrappers goes by module, not by object.
 */
#include "source/framework/modules/CmDelegatingUnknown.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmDelegatingUnknown()
{
  return new CmDelegatingUnknown;
}
} // namespace

MetaClass CmDelegatingUnknown::metaClass;
static bool const g_cmDelegatingUnknownRegistered =
    RegisterMetaClass(&CmDelegatingUnknown::metaClass, "CmDelegatingUnknown", &CreateCmDelegatingUnknown,
                      nullptr, &CmObject::metaClass);

CmDelegatingUnknown::CmDelegatingUnknown(FUnknown* delegate, FModuleBase* module)
    : m_delegate(delegate), m_module(module)
{
  if (m_delegate)
    m_delegate->addRef();
  if (m_module)
    m_module->addUse();
}

CmDelegatingUnknown::~CmDelegatingUnknown()
{
  if (m_delegate)
    m_delegate->release();
  // After the delegate: its code may live in the module.
  if (m_module)
    m_module->releaseUse();
}

tresult CmDelegatingUnknown::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (!m_delegate)
  {
    *object = nullptr;
    return kNoInterface;
  }
  return m_delegate->queryInterface(iid, object);
}

CmDelegatingUnknown* CmDelegatingUnknown::Clone() const
{
  // The clone counts no use of the module, so IsEqual finds it different from a wrapper that has
  // one.
  return new CmDelegatingUnknown(m_delegate, nullptr);
}

bool CmDelegatingUnknown::IsEqual(CmObject const* other) const
{
  // Two wrappers without a module are equal here, whatever their delegates.
  if (other && other->isTypeOf("CmDelegatingUnknown", true))
    return static_cast<CmDelegatingUnknown const*>(other)->m_module == m_module;
  return CmObject::IsEqual(other);
}

void CmDelegatingUnknown::AdoptDelegate(FUnknown* delegate)
{
  if (m_delegate)
    m_delegate->release();
  m_delegate = delegate;
}
} // namespace Tolvarine
