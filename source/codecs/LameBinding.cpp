/*
 * Loads a LAME library and drives it through one set of stream operations. Binding resolves the
 * entry points into a shared table, and which of them are set decides whether an operation is
 * passed straight to the "be" functions or rebuilt from the "lame_" calls. A stream goes through
 * init, any number of chunks, the drain, optionally the VBR header frame, and then close. The
 * table is shared by all streams, so a library must stay bound for as long as one of them is open.
 */
#include "source/codecs/LameBinding.h"

#include "core/files/TFileName.h"
#include "platform/ambrel/LibraryLoading.h"
#include "source/codecs/Mp3EncoderBinding.h"
#include "source/documents/base/AppLogCategories.h"

#include <QLibrary>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>

namespace
{

using TBeInitStream = int (*)(TLameEncoderConfig const*, uint32_t*, uint32_t*, void**);
using TBeEncodeChunk = int (*)(void*, uint32_t, int16_t const*, uint8_t*, uint32_t*);
using TBeDeinitStream = int (*)(void*, uint8_t*, uint32_t*);
using TBeCloseStream = int (*)(void*);
using TBeVersion = void (*)(uint8_t*);

using TLameGet = int (*)(void*);
using TLameSet = int (*)(void*, int);

// Eight 32-bit numbers and a pointer, 32 + 8 = 40 bytes with 64-bit pointers. Only major and minor
// are used here, but the layout has to match the library's in full.
struct TLameVersionNumbers
{
  int32_t major;
  int32_t minor;
  int32_t alpha;
  int32_t beta;
  int32_t psyMajor;
  int32_t psyMinor;
  int32_t psyAlpha;
  int32_t psyBeta;
  char const* features;
};
// The library fills the whole record: a shorter one has its stack overwritten.
static_assert(sizeof(TLameVersionNumbers) == 40, "LAME's numerical version record");

// Holds the entry points of either interface, never both: ResolveEntries fills the five "be"
// entries or the "lame_" ones and leaves the others null. Whatever calls through it must therefore
// settle the interface with IsBlade first.
struct TLameEntries
{
  TBeInitStream beInitStream = nullptr;
  TBeEncodeChunk beEncodeChunk = nullptr;
  TBeDeinitStream beDeinitStream = nullptr;
  TBeCloseStream beCloseStream = nullptr;
  TBeVersion beVersion = nullptr;

  // May stay null in a bound library; LameGetVersion tests it before the call.
  void (*getVersionNumerical)(TLameVersionNumbers*) = nullptr;

  void* (*init)() = nullptr;
  // The getter type serves here too, because these calls also take just the context and return an
  // int.
  TLameGet initParams = nullptr;
  TLameGet close = nullptr;
  TLameGet getVersion = nullptr;
  TLameGet getNumChannels = nullptr;
  TLameGet getVbrMeanBitrate = nullptr;
  TLameGet getWriteVbrTag = nullptr;
  TLameSet setInSampleRate = nullptr;
  TLameSet setOutSampleRate = nullptr;
  TLameSet setNumChannels = nullptr;
  TLameSet setMode = nullptr;
  TLameSet setForceMs = nullptr;
  TLameSet setQuality = nullptr;
  TLameSet setPreset = nullptr;
  TLameSet setVbr = nullptr;
  TLameSet setVbrQ = nullptr;
  TLameSet setBrate = nullptr;
  TLameSet setVbrMeanBitrate = nullptr;
  TLameSet setVbrMinBitrate = nullptr;
  TLameSet setVbrMaxBitrate = nullptr;
  TLameSet setWriteVbrTag = nullptr;
  TLameSet setStrictIso = nullptr;
  TLameSet setCopyright = nullptr;
  TLameSet setOriginal = nullptr;
  TLameSet setErrorProtection = nullptr;
  TLameSet setExtension = nullptr;
  TLameSet setDisableReservoir = nullptr;
  // Takes the left and right channels as separate arrays; the count is in samples per channel, and
  // the last argument is the size of the output buffer.
  int (*encodeBuffer)(void*, int16_t const*, int16_t const*, int, uint8_t*, int) = nullptr;
  int (*encodeBufferInterleaved)(void*, int16_t*, int, uint8_t*, int) = nullptr;
  int (*encodeFlush)(void*, uint8_t*, int) = nullptr;
  size_t (*getLametagFrame)(void const*, uint8_t*, size_t) = nullptr;
};

// Non-null while a library is loaded; this pointer alone is what IsLameLibraryBound reports.
QLibrary* g_lameLibrary = nullptr;
TLameEntries g_lame;

// Looks the name up; a missing one makes the whole binding fail.
template<typename T> void Resolve(T& entry, char const* name, QLibrary& library, QString& missing)
{
  entry = reinterpret_cast<T>(library.resolve(name));
  // Keeps the first missing name only, so the warning names one entry point even when several are
  // absent.
  if (!entry && missing.isEmpty())
    missing = QString::fromLatin1(name);
}

// Returns the first missing entry point, or an empty string when the interface is complete. The
// entries found so far stay in the table on failure, so the caller has to clear it.
QString ResolveEntries(QLibrary& library)
{
  QString missing;
  // This one export selects the interface: with it the "lame_" names are not looked up at all, and
  // a library that has it but lacks another "be" function is refused rather than tried through the
  // other interface.
  if (library.resolve("beEncodeChunk"))
  {
    Resolve(g_lame.beInitStream, "beInitStream", library, missing);
    Resolve(g_lame.beEncodeChunk, "beEncodeChunk", library, missing);
    Resolve(g_lame.beDeinitStream, "beDeinitStream", library, missing);
    Resolve(g_lame.beCloseStream, "beCloseStream", library, missing);
    Resolve(g_lame.beVersion, "beVersion", library, missing);
    return missing;
  }
  // Optional: without it the version reads "0.0".
  g_lame.getVersionNumerical =
      reinterpret_cast<decltype(g_lame.getVersionNumerical)>(library.resolve("get_lame_version_numerical"));
  Resolve(g_lame.init, "lame_init", library, missing);
  Resolve(g_lame.initParams, "lame_init_params", library, missing);
  Resolve(g_lame.close, "lame_close", library, missing);
  Resolve(g_lame.getVersion, "lame_get_version", library, missing);
  Resolve(g_lame.getNumChannels, "lame_get_num_channels", library, missing);
  Resolve(g_lame.getVbrMeanBitrate, "lame_get_VBR_mean_bitrate_kbps", library, missing);
  Resolve(g_lame.getWriteVbrTag, "lame_get_bWriteVbrTag", library, missing);
  Resolve(g_lame.setInSampleRate, "lame_set_in_samplerate", library, missing);
  Resolve(g_lame.setOutSampleRate, "lame_set_out_samplerate", library, missing);
  Resolve(g_lame.setNumChannels, "lame_set_num_channels", library, missing);
  Resolve(g_lame.setMode, "lame_set_mode", library, missing);
  Resolve(g_lame.setForceMs, "lame_set_force_ms", library, missing);
  Resolve(g_lame.setQuality, "lame_set_quality", library, missing);
  Resolve(g_lame.setPreset, "lame_set_preset", library, missing);
  Resolve(g_lame.setVbr, "lame_set_VBR", library, missing);
  Resolve(g_lame.setVbrQ, "lame_set_VBR_q", library, missing);
  Resolve(g_lame.setBrate, "lame_set_brate", library, missing);
  Resolve(g_lame.setVbrMeanBitrate, "lame_set_VBR_mean_bitrate_kbps", library, missing);
  Resolve(g_lame.setVbrMinBitrate, "lame_set_VBR_min_bitrate_kbps", library, missing);
  Resolve(g_lame.setVbrMaxBitrate, "lame_set_VBR_max_bitrate_kbps", library, missing);
  Resolve(g_lame.setWriteVbrTag, "lame_set_bWriteVbrTag", library, missing);
  Resolve(g_lame.setStrictIso, "lame_set_strict_ISO", library, missing);
  Resolve(g_lame.setCopyright, "lame_set_copyright", library, missing);
  Resolve(g_lame.setOriginal, "lame_set_original", library, missing);
  Resolve(g_lame.setErrorProtection, "lame_set_error_protection", library, missing);
  Resolve(g_lame.setExtension, "lame_set_extension", library, missing);
  Resolve(g_lame.setDisableReservoir, "lame_set_disable_reservoir", library, missing);
  Resolve(g_lame.encodeBuffer, "lame_encode_buffer", library, missing);
  Resolve(g_lame.encodeBufferInterleaved, "lame_encode_buffer_interleaved", library, missing);
  Resolve(g_lame.encodeFlush, "lame_encode_flush", library, missing);
  // The VBR header frame is filled only after the drain, so a VBR stream needs it.
  Resolve(g_lame.getLametagFrame, "lame_get_lametag_frame", library, missing);
  return missing;
}

// Also false when nothing is bound, so it does not replace a check that a library is there.
bool IsBlade()
{
  return g_lame.beEncodeChunk != nullptr;
}

// The result is used as a divisor, hence at least 1.
int ChannelsOf(void* stream)
{
  return std::max(1, g_lame.getNumChannels(stream));
}

// Translates the record's preset number into LAME's own settings. It runs after the mode and bit
// rate were set, so a preset overrides them, and before the output rate, the mono mode and the
// explicit quality, which in turn override the preset. Numbers not listed, such as 0, 11 and 12,
// change nothing here; LameInitStream handles 11 and 12 itself.
void ApplyPresetOptions(void* stream, int32_t preset)
{
  switch (preset)
  {
  case 1:
    g_lame.setQuality(stream, 9);
    break;
  case 2:
    g_lame.setQuality(stream, 2);
    break;
  case 3:
  case 5000:
    g_lame.setMode(stream, 3);
    g_lame.setPreset(stream, 56);
    break;
  case 4:
    g_lame.setPreset(stream, 1000);
    break;
  case 5:
    g_lame.setQuality(stream, 0);
    break;
  case 6:
    g_lame.setPreset(stream, 1001);
    break;
  case 7:
    g_lame.setPreset(stream, 1004);
    break;
  case 8:
    g_lame.setPreset(stream, 1002);
    break;
  case 9:
    g_lame.setPreset(stream, 1005);
    break;
  case 10:
    g_lame.setPreset(stream, 1003);
    break;
  case 13:
    g_lame.setPreset(stream, 1006);
    break;
  case 14:
    g_lame.setPreset(stream, 1007);
    break;
  case 1000:
    g_lame.setMode(stream, 3);
    g_lame.setPreset(stream, 16);
    break;
  case 2000:
    g_lame.setMode(stream, 3);
    g_lame.setPreset(stream, 24);
    break;
  case 3000:
    g_lame.setMode(stream, 3);
    g_lame.setPreset(stream, 40);
    break;
  case 4000:
  case 6000:
  case 7000:
    g_lame.setPreset(stream, 112);
    break;
  case 8000:
    g_lame.setPreset(stream, 160);
    break;
  case 9000:
    g_lame.setPreset(stream, 192);
    break;
  case 10000:
    g_lame.setPreset(stream, 256);
    break;
  default:
    break;
  }
}

} // namespace

bool BindLameLibraryFile(TFileName const& file)
{
  // Comes before the name is checked, so even a call with an empty name ends the previous binding.
  UnloadLameLibrary();
  if (file.qString().isEmpty())
    return false;
  g_lameLibrary = LoadQLibrary(file);
  if (!g_lameLibrary)
    return false;
  QString const missing = ResolveEntries(*g_lameLibrary);
  if (missing.isEmpty())
    return true;
  qCWarning(LogAudioFileFormat()).noquote()
      << "The LAME library" << file.qString() << "lacks" << missing << "and is not used.";
  // Drops the partly filled table together with the library; a leftover "be" entry would otherwise
  // make IsBlade answer for a library that is gone.
  UnloadLameLibrary();
  return false;
}

// FindLameLibrary leaves the name empty when it finds nothing, which BindLameLibraryFile answers
// with false.
bool BindLameLibrary()
{
  TFileName file;
  FindLameLibrary(file);
  return BindLameLibraryFile(file);
}

bool IsLameLibraryBound()
{
  return g_lameLibrary != nullptr;
}

void UnloadLameLibrary()
{
  // The entries go first, so that none is left pointing into an unloaded library. Streams still
  // open cannot be used or closed through it afterwards.
  g_lame = TLameEntries();
  FreeQLibrary(&g_lameLibrary);
}

// Needs a bound library. With the "lame_" interface the settings are made in a fixed order in
// which later ones override earlier ones, and lame_init_params then puts them into effect. Every
// failure after the context was made leaves it in *stream, so the caller must close it even when
// the result is not KLameOk.
int LameInitStream(TLameEncoderConfig const* config, uint32_t* samplesPerChunk, uint32_t* outputBufferSize,
                   void** stream)
{
  if (IsBlade())
    return g_lame.beInitStream(config, samplesPerChunk, outputBufferSize, stream);

  void* const context = g_lame.init();
  *stream = context;
  if (!context)
    return KLameBufferTooSmall;

  // Works on a copy that is cleared first, wiping the defaults of the initialisers, so that fields
  // beyond a shorter record read 0. With structSize 60, for example, everything up to vbrQuality
  // is copied and abrBitRate, at offset 60, is 0. A longer record is cut at 312 bytes.
  TLameEncoderConfig local;
  std::memset(static_cast<void*>(&local), 0, sizeof local);
  std::memcpy(static_cast<void*>(&local), config, std::min<uint32_t>(config->structSize, sizeof local));

  g_lame.setInSampleRate(context, static_cast<int>(local.inSampleRate));
  // Off for now; the record's own choice is set further down, after the presets.
  g_lame.setWriteVbrTag(context, 0);
  // Preset 11 takes the average bit rate in bit/s and passes it in kbit/s: 128000 gives 128, and
  // 5000 gives 5, which is raised to 8.
  if (local.preset == 11)
    g_lame.setPreset(context, std::clamp<int>(static_cast<int>(local.abrBitRate / 1000), 8, 320));
  if (local.preset == 12)
  {
    // Preset 12 passes the plain bit rate, already in kbit/s, and then turns VBR off so that the
    // rate is constant.
    g_lame.setPreset(context, static_cast<int>(local.bitRate));
    g_lame.setVbr(context, 0);
  }
  // Presets up to 5, with 0 for none, still take mode, VBR and bit rate from the record. Higher
  // ones skip this block, so for them an invalid mode is not reported and enableVbr has no effect.
  if (local.preset <= 5)
  {
    switch (local.mode)
    {
    case 0:
      g_lame.setMode(context, 0);
      g_lame.setNumChannels(context, 2);
      break;
    case 1:
      g_lame.setMode(context, 1);
      g_lame.setNumChannels(context, 2);
      break;
    case 2:
      g_lame.setForceMs(context, 1);
      g_lame.setMode(context, 0);
      g_lame.setNumChannels(context, 2);
      break;
    case 3:
      g_lame.setMode(context, 3);
      g_lame.setNumChannels(context, 1);
      break;
    default:
      // The context is not closed here; it is already in *stream for the caller to release.
      return KLameInvalidMode;
    }
    if (local.enableVbr)
    {
      g_lame.setVbrQ(context, local.vbrQuality);
      // Maps the record's method numbers to LAME's vbr_mode values: 0 is off, 2 the old routine, 3
      // average bit rate and 4 the newer routine. A method not listed leaves the mode as it was.
      switch (local.vbrMethod)
      {
      case -1:
        g_lame.setVbr(context, 0);
        break;
      case 0:
      case 2:
      case 3:
        g_lame.setVbr(context, 4);
        break;
      case 1:
        g_lame.setVbr(context, 2);
        break;
      case 4:
        g_lame.setVbr(context, 3);
        break;
      default:
        break;
      }
    }
    else
      g_lame.setVbr(context, 0);
    g_lame.setBrate(context, static_cast<int>(local.bitRate));
    // An average bit rate wins over both branches above, since it sets the VBR mode again. The
    // rate is rounded to whole kbit/s: 127600 gives 128100 / 1000 = 128.
    if (local.abrBitRate != 0)
    {
      g_lame.setVbr(context, 3);
      g_lame.setVbrMeanBitrate(context, static_cast<int>((local.abrBitRate + 500) / 1000));
      // Reads the value back and holds it within 8 to 320 kbit/s; 600 bit/s gives 1 and ends as 8.
      int const mean = g_lame.getVbrMeanBitrate(context);
      if (mean > 320)
        g_lame.setVbrMeanBitrate(context, 320);
      else if (mean <= 7)
        g_lame.setVbrMeanBitrate(context, 8);
    }
  }
  ApplyPresetOptions(context, local.preset);
  if (local.outSampleRate != 0)
    g_lame.setOutSampleRate(context, static_cast<int>(local.outSampleRate));
  // Repeated outside the block above because presets from 6 up skip that block, and because a
  // preset may have changed the mode.
  if (local.mode == 3)
  {
    g_lame.setMode(context, 3);
    g_lame.setNumChannels(context, 1);
  }
  g_lame.setStrictIso(context, local.strictIso ? 1 : 0);
  if (local.copyright)
    g_lame.setCopyright(context, 1);
  g_lame.setOriginal(context, local.original ? 1 : 0);
  g_lame.setErrorProtection(context, local.crc ? 1 : 0);
  g_lame.setExtension(context, local.privateBit ? 1 : 0);
  // Serves as the lower VBR limit here; 0 leaves the library's own value.
  if (local.bitRate != 0)
    g_lame.setVbrMinBitrate(context, static_cast<int>(local.bitRate));
  if (local.maxBitRate != 0)
    g_lame.setVbrMaxBitrate(context, static_cast<int>(local.maxBitRate));
  if (local.noReservoir)
    g_lame.setDisableReservoir(context, 1);
  g_lame.setWriteVbrTag(context, local.writeVbrHeader ? 1 : 0);
  // The quality counts only when the two bytes are complements: 0xFD02 has low 2 and high 0xFD,
  // whose complement is 2, so quality 2 is set. A zeroed field has low 0 against 255 and is
  // ignored, which keeps the preset's quality.
  int const low = local.quality & 0xFF;
  int const high = (local.quality >> 8) & 0xFF;
  if (low == (high ^ 0xFF))
    g_lame.setQuality(context, low);
  // LAME checks the settings here; its own error code is passed on unchanged.
  int const result = g_lame.initParams(context);
  if (result != 0)
    return result;
  // Asked of the library rather than taken from the record, because a preset may have settled the
  // channels.
  int const channels = ChannelsOf(context);
  // Version 0 is MPEG-2 with 576 samples per channel in a frame. An MPEG-1 stereo stream gets 1152
  // * 2 = 2304 samples per chunk and an output buffer of 1.25 * 1152 + 7200 = 8640 bytes.
  uint32_t const samples = static_cast<uint32_t>((g_lame.getVersion(context) == 0 ? 576 : 1152) * channels);
  *samplesPerChunk = samples;
  *outputBufferSize = static_cast<uint32_t>(1.25 * static_cast<double>(samples / channels) + 7200.0);
  return KLameOk;
}

// Takes the count over all channels, so 2304 stereo samples are 1152 frames. The number of bytes
// written may be 0, as LAME holds data back until it can complete a frame.
int LameEncodeChunk(void* stream, uint32_t sampleCount, int16_t const* samples, uint8_t* output,
                    uint32_t* bytesWritten)
{
  if (IsBlade())
    return g_lame.beEncodeChunk(stream, sampleCount, samples, output, bytesWritten);
  int const channels = ChannelsOf(stream);
  int frames = static_cast<int>(sampleCount) / channels;
  if (sampleCount == 2304 && channels == 1)
    frames /= 2;
  // The final 0 tells LAME not to check the buffer size, so output must have the size
  // LameInitStream gave. A mono stream passes its one channel as both left and right.
  int const result = channels == 1 ? g_lame.encodeBuffer(stream, samples, samples, frames, output, 0)
                                   : g_lame.encodeBufferInterleaved(stream, const_cast<int16_t*>(samples),
                                                                    frames, output, 0);
  // Every negative answer of the library becomes the same code here, whatever its cause.
  if (result < 0)
  {
    *bytesWritten = 0;
    return KLameBufferTooSmall;
  }
  *bytesWritten = static_cast<uint32_t>(result);
  return KLameOk;
}

// Drains what LAME still holds but keeps the context, so that LameGetVbrHeaderFrame can still read
// it before LameCloseStream. The size is again passed as 0, so output needs the full buffer size.
int LameDeinitStream(void* stream, uint8_t* output, uint32_t* bytesWritten)
{
  if (IsBlade())
    return g_lame.beDeinitStream(stream, output, bytesWritten);
  int const result = g_lame.encodeFlush(stream, output, 0);
  if (result < 0)
  {
    *bytesWritten = 0;
    return KLameBufferTooSmall;
  }
  *bytesWritten = static_cast<uint32_t>(result);
  return KLameOk;
}

int LameCloseStream(void* stream)
{
  if (IsBlade())
    return g_lame.beCloseStream(stream);
  // Released whatever the VBR header flag says: the header is taken before, by the caller.
  if (stream)
    g_lame.close(stream);
  return KLameOk;
}

void LameGetVersion(uint8_t* versionRecord)
{
  if (IsBlade())
  {
    g_lame.beVersion(versionRecord);
    return;
  }
  // Leaves the record untouched, so a zeroed one reads as version 0.0.
  if (!g_lame.getVersionNumerical)
    return;
  TLameVersionNumbers numbers{};
  g_lame.getVersionNumerical(&numbers);
  versionRecord[2] = static_cast<uint8_t>(numbers.major & 0xFF);
  versionRecord[3] = static_cast<uint8_t>(numbers.minor & 0xFF);
}

// Valid between the drain and the close.
uint32_t LameGetVbrHeaderFrame(void* stream, uint8_t* buffer, uint32_t size)
{
  // The order matters: without a library, or with a "be" one, the getter is null and must not be
  // reached.
  if (!g_lameLibrary || IsBlade() || !stream || !buffer || g_lame.getWriteVbrTag(stream) == 0)
    return 0;
  // When the buffer is too small LAME answers with the size it needs and copies nothing, so a
  // length above size counts as no frame.
  size_t const length = g_lame.getLametagFrame(stream, buffer, size);
  return length <= size ? static_cast<uint32_t>(length) : 0;
}
