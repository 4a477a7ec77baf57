// One node of a TConfig tree: a group (a key with a child list, which owns its children) or a
// value (a key with a UTF-8 text). Keys belong to their config and die with their group; one
// thread at a time, like the config.
#pragma once

#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"

#include <QString>

#pragma GCC visibility push(default)

class TConfig;

class TConfigKey : public TListElement
{
public:
  // A group gets an empty child list sorted by the config's mode bits 0x2 and 0x4.
  TConfigKey(TConfig const& config, TString<char> const& name, TConfigKey* parent, bool isGroup);
  // Deep copy of name, text and children, tied to the given config; the copy has no parent.
  TConfigKey(TConfigKey const& other, TConfig const& config);
  TConfigKey(TConfigKey const&) = delete;
  TConfigKey& operator=(TConfigKey const&) = delete;
  ~TConfigKey() override;

  // Replaces name, text and children by deep copies of the other's; a source without a child
  // list leaves this key without one. The parent stays.
  void Assign(TConfigKey const& other, TConfig const& config);
  // Makes key the parent of each of its children.
  static void InitChildren(TConfigKey& key);

  // Ordering for sorted insertion (flags 0x2 / 0x4 of the mode) and equality of whole trees
  // (flags 0): by name, then groups before values, then by text, then groups by their children.
  int Compare(TObject const& other, long flags) const override;
  // The context is the TConfig the clone belongs to (null: this key's config).
  TObject* CreateClone(void* context) const override;

  bool IsGroup() const { return m_children != nullptr; }
  TString<char> const& GetName() const { return m_name; }
  QString GetNameUtf8() const { return QString::fromUtf8(m_name.c_str(), m_name.GetLength()); }
  // Always empty for groups.
  TString<char> const& GetText() const { return m_text; }
  TConfigKey* GetParent() const { return m_parent; }
  // Null for a value.
  TFlexList<TConfigKey>* GetChildren() const { return m_children; }
  int GetNumChildren() const { return m_children ? m_children->GetCount() : 0; }
  TConfig const* GetConfig() const { return m_config; }

private:
  friend class TConfig;

  void CopyChildrenFrom(TConfigKey const& other);

  TConfig const* m_config;
  TConfigKey* m_parent;
  TFlexList<TConfigKey>* m_children = nullptr; // owned; null for a value
  TString<char> m_name;
  TString<char> m_text;
};

#pragma GCC visibility pop
