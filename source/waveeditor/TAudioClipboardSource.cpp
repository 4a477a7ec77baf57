/*
 * Fills the record of a copied audio range. BuildClipboardSource leaves pattern, secondMedia and
 * kind as they were, so only a Reset beforehand clears the first two and sets the kind.
 */
#include "source/waveeditor/TAudioClipboardSource.h"

#include "source/documents/base/TAbstractMedia.h"

TAudioClipboardSource g_clipboardSource;

void TAudioClipboardSource::Reset(int32_t newKind)
{
  *this = TAudioClipboardSource();
  kind = newKind;
}

void BuildClipboardSource(TAudioClipboardSource& record, TAbstractMedia* media, frame_t start, frame_t end,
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
