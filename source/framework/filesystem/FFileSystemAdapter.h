// A container file (a sound library, an archive) mounted through a component of the category
// "VirtualFileSystem": the adapter forwards each file task to the file-system object the plug-in made
// over the container's stream, as far as the plug-in's capabilities allow, and hands out its open
// files as plug-in stream proxies. No locks: the open-stream count alone changes atomically.
#pragma once

#include "source/framework/filesystem/FFileSystem.h"

#include "platform/tolvarine/Vst3Interfaces.h"

namespace Tolvarine
{
constexpr char const* kVirtualFileSystemCategory = "VirtualFileSystem";

// A folder of a plug-in's container: next fills the path and answers non-zero at the end.
class IVirtualFileIterator : public FUnknown
{
public:
  virtual tresult next(IPath* path) = 0;
  virtual tresult reset() = 0;
};

// The file-system object a plug-in makes over a container; every answer is a result code (0 ok).
class IVirtualFileSystem : public FUnknown
{
public:
  virtual tresult openForRead(IPath* path, int32 mode, IBStream** stream) = 0;
  // 0 for a file; a plug-in may answer 3 for an item it knows without a file of its own.
  virtual tresult exists(IPath* path, int32 reserved) = 0;
  virtual tresult getFileSize(IPath* path, int64* size) = 0;
  virtual tresult newIterator(uint8 flags, IPath* path, IVirtualFileIterator** iterator) = 0;
  virtual tresult openForWrite(IPath* path, int32 mode, IBStream** stream) = 0;
  virtual tresult removeFile(IPath* path) = 0;
  virtual tresult rename(IPath* path, char16 const* newName) = 0;
  virtual tresult move(IPath* source, IPath* destination, int32 flag) = 0;
  virtual tresult createFolder(IPath* path) = 0;
};

// What the component of a virtual-file-system plug-in answers besides the plug-in base.
class IVirtualFileSystemComponent : public IPluginBase
{
public:
  // The container type it serves.
  virtual tresult getFileType(FileTypeRecord* record) = 0;
  // "CanRead", "CanWrite" or "CanIterate": 0 when supported.
  virtual tresult testCapability(char8 const* name) = 0;
  // A new file-system object (one reference for the caller) over the container's stream.
  virtual tresult createFileSystem(IBStream* container, IVirtualFileSystem** fileSystem) = 0;

  static constexpr FUID iid = MakeFuid(0x296329B0, 0xCE4E4634, 0xB7CF71B3, 0x8C1E9FCF);
};

class FFileSystemAdapter : public FRemovableFileSystem
{
public:
  enum Capability : uint32
  {
    kCanRead = 1u << 0,
    kCanWrite = 1u << 1,
    kCanIterate = 1u << 2
  };

  // The first plug-in of the category whose container type matches the path's mounts it; the
  // container is opened through the given file system. A new adapter (the caller's reference) or
  // null, leaving no open container behind.
  static FFileSystemAdapter* mount(FPath& container, FFileSystem& containerSystem);
  // The same on the native file system.
  static FFileSystemAdapter* mount(FPath& container);

  // Takes references to all three; the capabilities come from the component, the write bit only
  // when the container was opened for writing.
  FFileSystemAdapter(IVirtualFileSystem* pluginFileSystem, FUnknown* component, FStream* containerStream,
                     bool writable);
  FFileSystemAdapter(FFileSystemAdapter const&) = delete;
  ~FFileSystemAdapter() override;

  FStream* openForWrite(FPath const& path, int32 mode, int32* error) override;
  FStream* openForRead(FPath const& path, int32 mode, int32* error) override;
  // Releases the caller's reference.
  bool closeStream(FStream* stream) override;
  bool removeFile(FPath const& path) override;
  bool exists(FPath const& path) override;
  bool rename(FPath const& path, String const& newName) override;
  bool moveFile(FPath const& source, FPath const& destination, int32 flag) override;
  FPath const* copyFile(FPath const& source, FPath const& destination, FCopyProgress* progress,
                        int32* error) override;
  bool createFolder(FPath const& path) override;
  bool setCurrentFolder(FPath const& path) override;
  bool getVolumeName(FPath const& path, String& name) override;
  bool removeFolder(FPath const& path, bool recursive) override;
  bool getFileTimes(FPath const& path, CmTime& modified, CmTime& created) override;
  // -1 without the read capability.
  int64 getFileSize(FPath const& path) override;
  int64 getStreamFileSize(FStream* stream) override;
  bool isVirtual(FPath const& path) override;
  bool legalizeName(String& name, char16 replacement, bool trim) override;
  FFileIterator* newIterator(FPath const& folder, bool resolveAliases) override;
  int32 countFiles(FPath const& folder, bool includeFolders, bool recursive, int64* totalSize) override;
  // Terminates the plug-in component.
  void shutDown() override;

  uint32 capabilities() const { return m_capabilities; }
  int32 openStreams() const { return __atomic_load_n(&m_openStreams, __ATOMIC_SEQ_CST); }
  FStream* containerStream() const { return m_containerStream; }

private:
  bool can(uint32 capability) const { return (m_capabilities & capability) != 0; }
  FStream* proxyFor(IBStream* stream);

  int32 m_openStreams = 0;
  IVirtualFileSystem* m_pluginFileSystem = nullptr;
  FUnknown* m_component = nullptr;
  FStream* m_containerStream = nullptr;
  uint32 m_capabilities = 0;
};

// A folder of a mounted container: the plug-in's iterator filling one new path per entry.
class FFileSysIteratorAdapter : public FFileIterator
{
public:
  // Takes a reference to the plug-in's iterator.
  explicit FFileSysIteratorAdapter(IVirtualFileIterator* iterator);
  FFileSysIteratorAdapter(FFileSysIteratorAdapter const&) = delete;
  ~FFileSysIteratorAdapter() override;

  FPath* current() override { return m_current; }
  FPath* next() override;
  // Back to the plug-in's first entry, which becomes the current one.
  void reset() override;

private:
  FPath* fetch();

  IVirtualFileIterator* m_iterator = nullptr;
  FPath* m_current = nullptr;
};
} // namespace Tolvarine
