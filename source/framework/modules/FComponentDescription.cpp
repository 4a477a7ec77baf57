/*
 * Describes components by category, name and class ID, and makes objects from them. A plain
 * description calls its create function; a plug-in one asks its module's factory and puts the
 * object into a CmDelegatingUnknown. createInstance then offers that to the process-wide list of
 * FPluginWrapper objects, where the first to answer decides what the caller gets. A wrapper
 * affects only objects made after it was added.
 */
#include "source/framework/modules/FComponentDescription.h"

#include "source/framework/modules/CmDelegatingUnknown.h"
#include "source/framework/modules/FModule.h"
#include "source/framework/objects/ApplicationContext.h"

#include <algorithm>

namespace Tolvarine
{
namespace
{
int32 Sign(int32 value)
{
  return (value > 0) - (value < 0);
}

// A 16-bit field of a class record, which need not be terminated.
String Text16(char16 const* field, int32 size)
{
  // The size caps the scan: a 64-character field filled to its end has no terminator and gives all
  // 64, while "Abc" followed by a 0 gives 3.
  int32 length = 0;
  while (length < size && field[length])
    ++length;
  return String(field, length, false);
}

String Text8(char const* field, int32 size)
{
  int32 length = 0;
  while (length < size && field[length])
    ++length;
  return String(field, length, false);
}

String Wide(String text)
{
  text.toWideString(kCP_Default);
  return text;
}

// The wrappers with their references, released at exit.
struct TPluginWrappers
{
  ~TPluginWrappers()
  {
    for (FPluginWrapper* wrapper : list)
      wrapper->release();
  }
  std::vector<FPluginWrapper*> list;
};

TPluginWrappers& PluginWrappers()
{
  // Made at first use, so a wrapper added while static objects are still being built finds a ready
  // list.
  static TPluginWrappers wrappers;
  return wrappers;
}
} // namespace

// FComponentDescription

FComponentDescription::FComponentDescription() = default;

FComponentDescription::FComponentDescription(FComponentDescription const& other) = default;

FComponentDescription::FComponentDescription(char const* category, char const* name,
                                             CreateFunction createFunction, int32 cardinality,
                                             FUID const* classID)
    : m_createFunction(createFunction), m_cardinality(cardinality), m_category(category ? category : "")
{
  setName(name);
  if (classID)
    m_classID = *classID;
}

int32 FComponentDescription::Compare(CmObject const* other) const
{
  // Null or a foreign object gives 1. Class IDs take no part: two components with the same
  // category and name compare as 0.
  if (!other || !other->isTypeOf("FComponentDescription", true))
    return 1;
  auto const* description = static_cast<FComponentDescription const*>(other);
  if (int32 const byCategory = m_category.compare(description->m_category))
    return Sign(byCategory);
  return Sign(m_name.compare(description->m_name));
}

CmObject* FComponentDescription::Clone() const
{
  return new FComponentDescription(*this);
}

String FComponentDescription::getName() const
{
  return m_name;
}

void FComponentDescription::setName(char const* name)
{
  m_name = Wide(String(name ? name : ""));
}

char const* FComponentDescription::getCategory() const
{
  // The pointer leads into m_category, so it is good only while this description lives and its
  // category is unchanged.
  return m_category.isEmpty() ? "" : m_category.text8();
}

FUID FComponentDescription::getClassID() const
{
  return m_classID;
}

int32 FComponentDescription::getCardinality() const
{
  return m_cardinality;
}

String FComponentDescription::getVendor() const
{
  return Wide(String(kDefaultVendorName));
}

String FComponentDescription::getUrl() const
{
  return Wide(String(kDefaultVendorUrl));
}

String FComponentDescription::getEmail() const
{
  return Wide(String(kDefaultVendorEmail));
}

String FComponentDescription::getLocationText() const
{
  String text;
  getLocation().getFullPath(text);
  return text;
}

FNPath FComponentDescription::getLocation() const
{
  ApplicationContextRecord const& context = GetApplicationContext();
  String text;
  context.folders[0].getFullPath(text);
  String second;
  context.folders[1].getFullPath(second);
  // With "/a" and "b" the result is "/a/b"; when either is empty, the other stands alone without a
  // separator.
  if (!second.isEmpty())
  {
    if (!text.isEmpty())
      text.append(u"/");
    text.append(second);
  }
  return FNPath(text);
}

FUnknown* FComponentDescription::createInstance(void* argument, void* argument2)
{
  if (!m_createFunction)
    return nullptr;
  FUnknown* object = m_createFunction(argument, this, argument2);
  if (object)
    m_available = true;
  return object;
}

FUnknown* FComponentDescription::createTracked(bool)
{
  return createInstance();
}

void FComponentDescription::setRelativeName(String const& name)
{
  m_relativeName = Wide(name);
}

// FPluginComponent

FPluginComponent::FPluginComponent(FModule* module, PClassInfoW const& info, char16 const* location)
    : m_module(module)
{
  // Only an exact 1 is kept; 0, 2 or any other value becomes kManyInstances.
  m_cardinality = info.cardinality == 1 ? 1 : kManyInstances;
  m_name = Text16(info.name, 64);
  m_category = Text8(info.category, 32);
  m_classID = FUID::FromBytes(info.cid);
  m_classFlags = info.classFlags;
  m_subCategories = Text8(info.subCategories, 128);
  m_version = Text16(info.version, 64);
  m_sdkVersion = Text16(info.sdkVersion, 64);
  m_vendor = Text16(info.vendor, 64);
  if (m_module)
  {
    PFactoryInfo const factory = m_module->getFactoryInfo();
    // The class's own vendor wins and the factory's fills in for an empty one. URL and e-mail come
    // from the factory in both cases, but stay empty when neither names a vendor.
    if (m_vendor.isEmpty())
      m_vendor = Wide(Text8(factory.vendor, 64));
    if (!m_vendor.isEmpty())
    {
      m_url = Text8(factory.url, 256);
      m_email = Text8(factory.email, 128);
    }
  }
  if (location && *location)
    m_location = std::make_shared<FNPath const>(location);
}

CmObject* FPluginComponent::Clone() const
{
  return new FPluginComponent(*this);
}

String FPluginComponent::getVendor() const
{
  return m_vendor;
}

String FPluginComponent::getUrl() const
{
  return Wide(m_url);
}

String FPluginComponent::getEmail() const
{
  return Wide(m_email);
}

FNPath FPluginComponent::getLocation() const
{
  if (m_location)
    return *m_location;
  return m_module ? FNPath(m_module->getPath()) : FNPath();
}

FUnknown* FPluginComponent::makeObject()
{
  // Without a module no object comes out, and createTracked relies on that when it uses m_module
  // unchecked.
  IPluginFactory* factory = m_module ? m_module->getFactory(true) : nullptr;
  if (!factory)
    return nullptr;
  TUID cid;
  m_classID.toTUID(cid);
  void* object = nullptr;
  if (factory->createInstance(cid, FUnknown::iid.data, &object) != kResultOk)
    return nullptr;
  return static_cast<FUnknown*>(object);
}

FUnknown* FPluginComponent::createInstance(void* argument, void*)
{
  FUnknown* object = makeObject();
  if (!object)
    return nullptr;
  auto* delegating = new CmDelegatingUnknown(object, m_module);
  // The delegating object added its own reference, so the one from makeObject is given back here.
  object->release();
  std::vector<FPluginWrapper*> const& wrappers = PluginWrappers().list;
  bool applied = false;
  // Wrappers are asked in the order they were added; one that applies but gives null passes the
  // turn to the next. The list is walked in place, so a wrap function must not add or remove
  // wrappers, which would invalidate the loop.
  for (FPluginWrapper* wrapper : wrappers)
  {
    if (!wrapper->appliesTo(*this, delegating))
      continue;
    applied = true;
    // An answering wrapper takes over the delegating object's reference.
    if (FUnknown* replaced = wrapper->wrap(delegating, this, argument))
    {
      m_available = true;
      return replaced;
    }
  }
  // The bare delegating object is returned only when no wrapper applied. If one applied and none
  // answered, creation fails: a single matching wrapper that gives null makes the caller get null,
  // and m_available is left as it was.
  if (applied)
  {
    delegating->release();
    return nullptr;
  }
  m_available = true;
  return delegating;
}

FUnknown* FPluginComponent::createTracked(bool wrap)
{
  FUnknown* object = makeObject();
  if (!object)
    return nullptr;
  m_available = true;
  if (wrap)
  {
    auto* delegating = new CmDelegatingUnknown(object, m_module);
    object->release();
    return delegating;
  }
  // No delegating object holds the module here, so its use is added by hand. The list keeps a bare
  // pointer; the object's one reference goes to the caller.
  m_module->addUse();
  m_instances.push_back(object);
  return object;
}

bool FPluginComponent::forgetInstance(FUnknown* object)
{
  auto const found = std::find(m_instances.begin(), m_instances.end(), object);
  if (found == m_instances.end())
    return false;
  // Only the entry goes: the object's reference and the module use added in createTracked are left
  // as they are.
  m_instances.erase(found);
  return true;
}

// FPluginWrapper

FPluginWrapper::FPluginWrapper(char const* category, FUID const& iid, WrapFunction function)
    : m_category(category ? category : ""), m_iid(iid), m_function(function)
{
}

bool FPluginWrapper::appliesTo(FPluginComponent const& component, FUnknown* object) const
{
  // A matching category is enough and no query is made; with an empty category only the interface
  // test below can succeed.
  if (!m_category.isEmpty() && m_category.compare(String(component.getCategory())) == 0)
    return true;
  if (!m_iid.isValid() || !object)
    return false;
  void* answer = nullptr;
  if (object->queryInterface(m_iid.data, &answer) != kResultOk || !answer)
    return false;
  // Only the interface's existence counts, so the reference is given back at once. A delegating
  // object passes the query on, so the plug-in's own object is what gets tested.
  static_cast<FUnknown*>(answer)->release();
  return true;
}

FUnknown* FPluginWrapper::wrap(FUnknown* object, FPluginComponent* component, void* argument) const
{
  return m_function ? m_function(object, component, argument) : nullptr;
}

void addPluginWrapper(FPluginWrapper* wrapper)
{
  std::vector<FPluginWrapper*>& list = PluginWrappers().list;
  // A wrapper stands in the list once with one reference, so one removal undoes repeated adds.
  if (!wrapper || std::find(list.begin(), list.end(), wrapper) != list.end())
    return;
  wrapper->addRef();
  list.push_back(wrapper);
}

void removePluginWrapper(FPluginWrapper* wrapper)
{
  std::vector<FPluginWrapper*>& list = PluginWrappers().list;
  auto const found = std::find(list.begin(), list.end(), wrapper);
  if (found == list.end())
    return;
  list.erase(found);
  wrapper->release();
}
} // namespace Tolvarine
