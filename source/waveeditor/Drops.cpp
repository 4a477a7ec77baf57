/*
 * Turns dropped mime data into a source document and a frame range, then inserts that range into
 * the target or, where there is no target, passes it to one of the g_dropHooks callbacks.
 * DropOnWave takes the source from the dragged document if there is one, and otherwise has
 * FindOrOpenWave look for the file among the open documents before opening it. Whether the
 * document was already open is remembered, since that decides if it may be deleted at the end.
 */
#include "source/waveeditor/Drops.h"

#include "platform/ambrel/TDocManager.h"
#include "platform/ambrel/TDocMimeData.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveFactories.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/AudioClipboardEdits.h"
#include "source/waveeditor/AudioRangeExchange.h"

#include <QFileInfo>
#include <QUrl>

TDropHooks g_dropHooks;

namespace
{
// An open document of the file, or one opened hidden (wasOpen false), or null. Only a regular audio
// file is opened.
TWave* FindOrOpenWave(QString const& fileName, bool& wasOpen)
{
  wasOpen = false;
  // Both sides are compared as absolute paths, so a relative name still finds its open document.
  QString const path = QFileInfo(fileName).absoluteFilePath();
  if (TDocManager* const manager = GetApplicationDocManager())
    for (TDocument* document : manager->GetDocuments())
      if (auto* const wave = qobject_cast<TWave*>(document))
        if (!wave->IsAudioClipboard() && wave->HasUserFileName() &&
            QFileInfo(wave->GetFileName().qString()).absoluteFilePath() == path)
        {
          wasOpen = true;
          return wave;
        }
  if (!IsSupportedAudioFileUrl(QUrl::fromLocalFile(path)))
    return nullptr;
  bool isNew = false;
  TAudioFile* const file = GetOrOpenAudioFile(TFileName(path), &isNew, false);
  return file ? new TWave(file, TFileName(), true, TWaveMementoRef()) : nullptr;
}
} // namespace

bool IsWaveMimeData(QMimeData const* data, TWave const* exclude)
{
  auto const* const documentData = qobject_cast<TDocMimeData const*>(data);
  if (!documentData || !documentData->IsSameDocTypeAs("Wave"))
    return false;
  // The ids are compared in their 16-byte RFC 4122 form. Data without an id is never excluded.
  return !(exclude && !documentData->GetDocumentId().isEmpty() &&
           documentData->GetDocumentId() == exclude->GetId().toRfc4122());
}

TWave* GetWaveFromMimeData(QMimeData const* data)
{
  auto const* const documentData = qobject_cast<TDocMimeData const*>(data);
  return documentData ? qobject_cast<TWave*>(documentData->Document()) : nullptr;
}

void DropOnWave(QMimeData const* data, int dropAction, TWave* target, uint64_t targetChannels,
                frame_t position, bool snap, QObject* parent, int alternateMode, bool,
                TFilePlacement const& placement)
{
  if (!data)
    return;
  bool const isWave = IsWaveMimeData(data, nullptr);
  bool const isRange = HasAudioRangeMimeData(data);
  if (!isWave && !data->hasUrls() && !isRange)
    return;
  QStringList files;
  for (QUrl const& url : data->urls())
    if (url.isLocalFile())
      files << url.toLocalFile();
  if (!isWave && files.isEmpty() && !isRange)
    return;
  TWave* source = nullptr;
  bool opened = false;
  try
  {
    TMarkerRegion region;
    QString regionFile;
    bool fileReference = false;
    GetAudioRangeFromMimeData(data, region, regionFile, &fileReference);
    // A dragged document goes ahead of a file reference; otherwise a drop without a target would
    // take the project branch below.
    if (fileReference && isWave)
      fileReference = false;
    if (files.isEmpty() && !regionFile.isEmpty() && QFileInfo(regionFile).isFile())
      files << regionFile;
    if (isWave)
      source = GetWaveFromMimeData(data);
    if (!isRange && source == target)
      return;
    // A file dropped on its own document does nothing, but a range of that file may still be
    // inserted into it.
    if (!files.isEmpty() && target && !isRange && target->HasUserFileName() &&
        QFileInfo(files.first()).absoluteFilePath() ==
            QFileInfo(target->GetFileName().qString()).absoluteFilePath())
      return;
    if (!source)
    {
      // The file named by the range comes first, then the first local URL; further files are not
      // used.
      QString const name = !regionFile.isEmpty() ? regionFile : files.isEmpty() ? QString() : files.first();
      if (name.isEmpty())
        return;
      bool wasOpen = false;
      source = FindOrOpenWave(name, wasOpen);
      if (!source)
        return;
      opened = !wasOpen;
    }
    frame_t start = region.start;
    frame_t end = region.end;
    // No usable range means the whole source: a length of 48000 gives 0 to 47999.
    if (end < start)
    {
      start = 0;
      end = source->GetLength() - 1;
    }
    if (!target && fileReference)
    {
      if (g_dropHooks.insertIntoProject)
        g_dropHooks.insertIntoProject(*source, start, end, placement);
      // The document stays open: the workspace shows it.
      return;
    }
    // Without a range every bit is set, which selects all channels.
    uint64_t const channels = isRange ? uint64_t(region.channels) : uint64_t(-1);
    // Only drop action 2 (Qt's move) moves the audio; every other action copies it.
    if (target)
      InsertAudio(*source, dropAction == 2 ? 2 : 1, channels, start, end, *target, targetChannels, position,
                  snap);
    else if (g_dropHooks.copyRangeToNewDocument)
      g_dropHooks.copyRangeToNewDocument(parent, *source, 1, 10, start, end, alternateMode,
                                         isRange ? uint64_t(region.channels) : source->GetChannelMask(),
                                         placement);
  }
  catch (...)
  {
  }
  // Reached after an exception as well. A document that was already open is left alone; only one
  // opened for this drop is deleted.
  if (opened && source)
    source->DeleteSelf();
}
