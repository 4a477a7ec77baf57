// An ordered attribute array offered to interface callers. IDs are 8-bit texts; a null ID is refused
// like a missing attribute.
#pragma once

#include "source/framework/attributes/AttributeArray.h"

namespace Tolvarine
{
class IAttributeList : public FUnknown
{
public:
  virtual bool SetInt(char8 const* id, int64 value) = 0;
  // 0 when missing.
  virtual int64 GetInt(char8 const* id) = 0;
  // False, value untouched, when missing.
  virtual bool FindInt(char8 const* id, int64& value) = 0;
  virtual bool SetFloat(char8 const* id, double value) = 0;
  virtual double GetFloat(char8 const* id) = 0;
  virtual bool FindFloat(char8 const* id, double& value) = 0;
  // Copied.
  virtual bool SetString(char8 const* id, char16 const* text) = 0;
  // Null when missing.
  virtual char16 const* GetString(char8 const* id) = 0;
  virtual bool HasAttribute(char8 const* id) = 0;
  virtual bool RemoveAttribute(char8 const* id) = 0;
  virtual bool IsEmpty() = 0;

  static constexpr FUID iid = MakeFuid(0xE72A95FB, 0xCBBC460E, 0xB8DEDE53, 0x82F79F25);
};

class IAttributeList2 : public IAttributeList
{
public:
  // Integers, floats and texts go to the target; other kinds are skipped.
  virtual void CopyTo(IAttributeList* target) = 0;
  // The bytes copied into an owned CmBuffer; false for a null ID or bytes, or size 0.
  virtual bool SetBinary(char8 const* id, void const* bytes, uint32 size) = 0;
  // A CmBuffer value's data and fill size.
  virtual bool GetBinary(char8 const* id, void const** data, uint32* size) = 0;
  // The data when the fill size is at least minimumSize, else null.
  virtual void const* GetBinaryData(char8 const* id, uint32 minimumSize) = 0;
  // A framework object is kept plain (the caller keeps it alive); any other interface is wrapped and
  // the list takes over the caller's reference. Null removes the attribute.
  virtual bool SetObject(char8 const* id, FUnknown* object) = 0;
  // The framework object, without a reference, or null.
  virtual CmObject* GetObject(char8 const* id) = 0;

  static constexpr FUID iid = MakeFuid(0xDA76D0E4, 0x50CA4F1F, 0xB5CF917F, 0xC146583D);
};

class FAttributeListImp : public CmObject, public IAttributeList2
{
public:
  // With a slot of its own, which it frees.
  FAttributeListImp();
  // Over the caller's slot, left untouched when the list goes.
  explicit FAttributeListImp(AttributeArraySlot* slot) : m_slot(slot), m_ownsSlot(false) {}
  FAttributeListImp(FAttributeListImp const&) = delete;
  FAttributeListImp& operator=(FAttributeListImp const&) = delete;
  ~FAttributeListImp() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  bool SetInt(char8 const* id, int64 value) override;
  int64 GetInt(char8 const* id) override;
  bool FindInt(char8 const* id, int64& value) override;
  bool SetFloat(char8 const* id, double value) override;
  double GetFloat(char8 const* id) override;
  bool FindFloat(char8 const* id, double& value) override;
  bool SetString(char8 const* id, char16 const* text) override;
  char16 const* GetString(char8 const* id) override;
  bool HasAttribute(char8 const* id) override;
  bool RemoveAttribute(char8 const* id) override;
  bool IsEmpty() override;
  void CopyTo(IAttributeList* target) override;
  bool SetBinary(char8 const* id, void const* bytes, uint32 size) override;
  bool GetBinary(char8 const* id, void const** data, uint32* size) override;
  void const* GetBinaryData(char8 const* id, uint32 minimumSize) override;
  bool SetObject(char8 const* id, FUnknown* object) override;
  CmObject* GetObject(char8 const* id) override;

  AttributeArraySlot* GetSlot() const { return m_slot; }

  // Records by the two interface IDs, each making a list with a slot of its own.
  static MetaClass listClass;
  static MetaClass list2Class;

private:
  FStringIDAttribute* Find(char8 const* id) const { return FindStringIDAttributeInList(m_slot, id); }

  AttributeArraySlot* m_slot;
  bool m_ownsSlot;
};
} // namespace Tolvarine
