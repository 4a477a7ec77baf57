// A codec-module library for the registry tests. Index 0 is a readable and writable format whose
// capabilities depend on the stream; index 1 is a hidden lossless writer without stream
// capabilities; index 2 ends the list. Built with VARNELO_EMPTY_MODULE it registers nothing.
#include "source/audiofile/FioInterface.h"

#include <cstring>

namespace
{
#ifdef VARNELO_EMPTY_MODULE
bool const kEmpty = true;
#else
bool const kEmpty = false;
#endif

// Copied from the host table during the init call.
int32_t (*g_readFile)(void*, int64_t, void*, uint32_t) = nullptr;

uint32_t const kFirstFlags = TFioPluginDescriptor::ECanRead | TFioPluginDescriptor::ECanWrite |
                             TFioPluginDescriptor::EOpensByName | TFioPluginDescriptor::EProbesByName;

// 24-bit streams are plain big-endian PCM the host may access in place; the encoder opens files by
// name for streams of more than two channels.
uint32_t FirstCapabilities(TFIO_FileProperties const* properties)
{
  uint32_t word = TFioPluginDescriptor::ECanRead;
  if (properties->resolution == 24)
    word |= TFioPluginDescriptor::EDirectAccess | TFioPluginDescriptor::EBigEndian;
  if (properties->channels > 2)
    word |= TFioPluginDescriptor::EEncoderOpensByName;
  return word;
}

int32_t Probe(void*, void const* header, uint32_t size, char const*)
{
  return size >= 4 && std::memcmp(header, "TSTF", 4) == 0;
}

// Reads the channel count and the rate after the magic word through the host.
int32_t GetProperties(void* handle, TFIO_FileProperties* properties, TFIO_SourceRange const* range)
{
  int32_t values[2];
  if (!g_readFile || g_readFile(handle, range->start + 4, values, sizeof values) != 0)
    return -1;
  properties->channels = values[0];
  properties->sampleRate = values[1];
  properties->resolution = 16;
  properties->tagTexts[0] = "title";
  return 0;
}

double Query(int32_t what, TFIO_FileProperties const* properties)
{
  // The encoder writes mono above 8 kHz and has no opinion (0) otherwise.
  return what == 1 && properties->sampleRate > 8000 ? 1.0 : 0.0;
}

int32_t Adjust(int32_t*, int32_t* channels)
{
  if (channels && *channels > 2)
  {
    *channels = 2;
    return 0;
  }
  return 1;
}
} // namespace

extern "C" __attribute__((visibility("default"))) int32_t
FIO_InitPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor)
{
  if (kEmpty)
    return 0;
  g_readFile = host->ReadFile;
  if (index == 0)
  {
    descriptor->flags = kFirstFlags;
    descriptor->formatId = 90;
    descriptor->key = QByteArrayLiteral("tst");
    descriptor->name = QStringLiteral("Test Format");
    descriptor->openSubtitle = QStringLiteral("(read)");
    descriptor->openExtensions = QStringLiteral("tst; tsx |aif");
    descriptor->saveExtensions = QStringLiteral("tst");
    descriptor->defaultExtension = QStringLiteral("tst");
    descriptor->description = QStringLiteral("Test format of the registry");
    descriptor->GetCapabilities = &FirstCapabilities;
    descriptor->Probe = &Probe;
    descriptor->GetProperties = &GetProperties;
    descriptor->Query = &Query;
    descriptor->Adjust = &Adjust;
    return 1;
  }
  if (index == 1)
  {
    descriptor->flags = TFioPluginDescriptor::ECanWrite | TFioPluginDescriptor::ELossless |
                        TFioPluginDescriptor::EHidden | TFioPluginDescriptor::EBigEndian;
    descriptor->resolutionMask = 0x2 | 0x8 | 0x40;
    descriptor->formatId = 91;
    descriptor->key = QByteArrayLiteral("hid");
    descriptor->name = QStringLiteral("Hidden Lossless");
    descriptor->saveSubtitle = QStringLiteral("(lossless)");
    descriptor->saveExtensions = QStringLiteral("hid,hdn");
    descriptor->defaultExtension = QStringLiteral("hid");
    descriptor->description = QStringLiteral("Hidden lossless format");
    return 1;
  }
  return 0;
}
