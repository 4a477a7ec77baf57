#include "core/files/FileListing.h"

#include "core/files/TFile.h"
#include "core/files/TFileSearchPattern.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace
{
struct TListing
{
  int flags = 0;
  // Empty: folder lines keep their full names.
  TFileName base;
  TVector<TString<char16_t>>* lines = nullptr;
  TFlexList<TFileInfo>* list = nullptr;
  TFlexHashMap<TFileInfo>* map = nullptr;
  TFoundFileCallback filter = nullptr;
  void* filterData = nullptr;
  // The records of every folder being walked, innermost last.
  std::vector<std::unique_ptr<TFlexList<TFileInfo>>> folders;
};

void Emit(TListing& listing, TFlexList<TFileInfo> const& records)
{
  if (listing.map)
  {
    for (TFileInfo const* record : records)
      listing.map->Add(new TFileInfo(*record));
  }
  if (listing.list)
  {
    for (TFileInfo const* record : records)
      listing.list->Append(static_cast<TFileInfo*>(record->CreateClone(nullptr)));
  }
  if (!listing.lines)
    return;
  bool const flat = (listing.flags & EFileListFlat) != 0;
  if (!flat)
  {
    TFileName folder = records.GetHead()->name.GetPath();
    if (listing.base.HasStuff())
      folder.MakeRelativeTo(listing.base);
    listing.lines->Append(folder);
  }
  for (TFileInfo const* record : records)
  {
    TString<char16_t> line = record->AsString(
        !flat, listing.base, !flat, (listing.flags & EFileListWithDate) != 0,
        (listing.flags & EFileListWithSize) != 0, (listing.flags & EFileListWithAttributes) != 0);
    if (!flat)
      line.Prepend(u'\t');
    listing.lines->Append(line);
  }
}

EFoundFileResult OnFound(TFileName const& name, EFoundFileType type, QFileInfo const& info, void* data)
{
  TListing& listing = *static_cast<TListing*>(data);
  bool const taken = !listing.filter || listing.filter(name, type, info, listing.filterData) != EFoundStop;
  switch (type)
  {
  case EFoundFolderEnter:
  {
    listing.folders.emplace_back(new TFlexList<TFileInfo>(EAutoDeleteItems));
    listing.folders.back()->SetCompareContext(
        (listing.flags & EFileListSortByName) ? TFileInfo::ESortByName : TFileInfo::ESortByTitle);
    if (listing.flags & EFileListFolderRecords)
    {
      if (listing.list)
        listing.list->Append(new TFileInfo(name, info));
      if (listing.map)
        listing.map->Add(new TFileInfo(name, info));
    }
    break;
  }
  case EFoundFile:
    if (taken && !listing.folders.empty())
      listing.folders.back()->InsertInSortedList(new TFileInfo(name, info));
    break;
  case EFoundFolderLeave:
    if (listing.folders.empty())
      break;
    if (!listing.folders.back()->IsEmpty())
      Emit(listing, *listing.folders.back());
    listing.folders.pop_back();
    break;
  }
  return EFoundContinue;
}

void List(TListing& listing, TFileName const& folder, TBackupInfoFile* info, TTime const& limit,
          TFileSearchPattern const* base)
{
  TTime none;
  none.m_time = 0;
  // Every file is left out until a folder's description file says otherwise.
  TString<char16_t> const text = BuildFileSearchPatternAsString(
      folder, (listing.flags & EFileListRecursive) != 0, nullptr, u"*.*", none);
  TMultiFileSearchPattern patterns(text.c_str(), nullptr);
  patterns.ForceIncludeTagFile((listing.flags & EFileListTagFiles) != 0);
  if (listing.flags & EFileListRelativeToFolder)
    listing.base = folder;
  else if (listing.flags & EFileListRelativeToParent)
    listing.base = folder.GetPath();
  TFileTime const date(limit);
  for (TFileSearchPattern const& pattern : patterns)
    TFile::TraverseFolder(pattern, &OnFound, &listing, nullptr, info, date, nullptr, base);
}
} // namespace

void GetFileList(TFileName const& folder, TBackupInfoFile* info, int flags, TTime limit,
                 TVector<TString<char16_t>>& lines, TFoundFileCallback filter, void* filterData,
                 TFileSearchPattern const* base)
{
  TListing listing;
  listing.flags = flags;
  listing.lines = &lines;
  listing.filter = filter;
  listing.filterData = filterData;
  List(listing, folder, info, limit, base);
}

void GetFileList(TFileName const& folder, TBackupInfoFile* info, int flags, TTime limit,
                 TFlexList<TFileInfo>& records, TFoundFileCallback filter, void* filterData,
                 TFileSearchPattern const* base)
{
  TListing listing;
  listing.flags = flags;
  listing.list = &records;
  listing.filter = filter;
  listing.filterData = filterData;
  List(listing, folder, info, limit, base);
}

void GetFileList(TFileName const& folder, TBackupInfoFile* info, int flags, TTime limit,
                 TFlexHashMap<TFileInfo>& records, TFoundFileCallback filter, void* filterData,
                 TFileSearchPattern const* base)
{
  TListing listing;
  listing.flags = flags;
  listing.map = &records;
  listing.filter = filter;
  listing.filterData = filterData;
  List(listing, folder, info, limit, base);
}
