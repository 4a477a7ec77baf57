// Feeds outside bytes to the readers of the setting groups "FileBrowser2" and "BatchTasks" and of
// the file history, in the tagged and the XML form. Nothing may crash; damage gives defaults or
// fewer records, the history at most its 32 entries a list; what was read is written and read back
// to the same values.
// CI budget: 6000 runs
#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "platform/ambrel/TFileHistorian.h"
#include "source/filelists/BatchTasks.h"
#include "source/filelists/TFileBrowserMemento.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void ReadAll(TTaggedInputStream& stream)
{
  {
    TTaggedInputStream::TScopedGroup const group(stream, "FileBrowser2");
    ReadFileBrowserMementos(stream);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "BatchTasks");
    ReadBatchTasks(stream);
  }
  {
    TTaggedInputStream::TScopedGroup const group(stream, "FileHistorian");
    TFileHistorian::RestoreState(stream);
  }
}

QByteArray WriteAll(EStreamMode mode)
{
  TTaggedOutputStream out(mode, "GlobalObjects", EAutoDeleteItems);
  {
    TTaggedOutputStream::TScopedGroup const group(out, "FileBrowser2");
    WriteFileBrowserMementos(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "BatchTasks");
    WriteBatchTasks(out);
  }
  {
    TTaggedOutputStream::TScopedGroup const group(out, "FileHistorian");
    TFileHistorian::WriteState(out);
  }
  return out.GetAsByteArray();
}

void CheckRead()
{
  for (int kind : {0, 1})
    for (int type : {0, 1, 2, 32, 0x4000})
      Check(TFileHistorian::ExtractSubSet(kind, type).size() <= TFileHistorian::kMaxEntries);
  // Every record is reachable by its type.
  auto& store = FileBrowserMementos();
  for (TFileBrowserMemento* m = store.GetHead(); m; m = store.GetNext(m))
    Check(store.FindEqual(TFileBrowserMemento(m->GetDocType())) != nullptr);
}

QVector<TLruFile> RecentAudioFiles()
{
  return TFileHistorian::ExtractSubSet(EFileHistoryRecent, 1);
}

bool SameNames(QVector<TLruFile> const& a, QVector<TLruFile> const& b)
{
  if (a.size() != b.size())
    return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].names != b[i].names)
      return false;
  return true;
}

void RoundTrip(EStreamMode mode)
{
  int const count = FileBrowserMementos().GetCount();
  TBatchTasksSettings const batch = g_batchTasks;
  QVector<TLruFile> const recent = RecentAudioFiles();
  QByteArray const bytes = WriteAll(mode);
  TTaggedInputStream again(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
  ReadAll(again);
  Check(FileBrowserMementos().GetCount() == count);
  Check(g_batchTasks.addFolder.qString() == batch.addFolder.qString());
  Check(g_batchTasks.subFolders == batch.subFolders && g_batchTasks.extension == batch.extension);
  Check(g_batchTasks.mask == batch.mask && g_batchTasks.previewTimeAsSec == batch.previewTimeAsSec);
  Check(g_batchTasks.autoClosePreview == batch.autoClosePreview);
  Check(SameNames(RecentAudioFiles(), recent));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  for (EStreamMode mode : {ETaggedMode, EXmlMode})
  {
    {
      TTaggedInputStream stream(mode, bytes, EVerifyChecksum, ENoAutoDelete, ENoException);
      ReadAll(stream);
    }
    CheckRead();
    RoundTrip(mode);
  }
  return 0;
}
