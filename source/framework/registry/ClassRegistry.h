// The class registry: one static MetaClass record per framework class, entered at load into the
// process-wide ClassFactory, which creates objects by class name or by 16-byte class ID. Records are
// owned by their units and never freed; the factory's tables hold plain pointers to them. Registration
// runs on the loading thread; lookups take no lock, the tables do not change after load.
#pragma once

#include "platform/tolvarine/SdkObject.h"

namespace Tolvarine
{
using int16 = int16_t;

// Makes an instance (reference count 1 for the caller), or hands out a shared one with a reference added.
using MetaClassCreateFunction = FUnknown* (*)();

// Constant-initialised, so a unit's record is valid whatever order the units are loaded in.
struct MetaClass
{
  char const* className = nullptr;
  // What archives write and read back; the class name unless an alias replaced it.
  char const* persistentName = nullptr;
  FUID classID;
  MetaClassCreateFunction createFunction = nullptr;
  MetaClass const* parentClass = nullptr;
  int16 classNumber = 0;
};

class MetaClasses
{
public:
  // Equal when both records exist and their names are equal byte for byte.
  struct SorterByName
  {
    MetaClass* metaClass = nullptr;
    bool operator==(SorterByName const& other) const;
  };
  // Equal when both records exist and their 16 ID bytes are equal.
  struct SorterByCID
  {
    MetaClass* metaClass = nullptr;
    bool operator==(SorterByCID const& other) const;
  };

  static constexpr int32 kNameBuckets = 50;
  static constexpr int32 kClassIDBuckets = 20;

  static uint32 hashByName(SorterByName const& entry, int32 bucketCount);
  static uint32 hashByClassID(SorterByCID const& entry, int32 bucketCount);

  MetaClasses() = default;
  MetaClasses(MetaClasses const&) = delete;
  MetaClasses& operator=(MetaClasses const&) = delete;

  THashTable<SorterByName> nameTable{&hashByName, kNameBuckets};
  // Declared last so that it is freed first.
  THashTable<SorterByCID> classIDTable{&hashByClassID, kClassIDBuckets};
};

class ClassFactory : public FObject
{
public:
  ClassFactory();
  ~ClassFactory() override;
  ClassFactory(ClassFactory const&) = delete;
  ClassFactory& operator=(ClassFactory const&) = delete;

  FClassID className() const override { return "ClassFactory"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "ClassFactory") || (askBaseClass && FObject::isTypeOf(s, true));
  }

  // The process-wide factory, made on first use when asked (under the singleton lock) and released
  // with the single instances at exit; null when none exists and none may be made.
  static ClassFactory* Instance(bool create = true);

  // Into the name table when the record has a name, into the class-ID table when its ID is valid.
  void registerClass(MetaClass* metaClass);
  // The first record registered under the name, or null.
  MetaClass* findClass(char const* name) const;
  // By class name, or, when no record has that name, by the text read as a 32-digit class ID.
  FUnknown* createInstance(char const* nameOrClassID) const;
  FUnknown* createInstance(FUID const& classID) const;

  // The record registered first under a class ID, or null.
  MetaClass* findClassID(FUID const& classID) const;
  MetaClasses const& metaClasses() const { return *m_metaClasses; }

private:
  MetaClasses* m_metaClasses;
};

// Fills the record (both names, the ID when one is given) and enters it into the factory when it has
// a creator or a parent; true when it was entered.
bool RegisterMetaClass(MetaClass* metaClass, char const* className, MetaClassCreateFunction createFunction,
                       FUID const* classID, MetaClass const* parentClass, int16 classNumber = 0);

// The alias record creates what the existing one creates; the existing class is written under the
// alias from then on. True when the alias was entered into the factory.
bool RegisterClassAlias(MetaClass* alias, MetaClass* existing, char const* aliasName);
} // namespace Tolvarine
