// String-ID attributes kept in an ordered attribute array: a slot holding a CmOrderedArray of
// FStringIDAttribute sorted by ID (case-sensitive), made on the first store and owning its entries.
// Attributes with the same ID keep the order they came in; lookups find the first. Every function
// refuses a null slot or a null ID with its failure (false, null, -1) and changes nothing; a refused
// owned object stays the caller's.
#pragma once

#include "source/framework/attributes/FAttributeValue.h"
#include "source/framework/objects/CmArray.h"

namespace Tolvarine
{
using AttributeArraySlot = CmOrderedArray*;

// Ownership modes of the object and interface setters.
enum AttributeOwnership : int32
{
  kAttributePlain = 0,
  kAttributeOwned = 1,
  kAttributeCounted = 2
};
uint16 OwnershipFlags(int32 mode);

// Without FStringIDAttribute::kOptionAppend the first attribute with the ID is updated; otherwise, or
// when there is none, a new one with the options is inserted.
bool SetIntAttribute(AttributeArraySlot* slot, char8 const* id, int64 value, int32 options = 0);
bool SetFloatAttribute(AttributeArraySlot* slot, char8 const* id, int32 options, double value);
bool SetString8Attribute(AttributeArraySlot* slot, char8 const* id, char8 const* text, bool borrow = false,
                         int32 options = 0);
bool SetString16Attribute(AttributeArraySlot* slot, char8 const* id, char16 const* text, bool borrow = false,
                          int32 options = 0);
bool SetStringAttribute(AttributeArraySlot* slot, char8 const* id, char16 const* text, bool borrow = false,
                        int32 options = 0);
// A null object removes the first attribute with the ID (the removal's result); with kOptionAppend it
// stores nothing.
bool SetObjectAttribute(AttributeArraySlot* slot, char8 const* id, CmObject* object, int32 mode,
                        int32 options = 0);
bool SetInterfaceAttribute(AttributeArraySlot* slot, char8 const* id, FUnknown* object, int32 mode,
                           int32 options = 0);

FStringIDAttribute* FindStringIDAttributeInList(AttributeArraySlot const* slot, char8 const* id);
int32 IndexOfStringIDAttribute(AttributeArraySlot const* slot, char8 const* id);
// Adds to the destination a clone of each of the source's entries (FStringIDAttribute) without
// kNotCopied, in source order; a clone the destination refuses is released.
void CopyAttributeArray(CmContainer* destination, CmContainer const* source);
// Empties the destination and fills it with clones of the source's entries without kNotCopied; an
// empty source slot releases the destination's array.
void AssignAttributeArray(AttributeArraySlot* destination, AttributeArraySlot const* source);
// The destination, taken as empty, gets a new array of such clones; null for an empty source.
void CloneAttributeArray(AttributeArraySlot* destination, AttributeArraySlot const* source);

// The count of entries that are neither transient nor opaque pointers, then each of them through its
// Write; false at the first that fails.
bool WriteAttributeArray(AttributeArraySlot const* slot, FArchive* archive);
// A stored count of at least 1 replaces the array's entries with the entries read; a failed entry is
// dropped and reading goes on, unless the stream failed or the entry's value was unreadable.
bool ReadAttributeArray(AttributeArraySlot* slot, FArchive* archive);

// The first attribute in the container whose ID is the text, without a reference; null when the slot
// is empty.
CmObject* FindStringIDAttribute(CmContainer* const* slot, char8 const* id);
// Sets the integer of the first attribute with the ID, or adds a new one (an owning CmArray is made
// for an empty slot).
bool SetStringIDAttribute(CmContainer** slot, char8 const* id, int64 value, int32 options = 0);

// The framework object behind an object or interface value (no reference), or null.
CmObject* ResolveAttributeObject(FAttributeValue const* value);
} // namespace Tolvarine
