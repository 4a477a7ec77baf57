// A stand-in for the LAME library that records every call with its arguments, one line each, in the
// file named by VARNELO_TEST_CODEC_LOG. Built with FAKE_BLADE it offers the Blade-style interface
// (and "lame_" functions that must never be reached); FAKE_NO_VERSION leaves out the version entry,
// FAKE_LACKS_FLUSH leaves out "lame_encode_flush".

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// C linkage keeps the names unmangled, so a program that loads the library can look them up as
// plain strings. Default visibility exports them even in a build that hides symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{

// The variable is read and the file opened, appended to and closed on each call, so a finished
// call has its line in the file and a test can read the log while the library is still loaded.
// Without the variable, or when the file can't be opened, the call goes on unrecorded.
void Record(char const* format, ...)
{
  char const* path = std::getenv("VARNELO_TEST_CODEC_LOG");
  if (!path || !*path)
    return;
  FILE* file = std::fopen(path, "a");
  if (!file)
    return;
  va_list arguments;
  va_start(arguments, format);
  std::vfprintf(file, format, arguments);
  va_end(arguments);
  std::fputc('\n', file);
  std::fclose(file);
}

// Keeps only the settings that a getter or lame_init_params reads back; the other setters leave
// nothing but their log line.
struct TContext
{
  int inRate = 44100;
  int outRate = 0;
  int channels = 2;
  int mean = 0;
  int writeTag = 1;
};

} // namespace

#ifdef FAKE_BLADE
FAKE_EXPORT int beInitStream(void const* config, uint32_t* samples, uint32_t* size, void** stream)
{
  uint32_t kind = 0;
  uint32_t rate = 0;
  // The two words are copied from byte offsets 0 and 12 because the configuration arrives untyped.
  // The fixed results can be recognised later: a caller that keeps the handle gets 5151 in the log
  // lines of the following calls.
  std::memcpy(&kind, config, 4);
  std::memcpy(&rate, static_cast<uint8_t const*>(config) + 12, 4);
  Record("beInitStream %u %u", kind, rate);
  *samples = 4242;
  *size = 4343;
  *stream = reinterpret_cast<void*>(static_cast<uintptr_t>(0x5151));
  return 0;
}

FAKE_EXPORT int beEncodeChunk(void* stream, uint32_t count, int16_t const* samples, uint8_t* output,
                              uint32_t* written)
{
  Record("beEncodeChunk %lx %u %d", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(stream)), count,
         samples[0]);
  output[0] = 0x77;
  *written = 1;
  // The encode, deinit and close calls return 17, 18 and 19, so a result that is passed on tells
  // which call it came from.
  return 17;
}

FAKE_EXPORT int beDeinitStream(void* stream, uint8_t* output, uint32_t* written)
{
  Record("beDeinitStream %lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(stream)));
  output[0] = 0x78;
  *written = 1;
  return 18;
}

FAKE_EXPORT int beCloseStream(void* stream)
{
  Record("beCloseStream %lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(stream)));
  return 19;
}

FAKE_EXPORT void beVersion(uint8_t* record)
{
  Record("beVersion");
  // Only these two bytes are written; the rest of the record keeps what the caller put there.
  record[2] = 3;
  record[3] = 99;
}
#endif

// The plain interface.

#ifndef FAKE_NO_VERSION
FAKE_EXPORT void get_lame_version_numerical(int32_t* numbers)
{
  Record("get_lame_version_numerical");
  numbers[0] = 0x103;
  numbers[1] = 100;
}
#endif

FAKE_EXPORT void* lame_init()
{
  Record("lame_init");
  // The context lives on the heap until lame_close deletes it, also after a failed
  // lame_init_params.
  return new TContext;
}

FAKE_EXPORT int lame_init_params(void* context)
{
  Record("lame_init_params");
  // A rate the fake refuses stands for a failing initialisation.
  return static_cast<TContext*>(context)->inRate == 1234 ? -7 : 0;
}

FAKE_EXPORT int lame_close(void* context)
{
  Record("lame_close");
  delete static_cast<TContext*>(context);
  return 0;
}

FAKE_EXPORT int lame_get_version(void* context)
{
  auto const* c = static_cast<TContext const*>(context);
  // An output rate of 0 means "same as the input". With the defaults 44100 counts and the answer
  // is 1; after an output rate of 22050 it is 0.
  int const rate = c->outRate ? c->outRate : c->inRate;
  return rate >= 32000 ? 1 : 0;
}

FAKE_EXPORT int lame_get_num_channels(void* context)
{
  return static_cast<TContext*>(context)->channels;
}

FAKE_EXPORT int lame_get_VBR_mean_bitrate_kbps(void* context)
{
  return static_cast<TContext*>(context)->mean;
}

FAKE_EXPORT int lame_get_bWriteVbrTag(void* context)
{
  return static_cast<TContext*>(context)->writeTag;
}

// The name is turned into text and joined to the format, giving lines such as "lame_set_mode 1".
// An empty action leaves a lone semicolon, and the cast to void keeps the then unused pointer from
// raising a warning.
#define FAKE_SETTER(name, action)                                                                            \
  FAKE_EXPORT int name(void* context, int value)                                                             \
  {                                                                                                          \
    Record(#name " %d", value);                                                                              \
    TContext* c = static_cast<TContext*>(context);                                                           \
    (void)c;                                                                                                 \
    action;                                                                                                  \
    return 0;                                                                                                \
  }

FAKE_SETTER(lame_set_in_samplerate, c->inRate = value)
FAKE_SETTER(lame_set_out_samplerate, c->outRate = value)
FAKE_SETTER(lame_set_num_channels, c->channels = value)
FAKE_SETTER(lame_set_mode, )
FAKE_SETTER(lame_set_force_ms, )
FAKE_SETTER(lame_set_quality, )
FAKE_SETTER(lame_set_preset, )
FAKE_SETTER(lame_set_VBR, )
FAKE_SETTER(lame_set_VBR_q, )
FAKE_SETTER(lame_set_brate, )
FAKE_SETTER(lame_set_VBR_mean_bitrate_kbps, c->mean = value)
FAKE_SETTER(lame_set_VBR_min_bitrate_kbps, )
FAKE_SETTER(lame_set_VBR_max_bitrate_kbps, )
FAKE_SETTER(lame_set_bWriteVbrTag, c->writeTag = value)
FAKE_SETTER(lame_set_strict_ISO, )
FAKE_SETTER(lame_set_copyright, )
FAKE_SETTER(lame_set_original, )
FAKE_SETTER(lame_set_error_protection, )
FAKE_SETTER(lame_set_extension, )
FAKE_SETTER(lame_set_disable_reservoir, )

// 333 frames stand for a failing encode; otherwise one byte per frame, each its left sample's low byte.
FAKE_EXPORT int lame_encode_buffer(void*, int16_t const* left, int16_t const* right, int frames,
                                   uint8_t* output, int size)
{
  // The second number is 1 when both channels come from the same buffer. The size is logged but
  // does not limit the loop, so the output needs room for one byte per frame. A left sample of
  // 0x1234 gives 0x34.
  Record("lame_encode_buffer %d %d %d", frames, left == right ? 1 : 0, size);
  if (frames == 333)
    return -1;
  for (int i = 0; i < frames; ++i)
    output[i] = static_cast<uint8_t>(left[i]);
  return frames;
}

FAKE_EXPORT int lame_encode_buffer_interleaved(void*, int16_t* samples, int frames, uint8_t* output, int size)
{
  Record("lame_encode_buffer_interleaved %d %d", frames, size);
  if (frames == 333)
    return -1;
  // Steps over the right samples, so the output matches that of lame_encode_buffer for the same
  // left channel.
  for (int i = 0; i < frames; ++i)
    output[i] = static_cast<uint8_t>(samples[2 * i]);
  return frames;
}

#ifndef FAKE_LACKS_FLUSH
FAKE_EXPORT int lame_encode_flush(void*, uint8_t* output, int size)
{
  Record("lame_encode_flush %d", size);
  std::memset(output, 0xEE, 3);
  return 3;
}
#endif

FAKE_EXPORT size_t lame_get_lametag_frame(void const*, uint8_t* buffer, size_t size)
{
  Record("lame_get_lametag_frame %zu", size);
  // A buffer that is too small gets nothing written and the needed size back. Both paths return 4,
  // so the caller has to compare the result with its own size.
  if (size < 4)
    return 4;
  std::memcpy(buffer, "TAGF", 4);
  return 4;
}
