// The native path: an FPath that converts to and from the system's UTF-8 texts (at most 1023 bytes),
// asks the disk for kinds, types and existence, builds special-folder paths, numbers names until they
// are free, and stores itself in attribute trees and object archives. An empty native text is never
// a valid path. One thread at a time.
#pragma once

#include "source/framework/objects/FPath.h"

namespace Tolvarine
{
class FNPath : public FPath
{
public:
  // The native text buffer: 1023 bytes and the terminator.
  static constexpr int32 kNativeBufferSize = 1024;

  explicit FNPath(int16 kind = kFile) { m_kind = kind; }
  // Parsed by setNativePath.
  explicit FNPath(String const& text, int16 kind = kFile);
  // The name inside the other path: folder = the other's folder, its name and "/".
  FNPath(String const& name, FNPath const& folder, int16 kind);
  FNPath(FNPath const& other);
  FNPath& operator=(FNPath const& other);
  ~FNPath() override {}

  FClassID className() const override { return "FNPath"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FNPath") || (askBaseClass && FPath::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FNPath* Clone() const override { return new FNPath(*this); }
  // Defined with the attribute trees: "Name", "Path", "Type", "FileType" and "PathType".
  bool Store(FAttributes* attributes) const override;
  bool Restore(FAttributes* attributes) override;
  // Defined with the object archives: name, file type, path type, kind, folder.
  bool Read(FArchive* archive) override;
  bool Write(FArchive* archive) const override;

  bool makeUnique(IUniqueFilenameAlgorithm* algorithm) override;
  // Appends "." and the type's DOS extension unless the name already has it.
  void adjustExtension(bool replace) override;
  // From the registered types by extension, else (with readContent) by the file's first bytes, else
  // the extension itself; then what the disk tells about the item.
  void detectFileType(bool readContent) override;
  bool isAbsolute() const override;
  bool setFullPath(String const& text, int16 kind) override;
  bool isRootText(String const& text) const override;
  tresult setFullPathText(char16 const* text, int32 kind) override;

  // The name made legal for the disk, the folder's wildcards replaced; true.
  virtual bool legalize(char16 replacement);
  // The size a folder listing saw, 0 when unknown.
  virtual int32 getCachedSize() const { return m_cachedSize < 0 ? 0 : m_cachedSize; }
  // The full path as UTF-8 into a buffer of kNativeBufferSize bytes; an empty text, and false, when it
  // does not fit.
  virtual bool getNativePath(char8* buffer) const;
  // Normalised (composed form, "/" for "\", an upper-case drive letter, no leading "./" or trailing
  // "/") and split; false for a null text.
  virtual bool setNativePath(char8 const* text);

  void setCachedSize(int32 size) { m_cachedSize = size; }
  // The folder of a special kind (1 and 3 the application context's third and second folder paths,
  // 2 the temporary folder, 4 an empty folder) with the sub-folder inside it and this name; with
  // create, missing folders are made. False when the folder does not exist and cannot be made.
  bool specialFolder(String const& name, int32 kind, String const& subFolder, bool create);

  static MetaClass metaClass;

private:
  int32 m_cachedSize = -1;
};
} // namespace Tolvarine
