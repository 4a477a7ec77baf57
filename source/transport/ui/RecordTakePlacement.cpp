// Where a finished take goes: a new audio file window (through the output task's hand-over to the main
// thread), or into the active audio file at the captured position. The take's file is complete on disk
// before anything is placed, so a placement that cannot be made loses nothing: the file stays where it
// was written, and a take no window took stays in the audio-file log.
#include "source/transport/ui/RecordTakePlacement.h"

#include "core/runtime/TException.h"
#include "platform/ambrel/TFilePlacement.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveFactories.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/montage/views/TMontageSignaler.h"
#include "source/montage/views/TMontageView.h"
#include "source/render/TFileOutputTask.h"
#include "source/render/TWrittenFileInfo.h"
#include "source/transport/ui/RecordWindowRecorder.h"
#include "source/waveeditor/views/TWaveSignaler.h"
#include "source/waveeditor/views/TWaveView.h"
#include "source/waveeditor/views/WaveDocumentInsertion.h"

#include <QLoggingCategory>
#include <QUuid>

#include <algorithm>
#include <memory>

namespace
{
// The take's audio inserted into the document at the finishing record's position (the end for -1),
// with its markers when asked, and the cursor moved after it when asked.
bool InsertIntoWave(TWave& target, TAudioFile* file, TRecordFinishing& finishing)
{
  if (target.IsBeingProcessed() || target.IsEditLocked())
    return false;
  // Held while the take's own document reads it: the target's channels keep it afterwards.
  file->AddUse();
  std::unique_ptr<TWave> take;
  try
  {
    take.reset(CreateNewWave(file, file->GetFileName(), nullptr, true, TWaveMementoRef(), false, nullptr));
    if (take)
    {
      take->AddToMenuHistory(false);
      frame_t const length = take->GetLength();
      frame_t const end = target.GetLength();
      frame_t const position =
          finishing.insertPosition < 0 ? end : std::min<frame_t>(finishing.insertPosition, end);
      uint64_t const channels = target.m_channelCount > 1 ? 3 : 1;
      target.ReplaceRangeWithDocument(position, position - 1, channels, *take, 0);
      target.EqualizeChannelLengths(false, false);
      if (finishing.addMarkers && finishing.markers)
        for (TMarker const* marker : *finishing.markers)
          target.GetMarkers()->CopyMarkerTo(&target, *marker, marker->GetPosition() + position);
      if (finishing.moveCursor)
        target.SetCursorPosition(
            std::clamp<frame_t>(position + length + finishing.cursorOffset, 0, target.GetLength()));
      target._SetChangedStatus(true);
      target.NotifyAudioChanged(true);
    }
  }
  catch (TException const&)
  {
    qWarning() << "A take could not be inserted into the active audio file";
    take.reset();
    file->ReleaseUse(false);
    return false;
  }
  bool const inserted = take != nullptr;
  take.reset();
  // Not inserted: the file stays for the caller to open elsewhere.
  file->ReleaseUse(inserted);
  return inserted;
}

TWave* ActiveWave()
{
  TWaveView* const view = g_waveSignaler.GetActiveView();
  return view ? qobject_cast<TWave*>(view->GetAudioObject()) : nullptr;
}

int TakeChannels(TFileOutputTask const& task)
{
  return task.GetSubTaskCount() > 0 ? task.GetSubTask(0)->GetOutputPattern().m_channelCount : 0;
}

// Into the active audio file: checked before the task closes, so that a take the file cannot take
// still goes the way of a new window.
bool InsertTake(TFileOutputTask& task, TRecordFinishing& finishing, TWave& target)
{
  task.SetMarkers(finishing.markers.get());
  QList<TAudioFile*> produced;
  bool const closed = task.Close(true, &produced);
  task.SetMarkers(nullptr);
  if (!closed)
    return false;
  for (int i = 0; i < produced.size(); ++i)
  {
    TAudioFile* const file = produced.at(i);
    if (i == 0 && InsertIntoWave(target, file, finishing))
      continue;
    TWaveMarkerSequence* const markers = i == 0 ? finishing.markers.release() : nullptr;
    if (!InsertNewWaveDocument(file, 0, false, markers, *file, QUuid(), TFilePlacement::DefaultValid()))
      ReleaseAudioFileObject(file);
  }
  return true;
}

TMontage* ActiveMontage()
{
  TMontageView* const view = g_montageSignaler.GetActiveView();
  return view ? qobject_cast<TMontage*>(view->GetDocument()) : nullptr;
}

// The montage a take for the selected montage track goes into: the one captured when recording
// started, else the active one, else a new one at the take's format (a mono first track for a mono
// take). Null when none could be made.
TMontage* TakeMontage(TFileOutputTask const& task, TRecordFinishing const& finishing)
{
  if (auto* const captured = qobject_cast<TMontage*>(finishing.target.data()))
    return captured;
  if (TMontage* const active = ActiveMontage())
    return active;
  if (task.GetSubTaskCount() == 0)
    return nullptr;
  TSamplePattern const pattern = task.GetSubTask(0)->GetOutputPattern();
  TMontageFromFilesOptions options;
  options.monoFirstTrack = pattern.m_channelCount == 1;
  return CreateMontageFromFiles(nullptr, nullptr, nullptr, &pattern, pattern.GetType(),
                                TFilePlacement::DefaultValid(), QString(), options);
}

bool PlaceTake(TFileOutputTask& task, TRecordFinishing& finishing)
{
  int const channels = TakeChannels(task);
  TWave* const target = finishing.destination == 1 ? ActiveWave() : nullptr;
  if (target && channels <= 2 && task.GetSubTaskCount() == 1 && !target->IsBeingProcessed() &&
      !target->IsEditLocked())
    return InsertTake(task, finishing, *target);
  TWrittenFileInfo record(task.GetStartTime());
  record.markers = finishing.markers.release();
  // An audio file window shows at most two channels; a take asked not to open stays a file.
  if ((finishing.doNotOpen && finishing.destination == 0) || channels > 2)
    return task.Close(true, &record);
  // Each file goes to the main thread's placement as a new document; one that no window takes stays
  // in the audio-file log, so the next start offers it.
  record.placement = TFilePlacement::DefaultValid();
  record.documentRequest = true;
  record.handOver = true;
  record.audioFileObject = true;
  record.recentFiles = true;
  // For a montage the take becomes a clip on its selected track; a montage that is gone or takes
  // nothing leaves the take its own window.
  if (finishing.destination == 2 && channels <= 2)
    if (TMontage* const montage = TakeMontage(task, finishing))
    {
      record.montageTarget.m_target = montage;
      record.montageTarget.m_position = finishing.insertPosition;
      record.montageTarget.m_trackIndex = -1;
      record.montageTarget.m_moveCursorBehind = finishing.moveCursor;
      record.montageTarget.m_positionOffset = finishing.cursorOffset;
    }
  return task.Close(true, &record);
}
} // namespace

void InstallRecordTakePlacement()
{
  SetRecordTakePlacer(&PlaceTake);
}
