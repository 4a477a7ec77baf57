// The framework's catalogue of creatable component classes, grouped by category: descriptions made in
// process (addDescription) or from the classes of a loaded module's factory (addFactoryClasses), found
// by index, name or class ID and created on request, raw and tracked through IComponentFactory or
// wrapped by class ID. The process-wide registry ("Components") is made at load and does not count
// references. Meant for one thread: the lists take no lock; a module's factory has its module's lock.
#pragma once

#include "platform/tolvarine/IHostServices.h"
#include "source/framework/modules/FComponentDescription.h"
#include "source/framework/modules/FrameworkIds.h"

#include <map>
#include <string>
#include <vector>

namespace Tolvarine
{
class FModule;
class FModuleBase;

namespace ComponentRegistry
{
// Told what the registry learns. The second slot is not called.
class IListener : public FUnknown
{
public:
  virtual void descriptionAdded(FComponentDescription* description) = 0;
  virtual void reserved() = 0;
  virtual void moduleRestored(FModule* module) = 0;
  virtual void moduleDescribing(FModule* module) = 0;
  virtual void pluginComponentAdded(FModule* module, FPluginComponent* component) = 0;
};

// Called for every class of a module, with the module's cache group.
class IPluginInitHook : public FUnknown
{
public:
  virtual void classRestored(FModule* module, PClassInfoW const& info, int32 index, FUnknown* group) = 0;
  virtual void classDescribed(FModule* module, PClassInfoW const& info, int32 index, FUnknown* group) = 0;
};

// Asked by addFactoryClasses for each class: 0 with a terminated text in the buffer (size 1024).
class IClassInformation : public FUnknown
{
public:
  virtual tresult getLocation(PClassInfoW const& info, char16* buffer, int32 size) = 0;
  virtual tresult getRelativeName(PClassInfoW const& info, char16* buffer, int32 size) = 0;

  static constexpr FUID iid = kComponentClassInformationIID;
};

constexpr int32 kInformationTextSize = 1024;

// A registry's module manager; the components area, which stands above this one, installs the
// process registry's at load. Without one nothing scans and no module is known but those added in
// process.
class IModuleScan
{
public:
  virtual ~IModuleScan() = default;
  // The first call scans the modules' folder; the number of modules added.
  virtual int32 scanOnce() = 0;
  // The folder being scanned; empty outside a scan.
  virtual String currentFolder() const = 0;
  // The modules the scans accepted; no references added.
  virtual std::vector<FModuleBase*> modules() const = 0;
  // Writes the module cache and releases the modules.
  virtual void terminateModules() = 0;
};

// A class of the factory in its Unicode form: from the third interface when offered, else converted
// from the extended record, else from the basic one.
bool UnicodeClassInfo(IPluginFactory* factory, int32 index, PClassInfoW& info);

// The hooks every registry calls; not owned.
void addInitHook(IPluginInitHook* hook);
void removeInitHook(IPluginInitHook* hook);
std::vector<IPluginInitHook*> const& InitHooks();

// The key of one value of a module's class in its cache group: "Class %02i - %s".
std::string ClassCacheKey(int32 index, char const* name);
// Where the user's switch of a class lives: group "Components\Category %s\Available" with the
// category, value named by the class ID as 32 hexadecimal digits.
std::string AvailableGroupName(char const* category);
std::string AvailableValueName(FUID const& classID);
} // namespace ComponentRegistry

class FComponentRegistry : public CmObject, public IComponentFactory
{
public:
  explicit FComponentRegistry(char16 const* folderName);
  FComponentRegistry(FComponentRegistry const&) = delete;
  FComponentRegistry& operator=(FComponentRegistry const&) = delete;
  // Releases the descriptions and the modules.
  ~FComponentRegistry() override;

  // The one registry, "Components", made at load.
  static FComponentRegistry* Instance();

  FClassID className() const override { return "FComponentRegistry"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FComponentRegistry") || ClassIdsEqual(s, "FModuleManager") ||
           (askBaseClass && CmObject::isTypeOf(s, true));
  }
  // IComponentFactory's ID gives that interface; every other goes to the object.
  tresult queryInterface(TUID const iid, void** object) override;
  // Not counted: a registry lives as long as its owner keeps it.
  uint32 addRef() override { return 1; }
  uint32 release() override { return 1; }

  // Scans the modules once (through the installed module scan), then counts.
  int32 countClasses(char const* category) override;
  // The 8-bit name, valid until the next call; null without such a class.
  char const* getClassName(char const* category, int32 index) override;
  // Category "UID" reads the name as a 32-digit class ID and searches every category; any other
  // category is searched by name without regard to case. The object is raw and tracked.
  FUnknown* createClassInstance(char const* category, char const* name) override;
  // A tracked object's release gives back its module's use (the count left is answered); any other
  // object is released once (0).
  int32 releaseInstance(FUnknown* object) override;
  // Describes the classes of a module's factory not yet registered in their categories; the
  // information object (IClassInformation) may name each class's location and relative name.
  // kInvalidArgument when no module of the registry has that factory.
  tresult addFactoryClasses(IPluginFactory* factory, FUnknown* information) override;

  FComponentDescription* findByIndex(char const* category, int32 index) const;
  FComponentDescription* findByName(char const* category, char const* name) const;
  // Without a category the first in category order.
  FComponentDescription* findByClassID(FUID const& classID, char const* category = nullptr) const;
  // A new object (one reference for the caller), wrapped when asked, or null when no description
  // has the class ID.
  FUnknown* createByClassID(FUID const& classID, bool wrap = true) const;

  // Takes the description's reference: reads its switch, tells the listeners and sorts it into its
  // category by name.
  void addComponent(FComponentDescription* description);
  // The in-process way to describe a class; takes the reference.
  void addDescription(FComponentDescription* description) { addComponent(description); }
  // The module's folder below the scanned one; empty outside a scan.
  String getRelativeName(String const& modulePath) const;
  // The same for a given scanned folder: the module's path when it is a folder, else its folder,
  // below the scanned folder (compared without regard to case); empty when it is not below it.
  static String RelativeName(String const& scannedFolder, String const& modulePath);

  // Takes a reference to a module whose factory addFactoryClasses may be given.
  void addModule(FModuleBase* module);
  // Releases the descriptions and the modules, then terminates the installed module scan.
  void terminate();

  // The user's switch of a class (non-zero means available, 1 when never set).
  int32 getAvailableSwitch(char const* category, FUID const& classID) const;
  void setAvailableSwitch(char const* category, FUID const& classID, int32 value);

  // Host fill operations; none is owned.
  void addListener(ComponentRegistry::IListener* listener);
  void removeListener(ComponentRegistry::IListener* listener);
  void addAcceptedCategory(char const* category);
  void addUncachedClassName(char const* name);

  // Not owned; null removes it.
  void setModuleScan(ComponentRegistry::IModuleScan* scan) { m_moduleScan = scan; }
  ComponentRegistry::IModuleScan* getModuleScan() const { return m_moduleScan; }

  String const& getFolderName() const { return m_folderName; }
  std::vector<ComponentRegistry::IListener*> const& getListeners() const { return m_listeners; }
  std::vector<std::string> const& getAcceptedCategories() const { return m_acceptedCategories; }
  std::vector<std::string> const& getUncachedClassNames() const { return m_uncachedClassNames; }

private:
  using DescriptionList = std::vector<FComponentDescription*>;

  DescriptionList const* listOf(char const* category) const;

  String m_folderName;
  std::map<std::string, DescriptionList> m_categories;
  std::vector<ComponentRegistry::IListener*> m_listeners;
  std::vector<std::string> m_acceptedCategories;
  std::vector<std::string> m_uncachedClassNames;
  std::vector<FModuleBase*> m_modules;
  ComponentRegistry::IModuleScan* m_moduleScan = nullptr;
  // The switches until the global default pool holds them, by group and value name.
  std::map<std::pair<std::string, std::string>, int32> m_availableSwitches;
  String m_className;
};
} // namespace Tolvarine
