/*
 * Copies, cuts, pastes and moves audio ranges between wave documents. g_audioClipboard holds the
 * copied audio, and g_clipboardSource is rebuilt beside it to describe the same range. CutAudio
 * copies through CopyToAudioClipboard before it removes anything, while PasteMultipleCopies and
 * InsertAudio insert through PasteAudio. Audio ranges include their end frame but marker ranges
 * exclude it, hence the end + 1 in marker calls. In channel masks bit 0 is the first channel and
 * bit 1 the second.
 */
#include "source/waveeditor/AudioClipboardEdits.h"

#include "core/runtime/TException.h"
#include "source/documents/AudioClipboard.h"
#include "source/documents/MontageClipboard.h"
#include "source/documents/PasteAudio.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"
#include "source/markers/TMarkerSequence.h"
#include "source/waveeditor/AudioRangeExchange.h"
#include "source/waveeditor/SegmentEdits.h"
#include "source/waveeditor/TAudioClipboardSource.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <memory>

// Optional hook, called after a copy or cut has updated the clipboard; while it is null nobody is
// told.
void (*g_audioClipboardUpdated)() = nullptr;

namespace
{
QString AudioText(char const* text)
{
  return QCoreApplication::translate("Audio", text);
}

void NotifyClipboardUpdated()
{
  if (g_audioClipboardUpdated)
    g_audioClipboardUpdated();
}

// A stereo 24-bit clipboard document over the range; one channel copied leaves the other empty.
TWave* NewClipboardDocument(TWave& document, frame_t start, frame_t end, uint64_t channels)
{
  TFileName const title(QCoreApplication::translate("QFile", "Clipboard"));
  // The caller takes over the new document; CopyToAudioClipboard keeps it in g_audioClipboard and
  // refills that same object on later copies.
  auto* const clipboard = new TWave(&title, document, true, start, end, 1 | 8, 0);
  clipboard->m_formatFlags = EFormatInt24;
  clipboard->NormalizeBitFormat();
  clipboard->SetIsAudioClipboard(true);
  QVector<TVirtualWave>& lists = clipboard->GetChannels();
  if (!(channels & 1) && !lists.isEmpty())
    lists[0].Clear();
  if (!(channels & 2) && lists.size() > 1)
    lists[1].Clear();
  // Only the right channel copied: it becomes clipboard channel 0.
  if ((channels & 3) == 2 && lists.size() > 1)
  {
    // The right channel is copied again from the document into an owner that frees it if clearing
    // the lists throws; release then hands it to list 0.
    std::unique_ptr<TVirtualAudioFile> right(
        document.GetChannels().size() > 1 ? document.GetChannels()[1].CopyRange(start, end) : nullptr);
    lists[0].Clear();
    lists[1].Clear();
    lists[0].AssignAndDelete(right.release());
  }
  return clipboard;
}
} // namespace

// Takes a lock on the clipboard only, not on the document, so a caller that needs the document
// held still must arrange that itself, as CutAudio does.
void CopyToAudioClipboard(TWave& document, frame_t start, frame_t end, uint64_t channels,
                          bool fillClipboardSource)
{
  ClearSystemClipboard();
  // Only a document with a user file name also puts text on the system clipboard: the region as
  // XML that refers to that file.
  if (document.HasUserFileName())
  {
    QString const fileName = document.GetFileName().qString();
    // The third argument is true when the range covers the whole document: with 1000 frames, start
    // 0 and end 999 give 999 + 1 == 1000.
    TMarkerRegion const region(QFileInfo(fileName).fileName(), TFrameRange{start, end},
                               start == 0 && end + 1 == document.GetLength(), EMarkerRegionStart,
                               int64_t(channels));
    QString const xml = BuildRegionXml(fileName, region);
    if (!xml.isEmpty())
      CopyTextToClipboard(xml);
  }
  try
  {
    if (g_audioClipboard)
    {
      TScopedWaveLock const lock(*g_audioClipboard);
      QVector<TVirtualWave>& lists = g_audioClipboard->GetChannels();
      QVector<TVirtualWave> const& from = document.GetChannels();
      // With only one channel copied, both lists are emptied first, so audio of an earlier copy
      // cannot remain beside the new channel.
      if ((channels & 3) != 3)
        for (TVirtualWave& list : lists)
          list.Clear();
      // Copied channels are packed from list 0 upwards: mask 3 fills lists 0 and 1, while mask 2
      // puts the right channel into list 0, as NewClipboardDocument does.
      int next = 0;
      if ((channels & 1) && !from.isEmpty())
        lists[next++].AssignAndDelete(from[0].CopyRange(start, end));
      if ((channels & 2) && from.size() > 1 && next < lists.size())
        lists[next].AssignAndDelete(from[1].CopyRange(start, end));
      // The reused document may still carry the rate of an earlier copy from another document.
      g_audioClipboard->SetSampleRate(document.m_sampleRate);
    }
    else
      g_audioClipboard = NewClipboardDocument(document, start, end, channels);
    TWaveMarkerSequence& markers = g_audioClipboard->GetWaveMarkers();
    // The old markers are replaced as a whole. Frames 100 to 199 become the marker range 100 to
    // 200, whose end is exclusive.
    markers = TWaveMarkerSequence(TMarkerSequence(document.GetWaveMarkers(), TFrameRange{start, end + 1}, 0));
    g_audioClipboard->EqualizeChannelLengths(true, false);
    g_audioClipboard->NotifyStyleChanged(false);
    // The montage clipboard is emptied so that it does not compete with the new audio, and the
    // source then points at the range in the document's own media.
    if (fillClipboardSource)
    {
      ClearMontageClipboard();
      g_clipboardSource.Reset(0);
      BuildClipboardSource(g_clipboardSource, document.GetMedia(), start, end, int64_t(channels));
    }
    NotifyClipboardUpdated();
  }
  catch (...)
  {
    // A throw can come between the two channel assignments and leave lists of different length.
    // The pointer is still null when creating the first clipboard document failed.
    if (g_audioClipboard)
      g_audioClipboard->EqualizeChannelLengths(false, true);
    throw;
  }
}

void CopyAudio(TWave& document)
{
  // Copying the clipboard document onto itself would clear the very lists being read.
  if (document.IsAudioClipboard())
    return;
  TProcessingGuard const guard(&document);
  ClearSystemClipboard();
  frame_t start = 0;
  // Without a selection the whole document is copied. An empty document gives end -1, below start
  // 0, and returns further down; the system clipboard has been cleared by then.
  frame_t end = document.GetLength() - 1;
  if (document.HasSelection())
  {
    start = document.GetSelectionStart();
    end = document.GetSelectionEnd();
  }
  if (end < start)
    return;
  CopyToAudioClipboard(document, start, end, document.GetEditChannels(), true);
}

void CutAudio(TWave& document, bool withUndo)
{
  // Cutting needs a selection, whereas CopyAudio falls back to the whole document. These tests
  // come before any clipboard or document is changed.
  if (document.IsAudioClipboard() || !document.CanStartProcessing(true) || !document.HasSelection())
    return;
  ClearSystemClipboard();
  TProcessingGuard const guard(&document);
  TScopedWaveLock const lock(document);
  TWaveUndoTransaction transaction(document, kUndoAudio | kUndoMarkers, AudioText("Cut"), 0, false, withUndo);
  try
  {
    // The copy runs under the cut's guard: it must not refuse the document.
    {
      frame_t const start = document.GetSelectionStart();
      frame_t const end = document.GetSelectionEnd();
      CopyToAudioClipboard(document, start, end, document.GetEditChannels(), true);
    }
    // Taken only now because CopyToAudioClipboard creates the clipboard document if there was none
    // and does its own locking.
    TScopedWaveLock const clipboardLock(*g_audioClipboard);
    frame_t const start = document.GetSelectionStart();
    frame_t const end = document.GetSelectionEnd();
    QVector<TVirtualWave>& lists = document.GetChannels();
    if (document.HasSelectionOnChannels(1) && !lists.isEmpty())
      lists[0].RemoveRange(start, end);
    if (document.HasSelectionOnChannels(2) && lists.size() > 1)
      lists[1].RemoveRange(start, end);
    // Cutting frames 100 to 199 from one channel of a 1000-frame stereo document leaves 900 and
    // 1000 frames; the document needs equal lengths again.
    document.EqualizeChannelLengths(true, false);
    // Read before ClearSelection, since the cursor and the clipboard source below still need the
    // channels that were cut.
    uint64_t const channels = document.GetEditChannels();
    TWaveMarkerSequence& markers = document.GetWaveMarkers();
    // Markers move only when every channel lost the range; otherwise the remaining channel keeps
    // its timing and its markers still fit.
    if (!markers.IsEmpty() && channels == document.GetChannelMask())
    {
      markers.DeleteRange(start, end + 1);
      markers.UpdateRegions();
      markers.Normalize(&document, false);
      markers.SetChanged(true);
      markers.UpdateModified(&document);
    }
    document.ClearSelection(false, BUserIntent);
    if (!document.IsBeingPlayed())
      document.SetCursorPosition(channels, start, false, false, false);
    g_audioClipboard->NotifyStyleChanged(false);
    document.NotifyStyleChanged(false);
    ClearMontageClipboard();
    g_clipboardSource.Reset(0);
    // The copy had pointed the source at the document's media, whose range has just been removed,
    // so it is rebuilt on the clipboard's media. A single channel lies in clipboard channel 0,
    // hence mask 1 even when the right one was cut.
    BuildClipboardSource(g_clipboardSource, g_audioClipboard->GetMedia(), 0,
                         g_audioClipboard->GetLength() - 1, (channels & 3) == 3 ? 3 : 1);
    transaction.Commit();
    NotifyClipboardUpdated();
  }
  catch (...)
  {
    document.EqualizeChannelLengths(false, true);
    throw;
  }
}

void PasteMultipleCopies(TWave& destination, int flags, int count)
{
  // The order matters: EnsureAudioClipboard runs before the pointer is tested, and the pointer is
  // tested before it is used.
  if (!destination.CanStartProcessing(true) || !EnsureAudioClipboard() || !g_audioClipboard ||
      g_audioClipboard->GetLength() == 0 || !CheckPaste(destination, *g_audioClipboard, true, true) ||
      count < 1)
    return;
  TProcessingGuard const guard(&destination);
  TScopedWaveLock const lock(destination);
  QString const name = AudioText("Paste Multiple Copies");
  frame_t position;
  uint64_t channels;
  if (!(flags & (kPasteAppend | kPastePrepend)))
  {
    if (destination.HasSelection())
    {
      position = destination.GetSelectionStart();
      channels = destination.GetEditChannels();
      // The selection is replaced by the first copy only; the loop drops this flag afterwards.
      flags = kPasteReplaceSelection | (flags & ~3);
    }
    else
    {
      position = destination.GetCursorPosition();
      channels = destination.ClampEditChannels();
    }
  }
  else
  {
    channels = destination.m_channelCount == 1 ? 1 : destination.ClampEditChannels();
    // When both flags are set, appending decides the position.
    position = (flags & kPasteAppend) ? destination.GetLength() : 0;
  }
  TWave& clipboard = *g_audioClipboard;
  uint64_t const sourceChannels = clipboard.ChannelWithAudio(0) | clipboard.ChannelWithAudio(1);
  frame_t const length = clipboard.GetLength();
  try
  {
    for (int i = 0; i < count; ++i)
    {
      // With position 1000, length 500 and three copies, the pastes start at 1000, 1500 and 2000,
      // each reading clipboard frames 0 to 499.
      PasteAudio(destination, position + i * length, int64_t(channels), flags, clipboard, 0, length - 1,
                 sourceChannels, count == 1, true, true, false, name);
      if (i == 0 && count != 1)
      {
        // All copies share one name, so suppressing further mementos of that name after the first
        // copy keeps the series a single undo step.
        destination.DoNotSaveUndoMementosWithName(name);
        destination.ClearSelection(false, BUserIntent);
        flags &= ~kPasteReplaceSelection;
        // Later copies follow the first one, wherever the selection put it.
        if (flags & kPasteAppend)
          flags &= ~kPasteAppend;
      }
    }
    if (count >= 2)
    {
      // Selects all copies together. The end is inclusive: 1000 - 1 + 500 * 3 gives 2499.
      destination.SelectRange(position, position - 1 + length * count, channels, false, true);
      destination.NotifyStyleChanged(false);
    }
    destination.SaveUndoMementosWithAnyName();
    destination.NotifyAudioChanged(true);
  }
  catch (...)
  {
    // The suppression set after the first copy must be lifted on this path too, or it would
    // outlast the failed paste.
    destination.SaveUndoMementosWithAnyName();
    destination.EqualizeChannelLengths(false, true);
    throw;
  }
}

bool InsertAudio(TWave& source, int mode, uint64_t sourceChannels, frame_t start, frame_t end,
                 TWave& destination, uint64_t destinationChannels, frame_t position, bool snap)
{
  try
  {
    if (snap)
      position = destination.SnapPosition(position, destination.GetChannelMask(), true);
    if (!CheckPaste(destination, source, true, true))
      return false;
    // Mode 1 copies; any other value moves the audio.
    if (mode == 1)
      return PasteAudio(destination, position, int64_t(destinationChannels), 0, source, start, end,
                        sourceChannels, true, true, true, true, AudioText("Insert Audio"));
    // Within one document an insertion shifts what follows: 100 frames put at 0 move a source
    // range from 500 to 600, so cutting at the old position would remove other audio. MoveAudio
    // handles this case.
    if (&source == &destination)
    {
      MoveAudio(destination, destinationChannels, position, sourceChannels, start, end, true);
      return true;
    }
    // A move from another document: the destination takes the dropped range first ("Insert Audio"),
    // then the source loses exactly that range ("Cut"); the clipboards stay as they are.
    if (!source.CanStartProcessing(true))
      return false;
    if (!PasteAudio(destination, position, int64_t(destinationChannels), 0, source, start, end,
                    sourceChannels, true, true, true, true, AudioText("Insert Audio")))
      return false;
    {
      TProcessingGuard const guard(&source);
      TScopedWaveLock const lock(source);
      TWaveUndoTransaction transaction(source, kUndoAudio | kUndoMarkers, AudioText("Cut"));
      // A mask of all ones stands for every channel; the final AND drops bits for channels the
      // source does not have, which also makes the marker comparison below exact.
      uint64_t const mask = (sourceChannels == uint64_t(-1) ? source.GetChannelMask() : sourceChannels) &
                            source.GetChannelMask();
      QVector<TVirtualWave>& lists = source.GetChannels();
      // The limit of 64 keeps the shift within the width of the mask.
      for (int c = 0; c < lists.size() && c < 64; ++c)
        if ((mask >> c) & 1)
          lists[c].RemoveRange(start, end);
      source.EqualizeChannelLengths(true, false);
      TWaveMarkerSequence& markers = source.GetWaveMarkers();
      if (!markers.IsEmpty() && mask == source.GetChannelMask())
      {
        markers.DeleteRange(start, end + 1);
        markers.UpdateRegions();
        markers.Normalize(&source, false);
        markers.SetChanged(true);
        markers.UpdateModified(&source);
      }
      source.ClearSelection(false, BUserIntent);
      source.NotifyStyleChanged(false);
      transaction.Commit();
    }
    return true;
  }
  catch (TException const& exception)
  {
    // Only TException becomes a warning and a false result; other exceptions pass to the caller.
    WarnUser(exception);
    return false;
  }
}
