/*
 * Keeps named groups of default values in a map, hands them out on request and registers the pools
 * with the class registry at load time. The typed accessors go through GetDefaults, which looks in
 * the cache, then asks the virtual LoadDefaults, then makes an empty group. The map owns one
 * reference to each group, so callers get borrowed pointers that last only until the pool drops
 * the group. Start-up relies on the order of definitions below: the plug-in record is registered
 * first, then the process-wide pool is built and registers its own.
 */
#include "source/framework/defaults/FDefaultPool.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/attributes/FXmlArchive.h"
#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/filesystem/XmlAttributeFiles.h"
#include "source/framework/objects/TextDigests.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
constexpr char8 const* kEntriesKey = "Entries";
constexpr char8 const* kAutoSaversKey = "AutoSavers";
// The group files are opened with this mode.
constexpr int32 kGroupReadMode = 1;

FUnknown* CreatePlugDefaults()
{
  // The class reaches FUnknown through several bases, so the cast has to pick one; it picks the
  // interface this record is registered for.
  return static_cast<IPlugDefaults*>(new FPlugDefaults);
}

// The process-wide pool is never counted.
FUnknown* SharedPool()
{
  // Null after the pool's destructor has run at exit, so a late request gets no object instead of
  // a dangling one.
  return gDefaultPool ? static_cast<IDefaultPool3*>(gDefaultPool) : nullptr;
}

MetaClass g_plugDefaultsRecord;
MetaClass g_poolRecords[3];

bool const g_plugDefaultsRegistered =
    RegisterMetaClass(&g_plugDefaultsRecord, nullptr, &CreatePlugDefaults, &IPlugDefaults::iid, nullptr);

void RegisterPoolRecords()
{
  // Initialised as a constant, so the flag is already valid when the pool's constructor calls this
  // during static initialisation; further pools built later skip the registration.
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  FUID const* const ids[] = {&IDefaultPool::iid, &IDefaultPool2::iid, &IDefaultPool3::iid};
  for (int i = 0; i < 3; ++i)
    RegisterMetaClass(&g_poolRecords[i], nullptr, &SharedPool, ids[i], nullptr);
}
} // namespace

// Constant initialisation sets this null before any constructor runs, so it cannot overwrite the
// address that the pool's constructor stores here.
FGlobalDefaultPool* gDefaultPool = nullptr;
// After the records above, so that the pool's own records follow the plug-in pool's.
static FGlobalDefaultPool g_globalDefaultPool;

size_t FDefaultPool::NameHash::operator()(String const& name) const
{
  // Must agree with NameEqual: both read the same 8-bit text with letter case kept, so names that
  // compare equal also hash equal.
  return ConstString::hashString8(name.text8(), 0xFFFFFFFFu);
}

bool FDefaultPool::NameEqual::operator()(String const& a, String const& b) const
{
  return std::strcmp(a.text8(), b.text8()) == 0;
}

FDefaultPool::FDefaultPool(FDefaultPool const& other)
    : CmObject(other), IDefaultPool3(), m_autoSavers(other.m_autoSavers), m_resetList(other.m_resetList),
      m_storedAutoSavers(other.m_storedAutoSavers), m_disabled(other.m_disabled),
      m_noLoading(other.m_noLoading)
{
  for (auto const& entry : other.m_groups.items())
  {
    // Both maps now hold the same group object, and each releases it once; a value set through one
    // pool is seen through the other.
    entry.second->addRef();
    m_groups.put(entry.first, entry.second);
  }
  if (m_storedAutoSavers)
    m_storedAutoSavers->addRef();
}

FDefaultPool::~FDefaultPool()
{
  if (m_storedAutoSavers)
    m_storedAutoSavers->release();
  ReleaseGroups();
}

void FDefaultPool::ReleaseGroups()
{
  // Emptied first, so that nothing a group does on its way out finds it in the map.
  auto groups = std::move(m_groups.items());
  // A moved-from container is valid but its content is unspecified, so it is cleared explicitly
  // before any release.
  m_groups.items().clear();
  for (auto& entry : groups)
    entry.second->release();
}

tresult FDefaultPool::queryInterface(TUID const iid, void** object)
{
  // One pointer serves all three ids because the interfaces derive from each other in a single
  // line.
  if (object &&
      (IDefaultPool::iid.Equals(iid) || IDefaultPool2::iid.Equals(iid) || IDefaultPool3::iid.Equals(iid)))
  {
    addRef();
    *object = static_cast<IDefaultPool3*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

// The result is borrowed. Asking for the same name with another version, ResetGroup, Restore or
// the pool's end can release the group, so don't keep the pointer across such calls. A disabled
// pool answers null even for a cached group, but leaves the group in the map.
FDefaults* FDefaultPool::GetDefaults(char8 const* groupName, int32 version, bool create)
{
  if (!groupName || m_disabled || !*groupName)
    return nullptr;
  String const name(groupName);
  if (FDefaults* const* cached = m_groups.get(name))
  {
    if ((*cached)->GetVersion() == version)
      return *cached;
    // Copied out before the removal, because cached points into the map entry that goes away. This
    // branch doesn't try LoadDefaults: with version 2 cached and version 0 asked for, the old
    // group is released and the caller gets an empty version 0 group, or null without create.
    FDefaults* stale = *cached;
    m_groups.remove(name);
    stale->release();
  }
  else if (!m_noLoading)
  {
    // A reset name must not be loaded again, or the values just dropped would come back from
    // outside the cache.
    bool reset = false;
    for (String const& entry : m_resetList.items())
      reset = reset || std::strcmp(entry.text8(), groupName) == 0;
    if (!reset)
      if (FDefaults* loaded = LoadDefaults(groupName))
      {
        if (loaded->GetVersion() == version)
        {
          // The reference that came with the loaded group passes to the map; a group of the wrong
          // version is released below and the search goes on to create.
          m_groups.put(name, loaded);
          return loaded;
        }
        loaded->release();
      }
  }
  if (!create)
    return nullptr;
  auto* group = new FDefaults(groupName, version);
  m_groups.put(name, group);
  // Making the group uses up a reset note. After ResetGroup("A"), a call with create false returns
  // null and keeps the note; a call with create true makes an empty "A" and erases it.
  auto& resets = m_resetList.items();
  for (auto at = resets.begin(); at != resets.end(); ++at)
    if (std::strcmp(at->text8(), groupName) == 0)
    {
      resets.erase(at);
      break;
    }
  return group;
}

void FDefaultPool::ResetGroup(char8 const* groupName)
{
  if (!groupName || !*groupName)
    return;
  String const name(groupName);
  if (FDefaults* const* cached = m_groups.get(name))
  {
    FDefaults* group = *cached;
    m_groups.remove(name);
    group->release();
  }
  // Noted even when nothing was cached, so that a group which exists only outside the cache is
  // reset as well.
  m_resetList.add(name);
}

FDefaults* FDefaultPool::LoadDefaults(char8 const*)
{
  return nullptr;
}

bool FDefaultPool::Store(FAttributes* attributes) const
{
  if (!attributes)
    return false;
  for (auto const& entry : m_groups.items())
  {
    FDefaults const* group = entry.second;
    // The slot itself can be null until a first value is set, hence the two tests. An empty group
    // is left out, so its name and version don't survive a Store and Restore.
    if (*group->Values() && (*group->Values())->GetCount() > 0)
      attributes->AppendMember(kEntriesKey, group);
  }
  StoreAutoSavers(attributes);
  return true;
}

void FDefaultPool::StoreAutoSavers(FAttributes* attributes) const
{
  if (!attributes || m_autoSavers.isEmpty())
    return;
  auto* savers = new FAttributes;
  for (CmObject* saver : m_autoSavers.items())
  {
    if (!saver)
      continue;
    auto* tree = new FAttributes;
    // Each saver writes into a tree of its own, so one that fails leaves nothing behind in the
    // result; its tree is released here.
    if (saver->Store(tree))
      savers->SetAttributes(saver->className(), tree, true);
    else
      tree->release();
  }
  attributes->SetAttributes(kAutoSaversKey, savers, true);
}

bool FDefaultPool::Restore(FAttributes* attributes)
{
  if (!attributes)
    return false;
  ReleaseGroups();
  // NextAttributes steps through the list by a position kept in the tree; rewinding makes the loop
  // start at the first entry even if the tree was read before.
  attributes->RewindList(kEntriesKey);
  while (FAttributes* entry = attributes->NextAttributes(kEntriesKey))
  {
    auto* group = new FDefaults;
    group->Restore(entry);
    entry->release();
    // The name is known only after the group's own Restore; an entry without one is filed under
    // the empty name.
    String const name(group->GetGroupName());
    // The map holds plain pointers, so the earlier group of the same name has to be released
    // before put replaces it.
    if (FDefaults* const* previous = m_groups.get(name))
      (*previous)->release();
    m_groups.put(name, group);
  }
  FAttributes* savers = attributes->GetAttributes(kAutoSaversKey);
  // GetAttributes lends its result, so a reference is added. That happens before the old tree is
  // released, in case both are the same tree.
  if (savers)
    savers->addRef();
  if (m_storedAutoSavers)
    m_storedAutoSavers->release();
  m_storedAutoSavers = savers;
  return true;
}

FStringIDAttribute* FDefaultPool::Value(char8 const* group, char8 const* key)
{
  // Version 0 is fixed here as in the other accessors, so using them on a cached group of version
  // 2, even to read, replaces it with an empty group of version 0.
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults ? defaults->Find(key) : nullptr;
}

bool FDefaultPool::SetInt(char8 const* group, char8 const* key, int32 value)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults && defaults->SetInt(key, value);
}

bool FDefaultPool::GetInt(char8 const* group, char8 const* key, int32& value)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults && defaults->GetInt(key, value);
}

bool FDefaultPool::SetFloat(char8 const* group, char8 const* key, double value)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults && SetFloatAttribute(defaults->Values(), key, 0, value);
}

bool FDefaultPool::GetFloat(char8 const* group, char8 const* key, double& value)
{
  FStringIDAttribute* found = Value(group, key);
  if (!found)
    return false;
  value = found->GetFloat();
  return true;
}

bool FDefaultPool::SetString8(char8 const* group, char8 const* key, char8 const* text)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults && defaults->SetString8(key, text);
}

char8 const* FDefaultPool::GetString8(char8 const* group, char8 const* key)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults ? defaults->GetString8(key) : nullptr;
}

bool FDefaultPool::SetObject(char8 const* group, char8 const* key, FUnknown* object)
{
  FObject* framework = object ? AsFObject(object) : nullptr;
  // Only a CmObject can be stored as an object value; other framework objects, foreign interfaces
  // and null take the interface path below.
  CmObject* cm =
      framework && framework->isTypeOf("CmObject", true) ? static_cast<CmObject*>(framework) : nullptr;
  FDefaults* defaults = GetDefaults(group, 0, true);
  if (!defaults)
    return false;
  // A value that could not be stored (no key) leaves the reference with the caller.
  if (cm)
    return SetObjectAttribute(defaults->Values(), key, cm, kAttributeOwned, 0);
  return SetInterfaceAttribute(defaults->Values(), key, object, kAttributeOwned, 0);
}

FUnknown* FDefaultPool::GetObject(char8 const* group, char8 const* key)
{
  FStringIDAttribute* found = Value(group, key);
  // The flags are checked first because only these two kinds of value hold a pointer that may be
  // returned as an object.
  if (!found || !(found->GetFlags() & (FAttributeValue::kObject | FAttributeValue::kInterface)))
    return nullptr;
  if (CmObject* object = ResolveAttributeObject(found))
    return static_cast<FObject*>(object);
  return static_cast<FUnknown*>(found->GetPointer());
}

bool FDefaultPool::SetString16(char8 const* group, char8 const* key, char16 const* text)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults && defaults->SetString16(key, text);
}

char16 const* FDefaultPool::GetString16(char8 const* group, char8 const* key)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults ? defaults->GetString16(key) : nullptr;
}

bool FDefaultPool::SetString(char8 const* group, char8 const* key, char16 const* text)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults && defaults->SetString(key, text);
}

char16 const* FDefaultPool::GetString(char8 const* group, char8 const* key)
{
  FDefaults* defaults = GetDefaults(group, 0, true);
  return defaults ? defaults->GetStringData(key) : nullptr;
}

FGlobalDefaultPool::FGlobalDefaultPool()
{
  // The most recently default-constructed pool becomes the shared one; the copy constructor
  // doesn't come through here, so a clone leaves gDefaultPool alone.
  gDefaultPool = this;
  RegisterPoolRecords();
}

FGlobalDefaultPool::FGlobalDefaultPool(FGlobalDefaultPool const& other)
    : FDefaultPool(other), m_loadFromFiles(other.m_loadFromFiles), m_counted(true)
{
}

FGlobalDefaultPool::~FGlobalDefaultPool()
{
  // Clones are destroyed while the shared pool lives on, so only the pool that is registered may
  // clear the pointer.
  if (gDefaultPool == this)
    gDefaultPool = nullptr;
}

std::string FGlobalDefaultPool::GroupFileName(char8 const* groupName)
{
  uint8_t digest[kMD5DigestSize];
  MD5Digest(ConstString(groupName ? groupName : ""), digest);
  static char const digits[] = "0123456789ABCDEF";
  std::string name;
  for (uint8_t byte : digest)
  {
    // High half first: the byte 0x3C gives "3C". The 16 digest bytes become 32 characters, so the
    // file name doesn't depend on which characters the group name contains.
    name += digits[byte >> 4];
    name += digits[byte & 15];
  }
  FNPath path;
  path.setName(String(name.c_str()));
  path.setFileType(&XmlAttributeFileType());
  path.adjustExtension(false);
  String file(path.getName());
  file.toMultiByte(kCP_Utf8);
  return file.text8() ? file.text8() : "";
}

FDefaults* FGlobalDefaultPool::LoadDefaults(char8 const* groupName)
{
  if (!m_loadFromFiles || !groupName)
    return nullptr;
  FNPath path;
  if (!XmlAttributeFilePath(String(GroupFileName(groupName).c_str()), kXmlFilesFolder, String(kFolderName),
                            true, path) ||
      !FNFileSystem::instance()->exists(path))
    return nullptr;
  // Starts at version 0 because a stored group leaves that version out; a version in the file
  // replaces it, and GetDefaults then compares it with the one asked for.
  auto* group = new FDefaults(groupName, 0);
  if (!LoadAttributesFromXmlPath(path, kRootName, group, kGroupReadMode))
  {
    group->release();
    return nullptr;
  }
  return group;
}

tresult FPlugDefaults::queryInterface(TUID const iid, void** object)
{
  if (object && IPlugDefaults::iid.Equals(iid))
  {
    addRef();
    *object = static_cast<IPlugDefaults*>(this);
    return kResultOk;
  }
  return FDefaultPool::queryInterface(iid, object);
}

bool FPlugDefaults::LoadFromFile(char16 const* path, char8 const* rootName)
{
  // A successful load ends in Restore, which releases the present groups, so group and text
  // pointers obtained earlier must not be used afterwards.
  return LoadAttributesFromXmlFile(path, rootName, this);
}

bool FPlugDefaults::SaveToFile(char16 const* path, char8 const* rootName)
{
  return SaveAttributesToXmlFile(path, rootName, this, false);
}
} // namespace Tolvarine
