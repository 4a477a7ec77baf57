// TBackgroundQueueOpcodes: the parameter block through which an element of a render job's background
// audio queue reaches the job, the queue's controller and the partner block (the reader's block points
// to the writer's and back). A fade stage gets the reader's record and takes the reader's captures from
// it. TAudioQueueController follows the queue from the user interface: progress, pause, cancel. Blocks
// are made on the main thread; the writer's goes with its end message, deleted by the main thread's
// handler; the reader releases its own when the queue builder made it. The progress counters are atomics.
#pragma once

#include "platform/ambrel/TAbstractThreadController.h"
#include "source/AudioEngine/TRefOpcodes.h"
#include "source/render/TRenderingOpcodes.h"

#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QUuid>

#include <atomic>
#include <cstdint>
#include <utility>

class TBackgroundQueueOpcodes;

class TAudioQueueController : public QObject, public TAbstractThreadController
{
  Q_OBJECT

public:
  TAudioQueueController();
  TAudioQueueController(TDocument* document, QString const& title, QUuid const& jobId, int visibility,
                        bool option);
  ~TAudioQueueController() override;

  // The engine connects the job's queue when it creates it.
  void ConnectToThread(TThread* thread) override;

  // Unique id of the queue thread the controller follows; 0 before the queue runs.
  int GetThreadId() const { return m_threadId; }
  void SetThreadId(int id) { m_threadId = id; }

  // The text the task list shows.
  virtual QString GetText() const { return GetTitle(); }
  // Frames total of the pass and the fraction done: 0 without a positive total, 1 once done reaches it.
  std::pair<int64_t, double> GetProgress() const override;
  // The job takes its input from the audio device: playback and another such job must wait.
  bool IsPlaybackAntagonist() const override { return m_audioDeviceInput; }
  // The reader block stops keeping the controller alive.
  virtual void ReleaseReaderLink();

  QUuid const& GetJobId() const { return m_jobId; }
  // Queue thread: at the start of each pass, and after each block.
  void StartPass(int64_t total)
  {
    m_framesTotal.store(total);
    m_framesDone.store(0);
  }
  void AddFramesDone(int64_t frames) { m_framesDone.fetch_add(frames); }
  int64_t GetFramesTotal() const { return m_framesTotal.load(); }
  void SetReaderBlock(TBackgroundQueueOpcodes* block) { m_readerBlock = block; }
  void SetWriterBlock(TBackgroundQueueOpcodes* block) { m_writerBlock = block; }
  void SetAudioDeviceInput(bool on) { m_audioDeviceInput = on; }

private:
  int m_threadId = 0;
  QUuid m_jobId;
  std::atomic<int64_t> m_framesDone{0};
  std::atomic<int64_t> m_framesTotal{0};
  QPointer<TBackgroundQueueOpcodes> m_readerBlock;
  QPointer<TBackgroundQueueOpcodes> m_writerBlock;
  bool m_audioDeviceInput = false;
};

class TBackgroundQueueOpcodes : public QObject, public TRefOpcodes
{
  Q_OBJECT

public:
  explicit TBackgroundQueueOpcodes(QSharedPointer<TRenderingOpcodes> job,
                                   QSharedPointer<TAudioQueueController> controller = {});
  ~TBackgroundQueueOpcodes() override;

  // The block of a record that an element received; null for any other record.
  static TBackgroundQueueOpcodes* FromRef(TRefOpcodes* record);
  // The element that owns the block is done with it (any thread).
  void ReleaseBlock() { delete this; }

  // Always present.
  TRenderingOpcodes& GetJob() const { return *m_job; }
  QSharedPointer<TRenderingOpcodes> const& GetJobPointer() const { return m_job; }
  // May be null.
  TAudioQueueController* GetController() const { return m_controller.data(); }
  void ClearController() { m_controller.reset(); }
  // The record through which the job travels to the elements of its queue as their parameter block.
  TRefOpcodes* GetRef() { return this; }

  void SetPartner(TBackgroundQueueOpcodes* partner) { m_partner = partner; }
  // The reader or writer element writes itself here when it is built; not owned.
  void SetElement(void* element) { m_element = element; }
  // The element that receives the block releases it when it is destroyed (the queue builder's reader
  // block); a block made elsewhere stays its maker's.
  bool IsOwnedByElement() const { return m_ownedByElement; }
  void SetOwnedByElement(bool owned) { m_ownedByElement = owned; }
  // The reader's block: its element has let go of the source when it goes, so its destruction posts
  // the deletion of a render copy.
  void MarkAsReaderBlock() { m_isReaderBlock = true; }

private:
  QSharedPointer<TAudioQueueController> m_controller;
  TBackgroundQueueOpcodes* m_partner = nullptr;
  void* m_element = nullptr;
  bool m_ownedByElement = false;
  bool m_isReaderBlock = false;
  QSharedPointer<TRenderingOpcodes> m_job;
};

// What the reader's block of a montage job posts to the main thread when it is destroyed (any thread): the
// deletion of the job's render copy, which checks again whether there is one. Installed by the queue
// builder; without one nothing is posted.
using TRenderCloneDeletion = void (*)(QSharedPointer<TRenderingOpcodes> const& job);
void SetRenderCloneDeletion(TRenderCloneDeletion deletion);

// The thread id of the block's controller; 0 when it has none.
int GetControllerThreadId(TBackgroundQueueOpcodes const& block);
