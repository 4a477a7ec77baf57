#include "source/framework/objects/CmString.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmString()
{
  return static_cast<CmObject*>(new CmString);
}

CmString const* AsCmString(CmObject const* object)
{
  return object && object->isTypeOf("CmString", true) ? static_cast<CmString const*>(object) : nullptr;
}
} // namespace

MetaClass CmString::metaClass;
static bool const g_cmStringRegistered =
    RegisterMetaClass(&CmString::metaClass, "CmString", &CreateCmString, nullptr, &CmObject::metaClass);

tresult CmString::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IStringResult::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IStringResult*>(this);
    return kResultOk;
  }
  if (IString::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IString*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

bool CmString::IsEqual(CmObject const* other) const
{
  CmString const* text = AsCmString(other);
  if (!text)
    return CmObject::IsEqual(other);
  return compare(*text, kCaseSensitive) == 0;
}

int32 CmString::Compare(CmObject const* other) const
{
  CmString const* text = AsCmString(other);
  if (!text)
    return CmObject::Compare(other);
  return compare(*text, kCaseSensitive);
}

uint32 CmString::Hash(uint32 tableSize) const
{
  if (!buffer || tableSize == 0)
    return 0;
  return isWide() ? hashString16(buffer16, tableSize) : hashString8(buffer8, tableSize);
}

void CmString::AssignText8(char8 const* text)
{
  assign(text);
}

void CmString::AssignText16(char16 const* text)
{
  assign(text);
}
} // namespace Tolvarine
