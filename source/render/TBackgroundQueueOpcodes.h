// TBackgroundQueueOpcodes: the parameter block through which the elements of a render job's background
// audio queue reach the job and the queue's controller; TAudioQueueController follows the queue from
// the user interface. Render queues are not built yet.
#pragma once

#include "platform/ambrel/TAbstractThreadController.h"
#include "source/AudioEngine/TRefOpcodes.h"
#include "source/render/TRenderingOpcodes.h"

#include <QObject>
#include <QSharedPointer>

class TAudioQueueController : public QObject, public TAbstractThreadController
{
  Q_OBJECT

public:
  TAudioQueueController();
  ~TAudioQueueController() override;

  // The engine connects the job's queue when it creates it.
  void ConnectToThread(TThread* thread) override;

  // Unique id of the queue thread the controller follows; 0 before the queue runs.
  int GetThreadId() const { return m_threadId; }
  void SetThreadId(int id) { m_threadId = id; }

private:
  int m_threadId = 0;
};

class TBackgroundQueueOpcodes : public QObject
{
  Q_OBJECT

public:
  explicit TBackgroundQueueOpcodes(QSharedPointer<TRenderingOpcodes> job,
                                   QSharedPointer<TAudioQueueController> controller = {});
  ~TBackgroundQueueOpcodes() override;

  // Always present.
  TRenderingOpcodes& GetJob() const { return *m_job; }
  QSharedPointer<TRenderingOpcodes> const& GetJobPointer() const { return m_job; }
  // May be null.
  TAudioQueueController* GetController() const { return m_controller.data(); }
  // The record through which the job travels to the elements of its queue as their parameter block.
  TRefOpcodes* GetRef() { return &m_ref; }

private:
  TRefOpcodes m_ref;
  QSharedPointer<TAudioQueueController> m_controller;
  QSharedPointer<TRenderingOpcodes> m_job;
};

// The thread id of the block's controller; 0 when it has none.
int GetControllerThreadId(TBackgroundQueueOpcodes const& block);
