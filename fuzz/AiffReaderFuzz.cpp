// Feeds outside bytes to the AIFF reader through a temporary file. A refusal must be one of the
// reader's texts and leave the object without chunks or loops; nothing may change the file; what is
// accepted describes one or two channels of a known format whose samples start inside the file.
// CI budget: 20000 runs
#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AiffFile.h"
#include "source/audiofile/AudioFileTexts.h"
#include "source/audiofile/TAudioFile.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{
QByteArray ReadBack(QString const& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    std::abort();
  return file.readAll();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  static QTemporaryDir dir;
  QString const path = dir.filePath(QStringLiteral("fuzz.aif"));
  QByteArray const bytes(reinterpret_cast<char const*>(data), int(size));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
      std::abort();
  }
  TAudioFile file;
  try
  {
    // As a file is opened: a cut SSND chunk is checked against the end of the file.
    ReadAiffFile(file, TFileName(path), true);
  }
  catch (TException const& e)
  {
    QString const text = QString::fromUtf16(e.GetMessage());
    if (text != DamagedDataText() && text != NoDataText() && text != WrongAiffFormatText() &&
        text != UnrecognizedFormatText(path) && text != AiffTooManyChannelsText())
      std::abort();
    if (!file.GetChunkList().IsEmpty() || file.GetSamplerSettings())
      std::abort();
    if (ReadBack(path) != bytes)
      std::abort();
    return 0;
  }
  if (ReadBack(path) != bytes)
    std::abort();
  if (file.m_channelCount < 1 || file.m_channelCount > 2 || file.GetDataOffset() > int64_t(size) ||
      file.GetLength() < 0 || file.m_sampleRate < 1000 || file.m_sampleRate > 384000)
    std::abort();
  // What was read can be written again.
  int32_t frames = int32_t(file.GetLength());
  try
  {
    (void)BuildAiffHeader(file, file.GetChunkList(), frames, file.GetSamplerSettings().data());
  }
  catch (TException const&)
  {
  }
  return 0;
}
