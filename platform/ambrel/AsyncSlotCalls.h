// Asynchronous slot calls with one argument, beside CallSlotAsync (ApplicationEvents.h). Main thread.
#pragma once

class QObject;

// Calls the target's slot taking one int by name ("_ActGlobalPlay" or "_ActGlobalPlay(int)") after
// the current event when delayMs is 0, else once delayMs have passed; nothing when the target is gone
// by then. False when the target has no such slot.
bool CallSlotAsyncArg(QObject* target, char const* slot, int argument, int delayMs = 0);

// CallSlotAsync (ApplicationEvents.h) once: while a call of the target's slot is pending, further
// requests add nothing (a burst of events costs one call).
bool CallSlotAsyncOnce(QObject* target, char const* slot, int delayMs = 0);
