// The links of a montage's clips to their media: a file record (a file that is not open), the media
// reference a clip holds (an open media or a placeholder it owns) and one counted entry of the
// montage's media file list, with its stored form. Main thread only; the uid counter is atomic.
#pragma once

#include "core/files/TFileName.h"
#include "source/documents/base/TSamplePattern.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class TAbstractMedia;
class TTaggedInputStream;
class TTaggedOutputStream;

// A file that is not open: its name and the sample format it is expected to have.
struct TMediaFileSpec
{
  TFileName m_fileName;
  TSamplePattern m_pattern;
};

// The largest media uid, clip id or group id taken from a file; larger ones (and 0 or negative ones)
// would let the counters overflow into "none" and repeat.
constexpr int32_t kMaxStoredId = 1 << 30;
inline bool IsAcceptableStoredId(int64_t id)
{
  return id >= 1 && id <= kMaxStoredId;
}

// The next media uid of the process (atomic increment of one counter).
int32_t NewMediaUid();
// Raises the counter to at least the uid read, so that new uids never repeat a saved one; a uid
// outside 1 .. kMaxStoredId is refused (false) and leaves the counter.
bool RaiseMediaUidCounter(int32_t uid);

class TMediaReference
{
public:
  // A placeholder media, no file record, uid 0.
  TMediaReference();
  // A new uid when the media is open or a file record is given, else 0.
  TMediaReference(TAbstractMedia* media, TMediaFileSpec const* fileRecord);
  explicit TMediaReference(TAbstractMedia* media);
  TMediaReference(TMediaReference const& other);
  TMediaReference& operator=(TMediaReference const& other);
  ~TMediaReference();

  // An open media is taken with its media type; none or a media that is not open gives a placeholder.
  void SetMedia(TAbstractMedia* media);
  // Deletes a placeholder media and the file record; a new placeholder takes the media's place.
  void Release();
  bool IsSameFile(TMediaReference const& other) const;
  bool IsPlaceholderName() const;
  bool HasSource() const;
  bool IsMediaOpen() const;
  void SetFileSpec(TMediaFileSpec const* fileRecord);
  void SetFileSpec(TFileName const& name, TSamplePattern const& pattern);
  TMediaFileSpec const* GetFileSpec() const { return m_fileRecord.get(); }
  // The file record's name; the null name without one.
  TFileName GetFileName() const;
  // Renames the file record's file; nothing without one.
  void SetFileName(QString const& name);
  TAbstractMedia* GetMedia() const { return m_media; }

  int32_t m_mediaType = 0;
  int32_t m_uid = 0;

private:
  void MakePlaceholder();

  TAbstractMedia* m_media = nullptr;
  std::unique_ptr<TAbstractMedia> m_placeholder;
  std::unique_ptr<TMediaFileSpec> m_fileRecord;
};

// Whether a file record's name names a file the montage keeps in its own folder: "{...}".
bool IsPlaceholderFileName(TFileName const& name);

// The names of a stored entry: the absolute and relative forms of a file and of the second file of
// a two-file document.
struct TMediaFileNames
{
  TFileName first;
  TFileName second;
  TFileName firstRelative;
  TFileName secondRelative;
};
// Splits a compact file name at "|": four or more parts are both absolute names and both relative
// ones, two or three the absolute and the relative name.
TMediaFileNames SplitCompactFileName(QString const& compact);

// What reading an entry needs of the montage being opened.
struct TMediaReadContext
{
  // The montage was written on the other platform: names carry Windows separators.
  bool windowsNames = false;
  bool nonInteractive = true;
  // Set when what was read differs from the file (a file located elsewhere, media dropped).
  bool changed = false;
  // Finds and opens the file of a stored entry (media type, names, expected format); none when it
  // is missing. Without it nothing is opened.
  std::function<TAbstractMedia*(int32_t, TMediaFileNames const&, TSamplePattern const&)> find;
  // (stored uid, uid given instead) for every entry whose stored uid was refused, so that clips
  // follow it.
  std::vector<std::pair<int32_t, int32_t>> uidRemap;
};

class TMediaFileEntry
{
public:
  TMediaFileEntry() = default;
  TMediaFileEntry(TAbstractMedia* media, TMediaFileSpec const* fileRecord, int32_t useCount);

  // Element (section, index) of a counted list: "typ", "spt", "osz", "uid", "P8". The montage file
  // name makes the relative names; the caller writes only entries that clips use.
  void WriteState(TTaggedOutputStream& stream, char const* section, int index,
                  TFileName const& montageFileName) const;
  // False when the element is absent. A missing audio or picture file throws a TException naming it when
  // the context may not ask; video and text entries get a placeholder.
  bool ReadState(TTaggedInputStream& stream, char const* section, int index, TMediaReadContext& context);
  void Release() { m_reference.Release(); }

  TMediaReference m_reference;
  // Frames at the media's own rate as stored under "osz"; 0 when not stored.
  int64_t m_mediaLength = 0;
  int32_t m_useCount = 0;
  int32_t m_inUse = 0;
};
