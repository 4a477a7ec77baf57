/*
 * Describes one file or folder by copying what QFileInfo reports into plain fields. Constructors
 * given a QFileInfo read at once, the one with flags only on request, and Reset reads again; all
 * of them go through ReadFrom. Sorting and printing use the stored times, size and attributes, so
 * they show the state of the last read.
 */
#include "core/files/TFileInfo.h"

#include "core/files/CStringRoutines.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TTime.h"

#include <QDateTime>
#include <QFileInfo>

namespace
{
// An invalid time becomes 0, the same value as a time that was not read.
uint64_t FileTimeOf(QDateTime const& time)
{
  return time.isValid() ? FileTimeFromQDateTime(time) : 0;
}

// Compares instead of subtracting, because the difference of two 64-bit sizes or times may not fit
// the int result.
template<class T> int Order(T a, T b)
{
  return a < b ? -1 : (b < a ? 1 : 0);
}
} // namespace

TFileInfo::TFileInfo(TFileName const& name, QFileInfo const& info) : name(name)
{
  ReadFrom(info);
}

TFileInfo::TFileInfo(TFileName const& folder, char const* name, QFileInfo const& info)
    : name(folder, TString<char16_t>(name ? name : ""))
{
  ReadFrom(info);
}

TFileInfo::TFileInfo(TFileName const& name, bool isFile, bool readNow)
    : name(name), attributes(isFile ? 0u : static_cast<uint32_t>(kFolder))
{
  if (readNow)
    Reset();
}

TFileInfo::~TFileInfo() = default;

void TFileInfo::Reset()
{
  ReadFrom(QFileInfo(name.qString()));
}

void TFileInfo::ReadFrom(QFileInfo const& info)
{
  creationTime = lastReadTime = lastWriteTime = 0;
  size = 0;
  // A missing item returns before the attributes are touched, so an entry created as a folder
  // still counts and sorts as one.
  if (!info.exists())
    return;
  attributes = 0;
  if (info.isDir())
    attributes |= kFolder;
  if (info.isHidden())
    attributes |= kHidden;
  if (!info.isWritable())
    attributes |= kReadOnly;
  // Not every file system keeps a birth time; the status change is the nearest it has.
  QDateTime const born = info.birthTime();
  creationTime = FileTimeOf(born.isValid() ? born : info.metadataChangeTime());
  lastReadTime = FileTimeOf(info.lastRead());
  lastWriteTime = FileTimeOf(info.lastModified());
  size = info.size();
}

int TFileInfo::Compare(TObject const& other, long key) const
{
  // The cast is unchecked: other must be a TFileInfo.
  TFileInfo const& that = static_cast<TFileInfo const&>(other);
  if (IsFolder() != that.IsFolder())
    return IsFolder() ? -1 : 1;
  int result = 0;
  // ESortByName has no case of its own; it leaves result at 0 and so reaches the name comparison
  // at the end.
  switch (key)
  {
  case ESortByTitle:
    result = Stricmp(name.GetTitle(BWithExtension).c_str(), that.name.GetTitle(BWithExtension).c_str());
    break;
  case ESortBySize:
    result = Order(size, that.size);
    break;
  case ESortByDate:
    result = Order(lastWriteTime, that.lastWriteTime);
    break;
  case ESortByAttributes:
    result = static_cast<int>(attributes) - static_cast<int>(that.attributes);
    break;
  default:
    break;
  }
  return result != 0 ? result : Stricmp(name.c_str(), that.name.c_str());
}

TObject* TFileInfo::CreateClone(void*) const
{
  return new TFileInfo(*this);
}

uint32_t TFileInfo::GetHashedValue() const
{
  return name.GetHashedValue();
}

TString<char16_t> TFileInfo::GetDateAsString() const
{
  // The 64-bit time is split into its low and high 32 bits, low half first.
  _FILETIME const time{static_cast<uint32_t>(lastWriteTime), static_cast<uint32_t>(lastWriteTime >> 32)};
  return TTime(time, -1).ToString("%Y-%m-%d %H:%M:%S");
}

TString<char16_t> TFileInfo::GetSizeAsString(int width) const
{
  TString<char16_t> text(static_cast<long long>(size));
  // Size 1234 in width 10 gets six leading spaces; a number wider than the column is not cut.
  if (width > text.GetLength())
    text.Prepend(u' ', static_cast<unsigned>(width - text.GetLength()));
  return text;
}

TString<char16_t> TFileInfo::AsString(bool relative, TFileName const& base, bool titleOnly, bool withDate,
                                      bool withSize, bool withAttributes) const
{
  TString<char16_t> line;
  if (withDate)
  {
    line.Append(GetDateAsString());
    line.Append(u' ');
  }
  if (withSize)
  {
    line.Append(GetSizeAsString(10));
    line.Append(u' ');
  }
  // A hidden, writable file prints "h-" and a tab; the folder flag has no column.
  if (withAttributes)
  {
    line.Append((attributes & kHidden) ? u'h' : u'-');
    line.Append((attributes & kReadOnly) ? u'r' : u'-');
    line.Append(u'\t');
  }
  if (titleOnly)
    line.Append(name.GetTitle(BWithExtension));
  else if (relative)
  {
    // Works on a copy, since MakeRelativeTo changes the object it is called on.
    TFileName shown(name);
    shown.MakeRelativeTo(base);
    line.Append(shown);
  }
  else
    line.Append(name);
  return line;
}
