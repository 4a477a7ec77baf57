// The process-wide count of montage deletions in progress, raised and lowered around a montage's
// deletion, and the new-files folders of those montages. An audio file document released while the
// count is above 0 discards the file recorded for the montage only when it lies in one of those
// folders; a recording elsewhere keeps its file and loses the mark. Main thread.
#pragma once

#include <QString>
#include <QStringList>

extern int g_montageDeletionCount;

// One entry per deletion in progress (empty for a montage without a file), innermost last.
QStringList& DiscardedMontageFolders();
// Whether the file lies in (or below) a folder of DiscardedMontageFolders.
bool LiesInDiscardedMontageFolder(QString const& file);
