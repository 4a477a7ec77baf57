// The audio file document as the media of montage clips.
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"

QString TWave::GetMediaTitle(int flags) const
{
  return GetTitle(flags);
}

bool TWave::IsUntitled() const
{
  return GetFileName(0).IsEmpty();
}

bool TWave::IsModified() const
{
  // Undo steps, kept or dropped, are changes the file does not hold.
  return IsChanged() || IsHistoryTruncated() || !GetUndoList().IsEmpty();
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

QDateTime TWave::GetFileDate() const
{
  return GetFileDateTime();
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
