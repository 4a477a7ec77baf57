// One creatable class as the component registry knows it: category, name, class ID, cardinality,
// vendor texts and location, and how an instance is made. A plain description calls its creation
// function; a plug-in component asks its module's factory, handing the object out wrapped (the module
// stays in use while the wrapper lives) or raw and tracked until the registry gets it back. Meant for
// one thread; only the module's own lock guards the factory.
#pragma once

#include "platform/tolvarine/IPluginFactory.h"
#include "source/framework/objects/CmObject.h"
#include "source/framework/objects/FNPath.h"

#include <memory>
#include <vector>

namespace Tolvarine
{
class FModule;

// What plain descriptions report as their vendor.
constexpr char const* kDefaultVendorName = "Tolvarine";
constexpr char const* kDefaultVendorUrl = "";
constexpr char const* kDefaultVendorEmail = "";

class FComponentDescription : public CmObject
{
public:
  // (first argument, the description, second argument) -> a new object with one reference, or null.
  using CreateFunction = FUnknown* (*)(void* argument, FComponentDescription* description, void* argument2);

  static constexpr int32 kManyInstances = 2147483647;

  // The class ID may be null (an invalid one).
  FComponentDescription(char const* category, char const* name, CreateFunction createFunction,
                        int32 cardinality, FUID const* classID);
  FComponentDescription& operator=(FComponentDescription const&) = delete;
  ~FComponentDescription() override = default;

  FClassID className() const override { return "FComponentDescription"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FComponentDescription") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  // By category, then by name, both case-sensitive: -1, 0 or 1; 1 against anything else.
  int32 Compare(CmObject const* other) const override;
  CmObject* Clone() const override;

  virtual String getName() const;
  virtual void setName(char const* name);
  virtual char const* getCategory() const;
  virtual FUID getClassID() const;
  virtual int32 getCardinality() const;
  // 16-bit texts; a plain description reports the default vendor record.
  virtual String getVendor() const;
  virtual String getUrl() const;
  virtual String getEmail() const;
  virtual String getLocationText() const;
  // A plain description's: the application context's first folder path with its second joined.
  virtual FNPath getLocation() const;
  // A new object with one reference for the caller, or null; a success marks the class available.
  virtual FUnknown* createInstance(void* argument = nullptr, void* argument2 = nullptr);
  // What the registry hands out; a plain description has nothing to track or wrap.
  virtual FUnknown* createTracked(bool wrap);

  uint32 getClassFlags() const { return m_classFlags; }
  String const& getSubCategories() const { return m_subCategories; }
  String const& getVersion() const { return m_version; }
  String const& getSdkVersion() const { return m_sdkVersion; }
  // The module's folder below the scanned one, set by the registry.
  String const& getRelativeName() const { return m_relativeName; }
  void setRelativeName(String const& name);
  bool isAvailable() const { return m_available; }
  void setAvailable(bool available) { m_available = available; }

protected:
  FComponentDescription();
  FComponentDescription(FComponentDescription const& other);

  uint32 m_classFlags = 0;
  String m_subCategories;
  String m_version;
  String m_sdkVersion;
  String m_relativeName;
  CreateFunction m_createFunction = nullptr;
  int32 m_cardinality = 1;
  String m_name;
  String m_category;
  FUID m_classID;
  int32 m_reserved = -1;
  bool m_available = true;
};

class FPluginComponent : public FComponentDescription
{
public:
  // The module is not owned; an empty or null location leaves the module's path as the location.
  FPluginComponent(FModule* module, PClassInfoW const& info, char16 const* location);
  // Objects still tracked are not released: they belong to whoever holds them.
  ~FPluginComponent() override = default;

  FClassID className() const override { return "FPluginComponent"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FPluginComponent") || (askBaseClass && FComponentDescription::isTypeOf(s, true));
  }
  CmObject* Clone() const override;

  String getVendor() const override;
  String getUrl() const override;
  String getEmail() const override;
  FNPath getLocation() const override;
  // The factory's object in a delegating wrapper that holds the module, passed through the plug-in
  // wrappers that apply (the argument goes to them).
  FUnknown* createInstance(void* argument = nullptr, void* argument2 = nullptr) override;
  // Wrapped: a delegating wrapper; raw: the object itself, with a use of the module and a place in
  // the instances until the registry releases it.
  FUnknown* createTracked(bool wrap) override;

  FModule* getModule() const { return m_module; }
  std::vector<FUnknown*> const& instances() const { return m_instances; }
  // True when the object was tracked here; it is no longer.
  bool forgetInstance(FUnknown* object);

private:
  FPluginComponent(FPluginComponent const& other) = default;
  // The factory's object for the class, as FUnknown with one reference, or null.
  FUnknown* makeObject();

  FModule* m_module = nullptr;
  std::shared_ptr<FNPath const> m_location;
  String m_vendor;
  String m_url;
  String m_email;
  std::vector<FUnknown*> m_instances;
};

// Replaces a fresh plug-in object by one of its own: applies to a component of its category, or
// (without a category) to an object that offers its interface.
class FPluginWrapper : public FObject
{
public:
  // (the delegating wrapper, the component, the creation's argument) -> a new object, or null; an
  // answer takes over the delegating wrapper's reference, none leaves it to the creation.
  using WrapFunction = FUnknown* (*)(FUnknown* wrapper, FPluginComponent* component, void* argument);

  FPluginWrapper(char const* category, FUID const& iid, WrapFunction function);

  bool appliesTo(FPluginComponent const& component, FUnknown* object) const;
  FUnknown* wrap(FUnknown* object, FPluginComponent* component, void* argument) const;

private:
  String m_category;
  FUID m_iid;
  WrapFunction m_function = nullptr;
};

// The wrappers every plug-in creation passes, in the order added; the list holds a reference each.
void addPluginWrapper(FPluginWrapper* wrapper);
void removePluginWrapper(FPluginWrapper* wrapper);
} // namespace Tolvarine
