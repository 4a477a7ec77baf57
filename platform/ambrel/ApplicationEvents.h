// Asynchronous slot calls and the draining of pending events, for the main thread.
#pragma once

#include <QEventLoop>

class QObject;
class QThread;

// Calls the target's slot (or invokable method) without arguments by name ("_Quit" or "_Quit()"),
// after the current event when delayMs is 0, else once delayMs have passed. Nothing is called when
// the target is gone by then. False when the target has no such method.
bool CallSlotAsync(QObject* target, char const* slot, int delayMs = 0);

// Processes the pending events of the calling thread count times (user input stays queued with
// QEventLoop::ExcludeUserInputEvents). The label names the caller in the "Log.Events" trace.
// Main thread only; elsewhere nothing happens.
void ProcessApplicationEvents(char const* label, int count = 1,
                              QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);
// Runs the calling thread's events for the time (ms), user input queued with the default flags, then
// returns: a wait that keeps the thread's messages flowing, for a thread that waits for another one.
// Where the thread has no event loop to run it only sleeps.
void WaitWhileProcessingApplicationEvents(
    int milliseconds, QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);
// The same wait, ended as soon as the thread has ended (its end wakes it): at once for a thread that
// ended already or none.
void WaitForThreadWhileProcessingApplicationEvents(
    QThread* thread, int milliseconds,
    QEventLoop::ProcessEventsFlags flags = QEventLoop::ExcludeUserInputEvents);
