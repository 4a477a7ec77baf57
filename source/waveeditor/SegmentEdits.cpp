/*
 * Edits audio by rearranging the segment lists of the channels, with both frame ends inclusive. An
 * edit passes its steps as a lambda to RunSegmentEdit, which locks the document and keeps the undo
 * transaction around them. Inside the lambda the channels change first, then their lengths are
 * evened out where needed, then markers, cursor or selection follow. DeleteSelection, CropAudio
 * and SwapChannelsCommand sit on top and show a TException to the user; the edits beneath them let
 * it pass to their caller.
 */
#include "source/waveeditor/SegmentEdits.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TScopedDisplayDuration.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveUndo.h"

#include <QCoreApplication>

#include <memory>

namespace
{
QString AudioText(char const* text, char const* disambiguation = nullptr)
{
  return QCoreApplication::translate("Audio", text, disambiguation);
}

// Bit n of a mask stands for channel n. A shift by 64 or more is undefined, so the loops over
// channels also stop at 64.
bool HasBit(uint64_t mask, int channel)
{
  return (mask >> channel) & 1u;
}

// Holds the document's mutex for the scope.
// The frame every segment edit runs in: processing check, guard, mutex, transaction, the edit, the
// style notice and the commit; a failure equalises the channels and the transaction restores the
// document before the exception goes on.
template<class Work>
void RunSegmentEdit(TWave& document, int contentMask, QString const& name, bool withUndo, Work&& work)
{
  // A refused edit returns without an exception, so the caller gets no sign that nothing was
  // changed.
  if (!document.CanStartProcessing(true))
    return;
  // The order of these three matters: they are destroyed in reverse, so an uncommitted transaction
  // ends while the mutex and the guard are still held.
  TProcessingGuard const guard(&document);
  TScopedWaveLock const lock(document);
  // The content mask is 3 for the edits that also touch markers and 1 for those that change audio
  // alone. An edit that starts to adjust markers needs 3.
  TWaveUndoTransaction transaction(document, contentMask, name, 0, false, withUndo);
  try
  {
    work();
    document.NotifyStyleChanged(false);
    // Commit comes last, so an exception from the work or from the notice still leaves the
    // transaction uncommitted.
    transaction.Commit();
  }
  catch (...)
  {
    // The work may have stopped after changing one channel but not the next, which leaves them
    // with different lengths.
    document.EqualizeChannelLengths(false, true);
    throw;
  }
}

// Markers change only with edits of every channel.
template<class Change> void AdjustMarkers(TWave& document, uint64_t channels, Change&& change)
{
  // Markers belong to the whole document: if one channel of two is shifted, the other still lies
  // where its markers point. The mask has to equal the document's exactly; an extra bit also
  // leaves the markers alone.
  TWaveMarkerSequence& markers = document.GetWaveMarkers();
  if (markers.IsEmpty() || channels != document.GetChannelMask())
    return;
  change(markers);
  markers.UpdateRegions();
  markers.Normalize(&document, false);
  markers.SetChanged(true);
  markers.UpdateModified(&document);
}

// Null when the document has no such channel. The pointer goes into the vector, so it holds only
// until the vector is resized.
TVirtualWave* Channel(TWave& document, int index)
{
  QVector<TVirtualWave>& channels = document.GetChannels();
  return index < channels.size() ? &channels[index] : nullptr;
}

void ShowException(TException const& exception)
{
  WarnUser(exception);
}
} // namespace

void DeleteAudio(TWave& document, uint64_t channels, frame_t start, frame_t end, int32_t, bool withUndo)
{
  RunSegmentEdit(document, 3, AudioText(SegmentEditNames::kDelete), withUndo,
                 [&]
                 {
                   QVector<TVirtualWave>& lists = document.GetChannels();
                   for (int c = 0; c < lists.size() && c < 64; ++c)
                     if (HasBit(channels, c))
                       lists[c].RemoveRange(start, end);
                   document.EqualizeChannelLengths(true, true);
                   // DeleteRange takes an exclusive end, unlike RemoveRange: for frames 10..19 the
                   // channels get 10, 19 and the markers 10, 20.
                   AdjustMarkers(document, channels,
                                 [&](TWaveMarkerSequence& markers) { markers.DeleteRange(start, end + 1); });
                   document.ClearSelection(false, BUserIntent);
                   // During playback the cursor is left where it is.
                   if (!document.IsBeingPlayed())
                     document.SetCursorPosition(channels, start, false, false, false);
                 });
}

void DeleteSelection(TWave& document, int32_t editMode)
{
  try
  {
    DeleteAudio(document, document.GetEditChannels(), document.GetSelectionStart(),
                document.GetSelectionEnd(), editMode, true);
  }
  catch (TException const& exception)
  {
    ShowException(exception);
  }
}

void CropAudio(TWave* document, int32_t editMode)
{
  if (!document || !document->CanStartProcessing(true) || !document->HasSelection())
    return;
  uint64_t const channels = document->GetEditChannels();
  try
  {
    // This outer transaction makes one undo step of both deletions, which run with their own undo
    // off.
    TWaveUndoTransaction transaction(*document, 3, AudioText(SegmentEditNames::kCrop));
    // Read the selection before deleting anything, because DeleteAudio clears it.
    frame_t const start = document->GetSelectionStart();
    frame_t const end = document->GetSelectionEnd();
    frame_t const length = document->GetLength();
    // The tail goes first so that the frame numbers of the head stay valid. With 100 frames and
    // 20..59 selected, 60..99 and then 0..19 are removed, which leaves 40 frames.
    if (end < length - 1)
      DeleteAudio(*document, channels, end + 1, length - 1, editMode, false);
    if (start > 0)
      DeleteAudio(*document, channels, 0, start - 1, editMode, false);
    document->SetCursorPosition(document->ClampEditChannels(), 0, false, false, false);
    transaction.Commit();
  }
  catch (TException const& exception)
  {
    ShowException(exception);
  }
  // Reached after a shown failure too, once the transaction has ended.
  document->SaveUndoMementosWithAnyName();
}

void SilenceAudio(TWave& document, uint64_t channels, frame_t start, frame_t end, bool withUndo)
{
  RunSegmentEdit(document, 1, AudioText(SegmentEditNames::kSilence, "Muting audio"), withUndo,
                 [&]
                 {
                   QVector<TVirtualWave>& lists = document.GetChannels();
                   // The range is silenced in place, so later frames keep their positions and no
                   // marker has to move.
                   for (int c = 0; c < lists.size() && c < 64; ++c)
                     if (HasBit(channels, c))
                       lists[c].ReplaceWithSilence(start, end);
                   document.EqualizeChannelLengths(true, true);
                 });
}

void InsertSilence(TWave& document, uint64_t channels, frame_t start, frame_t end, bool withUndo,
                   bool keepLengths, TMarker const* sparedMarker)
{
  TScopedDisplayDuration const duration(AudioText(SegmentEditNames::kInsertSilence));
  // An empty range ends here, before any undo step is opened.
  if (end < start)
    return;
  RunSegmentEdit(document, 3, AudioText(SegmentEditNames::kInsertSilence), withUndo,
                 [&]
                 {
                   QVector<TVirtualWave>& lists = document.GetChannels();
                   for (int c = 0; c < lists.size() && c < 64; ++c)
                     if (HasBit(channels, c))
                       lists[c].InsertSilence(start, end - start + 1);
                   // With keepLengths the channels may differ in length afterwards, and evening
                   // them out is left to the caller.
                   if (!keepLengths)
                     document.EqualizeChannelLengths(true, true);
                   AdjustMarkers(document, channels,
                                 [&](TWaveMarkerSequence& markers)
                                 { markers.ShiftAfter(start, end - start + 1, sparedMarker); });
                 });
}

void MoveAudio(TWave& document, uint64_t destinationChannels, frame_t destination, uint64_t sourceChannels,
               frame_t start, frame_t end, bool withUndo)
{
  RunSegmentEdit(
      document, 3, AudioText(SegmentEditNames::kMove, "as verb"), withUndo,
      [&]
      {
        // Both ranges are cut before anything is inserted, so destination means the same frame in
        // both channels. The cut pieces are owned here and only copies of them go into the
        // document.
        TVirtualWave* const first = Channel(document, 0);
        TVirtualWave* const second = Channel(document, 1);
        std::unique_ptr<TVirtualAudioFile> left;
        std::unique_ptr<TVirtualAudioFile> right;
        if (first && HasBit(sourceChannels, 0))
          left.reset(first->CutRange(start, end));
        if (second && HasBit(sourceChannels, 1))
          right.reset(second->CutRange(start, end));
        // A channel without a cut of its own takes the other one's. Moving from the left channel
        // alone to both puts the same audio in both.
        TVirtualAudioFile const* const forLeft = left ? left.get() : right.get();
        TVirtualAudioFile const* const forRight = right ? right.get() : left.get();
        if (first && HasBit(destinationChannels, 0) && forLeft)
          first->InsertCopyOf(forLeft, destination);
        if (second && HasBit(destinationChannels, 1) && forRight)
          second->InsertCopyOf(forRight, destination);
        left.reset();
        right.reset();
        document.EqualizeChannelLengths(true, true);
        // Here the destination mask alone decides whether markers move; the source mask is not
        // looked at.
        AdjustMarkers(document, destinationChannels,
                      [&](TWaveMarkerSequence& markers) { markers.MoveRange(start, end + 1, destination); });
        // The selection keeps the length of the range: 100..149 moved to 500 selects 500..549.
        document.SelectRange(destination, destination + end - start, destinationChannels, false, true);
      });
}

void PushAudio(TWave& document, uint64_t channels, frame_t destination, frame_t start, frame_t end,
               bool withUndo)
{
  RunSegmentEdit(document, 1, AudioText(SegmentEditNames::kPush), withUndo,
                 [&]
                 {
                   // Audio is overwritten and not shifted, so the markers stay put and the content
                   // mask is 1.
                   for (int c = 0; c < 2; ++c)
                     if (TVirtualWave* const channel = Channel(document, c); channel && HasBit(channels, c))
                       channel->MoveRangeLeavingSilence(start, end, destination);
                   document.EqualizeChannelLengths(true, true);
                   document.SelectRange(destination, destination + end - start, channels, false, true);
                 });
}

void SwapStereoChannels(TWave& document, frame_t start, frame_t end, bool withUndo)
{
  if (document.GetChannelMask() != 3 || document.GetChannels().size() < 2)
    return;
  RunSegmentEdit(document, 1, AudioText(SegmentEditNames::kSwap), withUndo,
                 [&]
                 {
                   TScopedDisplayDuration const duration(AudioText(SegmentEditNames::kSwap));
                   QVector<TVirtualWave>& lists = document.GetChannels();
                   // Take both copies before either channel is overwritten; otherwise the second
                   // copy would already hold the swapped audio.
                   std::unique_ptr<TVirtualAudioFile> const left(lists[0].CopyRange(start, end));
                   std::unique_ptr<TVirtualAudioFile> const right(lists[1].CopyRange(start, end));
                   if (right)
                     lists[0].OverwriteWithCopyOf(right.get(), start);
                   if (left)
                     lists[1].OverwriteWithCopyOf(left.get(), start);
                   document.SelectRange(start, end, 3, false, true);
                 });
}

void SwapChannelsCommand(TWave& document)
{
  std::pair<frame_t, frame_t> const range = GetProcessRange(document, nullptr);
  // A range whose end lies before its start is empty, and nothing is swapped.
  if (range.second < range.first)
    return;
  try
  {
    SwapStereoChannels(document, range.first, range.second, true);
  }
  catch (TException const& exception)
  {
    ShowException(exception);
  }
}
