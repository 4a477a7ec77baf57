// The binary form of an attribute tree inside an object archive: a count, then each attribute's
// name, kind and value. Objects the tree holds are written inline once and by ID afterwards; read
// back they become archived object records. An archive lives for one read or write of a tree.
#pragma once

#include "source/framework/attributes/FAttributeArchiveBase.h"

namespace Tolvarine
{
class CmHashTable;
class CmLinkedList;
class CmObject;
class FArchive;
class FAttributes;
class FObjectList;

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
  // Trees nested deeper than this stop the read with false, so a hostile stream cannot exhaust the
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
  bool WriteObjectValue(CmObject* object);
  bool WriteListItem(CmObject* item);
  bool WriteInline(CmObject* object);
  bool WriteBytes(void const* data, int64 size);
  bool ReadObjectValue(FAttributes* tree, char8 const* name);
  // A new instance for the caller, or null.
  CmObject* ReadInline();
  CmObject* ReadByClass();
  bool ReadNestedTree(FAttributes* tree);

  int32 m_mode;
  FArchive* m_owner = nullptr;
  CmHashTable* m_table;
  CmLinkedList* m_pending = nullptr;
  int32 m_depth = 0;
};
} // namespace Tolvarine
