// Feeds outside bytes to the MP3 tag reader as a whole file (without the decoder library) and to the
// frame header search over the same bytes, cut into blocks as the reader cuts them; every tag block
// must lie within the file.
// CI budget: 20000 runs
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "source/audiofile/TAudioFile.h"
#include "source/codecs/mp3/Mp3Tags.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  if (size > (size_t(1) << 20))
    return 0;
  // The bytes at the exact size, so a search past them shows up.
  std::vector<char> bytes(reinterpret_cast<char const*>(data), reinterpret_cast<char const*>(data) + size);
  for (size_t at = 0; at < size; at += 4096)
  {
    int const block = int(std::min<size_t>(4096, size - at));
    int const withNext = int(std::min<size_t>(4096 + 3, size - at));
    int const found = FindMpegFrameHeader(bytes.data() + at, withNext, block);
    if (found >= 0)
    {
      TMpegFrameHeader header;
      (void)ParseMpegFrameHeader(reinterpret_cast<unsigned char const*>(bytes.data() + at + found), header);
    }
  }

  static QString const path = QDir::tempPath() + QString("/mp3tagsfuzz-%1.mp3").arg(::getpid());
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes.data(), qint64(size)) != qint64(size))
      return 0;
  }
  {
    TAudioFile audio;
    TFile source(TFileName(path), TFile::kReadOnly);
    QList<QByteArray> tags;
    int32_t bitRate = 0;
    uint8_t cleared = 0;
    uint8_t decoder = 0;
    int64_t first = -1;
    ReadMp3Tags(audio, source, 0, 0, tags, &bitRate, &cleared, &decoder, &first, false);
    int64_t total = 0;
    for (QByteArray const& tag : tags)
      total += tag.size();
    if (total > int64_t(size) || first >= int64_t(size))
      std::abort();
  }
  QFile::remove(path);
  return 0;
}
