// The framework's file-system base: one virtual operation per file task with the answers of a file
// system that can do nothing, the copy between two file systems and the entry count every file
// system shares, the folder iterator base and the removable kind that plug-in file systems are.
// Paths and streams are counted Cm objects; a stream belongs to the file system that opened it.
#pragma once

#include "source/framework/objects/FPath.h"

namespace Tolvarine
{
class CmTime;
class FStream;
class FFileIterator;

// The open modes and copy flags the base uses of the native file system's table.
constexpr int32 kOpenForRead = 5;
constexpr int32 kOpenForReadWrite = 15;
constexpr int32 kOpenForWriteNew = 2;

// What a copy shows while it runs and asks whether the user cancelled. The cancel flag is the
// indicator's own or one the copy attaches for its duration.
class FCopyProgress
{
public:
  virtual ~FCopyProgress() {}
  // The divisor of the byte counts shown; at least 1.
  virtual uint32 unit() const = 0;
  virtual bool* cancelFlag() const = 0;
  // Null detaches.
  virtual void setCancelFlag(bool* flag) = 0;
  virtual void begin() = 0;
  virtual void setRange(int64 minimum, int64 maximum) = 0;
  virtual void setValue(int64 value) = 0;
  virtual void setText(String const& text) = 0;
  virtual bool isCancelled() = 0;
  virtual void end() = 0;
};

class FFileSystem : public CmObject
{
public:
  // Bytes a copy moves at once.
  static constexpr int32 kCopyBufferSize = 65536;

  FFileSystem() = default;
  FFileSystem(FFileSystem const& other) : CmObject(other) {}
  ~FFileSystem() override {}

  FClassID className() const override { return "FFileSystem"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FFileSystem") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FFileSystem* Clone() const override = 0;

  // A new stream (one reference for the caller, closed through closeStream) or null; the error code
  // may be null.
  virtual FStream* openForWrite(FPath const& path, int32 mode, int32* error);
  virtual FStream* openForRead(FPath const& path, int32 mode, int32* error);
  virtual bool closeStream(FStream* stream);
  virtual bool removeFile(FPath const& path);
  virtual bool exists(FPath const& path);
  virtual bool rename(FPath const& path, String const& newName);
  virtual bool moveFile(FPath const& source, FPath const& destination, int32 flag);
  // The destination path or null; copyAcross onto this file system without overwriting.
  virtual FPath const* copyFile(FPath const& source, FPath const& destination, FCopyProgress* progress,
                                int32* error);
  virtual bool createFolder(FPath const& path);
  virtual bool setCurrentFolder(FPath const& path);
  virtual bool getVolumeName(FPath const& path, String& name);
  virtual bool removeFolder(FPath const& path, bool recursive);
  // The time of the last change of the content, then the creation time.
  virtual bool getFileTimes(FPath const& path, CmTime& modified, CmTime& created);
  virtual int64 getFileSize(FPath const& path);
  virtual int64 getStreamFileSize(FStream* stream);
  // A slot no file system of the framework fills.
  virtual int32 reservedSlot() { return 0; }
  virtual bool isVirtual(FPath const& path);
  // Changes the text in place.
  virtual bool legalizeName(String& name, char16 replacement, bool trim);
  virtual bool isWritable(FPath const& path);
  virtual bool setWritable(FPath const& path, bool writable);
  // A new iterator (one reference for the caller) or null.
  virtual FFileIterator* newIterator(FPath const& folder, bool resolveAliases);
  // Files (and folders when asked) in the folder, recursively when asked; the sizes of the files are
  // added to the total when one is given. A folder that cannot be iterated counts 0.
  virtual int32 countFiles(FPath const& folder, bool includeFolders, bool recursive, int64* totalSize);

  // Copies the source of this file system to the destination of another (or this) one through a
  // 64 KiB buffer; the destination path, or null with no destination file left behind after an
  // error or a cancel. Without overwrite an existing destination refuses the copy.
  FPath const* copyAcross(FPath const& source, FFileSystem* destinationSystem, FPath const& destination,
                          FCopyProgress* progress, bool overwrite, int32* error);

  static MetaClass metaClass;
};

// Walks the entries of one folder. Entries are paths the iterator owns, valid until its next call;
// a caller that keeps one adds a reference.
class FFileIterator : public CmObject
{
public:
  // Takes its own reference to the folder, which may be null.
  explicit FFileIterator(FPath* folder = nullptr);
  FFileIterator(FFileIterator const& other);
  ~FFileIterator() override;

  FClassID className() const override { return "FFileIterator"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FFileIterator") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  // A base iterator with its own reference to the same folder.
  FFileIterator* Clone() const override;

  virtual FPath* current() { return nullptr; }
  // Null at the end.
  virtual FPath* next() { return nullptr; }
  virtual void reset() {}

  FPath* folder() const { return m_folder; }

protected:
  FPath* m_folder = nullptr;
};

// A file system that can go away while the program runs: it is told to shut down first.
class FRemovableFileSystem : public FFileSystem
{
public:
  FRemovableFileSystem() = default;
  FRemovableFileSystem(FRemovableFileSystem const& other) : FFileSystem(other) {}
  ~FRemovableFileSystem() override {}

  FClassID className() const override { return "FRemovableFileSystem"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FRemovableFileSystem") || (askBaseClass && FFileSystem::isTypeOf(s, true));
  }
  // A new, empty removable file system.
  FRemovableFileSystem* Clone() const override { return new FRemovableFileSystem; }

  virtual void shutDown() {}
};
} // namespace Tolvarine
