// Paths that point inside a container file ("vfs:///Lib/pack.bin//Presets/a.txt", "archive://LIB1/a"):
// the grammar that takes such URLs apart, and the process-wide manager that mounts a "vfs" container
// through a file-system plug-in the first time it is used and keeps one entry per container until it
// goes. Mounting and iterating lock the manager; nothing is thrown, damage answers false or null.
#pragma once

#include "source/framework/filesystem/FFileSystem.h"
#include "source/framework/objects/FNPath.h"

#include "platform/tolvarine/SdkContainers.h"
#include "platform/tolvarine/SdkThreads.h"

namespace Tolvarine
{
class CmContainer;

namespace ArchiveSchemes
{
constexpr char const* kSchemeSeparator = "://";
constexpr char const* kDoubleSlash = "//";
constexpr char const* kSlash = "/";
constexpr char const* kVfs = "vfs";
constexpr char const* kVfsPrefix = "vfs:";
constexpr char const* kArchivePrefix = "archive:";
constexpr char const* kAaf = "aaf";
constexpr char const* kMxf = "mxf";
// The framework's own container formats: sound containers, media exchange, packages.
constexpr char const* kSoundContainerPrefix = "snd:";
constexpr char const* kMediaExchangePrefix = "mxs:";
constexpr char const* kPackagePrefix = "pkg:";
// The last index at which a scheme's "://" may begin.
constexpr int32 kMaxSchemeLength = 12;
} // namespace ArchiveSchemes

// One mounted container: its scheme, its archive path (upper case) and its file system.
class ArchiveEntry : public CmObject
{
public:
  // Null without a file system, a scheme or an archive path; takes a reference to the file system.
  static ArchiveEntry* make(FFileSystem* fileSystem, String const& scheme, String const& archivePath);
  ArchiveEntry(ArchiveEntry const& other);
  ~ArchiveEntry() override;

  FClassID className() const override { return "ArchiveEntry"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "ArchiveEntry") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  ArchiveEntry* Clone() const override { return new ArchiveEntry(*this); }

  String const& scheme() const { return m_scheme; }
  String const& archivePath() const { return m_archivePath; }
  FFileSystem* fileSystem() const { return m_fileSystem; }
  int32 useCount() const { return m_useCount; }
  void setUseCount(int32 count) { m_useCount = count; }

private:
  ArchiveEntry(FFileSystem* fileSystem, String const& scheme, String const& archivePath);

  String m_scheme;
  String m_archivePath;
  FFileSystem* m_fileSystem = nullptr;
  int32 m_useCount = 0;
};

class FArchiveManager : public CmObject
{
public:
  FArchiveManager();
  // Its own lock and references to the same entries.
  FArchiveManager(FArchiveManager const& other);
  // Removes and releases every entry.
  ~FArchiveManager() override;

  FClassID className() const override { return "FArchiveManager"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FArchiveManager") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  FArchiveManager* Clone() const override { return new FArchiveManager(*this); }

  // Made on first request; creating it is not guarded.
  static FArchiveManager* instance();
  static void releaseInstance();

  // A URL as a plain path of its unescaped text; any other path with one more reference; the caller
  // releases the result.
  static FPath* toPlainPath(FPath* path);
  // The text before a "://" that begins at index 1 to 12 of the folder text (or the name when the
  // folder text is empty).
  static bool getScheme(FPath const& path, String& scheme);
  // A "vfs" path's container path; any other path's archive key (upper case).
  static bool getArchivePath(FPath const& path, String& archivePath);
  // scheme + "://" + archive path; "file://" alone for the scheme "file".
  static bool getRootUrl(FPath const& path, String& rootUrl);
  // A new path (one reference for the caller) of the item inside the container, or null.
  static FPath* getInnerPath(FPath const& path);
  // The folder text begins with one of the archive scheme prefixes.
  static bool isArchiveUrl(FPath const& path);
  static bool isArchiveUrl(String const& text);
  // Scheme, "://", key and nothing but "/" after them.
  static bool isArchiveRoot(String const& text);
  // False only for an "aaf" or "mxf" extension outside a "vfs:" text.
  static bool isOrdinaryFile(FPath const* path);
  // The key of a text that is not a "vfs:" text: the upper-cased host of "scheme://KEY/...".
  static bool getArchiveKey(String const& text, String& key);

  // Under the text as given, else upper-cased, else lower-cased; null when none. Does not lock.
  ArchiveEntry* findEntry(String const& archivePath);
  // One more use of an entry of that archive path, else a new entry; false when none can be made.
  // Does not lock.
  bool addEntry(FFileSystem* fileSystem, String const& scheme, String const& archivePath);
  // The file system of the path's container, mounted on first use for "vfs" paths; the manager keeps
  // the reference.
  FFileSystem* getFileSystem(FPath* path);
  // A new iterator (one reference for the caller) over the path inside its container, or null.
  FFileIterator* newIterator(FPath* path);
  // Adds a new native path per mounted container to the container.
  void listArchives(CmContainer* container);
  bool isVirtual(FPath* path);

  int32 countEntries() const { return m_entries.total(); }

  // The table's key: an archive path, compared text for text.
  struct EntryKey
  {
    String text;
    bool operator==(EntryKey const& other) const { return text.compare(other.text) == 0; }
  };

private:
  using Entries = THashDictionary<EntryKey, ArchiveEntry*>;
  static uint32 hashKey(Entries::Association const& entry, int32 bucketCount);

  Entries m_entries{&hashKey, 10};
  FLock m_lock{"FLock"};
};

// Hands out an archive's entries as full archive URLs: prefix + the entry's path, in one result path
// reused for every call.
class FFileIteratorUrlWrapper : public FFileIterator
{
public:
  // The entry may be null: then nothing is iterated.
  FFileIteratorUrlWrapper(FPath* innerPath, ArchiveEntry* entry);
  FFileIteratorUrlWrapper(FFileIteratorUrlWrapper const& other);
  ~FFileIteratorUrlWrapper() override;

  FClassID className() const override { return "FFileIteratorUrlWrapper"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FFileIteratorUrlWrapper") || (askBaseClass && FFileIterator::isTypeOf(s, true));
  }
  FFileIteratorUrlWrapper* Clone() const override { return new FFileIteratorUrlWrapper(*this); }

  FPath* current() override;
  FPath* next() override;
  void reset() override {}

  String const& prefix() const { return m_prefix; }

private:
  FPath* convert(FPath* entry);

  FNPath m_result;
  FPath* m_innerPath = nullptr;
  String m_prefix;
  FFileIterator* m_innerIterator = nullptr;
};
} // namespace Tolvarine
