// The process-wide count of montage deletions in progress, raised and lowered around a montage's
// deletion. An audio file document released while it is above 0 discards the file recorded for the
// montage. Main thread.
#pragma once

extern int g_montageDeletionCount;
