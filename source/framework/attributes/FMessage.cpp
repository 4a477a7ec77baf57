#include "source/framework/attributes/FMessage.h"

namespace Tolvarine
{
namespace
{
FUnknown* CreateFMessage()
{
  return static_cast<CmObject*>(new FMessage);
}

FUnknown* CreateMessageInterface()
{
  return static_cast<IMessage2*>(new FMessage);
}

FUID const kMessageRecordID = FMessage::kMessageID;
FUID const kMessage2RecordID = FMessage::kMessage2ID;
MetaClass g_messageRecord;
MetaClass g_message2Record;
} // namespace

MetaClass FMessage::metaClass;
static bool const g_messageRecordRegistered =
    RegisterMetaClass(&g_messageRecord, nullptr, &CreateMessageInterface, &kMessageRecordID, nullptr);
static bool const g_message2RecordRegistered =
    RegisterMetaClass(&g_message2Record, nullptr, &CreateMessageInterface, &kMessage2RecordID, nullptr);
static bool const g_fMessageRegistered =
    RegisterMetaClass(&FMessage::metaClass, "FMessage", &CreateFMessage, nullptr, &CmObject::metaClass);

FMessage::FMessage(FMessage const& other) : CmObject(other), IMessage2(), IObjectMessage(), m_id(other.m_id)
{
  AssignAttributeArray(&m_attributes, &other.m_attributes);
}

FMessage::~FMessage()
{
  if (m_attributes)
    m_attributes->release();
}

tresult FMessage::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (kMessageID.Equals(iid) || kMessage2ID.Equals(iid) || IMessage::iid.Equals(iid) ||
      IMessage2::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IMessage2*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

FAttributeValue* FMessage::Find(char8 const* id) const
{
  return FindStringIDAttributeInList(&m_attributes, id);
}

CmObject* FMessage::GetObject(char8 const* id)
{
  FAttributeValue* value = Find(id);
  return value ? ResolveAttributeObject(value) : nullptr;
}

bool FMessage::SetObject(char8 const* id, CmObject* object, int32 mode)
{
  SetObjectAttribute(&m_attributes, id, object, mode);
  return true;
}

bool FMessage::IsMessageID(char8 const* id) const
{
  return id && m_id.compare(ConstString(id), ConstString::kCaseSensitive) == 0;
}

char8 const* FMessage::GetMessageID()
{
  if (m_id.isWide())
    m_id.toMultiByte(kCP_Utf8);
  return m_id.text8() ? m_id.text8() : "";
}

tresult FMessage::SetMessageID(char8 const* id)
{
  m_id.assign(id ? id : "");
  return 0;
}

tresult FMessage::SetInt(char8 const* id, int64 value)
{
  SetIntAttribute(&m_attributes, id, value, 0);
  return 0;
}

tresult FMessage::GetInt(char8 const* id, int64* value)
{
  FAttributeValue* found = Find(id);
  if (value)
    *value = found ? found->GetInt() : 0;
  return found ? 0 : 1;
}

tresult FMessage::SetFloat(char8 const* id, double value)
{
  SetFloatAttribute(&m_attributes, id, 0, value);
  return 0;
}

tresult FMessage::GetFloat(char8 const* id, double* value)
{
  FAttributeValue* found = Find(id);
  if (value)
    *value = found ? found->GetFloat() : 0;
  return found ? 0 : 1;
}

tresult FMessage::SetString8(char8 const* id, char8 const* text)
{
  SetString8Attribute(&m_attributes, id, text);
  return 0;
}

char8 const* FMessage::GetString8(char8 const* id)
{
  FAttributeValue* found = Find(id);
  return found ? found->GetString8() : nullptr;
}

tresult FMessage::SetInterface(char8 const* id, FUnknown* object)
{
  SetInterfaceAttribute(&m_attributes, id, object, kAttributeCounted);
  return 0;
}

FUnknown* FMessage::GetInterface(char8 const* id)
{
  FAttributeValue* found = Find(id);
  if (!found)
    return nullptr;
  if (found->GetKind() & FAttributeValue::kInterface)
    return static_cast<FUnknown*>(found->GetPointer());
  if (found->GetKind() & FAttributeValue::kObject)
    return static_cast<CmObject*>(found->GetPointer());
  return nullptr;
}

tresult FMessage::SetString16(char8 const* id, char16 const* text)
{
  SetString16Attribute(&m_attributes, id, text);
  return 0;
}

char16 const* FMessage::GetString16(char8 const* id)
{
  FAttributeValue* found = Find(id);
  return found ? found->GetString16() : nullptr;
}

int64 FMessage::GetIntValue(char8 const* id)
{
  int64 value = 0;
  GetInt(id, &value);
  return value;
}

FMessage* AsFMessage(FUnknown* message)
{
  FObject* object = AsFObject(message);
  return object && object->isTypeOf("FMessage", true) ? static_cast<FMessage*>(object) : nullptr;
}
} // namespace Tolvarine
