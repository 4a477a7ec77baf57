// The AAC decoder library the AAC codec module is linked with: the properties and tags of an AAC
// stream (raw ADTS or LATM, or in an MP4 container) and its samples as interleaved 32-bit float
// frames. It reads through the host's services on the host's open file only.
#pragma once

#include <QByteArray>
#include <QHash>

#include <cstdint>

// The host's open file and its read and size services.
struct TAacFileAccess
{
  void* file = nullptr;
  // 0, or -1 when the bytes are not all there.
  int32_t (*read)(void* file, int64_t position, void* buffer, uint32_t size) = nullptr;
  int64_t (*size)(void* file) = nullptr;
};

struct TAacStreamProperties
{
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int32_t bitRate = 0;
  int64_t frames = 0; // as the container tells; 0 when it does not
};

// Item name to value bytes (see Mp4Atoms.h).
using TAacTags = QHash<QByteArray, QByteArray>;

bool AAC_GetFileProperties(TAacFileAccess const& access, TAacStreamProperties* properties, TAacTags* tags);
// A decoder of the file's first AAC stream, or null.
void* AAC_InitDecoding(TAacFileAccess const& access, TAacStreamProperties const* properties);
// Up to frames interleaved float frames into out (at most maxBytes when positive); 0 at the end,
// negative on a decoding error. The progress goes from 0 to 1.
int32_t AAC_Decode(void* decoder, void* out, uint32_t frames, double* progress, int32_t maxBytes);
void AAC_EndDecoding(void* decoder);

// The four functions above as "System/libAacdec.so" hands them out ("GetAacDecoderFunctions").
struct TAacDecoderFunctions
{
  bool (*getFileProperties)(TAacFileAccess const&, TAacStreamProperties*, TAacTags*);
  void* (*initDecoding)(TAacFileAccess const&, TAacStreamProperties const*);
  int32_t (*decode)(void*, void*, uint32_t, double*, int32_t);
  void (*endDecoding)(void*);
};
