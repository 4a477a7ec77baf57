// The XML form of an attribute tree: a document of one element per line (CR-ended, three spaces per
// level) that standard XML tools read, and its reader on the framework's XML parser. Objects the
// tree holds are written once with an ID and referred to by it elsewhere; read back they become
// archived object records. A document cut off anywhere reads as a failure.
#pragma once

#include "source/framework/attributes/FAttributeArchiveBase.h"

namespace Tolvarine
{
class CmHashTable;
class CmLinkedList;
class CmObject;
class FAttributes;
class FFileType;

class FXmlArchive : public FAttributeArchiveBase
{
public:
  // Objects nested below this many levels are written after the root's attributes.
  static constexpr int32 kMaxInPlaceDepth = 8;
  // Deeper trees fail to write, as the reader refuses deeper documents.
  static constexpr int32 kMaxDepth = 200;
  static constexpr int32 kWrittenBuckets = 256;
  static constexpr int32 kInstanceBuckets = 50;

  explicit FXmlArchive(FStream* stream) : FAttributeArchiveBase(stream) {}
};

// The declaration, the root element named rootName and the tree's attributes, then every object
// deferred for depth; false (and no closing tag) when a write failed.
bool WriteDocument(FXmlArchive* archive, char8 const* rootName, FAttributes const* tree);
bool WriteAttributes(FXmlArchive* archive, FAttributes const* tree, CmHashTable* written,
                     CmLinkedList* pending, int32 depth);
// One obj element with the object's attributes; name may be null.
bool WriteObject(FXmlArchive* archive, CmObject* object, CmHashTable* written, CmLinkedList* pending,
                 int32 depth, char8 const* name);
// Reads a document whose root element is rootName into the tree and resolves its references; false
// on any damage. What was read before a failure stays in the tree.
bool ReadDocument(FXmlArchive* archive, char8 const* rootName, FAttributes* tree);
// The file types of attribute files and of their backups.
FFileType const& XmlAttributeFileType();
FFileType const& XmlAttributeBackupFileType();
// ReadDocument into a new tree, then the object's Restore from it; false without an object.
bool ReadAttributesFromXmlStream(FStream* stream, char8 const* rootName, CmObject* object);
} // namespace Tolvarine
