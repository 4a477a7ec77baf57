#include "source/render/TBackgroundQueueOpcodes.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace
{
std::atomic<TRenderCloneDeletion> s_cloneDeletion{nullptr};

// The main thread's receiver of the posted deletions, of a class of our own: the thread sanitizer
// build sees Qt's hand-over of a queued call only where the receiver's event handling is reached
// through our own class, not inside Qt (the application object's, or a plain QObject's).
class TDeletionReceiver final : public QObject
{
};

QObject* DeletionReceiver(QCoreApplication* application)
{
  static QObject* const receiver = [application]
  {
    auto* const object = new TDeletionReceiver;
    object->moveToThread(application->thread());
    return object;
  }();
  return receiver;
}
} // namespace

void SetRenderCloneDeletion(TRenderCloneDeletion deletion)
{
  s_cloneDeletion.store(deletion);
}

TAudioQueueController::TAudioQueueController() = default;

TAudioQueueController::TAudioQueueController(TDocument* document, QString const& title, QUuid const& jobId,
                                             int visibility, bool option)
    : TAbstractThreadController(document, title, visibility, option), m_jobId(jobId)
{
}

// The reader block is its element's to release: deleting it here would leave the element, which may
// still be reading, with a block that is gone, and release it twice.
TAudioQueueController::~TAudioQueueController() = default;

void TAudioQueueController::ConnectToThread(TThread* thread)
{
  TAbstractThreadController::ConnectToThread(thread);
  SetThreadId(GetConnectedThreadId());
}

std::pair<int64_t, double> TAudioQueueController::GetProgress() const
{
  int64_t const total = m_framesTotal.load();
  int64_t const done = m_framesDone.load();
  if (total <= 0)
    return {total, 0.0};
  return {total, done < total ? double(done) / double(total) : 1.0};
}

void TAudioQueueController::ReleaseReaderLink()
{
  if (TBackgroundQueueOpcodes* const reader = m_readerBlock.data())
    reader->ClearController();
}

TBackgroundQueueOpcodes::TBackgroundQueueOpcodes(QSharedPointer<TRenderingOpcodes> job,
                                                 QSharedPointer<TAudioQueueController> controller)
    : m_controller(std::move(controller)),
      m_job(job ? std::move(job) : QSharedPointer<TRenderingOpcodes>::create())
{
  flags |= ERenderJobBlock;
}

TBackgroundQueueOpcodes::~TBackgroundQueueOpcodes()
{
  // Only a montage job renders from a copy; the main thread checks whether there is one to delete.
  // The queue thread that ends here never waits for that: the main thread may be waiting for it.
  TRenderCloneDeletion const deletion = s_cloneDeletion.load();
  QCoreApplication* const application = QCoreApplication::instance();
  // The job's working document belongs to the main thread (a failed start clears it there while this
  // thread winds down): the deletion looks at it there.
  if (!m_isReaderBlock || !deletion || !application || !m_job->m_montageSource)
    return;
  QSharedPointer<TRenderingOpcodes> const job = m_job;
  QMetaObject::invokeMethod(
      DeletionReceiver(application), [job, deletion]() { deletion(job); }, Qt::QueuedConnection);
}

TBackgroundQueueOpcodes* TBackgroundQueueOpcodes::FromRef(TRefOpcodes* record)
{
  return record && (record->flags & ERenderJobBlock) ? static_cast<TBackgroundQueueOpcodes*>(record)
                                                     : nullptr;
}

int GetControllerThreadId(TBackgroundQueueOpcodes const& block)
{
  TAudioQueueController const* controller = block.GetController();
  return controller ? controller->GetThreadId() : 0;
}
