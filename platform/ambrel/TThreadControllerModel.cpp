/*
 * Keeps two separate lists under one mutex: entries that tie a raw controller pointer to a thread
 * id and an error, and weak references to background tasks. Entries last until Unregister, while
 * tasks drop out when their controller dies. The FindLocked overloads expect the caller to hold
 * the mutex, which is not recursive. Queries on tasks first take strong references through
 * GetBackgroundTasks and call the controllers after the lock is released, so a controller may call
 * back into the model.
 */
#include "platform/ambrel/TThreadControllerModel.h"

#include "core/runtime/TThread.h"
#include "platform/ambrel/TAbstractThreadController.h"

#include <algorithm>

TThreadControllerModel& TThreadControllerModel::Instance()
{
  static TThreadControllerModel model;
  return model;
}

// The old entry goes even when the controller has no thread now, so registering with thread id 0
// amounts to unregistering. Otherwise the new entry goes to the back, with error 0 and no text,
// and becomes the latest for its thread.
void TThreadControllerModel::Register(TAbstractThreadController* controller)
{
  if (!controller)
    return;
  // Asked before locking, so no controller code runs under the mutex.
  int const threadId = controller->GetConnectedThreadId();
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [controller](TEntry const& e) { return e.controller == controller; }),
                  m_entries.end());
  if (threadId != 0)
    m_entries.push_back({controller, threadId, 0, QString()});
}

void TThreadControllerModel::Unregister(TAbstractThreadController* controller)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [controller](TEntry const& e) { return e.controller == controller; }),
                  m_entries.end());
}

// Id 0 means no thread and matches nothing. If A and then B registered for thread 7, the search
// from the back finds B.
TThreadControllerModel::TEntry* TThreadControllerModel::FindLocked(int threadId)
{
  if (threadId == 0)
    return nullptr;
  // The latest registration of a thread wins: a finished task's controller may linger.
  for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
  {
    if (it->threadId == threadId)
      return &*it;
  }
  return nullptr;
}

TThreadControllerModel::TEntry const*
TThreadControllerModel::FindLocked(TAbstractThreadController const* controller) const
{
  for (TEntry const& e : m_entries)
  {
    if (e.controller == controller)
      return &e;
  }
  return nullptr;
}

TAbstractThreadController* TThreadControllerModel::FindControllerOfThread(int threadId) const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  // The cast only reaches the non-const overload; the search changes nothing.
  TEntry const* entry = const_cast<TThreadControllerModel*>(this)->FindLocked(threadId);
  return entry ? entry->controller : nullptr;
}

// With firstErrorWins, code 5 followed by code 8 keeps 5 and returns false; without it, 8 replaces
// 5 along with its text. A stored code of 0 counts as no error and can always be overwritten.
bool TThreadControllerModel::SetError(int threadId, int error, QString const& text, bool firstErrorWins)
{
  std::lock_guard<std::mutex> lock(m_mutex);
  TEntry* entry = FindLocked(threadId);
  if (!entry || (firstErrorWins && entry->error != 0))
    return false;
  entry->error = error;
  entry->text = text;
  return true;
}

int TThreadControllerModel::GetErrorCode(TAbstractThreadController const* controller) const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  TEntry const* entry = FindLocked(controller);
  return entry ? entry->error : 0;
}

QString TThreadControllerModel::GetErrorText(TAbstractThreadController const* controller) const
{
  std::lock_guard<std::mutex> lock(m_mutex);
  TEntry const* entry = FindLocked(controller);
  return entry ? entry->text : QString();
}

void TThreadControllerModel::SmartRegister(QByteArray const& key,
                                           QSharedPointer<TAbstractThreadController> const& controller)
{
  if (!controller)
    return;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (TTask& task : m_tasks)
  {
    if (task.controller == controller)
    {
      task.key = key;
      return;
    }
  }
  // Dead tasks are cleared only here, when a new one is added; readers skip them, so the list does
  // not grow with every task ever run.
  m_tasks.erase(std::remove_if(m_tasks.begin(), m_tasks.end(),
                               [](TTask const& task) { return task.controller.isNull(); }),
                m_tasks.end());
  m_tasks.push_back({key, controller});
}

QList<QSharedPointer<TAbstractThreadController>> TThreadControllerModel::GetBackgroundTasks() const
{
  // Declared before the lock and so destroyed after it: a last reference held here is never
  // dropped under the mutex, where a controller's destructor calling Unregister would deadlock.
  QList<QSharedPointer<TAbstractThreadController>> live;
  std::lock_guard<std::mutex> lock(m_mutex);
  for (TTask const& task : m_tasks)
  {
    if (QSharedPointer<TAbstractThreadController> controller = task.controller.toStrongRef())
      live.append(controller);
  }
  return live;
}

QStringList TThreadControllerModel::ExistInstances() const
{
  QStringList titles;
  for (QSharedPointer<TAbstractThreadController> const& controller : GetBackgroundTasks())
    titles << controller->GetTitle();
  return titles;
}

// Stops at the first visible match in registration order. Id 0 is refused up front, since a
// controller not connected to a thread could report it too.
bool TThreadControllerModel::CancelVisibleBackgroundTask(int threadId)
{
  if (threadId == 0)
    return false;
  for (QSharedPointer<TAbstractThreadController> const& controller : GetBackgroundTasks())
  {
    if (controller->IsVisible() && controller->GetConnectedThreadId() == threadId)
    {
      controller->Cancel();
      return true;
    }
  }
  return false;
}

// Passing null for except leaves no task out, as the listed controllers are never null.
bool TThreadControllerModel::ExistPlaybackAntagonistTask(TAbstractThreadController const* except) const
{
  for (QSharedPointer<TAbstractThreadController> const& controller : GetBackgroundTasks())
  {
    if (controller.data() != except && controller->IsPlaybackAntagonist())
      return true;
  }
  return false;
}
