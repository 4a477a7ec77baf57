/*
 * Holds one pending task per living context in a shared list until PerformSetTextTasks runs them.
 */
#include "platform/ambrel/SetTextTasks.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <utility>

namespace
{
struct TSetTextTask
{
  QObject const* key = nullptr;
  QPointer<QObject> context;
  std::function<void()> task;
};

QList<TSetTextTask> s_tasks;
} // namespace

void PostSetTextTask(QObject* context, std::function<void()> task)
{
  if (!context || !task)
    return;
  // A replaced task keeps its place. The QPointer test stops a new object at a destroyed one's
  // address from taking over the old entry.
  for (TSetTextTask& pending : s_tasks)
    if (pending.key == context && pending.context)
    {
      pending.task = std::move(task);
      return;
    }
  s_tasks.append(TSetTextTask{context, context, std::move(task)});
}

void PerformSetTextTasks()
{
  // A task may ask for new updates: they wait for the next call.
  QList<TSetTextTask> tasks;
  tasks.swap(s_tasks);
  // Checked just before each run, since an earlier task may delete a later context.
  for (TSetTextTask const& pending : tasks)
    if (pending.context)
      pending.task();
}
