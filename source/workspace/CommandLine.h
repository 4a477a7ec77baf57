// The start-up command line: hands it to an already running instance, or processes it here. Main
// thread only.
#pragma once

#include <QStringList>

class TGuiApplication;

// Result bit: this process must end now.
constexpr int kCommandLineEndProcess = 2;

// Logs and filters the arguments (those given, else the process's own after the program path), then
// checks for a running instance. With one: an empty command line under a user interface asks the user
// whether to launch a second instance (0 when yes, 2 when no); otherwise the command line is
// forwarded, waiting at most 10000 ms, and the result is 2 whether or not that worked. Without one,
// the result of processing the command line (the application's ProcessCommandLineTokens).
int PreProcessCommandLine(TGuiApplication& application, QStringList const& arguments);
