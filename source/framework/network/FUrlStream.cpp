#include "source/framework/network/FUrlStream.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateUrlStream()
{
  return static_cast<CmObject*>(new FUrlStream);
}
} // namespace

MetaClass FUrlStream::metaClass;
static bool const g_urlStreamRegistered =
    RegisterMetaClass(&FUrlStream::metaClass, "FUrlStream", &CreateUrlStream, nullptr, &NStream::metaClass);
} // namespace Tolvarine
