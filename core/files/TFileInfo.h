// TFileInfo: one file or folder found on disk (name, attributes, three file times, size), linkable
// into the core lists and hash maps, sortable by several keys and printable as one line of a file
// listing. Times are UTC file times (100 ns since 1601); reading never throws. A value: one thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TObject.h"
#include "core/text/TString.h"

#include <cstdint>

#pragma GCC visibility push(default)

class QFileInfo;

class TFileInfo : public THashableElement
{
public:
  enum : uint32_t
  {
    kReadOnly = 0x01, // not writable
    kHidden = 0x02,
    kFolder = 0x10
  };
  // Compare keys.
  enum : long
  {
    ESortByTitle = 0,
    ESortByName = 1,
    ESortBySize = 2,
    ESortByDate = 3,
    ESortByAttributes = 4
  };

  TFileInfo() = default;
  TFileInfo(TFileName const& name, QFileInfo const& info);
  // The name is the folder joined with the UTF-8 name.
  TFileInfo(TFileName const& folder, char const* name, QFileInfo const& info);
  // Attributes 0 or kFolder, times and size 0; readNow reads them from the disk.
  TFileInfo(TFileName const& name, bool isFile, bool readNow);
  TFileInfo(TFileInfo const& other) = default;
  TFileInfo& operator=(TFileInfo const& other) = default;
  ~TFileInfo() override;

  // Reads attributes, times and size of the named file again; a missing file gives zero times and size.
  void Reset();

  bool IsFolder() const { return (attributes & kFolder) != 0; }

  // Folders before files whatever the key; equal keys fall back to the full name, ignoring case.
  int Compare(TObject const& other, long key) const override;
  TObject* CreateClone(void* context) const override;
  // That of the name.
  uint32_t GetHashedValue() const override;

  // "%Y-%m-%d %H:%M:%S" in local time.
  TString<char16_t> GetDateAsString() const;
  // Right-aligned in width characters; 0: unpadded.
  TString<char16_t> GetSizeAsString(int width) const;
  // [date ][size in 10 ][h/- r/- TAB]name, the name as its title, relative to base, or in full.
  TString<char16_t> AsString(bool relative, TFileName const& base, bool titleOnly, bool withDate,
                             bool withSize, bool withAttributes) const;

  TFileName name;
  uint32_t attributes = 0;
  uint64_t creationTime = 0;
  uint64_t lastReadTime = 0;
  uint64_t lastWriteTime = 0;
  int64_t size = 0;

private:
  void ReadFrom(QFileInfo const& info);
};

#pragma GCC visibility pop
