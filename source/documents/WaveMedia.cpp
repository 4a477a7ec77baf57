// The audio file document as the media of montage clips.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

void TWave::GetFileNames(TFileName* name, TFileName* secondName, TFileName const* reference,
                         QString* compact) const
{
  TFileName const first = GetFileName(0);
  TFileName const second = GetFileNameCount() > 1 ? GetFileName(1) : TFileName();
  if (name)
    *name = first;
  if (secondName)
    *secondName = second;
  if (compact)
    *compact =
        TFileName(TFileName::GetCompactFileName(&first, second.IsEmpty() ? nullptr : &second, reference))
            .qString();
}

QString TWave::GetMediaTitle(int) const
{
  return GetTitle();
}

bool TWave::IsUntitled() const
{
  return GetFileName(0).IsEmpty();
}

bool TWave::IsModified() const
{
  return IsChanged();
}

TAudioObject* TWave::GetDocument() const
{
  return const_cast<TWave*>(this);
}

frame_t TWave::GetMediaLength(int) const
{
  // The document's own rate: the given one is not used.
  return GetLength();
}

int64_t TWave::GetFileSize() const
{
  return m_files[0] ? m_files[0]->GetFileSize() : 0;
}

QDateTime TWave::GetFileDate() const
{
  return m_files[0] ? m_files[0]->GetFileDate() : QDateTime();
}

void TWave::SetSelection(int64_t start, int64_t end)
{
  m_selectionStart = start;
  m_selectionEnd = end;
}

bool TWave::GetSamplePattern(TSamplePattern& pattern) const
{
  pattern = *this;
  return true;
}

TMarkerSequence* TWave::GetMediaMarkers()
{
  return GetMarkers();
}
