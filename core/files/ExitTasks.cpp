#include "core/files/ExitTasks.h"

#include "core/runtime/TFlexList.h"

namespace
{
using TExitTaskList = TFlexList<TExitTask>;

// Constant-initialised: tasks may be registered during static initialisation, before this unit's
// own initialisers have run.
TExitTaskList* s_tasks = nullptr;

// Frees the list and its tasks when the library unloads.
struct TExitTaskRelease
{
  ~TExitTaskRelease()
  {
    delete s_tasks;
    s_tasks = nullptr;
  }
} s_release;
} // namespace

void DoOnExit(void (*fn)(void*), void* data)
{
  if (!s_tasks)
    s_tasks = new TExitTaskList(EAutoDeleteItems);
  s_tasks->Prepend(new TExitTask(fn, data));
}

void ExecuteExitTasks()
{
  if (!s_tasks)
    return;
  for (TExitTask* task : *s_tasks)
    if (task->fn)
      task->fn(task->data);
}
