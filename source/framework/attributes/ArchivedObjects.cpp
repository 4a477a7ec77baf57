/*
 * Turns live objects into self-contained archive records and creates objects again from such
 * records. SnapshotObject stores an object into an attribute tree, and DetachAttributes walks that
 * tree, securing borrowed data and calling SnapshotObject for nested objects. Both work on one
 * table of records found by id, so an object met again becomes a reference to its first record. In
 * the other direction, ResolveReferences links references to instances with the same id, and
 * ResolveObject builds an instance's object when it is first asked for.
 */
#include "source/framework/attributes/ArchivedObjects.h"

#include "source/framework/attributes/FAttributes.h"
#include "source/framework/files/FMemoryStream.h"
#include "source/framework/objects/CmBuffer.h"
#include "source/framework/objects/CmHashTable.h"
#include "source/framework/objects/CmLinkedList.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace Tolvarine
{
namespace
{
// Held as a plain pointer without ownership, so the listener must be unset before it is destroyed.
// While it is null, reports are dropped.
IArchiveErrorListener* g_archiveErrorListener = nullptr;

// Matches the class itself, whereas isTypeOf with true also accepts derived classes.
bool IsExactly(CmObject const* object, char8 const* name)
{
  return object && std::strcmp(object->className(), name) == 0;
}

// The attribute takes over the caller's reference, so the caller must not release the object
// afterwards.
void ReplaceObject(FStringIDAttribute* attribute, CmObject* object)
{
  attribute->SetObject(object, FAttributeValue::kOwned);
}
} // namespace

void SetArchiveErrorListener(IArchiveErrorListener* listener)
{
  g_archiveErrorListener = listener;
}

void ReportArchiveError(int32 code, char8 const* text)
{
  if (g_archiveErrorListener)
    g_archiveErrorListener->report(code, text);
}

// Records hash by id and other objects by address with the same formula, so an object and the
// record made from it share a bucket. For example, address 0x1230 in a table of 10 gives 0x123 =
// 291, bucket 1. A table size of 0 counts as 1, which avoids a division by zero.
uint32 ArchiveHash(CmObject const* object, uint32 tableSize)
{
  if (tableSize == 0)
    tableSize = 1;
  if (object && object->isTypeOf("FXmlObject", true))
    return object->Hash(tableSize);
  return uint32((uint64(reinterpret_cast<uintptr_t>(object)) >> 4) % tableSize);
}

// For a live object the id is its address, so it identifies the object only while that object
// exists; memory freed during a snapshot could return under the same id.
uint64 ArchiveObjectID(CmObject const* object)
{
  if (object && object->isTypeOf("FXmlObject", true))
    return static_cast<FXmlObject const*>(object)->GetID();
  return uint64(reinterpret_cast<uintptr_t>(object));
}

char8 const* ArchiveClassName(CmObject const* object)
{
  if (!object)
    return "";
  MetaClass const* record = object->GetMetaClass();
  if (record && record->persistentName)
    return record->persistentName;
  return object->className();
}

// Equality by id across the record classes lets a bare FXmlReference serve as the search key for
// the FXmlInstance with the same id.
bool FXmlObject::IsEqual(CmObject const* other) const
{
  if (other && other->isTypeOf("FXmlObject", true))
    return static_cast<FXmlObject const*>(other)->m_id == m_id;
  return CmObject::IsEqual(other);
}

int32 FXmlObject::Compare(CmObject const* other) const
{
  if (!other || !other->isTypeOf("FXmlObject", true))
    return CmObject::Compare(other);
  return int32(uint32(m_id) - uint32(static_cast<FXmlObject const*>(other)->m_id));
}

uint32 FXmlObject::Hash(uint32 tableSize) const
{
  return uint32((m_id >> 4) % (tableSize ? tableSize : 1));
}

FXmlReference::FXmlReference(uint64 id, FXmlObject* target) : FXmlObject(id), m_target(target)
{
  if (m_target)
    m_target->addRef();
}

// The weak flag is not copied: the copy takes a counted reference of its own even when the
// original holds its target weakly.
FXmlReference::FXmlReference(FXmlReference const& other)
    : FXmlObject(other), m_target(other.m_target), m_instanceLimit(other.m_instanceLimit)
{
  if (m_target)
    m_target->addRef();
}

FXmlReference::~FXmlReference()
{
  if (HoldsTarget())
    m_target->release();
}

void FXmlReference::SetTarget(FXmlObject* target)
{
  // The same target still goes on when it is held weakly, because the call then turns it into a
  // counted reference.
  if (target == m_target && !m_weak)
    return;
  // Added before the old target is released, since that one may hold the last reference to the new
  // target.
  if (target)
    target->addRef();
  if (HoldsTarget())
    m_target->release();
  m_target = target;
  m_weak = false;
}

// For a target that itself owns this reference through its tree. It is stored without addRef,
// because counting it would close a cycle in which neither object is ever freed.
void FXmlReference::SetOwningTarget(FXmlObject* target)
{
  if (HoldsTarget())
    m_target->release();
  m_target = target;
  m_weak = target != nullptr;
}

CmObject* FXmlReference::ResolveObject()
{
  return m_target ? m_target->ResolveObject() : nullptr;
}

FAttributes* FXmlReference::GetRecordAttributes() const
{
  return m_target ? m_target->GetRecordAttributes() : nullptr;
}

bool FXmlReference::IsClass(char8 const* className) const
{
  return m_target && m_target->IsClass(className);
}

// Takes over the caller's references to the object and the tree without adding any; the destructor
// releases both. The copy constructor must add its own for that reason.
FXmlInstance::FXmlInstance(uint64 id, CmObject* object, FAttributes* tree, char8 const* className)
    : FXmlObject(id), m_object(object), m_tree(tree), m_className(className ? className : "")
{
}

FXmlInstance::FXmlInstance(FXmlInstance const& other)
    : FXmlObject(other), m_object(other.m_object), m_tree(other.m_tree), m_className(other.m_className)
{
  if (m_object)
    m_object->addRef();
  if (m_tree)
    m_tree->addRef();
}

FXmlInstance::~FXmlInstance()
{
  if (m_tree)
    m_tree->release();
  if (m_object)
    m_object->release();
}

CmObject* FXmlInstance::ResolveObject()
{
  // Later calls return the same object, and no reference is added for the caller.
  if (m_object)
    return m_object;
  if (!m_tree || m_className.isEmpty())
    return nullptr;
  ClassFactory* factory = ClassFactory::Instance();
  FUnknown* created = factory ? factory->createInstance(m_className.text8()) : nullptr;
  FObject* base = AsFObject(created);
  if (!base || !base->isTypeOf("CmObject", true))
  {
    // The factory may have delivered an object of an unsuitable class, whose creation reference
    // still has to be given back.
    if (created)
      created->release();
    ReportArchiveError(FArchive::kCannotCreate, m_className.text8());
    return nullptr;
  }
  // Held before the restore, so that a reference to this record met inside its own tree resolves to
  // this same object instead of creating another; the creation reference is the instance's.
  m_object = static_cast<CmObject*>(base);
  m_busy = true;
  bool const restored = m_object->Restore(m_tree);
  m_busy = false;
  if (!restored)
  {
    // A partly restored object is not kept, so a later call starts again from the tree.
    m_object = nullptr;
    created->release();
  }
  return m_object;
}

bool FXmlInstance::IsClass(char8 const* className) const
{
  return className && std::strcmp(m_className.text8() ? m_className.text8() : "", className) == 0;
}

// The table needs ArchiveHash so that searches by id and searches by object reach the same bucket.
CmHashTable* NewArchiveTable(int32 bucketCount)
{
  auto* table = new CmHashTable(bucketCount);
  table->SetHashFunction(&ArchiveHash);
  table->SetOwnership(CmContainer::kShared);
  return table;
}

void ResolveReferences(CmLinkedList* pending, CmHashTable* instances)
{
  if (!pending || !instances)
    return;
  std::unique_ptr<CmIterator> it(pending->NewIterator());
  while (!it->IsDone())
  {
    CmObject* item = it->Next();
    if (!item || !item->isTypeOf("FXmlReference", true))
      continue;
    auto* reference = static_cast<FXmlReference*>(item);
    if (reference->GetTarget())
      continue;
    // The reference itself is the key, as it equals the instance with its id. Without a match it
    // simply stays unresolved, and a later call can try again.
    CmObject* found = instances->Find(reference);
    if (!found || !found->isTypeOf("FXmlInstance", true))
      continue;
    auto* instance = static_cast<FXmlInstance*>(found);
    int64 const limit = reference->GetInstanceLimit();
    // A negative limit accepts any instance. With a limit of 5, an instance of order 3 is linked,
    // while one of order 5 or without an order (negative) is not.
    if (limit < 0 || (instance->GetInstanceOrder() >= 0 && instance->GetInstanceOrder() < limit))
      reference->SetTarget(instance);
  }
}

// Returns a new record whose reference belongs to the caller, or null on failure. If two
// attributes point to one object, the first receives the FXmlInstance and the second an
// FXmlReference with the same id.
FXmlObject* SnapshotObject(CmObject* object, CmHashTable* records)
{
  if (!object || !records)
    return nullptr;
  uint64 const id = ArchiveObjectID(object);
  FXmlReference const key(id);
  CmObject* found = records->Find(&key);
  if (found && found->isTypeOf("FXmlInstance", true))
  {
    auto* instance = static_cast<FXmlInstance*>(found);
    if (!instance->IsBusy())
      return new FXmlReference(id, instance);
    // Met again inside its own snapshot: the instance will own this reference.
    auto* reference = new FXmlReference(id);
    reference->SetOwningTarget(instance);
    return reference;
  }
  auto* tree = new FAttributes;
  if (!object->Store(tree))
  {
    tree->release();
    return nullptr;
  }
  // The instance gets the class name and the tree but no pointer to the live object, so resolving
  // it creates a new object.
  auto* instance = new FXmlInstance(id, nullptr, tree, ArchiveClassName(object));
  // Entered before its tree is detached, so an object that its own tree reaches again becomes a
  // reference instead of an endless descent.
  records->Add(instance);
  instance->SetBusy(true);
  bool const detached = DetachAttributes(tree, records);
  instance->SetBusy(false);
  if (!detached)
  {
    // Taken out of the table as well, or a later encounter with the object would refer to an
    // incomplete record.
    records->Remove(instance);
    instance->release();
    return nullptr;
  }
  return instance;
}

namespace
{
// The replacement of an object list: records stay, other objects become records. Null on failure.
FObjectList* DetachObjectList(FObjectList const* list, CmHashTable* records)
{
  auto* detached = new FObjectList(true);
  for (int32 i = 0; i < list->Count(); ++i)
  {
    CmObject* item = list->At(i);
    CmObject* record = nullptr;
    if (item && item->isTypeOf("FXmlObject", true))
    {
      // The old and the new list both hold this record, so the new one needs a reference of its
      // own.
      item->addRef();
      record = item;
    }
    else if (item)
    {
      record = SnapshotObject(item, records);
      if (!record)
      {
        detached->release();
        return nullptr;
      }
    }
    // Null items are left out, so the new list can be shorter than the old. A record that the list
    // does not accept is released here.
    if (record && !detached->Append(record))
      record->release();
  }
  return detached;
}
} // namespace

// Works in place, and on failure leaves the attributes handled so far replaced, so the caller
// should discard the tree. A tree without a container has nothing to detach and succeeds; a null
// tree fails.
bool DetachAttributes(FAttributes* tree, CmHashTable* records)
{
  CmArray* container = tree ? tree->GetContainer() : nullptr;
  if (!container)
    return tree != nullptr;
  for (int32 i = 0; i < container->GetCount(); ++i)
  {
    auto* attribute = static_cast<FStringIDAttribute*>(container->At(i));
    if (!attribute)
      continue;
    if (attribute->GetKind() == FAttributeValue::kString)
    {
      // The text may belong to the live object, which can change or free it after the snapshot.
      attribute->MakeStringOwned();
      continue;
    }
    CmObject* object = ResolveAttributeObject(attribute);
    if (!object)
      continue;
    if (object->isTypeOf("FAttrList", true))
    {
      auto* list = static_cast<FAttrList*>(object);
      if (list->Count() < 1)
        continue;
      list->SetCursor(0);
      if (object->isTypeOf("FObjectList", true))
      {
        FObjectList* detached = DetachObjectList(static_cast<FObjectList*>(object), records);
        if (!detached)
          return false;
        ReplaceObject(attribute, detached);
      }
      else if (object->isTypeOf("FSubList", true))
      {
        auto* sublist = static_cast<FSubList*>(object);
        for (int32 k = 0; k < sublist->Count(); ++k)
          DetachAttributes(sublist->At(k), records);
      }
      else if (object->isTypeOf("FStringList", true) && !static_cast<FStringList*>(object)->OwnsStrings())
      {
        ReplaceObject(attribute, new FStringList(*static_cast<FStringList*>(object)));
      }
      continue;
    }
    if (IsExactly(object, "CmBuffer") || IsExactly(object, "FMemoryStream"))
    {
      // This extra reference keeps the buffer alive while the attribute gives up its old hold and
      // takes a counted one; the release below balances it.
      object->addRef();
      attribute->ReleaseValue();
      attribute->SetObject(object, FAttributeValue::kCounted);
      object->release();
    }
    else if (object->isTypeOf("FAttrBuffer", true))
    {
      // The bytes belong to someone else, so they are copied before the attribute drops the
      // borrowed buffer. The rewind makes later reading start at the first byte.
      auto* borrowed = static_cast<FAttrBuffer*>(object);
      auto* copy = new FMemoryStream;
      copy->writeRaw(borrowed->GetData(), borrowed->GetSize());
      copy->rewind();
      ReplaceObject(attribute, copy);
    }
    else if (object->isTypeOf("FAttributes", true))
    {
      // The same table goes down into nested trees, so an object shared between levels still gets
      // a single record.
      if (!DetachAttributes(static_cast<FAttributes*>(object), records))
        return false;
    }
    else if (!object->isTypeOf("FXmlObject", true))
    {
      FXmlObject* record = SnapshotObject(object, records);
      if (!record)
        return false;
      ReplaceObject(attribute, record);
    }
  }
  return true;
}
} // namespace Tolvarine
