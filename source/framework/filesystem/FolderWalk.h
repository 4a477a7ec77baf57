// A walk over every entry below one folder (or below the roots of the volumes), depth first with the
// most recently found folder next. Folders are entered once each; links are returned as links and
// never entered, so a link to an ancestor cannot make the walk endless. Hidden folders and packages
// are returned but not entered. One thread at a time.
#pragma once

#include "source/framework/objects/CmLinkedList.h"

namespace Tolvarine
{
class FFileIterator;
class FPath;

class FolderWalk
{
public:
  // The volume types walked when no root is given: disks, removable drives, discs, 16, network
  // drives and archives.
  static constexpr uint32 kVolumeMask = 126;

  FolderWalk();
  ~FolderWalk() { finish(); }
  FolderWalk(FolderWalk const&) = delete;
  FolderWalk& operator=(FolderWalk const&) = delete;

  // Null walks the roots of the volumes of kVolumeMask.
  void start(FPath const* root);
  // From the roots again.
  void restart();
  // The next entry (the iterator's, valid until the next call), or null when the walk is done.
  FPath* next();
  // Lets go of the roots, the pending folders and the open iterator.
  void finish();

private:
  FFileIterator* m_iterator = nullptr;
  FPath* m_folder = nullptr;
  CmLinkedList m_pending;
  CmLinkedList m_roots;
};
} // namespace Tolvarine
