// Delayed text updates: a widget whose text changes often asks for the change to be made later, once,
// by the regular tasks (PerformSetTextTasks), instead of repainting on every change. Main thread only.
#pragma once

#include <functional>

class QObject;

// Queues the update; a later request for the same context replaces a pending one. Nothing runs when
// the context is gone by then.
void PostSetTextTask(QObject* context, std::function<void()> task);
// Runs the pending updates in the order they were first asked for.
void PerformSetTextTasks();
