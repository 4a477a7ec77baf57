/*
 * Stores, finds and copies string-ID attributes in a slot whose array is made on demand. The value
 * setters call Target, which finds or inserts the attribute, and then put the value in; the object
 * and interface setters go through SetPointer, where null means removal. Lookups build a temporary
 * attribute from the ID and let the container search by it. FindStringIDAttribute and
 * SetStringIDAttribute do the same for a slot of plain CmContainer type.
 */
#include "source/framework/attributes/AttributeArray.h"

namespace Tolvarine
{
namespace
{
CmOrderedArray* ArrayOf(AttributeArraySlot* slot)
{
  if (!*slot)
  {
    *slot = new CmOrderedArray(0, 10);
    (*slot)->SetOwnership(CmContainer::kOwning);
  }
  return *slot;
}

// The attribute a setter writes to: the first with the ID, or a new one inserted.
FStringIDAttribute* Target(AttributeArraySlot* slot, char8 const* id, int32 options)
{
  // With the append option the search is skipped, which is how several attributes with one ID come
  // about. When one is found it keeps its own options; those passed here reach only a new
  // attribute.
  if (!(options & FStringIDAttribute::kOptionAppend))
    if (FStringIDAttribute* found = FindStringIDAttributeInList(slot, id))
      return found;
  auto* attribute = new FStringIDAttribute(id, options);
  // The attribute goes in before it has a value, as the array sorts by ID alone. A refused one
  // still has only the creator's reference, which is given back here.
  if (!ArrayOf(slot)->Add(attribute))
  {
    attribute->release();
    return nullptr;
  }
  return attribute;
}

template<class TSet>
bool SetPointer(AttributeArraySlot* slot, char8 const* id, bool isNull, int32 options, TSet set)
{
  if (!slot || !id)
    return false;
  CmOrderedArray* array = ArrayOf(slot);
  if (options & FStringIDAttribute::kOptionAppend)
  {
    if (isNull)
      return true;
    auto* attribute = new FStringIDAttribute(id, options);
    if (!array->Add(attribute))
    {
      attribute->release();
      return false;
    }
    set(attribute);
    return true;
  }
  FStringIDAttribute* found = FindStringIDAttributeInList(slot, id);
  // Nothing to remove counts as success. With two attributes of the same ID only the first goes,
  // and lookups then find the second.
  if (isNull)
    return found ? array->Remove(found) : true;
  if (!found)
    found = Target(slot, id, options);
  if (!found)
    return false;
  set(found);
  return true;
}

} // namespace

void CopyAttributeArray(CmContainer* destination, CmContainer const* source)
{
  for (int32 i = 0; i < source->GetCount(); ++i)
  {
    auto const* entry = static_cast<FStringIDAttribute const*>(source->At(i));
    if (entry->GetFlags() & FAttributeValue::kNotCopied)
      continue;
    FStringIDAttribute* clone = entry->Clone();
    if (!destination->Add(clone))
      clone->release();
  }
}

uint16 OwnershipFlags(int32 mode)
{
  return mode == kAttributeOwned     ? FAttributeValue::kOwned
         : mode == kAttributeCounted ? FAttributeValue::kCounted
                                     : 0;
}

bool SetIntAttribute(AttributeArraySlot* slot, char8 const* id, int64 value, int32 options)
{
  if (!slot || !id)
    return false;
  FStringIDAttribute* attribute = Target(slot, id, options);
  if (attribute)
    attribute->SetInt(value);
  return attribute != nullptr;
}

// The options come before the value here, unlike in SetIntAttribute; numbers convert both ways, so
// a call with the two swapped still compiles. To store 1.5 without options, pass 0 and then 1.5.
bool SetFloatAttribute(AttributeArraySlot* slot, char8 const* id, int32 options, double value)
{
  if (!slot || !id)
    return false;
  FStringIDAttribute* attribute = Target(slot, id, options);
  if (attribute)
    attribute->SetFloat(value);
  return attribute != nullptr;
}

bool SetString8Attribute(AttributeArraySlot* slot, char8 const* id, char8 const* text, bool borrow,
                         int32 options)
{
  if (!slot || !id)
    return false;
  FStringIDAttribute* attribute = Target(slot, id, options);
  if (attribute)
    attribute->SetString8(text, borrow);
  return attribute != nullptr;
}

bool SetString16Attribute(AttributeArraySlot* slot, char8 const* id, char16 const* text, bool borrow,
                          int32 options)
{
  if (!slot || !id)
    return false;
  FStringIDAttribute* attribute = Target(slot, id, options);
  if (attribute)
    attribute->SetString16(text, borrow);
  return attribute != nullptr;
}

bool SetStringAttribute(AttributeArraySlot* slot, char8 const* id, char16 const* text, bool borrow,
                        int32 options)
{
  return SetString16Attribute(slot, id, text, borrow, options);
}

bool SetObjectAttribute(AttributeArraySlot* slot, char8 const* id, CmObject* object, int32 mode,
                        int32 options)
{
  // The lambda runs only once an attribute is in hand, so on failure the object has not been
  // handed over.
  return SetPointer(slot, id, object == nullptr, options,
                    [&](FStringIDAttribute* attribute)
                    { attribute->SetObject(object, OwnershipFlags(mode)); });
}

bool SetInterfaceAttribute(AttributeArraySlot* slot, char8 const* id, FUnknown* object, int32 mode,
                           int32 options)
{
  return SetPointer(slot, id, object == nullptr, options,
                    [&](FStringIDAttribute* attribute)
                    { attribute->SetInterface(object, OwnershipFlags(mode)); });
}

FStringIDAttribute* FindStringIDAttributeInList(AttributeArraySlot const* slot, char8 const* id)
{
  if (!slot || !*slot || !id)
    return nullptr;
  FStringIDAttribute const key(id, 0, true);
  return static_cast<FStringIDAttribute*>((*slot)->Find(&key));
}

int32 IndexOfStringIDAttribute(AttributeArraySlot const* slot, char8 const* id)
{
  if (!slot || !*slot || !id)
    return -1;
  FStringIDAttribute const key(id, 0, true);
  return (*slot)->FindIndex(&key);
}

void AssignAttributeArray(AttributeArraySlot* destination, AttributeArraySlot const* source)
{
  // The same slot given twice must be caught first, since RemoveAll would empty the source before
  // it is copied.
  if (!destination || destination == source)
    return;
  if (*destination)
    (*destination)->RemoveAll();
  if (!source || !*source)
  {
    if (*destination)
      (*destination)->release();
    *destination = nullptr;
    return;
  }
  if ((*source)->GetCount() == 0)
    return;
  CopyAttributeArray(ArrayOf(destination), *source);
}

// The old pointer is overwritten without a release, so the slot must not own an array. A source
// array without entries still yields a new empty array, whereas AssignAttributeArray makes none
// for an empty slot.
void CloneAttributeArray(AttributeArraySlot* destination, AttributeArraySlot const* source)
{
  if (!destination || destination == source)
    return;
  *destination = nullptr;
  if (!source || !*source)
    return;
  CopyAttributeArray(ArrayOf(destination), *source);
}

CmObject* FindStringIDAttribute(CmContainer* const* slot, char8 const* id)
{
  if (!slot || !*slot || !id)
    return nullptr;
  FStringIDAttribute const key(id, 0, true);
  return (*slot)->Find(&key);
}

bool SetStringIDAttribute(CmContainer** slot, char8 const* id, int64 value, int32 options)
{
  if (!slot || !id)
    return false;
  // An object found under the ID that is not an FAttributeValue is left alone, and a new attribute
  // is added beside it.
  if (!(options & FStringIDAttribute::kOptionAppend))
    if (CmObject* found = FindStringIDAttribute(slot, id))
      if (found->isTypeOf("FAttributeValue", true))
      {
        static_cast<FAttributeValue*>(found)->SetInt(value);
        return true;
      }
  auto* attribute = new FStringIDAttribute(id, options);
  if (!*slot)
  {
    auto* array = new CmArray(0, 10);
    array->SetOwnership(CmContainer::kOwning);
    *slot = array;
  }
  if (!(*slot)->Add(attribute))
  {
    attribute->release();
    return false;
  }
  attribute->SetInt(value);
  return true;
}

CmObject* ResolveAttributeObject(FAttributeValue const* value)
{
  if (!value || !value->GetPointer())
    return nullptr;
  // The flag tells which type the untyped pointer was stored as, and it must be cast back to that
  // same type: an FUnknown pointer may differ in address from its object, so it goes through
  // AsFObject.
  if (value->GetFlags() & FAttributeValue::kObject)
  {
    auto* object = static_cast<CmObject*>(value->GetPointer());
    return object->isTypeOf("CmObject", true) ? object : nullptr;
  }
  if (value->GetFlags() & FAttributeValue::kInterface)
  {
    FObject* object = AsFObject(static_cast<FUnknown*>(value->GetPointer()));
    return object && object->isTypeOf("CmObject", true) ? static_cast<CmObject*>(object) : nullptr;
  }
  return nullptr;
}

} // namespace Tolvarine
