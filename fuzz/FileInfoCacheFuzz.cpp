// Feeds outside bytes to the reader of the file-information cache files, the way a damaged or
// foreign FileInfoCache.dat reaches it. The first byte chooses the way in: bit 0 through a file
// on disk (checksum checked), else from memory with the checksum not checked so that the records
// are reached; bit 1 the XML form. The reader must answer true or false, with no more records than
// the stream holds, and never throw.
// CI budget: 20000 runs
#include "source/documents/FileInfoCache.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size < 1 || size > (1u << 20))
    return 0;
  static QTemporaryDir folder;
  QByteArray const bytes(reinterpret_cast<char const*>(data + 1), static_cast<int>(size - 1));
  int const mode = (data[0] & 2) ? 2 : 1;
  QList<TFileInfoRecord> list;
  if (data[0] & 1)
  {
    QString const path = folder.filePath(QStringLiteral("FileInfoCache.dat"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(bytes);
    file.close();
    (void)ReadFileInfoList(list, TFileName(path), "FileInfoReg", mode);
  }
  else
    (void)ReadFileInfoListFromBytes(list, bytes, "FileInfoReg", mode, false);
  // Every record is a group of the stream: a record costs more than one byte of it.
  if (list.size() > bytes.size())
    std::abort();
  return 0;
}
