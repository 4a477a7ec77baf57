// TFolderScanner: walks one folder or a list of folders (optionally their subfolders) and matches
// every file against file-name patterns; a matching file goes to a name list, a TFileInfo map, the
// scanner's own found-file list, or the virtual OnFile of a subclass, which may also veto files and
// stop the scan. One thread at a time; the attached lists and map stay the caller's.
#pragma once

#include "core/files/TFileInfo.h"
#include "core/files/TFileName.h"
#include "core/files/TFileNameList.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/runtime/TFlexList.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"
#include "core/text/TextSplitting.h"

#include <QFileInfo>
#include <QStringList>

#include <cstdint>

#pragma GCC visibility push(default)

// One file (or, in folder-listing mode, subfolder) a scan found.
class TFoundFile : public TListElement
{
public:
  TFoundFile(TFileName const& name, QFileInfo const& info) : name(name), info(info) {}

  // Folders before files; mode 1 titles, 2 sizes, 3 modification times, others whole names (ignoring case).
  int Compare(TObject const& other, long mode) const override;
  // A folder whose name begins with ".".
  bool IsDots() const;

  TFileName name;
  QFileInfo info;
  bool hasSubfolders = false;
};

class TFolderScanner
{
public:
  TFolderScanner();
  TFolderScanner(TFileName const& folder, char16_t const* patterns, bool collect, bool recursive);
  TFolderScanner(TFileNameList const& folders, char16_t const* patterns, bool collect, bool recursive);
  TFolderScanner(TFolderScanner const&) = delete;
  TFolderScanner& operator=(TFolderScanner const&) = delete;
  virtual ~TFolderScanner();

  // Asked after every entry and before every subfolder.
  virtual bool ShouldStop() { return false; }
  // False stops the scan of the current list folder.
  virtual bool OnFile(TFileName const& name, QFileInfo const* info, unsigned index);
  virtual bool AcceptFile(TFileName const&, QFileInfo const*) { return true; }
  // Before the folder is read.
  virtual void OnEnterFolder(TFileName const&) {}
  virtual void OnRunStart() {}
  virtual void OnRunEnd() {}

  // Counters, depth, cursor and the settings without constructor arguments are cleared and the map
  // detached; an attached found-name list is emptied, the rejected-name list kept. Without patterns
  // the old ones stay (one folder) or none remain (a folder list).
  void Reset(TFileName const& folder, char16_t const* patterns, bool collect, bool recursive);
  void Reset(TFileNameList const& folders, char16_t const* patterns, bool collect, bool recursive);
  // Clears counters and every setting, collect and recursive included; forgetFoundList detaches the
  // found-name list, else it is emptied. The folders, patterns and found files stay.
  void Init(bool forgetFoundList);

  // Split at ",;|" (trimmed, empty pieces dropped) when the text holds one of them.
  void AddFileType(char16_t const* patterns);
  // One pattern each, never split.
  void AddFileType(TString<char16_t> const& pattern);
  void AddFileType(char const* pattern);
  void AddFileTypes(TFlexList<LString<char16_t>> const& patterns);
  void ClearFileTypes() { m_patterns.DeleteAll(); }

  // Every list folder in turn; a folder entry of a scanner without patterns carries its own
  // ("/x/*.wav"). With collect, the found files are handed to OnFile after the walk.
  void Run();
  // pattern is only handed on to the subfolders; subfolderSeen (folder-listing mode) ends the scan
  // at the first subfolder. False when the scan was stopped.
  bool ScanOneFolder(char16_t const* folder, char16_t const* pattern, bool* subfolderSeen);

  // UTF-8 names of the found-file list, in order; empty after the last.
  TString<char> GetFirst();
  TString<char> GetNext();

  // Settings: set after construction, before Run.
  void SetFoundNameList(TFileNameList* names) { m_foundNames = names; }
  void SetRejectedNameList(TFileNameList* names) { m_rejectedNames = names; }
  void SetFileInfoMap(TFlexHashMap<TFileInfo>* map) { m_fileInfos = map; }
  void SetBundlesAsFiles(bool on) { m_bundlesAsFiles = on; }
  void SetFolderListing(bool on) { m_folderListing = on; }
  void SetFoldersIntoMap(bool on) { m_foldersIntoMap = on; }
  void SetSkipHidden(bool on) { m_skipHidden = on; }
  void SetDepthAsValue(bool on) { m_depthAsValue = on; }
  // Off: links to folders are not entered, so a link loop cannot send the scan round forever.
  void SetFollowFolderLinks(bool on) { m_followFolderLinks = on; }

  uint64_t GetTotalSize() const { return m_totalSize; }
  int GetAcceptedCount() const { return m_acceptedCount; }
  int GetDepth() const { return m_depth; }
  TFlexList<TFoundFile> const& GetFoundFiles() const { return m_foundFiles; }
  TFlexList<LString<char16_t>> const& GetFileTypes() const { return m_patterns; }
  TFileNameList const& GetFolders() const { return m_folders; }

protected:
  uint64_t m_totalSize = 0;
  int32_t m_acceptedCount = 0;
  TFileNameList* m_foundNames = nullptr;
  TFileNameList* m_rejectedNames = nullptr;
  TFlexList<TFoundFile> m_foundFiles;
  TFlexHashMap<TFileInfo>* m_fileInfos = nullptr;
  bool m_bundlesAsFiles = false;
  int32_t m_depth = 0;
  uint32_t m_callCounter = 0;
  bool m_collect = false;
  TFlexList<LString<char16_t>> m_patterns;
  TFileNameList m_folders;
  TFoundFile* m_cursor = nullptr;
  bool m_recursive = false;
  bool m_folderListing = false;
  bool m_foldersIntoMap = false;
  bool m_skipHidden = false;
  bool m_depthAsValue = false;
  bool m_followFolderLinks = true;

private:
  void ClearRunState();
  void ScanListFolder(TFileName const& entry);
};

// Stops at the first matching file.
class TFileScannerForExistence : public TFolderScanner
{
public:
  using TFolderScanner::TFolderScanner;
  bool OnFile(TFileName const& name, QFileInfo const* info, unsigned index) override;

  bool found = false;
};

// Appends to names (not cleared first) the files matching the patterns (split at ",;|"); returns the
// count of names afterwards.
int FindFiles(TFileNameList& names, TFileName const& folder, bool recursive, char16_t const* patterns);
// The same into infos; withFolders adds the subfolders too (and descends into them even without
// recursive). Returns the count of entries afterwards.
int FindFiles(TFlexHashMap<TFileInfo>& infos, TFileName const& folder, bool recursive,
              char16_t const* patterns, bool withFolders, TFileNameList* rejected);
bool ExistAnyFileInside(TFileName const& folder, char16_t const* patterns, bool recursive);
// The names of the folder's visible subfolders, unsorted.
QStringList FindSubFolderNames(TFileName const& folder);

#pragma GCC visibility pop
