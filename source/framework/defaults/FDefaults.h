// One group of default values: a group name, a version and values under case-sensitive text keys in
// an ordered attribute array. Stores into and restores from an attribute tree. Not locked: one thread
// at a time.
#pragma once

#include "source/framework/attributes/AttributeArray.h"

namespace Tolvarine
{
class FDefaults : public CmObject
{
public:
  // A null name is the empty one.
  explicit FDefaults(char8 const* groupName = nullptr, int32 version = 0);
  // The same name and version; the values cloned, those marked not to be copied left out.
  FDefaults(FDefaults const& other);
  ~FDefaults() override;

  FClassID className() const override { return "FDefaults"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FDefaults") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  // Groups have no record of their own.
  MetaClass const* GetMetaClass() const override { return &CmObject::metaClass; }
  FDefaults* Clone() const override { return new FDefaults(*this); }
  // Against another group: the names ignoring letter case; identity otherwise.
  bool IsEqual(CmObject const* other) const override;
  int32 Compare(CmObject const* other) const override;
  // "Group", "Version" when it is not 0, and the values in the sub-tree "Values" (made only when a
  // value is exported); the export's result.
  bool Store(FAttributes* attributes) const override;
  // The three keys back; those missing leave their field as it is. True for a tree.
  bool Restore(FAttributes* attributes) override;

  // The key as 8-bit text; texts are stored as owned copies. The getters answer null or 0 when the
  // key is missing; a text is valid until the value changes.
  bool SetInt(char8 const* key, int32 value);
  int32 GetIntValue(char8 const* key) const;
  // The out value is untouched when the key is missing.
  bool GetInt(char8 const* key, int32& value) const;
  bool SetString(char8 const* key, char16 const* text);
  bool SetString8(char8 const* key, char8 const* text);
  bool SetString16(char8 const* key, char16 const* text);
  char16 const* GetStringData(char8 const* key) const;
  char8 const* GetString8(char8 const* key) const;
  char16 const* GetString16(char8 const* key) const;

  // Never null.
  char8 const* GetGroupName() const { return m_groupName.text8(); }
  int32 GetVersion() const { return m_version; }
  // The values, for the pool's typed setters and getters.
  AttributeArraySlot* Values() { return &m_values; }
  AttributeArraySlot const* Values() const { return &m_values; }
  FStringIDAttribute* Find(char8 const* key) const { return FindStringIDAttributeInList(&m_values, key); }

private:
  String m_groupName;
  AttributeArraySlot m_values = nullptr;
  int32 m_version;
};
} // namespace Tolvarine
