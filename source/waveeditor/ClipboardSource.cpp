/*
 * Holds the shared record of where the clipboard audio came from. Reset returns every field to its
 * default and sets the kind, while BuildClipboardSource fills the other fields and leaves the kind
 * alone.
 */
#include "source/waveeditor/ClipboardSource.h"

#include "source/documents/base/TAbstractMedia.h"

TClipboardSource g_clipboardSource;

void TClipboardSource::Reset(int32_t newKind)
{
  *this = TClipboardSource();
  kind = newKind;
}

void BuildClipboardSource(TClipboardSource& record, TAbstractMedia* media, frame_t start, frame_t end,
                          int64_t channels)
{
  record.media = media;
  record.fileName = TFileName();
  record.secondFileName = TFileName();
  if (media)
    media->GetFileNames(&record.fileName, &record.secondFileName, nullptr, nullptr);
  record.start = start;
  record.end = end;
  record.channels = channels;
}
