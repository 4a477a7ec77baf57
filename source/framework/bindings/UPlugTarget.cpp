/*
 * Passes a value's commits and edit brackets to an outside receiver, asking it for the matching
 * interface at each call and releasing that afterwards.
 */
#include "source/framework/bindings/UPlugTarget.h"

namespace Tolvarine
{
namespace Binding
{
tresult UPlugTarget::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  // Success with a null object does not count as an answer.
  if (m_receiver && m_receiver->queryInterface(iid, object) == kResultOk && *object)
    return kResultOk;
  return CmObject::queryInterface(iid, object);
}

void UPlugTarget::ObjectChanged(CmObject* changed, int32 /*message*/)
{
  // The type is tested first because the static_cast below checks nothing.
  if (!changed || !changed->isTypeOf("Binding::Value") || !m_receiver)
    return;
  auto* value = static_cast<Value*>(changed);
  if (auto* receiver = QueryInterface<IValueReceiver>(m_receiver))
  {
    receiver->ValueChanged(value->AsValue2(), value->GetTag());
    receiver->release();
  }
}

int32 UPlugTarget::HandleEdit(bool begin, CmObject* changed)
{
  Value* value = changed && changed->isTypeOf("Binding::Value") ? static_cast<Value*>(changed) : nullptr;
  IValueEditHandler* handler = m_receiver ? QueryInterface<IValueEditHandler>(m_receiver) : nullptr;
  if (value && handler)
  {
    if (begin)
      handler->BeginEdit(value->AsValue2());
    else
      handler->EndEdit(value->AsValue2());
  }
  // Released also when there was no value to report.
  if (handler)
    handler->release();
  return 1;
}
} // namespace Binding
} // namespace Tolvarine
