#include "source/framework/objects/CmRegularExpression.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateCmRegularExpression()
{
  return new CmRegularExpression;
}
} // namespace

MetaClass CmRegularExpression::metaClass;
static bool const g_cmRegularExpressionRegistered =
    RegisterMetaClass(&CmRegularExpression::metaClass, "CmRegularExpression", &CreateCmRegularExpression,
                      nullptr, &CmObject::metaClass);

bool CmRegularExpression::WriteData(FStreamer* stream) const
{
  return WriteStringToStream(m_expression, stream) && stream->writeBool(m_caseSensitive);
}

bool CmRegularExpression::ReadData(FStreamer* stream)
{
  if (!ReadStringFromStream(m_expression, stream))
    return false;
  stream->readBool(m_caseSensitive);
  return true;
}
} // namespace Tolvarine
