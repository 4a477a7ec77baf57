// Feeds outside bytes as a file to the MP3 module's property reader and decoder, through the real
// "mpfh" library: once with the properties the module finds, once with a stream claimed over the
// whole file, every read bounded. Without the library (libmpg123 absent) nothing is run.
// CI budget: 20000 runs
#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "source/audiofile/FioPlugins.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/codecs/mp3/Mp3Module.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>
#include <vector>

namespace
{
void DecodeAll(void* file, TFIO_FileProperties properties)
{
  void* state = Mp3OpenInput(file, &properties, 0);
  if (!state)
    return;
  std::vector<float> out(size_t(4096) * 2);
  // A stream of this size has far fewer frames than reads allowed here.
  for (int reads = 0; reads < 20000; ++reads)
  {
    double progress = 0;
    if (Mp3Read(state, out.data(), 1000, &progress, 16384) <= 0)
      break;
  }
  Mp3CloseInput(state);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
  static bool const bound = []
  {
    // The module reads through the host's handles: it needs the host's table.
    FIO_THostInfo const host = MakeFioHostInfo();
    TFioPluginDescriptor descriptor;
    InitMp3Plugin(0, &host, &descriptor);
    return BindMp3DecoderLibrary();
  }();
  if (!bound || size > (size_t(1) << 18))
    return 0;
  static QString const path = QDir::tempPath() + QString("/mp3decodefuzz-%1.mp3").arg(::getpid());
  {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<char const*>(data), qint64(size)) != qint64(size))
      return 0;
  }
  {
    TFioInputHandle const file(path);
    TFIO_FileProperties properties;
    TFIO_SourceRange const range;
    if (Mp3GetProperties(file.get(), &properties, &range) == 0)
      DecodeAll(file.get(), properties);
    TFIO_FileProperties claimed;
    claimed.channels = size % 2 ? 1 : 2;
    claimed.sampleRate = 44100;
    claimed.dataLength = int64_t(size);
    DecodeAll(file.get(), claimed);
  }
  QFile::remove(path);
  return 0;
}
