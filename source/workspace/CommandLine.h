// The start-up command line: the early pass here, or the hand-over to an already running instance;
// the table of possible commands the parser reads. Main thread only.
#pragma once

#include "platform/ambrel/RichTexts.h"
#include "platform/ambrel/TCommandLineParser.h"

#include <QStringList>

class TGuiApplication;

// Result bits of PreProcessCommandLine: this process must end now; it ends as failed (exit 1).
constexpr int kCommandLineEndProcess = 2;
constexpr int kCommandLineFailed = 4;
// How long a hand-over may take.
constexpr int kForwardTimeoutMs = 10000;

// The program's table of possible commands, ended by an all-zero row.
TCommandLineElement::TSeed const* CommandLineSeeds();

// Collects the arguments (those given, else the process's own after the program) into the pending
// command line, dropping empty ones, the program's own path and "--oneShot" and
// "-NSDocumentRevisionsDebugMode"; a non-empty one makes the default layout the start-up choice.
// With a running instance the command line is handed over, its relative plain arguments made
// absolute first: 2 when delivered (a launch without arguments under a user interface may ask to
// start another instance: 0 on OK); 2 | 4 when it could not be delivered (no answer, or a command
// line over the channel's limit), the items printed to stderr and, with a user interface, shown. A
// one-shot process goes on (0), a service process without arguments ends (2). Any other process
// without the channel (no private folder, or its socket fails) ends with a message (2 | 4): it
// cannot know it is alone. Without a running instance: the early pass of the command line, whose
// result is returned; the pending command line stays for the normal pass.
int PreProcessCommandLine(TGuiApplication& application, QStringList const& arguments);

// The command line text with every relative plain argument (as the table reads the tokens) made
// absolute against the folder; tokens that do not parse stay as they are.
QStringList AbsolutePlainArguments(QStringList const& tokens, QString const& folder);
