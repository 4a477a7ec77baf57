// Wraps an object made by a plug-in component: interface queries go to the wrapped object, and the
// plug-in's module stays in use while the wrapper lives.
#pragma once

#include "source/framework/modules/FModuleBase.h"

namespace Tolvarine
{
class IAttributes;

// What a plug-in object offers to be stored and restored; 0 is success.
class IPersistent : public FUnknown
{
public:
  virtual tresult getClassID(TUID classID) = 0;
  virtual tresult saveAttributes(IAttributes* attributes) = 0;
  virtual tresult loadAttributes(IAttributes* attributes) = 0;

  static constexpr FUID iid = MakeFuid(0xBA1A4637, 0x3C9F46D0, 0xA65DBA0E, 0xB85DA829);
};

class CmDelegatingUnknown : public CmObject
{
public:
  // No delegate, no module.
  CmDelegatingUnknown() = default;
  // Adds a reference to the delegate and a use to the module (either may be null).
  CmDelegatingUnknown(FUnknown* delegate, FModuleBase* module);
  CmDelegatingUnknown(CmDelegatingUnknown const&) = delete;
  CmDelegatingUnknown& operator=(CmDelegatingUnknown const&) = delete;
  ~CmDelegatingUnknown() override;

  // The delegate's answer, whose reference belongs to the delegate; no interface without one.
  tresult queryInterface(TUID const iid, void** object) override;

  FClassID className() const override { return "CmDelegatingUnknown"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmDelegatingUnknown") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  // The same delegate, no module.
  CmDelegatingUnknown* Clone() const override;

  // Against another wrapper: the same module; identity otherwise.
  bool IsEqual(CmObject const* other) const override;

  FUnknown* GetDelegate() const { return m_delegate; }
  FModuleBase* GetModule() const { return m_module; }
  // Releases the current delegate and keeps the given one with its reference.
  void AdoptDelegate(FUnknown* delegate);

  // The class ID as "GUID" and the delegate's own attributes in the owned sub-tree "ObjData".
  bool Store(FAttributes* attributes) const override;
  // A new delegate made by the class ID of "GUID", restored from "ObjData".
  bool Restore(FAttributes* attributes) override;
  // The delegate's class ID, then its attributes as a binary tree.
  bool Write(FArchive* archive) const override;
  // The stored tree is read even when the class cannot be created, so the archive goes on at the
  // next value.
  bool Read(FArchive* archive) override;

  static MetaClass metaClass;

private:
  FUnknown* m_delegate = nullptr;
  FModuleBase* m_module = nullptr;
};
} // namespace Tolvarine
