// The target that connects a value to an outside receiver: commits reach the receiver's
// IValueReceiver, edit brackets its IValueEditHandler. No reference to the receiver is held; whoever
// connects a value keeps the receiver alive as long as the value.
#pragma once

#include "source/framework/bindings/BindingValue.h"

namespace Tolvarine
{
namespace Binding
{
class UPlugTarget : public CmObject
{
public:
  explicit UPlugTarget(FUnknown* receiver) : m_receiver(receiver) {}
  UPlugTarget(UPlugTarget const& other) : CmObject(other), m_receiver(other.m_receiver) {}
  UPlugTarget& operator=(UPlugTarget const&) = delete;
  ~UPlugTarget() override {}

  // The receiver's answer first; then the object's own.
  tresult queryInterface(TUID const iid, void** object) override;

  FClassID className() const override { return "UPlugTarget"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "UPlugTarget") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  CmObject* Clone() const override { return new UPlugTarget(m_receiver); }

  // A committed value goes to the receiver with its tag.
  void ObjectChanged(CmObject* changed, int32 message) override;
  // "BeginEdit" (begin) or "EndEdit" of the value, handed to the receiver's edit handler; always 1.
  int32 HandleEdit(bool begin, CmObject* value);

private:
  FUnknown* m_receiver;
};
} // namespace Binding
} // namespace Tolvarine
