#include "source/vst/Vst3HostObjects.h"

using namespace Tolvarine;
using namespace Tolvarine::Vst;

tresult TVstHostApplication::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (FUnknown::iid.Equals(iid) || IHostApplication::iid.Equals(iid))
  {
    *object = static_cast<IHostApplication*>(this);
    return kResultOk;
  }
  *object = nullptr;
  return kNoInterface;
}

tresult TVstHostApplication::getName(String128 name)
{
  if (!name)
    return kInvalidArgument;
  char16_t const text[] = u"Varnelo 4";
  for (size_t i = 0; i < sizeof(text) / sizeof(text[0]); ++i)
    name[i] = text[i];
  return kResultOk;
}

tresult TVstHostApplication::createInstance(TUID, TUID, void** obj)
{
  if (obj)
    *obj = nullptr;
  return kResultFalse;
}

TVstHostApplication* GetVstHostApplication()
{
  static TVstHostApplication application;
  return &application;
}
