// The stored file-picking settings of batch work, the shared settings group "BatchTasks": nothing in
// the program uses them yet, but they are read at start and written back unchanged at quit, so that
// they persist. Main thread only.
#pragma once

#include "core/files/TFileName.h"

#include <QString>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TBatchTasksSettings
{
  TFileName addFolder;
  bool subFolders = false;
  QString extension;
  QString mask;
  int previewTimeAsSec = 10;
  bool autoClosePreview = false;
};

extern TBatchTasksSettings g_batchTasks;

// "addFolder", "subFolders", "ext2", "mask", "PreviewTimeAsSec", "AutoClosePreview" in this order;
// missing keys read as "", false, "wav", "", 10, false.
void ReadBatchTasks(TTaggedInputStream& stream);
void WriteBatchTasks(TTaggedOutputStream& stream);
