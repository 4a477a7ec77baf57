// Feeds outside bytes as a file to the WavPack module: the properties, then every read until the
// end. Whatever the blocks claim, the reads deliver no more frames than asked for, and end.
// CI budget: 3000 runs
#include "source/codecs/wavpack/WavPackModule.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  static QTemporaryDir const folder;
  static QString const path = folder.filePath(QStringLiteral("fuzz.wv"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<char const*>(data), qint64(size));
  }
  QByteArray const utf8 = path.toUtf8();
  void* name = const_cast<char*>(utf8.constData());
  TFIO_FileProperties properties;
  if (WavPackGetProperties(name, &properties, nullptr) != 0)
    return 0;
  if (properties.channels <= 0 || properties.channels > 4096)
    return 0;
  void* state = WavPackOpenInput(name, &properties, 0);
  if (!state)
    return 0;
  uint32_t const frames = 512;
  std::vector<char> buffer(size_t(frames) * size_t(properties.channels) * 4);
  double progress = 0;
  for (int calls = 0;; ++calls)
  {
    int32_t const got = WavPackRead(state, buffer.data(), frames, &progress, 0);
    if (got < 0 || uint32_t(got) > frames)
      std::abort();
    if (got == 0)
      break;
    // A stream that keeps delivering past any sane length is a hang in the making.
    if (calls > 1 << 16)
      std::abort();
  }
  WavPackCloseInput(state);
  return 0;
}
