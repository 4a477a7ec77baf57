// How the process runs, set once by the application's start-up from its command line before any
// setting is loaded, and only read afterwards (no synchronisation).
#pragma once

#pragma GCC visibility push(default)

// 0 normal run; 1 one-shot test run; 2 test run with the normal event loop.
extern int g_testMode;
// The process runs one task and quits without an event loop.
extern bool g_oneShot;
// The process runs as a service without user interface; only a host process sets it.
extern bool g_isService;
// Trace user input events on their way to their receivers; off by default.
extern bool g_logEvents;

bool IsBackgroundProcess();
// Background processes leave the user's settings untouched.
bool CanWriteSettings();

#pragma GCC visibility pop
