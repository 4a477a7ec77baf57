// TThreadControllerModel: which background-task controller follows which worker thread, so that
// code running on a task's thread (an audio queue reporting a plug-in error) reaches the task's
// controller, and the error state each registered task holds; and the background tasks that run, each
// for as long as its controller lives (the task list, the render lookups). One per process; any
// thread, under its own lock. A controller registers once it is connected to its thread and
// unregisters before it is deleted; a background task is registered once and leaves with its last
// owner.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QWeakPointer>

#include <mutex>
#include <vector>

class TAbstractThreadController;

class TThreadControllerModel
{
public:
  // The process's model.
  static TThreadControllerModel& Instance();

  TThreadControllerModel() = default;
  TThreadControllerModel(TThreadControllerModel const&) = delete;
  TThreadControllerModel& operator=(TThreadControllerModel const&) = delete;

  // Under the thread the controller is connected to now; a controller without thread is not
  // registered, one registered again follows its new thread with a fresh error state.
  void Register(TAbstractThreadController* controller);
  void Unregister(TAbstractThreadController* controller);

  // The controller that follows the thread (its unique id), else null. The pointer is the caller's to
  // use only while the controller's owner keeps it.
  TAbstractThreadController* FindControllerOfThread(int threadId) const;

  // Sets the error state of the thread's task; with firstErrorWins a task that holds an error code
  // already keeps it. False when no controller follows the thread or the first error was kept.
  bool SetError(int threadId, int error, QString const& text, bool firstErrorWins);
  // The controller's error code (0 none) and text; 0 for a controller not registered.
  int GetErrorCode(TAbstractThreadController const* controller) const;
  QString GetErrorText(TAbstractThreadController const* controller) const;

  // Lists the background task under the key (the task list's registration key) while its controller
  // lives; registered again, it only takes the new key. The model holds no owner's reference: the
  // task's queue and its blocks do.
  void SmartRegister(QByteArray const& key, QSharedPointer<TAbstractThreadController> const& controller);
  // The titles of the background tasks that run, in the order they were registered.
  QStringList ExistInstances() const;
  // The controllers of the tasks that run (each kept alive by the list for the caller's use).
  QList<QSharedPointer<TAbstractThreadController>> GetBackgroundTasks() const;
  // Cancels the visible task whose controller follows the thread; false when there is none.
  bool CancelVisibleBackgroundTask(int threadId);
  // A running task other than except takes its input from the audio device.
  bool ExistPlaybackAntagonistTask(TAbstractThreadController const* except = nullptr) const;

private:
  struct TTask
  {
    QByteArray key;
    QWeakPointer<TAbstractThreadController> controller;
  };
  struct TEntry
  {
    TAbstractThreadController* controller;
    int threadId;
    int error;
    QString text;
  };
  TEntry* FindLocked(int threadId);
  TEntry const* FindLocked(TAbstractThreadController const* controller) const;

  mutable std::mutex m_mutex;
  std::vector<TEntry> m_entries;
  mutable std::vector<TTask> m_tasks;
};
