// Exit tasks: functions the host registers to run when it calls ExecuteExitTasks, the most recently
// registered first. They stay registered until the library unloads. No lock: main thread only.
#pragma once

#include "core/runtime/TObject.h"

#pragma GCC visibility push(default)

class TExitTask : public TListElement
{
public:
  TExitTask(void (*function)(void*), void* argument) : fn(function), data(argument) {}

  void (*fn)(void*);
  void* data;
};

void DoOnExit(void (*fn)(void*), void* data);
// May run more than once: every call runs every task.
void ExecuteExitTasks();

#pragma GCC visibility pop
