// The folder walks of TFile: copying, synchronising and deleting folder trees, and the traversal that
// reports what file search patterns (and the folder description files met on the way) describe.
#include "core/files/CStringRoutines.h"
#include "core/files/FileErrors.h"
#include "core/files/TFile.h"
#include "core/files/TFileNameList.h"
#include "core/files/TFileSearchPattern.h"
#include "core/runtime/LogCategories.h"
#include "core/runtime/TException.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TVector.h"
#include "core/text/TextSplitting.h"
#include "core/text/Wildcards.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
// Folders, files, drives and hidden entries (0x107), as the file system delivers them.
QDir::Filters const kEntryFilter = QDir::Dirs | QDir::Files | QDir::Drives | QDir::Hidden;

char const kDeleteText[] = "An error occurred. The file could not be deleted.";
char const kCopyText[] = "An error occurred. The file could not be copied.";

[[noreturn]] void ThrowCopyFailure(TFileName const& destination, int code)
{
  // The full-disk check goes first, so that this cause can be reported as such before the general
  // copy error is thrown.
  TFile::ThrowExceptionIfFullDisk(code, destination);
  ThrowFileError(TrFile(kCopyText), static_cast<unsigned>(code));
}

// The list is read completely before a caller loops over it, so entries can be deleted on the way
// without disturbing the loop. It has no defined order and contains "." and "..", which callers
// must skip with IsDots.
QFileInfoList EntriesOf(TFileName const& folder, QDir::Filters extra = QDir::Filters())
{
  return QDir(folder.qString()).entryInfoList(kEntryFilter | extra, QDir::NoSort);
}

// Without this test a recursive walk would enter the same folder again through "." and leave its
// tree through "..".
bool IsDots(QString const& name)
{
  return name == QLatin1String(".") || name == QLatin1String("..");
}

// An empty list matches no name; ProcessFolder and TraverseFolder both depend on that.
bool MatchesAny(TVector<TString<char16_t>> const& patterns, char16_t const* name)
{
  for (TString<char16_t> const& pattern : patterns)
  {
    if (MatchFileName(pattern.c_str(), name))
      return true;
  }
  return false;
}

bool EqualsAny(TVector<TString<char16_t>> const& names, char16_t const* name)
{
  for (TString<char16_t> const& other : names)
  {
    if (Stricmp(other.c_str(), name) == 0)
      return true;
  }
  return false;
}

TVector<TString<char16_t>> PatternsFrom(char16_t const* text)
{
  TVector<TString<char16_t>> patterns;
  if (text)
    ExplodeString(patterns, text, u"|;,", true, false);
  return patterns;
}

// Without a trailing wildcard title and, for a source, without its trailing separator.
TFileName CleanFolder(TFileName const& name, bool removeSeparator)
{
  TFileName folder(name);
  folder.RemoveWildCharTitle();
  // The length test keeps the root folder "/", which would otherwise become an empty name.
  if (removeSeparator && folder.GetLength() > 1)
    folder.RemovePathSeparator(TFileName::ESeparatorAtEnd);
  return folder;
}

// The array is returned by value: a pointer from constData() lasts only as long as the array, so a
// temporary serves for one call and CopyLink keeps its arrays in variables.
QByteArray Path(TFileName const& name)
{
  return name.ToUtf8();
}

// The text a symbolic link holds; false when the name is no link or its text cannot be read whole.
bool ReadLinkText(QByteArray const& path, QByteArray& text)
{
  struct stat info;
  // lstat looks at the link itself, where stat would describe what it points to.
  if (::lstat(path.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
    return false;
  QByteArray buffer(PATH_MAX, '\0');
  ssize_t const n = ::readlink(path.constData(), buffer.data(), static_cast<size_t>(buffer.size()));
  // readlink cuts an overlong text without an error and adds no terminator. A count equal to the
  // buffer size may therefore mean a cut text and is refused; a smaller one is the exact length
  // that left() keeps.
  if (n < 0 || n >= buffer.size())
    return false;
  text = buffer.left(static_cast<int>(n));
  return true;
}

// The destination gets a link of the same text: what the link names stays where it is.
void CopyLink(TFileName const& source, TFileName const& destination)
{
  QByteArray const from = Path(source);
  QByteArray const to = Path(destination);
  QByteArray text;
  // A name that is no link, or a text that is too long, fails without a system error of its own,
  // hence EINVAL when errno is 0.
  if (!ReadLinkText(from, text))
    ThrowCopyFailure(destination, errno ? static_cast<int>(errno) : EINVAL);
  QByteArray existing;
  if (ReadLinkText(to, existing))
  {
    if (existing == text)
      return;
    // symlink does not overwrite an existing name, so a link with another text has to go first.
    // One with the same text was left untouched above.
    if (::unlink(to.constData()) != 0)
      ThrowCopyFailure(destination, errno);
  }
  else
  {
    struct stat info;
    if (::lstat(to.constData(), &info) == 0)
      ThrowCopyFailure(destination, EEXIST); // a file or folder of that name is not replaced by a link
  }
  if (::symlink(text.constData(), to.constData()) != 0)
    ThrowCopyFailure(destination, errno);
}

// The file's modification in the reckoning of the pattern dates (local calendar time).
uint64_t LocalModificationTime(QFileInfo const& info)
{
  uint64_t const utc = FileTimeFromQDateTime(info.lastModified());
  _FILETIME const value{static_cast<uint32_t>(utc), static_cast<uint32_t>(utc >> 32)};
  _FILETIME local;
  // If the conversion fails, the unconverted time is used, so the file still takes part in the
  // date comparison.
  if (!FileTimeToLocalFileTime(&value, &local))
    return utc;
  return (static_cast<uint64_t>(local.dwHighDateTime) << 32) | local.dwLowDateTime;
}

// The lines of a description or list file: UTF-8, trimmed, "//" comments dropped; empty lines stay
// out of included lists, the reader of descriptions skips them itself.
void ReadDescriptionLines(TFileName const& name, TVector<TString<char16_t>>& lines)
{
  TVector<TString<char>> bytes;
  TFile::ReadLines(name, bytes, true, true);
  for (TString<char> const& text : bytes)
  {
    TString<char16_t> line(text.c_str());
    int const comment = line.Find(u"//");
    // Cutting comes before trimming, so that "src // main" ends as "src" without the blank. A line
    // that starts with "//" becomes empty but is still appended.
    if (comment >= 0)
      line.KeepLeft(static_cast<unsigned>(comment));
    line.Trim();
    lines.Append(line);
  }
}

// The quotes keep a name with blanks together as one token when TFileSearchPattern parses the
// assembled text.
TString<char16_t> Quoted(TString<char16_t> const& text)
{
  TString<char16_t> quoted(u"\"");
  quoted.Append(text);
  quoted.Append(u'"');
  return quoted;
}

// The built-in pattern callback: the section of the folder's description file that the record names
// becomes the folder's pattern.
EUpdateSearchPatternResult ReadFolderDescription(void* data, TFileSearchPattern const* pattern,
                                                 bool& replaced, TFileSearchPattern& newPattern,
                                                 TVector<TString<char16_t>>&, TVector<TString<char16_t>>&,
                                                 TString<char16_t>& alwaysReport,
                                                 TFileSearchPattern const* base)
{
  // With this callback the update data of a traversal must be null or point to a TBackupInfoFile,
  // as the cast cannot check it. Null or a record without a file name leaves the pattern as it is.
  TBackupInfoFile const* record = static_cast<TBackupInfoFile const*>(data);
  if (!record || record->fileName.IsEmpty())
    return EUpdateKeepOld;
  TFileName const description(pattern->folder, record->fileName);
  if (!TFile::Exist(description, TFile::ETypeFile))
    return EUpdateKeepOld;

  TVector<TString<char16_t>> lines;
  ReadDescriptionLines(description, lines);
  // The record may give the section name with or without brackets: "main" and "[main]" both end as
  // "[main]".
  TString<char16_t> header(record->sectionName);
  if (!header.StartsWith(u'['))
    header.Prepend(u'[');
  if (!header.EndsWith(u']'))
    header.Append(u']');

  TString<char16_t> text;
  TString<char16_t> folderText = Quoted(pattern->folder);
  bool inSection = false;
  bool used = false;
  for (TString<char16_t> const& line : lines)
  {
    if (line.IsEmpty())
      continue;
    if (line.StartsWith(u'['))
    {
      // Reading ends at the first header after a matching section that had lines. A matching
      // section without lines is passed over, and a later one can still match.
      if (used)
        break;
      int position = 0;
      inSection = FindWithDosWildcards(header.c_str(), line.c_str(), &position, false) > 0;
      continue;
    }
    if (!inSection)
      continue;
    used = true;
    // Such a line starts the pattern text afresh, dropping what the section gave before it. In
    // folder "/a" the line "<!src>" loses two units on the left and one on the right, and the text
    // becomes <!> "/a/src"; plain "<!>" keeps the folder reached so far.
    if (line.StartsWith(u"<!"))
    {
      if (Gwcscmp(line.c_str(), u"<!>") != 0)
      {
        TString<char16_t> inner(line);
        inner.CutLeft(2);
        inner.CutRight(1);
        folderText = Quoted(TFileName(pattern->folder, inner));
      }
      text = u"<!> ";
      text.Append(folderText);
      // Tells TraverseFolder to hand this pattern on to the sub-folders; without it they start
      // again from the pattern that the folder itself was given.
      replaced = true;
      continue;
    }
    // A section that begins with its exclusions still names its folder first.
    if (text.IsEmpty())
      text = folderText;
    if (Gwcscmp(line.c_str(), u"<->") == 0)
    {
      text.Append(u' ');
      text.Append(line);
      continue;
    }
    if (text.GetLastChar() != u' ')
      text.Append(u' ');
    if (line.StartsWith(u'<'))
    {
      // A line such as "<images>" stands for the names in "images.txt", looked up from the
      // record's base folder. They land on the include or exclude side, depending on whether "<->"
      // came before; a list that does not exist adds nothing.
      TFileName list(line);
      list.TrimInt(u"<>", 5);
      list.SetExtension(u"txt");
      list.ImposeFullFileName(EDefGivenFolder, record->baseFolder.c_str());
      if (!TFile::Exist(list, TFile::ETypeFile))
        continue;
      TVector<TString<char16_t>> included;
      ReadDescriptionLines(list, included);
      bool first = true;
      for (TString<char16_t> const& name : included)
      {
        if (name.IsEmpty())
          continue;
        if (!first)
          text.Append(u' ');
        text.Append(Quoted(name));
        first = false;
      }
      continue;
    }
    // Quoting does no harm to a folder exclusion like ">old<", because Parse removes the quotes
    // before it looks for the angle brackets.
    text.Append(Quoted(line));
  }
  if (!used)
    return EUpdateKeepOld;
  newPattern = TFileSearchPattern(text.c_str(), nullptr);
  // The base patterns are added to those of the section, so they also hold in folders that have a
  // description of their own.
  if (base)
    newPattern.MergeWith(*base);
  // Naming the description file here lets it pass the name patterns, including the exclusions.
  if (pattern->includeTagFile)
    alwaysReport = record->fileName;
  return EUpdateKeepFlags;
}
} // namespace

// Copying, synchronising, deleting

bool TFile::ProcessFolder(EFolderOperation operation, TFileName const& folder, TFolderProcessInfo* info,
                          bool removeFolder, TFileName const& destination, bool recursive,
                          TVector<TString<char16_t>> const& patterns, bool patternsExclude,
                          EDeleteReadOnly readOnly, _FILETIME const* time)
{
  // True means that something of this folder is left or was passed over. The caller one level up
  // adds it to its own value, so a folder is removed only after its sub-folders are done and
  // nothing in it remains.
  bool remains = false;
  try
  {
    if (info)
      info->currentName = folder;
    // Throwing ends the work on one folder only: the handlers below log the error and return true,
    // and the parent folder goes on with its next entry.
    bool const deletionThrows = !info || info->exceptionMode == ECanThrow;
    bool const copies = operation == EFolderCopy || operation == EFolderSync;
    bool destinationMade = false;

    // System entries too, for the links that name nothing: they are entries of the tree as well.
    for (QFileInfo entry : EntriesOf(folder, QDir::System))
    {
      entry.makeAbsolute();
      QString const title = entry.fileName();
      if (IsDots(title))
        continue;
      TFileName const source(folder, title);
      // A link is an entry of its own: what it names lies outside this tree.
      bool const link = entry.isSymLink();
      // isDir and isFile look through a link at its target, so link is tested first. Otherwise a
      // link to a folder would be walked, and one that names nothing would be taken for a special
      // entry.
      if (!link && !entry.isDir() && !entry.isFile())
      {
        // Pipes, sockets and devices are neither copied nor deleted.
        remains = true;
        continue;
      }

      if (entry.isDir() && !link)
      {
        if (info)
        {
          // Returning true also keeps the folders above from being removed.
          if (info->IsStopFolder(source))
            return true;
          info->currentName = source;
          if (info->callback)
            info->callback(*info, info->userData);
        }
        if (recursive)
        {
          // The destination grows along with the source path. For deletions it is empty and must
          // stay so, not turn into a bare title.
          TFileName const subDestination =
              destination.IsEmpty() ? TFileName() : TFileName(destination, title);
          // Sub-folders are always passed as removable; the caller's removeFolder decides about
          // the top folder alone.
          if (ProcessFolder(operation, source, info, true, subDestination, true, patterns, patternsExclude,
                            readOnly, time))
            remains = true;
        }
        else
          remains = true;
        if (info)
        {
          // The nested call has set the name to entries further down, so it is put back before the
          // loop goes on.
          info->currentName = folder;
          if (info->cancel)
            return true;
        }
        continue;
      }

      // Here any file or link proves that the folder is not empty; none is touched, and the
      // patterns play no part.
      if (operation == EFolderRemoveEmpty)
      {
        remains = true;
        continue;
      }
      // Equality means "leave it". With "*.tmp" and patternsExclude false, "a.tmp" is handled and
      // "a.txt" left; with true it is the reverse. An empty list leaves everything when
      // patternsExclude is false and handles everything when it is true.
      if (MatchesAny(patterns, source.GetTitle(BWithExtension).c_str()) == patternsExclude)
      {
        remains = true;
        continue;
      }
      // The destination is made when the first entry is really to be copied, so folders without
      // such entries do not appear there.
      if (copies && !destinationMade)
      {
        EnsurePath(destination, ECanThrow);
        destinationMade = true;
      }

      bool failed = false;
      switch (operation)
      {
      case EFolderDelete:
      case EFolderDeleteFiles:
        if (link)
        {
          // Never through the link: its target is neither made writable nor removed.
          if (::unlink(Path(source).constData()) == 0)
            CallHookFor(source, EDeleted);
          else
            failed = true;
        }
        else if (!IsReadOnly(source) || readOnly == EDeleteReadOnlyToo)
        {
          if (IsReadOnly(source))
            SetReadOnly(source, false);
          // Delete reports by its result here, so that the choice between throwing and counting
          // the failure is made once, below, for links and files alike.
          failed = !Delete(source, ENoException, EDeleteReadOnlyToo);
        }
        else
          remains = true;
        if (failed)
        {
          // Fetched before anything else runs, since later calls could overwrite the error code.
          int const code = static_cast<int>(GetLastError());
          if (deletionThrows)
            ThrowFileError(TrFile(kDeleteText), static_cast<unsigned>(code));
          remains = true;
        }
        break;
      case EFolderCopy:
      case EFolderSync:
      {
        TFileName const target(destination, title);
        // isFile follows the link: one to a regular file takes the same way as a file, while one
        // to a folder or to nothing is recreated as a link.
        if (link && !entry.isFile())
          CopyLink(source, target);
        else if (operation == EFolderCopy)
          Copy(source, target, readOnly, ECanThrow);
        else
          CopyIfNewer(source, target, ECanThrow);
        break;
      }
      default:
        break;
      }
      if (info)
      {
        // Failed deletions are counted here too; entries that were skipped earlier are not.
        ++info->processedCount;
        if (failed)
          ++info->failedDeletionCount;
        info->currentName = source;
        if (info->callback)
          info->callback(*info, info->userData);
        info->currentName = folder;
        if (info->cancel)
          return true;
      }
    }

    bool const removes =
        operation == EFolderCount || operation == EFolderDelete || operation == EFolderRemoveEmpty;
    // Copying, synchronising and EFolderDeleteFiles end here and leave the folder in place,
    // whatever removeFolder says.
    if (!removes || !removeFolder)
      return remains;
    if (remains)
      return true;
    if (IsReadOnly(folder))
    {
      if (readOnly != EDeleteReadOnlyToo)
        return true;
      SetReadOnly(folder, false);
    }
    // rmdir takes only an empty folder, so an entry that appeared since the list was read makes it
    // fail instead of being lost.
    if (!QDir().rmdir(folder.qString()))
    {
      int const code = static_cast<int>(GetLastError());
      if (deletionThrows)
        ThrowFileError(TrFile(kDeleteText), static_cast<unsigned>(code));
      return true;
    }
    return false;
  }
  catch (TException const& e)
  {
    qCWarning(LogProcess()) << "Processing" << folder.qString()
                            << "ended:" << QString::fromUtf16(e.GetMessage());
  }
  catch (...)
  {
    qCWarning(LogProcess()) << "Processing" << folder.qString() << "ended by an error";
  }
  // What the error interrupted is still there.
  return true;
}

namespace
{
// Copying and synchronising differ only in what they do to each file.
bool CopyOrSyncFolder(TFile::EFolderOperation operation, TFileName const& src, TFolderProcessInfo* info,
                      bool intoSubfolder, TFileName const& dst, bool recursive, char16_t const* patterns,
                      bool patternsExclude, TFile::EDeleteReadOnly readOnly)
{
  TFileName const source = CleanFolder(src, true);
  TFileName destination = CleanFolder(dst, false);
  // With the sub-folder wanted, source "/data/src" and destination "/backup" give "/backup/src".
  if (intoSubfolder)
    destination = TFileName(destination, source.GetTitle(BWithExtension));
  // intoSubfolder also fills the removeFolder argument, which has no effect because neither
  // operation removes folders.
  return TFile::ProcessFolder(operation, source, info, intoSubfolder, destination, recursive,
                              PatternsFrom(patterns), patternsExclude, readOnly, nullptr);
}
} // namespace

bool TFile::CopyFolder(TFileName const& src, TFolderProcessInfo* info, bool intoSubfolder,
                       TFileName const& dst, bool recursive, char16_t const* patterns, bool patternsExclude,
                       EDeleteReadOnly readOnly)
{
  // The result is that of ProcessFolder: true means that something was left out, cancelled or
  // failed, not that the copy succeeded.
  return CopyOrSyncFolder(EFolderCopy, src, info, intoSubfolder, dst, recursive, patterns, patternsExclude,
                          readOnly);
}

bool TFile::SyncFolders(TFileName const& src, TFolderProcessInfo* info, bool intoSubfolder,
                        TFileName const& dst, bool recursive, char16_t const* patterns, bool patternsExclude,
                        EDeleteReadOnly readOnly)
{
  return CopyOrSyncFolder(EFolderSync, src, info, intoSubfolder, dst, recursive, patterns, patternsExclude,
                          readOnly);
}

bool TFile::DeleteFolder(TFileName const& folder, TFolderProcessInfo* info, bool removeFolder, bool recursive,
                         char16_t const* patterns, EDeleteReadOnly readOnly, bool removeFolders)
{
  TFileName const name = CleanFolder(folder, true);
  // A folder that does not exist gives false, the same answer as a complete deletion: nothing
  // remains.
  if (!IsFolder(name))
    return false;
  // The patterns say what to delete, so null, which gives an empty list, deletes no file. With
  // removeFolders false the emptied folders stay and do not count as remaining.
  return ProcessFolder(removeFolders ? EFolderDelete : EFolderDeleteFiles, name, info, removeFolder,
                       TFileName(), recursive, PatternsFrom(patterns), false, readOnly, nullptr);
}

bool TFile::DeleteEmptyFolders(TFileName const& folder, TFolderProcessInfo* info, bool removeFolder)
{
  // The negation turns "something remains" into success. Folders that hold only empty folders go
  // as well, since the deepest are removed first.
  return !ProcessFolder(EFolderRemoveEmpty, folder, info, removeFolder, TFileName(), true,
                        TVector<TString<char16_t>>(), false, EDeleteReadOnlyToo, nullptr);
}

// Traversal

bool TFile::TraverseFolder(TFileSearchPattern const& pattern, TFoundFileCallback report, void* reportData,
                           TUpdateSearchPatternCallback update, void* updateData, TFileTime const& date,
                           int* counter, TFileSearchPattern const* basePattern)
{
  if (pattern.singleFile)
  {
    // A single file is reported without asking the updater and without date or name checks, and it
    // is not counted. If it has vanished, the walk just continues.
    QFileInfo const file(pattern.folder.qString());
    if (!file.exists())
      return true;
    return report(pattern.folder, EFoundFile, file, reportData) != EFoundStop;
  }

  bool replaced = false;
  TFileSearchPattern newPattern;
  TVector<TString<char16_t>> includeNames;
  TVector<TString<char16_t>> excludeNames;
  TString<char16_t> alwaysReport;
  // The updater is asked before the folder is reported, because its answer may change which folder
  // is walked.
  TUpdateSearchPatternCallback const updater = update ? update : &ReadFolderDescription;
  TFileSearchPattern folderPattern;
  switch (updater(updateData, &pattern, replaced, newPattern, includeNames, excludeNames, alwaysReport,
                  basePattern))
  {
  case EUpdateSkipFolder:
    return true;
  case EUpdateStop:
    return false;
  case EUpdateKeepFlags:
    folderPattern = newPattern;
    // The new pattern brings folder, lists and date, but recursion and the tag file flag stay with
    // the walk. So a "<!>" in a description does not switch recursion on.
    folderPattern.recursive = pattern.recursive;
    folderPattern.includeTagFile = pattern.includeTagFile;
    break;
  case EUpdateUseNew:
    folderPattern = newPattern;
    break;
  default:
    folderPattern = pattern;
    break;
  }
  TFileSearchPattern const& active = folderPattern;

  TFileName folderName(active.folder);
  if (folderName.IsOnlyDrive())
    folderName.EnsureEndSeparator();
  QFileInfo const folderInfo(folderName.qString());
  // A folder answered with EFoundStop or EFoundSkipFolder gets no leave report. EFoundNoSubFolders
  // is remembered in answer: the files are still reported, but no sub-folder is entered.
  EFoundFileResult const answer = report(folderName, EFoundFolderEnter, folderInfo, reportData);
  if (answer == EFoundStop)
    return false;
  if (answer == EFoundSkipFolder)
    return true;

  uint64_t const ownDate = active.newerThan.Get64();
  // The pattern's own date wins even if it is the earlier one; the date argument only fills in for
  // 0, and with both at 0 there is no limit.
  uint64_t const limit = ownDate != 0 ? ownDate : date.Get64();
  bool stopped = false;
  for (QFileInfo entry : EntriesOf(active.folder))
  {
    entry.makeAbsolute();
    QString const title = entry.fileName();
    if (IsDots(title))
      continue;
    TFileName const full(active.folder, title);
    TString<char16_t> const name = full.GetTitle(BWithExtension);
    if (!entry.isDir())
    {
      // Counts the entries looked at, not those reported, as it comes before the date and name
      // checks. The atomic addition allows other threads to use the counter meanwhile; relaxed
      // order is enough for a mere count.
      if (counter)
        __atomic_fetch_add(counter, 1, __ATOMIC_RELAXED);
      // This comes before the test for the always reported name, so that file too is held back
      // when it is not newer than the limit.
      if (limit != 0 && LocalModificationTime(entry) <= limit)
        continue;
      bool taken;
      if (alwaysReport.HasStuff() && Stricmp(alwaysReport.c_str(), name.c_str()) == 0)
        taken = true;
      else
      {
        // Exclusion wins over inclusion: with include "*.txt" and exclude "a*", "b.txt" is
        // reported and "a.txt" is not.
        taken = EqualsAny(includeNames, name.c_str()) || MatchesAny(active.includePatterns, name.c_str());
        if (taken &&
            (EqualsAny(excludeNames, name.c_str()) || MatchesAny(active.excludePatterns, name.c_str())))
          taken = false;
      }
      if (taken && report(full, EFoundFile, entry, reportData) == EFoundStop)
      {
        stopped = true;
        break;
      }
      continue;
    }
    // A link to a folder is not followed: the walk stays inside the tree it was given.
    if (entry.isSymLink() || !active.recursive || answer == EFoundNoSubFolders ||
        MatchesAny(active.excludeFolderPatterns, name.c_str()))
      continue;
    // The nested call asks the updater again, so a sub-folder can have its own description even
    // when it inherits this one.
    TFileSearchPattern const subPattern(replaced ? active : pattern, full);
    if (!TraverseFolder(subPattern, report, reportData, update, updateData, date, counter, basePattern))
    {
      // A false result travels up through all levels and ends the whole walk of this pattern.
      stopped = true;
      break;
    }
  }
  // The report stands before the test of stopped, so a folder whose files were walked gets its
  // leave report even after a stop. An answer other than EFoundContinue ends the walk here as
  // well.
  return report(folderName, EFoundFolderLeave, folderInfo, reportData) == EFoundContinue && !stopped;
}

void TFile::TraverseDirectories(TMultiFileSearchPattern const& patterns, TFoundFileCallback report,
                                void* reportData, TUpdateSearchPatternCallback update, void* updateData,
                                TFileTime const& date, int* counter, TFileSearchPattern const* basePattern)
{
  // The result is not used: a stop ends the walk of one pattern, and the next one still starts.
  for (TFileSearchPattern const& pattern : patterns)
    TraverseFolder(pattern, report, reportData, update, updateData, date, counter, basePattern);
}

void TFile::TraverseDirectories(TFileNameList const& folders, TFoundFileCallback report, void* reportData,
                                TUpdateSearchPatternCallback update, void* updateData, TFileTime const& date,
                                int* counter, TFileSearchPattern const* basePattern)
{
  for (TFileName const* folder = folders.GetHead(); folder; folder = TFileNameList::GetNext(folder))
  {
    TFileSearchPattern pattern;
    pattern.folder = *folder;
    // This pattern does not go through Parse, which would supply "*.*" itself; with an empty
    // include list no file would match by pattern.
    pattern.includePatterns.Append(TString<char16_t>(u"*.*"));
    pattern.recursive = true;
    TraverseFolder(pattern, report, reportData, update, updateData, date, counter, basePattern);
  }
}
