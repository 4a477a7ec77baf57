// Shows a file or folder to the user: in the alternative file browser the user configured, else in
// the desktop's own file manager (the folder of a file). The path never passes through a shell: the
// browser's command line is split into words once and the path fills "%1" inside those words.
// Main thread only.
#pragma once

#include "platform/ambrel/FrameworkPreferences.h"

#include <QString>
#include <QStringList>

// The arguments of the alternative browser for a path: the command line split as a shell splits
// words (quotes group, nothing is expanded), every "%1" replaced by the path inside its word; with
// no "%1" the path is appended as the last argument.
QStringList AltFileBrowserArguments(QString const& commandLine, QString const& path);

// False when nothing could be started (the path does not exist, the browser is missing).
bool RevealInExplorer(QString const& path);

// Opens the file with the desktop's default viewer or player for its type; false when nothing could
// be asked to open it.
bool OpenLocalFile(QString const& path);
