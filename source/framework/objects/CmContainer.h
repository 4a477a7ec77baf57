// The abstract base of the framework's object containers and their iterators. A container holds
// non-null CmObject items under an ownership mode: 0 referencing (counts untouched), 1 owning (takes
// the caller's reference on add, releases on removal, copies clone), 2 shared (adds a reference on
// add, releases on removal); any other mode acts as 0. Not locked: one thread at a time.
#pragma once

#include "source/framework/objects/CmObject.h"

#include <vector>

namespace Tolvarine
{
// Stands on its container without a reference; after any change of the container it is set again
// with First or Last before further use. A new iterator stands on the first item.
class CmIterator
{
public:
  CmIterator() = default;
  CmIterator(CmIterator const&) = default;
  CmIterator& operator=(CmIterator const&) = default;
  virtual ~CmIterator() {}

  virtual bool IsDone() const = 0;
  // The current item (null when done), then a step.
  virtual CmObject* Next() = 0;
  virtual CmObject* Previous() = 0;
  virtual CmObject* Current() const = 0;
  virtual void First() = 0;
  virtual void Last() = 0;
  // Stands on that very object, or is done when it is no item; always true.
  virtual bool SeekTo(CmObject const* object);
  virtual CmObject* SkipForward(int32 count);
  virtual CmObject* SkipBack(int32 count);
};

class CmContainer : public CmObject
{
public:
  enum OwnershipMode : uint16
  {
    kReferencing = 0,
    kOwning = 1,
    kShared = 2
  };

  CmContainer() = default;
  // Copies hold nothing yet: each class fills its copy with CopyFrom.
  CmContainer(CmContainer const& other) : CmObject(other) {}
  ~CmContainer() override {}

  FClassID className() const override { return "CmContainer"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "CmContainer") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override;
  CmContainer* Clone() const override = 0;
  // Defined with the attribute trees: the mode as "ownership" (when not 0) and the items in the object
  // list "obj"; restoring adds the listed objects and then takes the stored mode.
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;
  // Defined with the object archives: the mode, the count and the items as shared objects.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  virtual int32 GetSize() const { return m_size; }
  virtual int32 GetCount() const { return m_size; }
  virtual bool IsEmpty() const { return m_size == 0; }
  // False for null; a refused item stays the caller's.
  virtual bool Add(CmObject* object) = 0;
  virtual bool Remove(CmObject* object) = 0;
  // Removes what the iterator's Current returns.
  virtual bool RemoveCurrent(CmIterator* iterator) = 0;
  virtual bool RemoveAt(int32 index) = 0;
  virtual void RemoveAll() = 0;
  // The item at an iteration position; null outside 0 to GetSize - 1 or past the last item.
  virtual CmObject* At(int32 index) const;
  // The first item e in iteration order with key.IsEqual(e); null for a null key.
  virtual CmObject* Find(CmObject const* key) const;
  virtual bool Contains(CmObject const* key) const;
  virtual bool ContainsInstance(CmObject const* object) const;
  virtual uint32 CountEqual(CmObject const* key) const;
  // The iteration position of the first equal item; -1 when none or for a null key.
  virtual int32 IndexOf(CmObject const* key) const;
  // Owned by the caller.
  virtual CmIterator* NewIterator() const = 0;
  // Takes the other's mode, then adds its items in iteration order (clones when the mode is owning);
  // items already present stay.
  virtual void CopyFrom(CmContainer const& other);

  // Adds the other's items in iteration order (clones when this container owns) under this mode.
  bool AddAll(CmContainer const& other);
  // A reference more in shared mode.
  void RetainElement(CmObject* object) const;
  // A reference less in owning and shared mode.
  void ReleaseElement(CmObject* object) const;

  uint16 GetOwnership() const { return m_ownership; }
  // Changes only how later additions and removals treat items.
  void SetOwnership(uint16 mode) { m_ownership = mode; }

  static MetaClass metaClass;

protected:
  // Items, slots or buckets, as each class says.
  int32 m_size = 0;
  uint16 m_ownership = kReferencing;

private:
  void AddCopies(CmContainer const& other, bool clone);
  // After a failed read in a mode that does not count references: the items that read handed in
  // would outlive the container unseen, so they are removed and their references given back.
  void DropReadItems(std::vector<CmObject*> const& items, FArchive const* archive);
};
} // namespace Tolvarine
