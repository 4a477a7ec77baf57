/*
 * Plugs AAC reading into the program's table of audio file formats, with the decoding done by a
 * library loaded at run time. InitAacPlugin stores the host's functions in s_host and fills a
 * descriptor with the Aac functions below, through which files are then probed, opened, read and
 * closed. Those that need the library get its function table from Decoder(), and AccessOf lets the
 * library read files through the host's own functions. The handle from AacOpenInput belongs to the
 * library and goes through AacRead to AacCloseInput.
 */
#include "source/codecs/aac/AacModule.h"

#include "core/files/FileNameDisplay.h"
#include "core/files/TFileName.h"
#include "platform/aacdec/AacDecoder.h"
#include "platform/ambrel/LibraryLoading.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/documents/base/AppLogCategories.h"
#include "source/metadata/id3/Mp4AtomTags.h"

#include <QLibrary>
#include <QLoggingCategory>
#include <QStringList>

#include <cstring>
#include <memory>

namespace
{
// In force until InitAacPlugin receives a host, and kept when it is called with a null one.
FIO_THostInfo s_host = []
{
  FIO_THostInfo host;
  host.language = 31;
  return host;
}();
TFioPlugin* s_module = nullptr;

// Shared by the descriptor and AacCapabilities, so both start from the same flags.
uint32_t const kFlags = 0x2001;
// Handed to the descriptor as it stands and split at "|" by AacProbe, so a new extension is added
// only here.
char const kExtensions[] = "aac|mp4|m4a|m4b|m4r|3gp|latm|adts";

// Shared libraries carry the "lib" prefix on this platform.
char const kLibraryName[] = "libAacdec";

// Loaded on the first AAC file, once (decoding runs on several threads); null when it cannot be.
TAacDecoderFunctions const* Decoder()
{
  // The initializer of a local static runs once while other threads wait for it. A failure is
  // remembered too: the warning appears once and a library installed later is found only after a
  // restart.
  static TAacDecoderFunctions const* const functions = []() -> TAacDecoderFunctions const*
  {
    TString<char> const relative = SystemLibraryRelPath(kLibraryName);
    TFileName const name = OsLibraryFileName(relative.c_str(), BReleaseVersion, BNoLibFolder);
    TFileName const file = TFileName::CreateApplicationRelative(name.qString().toUtf8().constData());
    // Kept loaded until the process ends.
    static std::unique_ptr<QLibrary> const library(LoadQLibrary(file));
    using TGetFunctions = TAacDecoderFunctions const* (*)();
    // resolve gives null when the library lacks the function, so a wrong library is reported like
    // a missing one.
    auto const get =
        library ? reinterpret_cast<TGetFunctions>(library->resolve("GetAacDecoderFunctions")) : nullptr;
    if (!get)
    {
      qCWarning(LogAudioFileFormat()).noquote()
          << "AAC files cannot be read:" << file.qString()
          << "cannot be loaded (it needs the packages libavformat59 and libavcodec59)";
      return nullptr;
    }
    return get();
  }();
  return functions;
}

// Takes the functions from s_host at each call, so the host must be installed before a file is
// opened.
TAacFileAccess AccessOf(void* file)
{
  TAacFileAccess access;
  access.file = file;
  access.read = s_host.ReadFile;
  access.size = s_host.GetFileSize;
  return access;
}
} // namespace

TFioPlugin* RegisterAacPlugin()
{
  s_module = RegisterFioPlugin(&InitAacPlugin);
  return s_module;
}

// There is one plug-in, at index 0; another index returns 0 and leaves both the descriptor and
// s_host untouched.
int32_t InitAacPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* d)
{
  if (index != 0)
    return 0;
  if (host)
    s_host = *host;
  d->flags = kFlags;
  d->resolutionMask = 0;
  d->inputCode = 32;
  d->formatId = EFileTypeMpeg4;
  d->key = QByteArrayLiteral("aac");
  d->name = d->description = QStringLiteral("AAC (Advanced Audio Coding)");
  d->shortName = QStringLiteral("AAC");
  d->openExtensions = d->saveExtensions = QString::fromLatin1(kExtensions);
  d->defaultExtension = QStringLiteral("aac");
  d->notice = QStringLiteral("AAC decoding by FFmpeg (libavcodec, libavformat), LGPL");
  d->GetCapabilities = &AacCapabilities;
  d->Probe = &AacProbe;
  d->GetProperties = &AacGetProperties;
  d->OpenInput = &AacOpenInput;
  d->Read = &AacRead;
  d->CloseInput = &AacCloseInput;
  d->EditMetaData = &AacMetaData;
  return 1;
}

uint32_t AacCapabilities(TFIO_FileProperties const* properties)
{
  uint32_t flags = kFlags;
  // Only settings of exactly 24 bytes are looked at. A leading 1 or 2 adds the flag; 3, another
  // size or null properties give plain kFlags. memcpy reads the number without relying on the
  // array's alignment.
  if (properties && properties->encoderSettings.size() == 24)
  {
    int32_t first = 0;
    std::memcpy(&first, properties->encoderSettings.constData(), 4);
    if (first == 1 || first == 2)
      flags |= TFioPluginDescriptor::EEncoderOpensByName;
  }
  return flags;
}

// Judges by the extension alone and ignores the file and its bytes. Whole names are compared
// without case: "M4A" matches, ".m4a" and "m4" do not.
int32_t AacProbe(void*, void const*, uint32_t, char const* extension)
{
  if (!extension)
    return 0;
  QString const wanted = QString::fromLatin1(extension);
  for (QString const& known : QString::fromLatin1(kExtensions).split(QLatin1Char('|')))
    if (wanted.compare(known, Qt::CaseInsensitive) == 0)
      return 1;
  return 0;
}

int32_t AacGetProperties(void* file, TFIO_FileProperties* properties, TFIO_SourceRange const*)
{
  if (!properties)
    return -1;
  TAacStreamProperties stream;
  TAacTags tags;
  TAacDecoderFunctions const* const decoder = Decoder();
  // On failure the caller's properties are still unchanged, since they are written only below.
  if (!decoder || !decoder->getFileProperties(AccessOf(file), &stream, &tags))
    return -1;
  properties->channels = stream.channels;
  properties->sampleRate = stream.sampleRate;
  properties->bitRate = stream.bitRate;
  properties->frameCount = stream.frames;
  // Counted in frames here, the same number as frameCount, not in bytes.
  properties->dataLength = stream.frames;
  properties->resolution = -32;
  QByteArray const id3 = BuildId3ChunkFromTags(tags);
  QByteArray block;
  if (!id3.isEmpty())
    SetMetaDataChunk(id3, block, "id3 ");
  // Assigned even when there are no tags, so metadata left from an earlier use of the record is
  // cleared.
  properties->metaData = block;
  return 0;
}

void* AacOpenInput(void* file, TFIO_FileProperties* properties, int32_t)
{
  TAacStreamProperties stream;
  // Hands the values found by AacGetProperties back to the decoder; without properties it gets the
  // defaults of TAacStreamProperties.
  if (properties)
  {
    stream.channels = properties->channels;
    stream.sampleRate = properties->sampleRate;
    stream.frames = properties->frameCount;
  }
  TAacDecoderFunctions const* const decoder = Decoder();
  return decoder ? decoder->initDecoding(AccessOf(file), &stream) : nullptr;
}

int32_t AacRead(void* decoder, void* out, uint32_t frames, double* progress, int32_t maxBytes)
{
  // A null handle gives -1 without loading the library.
  TAacDecoderFunctions const* const functions = decoder ? Decoder() : nullptr;
  return functions ? functions->decode(decoder, out, frames, progress, maxBytes) : -1;
}

int32_t AacCloseInput(void* decoder)
{
  // Decoder() needs no null test: a handle exists only if AacOpenInput had the function table,
  // which stays the same until the process ends. A null handle counts as closed.
  if (decoder)
    Decoder()->endDecoding(decoder);
  return 0;
}

int32_t AacMetaData(uint64_t windowId, TFIO_FileProperties* properties, int32_t operation, int32_t, void*)
{
  if (!properties)
    return -1;
  // Operation 1 gives 1 when the metadata holds no ID3 chunk and 0 when it does. Operations 2 to 5
  // are refused, and the others, such as 0 or 6, go to the ID3 editor.
  if (operation == 1)
    return GetId3Chunk(properties->metaData).isEmpty() ? 1 : 0;
  if (operation >= 2 && operation <= 5)
    return -1;
  return EditId3OnlyMetaData(windowId, properties, EFileTypeMpeg4);
}
