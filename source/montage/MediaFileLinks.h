// The links of a montage's clips to their media: a file record (a file that is not open), the media
// reference a clip holds (an open media or a placeholder it owns) and one counted entry of the
// montage's media file list, with its stored form. Main thread only; the uid counter is atomic.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TObject.h"
#include "source/documents/base/TSamplePattern.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class TAbstractMedia;
class TMontage;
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
  // The media's document closes: a placeholder takes its place, keeping the file's name and the
  // media type, so the reference still names the file.
  void DetachFromClosingMedia();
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
  // Mode 1 (saving): with a file record, its name, no second name and, when asked, the compact name
  // against the montage file. Other modes: a placeholder record gives its file in the montage's
  // new-files folder, the other outputs cleared. Otherwise the media tells its names.
  void GetFileNames(TMontage const& montage, int mode, TFileName* name, TFileName* secondName,
                    TFileName const* montageFileName, QString* compact) const;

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

// A montage's new-files folder ("ip3") as it may be used: relative to the montage's folder and never
// leaving it, else "Data".
QString CheckedNewFilesFolder(QString const& folder);

// The one place where a placeholder name ("{...}") becomes a file: the ".wav" of its title in the
// new-files folder next to the montage file. Other names come back as they are.
TFileName ResolvePlaceholderFileName(TFileName const& name, TFileName const& montageFileName,
                                     QString const& newFilesFolder);

// ---- the search for missing files ----
// A file a montage refers to, as the search records it.
struct TMediaFileInfo : public TObject
{
  TMediaFileInfo() = default;
  TMediaFileInfo(int32_t mediaType, TFileName const& fileName, TSamplePattern const& pattern)
      : m_mediaType(mediaType), m_fileName(fileName), m_pattern(pattern)
  {
  }
  int32_t m_mediaType = 0;
  TFileName m_fileName;
  TSamplePattern m_pattern;
};

// A missing file, the candidates found for it and the one the user chose (-1 none).
struct TMediaFileLink : public TObject
{
  TMediaFileInfo m_missing;
  std::vector<std::unique_ptr<TMediaFileInfo>> m_candidates;
  int64_t m_value = 0;
  int64_t m_chosen = -1;
};

// Mode 1 collects the missing files of the montages being opened; mode 2 takes the candidates the
// user chose.
struct TMediaSearchList
{
  static constexpr int kCollect = 1;
  static constexpr int kUseChosen = 2;
  std::vector<std::unique_ptr<TMediaFileLink>> m_links;
  // Montage uid -> the placeholder names it misses.
  std::map<QString, QStringList> m_placeholders;
  int m_mode = kCollect;
};

// What one search for a stored entry's file is given and may do.
struct TMediaSearchRequest
{
  int32_t mediaType = 0;
  TMediaFileNames names;
  TSamplePattern expected;
  TFileName montageFileName;
  QString montageUid;
  QString newFilesFolder;
  TMediaSearchList* list = nullptr;
  // Folders where the user found files before; a file chosen by the user puts its folder first.
  QStringList* locatedFolders = nullptr;
  bool nonInteractive = true;
  // The application starts or restores its layout: nobody is asked.
  bool startingUp = false;
  // Opens the found file (and its second file) as a document; none when it cannot be opened.
  // alreadyOpen tells whether the document was open before.
  std::function<TAbstractMedia*(TFileName const&, TFileName const&, TSamplePattern const&, bool& alreadyOpen)>
      open;
  // Closes a document the search opened and refuses.
  std::function<void(TAbstractMedia*)> close;
  // The file chosen in the file selection ("Select"); the null name when cancelled.
  std::function<TFileName(int32_t mediaType, TFileName const& missing)> selectFile;
};

struct TMediaSearchResult
{
  TAbstractMedia* media = nullptr;
  bool alreadyOpen = false;
  bool locatedByUser = false;
  bool skipped = false;
};

// Looks for the first, then the second name of the pair: the placeholder's file, the relative name
// next to the montage, the search list, the located folders and, when it may ask, the user. A file
// with another channel count than expected is refused with a message and looked for again.
TMediaSearchResult FindMediaFile(TMediaSearchRequest const& request);

// The answers to the missing-file question.
enum EMissingFileAnswer
{
  EMissingFileCancel = 0,
  EMissingFileIgnore = 1,
  EMissingFileRetry = 2
};
// The question asked when a stored entry's file was not found ("Click:\n- <b>Cancel</b> ...").
QString MissingFileQuestion();

// What reading an entry needs of the montage being opened.
class TWave;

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
  // When it may ask and a file was not found: MissingFileQuestion with Cancel, Ignore and Retry;
  // without it the file is ignored.
  std::function<EMissingFileAnswer(QString const&)> askMissing;
  // Set by a search in mode 2: a reference without file record then gets uid 0; and by a search
  // that skipped the question during start-up.
  TMediaSearchList const* list = nullptr;
  bool skipped = false;
  // The audio file documents found that work on a shadow copy of their file, for the montage file
  // code to handle after reading.
  std::vector<TWave*> shadowCopies;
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
