/*
 * Offers an ordered array of string-ID attributes through the two list interfaces. Each call goes
 * through a slot, a pointer to the array pointer, so the array can be created later and a list
 * built over a caller's slot works on the caller's own array. Setters hand the slot to the shared
 * attribute functions; getters look the attribute up by ID and let it convert its value. Binary
 * blocks and foreign interfaces are stored as framework objects, and the flag passed with them
 * decides who gives the reference back.
 */
#include "source/framework/attributes/FAttributeListImp.h"

#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/objects/CmBuffer.h"

namespace Tolvarine
{
namespace
{
// The class reaches FUnknown through CmObject and through the interface, so the cast has to name
// one path; without it the conversion is ambiguous.
FUnknown* CreateAttributeList()
{
  return static_cast<IAttributeList2*>(new FAttributeListImp);
}

// The type is asked before the downcast, so a foreign interface or another kind of FObject gives
// null instead of a wrong pointer.
CmObject* AsCmObject(FUnknown* unknown)
{
  FObject* object = AsFObject(unknown);
  return object && object->isTypeOf("CmObject", true) ? static_cast<CmObject*>(object) : nullptr;
}

CmBuffer* AsBuffer(CmObject* object)
{
  return object && object->isTypeOf("CmBuffer", true) ? static_cast<CmBuffer*>(object) : nullptr;
}
} // namespace

MetaClass FAttributeListImp::listClass;
MetaClass FAttributeListImp::list2Class;
static bool const g_attributeListsRegistered =
    RegisterMetaClass(&FAttributeListImp::listClass, nullptr, &CreateAttributeList, &IAttributeList::iid,
                      &CmObject::metaClass) &&
    RegisterMetaClass(&FAttributeListImp::list2Class, nullptr, &CreateAttributeList, &IAttributeList2::iid,
                      &CmObject::metaClass);

FAttributeListImp::FAttributeListImp() : m_slot(new AttributeArraySlot(nullptr)), m_ownsSlot(true) {}

// A borrowed slot and its array stay with the caller. An owned slot may still hold null if no
// array was ever made, and the array must go before the slot that points to it.
FAttributeListImp::~FAttributeListImp()
{
  if (!m_ownsSlot)
    return;
  if (*m_slot)
    (*m_slot)->release();
  delete m_slot;
}

tresult FAttributeListImp::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IAttributeList::iid.Equals(iid) || IAttributeList2::iid.Equals(iid))
  {
    // Both IDs get the same pointer, since IAttributeList is the base of IAttributeList2. Storing
    // plain this in the void pointer would give the address of the CmObject part instead.
    addRef();
    *object = static_cast<IAttributeList2*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

bool FAttributeListImp::SetInt(char8 const* id, int64 value)
{
  return SetIntAttribute(m_slot, id, value, 0);
}

int64 FAttributeListImp::GetInt(char8 const* id)
{
  FStringIDAttribute* attribute = Find(id);
  return attribute ? attribute->GetInt() : 0;
}

// True means that the attribute exists, not that it is an integer: a float attribute of 1.5 gives
// true with value 0.
bool FAttributeListImp::FindInt(char8 const* id, int64& value)
{
  FStringIDAttribute* attribute = Find(id);
  if (!attribute)
    return false;
  value = attribute->GetInt();
  return true;
}

bool FAttributeListImp::SetFloat(char8 const* id, double value)
{
  return SetFloatAttribute(m_slot, id, 0, value);
}

double FAttributeListImp::GetFloat(char8 const* id)
{
  FStringIDAttribute* attribute = Find(id);
  return attribute ? attribute->GetFloat() : 0;
}

bool FAttributeListImp::FindFloat(char8 const* id, double& value)
{
  FStringIDAttribute* attribute = Find(id);
  if (!attribute)
    return false;
  value = attribute->GetFloat();
  return true;
}

bool FAttributeListImp::SetString(char8 const* id, char16 const* text)
{
  return SetString16Attribute(m_slot, id, text, false, 0);
}

char16 const* FAttributeListImp::GetString(char8 const* id)
{
  FStringIDAttribute* attribute = Find(id);
  return attribute ? attribute->GetStringData() : nullptr;
}

bool FAttributeListImp::HasAttribute(char8 const* id)
{
  return Find(id) != nullptr;
}

bool FAttributeListImp::RemoveAttribute(char8 const* id)
{
  FStringIDAttribute* attribute = Find(id);
  return attribute && (*m_slot)->Remove(attribute);
}

bool FAttributeListImp::IsEmpty()
{
  return !*m_slot || (*m_slot)->GetCount() == 0;
}

void FAttributeListImp::CopyTo(IAttributeList* target)
{
  // The array is created even when the target is null, so after this call the slot holds one. It
  // owns its entries.
  if (!*m_slot)
  {
    *m_slot = new CmOrderedArray(0, 10);
    (*m_slot)->SetOwnership(CmContainer::kOwning);
  }
  if (!target)
    return;
  for (int32 i = 0; i < (*m_slot)->GetCount(); ++i)
  {
    auto* entry = static_cast<FStringIDAttribute*>((*m_slot)->At(i));
    // The flags also carry option and ownership bits, so the kind is masked out before it is
    // compared.
    switch (entry->GetFlags() & FAttributeValue::kKindMask)
    {
    case FAttributeValue::kString:
      target->SetString(entry->GetID(), entry->GetStringData());
      break;
    case FAttributeValue::kFloat:
      target->SetFloat(entry->GetID(), entry->GetFloat());
      break;
    case FAttributeValue::kInteger:
      target->SetInt(entry->GetID(), entry->GetInt());
      break;
    default:
      break;
    }
  }
}

bool FAttributeListImp::SetBinary(char8 const* id, void const* bytes, uint32 size)
{
  if (!id || !bytes || size == 0)
    return false;
  auto* buffer = new CmBuffer(bytes, size);
  // With kAttributeOwned the attribute takes over the buffer's first reference. When the call
  // fails nobody has taken it, so it is released here.
  if (!SetObjectAttribute(m_slot, id, buffer, kAttributeOwned, 0))
  {
    buffer->release();
    return false;
  }
  return true;
}

bool FAttributeListImp::GetBinary(char8 const* id, void const** data, uint32* size)
{
  if (!id || !data || !size)
    return false;
  CmBuffer* buffer = AsBuffer(ResolveAttributeObject(Find(id)));
  if (!buffer)
    return false;
  *data = buffer->ptr();
  *size = buffer->getFill();
  return true;
}

void const* FAttributeListImp::GetBinaryData(char8 const* id, uint32 minimumSize)
{
  CmBuffer* buffer = AsBuffer(ResolveAttributeObject(Find(id)));
  return buffer && buffer->getFill() >= minimumSize ? buffer->ptr() : nullptr;
}

// Three cases: null removes the attribute and reports true even if there was none, a framework
// object is stored without a reference, and anything else is stored inside a wrapper.
bool FAttributeListImp::SetObject(char8 const* id, FUnknown* object)
{
  if (!id)
    return false;
  if (!object)
  {
    SetObjectAttribute(m_slot, id, nullptr, kAttributePlain, 0);
    return true;
  }
  if (CmObject* framework = AsCmObject(object))
    return SetObjectAttribute(m_slot, id, framework, kAttributePlain, 0);
  // The wrapper's reference on the interface stands in for the caller's.
  auto* wrapper = new CmDelegatingUnknown(object, nullptr);
  // Released only after the wrapper holds its own reference; the other way round, the interface
  // could be destroyed in between.
  object->release();
  if (!SetObjectAttribute(m_slot, id, wrapper, kAttributeOwned, 0))
  {
    // The caller's reference goes back with the wrapper's.
    object->addRef();
    // The wrapper goes after the addRef above, so the interface's count never drops to zero and
    // the caller still owns what it passed in.
    wrapper->release();
    return false;
  }
  return true;
}

CmObject* FAttributeListImp::GetObject(char8 const* id)
{
  return ResolveAttributeObject(Find(id));
}
} // namespace Tolvarine
