/*
 * Copies one global settings record to and from tagged streams; a static registration object
 * passes the reader and the writer to the settings system under the name "BatchTasks".
 */
#include "source/filelists/BatchTasks.h"

#include "core/files/TAutoSetting.h"
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"

TBatchTasksSettings g_batchTasks;

namespace
{
TAutoSetting s_setting("BatchTasks", &ReadBatchTasks, &WriteBatchTasks);
} // namespace

void ReadBatchTasks(TTaggedInputStream& stream)
{
  g_batchTasks.addFolder = TFileName(stream.GetValue(QString(), "addFolder"));
  g_batchTasks.subFolders = stream.GetValue(false, "subFolders");
  // The stored key is not the field's name. Reader and writer must both use "ext2", or a saved
  // extension would come back as the default "wav".
  g_batchTasks.extension = stream.GetValue(QStringLiteral("wav"), "ext2");
  g_batchTasks.mask = stream.GetValue(QString(), "mask");
  g_batchTasks.previewTimeAsSec = stream.GetValue(10, "PreviewTimeAsSec");
  g_batchTasks.autoClosePreview = stream.GetValue(false, "AutoClosePreview");
}

void WriteBatchTasks(TTaggedOutputStream& stream)
{
  stream.SetValue(g_batchTasks.addFolder.qString(), "addFolder");
  stream.SetValue(g_batchTasks.subFolders, "subFolders");
  stream.SetValue(g_batchTasks.extension, "ext2");
  stream.SetValue(g_batchTasks.mask, "mask");
  stream.SetValue(g_batchTasks.previewTimeAsSec, "PreviewTimeAsSec");
  stream.SetValue(g_batchTasks.autoClosePreview, "AutoClosePreview");
}
