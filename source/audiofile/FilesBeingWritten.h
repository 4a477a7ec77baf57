// The files an output is writing now, known at once in every thread. A reader that only looks (the
// file browser's probe) leaves them alone, and their header, which claims the length expected, is no
// damage to warn of while the samples are still coming.
#pragma once

#include "core/files/TFileName.h"

#include <QString>

void MarkFileBeingWritten(TFileName const& name, bool writing);
bool IsFileBeingWritten(QString const& path);
