// The MPEG audio decoder of the "mpfh" library, loaded at run time, and the decoding of MPEG audio
// (also MPEG audio inside a Wave file) into a cached PCM copy. The binding is written under the
// global critical section; a decoder handle belongs to one thread at a time.
#pragma once

#include <cstdint>

class QObject;
class TAudioFile;
class TFileName;
class TSamplePattern;

// The decoder's entry points; null while the library is not bound.
struct TMp3DecoderEntries
{
  // Two buffers of 128 bytes: version text and date text, NUL-terminated.
  void (*GetMp3DecoderVersion)(char* version, char* date) = nullptr;
  // An opaque handle, or null.
  void* (*CreateMp3Decoder)() = nullptr;
  void (*EndMp3Decoder)(void* decoder) = nullptr;
  // Decodes as much as it can: takes input only when it needs more (consumed may be 0 while output
  // is buffered) and writes at most capacity float samples (all channels, interleaved). 0, or -1 on
  // a decoding error.
  int32_t (*DecodeMp3Frame)(void* decoder, uint8_t const* input, int32_t inputSize, int32_t* consumed,
                            float* output, int32_t capacity, int32_t* produced) = nullptr;
  // No more input follows; later calls without input drain the decoder.
  void (*SignalMp3Eof)(void* decoder) = nullptr;
  // Non-zero when the bytes (from the start of the stream) were recognised. The decoder is left at
  // the start: DecodeMp3Frame is then fed from the stream's first byte.
  uint8_t (*InitMp3Info)(void* decoder, uint8_t const* bytes, int32_t count) = nullptr;
  // Channels, sample rate (Hz), bit rate (bit/s) and 1 for a variable bit rate.
  void (*GetMp3Info)(void* decoder, int32_t* channels, int32_t* sampleRate, int32_t* bitRate,
                     uint8_t* variable) = nullptr;
};

extern TMp3DecoderEntries g_mp3Decoder;

// Loads "mpfh" on the first successful call and resolves the entry points; false while it cannot be
// loaded or lacks one (the next call tries again). The absence is said once in the log.
bool BindMp3DecoderLibrary();
// The same for a given file (the tests bind their own); unloads a library bound before.
bool BindMp3DecoderLibraryFile(TFileName const& file);
void UnloadMp3DecoderLibrary();
// "System/libmpfh.so" in the application folder.
TFileName GetMp3LibraryFileName();
