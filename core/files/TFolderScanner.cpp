/*
 * Walks folders depth first and passes on the files whose titles match a pattern. Run sends the
 * list folders one by one through ScanListFolder to ScanOneFolder, which lists a folder, deals
 * with its files, queues its subfolders and then calls itself for them. Patterns, settings and
 * counters are members shared by all levels of that recursion; setters must follow Reset or Init,
 * which clear most settings. A false from ScanOneFolder unwinds the recursion, after which Run
 * goes on with the next list folder.
 */
#include "core/files/TFolderScanner.h"

#include "core/files/CStringRoutines.h"
#include "core/files/TFileSearchPattern.h"
#include "core/runtime/TTime.h"
#include "core/runtime/TVector.h"

#include <QDateTime>
#include <QDir>

namespace
{
char16_t const kSeparators[] = u",;|";

// A subfolder still to visit, with the entry folder-listing mode made for it.
class TFoundFileName : public TListElement
{
public:
  TFoundFileName(TFileName const& name, TFoundFile* found) : name(name), found(found) {}

  TFileName name;
  // Points to an entry owned by m_foundFiles; null outside folder-listing mode.
  TFoundFile* found;
};

TVector<TString<char16_t>> Split(char16_t const* text)
{
  TVector<TString<char16_t>> pieces;
  if (text)
    ExplodeString(pieces, text, kSeparators, true, false);
  return pieces;
}

bool HasSeparator(char16_t const* text)
{
  for (; *text; ++text)
  {
    if (Gwcschr(kSeparators, *text))
      return true;
  }
  return false;
}

template<class T> int Order(T a, T b)
{
  // Compared, not subtracted: the difference of two 64-bit sizes may not fit an int. Sizes 5 and 9
  // give -1.
  return a < b ? -1 : (b < a ? 1 : 0);
}

// Restores a value when the scope ends, also through an exception.
template<class T> class TRestore
{
public:
  TRestore(T& value, T saved) : m_value(value), m_saved(saved) {}
  ~TRestore() { m_value = m_saved; }
  TRestore(TRestore const&) = delete;
  TRestore& operator=(TRestore const&) = delete;

private:
  T& m_value;
  T m_saved;
};
} // namespace

// TFoundFile

int TFoundFile::Compare(TObject const& other, long mode) const
{
  TFoundFile const& that = static_cast<TFoundFile const&>(other);
  bool const folder = info.isDir();
  if (folder != that.info.isDir())
    return folder ? -1 : 1;
  switch (mode)
  {
  case 1:
    return Stricmp(name.GetTitle(BWithExtension).c_str(), that.name.GetTitle(BWithExtension).c_str());
  case 2:
    return Order(info.size(), that.info.size());
  case 3:
    return ::Compare(info.lastModified(), that.info.lastModified());
  default:
    return Stricmp(name.c_str(), that.name.c_str());
  }
}

bool TFoundFile::IsDots() const
{
  return info.isDir() && info.fileName().startsWith(QLatin1Char('.'));
}

// TFolderScanner

TFolderScanner::TFolderScanner() : m_foundFiles(EAutoDeleteItems), m_patterns(EAutoDeleteItems) {}

TFolderScanner::TFolderScanner(TFileName const& folder, char16_t const* patterns, bool collect,
                               bool recursive)
    : TFolderScanner()
{
  Reset(folder, patterns, collect, recursive);
}

TFolderScanner::TFolderScanner(TFileNameList const& folders, char16_t const* patterns, bool collect,
                               bool recursive)
    : TFolderScanner()
{
  Reset(folders, patterns, collect, recursive);
}

TFolderScanner::~TFolderScanner() = default;

bool TFolderScanner::OnFile(TFileName const&, QFileInfo const*, unsigned)
{
  return true;
}

void TFolderScanner::ClearRunState()
{
  m_totalSize = 0;
  m_acceptedCount = 0;
  m_callCounter = 0;
  m_depth = 0;
  m_cursor = nullptr;
  m_bundlesAsFiles = false;
  m_folderListing = false;
  m_foldersIntoMap = false;
  m_skipHidden = false;
  m_depthAsValue = false;
  m_followFolderLinks = true;
  m_fileInfos = nullptr;
}

void TFolderScanner::Reset(TFileName const& folder, char16_t const* patterns, bool collect, bool recursive)
{
  ClearRunState();
  if (m_foundNames)
    m_foundNames->DeleteAll();
  m_folders.DeleteAll();
  m_folders.Append(new TFileName(folder));
  m_collect = collect;
  m_recursive = recursive;
  m_foundFiles.DeleteAll();
  if (patterns)
  {
    ClearFileTypes();
    AddFileType(patterns);
  }
}

void TFolderScanner::Reset(TFileNameList const& folders, char16_t const* patterns, bool collect,
                           bool recursive)
{
  ClearRunState();
  if (m_foundNames)
    m_foundNames->DeleteAll();
  // A copy first: folders may be this scanner's own list.
  TFileNameList const copy(folders);
  m_folders = copy;
  m_collect = collect;
  m_recursive = recursive;
  m_foundFiles.DeleteAll();
  ClearFileTypes();
  if (patterns)
    AddFileType(patterns);
}

void TFolderScanner::Init(bool forgetFoundList)
{
  ClearRunState();
  m_collect = false;
  m_recursive = false;
  if (forgetFoundList)
    m_foundNames = nullptr;
  else if (m_foundNames)
    m_foundNames->DeleteAll();
}

void TFolderScanner::AddFileType(char16_t const* patterns)
{
  if (!patterns)
    return;
  // Text without a separator is taken as it stands, neither trimmed nor dropped when empty, while
  // "*.wav, *.aif" becomes "*.wav" and "*.aif".
  if (!HasSeparator(patterns))
  {
    // The explicit TString picks the overload that never splits; the bare pointer would call this
    // method again.
    AddFileType(TString<char16_t>(patterns));
    return;
  }
  for (TString<char16_t> const& piece : Split(patterns))
    AddFileType(piece);
}

void TFolderScanner::AddFileType(TString<char16_t> const& pattern)
{
  m_patterns.Append(new LString<char16_t>(pattern));
}

void TFolderScanner::AddFileType(char const* pattern)
{
  if (pattern)
    AddFileType(TString<char16_t>(pattern));
}

void TFolderScanner::AddFileTypes(TFlexList<LString<char16_t>> const& patterns)
{
  for (LString<char16_t> const* pattern : patterns)
    AddFileType(pattern->m_string);
}

void TFolderScanner::ScanListFolder(TFileName const& entry)
{
  if (!m_patterns.IsEmpty())
  {
    ScanOneFolder(entry.c_str(), u"*.*", nullptr);
    return;
  }
  // The entry carries its patterns: "/x/*.wav,*.aif".
  TVector<TString<char16_t>> const pieces = Split(entry.c_str());
  if (pieces.GetCount() == 0)
    return;
  TFileName const first(pieces[0]);
  TString<char16_t> const title = first.GetTitle(BWithExtension);
  if (title.IsEmpty())
    return;
  // Clears the patterns on every way out, also through an exception. Left in place, they would
  // make the test at the top take the next list entry for a plain folder and search it with this
  // entry's patterns.
  struct TClearPatterns
  {
    TFolderScanner& scanner;
    ~TClearPatterns() { scanner.ClearFileTypes(); }
  } const clear{*this};
  AddFileType(title);
  for (int i = 1; i < pieces.GetCount(); ++i)
    AddFileType(pieces[i]);
  bool const literal = pieces.GetCount() == 1 && title.FindFirstOf(u"*?") < 0;
  ScanOneFolder(first.GetPath().c_str(), literal ? title.c_str() : u"*.*", nullptr);
}

// Size total, accepted count and found files are not cleared here, so a second Run without Reset
// adds to those of the first.
void TFolderScanner::Run()
{
  OnRunStart();
  m_callCounter = 0;
  for (TFileName const* folder = m_folders.GetHead(); folder; folder = TFileNameList::GetNext(folder))
    ScanListFolder(*folder);
  // Ends the walk, not the OnFile calls: with collect these follow below, and in folder-listing
  // mode they include the subfolders.
  OnRunEnd();
  if (!m_collect)
    return;
  for (TFoundFile const* file = m_foundFiles.GetHead(); file; file = TFlexList<TFoundFile>::GetNext(file))
  {
    if (!OnFile(file->name, &file->info, m_callCounter++))
      break;
  }
}

// With subfolderSeen null this is a full scan. Otherwise it is a probe that passes over files and
// returns true at the first subfolder it may enter, with the flag set.
bool TFolderScanner::ScanOneFolder(char16_t const* folder, char16_t const* pattern, bool* subfolderSeen)
{
  if (subfolderSeen)
    *subfolderSeen = false;
  if (!folder || !*folder)
    return false;
  // Every return below puts the depth back, so siblings count alike: 1 in a list folder, 2 in its
  // subfolders, 0 again after the run.
  TRestore<int32_t> const depth(m_depth, m_depth);
  ++m_depth;

  TFileName name(folder);
  OnEnterFolder(name);
  name.EnsureEndSeparator();

  // The listing is complete before the first entry is handled, so a callback that adds or deletes
  // files does not disturb the loop.
  QFileInfoList const entries =
      QDir(name.qString())
          .entryInfoList(QDir::Dirs | QDir::Files | QDir::Drives | QDir::Hidden, QDir::NoSort);
  TFlexList<TFoundFileName> subfolders(EAutoDeleteItems);
  TVector<TString<char16_t>> patterns;
  for (LString<char16_t> const* p : m_patterns)
    patterns.Append(p->m_string);
  int const patternCount = patterns.GetCount();
  int last = 0;
  for (QFileInfo entry : entries)
  {
    entry.makeAbsolute();
    QString const title = entry.fileName();
    bool const fileLike = !entry.isDir() || (m_bundlesAsFiles && entry.isBundle());
    if (fileLike)
    {
      if (!subfolderSeen && !(m_skipHidden && entry.isHidden()))
      {
        TString<char16_t> const fileTitle = WStr(title);
        TFileName file(name, fileTitle);
        bool matched = false;
        for (int i = 0; i < patternCount && !matched; ++i)
        {
          // Starts with the pattern that matched last, since neighbouring files often share a
          // type: with three patterns and last 2 the order is 2, 0, 1. Without patterns the loop
          // does not run, so nothing is divided by zero and no file matches.
          int const index = (last + i) % patternCount;
          if (MatchFileName(patterns[index].c_str(), fileTitle.c_str()))
          {
            matched = true;
            last = index;
          }
        }
        if (matched && m_depthAsValue)
          file.m_value = m_depth;
        if (matched && AcceptFile(file, &entry))
        {
          m_totalSize += static_cast<uint64_t>(entry.size());
          ++m_acceptedCount;
          if (m_fileInfos)
            m_fileInfos->Add(new TFileInfo(file, entry));
          // The map above takes the file in addition to one receiver here: the name list goes
          // before the found-file list, and OnFile is called when neither is in use.
          if (m_foundNames)
            m_foundNames->Append(new TFileName(file));
          else if (m_collect)
            m_foundFiles.Append(new TFoundFile(file, entry));
          else if (!OnFile(file, &entry, m_callCounter++))
            return false;
        }
        else if (m_rejectedNames)
        {
          // Takes files without a matching pattern as well as those AcceptFile refused; skipped
          // hidden files do not get here.
          m_rejectedNames->Append(new TFileName(name, fileTitle));
        }
      }
    }
    else if (!title.startsWith(QLatin1Char('.')) && !(m_skipHidden && entry.isHidden()) &&
             (m_followFolderLinks || !entry.isSymLink()))
    {
      // Names with a leading dot never get here, whatever m_skipHidden says. This also keeps out
      // "." and "..", which would send the recursion round in circles.
      TFileName const sub(name, title);
      if (m_foldersIntoMap && m_fileInfos)
        m_fileInfos->Add(new TFileInfo(sub, entry));
      if (subfolderSeen)
      {
        *subfolderSeen = true;
        return true;
      }
      TFoundFile* found = nullptr;
      if (m_folderListing)
        found = m_foundFiles.Append(new TFoundFile(sub, entry));
      subfolders.Append(new TFoundFileName(sub, found));
    }
    if (ShouldStop())
      return false;
  }

  // Listing mode goes one level down even without recursion, to probe the subfolders, and no
  // further even with it.
  if (!m_recursive && !m_folderListing && !m_foldersIntoMap)
    return true;
  for (TFoundFileName const* sub : subfolders)
  {
    if (ShouldStop())
      return false;
    bool seen = false;
    if (!ScanOneFolder(sub->name.c_str(), pattern, m_folderListing ? &seen : nullptr))
      return false;
    if (seen && sub->found)
      sub->found->hasSubfolders = true;
  }
  return true;
}

TString<char> TFolderScanner::GetFirst()
{
  m_cursor = m_foundFiles.GetHead();
  return GetNext();
}

TString<char> TFolderScanner::GetNext()
{
  if (!m_cursor)
    return TString<char>();
  TString<char> text(m_cursor->name.c_str());
  m_cursor = TFlexList<TFoundFile>::GetNext(m_cursor);
  return text;
}

// TFileScannerForExistence

bool TFileScannerForExistence::OnFile(TFileName const&, QFileInfo const*, unsigned)
{
  found = true;
  return false;
}

// Functions

int FindFiles(TFileNameList& names, TFileName const& folder, bool recursive, char16_t const* patterns)
{
  TFolderScanner scanner(folder, nullptr, false, recursive);
  // Split trims even a single pattern, which AddFileType would take as it stands. If no piece
  // results, Run reads the last part of folder as the pattern.
  for (TString<char16_t> const& piece : Split(patterns))
    scanner.AddFileType(piece);
  // Reset empties an attached list, so the list is attached after construction and names already
  // in it stay.
  scanner.SetFoundNameList(&names);
  scanner.Run();
  return names.GetCount();
}

int FindFiles(TFlexHashMap<TFileInfo>& infos, TFileName const& folder, bool recursive,
              char16_t const* patterns, bool withFolders, TFileNameList* rejected)
{
  TFolderScanner scanner(folder, nullptr, false, recursive);
  for (TString<char16_t> const& piece : Split(patterns))
    scanner.AddFileType(piece);
  scanner.SetFileInfoMap(&infos);
  scanner.SetFoldersIntoMap(withFolders);
  if (rejected)
    scanner.SetRejectedNameList(rejected);
  scanner.Run();
  return infos.GetCount();
}

bool ExistAnyFileInside(TFileName const& folder, char16_t const* patterns, bool recursive)
{
  // Collect stays off, since OnFile would otherwise be called only after a complete walk.
  TFileScannerForExistence scanner(folder, patterns, false, recursive);
  scanner.Run();
  return scanner.found;
}

QStringList FindSubFolderNames(TFileName const& folder)
{
  QStringList names = QDir(folder.qString()).entryList(QStringList(), QDir::AllDirs, QDir::NoSort);
  // QDir reports "." and ".." among the folders, though they are not subfolders.
  names.removeAll(QStringLiteral("."));
  names.removeAll(QStringLiteral(".."));
  return names;
}
