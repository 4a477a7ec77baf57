#include "source/montage/MediaFileLinks.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "core/runtime/TException.h"
#include "source/documents/base/TAbstractMedia.h"

#include <atomic>

namespace
{
std::atomic<int32_t> s_mediaUidCounter{0};

char16_t const* Utf16(QString const& text)
{
  return reinterpret_cast<char16_t const*>(text.utf16());
}
} // namespace

int32_t NewMediaUid()
{
  return s_mediaUidCounter.fetch_add(1) + 1;
}

bool RaiseMediaUidCounter(int32_t uid)
{
  if (!IsAcceptableStoredId(uid))
    return false;
  int32_t current = s_mediaUidCounter.load();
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
  if (other.IsMediaOpen())
  {
    m_placeholder.reset();
    m_media = other.m_media;
  }
  else
    MakePlaceholder();
  m_mediaType = other.m_mediaType;
  SetFileSpec(other.m_fileRecord.get());
  m_uid = other.m_uid;
  return *this;
}

TMediaReference::~TMediaReference() = default;

void TMediaReference::MakePlaceholder()
{
  m_placeholder = std::make_unique<TVoidMedia>();
  m_media = m_placeholder.get();
  m_mediaType = m_placeholder->ReservedQuery();
}

void TMediaReference::SetMedia(TAbstractMedia* media)
{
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

void TMediaReference::Release()
{
  m_fileRecord.reset();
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
  if (TMediaFileSpec const* fileRecord = m_reference.GetFileSpec())
    pattern = fileRecord->m_pattern;
  else
    m_reference.GetMedia()->GetSamplePattern(pattern);
  pattern.Save(stream, "spt", 0);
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
  if (type == 0)
    pattern.Load(stream, "spt", 0);
  m_mediaLength = stream.GetValue(static_cast<long long>(0), "osz");
  int32_t const stored = stream.GetValue(m_reference.m_uid, "uid");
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
  if (compact.isEmpty())
    compact = QString::fromUtf8(stream.GetValueA("", "P").c_str()).replace('\\', '/');
  TMediaFileNames names = SplitCompactFileName(compact);
  if (context.windowsNames)
    for (TFileName* name : {&names.first, &names.second, &names.firstRelative, &names.secondRelative})
      name->ConvertWindowsSeparatorsAsPortable();

  if (type == 2 || type == 3)
  {
    m_reference.SetMedia(nullptr);
    context.changed = true;
    return true;
  }
  TAbstractMedia* const found = context.find ? context.find(type, names, pattern) : nullptr;
  m_reference.SetMedia(found);
  if (IsPlaceholderFileName(names.first) ||
      names.first.GetExtension().qString().compare("mon", Qt::CaseInsensitive) == 0)
    m_reference.SetFileSpec(names.first, pattern);
  if (!found && context.nonInteractive)
    throw TException(Utf16(names.first.qString()));
  return true;
}
