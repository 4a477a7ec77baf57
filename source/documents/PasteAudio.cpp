/*
 * Copies the wanted source range into temporary pieces, writes them into the masked destination
 * channels, evens the channel lengths and then adjusts the markers. The destination stays locked
 * and guarded meanwhile, and the undo transaction is committed only at the end. The exits for a
 * reversed range, a busy destination or no usable source channel come before any audio changes.
 */
#include "source/documents/PasteAudio.h"

#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"

#include <algorithm>
#include <memory>

bool PasteAudio(TWave& destination, frame_t position, int64_t destinationChannels, int pasteFlags,
                TWave& source, frame_t sourceStart, frame_t sourceEnd, uint64_t sourceChannels, bool update,
                bool select, bool withUndo, bool processingCheck, QString const& undoName)
{
  if (sourceEnd < sourceStart)
    return false;
  if (processingCheck && !destination.CanStartProcessing(true))
    return false;
  TProcessingGuard const guard(&destination);
  TScopedWaveLock const lock(destination);
  bool const leaveMarkers = (pasteFlags & (kPasteOverwrite | kPasteKeepMarkers)) != 0;
  TWaveUndoTransaction transaction(destination, leaveMarkers ? kUndoAudio : kUndoAudio | kUndoMarkers,
                                   undoName, 0, false, withUndo);
  try
  {
    if (pasteFlags & kPasteAppend)
      position = destination.GetLength();
    else if (pasteFlags & kPastePrepend)
      position = 0;
    // A position equal to the length is allowed and pastes at the very end.
    position = std::clamp<frame_t>(position, 0, destination.GetLength());
    bool const replace = (pasteFlags & kPasteReplaceSelection) && destination.HasSelection();
    frame_t const replaced = replace ? destination.GetSelectionLength() : 0;
    // Both ends are inclusive: frames 100..199 give 100, and equal ends give one frame.
    frame_t const length = sourceEnd - sourceStart + 1;

    // The pieces are copied before anything changes, so a document may paste into itself.
    std::unique_ptr<TVirtualAudioFile> left;
    std::unique_ptr<TVirtualAudioFile> right;
    {
      TScopedWaveLock const sourceLock(source);
      QVector<TVirtualWave> const& from = source.GetChannels();
      uint64_t const full = source.GetChannelMask();
      if ((sourceChannels & 1) && (full & 1) && !from.isEmpty())
        left.reset(from[0].CopyRange(sourceStart, sourceEnd));
      if ((sourceChannels & 2) && (full & 2) && from.size() > 1)
        right.reset(from[1].CopyRange(sourceStart, sourceEnd));
    }
    // With only one piece, both pointers name it, so a single source channel feeds the left and
    // the right side alike.
    TVirtualAudioFile const* const first = left ? left.get() : right.get();
    TVirtualAudioFile const* const second = right ? right.get() : left.get();
    if (!first)
      return false;

    uint64_t pasted = 0;
    QVector<TVirtualWave>& to = destination.GetChannels();
    // A channel argument of -1 has every bit set, so the destination's own mask alone decides.
    uint64_t const mask = uint64_t(destinationChannels) & destination.GetChannelMask();
    // The mask has 64 bits, and a shift by 64 or more would be undefined.
    for (int c = 0; c < to.size() && c < 64; ++c)
    {
      if (!((mask >> c) & 1))
        continue;
      // Only channels that are part of the selection lose the selected range; the paste then
      // starts where it began.
      if (replace && destination.IsChannelSelected(c != 0))
      {
        to[c].RemoveRange(destination.GetSelectionStart(), destination.GetSelectionEnd());
        position = destination.GetSelectionStart();
      }
      pasted |= uint64_t(1) << c;
      TVirtualAudioFile const* const piece = c == 0 ? first : second;
      if (pasteFlags & kPasteOverwrite)
        to[c].OverwriteWithCopyOf(piece, position);
      else
        to[c].InsertCopyOf(piece, position);
    }
    left.reset();
    right.reset();
    // Pasting into some of the channels can leave them longer than the others, so the lengths are
    // evened before the markers are normalized.
    destination.EqualizeChannelLengths(true, true);

    if (!leaveMarkers)
    {
      // The copy is taken before the shift below, since source and destination may be the same
      // document.
      TMarkerSequence const copied(source.GetWaveMarkers());
      TWaveMarkerSequence& markers = destination.GetWaveMarkers();
      if (!markers.IsEmpty())
      {
        // Markers move by the net growth: 1000 frames pasted over a selection of 300 move them by
        // 700.
        markers.ShiftAfter(position, length - replaced);
        markers.Normalize(&destination, false);
        markers.UpdateRegions();
        markers.SetChanged(true);
        markers.UpdateModified(&destination);
      }
      if (!(pasteFlags & kPasteNoSourceMarkers))
        markers.ReplaceRangeFrom(copied, sourceStart, position, length);
      markers.Normalize(&destination, false);
      markers.UpdateRegions();
    }
    if ((pasteFlags & kPasteTemporaryMarker) && position != 0)
      destination.GetWaveMarkers().Insert(
          new TMarker(position, QString(), QString(), EMarkerTemporary, 0, 0));
    if (update)
    {
      // The end is inclusive: 100 frames pasted at 500 select 500..599, in the pasted channels
      // only.
      if (select)
        destination.SelectRange(position, position + length - 1, pasted, false, true);
      destination.NotifyStyleChanged(false);
    }
    transaction.Commit();
    return true;
  }
  catch (...)
  {
    // An exception midway can leave some channels already changed and others not.
    destination.EqualizeChannelLengths(false, true);
    throw;
  }
}
