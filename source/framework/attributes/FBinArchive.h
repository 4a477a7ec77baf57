// The binary form of an attribute tree inside an object archive: a count, then each attribute's
// name, kind and value. Objects the tree holds are written inline once and by ID afterwards; read
// back they become archived object records. An archive lives for one read or write of a tree.
#pragma once

#include "source/framework/attributes/FAttributeArchiveBase.h"

#include <vector>

namespace Tolvarine
{
class CmHashTable;
class CmLinkedList;
class CmObject;
class FArchive;
class FAttributes;
class FObjectList;
class FXmlReference;

class FBinArchive : public FAttributeArchiveBase
{
public:
  // What follows the kind of an object attribute.
  enum SubTag : uint16
  {
    // Read only, written by older programs.
    kTagArchiveObjects = 1,
    kTagArchiveObject = 8,
    kTagUtf8Strings = 41,
    kTagClassObjects = 101,
    kTagClassObject = 108,
    kTagIntList = 2,
    kTagFloatList = 3,
    kTagStringList = 4,
    kTagSubList = 5,
    kTagMember = 6,
    kTagBytes = 7,
    kTagInline = 20,
    kTagReference = 21,
    kTagObjectList = 201
  };
  // Trees nested deeper than this, counted across every tree the thread is reading or writing, stop
  // the read or write with false, so neither a hostile stream nor a tree holding itself exhausts the
  // stack.
  static constexpr int32 kMaxDepth = 256;
  static constexpr int32 kWrittenBuckets = 256;
  static constexpr int32 kInstanceBuckets = 50;

  // Writing: the table receives every object written inline.
  FBinArchive(FStream* stream, CmHashTable* written);
  // Reading: the owner serves the old object forms (may be null); instances and pending references
  // are entered into the table and the list.
  FBinArchive(FStream* stream, FArchive* owner, CmHashTable* instances, CmLinkedList* pending);

  bool WriteTree(FAttributes const* tree);
  // The attributes read before a failure stay in the tree.
  bool ReadTree(FAttributes* tree);

  int32 GetMode() const { return m_mode; }
  FArchive* GetOwner() const { return m_owner; }

private:
  struct OpenInstance
  {
    uint64 id;
    // References to it met inside its own tree.
    std::vector<FXmlReference*> cycles;
  };

  bool WriteObjectValue(CmObject* object);
  bool WriteListItem(CmObject* object);
  bool WriteInline(CmObject* object);
  bool WriteBytes(void const* data, int64 size);
  bool ReadAttributes(FAttributes* tree);
  bool ReadObjectValue(FAttributes* tree, char8 const* id);
  bool ReadBytes(FAttributes* tree, char8 const* id);
  // A new reference for the caller.
  FXmlReference* NewReference(uint64 id);
  // A new instance for the caller, or null.
  CmObject* ReadInline();
  // A new restored object for the caller, or null; read tells whether the class name and tree were.
  CmObject* ReadByClass(bool& read);

  int32 m_mode;
  FArchive* m_owner = nullptr;
  CmHashTable* m_table;
  CmLinkedList* m_pending = nullptr;
  // Set once the nesting limit was met: everything above gives false from then on.
  bool m_tooDeep = false;
  int64 m_completed = 0;
  std::vector<OpenInstance> m_open;
};
} // namespace Tolvarine
