// The native file system: the framework's file system for the machine's own disks, on POSIX calls.
// It opens and closes file streams, makes, removes, renames, moves, copies and trashes items without
// replacing anything it was not asked to replace, answers questions about items and volumes, and
// posts every change it makes as a "PathChanged" message to itself. One process-wide instance, not
// counted; no lock: operations rely on the system calls, listeners run on the delivering thread.
#pragma once

#include "source/framework/filesystem/FFileSystem.h"
#include "source/framework/filesystem/FileSystemChange.h"
#include "source/framework/objects/FNPath.h"
#include "source/framework/translation/Translator.h"

namespace Tolvarine
{
class CmContainer;
class CmLinkedList;
class CmTime;
class FFileType;
class FStream;

// The file-system interface as plug-ins see it. Results: kResultOk success, kResultFalse failure or
// no, kInvalidArgument for an argument that is no native path (stream: no framework stream).
class IFileSystem3 : public FUnknown
{
public:
  virtual tresult createFile(FUnknown* path, int32 mode, FUnknown** stream) = 0;
  virtual tresult openFile(FUnknown* path, int32 mode, FUnknown** stream) = 0;
  virtual tresult closeFileStream(FUnknown* stream) = 0;
  // Folders recursively.
  virtual tresult removeItem(FUnknown* path) = 0;
  virtual tresult itemExists(FUnknown* path, TBool* result) = 0;
  virtual tresult renameItem(FUnknown* path, char16 const* newName) = 0;
  virtual tresult moveItem(FUnknown* source, FUnknown* destination, TBool updateSource) = 0;
  // The buffer holds kPathBufferLength characters.
  virtual tresult legalizeNameText(char16* name) = 0;
  // A new native path of kind 0 (the caller's reference) from a text or a "file" URL.
  virtual tresult pathFromText(char16 const* text, FUnknown** path) = 0;
  virtual tresult selectFile(TBool save, char16 const* request, FileTypeRecord const* type,
                             FUnknown** path) = 0;
  virtual tresult folderExistsAt(FUnknown* path) = 0;
  virtual tresult createFolderAt(FUnknown* path) = 0;
  virtual tresult getVolumeFormat(FUnknown* path, int32* format) = 0;
  virtual tresult selectFolder(char16 const* request, FUnknown* initialFolder, FUnknown** path) = 0;
  // which 1 the modification date, 0 the creation date; the time must be a CmTime.
  virtual tresult getFileDate(FUnknown* path, int32 which, FUnknown* time) = 0;
  virtual tresult selectFiles(char16 const* request, FileTypeRecord const* types, int32 count,
                              FUnknown* initialFolder, int32 flags, FUnknown** list) = 0;
  // Bit 0 hidden, bit 1 not writable; kResultFalse when the item is neither file nor folder.
  virtual tresult getAttributes(FUnknown* path, int32* attributes) = 0;
  virtual tresult getMimeType(FUnknown* path, FUnknown** text) = 0;
  virtual tresult getContentType(FUnknown* path, FUnknown** text) = 0;

  // The three file-system interfaces answer with this one sub-object.
  static constexpr FUID iid = MakeFuid(0x4c6109d0, 0x23884b2d, 0x994c2303, 0xa915ea15);
  static constexpr FUID kFileSystemID = MakeFuid(0xd42db561, 0xb599449c, 0xb01c8d1c, 0x0bd679d8);
  static constexpr FUID kFileSystem2ID = MakeFuid(0x3a494fd7, 0x9df24690, 0xbc74e831, 0x275e357d);
};

class FNFileSystem : public FFileSystem, public IFileSystem3
{
public:
  // The creator code meaning "none".
  static constexpr int32 kNoCreatorCode = 0x003F3F3F;
  enum VolumeType : int32
  {
    kHiddenVolume = 0,
    kHardDisk = 2,
    kRemovableDrive = 4,
    kCompactDisc = 8,
    kNetworkDrive = 32,
    kArchiveVolume = 64
  };
  // The type mask that selects the hidden volumes alone.
  static constexpr uint32 kHiddenVolumesMask = 0x80000000u;
  enum SizeUnit : int32
  {
    kUnitBytes = 1,
    kUnitKB = 2,
    kUnitMB = 3,
    kUnitGB = 4
  };
  // The error texts in their order: none, input/output, not found, name too long, disk full, read
  // only, not allowed, unexpected (followed by the system's description).
  static constexpr int32 kErrorTextCount = 8;

  FNFileSystem();
  // Listeners, observers and the creator code are copied; a copy is counted like other objects.
  FNFileSystem(FNFileSystem const& other);
  // Releases the archive manager and empties the listener set and the observer list.
  ~FNFileSystem() override;

  // The process-wide instance.
  static FNFileSystem* instance();

  tresult queryInterface(TUID const iid, void** object) override;
  // The instance is not counted.
  uint32 addRef() override;
  uint32 release() override;

  FClassID className() const override { return "FNFileSystem"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FNFileSystem") || (askBaseClass && FFileSystem::isTypeOf(s, true));
  }
  // "PathChanged" with a FileSystemChange under "change": dispatched to the listeners, 1; else 0.
  int32 HandleMessage(FMessage* message) override;
  MetaClass const* GetMetaClass() const override { return &FFileSystem::metaClass; }
  FNFileSystem* Clone() const override { return new FNFileSystem(*this); }

  FStream* openForWrite(FPath const& path, int32 mode, int32* error) override;
  FStream* openForRead(FPath const& path, int32 mode, int32* error) override;
  bool closeStream(FStream* stream) override;
  bool removeFile(FPath const& path) override;
  // The entry is there (a link as itself, whatever it points to); folders do not count.
  bool exists(FPath const& path) override;
  // Never replaces an item of the new name; the path keeps its old name when the rename fails.
  bool rename(FPath const& path, String const& newName) override;
  // Never replaces the destination; flag non-zero sets the source path to the destination.
  bool moveFile(FPath const& source, FPath const& destination, int32 flag) override;
  bool createFolder(FPath const& path) override;
  bool setCurrentFolder(FPath const& path) override;
  bool getVolumeName(FPath const& path, String& name) override;
  // Recursively: links are removed as links, never followed.
  bool removeFolder(FPath const& path, bool recursive) override;
  bool getFileTimes(FPath const& path, CmTime& modified, CmTime& created) override;
  int64 getFileSize(FPath const& path) override;
  int64 getStreamFileSize(FStream* stream) override;
  bool isVirtual(FPath const& path) override;
  bool legalizeName(String& name, char16 replacement, bool trim) override;
  bool isWritable(FPath const& path) override;
  bool setWritable(FPath const& path, bool writable) override;
  FFileIterator* newIterator(FPath const& folder, bool resolveAliases) override;

  // A new path (the caller's reference) of the copy, or null; an existing target is not replaced.
  virtual FPath* copyFileWithInfo(FPath const& source, FPath const& destination, FCopyProgress* progress,
                                  int32 flag);
  // The folder walks: links are copied as links and never descended.
  virtual bool copyFolderTree(FPath const& source, FPath const& destination, FCopyProgress* progress);
  virtual bool copyFolderContents(FPath const& source, FPath const& destination, int32 depth, int32 flag);
  virtual bool removeEmptyFolders(FPath const& folder);
  virtual bool isFolderEmpty(FPath const& folder);
  // freedesktop Trash of the item's volume; a name already there gets " H-M-S" before its extension.
  virtual bool moveToTrash(FPath const& path);
  // The path takes the type and its extension, and the file is renamed to it.
  virtual bool changeFileType(FPath& path, FFileType const& type);
  // A folder (or a link to one): the path's kind becomes folder.
  virtual bool folderExists(FPath const& path);
  virtual bool findFilesByName(String const& name, FPath const& folder, CmContainer* results);
  virtual bool matchNameCase(FPath& path);
  // "%.3f %s" of the size in the largest unit allowed (SizeUnit; any other value allows up to GB);
  // counts of at most 1024 bytes, and every count in Bytes, as the whole number. False for size 0.
  virtual bool getFileSizeText(FPath const& path, String& text, int32 largestUnit);
  // Kept, never called.
  virtual void addObserver(CmObject* observer);
  virtual void removeObserver(CmObject* observer);
  // New folder paths of the volumes whose type is in the mask (kHiddenVolumesMask: the hidden ones);
  // bit 0x40 adds the mounted archives first.
  virtual void collectVolumes(CmContainer* container, uint32 typeMask);
  virtual int32 getVolumeType(FPath const& path);
  // Translated; null for a code without a name.
  virtual char16 const* getVolumeTypeName(int32 type);
  // A new folder path (the caller's reference) of the volume's mount point, or null.
  virtual FPath* getVolumeRoot(FPath const& path);
  // Failure: free = 2147483647 and false. The total is optional.
  virtual bool getVolumeSpace(FPath const& path, uint64& free, uint64* total);
  // True for no path.
  virtual bool isHidden(FPath const* path);
  // The URL handler's stream for the URL, or null.
  virtual FStream* openUrlStream(FPath const& url);
  // Always true: this file system is the machine's own.
  virtual bool isNativeFileSystem() { return true; }
  virtual bool isAbsolutePath(FPath const& path);
  virtual bool isRootPath(char16 const* text);
  virtual bool isOrdinaryFile(FPath const& path);
  virtual void setCreatorCode(int32 code) { m_creatorCode = code; }
  virtual int32 getCreatorCode() const { return m_creatorCode; }
  // Posts a "PathChanged" record to this file system; nothing without a messenger.
  virtual void notifyChange(int32 kind, FPath const* path, FPath const* other);

  // Follows a symbolic link to an existing file: the path takes the target's fields; false otherwise.
  bool resolveLink(FPath& path);
  // An unknown kind from the disk (a dangling link is kind 2); true when the kind is known after.
  bool determineKind(FPath& path);
  bool isSymbolicLink(FPath const& path);
  // At most 1023 bytes of the link's text.
  bool readLink(FPath const& path, String& text);

  void addChangeListener(FileChangeListener* listener);
  // During a dispatch the listener is only marked; false when it is not registered.
  bool removeChangeListener(FileChangeListener* listener);
  void setAllowReentry(bool allow);
  // The listener set is destroyed when its outermost dispatch ends; a later listener starts a new one.
  void setDeleteWhenDone(bool deleteWhenDone);
  int32 countChangeListeners() const;

  // The clock the Trash names use; null restores the local time of day.
  using ClockFunction = void (*)(int32& hour, int32& minute, int32& second);
  static void setClock(ClockFunction clock);

  // The translated texts.
  static char16 const* sizeUnitText(int32 unit);
  static char16 const* errorText(int32 index);
  static char16 const* copyingResourceForkText();

  // IFileSystem3.
  tresult createFile(FUnknown* path, int32 mode, FUnknown** stream) override;
  tresult openFile(FUnknown* path, int32 mode, FUnknown** stream) override;
  tresult closeFileStream(FUnknown* stream) override;
  tresult removeItem(FUnknown* path) override;
  tresult itemExists(FUnknown* path, TBool* result) override;
  tresult renameItem(FUnknown* path, char16 const* newName) override;
  tresult moveItem(FUnknown* source, FUnknown* destination, TBool updateSource) override;
  tresult legalizeNameText(char16* name) override;
  tresult pathFromText(char16 const* text, FUnknown** path) override;
  tresult selectFile(TBool save, char16 const* request, FileTypeRecord const* type, FUnknown** path) override;
  tresult folderExistsAt(FUnknown* path) override;
  tresult createFolderAt(FUnknown* path) override;
  tresult getVolumeFormat(FUnknown* path, int32* format) override;
  tresult selectFolder(char16 const* request, FUnknown* initialFolder, FUnknown** path) override;
  tresult getFileDate(FUnknown* path, int32 which, FUnknown* time) override;
  tresult selectFiles(char16 const* request, FileTypeRecord const* types, int32 count,
                      FUnknown* initialFolder, int32 flags, FUnknown** list) override;
  tresult getAttributes(FUnknown* path, int32* attributes) override;
  tresult getMimeType(FUnknown* path, FUnknown** text) override;
  tresult getContentType(FUnknown* path, FUnknown** text) override;

private:
  CmLinkedList* m_observers;
  FileChangeListenerSet* m_listeners = nullptr;
  int32 m_creatorCode = kNoCreatorCode;
  bool m_counted = false;
};
} // namespace Tolvarine
