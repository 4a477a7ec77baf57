/*
 * Turns plug-in modules into registered components, either by asking the module's factory or from
 * descriptions cached earlier. storeToCache fetches the factory, writes each new class into the
 * cache group and adds a component for it; restoreFromCache rebuilds the same components from the
 * group and fetches the factory only if categories must be checked. Both therefore have to agree
 * on key names and factory flags. One manager for the process installs itself as the registry's
 * module scan during static initialization.
 */
#include "source/framework/components/FComponentModuleManager.h"

#include "source/framework/modules/FModule.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tolvarine
{
namespace
{
// Factory flags the descriptions read.
constexpr int32 kClassesMayChange = 1 << 0;
// Factories with this flag skip the category check, so restoring them needs no loaded module.
constexpr int32 kUnicodeTexts = 1 << 4;

// The paths of modules that added no class, for the process's life.
std::vector<String>& FailedModules()
{
  // Created at the first call, so it is ready even for use during static initialization.
  static std::vector<String> paths;
  return paths;
}

std::string Category(PClassInfoW const& info)
{
  // A category that fills its field has no terminating 0, so the length is limited to the field.
  return std::string(info.category, strnlen(info.category, sizeof info.category));
}

// A 16-bit field of a class record as a terminated text.
template<size_t N> String FieldText(char16_t const (&field)[N])
{
  size_t length = 0;
  while (length < N && field[length])
    ++length;
  // The copy supplies the terminator that a full field lacks.
  std::u16string const text(field, length);
  return String(reinterpret_cast<char16 const*>(text.c_str()));
}

// Unlike the 8-bit version, a text as long as the field fills it without a terminator; FieldText
// stops at the field's end. Null leaves the field zeroed.
template<size_t N> void CopyField(char16_t (&field)[N], char16 const* text)
{
  std::memset(field, 0, sizeof field);
  for (size_t i = 0; text && i < N && text[i]; ++i)
    field[i] = char16_t(text[i]);
}

// Cut to the field, which stays terminated.
template<size_t N> void CopyField(char (&field)[N], char8 const* text)
{
  std::memset(field, 0, sizeof field);
  if (text)
    std::memcpy(field, text, strnlen(text, N - 1));
}

// An 8-bit field of a record as a terminated text.
template<size_t N> std::string FieldText8(char const (&field)[N])
{
  return std::string(field, strnlen(field, N));
}

// A class ID text as 8-bit text without a code-page conversion; any character that cannot be a
// hexadecimal digit ends it as "?", which no class ID takes.
std::string HexDigits(char16 const* text)
{
  std::string digits;
  // An ID has 32 digits. The limit of 64 bounds the work yet leaves an overlong text visibly too
  // long.
  for (; *text && digits.size() < 64; ++text)
    digits += *text < 0x80 ? char(*text) : '?';
  return digits;
}

FComponentModuleManager g_processManager(FComponentRegistry::Instance(), String(u"Components"));
} // namespace

FComponentModuleManager::FComponentModuleManager(FComponentRegistry* registry, String const& folderName)
    : FModuleManager(folderName), m_registry(registry)
{
  if (m_registry)
  {
    // The registry keeps a bare pointer to this object, which the destructor must withdraw.
    m_registry->setModuleScan(this);
    m_installed = true;
  }
}

// A copy uses the same registry but does not install itself as its scan.
FComponentModuleManager::FComponentModuleManager(FComponentModuleManager const& other)
    : FModuleManager(other), ComponentRegistry::IModuleScan(), m_registry(other.m_registry)
{
}

FComponentModuleManager::~FComponentModuleManager()
{
  // Another scan may have taken over since; that one must stay in place.
  if (m_installed && m_registry && m_registry->getModuleScan() == this)
    m_registry->setModuleScan(nullptr);
}

FComponentModuleManager* FComponentModuleManager::Instance()
{
  return &g_processManager;
}

CmObject* FComponentModuleManager::Clone() const
{
  return new FComponentModuleManager(*this);
}

void FComponentModuleManager::terminate()
{
  // While this manager is the registry's scan, the shutdown is left to the registry.
  if (m_registry && m_registry->getModuleScan() == this)
    m_registry->terminate();
  else
    FModuleManager::terminate();
}

FModuleBase* FComponentModuleManager::createModule(String const& path)
{
  return new FModule(path);
}

bool FComponentModuleManager::IsFailedModule(String const& path)
{
  std::vector<String> const& failed = FailedModules();
  return std::any_of(failed.begin(), failed.end(),
                     [&path](String const& other) { return other.compare(path) == 0; });
}

// One class with another category, or one whose record cannot be read, rejects the whole module.
// Callers make sure that m_registry is set.
bool FComponentModuleManager::categoriesAccepted(IPluginFactory* factory, int32 flags) const
{
  if (flags & kUnicodeTexts)
    return true;
  std::vector<std::string> const& accepted = m_registry->getAcceptedCategories();
  if (!factory || accepted.empty())
    return false;
  int32 const count = factory->countClasses();
  for (int32 index = 0; index < count; ++index)
  {
    PClassInfo info;
    std::memset(&info, 0, sizeof info);
    if (factory->getClassInfo(index, &info) != kResultOk)
      return false;
    if (std::find(accepted.begin(), accepted.end(), FieldText8(info.category)) == accepted.end())
      return false;
  }
  return true;
}

// Returns true only if at least one component was added. The group may already hold entries when
// the result is false.
bool FComponentModuleManager::storeToCache(FDefaults* group, FModuleBase* base)
{
  if (!m_registry || !base || !base->isTypeOf("FModule") || !group)
    return false;
  auto* module = static_cast<FModule*>(base);
  // A module that added nothing is not asked again in this process.
  if (IsFailedModule(module->getPath()))
    return false;
  for (ComponentRegistry::IListener* listener : m_registry->getListeners())
    listener->moduleDescribing(module);
  IPluginFactory* factory = module->getFactory(true);
  int32 added = 0;
  // Without a factory or classes the block below is skipped, and the module ends in the list of
  // failed ones.
  int32 const count = factory ? factory->countClasses() : 0;
  if (factory && count > 0)
  {
    PFactoryInfo info;
    // The result of getFactoryInfo is not tested, so the fields must start as empty texts and zero
    // flags.
    std::memset(&info, 0, sizeof info);
    factory->getFactoryInfo(&info);
    module->setFactoryInfo(info);
    group->SetString8("Vendor", FieldText8(info.vendor).c_str());
    group->SetString8("Url", FieldText8(info.url).c_str());
    group->SetString8("Email", FieldText8(info.email).c_str());
    group->SetInt("Flags", info.flags);
    // A count that may change is stored as -1, which restoreFromCache cannot take for a usable
    // number.
    group->SetInt("NumClasses", (info.flags & kClassesMayChange) ? -1 : count);
    // This exit gives back the module's use itself and does not record the module as failed.
    if (!categoriesAccepted(factory, info.flags))
    {
      module->releaseUse();
      return false;
    }
    // One folder for all classes of the module.
    String const relativeName = m_registry->getRelativeName(module->getPath());
    for (int32 index = 0; index < count; ++index)
    {
      PClassInfoW record;
      if (!ComponentRegistry::UnicodeClassInfo(factory, index, record))
        continue;
      std::string const category = Category(record);
      // A class already registered under the same ID and category is left alone and not counted as
      // added.
      if (m_registry->findByClassID(FUID::FromBytes(record.cid), category.c_str()))
        continue;
      // restoreFromCache refuses modules with changing classes, so their records are not written.
      if (!(info.flags & kClassesMayChange))
      {
        auto key = [index](char const* name) { return ComponentRegistry::ClassCacheKey(index, name); };
        // 32 digits and the terminating 0.
        char classID[33];
        FUID::FromBytes(record.cid).toString(classID);
        String const idText(classID);
        String wideID(idText);
        wideID.toWideString(kCP_Default);
        group->SetString16(key("CID").c_str(), wideID.text16());
        group->SetInt(key("Cardinality").c_str(), record.cardinality);
        group->SetString8(key("Category").c_str(), category.c_str());
        group->SetString16(key("Name").c_str(), FieldText(record.name).text16());
        // Stored as a signed number and cast back on reading, which keeps all 32 bits.
        group->SetInt(key("ClassFlags").c_str(), int32(record.classFlags));
        group->SetString8(key("SubCategories").c_str(), FieldText8(record.subCategories).c_str());
        group->SetString16(key("Vendor").c_str(), FieldText(record.vendor).text16());
        group->SetString16(key("Version").c_str(), FieldText(record.version).text16());
        group->SetString16(key("SdkVersion").c_str(), FieldText(record.sdkVersion).text16());
      }
      auto* component = new FPluginComponent(module, record, nullptr);
      // Named before it is added, so the registry and the listeners see the complete component.
      component->setRelativeName(relativeName);
      m_registry->addComponent(component);
      ++added;
      for (ComponentRegistry::IListener* listener : m_registry->getListeners())
        listener->pluginComponentAdded(module, component);
      // Hooks run after the listeners and after the class's own keys are written; they can add
      // entries to the group.
      for (ComponentRegistry::IPluginInitHook* hook : ComponentRegistry::InitHooks())
        hook->classDescribed(module, record, index, group);
    }
  }
  // Unloads the module during a scan.
  module->releaseUse();
  if (added > 0)
    return true;
  // Reached also when each class was already registered, since none of them counted.
  FailedModules().push_back(module->getPath());
  return false;
}

// False means that the group cannot stand in for the module. The records are read completely
// before the first component is added, so a damaged entry leaves the registry without half a
// module.
bool FComponentModuleManager::restoreFromCache(FDefaults* group, FModuleBase* base)
{
  if (!m_registry || !base || !base->isTypeOf("FModule") || !group)
    return false;
  auto* module = static_cast<FModule*>(base);
  PFactoryInfo info;
  std::memset(&info, 0, sizeof info);
  CopyField(info.vendor, group->GetString8("Vendor"));
  CopyField(info.url, group->GetString8("Url"));
  CopyField(info.email, group->GetString8("Email"));
  info.flags = group->GetIntValue("Flags");
  module->setFactoryInfo(info);
  // The classes may differ from those described earlier, so the cache is not used.
  if (info.flags & kClassesMayChange)
    return false;
  if (!(info.flags & kUnicodeTexts))
  {
    // Without accepted categories the test fails whatever the factory holds: nothing is loaded.
    if (m_registry->getAcceptedCategories().empty())
      return false;
    // The accepted list may have changed since the group was written, so the factory is asked
    // again; its use is given back before the answer is acted on.
    bool const accepted = categoriesAccepted(module->getFactory(true), info.flags);
    module->releaseUse();
    if (!accepted)
      return false;
  }
  // Told before the records are read, so this call does not promise that the restore succeeds.
  for (ComponentRegistry::IListener* listener : m_registry->getListeners())
    listener->moduleRestored(module);
  int32 const count = group->GetIntValue("NumClasses");
  if (count < 1)
    return false;
  std::vector<PClassInfoW> records;
  std::vector<std::string> const& uncached = m_registry->getUncachedClassNames();
  for (int32 index = 0; index < count; ++index)
  {
    auto key = [index](char const* name) { return ComponentRegistry::ClassCacheKey(index, name); };
    PClassInfoW record;
    std::memset(&record, 0, sizeof record);
    char16 const* idText = group->GetString16(key("CID").c_str());
    char8 const* category = group->GetString8(key("Category").c_str());
    char16 const* name = group->GetString16(key("Name").c_str());
    int32 cardinality = 0;
    // These four entries are required. The ones read further down may be missing and then leave
    // their fields zeroed.
    if (!idText || !category || !name || !group->GetInt(key("Cardinality").c_str(), cardinality))
      return false;
    FUID classID;
    if (!classID.fromString(HexDigits(idText).c_str()))
      return false;
    // A single class named in this list rules out the cache for the whole module. Names are
    // compared as UTF-8, hence the conversion.
    if (!uncached.empty())
    {
      String nameText(name);
      nameText.toMultiByte(kCP_Utf8);
      if (std::find(uncached.begin(), uncached.end(),
                    std::string(nameText.text8() ? nameText.text8() : "")) != uncached.end())
        return false;
    }
    classID.toTUID(record.cid);
    record.cardinality = cardinality;
    CopyField(record.category, category);
    CopyField(record.name, name);
    int32 classFlags = 0;
    if (group->GetInt(key("ClassFlags").c_str(), classFlags))
      record.classFlags = uint32(classFlags);
    CopyField(record.subCategories, group->GetString8(key("SubCategories").c_str()));
    CopyField(record.vendor, group->GetString16(key("Vendor").c_str()));
    CopyField(record.version, group->GetString16(key("Version").c_str()));
    CopyField(record.sdkVersion, group->GetString16(key("SdkVersion").c_str()));
    records.push_back(record);
  }
  String const relativeName = m_registry->getRelativeName(module->getPath());
  // Second pass: each record has been read successfully, so only classes that are already
  // registered are passed over.
  for (size_t index = 0; index < records.size(); ++index)
  {
    PClassInfoW const& record = records[index];
    std::string const category = Category(record);
    if (m_registry->findByClassID(FUID::FromBytes(record.cid), category.c_str()))
      continue;
    auto* component = new FPluginComponent(module, record, nullptr);
    // As in storeToCache, the name is set before the component is added.
    component->setRelativeName(relativeName);
    m_registry->addComponent(component);
    // A hook is given the group and may write into it.
    for (ComponentRegistry::IPluginInitHook* hook : ComponentRegistry::InitHooks())
    {
      noteCacheChanged();
      hook->classRestored(module, record, int32(index), group);
    }
  }
  // True even if each class was already registered; unlike storeToCache, this does not count what
  // was added.
  return true;
}
} // namespace Tolvarine
