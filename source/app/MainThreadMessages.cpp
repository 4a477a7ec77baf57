#include "source/app/MainThreadMessages.h"

#include "core/files/TFile.h"
#include "core/runtime/PlatformServices.h"
#include "core/runtime/TException.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "platform/ambrel/DocumentServices.h"
#include "platform/ambrel/MessageBoxes.h"
#include "platform/ambrel/TApplication.h"
#include "platform/ambrel/TDocManager.h"
#include "source/app/TranslationContexts.h"
#include "source/audiofile/PeakFiles.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TAudioObject.h"
#include "source/documents/TWave.h"
#include "source/documents/TWaveMarkerSequence.h"
#include "source/documents/WaveFactories.h"
#include "source/montage/MontageCreation.h"
#include "source/montage/TMontage.h"
#include "source/render/TBackgroundQueueOpcodes.h"
#include "source/transport/Playback.h"
#include "source/waveeditor/WaveDocumentInsertion.h"
#include "source/workspace/TMainWorkspace.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLoggingCategory>

#include <exception>
#include <utility>

TFileNameList g_pendingOpenRequests;
int g_openWaveFileDepth = 0;
uint64_t g_lastOpenReplayTime = 0;

namespace
{
// How often a sender whose message the main thread has begun says in the log that it still waits.
constexpr unsigned long kWaitSliceMs = 100;
constexpr int kStillWaitingWarningSlices = 50;

TDocManager* ApplicationDocManager()
{
  return g_app ? &g_app->GetDocManager() : nullptr;
}

// A handler must always come to its end (a sender may wait for it): a failure is shown to the user and
// the handler goes on with what is left.
template<typename TWork> bool RunReportingFailure(TWork&& work)
{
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
  TAudioFile const* file = wave.GetAudioFile();
  return file && file->GetFile() ? file->GetFile()->GetName() : TFileName();
}

TFileName MarkerFileName(TFileName const& audioFileName)
{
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
    TFile::Rename(written, final, false, ECanThrow);
    TFileName const writtenMarkers = MarkerFileName(written);
    TFileName const finalMarkers = MarkerFileName(final);
    if (!writtenMarkers.IsEqual(finalMarkers, 1) && TFile::Exist(writtenMarkers))
      TFile::Rename(writtenMarkers, finalMarkers, false, ECanThrow);
    for (int const kind : kPeakKinds)
    {
      // The final name's peaks describe the old content.
      TFileName const finalPeaks = GetPeakFileName(kind, final);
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
} // namespace

// ---- Opening a written file ----

TMessOpenWaveFile::TMessOpenWaveFile(EAutoDelete autoDelete_) : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

void TMessOpenWaveFile::OnReception()
{
  TOpenDepthGuard const depth;
  if (depth.Outer() != 0)
  {
    // Opening now would nest inside an opening that is still under way.
    g_pendingOpenRequests.Append(new TFileName(fileName));
    return;
  }
  TDocManager* const manager = ApplicationDocManager();
  if (!manager)
    return;
  RunReportingFailure(
      [&]()
      {
        TDocument* const document =
            OpenProperDocument(*manager, nullptr, fileName, TFilePlacement::DefaultValid(), nullptr, nullptr,
                               nullptr, EVisibilityNormal);
        auto* const audio = qobject_cast<TAudioObject*>(document);
        if (masterSectionOff && audio)
          audio->SetUseMasterSection(false);
      });
}

void ReplayDeferredOpenRequest()
{
  ReplayDeferredOpenRequest(&GetMacMilliseconds);
}

void ReplayDeferredOpenRequest(uint64_t (*clock)())
{
  if (g_pendingOpenRequests.IsEmpty())
    return;
  if (clock() <= g_lastOpenReplayTime + kOpenReplayIntervalMs)
    return;
  g_lastOpenReplayTime = clock();
  TFileName* const record = g_pendingOpenRequests.Detach(g_pendingOpenRequests.GetHead());
  auto* const message = new TMessOpenWaveFile(EAutoDeleteItems);
  message->fileName = *record;
  delete record;
  g_mainThreadVitalMessageManager.PostOrExecute(message, kMainThreadMessagePriority);
}

// ---- Start and end of a render job ----

TMessOnStartOfBackgroundQueue::TMessOnStartOfBackgroundQueue(EAutoDelete autoDelete_)
    : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

void TMessOnStartOfBackgroundQueue::OnReception()
{
  TDocManager* const manager = ApplicationDocManager();
  if (!job || !manager)
    return;
  RunReportingFailure(
      [&]()
      {
        TRenderingOpcodes const& description = job->GetJob();
        TDocument* const document = FindDocument(*manager, description.m_sourceId, false);
        if (!document)
          return;
        if (description.m_stopPlaybackAtStart)
          StopPlayback();
        EnableDocumentEdit(*document, false, description.m_editingType, GetControllerThreadId(*job));
      });
}

TMessOnEndOfBackgroundQueue::TMessOnEndOfBackgroundQueue(EAutoDelete autoDelete_)
    : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

void TMessOnEndOfBackgroundQueue::OnReception()
{
  if (!job)
    return;
  TRenderingOpcodes& description = job->GetJob();
  TDocManager* const manager = ApplicationDocManager();
  TDocument* const source = manager ? FindDocument(*manager, description.m_sourceId, false) : nullptr;
  if (source)
    EnableDocumentEdit(*source, true, description.m_editingType, GetControllerThreadId(*job));

  // A failure here must not leave the working document locked or the job undeleted.
  if (success)
    RunReportingFailure(
        [&]()
        {
          if (description.m_resultToMontage && !description.m_montageFiles.IsEmpty())
          {
            TSamplePattern const pattern = description.m_format.m_main.GetSamplePattern(2);
            auto* const montage = qobject_cast<TMontage*>(source);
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
    if (description.m_workingDocument)
      AsyncReleaseDocumentLock(*description.m_workingDocument);
    description.m_workingDocument.clear();
  }
  if (!description.m_keepWorkingDocument && description.m_workingDocument)
  {
    description.m_workingDocument->DeleteSelf();
    description.m_workingDocument.clear();
  }
  if (IRenderCompletionReceiver* const receiver = description.m_completionReceiver)
    RunReportingFailure(
        [&]()
        {
          receiver->OnRenderCompleted(description.m_completionArgument,
                                      StringListFromFileNameList(writtenFiles), elementResults, success);
        });
  auto* const copy = qobject_cast<TAudioObject*>(description.m_workingDocument.data());
  if (copy && copy->IsRenderCopy())
  {
    copy->DeleteSelf();
    description.m_workingDocument.clear();
  }
  delete job;
  job = nullptr;
}

// ---- One finished output ----

TMessTerminateWaveRendering::TMessTerminateWaveRendering(EAutoDelete autoDelete_)
    : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

TMessTerminateWaveRendering::~TMessTerminateWaveRendering()
{
  delete markers;
  if (outputFile && outputFile->GetUserCount() == 0)
    ReleaseAudioFileObject(outputFile);
}

bool TMessTerminateWaveRendering::SendAndWait(unsigned long timeoutMs)
{
  Q_ASSERT(autoDelete == ENoAutoDelete);
  if (IsMainThread())
  {
    g_mainThreadVitalMessageManager.Execute(this);
    return true;
  }
  TThreadEvent done(false);
  completionEvent = &done;
  g_mainThreadVitalMessageManager.PostOrExecute(this, kMainThreadMessagePriority);
  if (!TMainThreadVitalMessageManager::WaitForExecution(done, timeoutMs))
  {
    if (g_mainThreadVitalMessageManager.Withdraw(this))
    {
      completionEvent = nullptr;
      qCWarning(LogCustomEvent()) << "The main thread did not take up the written files"
                                  << writtenFiles.ToQStringList() << "within" << timeoutMs
                                  << "ms: they stay under their written names";
      return false;
    }
    // The handler has begun and writes into this message: it must end before the message may go.
    for (int slices = 1; !done.WaitForIt(kWaitSliceMs); ++slices)
    {
      if (slices % kStillWaitingWarningSlices == 0)
        qCWarning(LogCustomEvent()) << "Still waiting for the main thread to place"
                                    << writtenFiles.ToQStringList();
    }
  }
  completionEvent = nullptr;
  return true;
}

void TMessTerminateWaveRendering::OnReception()
{
  bool placed = false;
  RunReportingFailure([&]() { placed = PlaceOutput(); });

  RunReportingFailure(
      [&]()
      {
        auto* const copy = source.data();
        if (copy && copy->IsRenderCopy() && deleteRenderCopy)
        {
          copy->DeleteSelf();
          source.clear();
          if (renderJob)
            renderJob->GetJob().m_workingDocument.clear();
        }
      });
  delete markers;
  markers = nullptr;
  result = placed ? 1 : 0;
  if (g_app)
    g_app->NotifySavedFiles(writtenFiles);
}

bool TMessTerminateWaveRendering::PlaceOutput()
{
  TAudioObject const* const alive = source.data();
  if ((alive && !alive->IsRenderCopy()) || montageTarget.m_target)
    return AdoptIntoSource();
  return newFileResult ? PlaceNewFile() : ReplaceFile();
}

bool TMessTerminateWaveRendering::AdoptIntoSource()
{
  TRenderingOpcodes const* const description = renderJob ? &renderJob->GetJob() : nullptr;
  QUuid origin = originator;
  if (origin.isNull() && source)
    origin = source->GetId();
  if (origin.isNull() && description)
  {
    TDocManager const* const manager = ApplicationDocManager();
    if (manager && IsValidDocument(*manager, description->m_sourceId, true))
      origin = description->m_sourceId;
  }
  // Both are consumed, whatever comes back.
  resultDocument = AdoptRenderedAudio(
      &writtenFileCode, placement, source.data(), origin, description ? &description->m_regions : nullptr,
      rangeStart, rangeEnd, targetPosition, std::exchange(outputFile, nullptr),
      std::exchange(markers, nullptr), newFileResult, selectResult, undoable, untitledCopy, masterSectionUse,
      operationName, applyMode, montageTarget);
  if (!resultDocument)
    return false;
  // A new document that nothing shows or uses would only linger unseen.
  if (description && newFileResult && !HasAnyView(*resultDocument) &&
      !IsDocumentReferencedAnywhere(*resultDocument, nullptr))
  {
    resultDocument->DeleteSelf();
    resultDocument = nullptr;
  }
  return true;
}

bool TMessTerminateWaveRendering::PlaceNewFile()
{
  if (!outputFile && !multiFormat)
    return false;
  if (!renderJob)
    return OpenNewDocument();
  TRenderingOpcodes const& description = renderJob->GetJob();
  if (description.m_doNotOpen)
  {
    ReleaseOutputFile();
    return true;
  }
  if (description.m_resultToMontage && description.m_regions.isEmpty())
  {
    CollectIntoMontage();
    return FinishNewFile();
  }
  if (description.m_placement.IsValidForView())
    return OpenNewDocument();
  return FinishNewFile();
}

bool TMessTerminateWaveRendering::OpenNewDocument()
{
  TWave* const document = InsertNewWaveDocument(outputFile, 0, untitledCopy, std::exchange(markers, nullptr),
                                                samplePattern, originator, placement);
  if (document)
  {
    // The document has the file now.
    outputFile = nullptr;
    if (masterSectionUse == 0)
      document->SetUseMasterSection(false);
  }
  else
    ReleaseOutputFile();
  RaiseTopWindow(GetMainWorkspace(), true);
  return document != nullptr;
}

void TMessTerminateWaveRendering::CollectIntoMontage()
{
  if (!multiFormat)
    return;
  if (writtenFiles.GetCount() == 1 && outputFile)
  {
    TFileName const name = outputFile->GetFile() ? outputFile->GetFile()->GetName() : *writtenFiles.GetHead();
    TWave* const document = CreateNewWave(outputFile, name, std::exchange(markers, nullptr), true, nullptr,
                                          untitledCopy, &samplePattern);
    if (!document)
      return;
    TFrameRangeList whole;
    whole.append(TFrameRange{0, document->GetLength() - 1});
    TMontage* const montage = CreateMontageFromFiles(nullptr, document, &whole, nullptr,
                                                     TChannelSet::ETypeStereo, placement, QString());
    if (!montage)
      document->DeleteSelf();
    else if (masterSectionUse == 0)
      montage->SetUseMasterSection(false);
    return;
  }
  auto* const montageSource = qobject_cast<TMontage*>(source.data());
  int const channelType = montageSource ? montageSource->GetType() : TChannelSet::ETypeStereo;
  TMontage* const montage = CreateMontageFromFiles(&writtenFiles, nullptr, nullptr, &samplePattern,
                                                   channelType, placement, QString());
  if (montage && masterSectionUse == 0)
    montage->SetUseMasterSection(false);
}

bool TMessTerminateWaveRendering::FinishNewFile()
{
  delete markers;
  markers = nullptr;
  if (!outputFile)
    return true;
  TFile const* const file = outputFile->GetFile();
  if (addToRecent && file && file->IsOpen())
  {
    if (TDocManager* const manager = ApplicationDocManager())
      AddRecentFile(*manager, file->GetName(), QByteArrayLiteral("Wave"), QDateTime(),
                    QDateTime::currentDateTime(), 2);
  }
  if (outputFile->GetUserCount() == 0)
    ReleaseOutputFile();
  else
    outputFile = nullptr; // it stays with the documents that use it
  return true;
}

bool TMessTerminateWaveRendering::ReplaceFile()
{
  if (!renderJob)
  {
    ReleaseOutputFile();
    return true;
  }
  TRenderingOpcodes& description = renderJob->GetJob();
  if (!description.m_keepWorkingDocument && description.m_workingDocument)
  {
    TDocument* const working = description.m_workingDocument.data();
    if (auto* const wave = qobject_cast<TWave*>(working))
    {
      TFileName const current = CurrentFileName(*wave);
      if (!current.IsEqual(description.m_writtenName, 1) && !current.IsEqual(description.m_finalName, 1) &&
          !description.m_noCompanionTransfer && !markersWritten)
        TWave::SaveMarkerFile(&wave->GetWaveMarkers(), description.m_writtenName, true, true, nullptr);
    }
    if (description.m_workingDocumentLocked)
    {
      ReleaseDocumentLock(*working);
      description.m_workingDocumentLocked = false;
    }
    else
      working->DeleteSelf();
    description.m_workingDocument.clear();
    DeleteAudioFilesMarkedForDeletion();
  }
  ReleaseOutputFile();
  if (description.m_keepWorkingDocument || description.m_finalName.IsEqual(description.m_writtenName, 1))
    return true;
  return MoveWrittenFileOverFinalName(description.m_writtenName, description.m_finalName,
                                      description.m_noCompanionTransfer);
}

void TMessTerminateWaveRendering::ReleaseOutputFile()
{
  // Under the playback engine's mutex: the playback path may still look at the object.
  ReleaseAudioFileObject(outputFile);
  outputFile = nullptr;
}
