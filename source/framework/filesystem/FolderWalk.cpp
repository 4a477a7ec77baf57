/*
 * Walks folder trees and builds tree copies, clean-up and name searches on folder iterators.
 * FolderWalk holds one open iterator and a list of pending folders, and returns a folder before
 * the entries inside it. copyFolderTree relies on that order to create parents before children; it
 * makes only folders and links to folders. copyFolderContents does its own recursion and copies
 * files as well. An iterator's entry lasts only until the next step, so paths needed longer are
 * cloned or copied.
 */
#include "source/framework/filesystem/FolderWalk.h"

#include "source/framework/filesystem/FNFileSystem.h"
#include "source/framework/objects/FNPath.h"
#include "source/framework/objects/NativeDisk.h"

#include <unistd.h>

#include <vector>

namespace Tolvarine
{
namespace
{
// Brings names to the wide form, so that both sides of a comparison have the same encoding.
String Wide(String text)
{
  text.toWideString(kCP_Default);
  return text;
}

bool SamePath(FPath const& a, FPath const& b)
{
  return a.CompareTexts(b, true) == 0;
}

// Entries belong to their iterator; what outlives the next step is copied.
FNPath Copy(FPath const& path)
{
  // A native path is copied whole; another kind of path is rebuilt from its full text and kind.
  if (auto const* native = dynamic_cast<FNPath const*>(&path))
    return *native;
  String full;
  path.getFullPath(full);
  FNPath copy(full, path.kind());
  return copy;
}

// The names from the root down to the path, the root's own left out; false when the path does not
// lie below the root.
bool NamesBelow(FPath const& path, FPath const& root, std::vector<String>& names)
{
  names.clear();
  FNPath up = Copy(path);
  while (!SamePath(up, root))
  {
    // Climbing meets the last name first, so each one goes in front: "/a/b/c" below "/a" collects
    // "c", then "b", and gives {b, c}. The root itself gives an empty list and true.
    names.insert(names.begin(), up.getName());
    if (!up.ascend())
      return false;
  }
  return true;
}

FNPath Below(FPath const& folder, std::vector<String> const& names, int16 kind)
{
  FNPath path = Copy(folder);
  // Only the last name gets the given kind; those before it must be folders to lead there.
  for (size_t i = 0; i < names.size(); ++i)
    path.descend(names[i], i + 1 == names.size() ? kind : int16(FPath::kFolder));
  return path;
}

// A link is copied as a link: the same text, pointing wherever the original points.
bool CopyLink(FNFileSystem& system, FPath const& link, FPath const& destination)
{
  String text;
  if (!system.readLink(link, text))
    return false;
  text.toMultiByte(kCP_Utf8);
  char8 native[FNPath::kNativeBufferSize];
  // symlink does not replace an existing name, so an entry already at the destination makes this
  // fail.
  return text.text8() && Copy(destination).getNativePath(native) && symlink(text.text8(), native) == 0;
}

bool PointsToFolder(FPath const& link)
{
  char8 native[FNPath::kNativeBufferSize];
  return Copy(link).getNativePath(native) && Disk::FolderExists(native);
}
} // namespace

FolderWalk::FolderWalk()
{
  m_pending.SetOwnership(CmContainer::kOwning);
  m_roots.SetOwnership(CmContainer::kOwning);
}

void FolderWalk::start(FPath const* root)
{
  // Drops the state of an earlier walk, so start may be called in the middle of one.
  finish();
  if (root)
    m_roots.AddTail(root->Clone());
  else
    FNFileSystem::instance()->collectVolumes(&m_roots, kVolumeMask);
  restart();
}

void FolderWalk::restart()
{
  if (m_iterator)
    m_iterator->release();
  m_iterator = nullptr;
  if (m_folder)
    m_folder->release();
  m_folder = nullptr;
  m_pending.RemoveAll();
  // The pending list gets clones and the roots stay in their own list, which is what lets a walk
  // be restarted.
  CmIterator* roots = m_roots.NewIterator();
  while (CmObject* root = roots->Next())
    m_pending.AddTail(root->Clone());
  delete roots;
}

FPath* FolderWalk::next()
{
  FNFileSystem* const system = FNFileSystem::instance();
  for (;;)
  {
    if (!m_iterator)
    {
      // The folder taken off the list belongs to this method: it is released at once when it
      // cannot be read, otherwise when its iterator runs out.
      auto* const folder = static_cast<FPath*>(m_pending.RemoveHead());
      if (!folder)
        return nullptr;
      // A folder that has vanished or gives no iterator is passed over, and the walk goes on with
      // the next.
      if (!system->folderExists(*folder) || !(m_iterator = system->newIterator(*folder, false)))
      {
        folder->release();
        continue;
      }
      m_folder = folder;
      m_folderIsRoot = folder->isRoot();
    }
    FPath* const entry = m_iterator->next();
    if (!entry)
    {
      m_iterator->release();
      m_iterator = nullptr;
      m_folder->release();
      m_folder = nullptr;
      continue;
    }
    // Below the root of the disk this folder holds the other volumes, which are walked as roots.
    if (m_folderIsRoot && Wide(entry->getName()).compare(ConstString(u"Volumes")) == 0)
      continue;
    // The current folder is finished before a pending one is opened. If it holds a and b, both are
    // returned, then b is entered, then what was found in b, and a last.
    if (entry->kind() == FPath::kFolder && entry->isVisible())
      m_pending.AddHead(entry->Clone());
    return entry;
  }
}

void FolderWalk::finish()
{
  // restart closes the iterator but also refills the pending list from the roots, so both lists
  // are emptied after it.
  restart();
  m_pending.RemoveAll();
  m_roots.RemoveAll();
}

bool FNFileSystem::copyFolderTree(FPath const& source, FPath const& destination, FCopyProgress*)
{
  FolderWalk walk;
  walk.start(&source);
  // When the destination lies inside the source, the walk also meets the folders made here;
  // without the test below they would be copied into themselves.
  bool const destinationInside = destination.isInside(source);
  bool ok = true;
  std::vector<String> names;
  while (FPath* entry = walk.next())
  {
    // Files and links that do not lead to a folder are left out of the tree copy.
    bool const isFolder = entry->isFolder();
    if (!isFolder && !(entry->isLink() && PointsToFolder(*entry)))
      continue;
    if (destinationInside && (SamePath(*entry, destination) || entry->isInside(destination)))
      continue;
    if (!NamesBelow(*entry, source, names))
      return false;
    // With source "/a" and destination "/d", the entry "/a/b/c" becomes "/d/b/c".
    FNPath const target = Below(destination, names, isFolder ? FPath::kFolder : FPath::kLink);
    // The call stands before "&& ok", so one failure is remembered but does not keep later entries
    // from being copied.
    ok = (isFolder ? createFolder(target) : CopyLink(*this, *entry, target)) && ok;
  }
  return ok;
}

namespace
{
// The copy of a folder into a folder inside itself leaves the destination out, so it never copies
// its own output again and again.
bool CopyContents(FNFileSystem& system, FPath const& source, FPath const& destination, int32 depth,
                  int32 flag, FPath const& avoid)
{
  FFileIterator* const iterator = system.newIterator(source, false);
  if (!iterator)
    return false;
  bool ok = true;
  while (FPath* found = iterator->next())
  {
    FNPath const entry = Copy(*found);
    FNPath target = Copy(destination);
    target.descend(entry.getName(), entry.kind());
    // Links are tested before folders, so a link to a folder is recreated and not entered.
    if (entry.isLink())
      ok = CopyLink(system, entry, target) && ok;
    else if (entry.isFolder())
    {
      // Depth counts the levels of subfolders still to copy: 0 takes only files and links, 1 adds
      // the direct subfolders with their files, and a negative value has no limit. When a folder
      // cannot be created, its contents are skipped and its siblings still copied.
      if (depth != 0 && !SamePath(entry, avoid))
        ok = system.createFolder(target) &&
             CopyContents(system, entry, target, depth < 0 ? -1 : depth - 1, flag, avoid) && ok;
    }
    else if (FPath* const copy = system.copyFileWithInfo(entry, target, nullptr, flag))
      copy->release();
    else
      ok = false;
  }
  iterator->release();
  return ok;
}
} // namespace

bool FNFileSystem::copyFolderContents(FPath const& source, FPath const& destination, int32 depth, int32 flag)
{
  return CopyContents(*this, source, destination, depth, flag, destination);
}

// Works from the bottom up and leaves the given folder itself in place. With "/a/b/c" and no
// files, c is removed, then b, and the answer for "/a" is true; a file in c keeps both c and b.
bool FNFileSystem::removeEmptyFolders(FPath const& folder)
{
  FFileIterator* const iterator = newIterator(folder, false);
  if (!iterator)
    return false;
  bool empty = true;
  while (FPath* found = iterator->next())
  {
    // A link keeps its folder, and is never followed out of the tree.
    if (!found->isFolder())
    {
      empty = false;
      continue;
    }
    FNPath const sub = Copy(*found);
    if (!removeEmptyFolders(sub) || !removeFolder(sub, false))
      empty = false;
  }
  iterator->release();
  return empty;
}

bool FNFileSystem::isFolderEmpty(FPath const& folder)
{
  FFileIterator* const iterator = newIterator(folder, false);
  // A folder that gives no iterator is also answered as empty.
  bool const empty = !iterator || !iterator->current();
  if (iterator)
    iterator->release();
  return empty;
}

bool FNFileSystem::findFilesByName(String const& name, FPath const& folder, CmContainer* results)
{
  if (!results)
    return false;
  String const wanted = Wide(name);
  // Subfolders are gathered first and searched after the iterator is released, so the recursion
  // does not keep one iterator open per level.
  std::vector<FNPath> folders;
  if (FFileIterator* const iterator = newIterator(folder, true))
  {
    while (FPath* entry = iterator->next())
    {
      if (Wide(entry->getName()).compare(wanted) == 0)
        results->Add(entry->Clone());
      if (entry->isFolder())
        folders.push_back(Copy(*entry));
    }
    iterator->release();
  }
  for (FNPath const& sub : folders)
    findFilesByName(name, sub, results);
  // Counts the whole container, so results already in it before the call also make the answer
  // true.
  return results->GetCount() > 0;
}

bool FNFileSystem::matchNameCase(FPath& path)
{
  FNPath parent = Copy(path);
  // A path without a parent has no folder to look its name up in.
  if (!parent.ascend())
    return false;
  FFileIterator* const iterator = newIterator(parent, true);
  if (!iterator)
    return false;
  String const wanted = Wide(path.getName());
  bool found = false;
  while (FPath* entry = iterator->next())
  {
    if (Wide(entry->getName()).compare(wanted, String::kCaseInsensitive) == 0)
    {
      // Takes the spelling on disk: "readme.TXT" becomes "README.txt" if that is the entry. Only
      // the last element is corrected, and the first match ends the search.
      path.setName(entry->getName());
      found = true;
      break;
    }
  }
  iterator->release();
  return found;
}
} // namespace Tolvarine
