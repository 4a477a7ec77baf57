#include "source/render/TBackgroundQueueOpcodes.h"

TAudioQueueController::TAudioQueueController() = default;

TAudioQueueController::~TAudioQueueController() = default;

void TAudioQueueController::ConnectToThread(TThread* thread)
{
  TAbstractThreadController::ConnectToThread(thread);
  SetThreadId(GetConnectedThreadId());
}

TBackgroundQueueOpcodes::TBackgroundQueueOpcodes(QSharedPointer<TRenderingOpcodes> job,
                                                 QSharedPointer<TAudioQueueController> controller)
    : m_controller(std::move(controller)),
      m_job(job ? std::move(job) : QSharedPointer<TRenderingOpcodes>::create())
{
  m_ref.renderJob = this;
}

TBackgroundQueueOpcodes::~TBackgroundQueueOpcodes() = default;

int GetControllerThreadId(TBackgroundQueueOpcodes const& block)
{
  TAudioQueueController const* controller = block.GetController();
  return controller ? controller->GetThreadId() : 0;
}
