// GetFileList: the listing of a folder tree as the folder description files met on the way describe
// it (a folder without one contributes no files), collected as text lines, TFileInfo records or a
// hash map of them. Each folder's files are sorted; a folder's output follows that of its subfolders.
// Runs on the calling thread; the outputs are the caller's and are appended to.
#pragma once

#include "core/files/TFileInfo.h"
#include "core/files/TFolderProcessInfo.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TVector.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

class TFileSearchPattern;

// Flags of GetFileList.
enum : int
{
  EFileListRecursive = 0x001,
  EFileListRelativeToFolder = 0x002, // folder lines relative to the folder itself
  EFileListRelativeToParent = 0x004, // folder lines relative to the folder's own folder
  EFileListFlat = 0x008,             // one full name a line, no folder lines, no indent
  EFileListWithDate = 0x020,
  EFileListWithSize = 0x040,
  EFileListWithAttributes = 0x080,
  EFileListSortByName = 0x100,    // files by full name instead of by title
  EFileListFolderRecords = 0x200, // records of the folders entered (list and hash-map outputs)
  EFileListTagFiles = 0x400       // the description files are listed too
};

// info: the description files to read (null: none, so only folder records can appear). limit: files
// modified at or before it are left out (0: none). The filter (may be null) decides for each file;
// its answer for folders is ignored. base: merged into every pattern a description file gives.
void GetFileList(TFileName const& folder, TBackupInfoFile* info, int flags, TTime limit,
                 TVector<TString<char16_t>>& lines, TFoundFileCallback filter, void* filterData,
                 TFileSearchPattern const* base);
void GetFileList(TFileName const& folder, TBackupInfoFile* info, int flags, TTime limit,
                 TFlexList<TFileInfo>& records, TFoundFileCallback filter, void* filterData,
                 TFileSearchPattern const* base);
void GetFileList(TFileName const& folder, TBackupInfoFile* info, int flags, TTime limit,
                 TFlexHashMap<TFileInfo>& records, TFoundFileCallback filter, void* filterData,
                 TFileSearchPattern const* base);

#pragma GCC visibility pop
