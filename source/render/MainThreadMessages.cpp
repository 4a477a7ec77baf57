/*
 * Carries work to the main thread, where each received message passes itself to its handler in one
 * shared table, so the messages need not know what the handlers do. The terminate message also
 * offers a blocking send: the sender either withdraws it before it has run or waits until its
 * handler has ended, because message and event may both live on the sender's stack.
 */
#include "source/render/MainThreadMessages.h"

#include "core/runtime/TException.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "source/audiofile/TAudioFile.h"
#include "source/documents/TWaveMarkerSequence.h"

#include <QLoggingCategory>

namespace
{
// How often a sender whose message the main thread has begun says in the log that it still waits.
constexpr unsigned long kWaitSliceMs = 100;
// In slices of kWaitSliceMs: 50 × 100 ms puts about 5 seconds between two warnings.
constexpr int kStillWaitingWarningSlices = 50;

TMainThreadMessageHandlers s_handlers;

template<typename TMessage> void Receive(void (*handler)(TMessage&), TMessage& message)
{
  if (handler)
    handler(message);
}
} // namespace

void SetMainThreadMessageHandlers(TMainThreadMessageHandlers const& handlers)
{
  s_handlers = handlers;
}

TMessOpenWaveFile::TMessOpenWaveFile(EAutoDelete autoDelete_) : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

void TMessOpenWaveFile::OnReception()
{
  Receive(s_handlers.openWaveFile, *this);
}

TMessOnStartOfBackgroundQueue::TMessOnStartOfBackgroundQueue(EAutoDelete autoDelete_)
    : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

void TMessOnStartOfBackgroundQueue::OnReception()
{
  Receive(s_handlers.startOfBackgroundQueue, *this);
}

TMessOnEndOfBackgroundQueue::TMessOnEndOfBackgroundQueue(EAutoDelete autoDelete_)
    : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

void TMessOnEndOfBackgroundQueue::OnReception()
{
  Receive(s_handlers.endOfBackgroundQueue, *this);
  // After the handler: the document the render held is free again while the user reads.
  for (QString const& text : writeFailures)
    TExceptionThrower(true).SetAndThrow(text);
}

TMessTerminateWaveRendering::TMessTerminateWaveRendering(EAutoDelete autoDelete_)
    : TAbstractMainThreadVitalMessage(autoDelete_)
{
}

TMessTerminateWaveRendering::~TMessTerminateWaveRendering()
{
  // An operation that takes the markers must clear this pointer, or they would be deleted twice.
  delete markers;
  // An output file that still has users is left to them.
  if (outputFile && outputFile->GetUserCount() == 0)
    ReleaseAudioFileObject(outputFile);
}

bool TMessTerminateWaveRendering::SendAndWait(unsigned long timeoutMs)
{
  Q_ASSERT(autoDelete == ENoAutoDelete);
  // Posting and then waiting here would block the very thread that has to run the handler.
  if (IsMainThread())
  {
    g_mainThreadVitalMessageManager.Execute(this);
    return true;
  }
  // The event ends with this call but the message does not, so completionEvent is cleared before
  // each return that follows.
  TThreadEvent done(false);
  completionEvent = &done;
  g_mainThreadVitalMessageManager.PostOrExecute(this, kMainThreadMessagePriority);
  if (!TMainThreadVitalMessageManager::WaitForExecution(done, timeoutMs))
  {
    // The timeout alone does not tell whether the handler has begun; a successful withdrawal
    // proves that it has not.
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
  Receive(s_handlers.terminateWaveRendering, *this);
}
