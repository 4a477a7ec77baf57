// A framework message: a text ID and typed values by text ID, in an ordered attribute array. It
// implements the library's message interfaces and answers the framework's two message identifiers
// with the same part. Not locked: a message belongs to one thread at a time, after posting to the
// messenger.
#pragma once

#include "source/framework/attributes/AttributeArray.h"

#include "platform/tolvarine/IMessage.h"

namespace Tolvarine
{
// Framework objects stored in a message.
class IObjectMessage
{
public:
  virtual ~IObjectMessage() {}
  virtual CmObject* GetObject(char8 const* id) = 0;
  // Mode 1 owned, 2 counted, any other plain; null removes the value.
  virtual bool SetObject(char8 const* id, CmObject* object, int32 mode) = 0;
};

class FMessage : public CmObject, public IMessage2, public IObjectMessage
{
public:
  // The framework's identifiers of the two message interfaces.
  static constexpr FUID kMessageID = MakeFuid(0x9B3554AA, 0x04E94449, 0x9034D05B, 0x61F454F0);
  static constexpr FUID kMessage2ID = MakeFuid(0xBA8586DE, 0xFC4A4737, 0x9BAD0542, 0xC8E6B953);

  FMessage() = default;
  explicit FMessage(char8 const* id) { m_id.assign(id ? id : ""); }
  // The values without the not-copied flag are cloned.
  FMessage(FMessage const& other);
  ~FMessage() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FMessage"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FMessage") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FMessage* Clone() const override { return new FMessage(*this); }
  // The ID in the archive text form, then the attribute array.
  bool Write(FArchive* archive) const override;
  bool Read(FArchive* archive) override;

  CmObject* GetObject(char8 const* id) override;
  bool SetObject(char8 const* id, CmObject* object, int32 mode) override;

  // Case-sensitive.
  bool IsMessageID(char8 const* id) const;
  char8 const* GetMessageID();
  tresult SetMessageID(char8 const* id);
  tresult SetInt(char8 const* id, int64 value);
  // 1 and 0 in value when missing.
  tresult GetInt(char8 const* id, int64* value);
  tresult SetFloat(char8 const* id, double value);
  tresult GetFloat(char8 const* id, double* value);
  tresult SetString8(char8 const* id, char8 const* text);
  char8 const* GetString8(char8 const* id);
  // Counted: a reference is added; null removes the value.
  tresult SetInterface(char8 const* id, FUnknown* object);
  FUnknown* GetInterface(char8 const* id);
  tresult SetString16(char8 const* id, char16 const* text);
  char16 const* GetString16(char8 const* id);
  tresult SetString(char8 const* id, char16 const* text) { return SetString16(id, text); }
  char16 const* GetString(char8 const* id) { return GetString16(id); }
  // 0 when missing.
  int64 GetIntValue(char8 const* id);

  // The library's message interfaces.
  bool isMessage(char const* id) override { return IsMessageID(id); }
  char const* getMessageID() override { return GetMessageID(); }
  void setMessageID(char const* id) override { SetMessageID(id); }
  tresult setInt(char const* name, int64 value) override { return SetInt(name, value); }
  tresult getInt(char const* name, int64* value) override { return GetInt(name, value); }
  tresult setFloat(char const* name, double value) override { return SetFloat(name, value); }
  tresult getFloat(char const* name, double* value) override { return GetFloat(name, value); }
  tresult setString8(char const* name, char const* text) override { return SetString8(name, text); }
  char const* getString8(char const* name) override { return GetString8(name); }
  tresult setObject(char const* name, FUnknown* object) override { return SetInterface(name, object); }
  FUnknown* getObject(char const* name) override { return GetInterface(name); }
  tresult setString(char const* name, char16_t const* text) override { return SetString16(name, text); }
  char16_t const* getString(char const* name) override { return GetString16(name); }
  tresult setStringW(char const* name, char16_t const* text) override { return SetString(name, text); }
  char16_t const* getStringW(char const* name) override { return GetString(name); }

  static MetaClass metaClass;

private:
  FAttributeValue* Find(char8 const* id) const;

  String m_id;
  AttributeArraySlot m_attributes = nullptr;
};

// The framework message behind a message interface, or null.
FMessage* AsFMessage(FUnknown* message);
} // namespace Tolvarine
