// The "mpfh" library: an MPEG audio decoder over libmpg123 (feed mode, float output) and an MP3
// encoder over libmp3lame's float interface, with C entry points the program resolves by name.
// A decoder or encoder handle belongs to one thread at a time.

#include <lame/lame.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>

#define MPFH_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The target must hold 128 bytes even for a short text, because strncpy fills the rest with zeros.
// It adds no terminator to a text of 127 characters or more, hence the last line.
void CopyText(char* target, char const* text)
{
  std::strncpy(target, text, 127);
  target[127] = '\0';
}

// The library is set up once per process, whichever thread comes first. A failure is remembered
// too, so later calls answer false without another try.
bool InitMpg123()
{
  static std::once_flag once;
  static bool ok = false;
  std::call_once(once, [] { ok = mpg123_init() == MPG123_OK; });
  return ok;
}

// The format fields are a copy of what TakeFormat last read; InitMp3Info uses zero channels to
// mean that no format is known yet.
struct TDecoder
{
  mpg123_handle* handle = nullptr;
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int32_t bitRate = 0;
  uint8_t variable = 0;
};

// Closing first throws away the bytes fed so far and the position in the stream; the handle and
// its format settings stay.
bool OpenFeed(TDecoder& decoder)
{
  mpg123_close(decoder.handle);
  return mpg123_open_feed(decoder.handle) == MPG123_OK;
}

void TakeFormat(TDecoder& decoder)
{
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (mpg123_getformat(decoder.handle, &rate, &channels, &encoding) == MPG123_OK)
  {
    decoder.sampleRate = static_cast<int32_t>(rate);
    decoder.channels = channels;
  }
  mpg123_frameinfo info;
  if (mpg123_info(decoder.handle, &info) == MPG123_OK)
  {
    // mpg123 reports kilobits per second, so 128 becomes 128000. Average bit rate streams count as
    // variable too, since just MPG123_CBR gives 0.
    decoder.bitRate = info.bitrate * 1000;
    decoder.variable = info.vbr != MPG123_CBR ? 1 : 0;
  }
}

// Reads decoded bytes, taking a format change in its stride.
int ReadDecoded(TDecoder& decoder, unsigned char* output, size_t capacity, size_t* done)
{
  *done = 0;
  // A format change is not an end of data: the fields are refreshed and reading goes on behind the
  // bytes already written. Any other result, such as MPG123_NEED_MORE, ends the loop.
  for (;;)
  {
    size_t got = 0;
    int const result = mpg123_read(decoder.handle, output + *done, capacity - *done, &got);
    *done += got;
    if (result != MPG123_NEW_FORMAT)
      return result;
    TakeFormat(decoder);
  }
}

} // namespace

MPFH_EXPORT void GetMp3DecoderVersion(char* version, char* date)
{
  if (version)
    CopyText(version, "01.00.0000");
  if (date)
    CopyText(date, "2026-12-30");
}

MPFH_EXPORT void* CreateMp3Decoder()
{
  if (!InitMpg123())
    return nullptr;
  int error = 0;
  mpg123_handle* handle = mpg123_new(nullptr, &error);
  if (!handle)
    return nullptr;
  // All output formats are cleared first and then 32-bit float is allowed at each rate mpg123
  // lists, in mono and stereo. DecodeMp3Frame relies on this when it hands mpg123 a float buffer
  // as raw bytes.
  bool ok = mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0) == MPG123_OK &&
            mpg123_format_none(handle) == MPG123_OK;
  long const* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; ok && i < rateCount; ++i)
    ok = mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32) == MPG123_OK;
  auto* decoder = new (std::nothrow) TDecoder;
  // One failure path covers the settings, the allocation and the opening of the feed; deleting a
  // null decoder is harmless.
  if (!ok || !decoder || mpg123_open_feed(handle) != MPG123_OK)
  {
    delete decoder;
    mpg123_delete(handle);
    return nullptr;
  }
  decoder->handle = handle;
  return decoder;
}

MPFH_EXPORT void EndMp3Decoder(void* instance)
{
  auto* decoder = static_cast<TDecoder*>(instance);
  if (!decoder)
    return;
  mpg123_close(decoder->handle);
  mpg123_delete(decoder->handle);
  delete decoder;
}

// Probes the start of a stream for its format. It answers 1 only when both channels and sample
// rate were found, and leaves the values for GetMp3Info.
MPFH_EXPORT uint8_t InitMp3Info(void* instance, uint8_t const* bytes, int32_t count)
{
  auto* decoder = static_cast<TDecoder*>(instance);
  if (!decoder || !bytes || count <= 0)
    return 0;
  // Zero channels keeps the loop below going, so a format left from an earlier stream must not
  // remain.
  decoder->channels = 0;
  decoder->sampleRate = 0;
  if (mpg123_feed(decoder->handle, bytes, static_cast<size_t>(count)) != MPG123_OK)
    return 0;
  // The first frame's header gives the format; its samples are not needed here.
  off_t frame = 0;
  unsigned char* audio = nullptr;
  size_t size = 0;
  int result = MPG123_OK;
  // TakeFormat ends the loop by setting the channels. Running out of input breaks it as well, and
  // the bound of 64 stops a stream that decodes without naming a format.
  for (int i = 0; i < 64 && decoder->channels == 0; ++i)
  {
    result = mpg123_decode_frame(decoder->handle, &frame, &audio, &size);
    if (result == MPG123_NEW_FORMAT)
      TakeFormat(*decoder);
    else if (result != MPG123_OK)
      break;
  }
  bool const known = decoder->channels > 0 && decoder->sampleRate > 0;
  // The caller decodes from the first byte again.
  if (!OpenFeed(*decoder))
    return 0;
  return known ? 1 : 0;
}

// Each pointer may be null to skip that value, and a null decoder gives zeros. Decoding also
// updates the values when the format changes.
MPFH_EXPORT void GetMp3Info(void* instance, int32_t* channels, int32_t* sampleRate, int32_t* bitRate,
                            uint8_t* variable)
{
  auto const* decoder = static_cast<TDecoder const*>(instance);
  if (channels)
    *channels = decoder ? decoder->channels : 0;
  if (sampleRate)
    *sampleRate = decoder ? decoder->sampleRate : 0;
  if (bitRate)
    *bitRate = decoder ? decoder->bitRate : 0;
  if (variable)
    *variable = decoder ? decoder->variable : 0;
}

// Sizes of output are in floats over all channels, those of input in bytes. An answer of 0 with
// nothing produced means that more input is needed, not that the stream has ended.
MPFH_EXPORT int32_t DecodeMp3Frame(void* instance, uint8_t const* input, int32_t inputSize, int32_t* consumed,
                                   float* output, int32_t capacity, int32_t* produced)
{
  if (consumed)
    *consumed = 0;
  if (produced)
    *produced = 0;
  auto* decoder = static_cast<TDecoder*>(instance);
  if (!decoder || !output || capacity <= 0 || !consumed || !produced)
    return -1;
  auto* bytes = reinterpret_cast<unsigned char*>(output);
  size_t const capacityBytes = static_cast<size_t>(capacity) * sizeof(float);
  size_t done = 0;
  // Samples still held from earlier input come first. If they fill the output, consumed stays 0
  // and the caller must offer the same input again.
  int result = ReadDecoded(*decoder, bytes, capacityBytes, &done);
  // Input is taken only when the decoder has nothing left, so its buffer stays one block deep.
  if (result == MPG123_NEED_MORE && done < capacityBytes && input && inputSize > 0)
  {
    if (mpg123_feed(decoder->handle, input, static_cast<size_t>(inputSize)) != MPG123_OK)
      return -1;
    *consumed = inputSize;
    size_t more = 0;
    result = ReadDecoded(*decoder, bytes + done, capacityBytes - done, &more);
    done += more;
  }
  *produced = static_cast<int32_t>(done / sizeof(float));
  return result == MPG123_ERR ? -1 : 0;
}

MPFH_EXPORT void SignalMp3Eof(void*)
{
  // Feed mode decodes every complete frame it holds; nothing is held back for the end.
}

// The encoder.

namespace
{

// Caps the input taken by one Mp3EncEncode2 call; the buffer size that Mp3FinalizeInitEncoding2
// answers is computed from it.
constexpr int KMaxFramesPerCall = 4608;

struct TFormat
{
  int32_t sampleRate;
  int32_t stereoMode;
  int32_t channels;
  int32_t bitRate;
  int32_t vbrQuality;
};

// The caller gets this as a bare pointer, so the member order and sizes are part of the interface.
// The 378 rows are 9 rates times 3 modes times 14 bit rates.
struct TFormatList
{
  int32_t count;
  TFormat rows[378];
};

// An encoder moves one way, from opened to initialised to flushed, and the entry points check
// these flags to refuse calls out of order.
struct TEncoder
{
  lame_global_flags* flags = nullptr;
  int32_t channels = 0;
  bool initialised = false;
  bool flushed = false;
};

TFormatList const& Formats()
{
  static TFormatList const list = []
  {
    TFormatList result{};
    int const rates[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
    int const low[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    int const high[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    int const modes[] = {1, 2, 4};
    // Rates up to 24000 take the low row, the others the high one: the last entry is 160000 bit/s
    // at 24000 Hz but 320000 at 32000 Hz.
    for (int rate : rates)
      for (int mode : modes)
        for (int i = 0; i < 14; ++i)
          result.rows[result.count++] = {rate, mode, 2, (rate <= 24000 ? low[i] : high[i]) * 1000, 0};
    return result;
  }();
  return list;
}

} // namespace

MPFH_EXPORT void GetMp3EncoderVersion2(char* version, char* date)
{
  if (version)
    CopyText(version, "01.00.0000");
  if (date)
    CopyText(date, "2026-12-30");
}

// A vbrQuality of 0 selects constant bit rate and needs a positive bitRate; from 1 to 100 it
// selects variable bit rate and bitRate is ignored. The handle cannot encode before
// Mp3FinalizeInitEncoding2.
MPFH_EXPORT void* Mp3EncOpen2(int32_t sampleRate, int32_t bitRate, int32_t channels, int32_t quality,
                              int32_t vbrQuality)
{
  if (sampleRate <= 0 || channels < 1 || channels > 2 || vbrQuality < 0 || vbrQuality > 100 ||
      (vbrQuality == 0 && bitRate <= 0))
    return nullptr;
  lame_global_flags* flags = lame_init();
  if (!flags)
    return nullptr;
  lame_set_in_samplerate(flags, sampleRate);
  lame_set_num_channels(flags, channels);
  lame_set_mode(flags, channels == 1 ? MONO : JOINT_STEREO);
  // LAME counts downwards, with lower numbers for better and slower encoding: 2 and above becomes
  // 2, 1 becomes 5 and the rest 7.
  lame_set_quality(flags, quality >= 2 ? 2 : quality == 1 ? 5 : 7);
  if (vbrQuality > 0)
  {
    lame_set_VBR(flags, vbr_default);
    // This scale is turned round as well: 100 gives LAME's best level 0, 75 gives 2 and 1 gives 9.
    lame_set_VBR_q(flags, std::min(9, (100 - vbrQuality) / 10));
    lame_set_bWriteVbrTag(flags, 1);
  }
  else
  {
    lame_set_VBR(flags, vbr_off);
    lame_set_brate(flags, bitRate / 1000);
    // The Info frame tells decoders the delay and padding, so the stream decodes to its length.
    lame_set_bWriteVbrTag(flags, 1);
  }
  auto* encoder = new (std::nothrow) TEncoder;
  if (!encoder)
  {
    lame_close(flags);
    return nullptr;
  }
  encoder->flags = flags;
  encoder->channels = channels;
  return encoder;
}

// The settings are applied on the first successful call; later calls just read the values again.
// Rate and channels are read after that step because LAME may choose another output rate than the
// input's.
MPFH_EXPORT int32_t Mp3FinalizeInitEncoding2(void* instance, int32_t* sampleRate, int32_t* channels)
{
  auto* encoder = static_cast<TEncoder*>(instance);
  if (!encoder)
    return -1;
  if (!encoder->initialised)
  {
    if (lame_init_params(encoder->flags) < 0)
      return -1;
    encoder->initialised = true;
  }
  if (sampleRate)
    *sampleRate = lame_get_out_samplerate(encoder->flags);
  if (channels)
    *channels = lame_get_mode(encoder->flags) == MONO ? 1 : 2;
  // LAME's worst case for one call: 1.25 * 4608 + 7200 = 12960 bytes.
  return static_cast<int32_t>(1.25 * KMaxFramesPerCall + 7200);
}

MPFH_EXPORT int32_t Mp3EncEncode2(void* instance, float const* samples, int32_t sampleCount,
                                  int32_t* consumed, uint8_t* output, int32_t outputSize)
{
  if (consumed)
    *consumed = 0;
  auto* encoder = static_cast<TEncoder*>(instance);
  if (!encoder || !encoder->initialised || !output || outputSize <= 0 || sampleCount < 0)
    return -1;
  // A count of zero marks the end of the input. The first such call writes what LAME still holds,
  // later ones answer 0, and further samples are refused.
  if (sampleCount == 0)
  {
    if (encoder->flushed)
      return 0;
    encoder->flushed = true;
    return lame_encode_flush(encoder->flags, output, outputSize);
  }
  if (!samples || encoder->flushed)
    return -1;
  // sampleCount covers all channels. For stereo, 10000 samples are 5000 frames, capped to 4608, so
  // consumed becomes 9216 and the caller offers the other 784 again.
  int const frames = std::min(sampleCount / encoder->channels, KMaxFramesPerCall);
  int const result =
      encoder->channels == 1
          ? lame_encode_buffer_ieee_float(encoder->flags, samples, samples, frames, output, outputSize)
          : lame_encode_buffer_interleaved_ieee_float(encoder->flags, samples, frames, output, outputSize);
  if (result < 0)
    return result;
  if (consumed)
    *consumed = frames * encoder->channels;
  return result;
}

// The header holds totals of the whole stream, so it is available only after the flush.
MPFH_EXPORT int32_t Mp3EncGetVbrHeader2(void* instance, uint8_t* buffer, int32_t size)
{
  auto const* encoder = static_cast<TEncoder const*>(instance);
  if (!encoder || !encoder->flushed || !buffer || size <= 0 || !lame_get_bWriteVbrTag(encoder->flags))
    return 0;
  size_t const length = lame_get_lametag_frame(encoder->flags, buffer, static_cast<size_t>(size));
  // When the buffer is too small LAME answers the size it needs and writes nothing; that is turned
  // into 0.
  return length <= static_cast<size_t>(size) ? static_cast<int32_t>(length) : 0;
}

// Works only before Mp3FinalizeInitEncoding2, which fixes the settings; later calls change
// nothing.
MPFH_EXPORT void Mp3EncOmitVbrHeader2(void* instance)
{
  auto* encoder = static_cast<TEncoder*>(instance);
  if (encoder && !encoder->initialised)
    lame_set_bWriteVbrTag(encoder->flags, 0);
}

// The list is built on first use and shared by all callers, who must not free it.
MPFH_EXPORT void const* Mp3EncGetSupportedFormatList2()
{
  return &Formats();
}

MPFH_EXPORT int32_t const* Mp3EncGetVBRIndexTable2()
{
  static int32_t const table[] = {10, 100, 90, 80, 70, 60, 50, 40, 30, 20, 10};
  return table;
}

MPFH_EXPORT void Mp3EncClose2(void* instance)
{
  auto* encoder = static_cast<TEncoder*>(instance);
  if (!encoder)
    return;
  lame_close(encoder->flags);
  delete encoder;
}
