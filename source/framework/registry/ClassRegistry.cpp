#include "source/framework/registry/ClassRegistry.h"

#include <cstring>

namespace Tolvarine
{
namespace
{
// Constant-initialised: a unit registering before this one is loaded still finds it empty.
FObject* g_classFactory = nullptr;
} // namespace

bool MetaClasses::SorterByName::operator==(SorterByName const& other) const
{
  return metaClass && other.metaClass && metaClass->className && other.metaClass->className &&
         std::strcmp(metaClass->className, other.metaClass->className) == 0;
}

bool MetaClasses::SorterByCID::operator==(SorterByCID const& other) const
{
  return metaClass && other.metaClass && metaClass->classID == other.metaClass->classID;
}

uint32 MetaClasses::hashByName(SorterByName const& entry, int32 bucketCount)
{
  if (!entry.metaClass || bucketCount <= 0)
    return 0;
  return ConstString::hashString8(entry.metaClass->className, uint32(bucketCount));
}

uint32 MetaClasses::hashByClassID(SorterByCID const& entry, int32 bucketCount)
{
  if (!entry.metaClass || bucketCount <= 0)
    return 0;
  uint32 w1 = 0, w2 = 0, w3 = 0, w4 = 0;
  entry.metaClass->classID.to4Int(w1, w2, w3, w4);
  return (w1 + w2 + w3 + w4) % uint32(bucketCount);
}

ClassFactory::ClassFactory() : m_metaClasses(new MetaClasses) {}

ClassFactory::~ClassFactory()
{
  delete m_metaClasses;
}

ClassFactory* ClassFactory::Instance(bool create)
{
  SingleInstanceRegistry::lock();
  FObject* current = g_classFactory;
  if (!current && create && !SingleInstanceRegistry::isTerminated())
  {
    current = g_classFactory = new ClassFactory;
    SingleInstanceRegistry::registerInstance(&g_classFactory);
  }
  SingleInstanceRegistry::unlock();
  return static_cast<ClassFactory*>(current);
}

void ClassFactory::registerClass(MetaClass* metaClass)
{
  if (!metaClass)
    return;
  if (metaClass->className)
    m_metaClasses->nameTable.add(MetaClasses::SorterByName{metaClass});
  if (metaClass->classID.isValid())
    m_metaClasses->classIDTable.add(MetaClasses::SorterByCID{metaClass});
}

MetaClass* ClassFactory::findClass(char const* name) const
{
  if (!name)
    return nullptr;
  MetaClass key;
  key.className = name;
  return m_metaClasses->nameTable.lookup(MetaClasses::SorterByName{&key}).metaClass;
}

MetaClass* ClassFactory::findClassID(FUID const& classID) const
{
  if (!classID.isValid())
    return nullptr;
  MetaClass key;
  key.classID = classID;
  return m_metaClasses->classIDTable.lookup(MetaClasses::SorterByCID{&key}).metaClass;
}

FUnknown* ClassFactory::createInstance(char const* nameOrClassID) const
{
  MetaClass* found = findClass(nameOrClassID);
  if (!found && nameOrClassID)
  {
    FUID classID;
    if (classID.fromString(nameOrClassID))
      found = findClassID(classID);
  }
  return found && found->createFunction ? found->createFunction() : nullptr;
}

FUnknown* ClassFactory::createInstance(FUID const& classID) const
{
  MetaClass* found = findClassID(classID);
  return found && found->createFunction ? found->createFunction() : nullptr;
}

bool RegisterMetaClass(MetaClass* metaClass, char const* className, MetaClassCreateFunction createFunction,
                       FUID const* classID, MetaClass const* parentClass, int16 classNumber)
{
  if (!metaClass)
    return false;
  metaClass->className = className;
  metaClass->persistentName = className;
  metaClass->classID = classID ? *classID : FUID();
  metaClass->createFunction = createFunction;
  metaClass->parentClass = parentClass;
  metaClass->classNumber = classNumber;
  if (!createFunction && !parentClass)
    return false;
  // Past exit no factory can be had, and the registration is dropped.
  ClassFactory* factory = ClassFactory::Instance(true);
  if (!factory)
    return false;
  factory->registerClass(metaClass);
  return true;
}

bool RegisterClassAlias(MetaClass* alias, MetaClass* existing, char const* aliasName)
{
  if (!alias || !existing)
    return false;
  alias->className = aliasName;
  alias->persistentName = aliasName;
  alias->classID = FUID();
  alias->createFunction = existing->createFunction;
  alias->parentClass = nullptr;
  alias->classNumber = 0;
  existing->persistentName = aliasName;
  if (!alias->createFunction)
    return false;
  ClassFactory* factory = ClassFactory::Instance(true);
  if (!factory)
    return false;
  factory->registerClass(alias);
  return true;
}
} // namespace Tolvarine
