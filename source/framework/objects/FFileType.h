// The description of a file format: a four-character Mac type code, the DOS and Unix extensions, a MIME
// type, a content-type identifier (all four texts lower case) and a display name. A process-wide
// registry of known types, which holds its entries without references, finds a type by extension; a
// table of detector functions recognises one from a file's first bytes. Registration runs at load.
#pragma once

#include "source/framework/objects/CmObject.h"

namespace Tolvarine
{
// The fixed-size record the path interface exchanges: 8-bit texts, each with its terminator.
struct FileTypeRecord
{
  int32 macType = 0;
  char8 dosType[8] = {};
  char8 displayName[64] = {};
};

class FFileType : public CmObject
{
public:
  FFileType() = default;
  // Absent texts are null. Of the Mac type text the low bytes of its first four characters count,
  // the first the most significant; the four type texts are lower-cased.
  FFileType(char16 const* displayName, char16 const* macType, char16 const* dosType, char16 const* unixType,
            char16 const* mimeType, char16 const* contentType);
  FFileType(FFileType const& other);
  ~FFileType() override {}

  FClassID className() const override { return "FFileType"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FFileType") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FFileType* Clone() const override { return new FFileType(*this); }
  // matches; false for an object that is no file type.
  bool IsEqual(CmObject const* other) const override;
  // Defined with the attribute trees: "MacType", "DosType", "UnixType", "Name", each only when set.
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;
  // Defined with the object archives: the Mac type, the DOS and Unix types, the display name.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  void assign(FFileType const& other);
  void clear();
  // The Mac type, the DOS type and the display name of the record; the other texts empty. A record
  // text without its terminator is read no further than its field.
  void fromRecord(FileTypeRecord const& record);
  // Equal content types, else DOS types, else Mac types, else Unix or MIME types (set on both sides).
  bool matches(FFileType const& other) const;
  bool isKnown() const;

  uint32 macType = 0;
  String dosType;
  String unixType;
  String mimeType;
  String contentType;
  String displayName;

  static MetaClass metaClass;
};

// Appends to the registry; the caller keeps the object alive for the process's life.
void RegisterFileType(FFileType* fileType);
// The first registered type that matches a probe with the extension as DOS, Unix and MIME type, or
// null.
FFileType* FindFileTypeByExtension(char16 const* extension);

using FileTypeDetector = FFileType* (*)(unsigned char* bytes, int32 count);
// Appends to the detector table; the framework itself adds none.
void AddFileTypeDetector(FileTypeDetector detector);
// The first registered type a detector recognises in the stream's first 1024 bytes, or null. The
// stream's position is the same afterwards.
FFileType* DetectFileType(FStreamer* stream);
// The detectors over bytes already read; null without bytes.
FFileType* DetectFileTypeFromBytes(unsigned char* bytes, int32 count);
} // namespace Tolvarine
