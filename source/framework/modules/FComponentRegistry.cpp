#include "source/framework/modules/FComponentRegistry.h"

#include "source/framework/modules/FModule.h"
#include "source/framework/registry/OneTimeProcedures.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Tolvarine
{
namespace
{
std::vector<ComponentRegistry::IPluginInitHook*>& Hooks()
{
  static std::vector<ComponentRegistry::IPluginInitHook*> hooks;
  return hooks;
}

std::string Utf8(String text)
{
  if (!text.toMultiByte(kCP_Utf8) || !text.text8())
    return std::string();
  return text.text8();
}

bool IsFolder(String const& path)
{
  struct stat status;
  std::string const native = Utf8(path);
  return !native.empty() && ::stat(native.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string Category(PClassInfoW const& info)
{
  return std::string(info.category, strnlen(info.category, sizeof info.category));
}

// One text of the information object; empty when it does not answer.
String InformationText(ComponentRegistry::IClassInformation* information, PClassInfoW const& info,
                       bool location)
{
  char16 buffer[ComponentRegistry::kInformationTextSize] = {};
  tresult const result =
      location ? information->getLocation(info, buffer, ComponentRegistry::kInformationTextSize)
               : information->getRelativeName(info, buffer, ComponentRegistry::kInformationTextSize);
  if (result != kResultOk)
    return String();
  buffer[ComponentRegistry::kInformationTextSize - 1] = 0;
  return String(buffer);
}

FUnknown* CreateComponentFactory()
{
  auto* factory = static_cast<IComponentFactory*>(FComponentRegistry::Instance());
  factory->addRef();
  return factory;
}

// The module file type joins the file types with the module manager.
bool ComponentRegistryOneTimeProcedure()
{
  return true;
}

MetaClass g_componentFactoryRecord;
bool const g_componentFactoryRegistered = RegisterMetaClass(
    &g_componentFactoryRecord, nullptr, &CreateComponentFactory, &IComponentFactory::iid, nullptr);

OneTimeProcedure g_componentRegistryProcedure;
bool const g_componentRegistryProcedureRegistered = RegisterOneTimeProcedure(
    &g_componentRegistryProcedure, true, &ComponentRegistryOneTimeProcedure, "FComponentRegistry", 0);
} // namespace

namespace ComponentRegistry
{
void addInitHook(IPluginInitHook* hook)
{
  std::vector<IPluginInitHook*>& hooks = Hooks();
  if (hook && std::find(hooks.begin(), hooks.end(), hook) == hooks.end())
    hooks.push_back(hook);
}

void removeInitHook(IPluginInitHook* hook)
{
  std::vector<IPluginInitHook*>& hooks = Hooks();
  hooks.erase(std::remove(hooks.begin(), hooks.end(), hook), hooks.end());
}

bool UnicodeClassInfo(IPluginFactory* factory, int32 index, PClassInfoW& info)
{
  std::memset(&info, 0, sizeof info);
  if (auto* factory3 = QueryInterface<IPluginFactory3>(factory))
  {
    tresult const result = factory3->getClassInfoUnicode(index, &info);
    factory3->release();
    return result == kResultOk;
  }
  PClassInfo2 info2;
  std::memset(&info2, 0, sizeof info2);
  if (auto* factory2 = QueryInterface<IPluginFactory2>(factory))
  {
    tresult const result = factory2->getClassInfo2(index, &info2);
    factory2->release();
    if (result != kResultOk)
      return false;
  }
  else
  {
    PClassInfo basic;
    std::memset(&basic, 0, sizeof basic);
    if (factory->getClassInfo(index, &basic) != kResultOk)
      return false;
    std::memcpy(info2.cid, basic.cid, sizeof info2.cid);
    info2.cardinality = basic.cardinality;
    std::memcpy(info2.category, basic.category, sizeof info2.category);
    std::memcpy(info2.name, basic.name, sizeof info2.name);
  }
  convertClassInfoToUnicode(info, info2);
  return true;
}

std::vector<IPluginInitHook*> const& InitHooks()
{
  return Hooks();
}

std::string ClassCacheKey(int32 index, char const* name)
{
  char key[160];
  std::snprintf(key, sizeof key, "Class %02i - %s", static_cast<int>(index), name ? name : "");
  return key;
}

std::string AvailableGroupName(char const* category)
{
  return std::string("Components\\Category ") + (category ? category : "") + "\\Available";
}

std::string AvailableValueName(FUID const& classID)
{
  char text[33];
  classID.toString(text);
  return text;
}
} // namespace ComponentRegistry

FComponentRegistry::FComponentRegistry(char16 const* folderName) : m_folderName(folderName ? folderName : u"")
{
}

FComponentRegistry::~FComponentRegistry()
{
  terminate();
}

FComponentRegistry* FComponentRegistry::Instance()
{
  static FComponentRegistry registry(u"Components");
  return &registry;
}

tresult FComponentRegistry::queryInterface(TUID const iid, void** object)
{
  if (!object)
    return kInvalidArgument;
  if (IComponentFactory::iid.Equals(iid))
  {
    *object = static_cast<IComponentFactory*>(this);
    return kResultOk;
  }
  return CmObject::queryInterface(iid, object);
}

FComponentRegistry::DescriptionList const* FComponentRegistry::listOf(char const* category) const
{
  auto const found = m_categories.find(category ? category : "");
  return found == m_categories.end() ? nullptr : &found->second;
}

int32 FComponentRegistry::countClasses(char const* category)
{
  if (m_moduleScan)
    m_moduleScan->scanOnce();
  DescriptionList const* list = listOf(category);
  return list ? static_cast<int32>(list->size()) : 0;
}

char const* FComponentRegistry::getClassName(char const* category, int32 index)
{
  FComponentDescription* description = findByIndex(category, index);
  if (!description)
    return nullptr;
  m_className = description->getName();
  m_className.toMultiByte(kCP_Default);
  return m_className.isEmpty() ? "" : m_className.text8();
}

FUnknown* FComponentRegistry::createClassInstance(char const* category, char const* name)
{
  FComponentDescription* description = nullptr;
  if (category && std::strcmp(category, "UID") == 0)
  {
    FUID classID;
    if (!classID.fromString(name))
      return nullptr;
    description = findByClassID(classID);
  }
  else
    description = findByName(category, name);
  return description ? description->createTracked(false) : nullptr;
}

int32 FComponentRegistry::releaseInstance(FUnknown* object)
{
  if (!object)
    return 0;
  void* answer = nullptr;
  FUnknown* const unknown = object->queryInterface(FUnknown::iid.data, &answer) == kResultOk
                                ? static_cast<FUnknown*>(answer)
                                : nullptr;
  for (auto const& entry : m_categories)
    for (FComponentDescription* description : entry.second)
    {
      if (!description->isTypeOf("FPluginComponent", true))
        continue;
      auto* component = static_cast<FPluginComponent*>(description);
      if (!unknown || !component->forgetInstance(unknown))
        continue;
      unknown->release();
      // The object's own reference goes after the one the query gave; its code lives in the module.
      unknown->release();
      FModule* module = component->getModule();
      return module ? module->releaseUse() : 0;
    }
  if (unknown)
    unknown->release();
  object->release();
  return 0;
}

tresult FComponentRegistry::addFactoryClasses(IPluginFactory* factory, FUnknown* information)
{
  std::vector<FModuleBase*> modules = m_modules;
  if (m_moduleScan)
  {
    std::vector<FModuleBase*> const scanned = m_moduleScan->modules();
    modules.insert(modules.end(), scanned.begin(), scanned.end());
  }
  if (modules.empty() || !factory)
    return kInvalidArgument;
  FModule* module = nullptr;
  for (FModuleBase* candidate : modules)
    if (candidate->isTypeOf("FModule", true) &&
        static_cast<FModule*>(candidate)->getFactory(false) == factory)
    {
      module = static_cast<FModule*>(candidate);
      break;
    }
  if (!module)
    return kInvalidArgument;
  auto* classInformation = QueryInterface<ComponentRegistry::IClassInformation>(information);
  int32 const count = factory->countClasses();
  for (int32 index = 0; index < count; ++index)
  {
    PClassInfoW info;
    if (!ComponentRegistry::UnicodeClassInfo(factory, index, info))
      continue;
    std::string const category = Category(info);
    if (findByClassID(FUID::FromBytes(info.cid), category.c_str()))
      continue;
    String location;
    String relativeName;
    if (classInformation)
    {
      location = InformationText(classInformation, info, true);
      relativeName = InformationText(classInformation, info, false);
    }
    auto* component = new FPluginComponent(module, info, location.isEmpty() ? nullptr : location.text16());
    component->setRelativeName(relativeName);
    addComponent(component);
  }
  if (classInformation)
    classInformation->release();
  return kResultOk;
}

FComponentDescription* FComponentRegistry::findByIndex(char const* category, int32 index) const
{
  DescriptionList const* list = listOf(category);
  if (!list || index < 0 || index >= static_cast<int32>(list->size()))
    return nullptr;
  return (*list)[static_cast<size_t>(index)];
}

FComponentDescription* FComponentRegistry::findByName(char const* category, char const* name) const
{
  DescriptionList const* list = listOf(category);
  if (!list)
    return nullptr;
  String wanted(name ? name : "");
  wanted.toWideString(kCP_Default);
  for (FComponentDescription* description : *list)
    if (description->getName().compare(wanted, ConstString::kCaseInsensitive) == 0)
      return description;
  return nullptr;
}

FComponentDescription* FComponentRegistry::findByClassID(FUID const& classID, char const* category) const
{
  auto matches = [&classID](FComponentDescription const* description)
  { return description->getClassID() == classID; };
  if (category)
  {
    DescriptionList const* list = listOf(category);
    if (!list)
      return nullptr;
    auto const found = std::find_if(list->begin(), list->end(), matches);
    return found == list->end() ? nullptr : *found;
  }
  for (auto const& entry : m_categories)
  {
    auto const found = std::find_if(entry.second.begin(), entry.second.end(), matches);
    if (found != entry.second.end())
      return *found;
  }
  return nullptr;
}

FUnknown* FComponentRegistry::createByClassID(FUID const& classID, bool wrap) const
{
  FComponentDescription* description = classID.isValid() ? findByClassID(classID) : nullptr;
  return description ? description->createTracked(wrap) : nullptr;
}

void FComponentRegistry::addComponent(FComponentDescription* description)
{
  if (!description)
    return;
  description->setAvailable(getAvailableSwitch(description->getCategory(), description->getClassID()) != 0);
  for (ComponentRegistry::IListener* listener : m_listeners)
    listener->descriptionAdded(description);
  deferUpdate(1);
  // The list stays sorted by name: the new one goes after those of an equal name, as appending and a
  // stable sort would place it, without sorting the whole list at every scan's addition.
  DescriptionList& list = m_categories[description->getCategory()];
  String const name = description->getName();
  auto const place = std::upper_bound(list.begin(), list.end(), name,
                                      [](String const& wanted, FComponentDescription const* other)
                                      { return wanted.compare(other->getName()) < 0; });
  list.insert(place, description);
}

String FComponentRegistry::RelativeName(String const& scannedFolder, String const& modulePath)
{
  String folder(scannedFolder);
  folder.toWideString(kCP_Utf8);
  String text(modulePath);
  text.toWideString(kCP_Utf8);
  if (!IsFolder(text))
  {
    int32 const slash = text.findPrev(-1, char16('/'));
    text = slash < 0 ? String() : String(text, slash);
  }
  if (folder.isEmpty() || text.isEmpty() ||
      text.compare(folder, folder.length(), ConstString::kCaseInsensitive) != 0)
    return String();
  if (text.length() <= folder.length() + 1)
    return String();
  String relative;
  text.extract(relative, static_cast<uint32>(folder.length() + 1));
  return relative;
}

String FComponentRegistry::getRelativeName(String const& modulePath) const
{
  String const folder = m_moduleScan ? m_moduleScan->currentFolder() : String();
  return folder.isEmpty() ? String() : RelativeName(folder, modulePath);
}

void FComponentRegistry::addModule(FModuleBase* module)
{
  if (!module)
    return;
  module->addRef();
  m_modules.push_back(module);
}

void FComponentRegistry::terminate()
{
  for (auto& entry : m_categories)
    for (FComponentDescription* description : entry.second)
      description->release();
  m_categories.clear();
  while (!m_modules.empty())
  {
    m_modules.back()->release();
    m_modules.pop_back();
  }
  if (m_moduleScan)
    m_moduleScan->terminateModules();
}

int32 FComponentRegistry::getAvailableSwitch(char const* category, FUID const& classID) const
{
  auto const found = m_availableSwitches.find(
      {ComponentRegistry::AvailableGroupName(category), ComponentRegistry::AvailableValueName(classID)});
  return found == m_availableSwitches.end() ? 1 : found->second;
}

void FComponentRegistry::setAvailableSwitch(char const* category, FUID const& classID, int32 value)
{
  m_availableSwitches[{ComponentRegistry::AvailableGroupName(category),
                       ComponentRegistry::AvailableValueName(classID)}] = value;
}

void FComponentRegistry::addListener(ComponentRegistry::IListener* listener)
{
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void FComponentRegistry::removeListener(ComponentRegistry::IListener* listener)
{
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void FComponentRegistry::addAcceptedCategory(char const* category)
{
  m_acceptedCategories.emplace_back(category ? category : "");
}

void FComponentRegistry::addUncachedClassName(char const* name)
{
  m_uncachedClassNames.emplace_back(name ? name : "");
}
} // namespace Tolvarine
