// The records and answers of the folder walks of TFile: TFolderProcessInfo (progress, cancellation and
// error mode of the folder copy, synchronise and delete operations), TBackupInfoFile (where the walk
// finds folder description files) and the report and pattern callbacks of the traversal.
// Plain records: the walk that fills them runs on the calling thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/CoreTypes.h"
#include "core/runtime/TFlexHashMap.h"
#include "core/text/TString.h"

#pragma GCC visibility push(default)

class QFileInfo;
class TFileSearchPattern;
template<typename T> class TVector;

// What a traversal report is about.
enum EFoundFileType : int
{
  EFoundFile = 0,
  EFoundFolderEnter = 1,
  EFoundFolderLeave = 2
};

// The answer to a report.
enum EFoundFileResult : int
{
  EFoundStop = 0,
  EFoundContinue = 1,
  EFoundSkipFolder = 2,  // to a folder being entered: do not look into it
  EFoundNoSubFolders = 3 // to a folder being entered: its files, not its subfolders
};

// The answer of the pattern callback for a folder about to be walked.
enum EUpdateSearchPatternResult : int
{
  EUpdateKeepFlags = 0, // the new pattern with the old recursion and description-file flags
  EUpdateUseNew = 1,
  EUpdateKeepOld = 2,
  EUpdateSkipFolder = 3,
  EUpdateStop = 4
};

using TFoundFileCallback = EFoundFileResult (*)(TFileName const& name, EFoundFileType type,
                                                QFileInfo const& info, void* data);
// (data, pattern of the folder, replaced: the new pattern also applies to the subfolders, new
// pattern, names always taken, names always left out, name always reported, base pattern).
using TUpdateSearchPatternCallback = EUpdateSearchPatternResult (*)(
    void* data, TFileSearchPattern const* pattern, bool& replaced, TFileSearchPattern& newPattern,
    TVector<TString<char16_t>>& includeNames, TVector<TString<char16_t>>& excludeNames,
    TString<char16_t>& alwaysReportName, TFileSearchPattern const* basePattern);

class TFolderProcessInfo
{
public:
  using TCallback = void (*)(TFolderProcessInfo& info, void* userData);

  TFolderProcessInfo(TCallback callback, void* userData, ECanException exceptionMode);
  TFolderProcessInfo(TFolderProcessInfo const&) = delete;
  TFolderProcessInfo& operator=(TFolderProcessInfo const&) = delete;

  // Reaching one of these subfolders ends the processing of the folder that holds it.
  void AddStopFolder(TFileName const& folder);
  bool IsStopFolder(TFileName const& folder) const;

  // Called for every entry processed, with currentName set to it.
  TCallback callback;
  TFileName currentName;
  // ECanThrow: a file or folder that cannot be deleted ends the folder's processing.
  ECanException exceptionMode;
  int processedCount = 0;
  int failedDeletionCount = 0;
  void* userData;
  // Set by the caller, typically from the callback.
  bool cancel = false;

private:
  TFlexHashMap<TFileName> m_stopFolders;
};

// The folder description files a traversal reads: the file looked for in every folder, the section
// of it that applies, and the folder against which included list files are resolved.
class TBackupInfoFile
{
public:
  TBackupInfoFile() = default;
  TBackupInfoFile(TString<char16_t> const& fileName, TString<char16_t> const& sectionName,
                  TFileName const& baseFolder)
      : fileName(fileName), sectionName(sectionName), baseFolder(baseFolder)
  {
  }

  TString<char16_t> fileName;
  TString<char16_t> sectionName;
  TFileName baseFolder;
};

#pragma GCC visibility pop
