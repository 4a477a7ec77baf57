// Change notices of the native file system: each change it makes on disk becomes a FileSystemChange
// record posted to the file system as a "PathChanged" message, and the delivered record reaches the
// registered listeners as a FileSysChange value. The listener set has no lock: it is used only on
// the thread that delivers the messenger's messages.
#pragma once

#include "source/framework/objects/FNPath.h"

#include <list>

namespace Tolvarine
{
namespace Core
{
// A listener told about values of one type.
template<class T> class ITChangeListener
{
public:
  virtual ~ITChangeListener() {}
  virtual void changed(T value) = 0;
};
} // namespace Core

// What a change record describes.
enum FileChangeKind : int32
{
  kChangeCreated = 1,
  kChangeRemoved = 2,
  kChangeRenamed = 4
};

// The message identifier and the attribute that carries the record.
constexpr char8 const* kPathChangedMessage = "PathChanged";
constexpr char8 const* kPathChangedAttribute = "change";

// One change: the kind and three owned paths (each may be null). Renamed: path is the new path,
// other the old one; primary is the path, or the other when there is no path.
class FileSystemChange : public CmObject
{
public:
  // Takes over the references to the three paths.
  FileSystemChange(int32 kind, FNPath* primary, FNPath* path, FNPath* other);
  // Shares the three paths, each with one more reference.
  FileSystemChange(FileSystemChange const& other);
  ~FileSystemChange() override;

  FClassID className() const override { return "FileSystemChange"; }
  bool isTypeOf(FClassID s, bool askBaseClass = true) const override
  {
    return ClassIdsEqual(s, "FileSystemChange") || (askBaseClass && CmObject::isTypeOf(s, true));
  }
  MetaClass const* GetMetaClass() const override { return &metaClass; }
  FileSystemChange* Clone() const override { return new FileSystemChange(*this); }

  int32 kind() const { return m_kind; }
  FNPath* primaryPath() const { return m_primary; }
  FNPath* path() const { return m_path; }
  FNPath* otherPath() const { return m_other; }

  static MetaClass metaClass;

private:
  int32 m_kind;
  FNPath* m_primary;
  FNPath* m_path;
  FNPath* m_other;
};

// The value a listener receives: the record's paths, each with a reference held for the call, and
// the kind (0 for a kind outside 0 to 4).
class FileSysChange
{
public:
  explicit FileSysChange(FileSystemChange const& change);
  ~FileSysChange();
  FileSysChange(FileSysChange const&) = delete;
  FileSysChange& operator=(FileSysChange const&) = delete;

  FNPath* path = nullptr;
  FNPath* otherPath = nullptr;
  FNPath* primaryPath = nullptr;
  int32 kind = 0;
};

using FileChangeListener = Core::ITChangeListener<FileSysChange*>;

// The listeners in registration order. A listener removed during a dispatch is only marked; the
// outermost dispatch unlinks it when it ends.
class FileChangeListenerSet
{
public:
  void add(FileChangeListener* listener);
  // Marked during a dispatch, unlinked otherwise; false when it is not registered.
  bool remove(FileChangeListener* listener);
  // Calls every unmarked listener; answers true when the set asked to be deleted when done and the
  // caller must delete it now.
  bool dispatch(FileSysChange* change);

  void setAllowReentry(bool allow) { m_allowReentry = allow; }
  void setDeleteWhenDone(bool deleteWhenDone) { m_deleteWhenDone = deleteWhenDone; }
  bool allowsReentry() const { return m_allowReentry; }
  bool deletesWhenDone() const { return m_deleteWhenDone; }
  int32 depth() const { return m_depth; }
  // Entries still linked, marked ones included.
  int32 count() const { return int32(m_entries.size()); }

private:
  struct Entry
  {
    FileChangeListener* listener;
    bool removed;
  };

  bool m_allowReentry = false;
  int32 m_depth = 0;
  std::list<Entry> m_entries;
  bool m_deleteWhenDone = false;
};

// The process-wide monitor object the exit procedure "FNMonitor" releases; none is made here.
CmObject* FileSystemMonitor();
void SetFileSystemMonitor(CmObject* monitor);
bool FileSystemMonitorStopped();
} // namespace Tolvarine
