// The records the attribute archives read objects into: an instance (ID, class name, the object's own
// tree) stands for a written object and creates it only when asked, a reference points at an
// instance by ID. The same records let a tree be detached from live objects. IDs are the written
// objects' addresses, kept as they are when a record is written again. One thread at a time.
#pragma once

#include "source/framework/attributes/FArchive.h"
#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
class CmHashTable;
class CmLinkedList;

// The process-wide listener of the attribute archives' errors (the argument is the class name text);
// null unless a host installs one, and the program installs none.
void SetArchiveErrorListener(IArchiveErrorListener* listener);
// To the installed listener, if any.
void ReportArchiveError(int32 code, char8 const* text);

// The bucket of an object in the tables of written objects and loaded records: a record's hash, or
// the address shifted right by 4 modulo the size, so that a record of ID X meets the object at X.
uint32 ArchiveHash(CmObject const* object, uint32 tableSize);
// The ID an archive writes for an object: a record's stored ID, else the object's address.
uint64 ArchiveObjectID(CmObject const* object);

class FXmlObject : public CmObject
{
public:
  explicit FXmlObject(uint64 id) : m_id(id) {}
  FXmlObject(FXmlObject const& other) : CmObject(other), m_id(other.m_id) {}
  ~FXmlObject() override {}

  FClassID className() const override { return "FXmlObject"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FXmlObject") || (askBaseClass && CmObject::isTypeOf(s, true));
  }

  // By ID against other records; identity against anything else.
  bool IsEqual(CmObject const* other) const override;
  // The low 32 bits of the IDs, as a signed difference.
  int32 Compare(CmObject const* other) const override;
  uint32 Hash(uint32 tableSize) const override;

  // The live object, no reference added; null when it cannot be had.
  virtual CmObject* ResolveObject() = 0;
  // No reference added.
  virtual FAttributes* GetRecordAttributes() const = 0;
  virtual bool IsClass(char8 const* className) const = 0;

  uint64 GetID() const { return m_id; }

private:
  uint64 m_id;
};

class FXmlReference : public FXmlObject
{
public:
  // A reference is added to the target.
  explicit FXmlReference(uint64 id, FXmlObject* target = nullptr);
  FXmlReference(FXmlReference const& other);
  ~FXmlReference() override;

  FClassID className() const override { return "FXmlReference"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FXmlReference") || (askBaseClass && FXmlObject::isTypeOf(s, true));
  }
  FXmlReference* Clone() const override { return new FXmlReference(*this); }

  CmObject* ResolveObject() override;
  FAttributes* GetRecordAttributes() const override;
  bool IsClass(char8 const* className) const override;

  FXmlObject* GetTarget() const { return m_target; }
  // A reference is added to the new target and the old one released.
  void SetTarget(FXmlObject* target);
  // A target that holds this reference inside its own tree, held without a reference so that the
  // cycle does not keep both alive; the target outlives the reference as its owner.
  void SetOwningTarget(FXmlObject* target);
  bool HoldsTarget() const { return m_target && !m_weak; }

  // Set by a reader: only instances it completed before this many may become the target, so every
  // counted reference points at an earlier record and no counted cycle arises. -1: any.
  int64 GetInstanceLimit() const { return m_instanceLimit; }
  void SetInstanceLimit(int64 limit) { m_instanceLimit = limit; }

private:
  FXmlObject* m_target;
  bool m_weak = false;
  int64 m_instanceLimit = -1;
};

class FXmlInstance : public FXmlObject
{
public:
  // Takes over the caller's references on the live object and the tree (either may be null).
  FXmlInstance(uint64 id, CmObject* object, FAttributes* tree, char8 const* className);
  FXmlInstance(FXmlInstance const& other);
  ~FXmlInstance() override;

  FClassID className() const override { return "FXmlInstance"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FXmlInstance") || (askBaseClass && FXmlObject::isTypeOf(s, true));
  }
  FXmlInstance* Clone() const override { return new FXmlInstance(*this); }

  // Creates the object from the class name and restores it from the tree on first use; a failed
  // creation reports -98 and is tried again at the next call.
  CmObject* ResolveObject() override;
  FAttributes* GetRecordAttributes() const override { return m_tree; }
  // Exact and case-sensitive.
  bool IsClass(char8 const* className) const override;

  CmObject* GetObject() const { return m_object; }
  char8 const* GetRecordClassName() const { return m_className.text8(); }

  // The order a reader completed the instance in (-1: not read).
  int64 GetInstanceOrder() const { return m_order; }
  void SetInstanceOrder(int64 order) { m_order = order; }
  // True while its tree is being detached or its object restored: a reference met then is a cycle.
  bool IsBusy() const { return m_busy; }
  void SetBusy(bool busy) { m_busy = busy; }

private:
  CmObject* m_object;
  FAttributes* m_tree;
  String m_className;
  int64 m_order = -1;
  bool m_busy = false;
};

// A new, empty table for written objects or loaded records, with the archive hash installed.
CmHashTable* NewArchiveTable(int32 bucketCount);
// Each reference on the list without a target gets the instance of its ID from the table, if there
// is one within the reference's instance limit.
void ResolveReferences(CmLinkedList* pending, CmHashTable* instances);
// Makes the tree independent of live objects and borrowed memory, in place: objects that are not
// records become records entered into the table. False when a member or a snapshot failed (the tree
// is then partly detached).
bool DetachAttributes(FAttributes* tree, CmHashTable* records);
// A reference to the table's instance for the object, or a new instance of the object's stored tree
// entered into the table; null when the store fails. The caller owns the result's reference.
FXmlObject* SnapshotObject(CmObject* object, CmHashTable* records);
// The persistent class name an archive writes for an object.
char8 const* ArchiveClassName(CmObject const* object);
} // namespace Tolvarine
