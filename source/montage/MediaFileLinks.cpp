/*
 * Ties clips to their media and turns stored list entries back into open media. A reference points
 * either to an open media that it does not own or to a placeholder that it owns, with an optional
 * file record beside it that still names the file when nothing is open. Reading an entry settles
 * its uid first, then its names, and then asks the context's find callback, again after each
 * Retry. FindMediaFile tries the first name of a pair and then the second, going from the disk to
 * the search list, the located folders and the user. Uids come from one process-wide counter,
 * which reading raises to the stored uids it accepts.
 */
#include "source/montage/MediaFileLinks.h"

#include "source/montage/TMontage.h"

#include "core/files/MessageCallbacks.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/documents/TWave.h"
#include "source/documents/base/TAbstractMedia.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <atomic>

namespace
{
std::atomic<int32_t> s_mediaUidCounter{0};

// The result points into the string's own buffer, so it is valid only while that string lives
// unmodified.
char16_t const* Utf16(QString const& text)
{
  return reinterpret_cast<char16_t const*>(text.utf16());
}
} // namespace

int32_t NewMediaUid()
{
  // fetch_add returns the value before the increment, so the first uid is 1 and 0 stays free for
  // "none".
  return s_mediaUidCounter.fetch_add(1) + 1;
}

bool RaiseMediaUidCounter(int32_t uid)
{
  if (!IsAcceptableStoredId(uid))
    return false;
  int32_t current = s_mediaUidCounter.load();
  // A failed exchange reloads current, so the loop ends when the uid is stored or another thread
  // has gone past it. With the counter at 5, uid 9 raises it to 9 and the next new uid is 10; with
  // the counter at 12, uid 9 changes nothing and is still accepted.
  while (current < uid && !s_mediaUidCounter.compare_exchange_weak(current, uid))
  {
  }
  return true;
}

bool IsPlaceholderFileName(TFileName const& name)
{
  QString const text = name.qString();
  return text.size() >= 2 && text.startsWith('{') && text.endsWith('}');
}

// ---- TMediaReference ----

TMediaReference::TMediaReference()
{
  MakePlaceholder();
}

TMediaReference::TMediaReference(TAbstractMedia* media, TMediaFileSpec const* fileRecord)
{
  SetMedia(media);
  SetFileSpec(fileRecord);
  // Asked after SetMedia, so it tells what was really taken: a media without a document has been
  // replaced by a placeholder and earns no uid by itself.
  if (IsMediaOpen() || fileRecord)
    m_uid = NewMediaUid();
}

TMediaReference::TMediaReference(TAbstractMedia* media) : TMediaReference(media, nullptr) {}

TMediaReference::TMediaReference(TMediaReference const& other)
{
  *this = other;
}

TMediaReference& TMediaReference::operator=(TMediaReference const& other)
{
  if (this == &other)
    return *this;
  // An open media is shared between the copies, while a placeholder belongs to one reference, so
  // the copy makes its own.
  if (other.IsMediaOpen())
  {
    m_placeholder.reset();
    m_media = other.m_media;
  }
  else
    MakePlaceholder();
  // Has to follow MakePlaceholder, which sets the placeholder's own type; a copy of a detached
  // reference would otherwise lose the type of its file.
  m_mediaType = other.m_mediaType;
  SetFileSpec(other.m_fileRecord.get());
  m_uid = other.m_uid;
  return *this;
}

TMediaReference::~TMediaReference() = default;

void TMediaReference::MakePlaceholder()
{
  // m_media is a plain pointer to the object m_placeholder owns, so the two change together. A
  // non-null m_placeholder marks the reference as not open.
  m_placeholder = std::make_unique<TVoidMedia>();
  m_media = m_placeholder.get();
  m_mediaType = m_placeholder->ReservedQuery();
}

void TMediaReference::SetMedia(TAbstractMedia* media)
{
  // Passing the media already held, even the reference's own placeholder, leaves it and the media
  // type as they are. Null does not stop here and gives a fresh placeholder.
  if (media && media == m_media)
    return;
  if (media && media->GetMediaDocument())
  {
    m_placeholder.reset();
    m_media = media;
    m_mediaType = media->ReservedQuery();
  }
  else
    MakePlaceholder();
}

void TMediaReference::DetachFromClosingMedia()
{
  if (m_placeholder || !m_media)
    return;
  // The name and format must be taken while m_media still points to the closing media. A record
  // that exists already is kept; an empty name creates none, and HasSource is false afterwards.
  if (!m_fileRecord)
  {
    TFileName name;
    m_media->GetFileNames(&name, nullptr, nullptr, nullptr);
    if (!name.qString().isEmpty())
    {
      m_fileRecord = std::make_unique<TMediaFileSpec>();
      m_fileRecord->m_fileName = name;
      m_media->GetSamplePattern(m_fileRecord->m_pattern);
    }
  }
  // MakePlaceholder overwrites the type, so it is saved across the call; IsSameFile compares types
  // before names and would no longer match this file. The uid is not touched.
  int32_t const type = m_mediaType;
  MakePlaceholder();
  m_mediaType = type;
}

void TMediaReference::Release()
{
  m_fileRecord.reset();
  // An open media stays referenced. A placeholder is replaced by a new one, which also resets a
  // media type kept by DetachFromClosingMedia.
  if (m_placeholder)
    MakePlaceholder();
}

bool TMediaReference::IsMediaOpen() const
{
  return m_media && !m_placeholder && m_media->GetMediaDocument();
}

bool TMediaReference::IsSameFile(TMediaReference const& other) const
{
  if (m_mediaType != other.m_mediaType)
    return false;
  if (m_media == other.m_media && !m_placeholder)
    return true;
  // Names are compared only between two records, and their sample formats play no part. Two
  // placeholders without records are never the same file.
  if (m_fileRecord && other.m_fileRecord)
    return m_fileRecord->m_fileName.IsEqual(other.m_fileRecord->m_fileName, 0);
  return false;
}

bool TMediaReference::IsPlaceholderName() const
{
  return m_fileRecord && IsPlaceholderFileName(m_fileRecord->m_fileName);
}

bool TMediaReference::HasSource() const
{
  return IsMediaOpen() || m_fileRecord;
}

void TMediaReference::SetFileSpec(TMediaFileSpec const* fileRecord)
{
  if (fileRecord == m_fileRecord.get())
    return;
  // The record is copied, so the caller keeps ownership of its own. Null removes the record.
  m_fileRecord = fileRecord ? std::make_unique<TMediaFileSpec>(*fileRecord) : nullptr;
}

void TMediaReference::SetFileSpec(TFileName const& name, TSamplePattern const& pattern)
{
  TMediaFileSpec const fileRecord{name, pattern};
  SetFileSpec(&fileRecord);
}

TFileName TMediaReference::GetFileName() const
{
  return m_fileRecord ? m_fileRecord->m_fileName : TFileName();
}

void TMediaReference::SetFileName(QString const& name)
{
  if (m_fileRecord)
    m_fileRecord->m_fileName = TFileName(name);
}

// ---- stored names ----

TMediaFileNames SplitCompactFileName(QString const& compact)
{
  // An empty string still splits into one empty part. "/x/a.wav|a.wav" gives first and
  // firstRelative; with three parts the third is ignored, and so are parts after the fourth.
  QStringList const parts = compact.split('|');
  TMediaFileNames names;
  names.first = TFileName(parts.value(0));
  if (parts.size() >= 4)
  {
    names.second = TFileName(parts.at(1));
    names.firstRelative = TFileName(parts.at(2));
    names.secondRelative = TFileName(parts.at(3));
  }
  else if (parts.size() >= 2)
    names.firstRelative = TFileName(parts.at(1));
  return names;
}

// ---- TMediaFileEntry ----

TMediaFileEntry::TMediaFileEntry(TAbstractMedia* media, TMediaFileSpec const* fileRecord, int32_t useCount)
    : m_reference(media, fileRecord), m_useCount(useCount)
{
}

void TMediaFileEntry::WriteState(TTaggedOutputStream& stream, char const* section, int index,
                                 TFileName const& montageFileName) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, section, index);
  stream.SetValue(m_reference.m_mediaType, "typ");
  TSamplePattern pattern;
  // The record goes before the media, here and for the name below, because it still describes the
  // file when the media is only a placeholder.
  if (TMediaFileSpec const* fileRecord = m_reference.GetFileSpec())
    pattern = fileRecord->m_pattern;
  else
    m_reference.GetMedia()->GetSamplePattern(pattern);
  pattern.Save(stream, "spt", 0);
  // The length is asked for at the pattern's rate, so the pattern has to be settled before this.
  stream.SetValue(static_cast<long long>(m_reference.GetMedia()->GetMediaLength(pattern.m_sampleRate)),
                  "osz");
  QString compact;
  if (TMediaFileSpec const* fileRecord = m_reference.GetFileSpec())
    compact = TFileName::GetCompactFileName(&fileRecord->m_fileName, nullptr, &montageFileName).qString();
  else
    m_reference.GetMedia()->GetFileNames(nullptr, nullptr, &montageFileName, &compact);
  stream.SetValue(m_reference.m_uid, "uid");
  stream.SetValue(Utf16(compact), "P8");
}

bool TMediaFileEntry::ReadState(TTaggedInputStream& stream, char const* section, int index,
                                TMediaReadContext& context)
{
  TTaggedInputStream::TScopedGroup const group(stream, section, index);
  if (!group.Exists())
    return false;
  int32_t const type = stream.GetValue(0, "typ");
  TSamplePattern pattern;
  // Only type 0 loads a pattern, the type whose channel count FindMediaFile checks; the others
  // search with the default one.
  if (type == 0)
    pattern.Load(stream, "spt", 0);
  m_mediaLength = stream.GetValue(static_cast<long long>(0), "osz");
  int32_t const stored = stream.GetValue(m_reference.m_uid, "uid");
  // For example, a stored 2000000000 is above kMaxStoredId (1073741824): the entry takes the next
  // free uid and the pair goes into uidRemap. A stored 0 also gets a new uid but leaves no pair.
  if (RaiseMediaUidCounter(stored))
    m_reference.m_uid = stored;
  else
  {
    // A uid beyond the counter's range would make later uids overflow and repeat.
    m_reference.m_uid = NewMediaUid();
    if (stored != 0)
      context.uidRemap.emplace_back(stored, m_reference.m_uid);
  }

  QString compact = stream.GetValue(u"", "P8").qString();
  // "P" is read only when "P8" gives nothing. Its backslashes become slashes whatever windowsNames
  // says.
  if (compact.isEmpty())
    compact = QString::fromUtf8(stream.GetValueA("", "P").c_str()).replace('\\', '/');
  TMediaFileNames names = SplitCompactFileName(compact);
  if (context.windowsNames)
    for (TFileName* name : {&names.first, &names.second, &names.firstRelative, &names.secondRelative})
      name->ConvertWindowsSeparatorsAsPortable();

  // A placeholder written back (what a video or text entry reads as) names no file: there is
  // nothing to look for, and asking for it would keep the montage from opening again.
  if (compact.isEmpty())
  {
    m_reference.SetMedia(nullptr);
    return true;
  }
  if (type == 2 || type == 3)
  {
    m_reference.SetMedia(nullptr);
    // This entry had a name and loses it, so the montage no longer matches its file; the nameless
    // entry above loses nothing and leaves the flag alone.
    context.changed = true;
    return true;
  }
  // Runs once unless the user answers Retry, which repeats the search with the same names.
  for (;;)
  {
    TAbstractMedia* const found = context.find ? context.find(type, names, pattern) : nullptr;
    m_reference.SetMedia(found);
    if (type == 0 && found)
      if (auto* wave = qobject_cast<TWave*>(found->GetMediaDocument()); wave && wave->HasShadowCopy())
        context.shadowCopies.push_back(wave);
    // Done even when the media was found: WriteState prefers the record, so "{...}" is saved again
    // rather than the path it stood for. Names ending in "mon" are kept the same way; other names
    // get no record here.
    if (IsPlaceholderFileName(names.first) ||
        names.first.GetExtension().qString().compare("mon", Qt::CaseInsensitive) == 0)
      m_reference.SetFileSpec(names.first, pattern);
    if (found)
      return true;
    // Has to come after the record step, since an entry that got a record there keeps its uid.
    if (context.list && context.list->m_mode == TMediaSearchList::kUseChosen && !m_reference.GetFileSpec())
      m_reference.m_uid = 0;
    // Checked before the list, so a non-interactive read throws even while a list is collecting.
    if (context.nonInteractive)
      throw TException(Utf16(names.first.qString()));
    // A search that collects missing files asks nothing; the user is asked once for all of them.
    if ((context.list && !context.list->m_placeholders.empty()) || context.skipped || !context.askMissing)
      return true;
    switch (context.askMissing(MissingFileQuestion()))
    {
    case EMissingFileIgnore:
      return true;
    case EMissingFileCancel:
      throw TException(Utf16(names.first.qString()));
    case EMissingFileRetry:
      // Leaves only the switch; the loop then searches again.
      break;
    }
  }
}

QString MissingFileQuestion()
{
  return QCoreApplication::translate(
      "TMediaFileEntry",
      "Click:\n- <b>Cancel</b> to cancel the opening of the Audio Montage.\n- <b>Try Again</b> to look for "
      "the "
      "missing file again.\n- <b>Ignore</b> to open the Audio Montage anyway (but this will remove all clips "
      "referring to the missing Audio File).");
}

void TMediaReference::GetFileNames(TMontage const& montage, int mode, TFileName* name, TFileName* secondName,
                                   TFileName const* montageFileName, QString* compact) const
{
  TMediaFileSpec const* const fileRecord = m_fileRecord.get();
  // A "{...}" name goes out unresolved here, so what is saved does not depend on where the montage
  // lies.
  if (mode == 1 && fileRecord)
  {
    if (name)
      *name = fileRecord->m_fileName;
    if (secondName)
      *secondName = TFileName();
    if (compact)
      *compact = TFileName::GetCompactFileName(&fileRecord->m_fileName, nullptr, montageFileName).qString();
    return;
  }
  // A record with an ordinary name is passed over in these modes, and the media is asked instead.
  if (mode != 1 && fileRecord && IsPlaceholderFileName(fileRecord->m_fileName))
  {
    // A montage file name given by the caller goes before the montage's own, so the resolved file
    // lies beside the name asked about.
    TFileName const own = montageFileName ? *montageFileName : montage.GetFileName(0);
    if (name)
      *name = ResolvePlaceholderFileName(fileRecord->m_fileName, own, montage.GetOptions().m_newFilesFolder);
    if (secondName)
      *secondName = TFileName();
    if (compact)
      compact->clear();
    return;
  }
  m_media->GetFileNames(name, secondName, montageFileName, compact);
}

// ---- placeholder names ----

QString CheckedNewFilesFolder(QString const& folder)
{
  QString const cleaned = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  // The checks need the cleaned path: "a/../b" has become "b" and passes, "a/.." has become "."
  // and gives "Data", and "../b" keeps its ".." and gives "Data" too. The empty folder is tested
  // on the original text.
  if (folder.isEmpty() || QDir::isAbsolutePath(cleaned) || cleaned == QLatin1String(".") ||
      cleaned.split('/').contains(QStringLiteral("..")))
    return QStringLiteral("Data");
  return cleaned;
}

TFileName ResolvePlaceholderFileName(TFileName const& name, TFileName const& montageFileName,
                                     QString const& newFilesFolder)
{
  if (!IsPlaceholderFileName(name))
    return name;
  // Only the title counts: the file lives beside the montage wherever both were moved.
  QString const title = QFileInfo(name.qString()).fileName();
  // With the folder "Data", "{take}" in "/m/song.mon" becomes "/m/Data/{take}.wav"; the braces
  // stay part of the title.
  QDir const folder = QFileInfo(montageFileName.qString()).dir();
  return TFileName(
      QDir::cleanPath(folder.filePath(CheckedNewFilesFolder(newFilesFolder) + '/' + title + ".wav")));
}

// ---- the search for missing files ----

namespace
{
bool FileExists(TFileName const& name)
{
  return !name.IsEmpty() && QFileInfo(name.qString()).isFile();
}

bool SameName(TFileName const& a, TFileName const& b)
{
  return a.IsEqual(b, 0);
}

// Mode 1 records the missing name; mode 2 gives the candidate the user chose for it.
TFileName UseSearchList(TMediaSearchRequest const& request, TFileName const& name, TFileName const& stored)
{
  TMediaSearchList& list = *request.list;
  if (list.m_mode == TMediaSearchList::kCollect)
  {
    // The stored name is tested because name has already been resolved to a ".wav" path and no
    // longer looks like a placeholder.
    if (IsPlaceholderFileName(stored))
      list.m_placeholders[request.montageUid].append(stored.qString());
    else
    {
      auto link = std::make_unique<TMediaFileLink>();
      link->m_missing = TMediaFileInfo(request.mediaType, name, request.expected);
      list.m_links.push_back(std::move(link));
    }
    return TFileName();
  }
  // A link without a valid choice is passed over, so a later link for the same name can still
  // supply the file.
  for (auto const& link : list.m_links)
    if (SameName(link->m_missing.m_fileName, name) && link->m_chosen >= 0 &&
        link->m_chosen < static_cast<int64_t>(link->m_candidates.size()))
      return link->m_candidates[static_cast<size_t>(link->m_chosen)]->m_fileName;
  return TFileName();
}

QString LocateQuestion(TFileName const& name)
{
  QString text = QCoreApplication::translate(
                     "TMediaFileEntry", "%1\nThe Audio Montage refers to this file but $APP_NAME$ cannot "
                                        "find it. Please locate this file or choose another one.")
                     .arg(name.qString());
  return text.replace(QLatin1String("$APP_NAME$"), QCoreApplication::applicationName());
}
} // namespace

TMediaSearchResult FindMediaFile(TMediaSearchRequest const& request)
{
  TMediaSearchResult result;
  bool refusedForChannels = false;
  // The header does not advance pass: a continue without ++pass searches the same name again. That
  // happens after a refusal for the channel count, where refusedForChannels bars the stored name
  // and the located folders from offering the same file once more.
  for (int pass = 0; pass < 2;)
  {
    TFileName const& stored = pass == 0 ? request.names.first : request.names.second;
    TFileName const& relative = pass == 0 ? request.names.firstRelative : request.names.secondRelative;
    if (stored.IsEmpty() && relative.IsEmpty())
    {
      ++pass;
      continue;
    }
    TFileName name = ResolvePlaceholderFileName(stored, request.montageFileName, request.newFilesFolder);
    if (!relative.IsEmpty())
    {
      TFileName const beside(
          QDir::cleanPath(QFileInfo(request.montageFileName.qString()).dir().filePath(relative.qString())));
      // The file beside the montage wins when both exist: "/old/a.wav|a.wav" read from
      // "/new/m.mon" opens "/new/a.wav". Otherwise the absolute name remains and is the one the
      // list and the question show.
      if (FileExists(beside))
        name = beside;
    }

    TFileName found;
    bool located = false;
    if (!refusedForChannels && FileExists(name))
      found = name;
    if (found.IsEmpty() && request.list)
    {
      found = UseSearchList(request, name, stored);
      // With a list, the located folders, the user and the second name are all left out once the
      // list has no answer.
      if (found.IsEmpty())
        return result;
    }
    if (found.IsEmpty() && request.startingUp)
    {
      result.skipped = pass == 0;
      return result;
    }
    if (found.IsEmpty() && request.locatedFolders && !refusedForChannels)
    {
      QString const title = QFileInfo(name.qString()).fileName();
      // Only the title is looked for, and the first folder that holds it wins, so the order of the
      // folders matters.
      for (QString const& folder : *request.locatedFolders)
        if (FileExists(TFileName(QDir(folder).filePath(title))))
        {
          found = TFileName(QDir(folder).filePath(title));
          located = true;
          break;
        }
    }
    // Ends with a chosen file that exists or with Cancel, which leaves found empty and moves on to
    // the next name.
    if (found.IsEmpty() && !request.nonInteractive)
      while (MessOkCancel(LocateQuestion(name), QString()))
      {
        // Only audio files can be chosen in place of a missing one.
        if (request.mediaType != 0 || !request.selectFile)
          continue;
        TFileName const chosen = request.selectFile(request.mediaType, name);
        if (!FileExists(chosen))
          continue;
        found = chosen;
        located = true;
        if (request.locatedFolders)
        {
          QString const folder = QFileInfo(chosen.qString()).absolutePath();
          // Removing before prepending moves a known folder to the front without a duplicate: A, B
          // becomes B, A after a choice in B.
          request.locatedFolders->removeAll(folder);
          request.locatedFolders->prepend(folder);
        }
        break;
      }
    if (found.IsEmpty() || !request.open)
    {
      ++pass;
      refusedForChannels = false;
      continue;
    }

    bool alreadyOpen = false;
    // The second name goes along only with the first; in pass 1 it is itself the file being
    // opened.
    TAbstractMedia* const media =
        request.open(found, pass == 0 ? request.names.second : TFileName(), request.expected, alreadyOpen);
    if (!media)
    {
      ++pass;
      refusedForChannels = false;
      continue;
    }
    TSamplePattern opened;
    // An expected count of 0 accepts every file. With 2 expected, a file with 1 channel is
    // refused.
    if (request.mediaType == 0 && request.expected.m_channelCount != 0 && media->GetSamplePattern(opened) &&
        opened.m_channelCount != request.expected.m_channelCount)
    {
      if (request.startingUp)
        return result;
      MessOk(QCoreApplication::translate("TMediaFileEntry",
                                         "\"%1\"\nThis file does not have the expected number of channels!")
                 .arg(found.qString()),
             QString());
      // A document that was open before this search is in use elsewhere and stays open.
      if (!alreadyOpen && request.close)
        request.close(media);
      refusedForChannels = true;
      // Nothing but the user's choice can give another file now.
      if (request.nonInteractive)
        return result;
      continue;
    }
    result.media = media;
    result.alreadyOpen = alreadyOpen;
    result.locatedByUser = located;
    return result;
  }
  return result;
}
