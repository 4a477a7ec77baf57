// Defaults pools: named groups of default values (FDefaults) that components read and write through
// IDefaultPool3, stored into and restored from attribute trees. FGlobalDefaultPool is the one
// process-wide pool, made at load, which may load a missing group from its own group file;
// FPlugDefaults is a pool of a plug-in's own, saved to and loaded from an XML attribute file. Nothing
// here locks: a pool and its groups are used by one thread at a time.
#pragma once

#include "source/framework/defaults/FDefaults.h"
#include "source/framework/objects/Structures.h"

#include <string>

namespace Tolvarine
{
class IDefaultPool : public FUnknown
{
public:
  // Every operation works on the group of that name (version 0), made when missing; false or null
  // when no group can be had (a disabled pool, a null or empty name). Getters of a missing key answer
  // false (the out value untouched) or null.
  virtual bool SetInt(char8 const* group, char8 const* key, int32 value) = 0;
  virtual bool GetInt(char8 const* group, char8 const* key, int32& value) = 0;
  virtual bool SetFloat(char8 const* group, char8 const* key, double value) = 0;
  virtual bool GetFloat(char8 const* group, char8 const* key, double& value) = 0;
  virtual bool SetString8(char8 const* group, char8 const* key, char8 const* text) = 0;
  virtual char8 const* GetString8(char8 const* group, char8 const* key) = 0;
  // The pool takes over the caller's reference; null removes the key.
  virtual bool SetObject(char8 const* group, char8 const* key, FUnknown* object) = 0;
  // No reference added.
  virtual FUnknown* GetObject(char8 const* group, char8 const* key) = 0;

  static constexpr FUID iid = MakeFuid(0x14960B00, 0xA15411D5, 0xBECC00A0, 0xC9A636BC);
};

class IDefaultPool2 : public IDefaultPool
{
public:
  virtual bool SetString16(char8 const* group, char8 const* key, char16 const* text) = 0;
  virtual char16 const* GetString16(char8 const* group, char8 const* key) = 0;

  static constexpr FUID iid = MakeFuid(0x6A534E7E, 0xFB5C424C, 0x8FA86035, 0x6CAA9C13);
};

class IDefaultPool3 : public IDefaultPool2
{
public:
  // The platform's width, which is 16 bits.
  virtual bool SetString(char8 const* group, char8 const* key, char16 const* text) = 0;
  virtual char16 const* GetString(char8 const* group, char8 const* key) = 0;

  static constexpr FUID iid = MakeFuid(0x1464F3B4, 0x08D64A65, 0xAFB8066A, 0x898649A4);
};

class IPlugDefaults : public FUnknown
{
public:
  // A full path is taken as it is; a bare name lies in the framework's special folder (loading looks
  // in the second one too). The name gets ".xml" unless it ends so.
  virtual bool LoadFromFile(char16 const* path, char8 const* rootName) = 0;
  virtual bool SaveToFile(char16 const* path, char8 const* rootName) = 0;

  static constexpr FUID iid = MakeFuid(0x29B1D8E3, 0x917342F5, 0xB2D5ED9B, 0x77AB84DF);
};

class FDefaultPool : public CmObject, public IDefaultPool3
{
public:
  // Case-sensitive, on the framework's string hash.
  struct NameHash
  {
    size_t operator()(String const& name) const;
  };
  struct NameEqual
  {
    bool operator()(String const& a, String const& b) const;
  };
  // One reference held per group.
  using GroupMap = Structures::HashMap<String, FDefaults*, NameHash, NameEqual>;

  FDefaultPool() = default;
  // Shares every group (a reference added) and the stored auto-saver tree; copies both lists and
  // both flags.
  FDefaultPool(FDefaultPool const& other);
  FDefaultPool& operator=(FDefaultPool const&) = delete;
  ~FDefaultPool() override;

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FDefaultPool"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FDefaultPool") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &CmObject::metaClass; }
  FDefaultPool* Clone() const override { return new FDefaultPool(*this); }
  // Every group with values as a sub-tree of the list "Entries", then the auto-savers; true.
  bool Store(FAttributes* attributes) const override;
  // Replaces every group by those of "Entries" (a later entry of a name wins) and keeps "AutoSavers"
  // as the stored auto-saver tree; true for a tree.
  bool Restore(FAttributes* attributes) override;

  // The group of that name and version; the pool keeps the reference. A cached group of another
  // version is dropped; a group not cached is loaded (unless the name was reset or loading is off);
  // with create a missing one is made empty.
  FDefaults* GetDefaults(char8 const* groupName, int32 version, bool create);
  // Drops the cached group and notes the name, so that the next GetDefaults makes it anew.
  void ResetGroup(char8 const* groupName);
  // A group from outside the cache, a reference for the caller; none in a plain pool.
  virtual FDefaults* LoadDefaults(char8 const* groupName);
  // The tree "AutoSavers": each auto-saver whose Store succeeds, under its class name.
  void StoreAutoSavers(FAttributes* attributes) const;

  bool SetInt(char8 const* group, char8 const* key, int32 value) override;
  bool GetInt(char8 const* group, char8 const* key, int32& value) override;
  bool SetFloat(char8 const* group, char8 const* key, double value) override;
  bool GetFloat(char8 const* group, char8 const* key, double& value) override;
  bool SetString8(char8 const* group, char8 const* key, char8 const* text) override;
  char8 const* GetString8(char8 const* group, char8 const* key) override;
  // A framework object is kept as an object, anything else as an interface; owned either way.
  bool SetObject(char8 const* group, char8 const* key, FUnknown* object) override;
  // The framework object of an object or interface value, else the stored pointer as it is.
  FUnknown* GetObject(char8 const* group, char8 const* key) override;
  bool SetString16(char8 const* group, char8 const* key, char16 const* text) override;
  char16 const* GetString16(char8 const* group, char8 const* key) override;
  bool SetString(char8 const* group, char8 const* key, char16 const* text) override;
  char16 const* GetString(char8 const* group, char8 const* key) override;

  // The program sets none of these; tests do.
  void setDisabled(bool disabled) { m_disabled = disabled; }
  void setNoLoading(bool noLoading) { m_noLoading = noLoading; }
  bool isDisabled() const { return m_disabled; }
  bool isNoLoading() const { return m_noLoading; }

  GroupMap const& groups() const { return m_groups; }
  Structures::ArrayList<String> const& resetList() const { return m_resetList; }
  // No references held; the framework adds none.
  Structures::ArrayList<CmObject*>& autoSavers() { return m_autoSavers; }
  // No reference added; null until a restore brought one.
  FAttributes* storedAutoSavers() const { return m_storedAutoSavers; }

private:
  FStringIDAttribute* Value(char8 const* group, char8 const* key);
  void ReleaseGroups();

  GroupMap m_groups;
  Structures::ArrayList<CmObject*> m_autoSavers;
  Structures::ArrayList<String> m_resetList;
  FAttributes* m_storedAutoSavers = nullptr;
  bool m_disabled = false;
  bool m_noLoading = false;
};

class FGlobalDefaultPool : public FDefaultPool
{
public:
  // The group files' folder below the special folder and their root element.
  static constexpr char8 const* kFolderName = "Defaults";
  static constexpr char8 const* kRootName = "Defaults";

  // The process-wide pool: points gDefaultPool here and registers the three pool records once.
  FGlobalDefaultPool();
  // A copy counts its references like any pool; it is not the process-wide one.
  FGlobalDefaultPool(FGlobalDefaultPool const& other);
  ~FGlobalDefaultPool() override;

  // The process-wide pool lives as long as the process: counting does nothing.
  uint32 addRef() override { return m_counted ? FDefaultPool::addRef() : 1; }
  uint32 release() override { return m_counted ? FDefaultPool::release() : 1; }

  FClassID className() const override { return "FGlobalDefaultPool"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FGlobalDefaultPool") || (askBaseClass && FDefaultPool::isTypeOf(s, true));
  }
  FGlobalDefaultPool* Clone() const override { return new FGlobalDefaultPool(*this); }
  // With load-from-files, the group's file in the special folder "Defaults", named by the MD5 digest
  // of the group name in upper-case hexadecimal with ".xml"; none without the flag, the folder or the
  // file, or when the file is not a "Defaults" document.
  FDefaults* LoadDefaults(char8 const* groupName) override;

  // The program sets it never; tests do.
  void setLoadFromFiles(bool loadFromFiles) { m_loadFromFiles = loadFromFiles; }
  bool isLoadFromFiles() const { return m_loadFromFiles; }

  // "<MD5 hex>.xml" for the group name; the folder's path is the special folder's.
  static std::string GroupFileName(char8 const* groupName);

private:
  bool m_loadFromFiles = false;
  bool m_counted = false;
};

class FPlugDefaults : public FDefaultPool, public IPlugDefaults
{
public:
  FPlugDefaults() = default;
  FPlugDefaults(FPlugDefaults const& other) : FDefaultPool(other), IPlugDefaults() {}
  ~FPlugDefaults() override {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FDefaultPool::addRef(); }
  uint32 release() override { return FDefaultPool::release(); }

  FClassID className() const override { return "FPlugDefaults"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FPlugDefaults") || (askBaseClass && FDefaultPool::isTypeOf(s, true));
  }
  FPlugDefaults* Clone() const override { return new FPlugDefaults(*this); }

  // A document with that root restores the pool; a missing or damaged file leaves it as it was.
  bool LoadFromFile(char16 const* path, char8 const* rootName) override;
  // The pool's tree as a document with that root; the file that was there is kept as a backup until
  // the new one is written, and is back under its name when writing fails.
  bool SaveToFile(char16 const* path, char8 const* rootName) override;
};

// Set to the process-wide pool by its constructor; null once it was destroyed at exit.
extern FGlobalDefaultPool* gDefaultPool;
} // namespace Tolvarine
