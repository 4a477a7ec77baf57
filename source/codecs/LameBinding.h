// The LAME encoder library, loaded at run time and driven through five stream operations whichever
// of its two interfaces it offers (the Blade-style "be" functions or the plain "lame_" functions).
// Bound once inside the global critical section; a stream belongs to one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>

class TFileName;

// The Blade-style configuration record in its LAME form; it crosses into the library unchanged.
struct TLameEncoderConfig
{
  uint32_t configKind = 256;
  uint32_t structVersion = 1;
  uint32_t structSize = 312;
  uint32_t inSampleRate = 0;
  uint32_t outSampleRate = 0; // 0: the encoder chooses
  int32_t mode = 0;           // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
  uint32_t bitRate = 0;       // kbit/s; also the VBR minimum
  uint32_t maxBitRate = 0;    // kbit/s
  int32_t preset = 0;
  uint32_t mpegVersion = 0;
  uint32_t psyModel = 0;
  uint32_t emphasis = 0;
  uint8_t privateBit = 0;
  uint8_t crc = 0;
  uint8_t copyright = 0;
  uint8_t original = 0;
  uint8_t writeVbrHeader = 0;
  uint8_t enableVbr = 0;
  uint8_t padding1[2] = {};
  int32_t vbrQuality = 0;  // 0 best .. 9
  uint32_t abrBitRate = 0; // bit/s; 0: off
  int32_t vbrMethod = 0;   // -1 none, 0 default, 1 old, 2 new, 3 new, 4 average bit rate
  uint8_t noReservoir = 0;
  uint8_t strictIso = 0;
  uint16_t quality = 0; // low byte counts only when the high byte is its complement
  uint8_t reserved[237] = {};
  uint8_t padding2[3] = {};
};

static_assert(sizeof(TLameEncoderConfig) == 312, "the record crosses into the library");
static_assert(offsetof(TLameEncoderConfig, inSampleRate) == 12, "layout");
static_assert(offsetof(TLameEncoderConfig, preset) == 32, "layout");
static_assert(offsetof(TLameEncoderConfig, emphasis) == 44, "layout");
static_assert(offsetof(TLameEncoderConfig, privateBit) == 48, "layout");
static_assert(offsetof(TLameEncoderConfig, enableVbr) == 53, "layout");
static_assert(offsetof(TLameEncoderConfig, vbrQuality) == 56, "layout");
static_assert(offsetof(TLameEncoderConfig, abrBitRate) == 60, "layout");
static_assert(offsetof(TLameEncoderConfig, vbrMethod) == 64, "layout");
static_assert(offsetof(TLameEncoderConfig, noReservoir) == 68, "layout");
static_assert(offsetof(TLameEncoderConfig, quality) == 70, "layout");
static_assert(offsetof(TLameEncoderConfig, reserved) == 72, "layout");

// Result codes of the stream operations (any other non-zero value is the library's own).
enum : int
{
  KLameOk = 0,
  KLameInvalidMode = 2,
  KLameBufferTooSmall = 5
};

// The size of the Blade-style version record (bytes 2 and 3: major and minor engine version).
constexpr int KLameVersionRecordSize = 266;

// Loads the library FindLameLibrary names; false when none is found, it cannot be loaded or it
// lacks an entry point of the interface it offers (nothing missing is ever called).
bool BindLameLibrary();
// The same for a given file (the tests bind their own libraries); unloads a library bound before.
bool BindLameLibraryFile(TFileName const& file);
// Whether a library is bound.
bool IsLameLibraryBound();
void UnloadLameLibrary();

// samplesPerChunk counts 16-bit samples of all channels; outputBufferSize is what the caller gives
// LameEncodeChunk and LameDeinitStream. *stream is set as soon as a context exists.
int LameInitStream(TLameEncoderConfig const* config, uint32_t* samplesPerChunk, uint32_t* outputBufferSize,
                   void** stream);
int LameEncodeChunk(void* stream, uint32_t sampleCount, int16_t const* samples, uint8_t* output,
                    uint32_t* bytesWritten);
int LameDeinitStream(void* stream, uint8_t* output, uint32_t* bytesWritten);
// Ends the stream and releases its context; always 0.
int LameCloseStream(void* stream);
// Fills bytes 2 and 3 of a zeroed record of KLameVersionRecordSize bytes.
void LameGetVersion(uint8_t* versionRecord);
// The filled VBR header frame of a flushed stream, to be written over the stream's first frame:
// its size in bytes, or 0 when the stream wrote none (CBR, or the Blade-style interface) or it
// does not fit.
uint32_t LameGetVbrHeaderFrame(void* stream, uint8_t* buffer, uint32_t size);
