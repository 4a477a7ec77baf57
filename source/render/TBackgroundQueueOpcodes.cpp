#include "source/render/TBackgroundQueueOpcodes.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>

namespace
{
std::atomic<TRenderCloneDeletion> s_cloneDeletion{nullptr};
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
  if (!m_isReaderBlock || !deletion || !application || !m_job->m_montageSource ||
      m_job->m_workingDocument.isNull())
    return;
  QSharedPointer<TRenderingOpcodes> const job = m_job;
  QMetaObject::invokeMethod(
      application, [job, deletion]() { deletion(job); }, Qt::QueuedConnection);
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
