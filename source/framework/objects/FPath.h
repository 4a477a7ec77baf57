// The framework's path: a folder text, a name, a kind (file, folder, link, package), a file type and a
// hidden flag. It splits, joins, compares and hashes texts with "/" as the separator and asks no disk;
// the native flavour (FNPath) does. Counted like every Cm object; one thread at a time.
#pragma once

#include "source/framework/objects/FFileType.h"

namespace Tolvarine
{
class IUniqueFilenameAlgorithm;

// Every text the path interface hands out goes into a caller buffer of this many 16-bit characters:
// a longer text is cut to one less and terminated.
constexpr int32 kPathBufferLength = 1024;

// The path interface. IPath2 answers the same table; both identifiers lead to one sub-object. Every
// operation answers kResultOk unless stated.
class IPath : public FUnknown
{
public:
  virtual tresult getFullPathText(char16* buffer) = 0;
  // A kind outside 0 to 3 becomes 0 (a native path determines a negative one from the disk).
  virtual tresult setFullPathText(char16 const* text, int32 kind) = 0;
  virtual tresult setNameText(char16 const* name) = 0;
  virtual tresult getNameText(char16* buffer) = 0;
  virtual tresult getFolderText(char16* buffer) = 0;
  // 0 file, 1 folder (packages too), 2 link, 3 package.
  virtual tresult getKind(int32& kind) = 0;
  virtual tresult descendText(char16 const* name, int32 kind) = 0;
  // kResultFalse when there is nothing above.
  virtual tresult ascendPath() = 0;
  virtual tresult getFileTypeRecord(FileTypeRecord* record) = 0;
  virtual tresult setFileTypeRecord(FileTypeRecord const* record) = 0;
  // Numbers the name until no item of that name exists; kResultFalse when none was found.
  virtual tresult makeUniqueName() = 0;
  // A new path (count 1, the caller's) as its IPath2.
  virtual tresult clonePath(class IPath2** result) = 0;
  virtual tresult adjustPathExtension(TBool replace) = 0;
  // kResultFalse unless an extension of at most 31 characters exists.
  virtual tresult getExtensionText(char16* buffer) = 0;
  // kResultFalse when the name has no extension to remove.
  virtual tresult getNameWithoutExtensionText(char16* buffer) = 0;

  static constexpr FUID iid = MakeFuid(0xabb7f02d, 0xfb4c40cc, 0x818f7450, 0x366be173);
};

class IPath2 : public IPath
{
public:
  static constexpr FUID iid = MakeFuid(0x0af38ea1, 0x40f24b14, 0x965bf97c, 0xa4ff94d1);
};

class FPath : public CmObject, public IPath2
{
public:
  enum Kind : int16
  {
    kUnknownKind = -1,
    kFile = 0,
    kFolder = 1,
    kLink = 2,
    kPackage = 3
  };
  // The kind tests ignore this bit.
  static constexpr int16 kMarkerBit = 0x100;
  static constexpr uint16 kHiddenFlag = 0x100;

  FPath() = default;
  // Parsed by setFullPath.
  FPath(String const& fullPath, int16 kind);
  // Both texts as given.
  FPath(String const& name, String const& folder, int16 kind);
  FPath(FPath const& other);
  FPath& operator=(FPath const& other);
  ~FPath() override {}

  tresult queryInterface(TUID const iid, void** object) override;
  uint32 addRef() override { return FObject::addRef(); }
  uint32 release() override { return FObject::release(); }

  FClassID className() const override { return "FPath"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FPath") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  // Compare, ignoring case, gives 0.
  bool IsEqual(CmObject const* other) const override;
  // Character by character over the full texts, ignoring case; "/" sorts before every other
  // character, a shorter path before a longer one it starts; -1 against an object that is no path.
  int32 Compare(CmObject const* other) const override;
  // Over the folder's characters, then the name's: h = (h * 64 + c) mod tableSize.
  uint32 Hash(uint32 tableSize) const override;
  // A plain path has no archive form.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FPath* Clone() const override { return new FPath(*this); }

  virtual void setName(String const& name) { m_name = name; }
  virtual String const& getName() const { return m_name; }
  // The strict rule; false when there is none.
  virtual bool getExtension(String& extension) const;
  // Without the dot and the extension (when its index is above 0); true.
  virtual bool getNameWithoutExtension(String& name, bool strict) const;
  virtual bool makeUnique(IUniqueFilenameAlgorithm* algorithm);
  // Mac type, the four type texts and the display name; null clears.
  virtual void setFileType(FFileType const* fileType);
  virtual void adjustExtension(bool replace);
  // The extension (or "???") as DOS and Unix type, lower-cased; the other fields stay.
  virtual void detectFileType(bool readContent);
  virtual bool isFile() const { return testKind() == kFile; }
  virtual bool isFolder() const { return testKind() == kFolder || isPackage(); }
  virtual bool isLink() const { return testKind() == kLink; }
  virtual bool isPackage() const { return testKind() == kPackage; }
  virtual bool hasMarker() const { return (m_kind & kMarkerBit) != 0; }
  virtual bool isVisible() const { return (m_flags & kHiddenFlag) == 0; }
  // The current name joins the folder; the new name and kind take its place.
  virtual void descend(String const& name, int16 kind);
  // The last folder element becomes the name (kind folder); false when there is nothing above.
  virtual bool ascend();
  virtual bool isRoot() const;
  virtual bool isAbsolute() const;
  // True when the other path is a proper ancestor of this one.
  virtual bool isInside(FPath const& other) const;
  virtual String const& getFolder() const { return m_folder; }
  // "/" appended to a non-empty text that lacks it.
  virtual void setFolder(String const& folder);
  // Folder and name, with one "/" between them where the folder lacks it.
  virtual void getFullPath(String& fullPath) const;
  virtual bool setFullPath(String const& text, int16 kind);
  virtual bool isRootText(String const& text) const;

  // The interface's operations, on those above.
  tresult getFullPathText(char16* buffer) override;
  tresult setFullPathText(char16 const* text, int32 kind) override;
  tresult setNameText(char16 const* name) override;
  tresult getNameText(char16* buffer) override;
  tresult getFolderText(char16* buffer) override;
  tresult getKind(int32& kind) override;
  tresult descendText(char16 const* name, int32 kind) override;
  tresult ascendPath() override;
  tresult getFileTypeRecord(FileTypeRecord* record) override;
  tresult setFileTypeRecord(FileTypeRecord const* record) override;
  tresult makeUniqueName() override;
  tresult clonePath(IPath2** result) override;
  tresult adjustPathExtension(TBool replace) override;
  tresult getExtensionText(char16* buffer) override;
  tresult getNameWithoutExtensionText(char16* buffer) override;

  // The index just after the extension's dot, or -1. The loose rule (and the strict one while the
  // type is unknown) refuses an extension holding a blank; the strict rule with a known type takes
  // only the type's own DOS or Unix extension.
  int32 extensionIndex(bool strict) const;
  // Runs detectFileType with content on first for a non-folder whose type is unknown; a folder
  // without a display name is a "Directory".
  FFileType const& getFileType();
  // The kind as stored, marker bit included.
  int16 kind() const { return m_kind; }
  void setKind(int16 kind) { m_kind = kind; }
  uint16 flags() const { return m_flags; }
  void setHidden(bool hidden) { m_flags = uint16(hidden ? m_flags | kHiddenFlag : m_flags & ~kHiddenFlag); }
  // Like Compare, with exact characters when caseSensitive.
  int32 CompareTexts(FPath const& other, bool caseSensitive) const;

  static MetaClass metaClass;

protected:
  int16 testKind() const { return int16(m_kind & ~kMarkerBit); }
  // The trailing "/" a non-empty folder needs in front of a name.
  void closeFolder();

  String m_name;
  FFileType m_fileType;
  uint16 m_flags = 0;
  int16 m_kind = kFile;
  String m_folder;
};

// Cuts the text to the path interface's buffer; no buffer gives kInvalidArgument.
tresult CopyToPathBuffer(String const& text, char16* buffer);
} // namespace Tolvarine
