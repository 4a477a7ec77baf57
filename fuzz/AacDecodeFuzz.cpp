// Feeds outside bytes as a file through the AAC module, with a host handle as the registry opens it:
// the properties, then every read until the end, which must come.
// CI budget: 2000 runs
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/aac/AacModule.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  static bool const registered = RegisterAacPlugin() != nullptr;
  static QTemporaryDir const folder;
  static QString const path = folder.filePath(QStringLiteral("fuzz.m4a"));
  if (!registered)
    return 0;
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<char const*>(data), qint64(size));
  }
  TFioInputHandle const handle(path);
  TFIO_FileProperties properties;
  if (!handle.get() || AacGetProperties(handle.get(), &properties, nullptr) != 0)
    return 0;
  if (properties.channels <= 0 || properties.channels > 64)
    return 0;
  void* decoder = AacOpenInput(handle.get(), &properties, 0);
  if (!decoder)
    return 0;
  uint32_t const frames = 1024;
  std::vector<float> buffer(size_t(frames) * size_t(properties.channels));
  double progress = 0;
  for (int calls = 0;; ++calls)
  {
    int32_t const got = AacRead(decoder, buffer.data(), frames, &progress, 0);
    if (got > int32_t(frames))
      std::abort();
    if (got <= 0)
      break;
    if (calls > 1 << 16)
      std::abort();
  }
  AacCloseInput(decoder);
  return 0;
}
