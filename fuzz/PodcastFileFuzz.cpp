// Feeds outside bytes as a ".pdc" file to ReadPodcastFile, with no factory and no window. Nothing may
// crash or hang; a foreign or damaged file gives no document and stays as it was; a podcast that opens
// is saved elsewhere and that copy reads back equal, guids included.
// CI budget: 20000 runs
#include "core/files/TFileName.h"
#include "source/podcast/TPodcastDoc.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{
void Check(bool condition)
{
  if (!condition)
    std::abort();
}

QByteArray ReadAll(QString const& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QTemporaryDir& Folder()
{
  static QTemporaryDir folder;
  // No credential store and no settings of the user's take part.
  static bool const isolated =
      (qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus"),
       qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8()), true);
  (void)isolated;
  return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  QString const path = Folder().filePath(QStringLiteral("input.pdc"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(bytes);
  }
  std::unique_ptr<TPodcastDoc> const podcast(ReadPodcastFile(TFileName(path), 0));
  Check(ReadAll(path) == bytes);
  if (!podcast)
    return 0;
  Check(podcast->GetItemCount() >= 0);
  for (int i = 0; i < podcast->GetItemCount(); ++i)
    Check(podcast->GetItem(i) != nullptr);
  podcast->GetItemDateText(0, nullptr);
  TFileName const copy(Folder().filePath(QStringLiteral("copy.pdc")));
  Check(podcast->SaveToFile(copy));
  std::unique_ptr<TPodcastDoc> const reread(ReadPodcastFile(copy, 0));
  Check(reread && reread->IsEqual(*podcast));
  return 0;
}
