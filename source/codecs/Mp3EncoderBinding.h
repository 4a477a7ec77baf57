// The two MP3 encoders loaded at run time, "mpfh" (kind 0) and LAME (kind 1), behind one table of
// operations indexed by the encoder kind. Bound once per process under the global critical section;
// the table is only read afterwards. An encoder state belongs to one output at a time.
#pragma once

#include <cstdint>

class TFileName;

// One row of a format list.
struct TMp3EncoderFormat
{
  int32_t sampleRate = 0;
  int32_t stereoMode = 0; // 1 mono, 2 stereo, 3 joint stereo, 4 dual channel
  int32_t channels = 0;
  int32_t bitRate = 0;    // bit/s; 0 for variable bit rate
  int32_t vbrQuality = 0; // 0 to 100; 0 for constant bit rate
};

constexpr int KMp3EncoderFormatCount = 378;

// A count followed by that many rows.
struct TMp3EncoderFormatList
{
  int32_t count = 0;
  TMp3EncoderFormat rows[KMp3EncoderFormatCount];
};

// The option record the caller writes into an encoder's state.
struct TMp3EncoderOptions
{
  int32_t quality = 0;
  int32_t intensityStereo = 0;
  int32_t stereoOption2 = 0;
  int32_t stereoOption3 = 0;
  int32_t unused = 0;
  int32_t checksum = 0;
  int32_t spareMode = 0;
  int32_t privateBit = 0;
  int32_t copyright = 0;
  int32_t original = 0;
};

enum : int
{
  KMp3EncoderMpfh = 0,
  KMp3EncoderLame = 1
};

// The kind-0 entries stay empty: callers call the "mpfh" functions below directly.
struct TMp3EncoderOps
{
  void (*version[2])(char* version, char* date);
  void* (*open[2])(int32_t sampleRate, int32_t channels, int32_t quality, int32_t floatInput);
  // Samples interleaved; byteCount 0 drains. Gives the bytes produced into output, or -1.
  int32_t (*encode[2])(void* state, void const* samples, int32_t byteCount, int32_t* consumedBytes,
                       uint8_t* output, int32_t outputSize);
  int32_t (*noOp[2])();
  TMp3EncoderFormatList const* (*formatList[2])(void* state);
  int32_t (*setFormat[2])(void* state, TMp3EncoderFormat const* format);
  TMp3EncoderOptions* (*options[2])(void* state);
  int32_t (*setFlags[2])(void* state, TMp3EncoderOptions const* options, uint8_t normalFrames);
  int32_t (*close[2])(void* state);
  // The output buffer size each encode call needs, or -1.
  int32_t (*finishInit[2])(void* state);
  // After the drain: the filled VBR header frame to write over the first frame of the stream, its
  // size in bytes, or 0 when there is none.
  int32_t (*vbrHeader[2])(void* state, uint8_t* buffer, int32_t size);
};

extern TMp3EncoderOps Mp3EncoderOps;

// The "mpfh" encoder's entry points; null while not bound.
struct TMpfhEncoderEntries
{
  void (*GetMp3EncoderVersion2)(char* version, char* date) = nullptr; // 128 bytes each
  // bitRate in bit/s; quality 0 fast, 1 normal, 2 high; vbrQuality 1 to 100, or 0 for constant rate.
  void* (*Mp3EncOpen2)(int32_t sampleRate, int32_t bitRate, int32_t channels, int32_t quality,
                       int32_t vbrQuality) = nullptr;
  // The output buffer size per encode call (0 or less: failure); gives the sample rate and channels
  // the encoder writes (the input stays as opened).
  int32_t (*Mp3FinalizeInitEncoding2)(void* encoder, int32_t* sampleRate, int32_t* channels) = nullptr;
  // Interleaved float samples (all channels counted); 0 samples drains. The bytes produced, or < 0.
  int32_t (*Mp3EncEncode2)(void* encoder, float const* samples, int32_t sampleCount, int32_t* consumed,
                           uint8_t* output, int32_t outputSize) = nullptr;
  TMp3EncoderFormatList const* (*Mp3EncGetSupportedFormatList2)() = nullptr;
  // A count followed by the VBR qualities (1 to 100) the encoder offers, best first.
  int32_t const* (*Mp3EncGetVBRIndexTable2)() = nullptr;
  void (*Mp3EncClose2)(void* encoder) = nullptr;
  // After the drain: the filled VBR header frame (size in bytes, 0: none).
  int32_t (*Mp3EncGetVbrHeader2)(void* encoder, uint8_t* buffer, int32_t size) = nullptr;
  // Before Mp3FinalizeInitEncoding2: the stream gets no header frame (null when the library lacks it).
  void (*Mp3EncOmitVbrHeader2)(void* encoder) = nullptr;
};

extern TMpfhEncoderEntries g_mpfhEncoder;

// Binds both encoders on the first call; true when the "mpfh" open function or the LAME adapter is
// available.
bool BindMp3EncoderLibrary();
// The first LAME library found: "System/libmp3lame.so" in the application folder, then
// "/usr/local/lib/libmp3lame.so.0", then "libmp3lame.so.0" through the system loader; empty when
// none is there.
void FindLameLibrary(TFileName& file);
// Whether FindLameLibrary finds one; worked out once.
bool IsLameAvailable();
// What IsLameAvailable answers from now on (tests stand in for a machine without LAME).
void SetLameAvailable(bool available);
// "System/libmpfh.so" in the application folder.
void Mp3EncoderLibraryPath(TFileName& file);
// Unloads "mpfh" and LAME; runs at exit.
void UnloadMp3EncoderLibraries();

// The LAME adapter (kind 1).
void LameEncoderVersion(char* version, char* date);
void* LameEncoderOpen(int32_t sampleRate, int32_t channels, int32_t quality, int32_t floatInput);
int32_t LameEncoderEncode(void* state, void const* samples, int32_t byteCount, int32_t* consumedBytes,
                          uint8_t* output, int32_t outputSize);
int32_t LameEncoderNoOp();
TMp3EncoderFormatList const* LameEncoderFormatList(void* state);
int32_t LameEncoderSetFormat(void* state, TMp3EncoderFormat const* format);
TMp3EncoderOptions* LameEncoderOptions(void* state);
int32_t LameEncoderSetFlags(void* state, TMp3EncoderOptions const* options, uint8_t normalFrames);
int32_t LameEncoderClose(void* state);
// Before LameEncoderFinishInit: the stream gets no header frame (for MPEG audio inside a Wave file).
void LameEncoderOmitVbrHeader(void* state);
int32_t LameEncoderFinishInit(void* state);
int32_t LameEncoderVbrHeader(void* state, uint8_t* buffer, int32_t size);
// The LAME stream configuration a state holds (for inspection).
struct TLameEncoderConfig const* LameEncoderConfigOf(void const* state);
