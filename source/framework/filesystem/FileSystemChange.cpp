/*
 * Manages the references of change records, calls the listeners, and holds one process-wide
 * monitor object. A FileSysChange takes its own references to the paths of the FileSystemChange it
 * is built from, so it does not depend on the record staying alive. The listener set counts nested
 * dispatches in m_depth; while that is above zero, removal only marks an entry. The exit procedure
 * releases the monitor and sets the stopped flag, which SetFileSystemMonitor clears again.
 */
#include "source/framework/filesystem/FileSystemChange.h"

#include "source/framework/registry/OneTimeProcedures.h"

#include <algorithm>

namespace Tolvarine
{
namespace
{
CmObject* g_monitor = nullptr;
bool g_monitorStopped = false;

bool MonitorExitProcedure()
{
  if (g_monitor)
    g_monitor->release();
  g_monitor = nullptr;
  g_monitorStopped = true;
  return true;
}

OneTimeProcedure g_monitorProcedure;
bool const g_monitorProcedureRegistered =
    RegisterOneTimeProcedure(&g_monitorProcedure, false, &MonitorExitProcedure, "FNMonitor", 25);

// Null passes through, so a record without one of its paths can be copied like a full one.
FNPath* Referenced(FNPath* path)
{
  if (path)
    path->addRef();
  return path;
}
} // namespace

MetaClass FileSystemChange::metaClass;
static bool const g_fileSystemChangeRegistered = RegisterMetaClass(
    &FileSystemChange::metaClass, "FileSystemChange", nullptr, nullptr, &CmObject::metaClass);

FileSystemChange::FileSystemChange(int32 kind, FNPath* primary, FNPath* path, FNPath* other)
    : m_kind(kind), m_primary(primary), m_path(path), m_other(other)
{
}

FileSystemChange::FileSystemChange(FileSystemChange const& other)
    : CmObject(other), m_kind(other.m_kind), m_primary(Referenced(other.m_primary)),
      m_path(Referenced(other.m_path)), m_other(Referenced(other.m_other))
{
}

FileSystemChange::~FileSystemChange()
{
  for (FNPath* path : {m_primary, m_path, m_other})
    if (path)
      path->release();
}

FileSysChange::FileSysChange(FileSystemChange const& change)
    : path(Referenced(change.path())), otherPath(Referenced(change.otherPath())),
      primaryPath(Referenced(change.primaryPath())),
      kind(change.kind() >= 0 && change.kind() <= 4 ? change.kind() : 0)
{
}

FileSysChange::~FileSysChange()
{
  for (FNPath* held : {path, otherPath, primaryPath})
    if (held)
      held->release();
}

void FileChangeListenerSet::add(FileChangeListener* listener)
{
  // Duplicates are kept: a listener added twice is called twice and must be removed twice.
  if (listener)
    m_entries.push_back({listener, false});
}

bool FileChangeListenerSet::remove(FileChangeListener* listener)
{
  // Marked entries are skipped, so a listener removed and added again during a dispatch is found
  // by its live entry.
  auto const entry =
      std::find_if(m_entries.begin(), m_entries.end(),
                   [listener](Entry const& e) { return e.listener == listener && !e.removed; });
  if (entry == m_entries.end())
    return false;
  // Erasing here could free the very entry a running dispatch stands on.
  if (m_depth > 0)
    entry->removed = true;
  else
    m_entries.erase(entry);
  return true;
}

bool FileChangeListenerSet::dispatch(FileSysChange* change)
{
  if (m_depth > 0)
  {
    // A listener that causes another change lands here. Without reentry the nested change is
    // dropped, not queued.
    if (!m_allowReentry)
      return false;
    if (std::all_of(m_entries.begin(), m_entries.end(), [](Entry const& e) { return e.removed; }))
      return false;
  }
  else if (m_entries.empty())
    return false;
  ++m_depth;
  // Entries added meanwhile join the end of the list and are reached too; none is erased while a
  // dispatch runs, so the iterator stays valid.
  for (auto entry = m_entries.begin(); entry != m_entries.end(); ++entry)
    if (!entry->removed && entry->listener)
      entry->listener->changed(change);
  --m_depth;
  // Inner dispatches neither unlink entries nor ask for deletion, since the outer loop still uses
  // the list.
  if (m_depth > 0)
    return false;
  // Marked entries may stay, because the caller now deletes the whole set.
  if (m_deleteWhenDone)
    return true;
  m_entries.remove_if([](Entry const& e) { return e.removed; });
  return false;
}

CmObject* FileSystemMonitor()
{
  return g_monitor;
}

void SetFileSystemMonitor(CmObject* monitor)
{
  // The new reference is taken before the old one is released, so setting the current monitor
  // again cannot destroy it.
  if (monitor)
    monitor->addRef();
  if (g_monitor)
    g_monitor->release();
  g_monitor = monitor;
  g_monitorStopped = false;
}

bool FileSystemMonitorStopped()
{
  return g_monitorStopped;
}
} // namespace Tolvarine
