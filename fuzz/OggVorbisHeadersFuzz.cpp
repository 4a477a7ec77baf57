// Feeds outside bytes as a file to the Ogg Vorbis module through a host handle: get-properties, then
// open-input and read to the end. What is accepted describes 1 to 255 channels at a positive rate in
// 16 bits; every read either delivers frames or moves through the file, so decoding ends. Does nothing
// where libogg and libvorbis are absent.
// CI budget: 30000 runs
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/ogg/OggVorbisModule.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  static FIO_THostInfo const host = MakeFioHostInfo();
  static TFioPluginDescriptor module;
  static bool const ready = InitOggVorbisPlugin(0, &host, &module) == 1 && BindOggVorbisLibraries();
  static QTemporaryDir folder;
  if (!ready || !folder.isValid())
    return 0;
  QString const path = folder.filePath(QStringLiteral("input.ogg"));
  {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return 0;
    file.write(reinterpret_cast<char const*>(data), qint64(size));
  }
  void* handle = OpenFioInputHandle(path);
  if (!handle)
    return 0;
  TFIO_FileProperties properties;
  if (module.GetProperties(handle, &properties, nullptr) == 0)
  {
    if (properties.channels < 1 || properties.channels > 255 || properties.sampleRate <= 0 ||
        properties.resolution != 16)
      std::abort();
  }
  if (void* decoder = module.OpenInput(handle, &properties, 0))
  {
    std::vector<int16_t> block(size_t(512) * 256);
    // A pass reads at most one 4096-byte chunk once frames are pending, so the calls are bounded.
    int64_t const bound = int64_t(size) / 16 + 1000;
    for (int64_t calls = 0;; ++calls)
    {
      if (calls > bound)
        std::abort();
      double progress = 0;
      int32_t const got = module.Read(decoder, block.data(), 512, &progress, 4096);
      if (got < 0 || got > 512 || progress < 0 || progress > 1)
      {
        if (got < 0)
          break;
        std::abort();
      }
      if (got == 0)
        break;
    }
    module.CloseInput(decoder);
  }
  CloseFioHandle(handle);
  return 0;
}
