/*
 * Carries out the main-thread side of rendering: it locks the source document when a job starts,
 * places each finished output, and unlocks and cleans up when the job ends. It also opens written
 * files, one at a time, and keeps requests that arrive during an opening for a later replay. For
 * each output, TerminateWaveRendering lets PlaceOutput choose between adopting it into a document,
 * treating it as a new file and replacing an existing one. The message carries ownership of the
 * output file and the markers, so a step that hands one on clears the message's pointer. The
 * handlers reach the message system as a table installed during static initialisation.
 */
#include "source/app/MainThreadMessageHandlers.h"

#include "core/files/TFile.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TException.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocManager.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveFactories.h"
#include "source/documents/base/TranslationContexts.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/render/MainThreadMessages.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/transport/Playback.h"
#include "source/waveeditor/views/WaveDocumentInsertion.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>

#include <exception>
#include <utility>

// Names that OpenWaveFile could not open at once, oldest first. The list holds heap records;
// ReplayDeferredOpenRequest detaches them one by one and deletes them.
TFileNameList g_pendingOpenRequests;
// Above 0 while an OpenWaveFile call is on the stack.
int g_openWaveFileDepth = 0;
// In the milliseconds of the clock given to ReplayDeferredOpenRequest; 0 until the first replay.
uint64_t g_lastOpenReplayTime = 0;

namespace
{
// Null while there is no application object, so each caller has to check the result.
TDocManager* ApplicationDocManager()
{
  return g_app ? &g_app->GetDocManager() : nullptr;
}

// A handler must always come to its end (a sender may wait for it): a failure is shown to the user and
// the handler goes on with what is left.
template<typename TWork> bool RunReportingFailure(TWork&& work)
{
  // The result is false after a failure, but the handlers don't test it: what they need to know
  // they keep in variables of their own, such as "placed" in TerminateWaveRendering, which then
  // holds its initial value.
  try
  {
    work();
    return true;
  }
  catch (TException const& exception)
  {
    TExceptionThrower(true).SetAndThrow(exception);
  }
  catch (std::exception const& exception)
  {
    TExceptionThrower(true).SetAndThrow(QString::fromLocal8Bit(exception.what()));
  }
  catch (...)
  {
    qCWarning(LogCustomEvent()) << "A main-thread message failed";
  }
  return false;
}

class TOpenDepthGuard
{
public:
  // The post-increment stores the old depth: the outermost handler gets 0, one that comes in
  // during its opening gets 1. The destructor takes the step back on early returns and exceptions
  // too.
  TOpenDepthGuard() : m_depth(g_openWaveFileDepth++) {}
  ~TOpenDepthGuard() { --g_openWaveFileDepth; }
  TOpenDepthGuard(TOpenDepthGuard const&) = delete;
  TOpenDepthGuard& operator=(TOpenDepthGuard const&) = delete;

  // The depth before this handler came in.
  int Outer() const { return m_depth; }

private:
  int m_depth;
};

TFileName CurrentFileName(TWave const& wave)
{
  // Gives an empty name when the wave has no audio file or that has no file behind it.
  TAudioFile const* file = wave.GetAudioFile();
  return file && file->GetFile() ? file->GetFile()->GetName() : TFileName();
}

TFileName MarkerFileName(TFileName const& audioFileName)
{
  // The suffix is added to the full name, not put in place of the extension: "a.wav" gives
  // "a.wav.mrk".
  return TFileName(audioFileName.qString() + QStringLiteral(".mrk"));
}

// Moves the written file with its marker and peak files over the final name. The audio file is
// renamed straight over the final one: rename(2) replaces it in one step, so a failure leaves the
// user's old file where it was.
bool MoveWrittenFileOverFinalName(TFileName const& written, TFileName const& final, bool noCompanionTransfer)
{
  static int const kPeakKinds[] = {-1, 2};
  try
  {
    // The audio file goes first: if this throws, the markers and peaks of both names have not been
    // touched yet.
    TFile::Rename(written, final, false, ECanThrow);
    TFileName const writtenMarkers = MarkerFileName(written);
    TFileName const finalMarkers = MarkerFileName(final);
    if (!writtenMarkers.IsEqual(finalMarkers, 1) && TFile::Exist(writtenMarkers))
      TFile::Rename(writtenMarkers, finalMarkers, false, ECanThrow);
    for (int const kind : kPeakKinds)
    {
      // The final name's peaks describe the old content.
      TFileName const finalPeaks = GetPeakFileName(kind, final);
      // Done even when companions are not transferred, since the content under the final name has
      // changed in either case.
      TFile::Delete(finalPeaks, ECanThrow, TFile::EDeleteReadOnlyToo);
      TFileName const writtenPeaks = GetPeakFileName(kind, written);
      if (!noCompanionTransfer && TFile::Exist(writtenPeaks))
        TFile::Rename(writtenPeaks, finalPeaks, false, ECanThrow);
    }
    return true;
  }
  catch (TException const&)
  {
    // The step's own text is not shown: the one warning below says what the user can do.
  }
  TExceptionThrower(true).SetAndThrow(
      QCoreApplication::translate("QFile", "The file could not be renamed. Make sure that the disk is not "
                                           "write-protected and that the file is not already opened."));
  // With no file under the final name, the written file is the only copy of the result and is
  // kept. Otherwise it is removed along with the peak files of both names. ENoException is used
  // because the user has already had the one warning.
  if (TFile::Exist(final))
  {
    TFile::Delete(written, ENoException, TFile::EDeleteReadOnlyToo);
    for (int const kind : kPeakKinds)
    {
      TFile::Delete(GetPeakFileName(kind, written), ENoException, TFile::EDeleteReadOnlyToo);
      TFile::Delete(GetPeakFileName(kind, final), ENoException, TFile::EDeleteReadOnlyToo);
    }
  }
  return false;
}

// ---- Opening a written file ----

void OpenWaveFile(TMessOpenWaveFile& message)
{
  // Has to stand before the test and live to the end of the function, so that the depth covers the
  // whole opening below.
  TOpenDepthGuard const depth;
  if (depth.Outer() != 0)
  {
    // Opening now would nest inside an opening that is still under way.
    g_pendingOpenRequests.Append(new TFileName(message.fileName));
    return;
  }
  TDocManager* const manager = ApplicationDocManager();
  if (!manager)
    return;
  RunReportingFailure(
      [&]()
      {
        // A document that could not be opened comes back as null, which qobject_cast passes
        // through, so the test below covers both that and a document of another type.
        TDocument* const document =
            OpenProperDocument(*manager, nullptr, message.fileName, TFilePlacement::DefaultValid(), nullptr,
                               nullptr, nullptr, EVisibilityNormal);
        auto* const audio = qobject_cast<TAudioObject*>(document);
        if (message.masterSectionOff && audio)
          audio->SetUseMasterSection(false);
      });
}

// ---- Start and end of a render job ----

void StartOfBackgroundQueue(TMessOnStartOfBackgroundQueue& message)
{
  TDocManager* const manager = ApplicationDocManager();
  if (!message.job || !manager)
    return;
  RunReportingFailure(
      [&]()
      {
        // The job knows its source by id, so a source closed in the meantime is simply not found
        // and nothing is locked.
        TRenderingOpcodes const& description = message.job->GetJob();
        TDocument* const document = FindDocument(*manager, description.m_sourceId, false);
        if (!document)
          return;
        if (description.m_stopPlaybackAtStart)
          StopPlayback();
        // EndOfBackgroundQueue unlocks with the same editing type and controller thread id; the
        // two calls have to stay a matching pair.
        document->_EnableEdit(false, description.m_editingType, GetControllerThreadId(*message.job));
      });
}

// The order matters: the source is unlocked first, then the results are shown, the working
// document is released or deleted, the receiver is told, and the job goes last. Steps that may
// throw are wrapped one by one so that the later ones still run.
void EndOfBackgroundQueue(TMessOnEndOfBackgroundQueue& message)
{
  if (!message.job)
    return;
  TRenderingOpcodes& description = message.job->GetJob();
  TDocManager* const manager = ApplicationDocManager();
  TDocument* const source = manager ? FindDocument(*manager, description.m_sourceId, false) : nullptr;
  if (source)
  {
    source->_EnableEdit(true, description.m_editingType, GetControllerThreadId(*message.job));
    // Its commands were last updated while the render held it (a result placed into it offered no
    // Undo): they follow it now that it is free, wherever the focus is.
    TMainWorkspace* const window = GetMainWorkspace();
    // Still locked after the call above means that something else holds the document, so its
    // commands are left as they are.
    if (window && !source->IsEditLocked())
      window->GetActionRegistry().UpdateAllActions();
  }

  // A failure here must not leave the working document locked or the job undeleted.
  if (message.success)
    RunReportingFailure(
        [&]()
        {
          if (description.m_resultToMontage && !description.m_montageFiles.IsEmpty())
          {
            auto* const montage = qobject_cast<TMontage*>(source);
            // The rendered files have the channels of the source through the format's mode.
            TSamplePattern const pattern =
                description.m_format.single.GetSamplePattern(montage ? montage->m_channelCount : 2);
            int const channelType = montage ? montage->GetType() : TChannelSet::ETypeStereo;
            CreateMontageFromFiles(&description.m_montageFiles, nullptr, nullptr, &pattern, channelType,
                                   TFilePlacement::DefaultValid(), QString());
          }
          if (description.m_showCompletion)
            InfoMessage(General::tr("Processing is complete for %1.").arg(description.m_title), QString(),
                        nullptr);
        });

  if (description.m_workingDocumentLocked)
  {
    // A locked working document is only unlocked, not deleted: clearing the pointer makes the next
    // block skip it.
    if (description.m_workingDocument)
      description.m_workingDocument->_AsyncReleaseLock();
    description.m_workingDocument.clear();
  }
  if (!description.m_keepWorkingDocument && description.m_workingDocument)
  {
    description.m_workingDocument->DeleteSelf();
    description.m_workingDocument.clear();
  }
  // Called after failed jobs too, with message.success telling which. It comes before the kept
  // render copy and the job are deleted, because its argument is read from the job.
  if (IRenderCompletionReceiver* const receiver = description.m_completionReceiver)
    RunReportingFailure(
        [&]()
        {
          receiver->OnRenderCompleted(description.m_completionArgument,
                                      StringListFromFileNameList(message.writtenFiles),
                                      message.elementResults, message.success);
        });
  // A montage's render copy is the queue's blocks' to delete once the queue is gone: its streamer
  // may still be torn down on the queue thread.
  auto* const copy = qobject_cast<TAudioObject*>(description.m_workingDocument.data());
  // The two blocks above cleared the pointer unless the document was unlocked and marked to be
  // kept, so only such a document can still be found here.
  if (copy && copy->IsRenderCopy() && !description.m_montageSource)
  {
    copy->DeleteSelf();
    description.m_workingDocument.clear();
  }
  // Nothing may use "description" from here on, as it refers into the job. The null keeps the
  // message from pointing at a deleted object.
  delete message.job;
  message.job = nullptr;
}

// ---- One finished output ----

bool PlaceOutput(TMessTerminateWaveRendering& message);
bool AdoptIntoSource(TMessTerminateWaveRendering& message);
bool PlaceNewFile(TMessTerminateWaveRendering& message);
bool OpenNewDocument(TMessTerminateWaveRendering& message);
void CollectIntoMontage(TMessTerminateWaveRendering& message);
bool FinishNewFile(TMessTerminateWaveRendering& message);
bool ReplaceFile(TMessTerminateWaveRendering& message);
void ReleaseOutputFile(TMessTerminateWaveRendering& message);

// Placing and cleaning up are wrapped separately, so an output that fails to be placed still has
// its render copy and markers removed and its result set.
void TerminateWaveRendering(TMessTerminateWaveRendering& message)
{
  bool placed = false;
  RunReportingFailure([&]() { placed = PlaceOutput(message); });

  RunReportingFailure(
      [&]()
      {
        auto* const copy = message.source.data();
        // A montage job's copy serves its next regions and goes with the queue's blocks.
        bool const montageJob = message.renderJob && message.renderJob->GetJob().m_montageSource;
        // Four conditions have to hold, so a user's own document, which is not a render copy, is
        // never deleted here.
        if (copy && copy->IsRenderCopy() && message.deleteRenderCopy && !montageJob)
        {
          copy->DeleteSelf();
          message.source.clear();
          // The job may point at the same copy; without this, EndOfBackgroundQueue would go on to
          // handle a document already told to delete itself.
          if (message.renderJob)
            message.renderJob->GetJob().m_workingDocument.clear();
        }
      });
  // Paths that passed the markers on have set this to null, so only markers nobody took are
  // deleted.
  delete message.markers;
  message.markers = nullptr;
  // Stays 0 when PlaceOutput threw, because "placed" was then not assigned.
  message.result = placed ? 1 : 0;
  if (g_app)
    g_app->NotifySavedFiles(message.writtenFiles);
}

bool PlaceOutput(TMessTerminateWaveRendering& message)
{
  // A live source that is not a render copy is a real document that can take the audio, and so is
  // an explicit montage target. With a render copy, or a source that has gone, the output is
  // handled as a file.
  TAudioObject const* const alive = message.source.data();
  if ((alive && !alive->IsRenderCopy()) || message.montageTarget.m_target)
    return AdoptIntoSource(message);
  return message.newFileResult ? PlaceNewFile(message) : ReplaceFile(message);
}

bool AdoptIntoSource(TMessTerminateWaveRendering& message)
{
  TRenderingOpcodes const* const description = message.renderJob ? &message.renderJob->GetJob() : nullptr;
  // The origin is looked for in three places in turn: the message's originator, the live source,
  // then the job's source id, which counts only if the document manager still accepts it.
  // Otherwise it stays null.
  QUuid origin = message.originator;
  if (origin.isNull() && message.source)
    origin = message.source->GetId();
  if (origin.isNull() && description)
  {
    TDocManager const* const manager = ApplicationDocManager();
    if (manager && IsValidDocument(*manager, description->m_sourceId, true))
      origin = description->m_sourceId;
  }
  // Both are consumed, whatever comes back.
  message.resultDocument =
      AdoptRenderedAudio(&message.writtenFileCode, message.placement, message.source.data(), origin,
                         description ? &description->m_regions : nullptr, message.rangeStart,
                         message.rangeEnd, message.targetPosition, std::exchange(message.outputFile, nullptr),
                         std::exchange(message.markers, nullptr), message.newFileResult, message.selectResult,
                         message.undoable, message.untitledCopy, message.masterSectionUse,
                         message.operationName, message.applyMode, message.montageTarget);
  if (!message.resultDocument)
    return false;
  // A new document that nothing shows or uses would only linger unseen.
  if (description && message.newFileResult && !HasAnyView(*message.resultDocument) &&
      !IsDocumentReferencedAnywhere(*message.resultDocument, nullptr))
  {
    message.resultDocument->DeleteSelf();
    message.resultDocument = nullptr;
  }
  // Also reached after the unseen document was deleted: the output then counts as placed although
  // resultDocument is null.
  return true;
}

bool PlaceNewFile(TMessTerminateWaveRendering& message)
{
  // A multi-format output may come without a single file object; its names are then in
  // writtenFiles.
  if (!message.outputFile && !message.multiFormat)
    return false;
  if (!message.renderJob)
    return OpenNewDocument(message);
  TRenderingOpcodes const& description = message.renderJob->GetJob();
  // The file is finished on disk, so letting go of its object is all that remains.
  if (description.m_doNotOpen)
  {
    ReleaseOutputFile(message);
    return true;
  }
  // With regions, no montage is made for the single output; EndOfBackgroundQueue can build one
  // from the job's m_montageFiles.
  if (description.m_resultToMontage && description.m_regions.isEmpty())
  {
    CollectIntoMontage(message);
    return FinishNewFile(message);
  }
  if (description.m_placement.IsValidForView())
    return OpenNewDocument(message);
  return FinishNewFile(message);
}

bool OpenNewDocument(TMessTerminateWaveRendering& message)
{
  // The markers leave the message in this call whether or not a document comes back, whereas the
  // file is given up only after success.
  TWave* const document = InsertNewWaveDocument(message.outputFile, 0, message.untitledCopy,
                                                std::exchange(message.markers, nullptr),
                                                message.samplePattern, message.originator, message.placement);
  if (document)
  {
    // The document has the file now.
    message.outputFile = nullptr;
    // Only 0 has an effect: other values leave the new document's setting alone.
    if (message.masterSectionUse == 0)
      document->SetUseMasterSection(false);
  }
  else
    ReleaseOutputFile(message);
  RaiseTopWindow(GetMainWorkspace(), true);
  return document != nullptr;
}

void CollectIntoMontage(TMessTerminateWaveRendering& message)
{
  if (!message.multiFormat)
    return;
  // A single file that is still held as an object becomes a wave directly from that object.
  // message.outputFile is deliberately left set: FinishNewFile, called next, looks at its user
  // count to see whether a document took it.
  if (message.writtenFiles.GetCount() == 1 && message.outputFile)
  {
    TFileName const name = message.outputFile->GetFile() ? message.outputFile->GetFile()->GetName()
                                                         : *message.writtenFiles.GetHead();
    TWave* const document = CreateNewWave(message.outputFile, name, std::exchange(message.markers, nullptr),
                                          true, nullptr, message.untitledCopy, &message.samplePattern);
    if (!document)
      return;
    TFrameRangeList whole;
    // The end of a range is inclusive: a wave of 48000 frames gives 0 to 47999.
    whole.append(TFrameRange{0, document->GetLength() - 1});
    TMontage* const montage = CreateMontageFromFiles(nullptr, document, &whole, nullptr,
                                                     TChannelSet::ETypeStereo, message.placement, QString());
    // Without a montage nothing would use the wave made for it, so it is deleted again.
    if (!montage)
      document->DeleteSelf();
    else if (message.masterSectionUse == 0)
      montage->SetUseMasterSection(false);
    return;
  }
  auto* const montageSource = qobject_cast<TMontage*>(message.source.data());
  // Several files take the channel type of the source montage, or stereo when the source is
  // something else or gone.
  int const channelType = montageSource ? montageSource->GetType() : TChannelSet::ETypeStereo;
  TMontage* const montage =
      CreateMontageFromFiles(&message.writtenFiles, nullptr, nullptr, &message.samplePattern, channelType,
                             message.placement, QString());
  if (montage && message.masterSectionUse == 0)
    montage->SetUseMasterSection(false);
}

bool FinishNewFile(TMessTerminateWaveRendering& message)
{
  // Markers still here were not taken by a document.
  delete message.markers;
  message.markers = nullptr;
  if (!message.outputFile)
    return true;
  TFile const* const file = message.outputFile->GetFile();
  // Has to come before the release below, since "file" belongs to the output file object.
  if (message.addToRecent && file && file->IsOpen())
  {
    if (TDocManager* const manager = ApplicationDocManager())
      AddRecentFile(*manager, file->GetName(), QByteArrayLiteral("Wave"), QDateTime(),
                    QDateTime::currentDateTime(), 2);
  }
  // No users means that no document took the object, so it is released here. Otherwise only the
  // message's pointer is dropped.
  if (message.outputFile->GetUserCount() == 0)
    ReleaseOutputFile(message);
  else
    message.outputFile = nullptr; // it stays with the documents that use it
  return true;
}

// Lets go of everything that may hold the written file, first the working document and then the
// output object, before the file is moved over the final name.
bool ReplaceFile(TMessTerminateWaveRendering& message)
{
  if (!message.renderJob)
  {
    ReleaseOutputFile(message);
    return true;
  }
  TRenderingOpcodes& description = message.renderJob->GetJob();
  if (!description.m_keepWorkingDocument && description.m_workingDocument)
  {
    TDocument* const working = description.m_workingDocument.data();
    if (auto* const wave = qobject_cast<TWave*>(working))
    {
      TFileName const current = CurrentFileName(*wave);
      // The document's markers are saved beside the written file when the document's own file is
      // neither the written nor the final one, and nobody has written them yet. This has to happen
      // before the document goes; the move at the end then takes a marker file of the written name
      // along.
      if (!current.IsEqual(description.m_writtenName, 1) && !current.IsEqual(description.m_finalName, 1) &&
          !description.m_noCompanionTransfer && !message.markersWritten)
        TWave::SaveMarkerFile(&wave->GetWaveMarkers(), description.m_writtenName, true, true, nullptr);
    }
    if (description.m_workingDocumentLocked)
    {
      working->ReleaseLock();
      // Keeps EndOfBackgroundQueue from releasing the same lock a second time.
      description.m_workingDocumentLocked = false;
    }
    else
      working->DeleteSelf();
    description.m_workingDocument.clear();
    DeleteAudioFilesMarkedForDeletion();
  }
  ReleaseOutputFile(message);
  // Equal names mean the file is already in place. With a kept working document the file stays
  // under its written name.
  if (description.m_keepWorkingDocument || description.m_finalName.IsEqual(description.m_writtenName, 1))
    return true;
  return MoveWrittenFileOverFinalName(description.m_writtenName, description.m_finalName,
                                      description.m_noCompanionTransfer);
}

void ReleaseOutputFile(TMessTerminateWaveRendering& message)
{
  // Under the playback engine's mutex: the playback path may still look at the object.
  ReleaseAudioFileObject(message.outputFile);
  // Cleared so that later steps on the same message can't release the object twice.
  message.outputFile = nullptr;
}

TMainThreadMessageHandlers MakeHandlers()
{
  TMainThreadMessageHandlers handlers;
  handlers.openWaveFile = &OpenWaveFile;
  handlers.startOfBackgroundQueue = &StartOfBackgroundQueue;
  handlers.endOfBackgroundQueue = &EndOfBackgroundQueue;
  handlers.terminateWaveRendering = &TerminateWaveRendering;
  return handlers;
}

// Installed wherever the application layer is linked, before any message can be received.
[[maybe_unused]] bool const s_handlersInstalled = (SetMainThreadMessageHandlers(MakeHandlers()), true);
} // namespace

void ReplayDeferredOpenRequest()
{
  // The running program uses the real clock; the other overload takes any function that returns
  // milliseconds.
  ReplayDeferredOpenRequest(&GetMacMilliseconds);
}

void ReplayDeferredOpenRequest(uint64_t (*clock)())
{
  // Tested first, so an idle call costs no clock reading.
  if (g_pendingOpenRequests.IsEmpty())
    return;
  // The interval has to be exceeded: at exactly the last time plus the interval the request still
  // waits.
  if (clock() <= g_lastOpenReplayTime + kOpenReplayIntervalMs)
    return;
  g_lastOpenReplayTime = clock();
  // Takes one request per call, the oldest, because OpenWaveFile appends at the end. Detach leaves
  // the record to this function, which deletes it after copying the name.
  TFileName* const record = g_pendingOpenRequests.Detach(g_pendingOpenRequests.GetHead());
  auto* const message = new TMessOpenWaveFile(EAutoDeleteItems);
  message->fileName = *record;
  delete record;
  // The message leads back to OpenWaveFile. If an opening is under way at that moment, the name is
  // queued again at the end of the list.
  g_mainThreadVitalMessageManager.PostOrExecute(message, kMainThreadMessagePriority);
}
