/*
 * Holds one group's name, version and values, and moves them to and from an attribute tree. The
 * typed setters and getters pass the value slot to the shared attribute helpers, and the getters
 * start from Find. The slot stays null until something fills it, and the group owns one reference
 * to the array in it.
 */
#include "source/framework/defaults/FDefaults.h"

#include "source/framework/attributes/FAttributes.h"

namespace Tolvarine
{
namespace
{
constexpr char8 const* kGroupKey = "Group";
constexpr char8 const* kVersionKey = "Version";
constexpr char8 const* kValuesKey = "Values";

// Checks the framework's class id before casting; null covers both a null object and one of
// another class.
FDefaults const* GroupOf(CmObject const* object)
{
  return object && object->isTypeOf("FDefaults", true) ? static_cast<FDefaults const*>(object) : nullptr;
}
} // namespace

FDefaults::FDefaults(char8 const* groupName, int32 version)
    : m_groupName(groupName ? groupName : ""), m_version(version)
{
}

FDefaults::FDefaults(FDefaults const& other)
    : CmObject(other), m_groupName(other.m_groupName), m_version(other.m_version)
{
  CloneAttributeArray(&m_values, &other.m_values);
}

FDefaults::~FDefaults()
{
  if (m_values)
    m_values->release();
}

bool FDefaults::IsEqual(CmObject const* other) const
{
  FDefaults const* group = GroupOf(other);
  if (!group)
    return CmObject::IsEqual(other);
  // Version and values don't count. Names are compared without case here, while the pool's map
  // keeps case: "Synth" and "synth" are equal as groups but have separate entries there.
  return m_groupName.compare(group->m_groupName, ConstString::kCaseInsensitive) == 0;
}

int32 FDefaults::Compare(CmObject const* other) const
{
  FDefaults const* group = GroupOf(other);
  if (!group)
    return CmObject::Compare(other);
  return m_groupName.compare(group->m_groupName, ConstString::kCaseInsensitive);
}

bool FDefaults::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  attributes->SetString8(kGroupKey, GetGroupName(), true);
  // Restore leaves the version alone when the key is missing, so a version 0 group comes back
  // right only in an object whose version is already 0; one holding 3 would keep 3.
  if (m_version != 0)
    attributes->SetInt(kVersionKey, m_version);
  return attributes->ExportAdditionalAttributes(&m_values, kValuesKey);
}

bool FDefaults::Restore(FAttributes* attributes)
{
  if (!attributes)
    return false;
  String name;
  if (attributes->GetString(kGroupKey, name))
  {
    // Converted to 8-bit text because GetGroupName hands out text8, which the pool uses as its map
    // key.
    name.toMultiByte();
    m_groupName = name;
  }
  int32 version = 0;
  if (attributes->GetInt32(kVersionKey, version))
    m_version = version;
  attributes->ImportAdditionalAttributes(&m_values, kValuesKey);
  return true;
}

bool FDefaults::SetInt(char8 const* key, int32 value)
{
  // Widened to 64 bits for storage; GetInt casts back, so every int32 survives, -1 included.
  return SetIntAttribute(&m_values, key, int64(value));
}

int32 FDefaults::GetIntValue(char8 const* key) const
{
  // The preset 0 is the answer for a missing key, which looks the same as a stored 0; call GetInt
  // when the difference matters.
  int32 value = 0;
  GetInt(key, value);
  return value;
}

bool FDefaults::GetInt(char8 const* key, int32& value) const
{
  FStringIDAttribute* found = Find(key);
  if (!found)
    return false;
  value = static_cast<int32>(found->GetInt());
  return true;
}

bool FDefaults::SetString(char8 const* key, char16 const* text)
{
  return SetStringAttribute(&m_values, key, text);
}

bool FDefaults::SetString8(char8 const* key, char8 const* text)
{
  return SetString8Attribute(&m_values, key, text);
}

bool FDefaults::SetString16(char8 const* key, char16 const* text)
{
  return SetString16Attribute(&m_values, key, text);
}

char16 const* FDefaults::GetStringData(char8 const* key) const
{
  FStringIDAttribute* found = Find(key);
  return found ? found->GetStringData() : nullptr;
}

char8 const* FDefaults::GetString8(char8 const* key) const
{
  FStringIDAttribute* found = Find(key);
  return found ? found->GetString8() : nullptr;
}

char16 const* FDefaults::GetString16(char8 const* key) const
{
  FStringIDAttribute* found = Find(key);
  return found ? found->GetString16() : nullptr;
}
} // namespace Tolvarine
