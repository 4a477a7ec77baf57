/*
 * Moves the audio of a finished file into its destination by a route chosen from newDocument,
 * openResult and the insert target. With openResult the file is opened as a temporary document
 * whose audio is pasted or copied into the destination, and the temporary is then deleted; without
 * it a new document is built directly on the file. In place, the undo memento is taken before the
 * first change and enters the history after the last one. The exception handler works from the
 * locals memento, temporary, destination and destinationChanged, so they must stay accurate at
 * each step.
 */
#include "source/documents/WaveTakeOver.h"

#include "core/files/MessageCallbacks.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TFilePlacement.h"
#include "platform/ambrel/ViewList.h"
#include "source/audiofile/AudioFileDecoding.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/PasteAudio.h"
#include "source/documents/TClipPlacement.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveDocumentServices.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/WaveMarkerFile.h"
#include "source/documents/WavePlayRequests.h"
#include "source/documents/WaveUndo.h"

#include <QCoreApplication>
#include <QTime>
#include <QUuid>

#include <memory>
#include <utility>

namespace
{
// Stretches the markers of from .. to to newLength frames, then tidies them against the document.
void StretchMarkers(TWave& document, TMarkerSequence& markers, frame_t from, frame_t to, frame_t newLength)
{
  // The document already has its final length here, so the positions are scaled before Normalize
  // holds them against it.
  markers.StretchPositions(from, to, newLength, 0);
  markers.Normalize(&document, false);
  markers.SetLoaded(true);
  markers.UpdateModified(&document);
}

// The written file is kept; the user learns why no document shows it.
void RefuseTooManyChannels(TAudioFile const& file)
{
  MessOk(TooManyChannelsText(file.GetFileName().qString(), file.m_channelCount), QString());
}

// Releases the file only if its user count is zero and it has no owner, so an exit path can call
// this without knowing whether something took the file. Null is accepted.
void ReleaseUnused(TAudioFile* file)
{
  if (file && file->GetUserCount() == 0 && !file->GetOwner())
    ReleaseAudioFileObject(file);
}
} // namespace

TWave* TakeOverRenderedFile(QTime const& time, TFilePlacement const& placement, int, QObject* source,
                            QUuid const* originator, TFrameRangeList const* ranges, frame_t start,
                            frame_t end, uint64_t channels, TAudioFile* file, TWaveMarkerSequence* markers,
                            bool newDocument, bool selectResult, bool undoable, bool openResult,
                            int keepMasterSection, QString const& undoName, int markerMode, void*,
                            TClipPlacement const& insertTarget)
{
  // Owns the markers from here on, so the early returns below delete them.
  std::unique_ptr<TWaveMarkerSequence> givenMarkers(markers);
  if (!file)
    return nullptr;
  auto* const sourceWave = qobject_cast<TWave*>(source);
  bool const inPlace = !newDocument;
  bool const hasRanges = ranges && !ranges->isEmpty();
  // Frame ranges are inclusive. In place the range keeps its positions; for a new document it
  // moves to frame 0, so start 100 and end 199 give lastFrame 99 and sourceLength 100.
  frame_t const lastFrame = inPlace ? end : end - start;
  frame_t sourceLength = end - start + 1;
  if (openResult && hasRanges)
  {
    // The result holds the ranges one after another, so their sum counts, not the span: 0..99 and
    // 200..299 give 200, not 300.
    sourceLength = 0;
    for (TFrameRange const& range : *ranges)
      sourceLength += range.last - range.first + 1;
  }
  if (inPlace && !sourceWave)
  {
    ReleaseUnused(file);
    return nullptr;
  }
  // Refused before any document exists, so just the file has to be let go. An insert into an audio
  // file document passes, as it makes no new document.
  if (!inPlace && openResult && file->m_channelCount > 2 &&
      !qobject_cast<TWave*>(insertTarget.m_target.data()))
  {
    RefuseTooManyChannels(*file);
    ReleaseUnused(file);
    return nullptr;
  }

  // Also a pass that takes no undo step of its own may change the length.
  frame_t const lengthBefore = inPlace ? sourceWave->GetLength() : 0;
  TWaveUndoMemento* memento = nullptr;
  TWave* temporary = nullptr;
  TWave* destination = nullptr;
  // Once set, a failure must leave the change undoable.
  bool destinationChanged = false;
  try
  {
    // Holds the state undo returns to, so it is taken before anything changes. It stays null for a
    // new document and when undo is unwanted or disabled for this name.
    if (inPlace && undoable && sourceWave->IsUndoEnabledFor(undoName))
      memento = new TWaveUndoMemento(*sourceWave, 3, undoName, time, 0, false, true);

    frame_t written = 0;
    int effectiveMode = markerMode;
    if (openResult)
    {
      temporary = new TWave(file, TFileName(), true, TWaveMementoRef());
      temporary->AddToMenuHistory(false);
      written = temporary->GetLength();
      // If the length changed in place, every mode but 9 becomes 0, which makes the markers
      // stretch below. A new document keeps its mode.
      if (written != sourceLength)
        effectiveMode = markerMode == 9 ? 9 : newDocument ? markerMode : 0;
    }

    if (inPlace)
      destination = sourceWave;
    else if (!openResult)
    {
      // CreateNewWave receives the markers with the file; after release() givenMarkers is empty
      // and must not be used again.
      destination =
          CreateNewWave(file, file->GetFileName(), givenMarkers.release(), true, nullptr, false, nullptr);
      if (!destination)
      {
        ReleaseUnused(file);
        return nullptr;
      }
      LoadLoopMarkers(*destination, file->GetSamplerSettings(), start);
      frame_t const length = destination->GetLength();
      if (sourceWave && markerMode == 0 && length != sourceLength)
        StretchMarkers(*destination, destination->GetWaveMarkers(), 0, sourceLength, length);
    }
    else if (auto* target = qobject_cast<TWave*>(insertTarget.m_target.data()))
    {
      // Insert recording.
      if (insertTarget.m_markWithRegion)
      {
        // The region end lies at written, one past the last frame, so the pair encloses the whole
        // recording.
        temporary->GetWaveMarkers().Insert(new TMarker(0, QString(), QString(), EMarkerRegionStart, 0, 0));
        temporary->GetWaveMarkers().Insert(
            new TMarker(written, QString(), QString(), EMarkerRegionEnd, 0, 0));
      }
      // A negative position means the target's cursor. The value is fixed before the paste because
      // the view and cursor are set from it: 500 frames at 1000 show 1000..1499 and put the cursor
      // at 1500 plus the offset.
      frame_t const position =
          insertTarget.m_position >= 0 ? insertTarget.m_position : target->GetCursorPosition();
      PasteAudio(*target, position, -1, 0, *temporary, 0, written - 1, temporary->GetChannelMask(), true,
                 !insertTarget.m_markWithRegion, true, true,
                 QCoreApplication::translate("TWave", "Insert recording"));
      if (g_waveDocumentHooks.showDocument)
        g_waveDocumentHooks.showDocument(*target);
      QList<QObject*> const views = GetViewObjectsOf(target);
      if (auto* pane = views.isEmpty() ? nullptr : dynamic_cast<IWaveRangeDisplay*>(views.first()))
        pane->ShowRange(position, position + written - 1, 10);
      if (insertTarget.m_moveCursorBehind)
        target->SetCursor(position + written + insertTarget.m_positionOffset, BUserIntent);
      temporary->DeleteSelf();
      // A successful insert returns null too, so callers cannot read null as failure.
      return nullptr;
    }
    else
    {
      TSamplePattern pattern = *file;
      if (sourceWave)
      {
        // The source supplies the format, except for the rate and channel count, which must match
        // the audio coming from the file.
        pattern = *sourceWave;
        pattern.m_sampleRate = file->m_sampleRate;
        pattern.SetNumChannels(file->m_channelCount, -1, 0);
      }
      bool const dualMono = pattern.m_channelMask == 3 && !pattern.m_interleaved;
      destination = new TWave(pattern, dualMono, QString());
      destination->_SetChangedStatus(true);
      LoadLoopMarkers(*destination, file->GetSamplerSettings(), start);
      if (originator && !originator->isNull())
        destination->SetOriginator(*originator);
      // The loop markers above still needed the original start. From here on the range begins at
      // 0, which fits the lastFrame computed at the top.
      start = 0;
    }

    if (openResult)
    {
      bool stretched = false;
      if (inPlace && effectiveMode == 0 && written != sourceLength)
      {
        destinationChanged = true;
        TWaveMarkerSequence& own = destination->GetWaveMarkers();
        if (hasRanges)
        {
          // Last range first, so that changing a later range leaves the earlier positions valid.
          // For 0..99 and 200..299 with 100 frames written in place of 200, each range shrinks to
          // 100 * 100 / 200 = 50.
          for (int i = ranges->size() - 1; i >= 0; --i)
            if (sourceLength != 0)
            {
              TFrameRange const& range = (*ranges)[i];
              own.StretchPositions(range.first, range.last + 1,
                                   (range.last - range.first + 1) * written / sourceLength, 0);
            }
        }
        else
          own.StretchPositions(start, lastFrame + 1, written, 0);
        stretched = true;
      }
      uint64_t const replaced = inPlace ? channels : destination->GetChannelMask();
      if (hasRanges)
      {
        // shift is how far earlier replacements moved the later ranges, offset the next unused
        // frame of the result. With the same numbers, frames 0..49 replace 0..99 and shift becomes
        // -50, so frames 50..99 then replace 150..249.
        frame_t shift = 0;
        frame_t offset = 0;
        for (TFrameRange const& range : *ranges)
        {
          frame_t const length = range.last - range.first + 1;
          frame_t const taken =
              sourceLength != 0 && sourceLength != written ? length * written / sourceLength : length;
          std::unique_ptr<TWave> piece(
              new TWave(nullptr, *temporary, false, offset, offset + taken - 1, 1 | 8, 0));
          destinationChanged = true;
          destination->ReplaceRangeWithDocument(range.first + shift, range.last + shift, replaced, *piece, 0);
          shift += taken - length;
          offset += taken;
        }
      }
      else
      {
        destinationChanged = true;
        destination->ReplaceRangeWithDocument(start, lastFrame, replaced, *temporary, 0);
      }
      if (stretched)
      {
        // Tidied only now, because the document did not have its new length when the markers were
        // stretched.
        TWaveMarkerSequence& own = destination->GetWaveMarkers();
        own.Normalize(destination, false);
        own.SetLoaded(true);
        own.UpdateModified(destination);
      }
      if (destination->m_sampleRate != temporary->m_sampleRate)
      {
        destination->m_sampleRate = temporary->m_sampleRate;
        emit destination->SignalUpdatedSampleRate();
        if (destination->IsBeingPlayed())
          DocumentTransport::StopPlayback();
      }
      destination->EqualizeChannelLengths(true, true);
      destination->SetProcessingCount(0);
      temporary->DeleteSelf();
      // Cleared so that the exception handler does not delete it again.
      temporary = nullptr;
    }

    if (inPlace)
    {
      // Without opening the result nothing reads the written file.
      if (!openResult)
        ReleaseUnused(file);
      bool const sizeChanged = destination->GetLength() != lengthBefore;
      if (memento && keepMasterSection == 0)
        destination->SetUseMasterSection(false);
      int const position = destination->GetUndoPosition();
      // exchange empties the local before the call, so the handler below can neither add nor
      // delete the memento a second time.
      destination->AddToUndoList(std::exchange(memento, nullptr), false);
      // Without an undo step of its own the document no longer matches its file until a save.
      if (destinationChanged && destination->GetUndoPosition() == position)
        destination->_SetChangedStatus(true);
      if (selectResult)
      {
        if (destination->HasSelection() && !hasRanges)
        {
          // Selects the processed channels that are also being edited, or all processed ones if
          // there is no overlap: channels 3 with edit 1 gives 1, channels 2 with edit 1 gives 2.
          uint64_t selected = channels;
          uint64_t const edit = destination->ClampEditChannels();
          if (edit == 1 || edit == 2)
            selected = channels & edit ? channels & edit : channels;
          destination->SelectRange(start, start + written - 1, selected, false, true);
        }
        emit destination->SignalPossibleStyleSwitch();
        destination->NotifyViews(0);
      }
      destination->NotifyAudioChanged(sizeChanged);
      return destination;
    }

    if (openResult && givenMarkers)
    {
      // The markers are fitted in the saved set and then copied, so the working set starts from
      // the same stretched positions.
      TWaveMarkerSequence& saved = destination->GetSavedWaveMarkers();
      saved = *givenMarkers;
      frame_t const length = destination->GetLength();
      if (sourceWave && effectiveMode == 0 && length != sourceLength)
      {
        saved.StretchPositions(0, sourceLength, length, 0);
        saved.Normalize(destination, false);
      }
      destination->GetWaveMarkers() = saved;
      destination->GetWaveMarkers().Normalize(destination, false);
    }
    // Into a montage that still exists: the clip plays the new document, which is shown there only.
    // A montage that inserts nothing leaves the document to be shown as any other.
    if (TAudioObject* montage = insertTarget.m_target.data();
        montage && montage != destination && montage->IsMontageDocument() != 0)
    {
      // The clip must play the new document, so a copy of the placement names it as target in
      // place of the montage.
      TClipPlacement placed = insertTarget;
      placed.m_target = destination;
      if (montage->InsertClipAtPlacement(placed))
      {
        montage->ActivateAnyView();
        if (keepMasterSection == 0)
          destination->SetUseMasterSection(false);
        return destination;
      }
    }
    if (placement.IsValidForView())
    {
      // Only a document built directly on the file can fail here, since opened results were
      // refused at the top. The message reads the file's name, so it comes before the deletion.
      if (!destination->HasAtMostTwoChannels())
      {
        RefuseTooManyChannels(*file);
        destination->DeleteSelf();
        return nullptr;
      }
      if (g_waveDocumentHooks.showDocument)
        g_waveDocumentHooks.showDocument(*destination);
    }
    if (keepMasterSection == 0)
      destination->SetUseMasterSection(false);
    return destination;
  }
  catch (TException const& exception)
  {
    // Once the destination has changed, the memento is the way back and goes into the history;
    // before that it would add a step that undoes nothing.
    if (memento && destinationChanged && destination)
      destination->AddToUndoList(memento, false);
    else
      delete memento;
    if (temporary)
      temporary->DeleteSelf();
    if (!openResult && !destination)
      ReleaseUnused(file);
    TExceptionThrower(true).SetAndThrow(exception);
    return nullptr;
  }
}
