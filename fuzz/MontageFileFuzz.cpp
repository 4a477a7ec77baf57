// Feeds outside bytes as a montage file to the opening path that asks nobody (a missing media file
// ends the read) and to the sample-pattern reading of the file lists. Nothing may crash or hang; a
// damaged file gives no document and stays as it was, with no backup beside it; every audio clip of a
// montage that opens has a level envelope; that montage is saved elsewhere and the copy read again.
// CI budget: 1000 runs
#include "core/files/TFileName.h"
#include "platform/ambrel/TSaveMode.h"
#include "source/documents/base/TSamplePattern.h"
#include "source/montage/MontageFile.h"
#include "source/montage/TClip.h"
#include "source/montage/TMontage.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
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
  return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  QString const path = Folder().filePath("input.mon");
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(bytes);
  }
  TSamplePattern pattern;
  if (ReadMontageSamplePattern(TFileName(path), pattern))
    Check(pattern.GetSignedBitCount() == -32 && pattern.m_channelCount >= 0 && pattern.m_channelCount <= 64);

  bool retitled = false;
  std::unique_ptr<TMontage> montage(
      OpenMontageFile(nullptr, TFileName(path), 0, &retitled, false, true, true));
  Check(ReadAll(path) == bytes);
  Check(!QFileInfo::exists(path + ".bak"));
  if (montage)
  {
    // Every audio clip keeps a level envelope the fades and the volume line can work on.
    for (TClip const* clip : montage->GetClips())
      Check(clip->m_mediaType != 0 || clip->m_envelopes.FindLevelEnvelope(true));
    QString const copy = Folder().filePath("copy.mon");
    QFile::remove(copy);
    TFileName name(copy);
    TSaveMode mode(2);
    Check(montage->SaveToFile(nullptr, nullptr, name, mode, QString()));
    std::unique_ptr<TMontage> const again(OpenMontageFile(nullptr, name, 0, nullptr, false, true, true));
  }
  return 0;
}
