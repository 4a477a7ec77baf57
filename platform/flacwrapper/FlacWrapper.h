// The call interface of the "Flac" wrapper library: its one export "InitOrEndFlacWrapper" hands the
// codec module a table of seven functions that do all FLAC coding on files named by UTF-8 paths. The
// host records it takes (the codec-module host table and file-properties record) are passed as
// opaque pointers; the wrapper reads and writes only their plain leading fields, whose offsets it
// checks against the published layout.
#pragma once

#include <cstdint>

struct TFlacWrapperFunctions
{
  // Fills channels, rate, length (frameCount and dataLength, in frames) and resolution (8, 16, 24
  // or 32: the file's bits rounded up) of the properties and gives the file's Vorbis comments as a
  // null-terminated list of "name=value" strings, each string and the list allocated with the host
  // table's Allocate (the list is null when the file has none); a PICTURE block is among them, in
  // the file's order of blocks, as a METADATA_BLOCK_PICTURE comment (its data in base64). False for a
  // file it refuses, with nothing allocated.
  bool (*getProperties)(void const* host, char const* path, void* properties, char*** comments);
  // A decoder delivering the resolution get-properties reported, or null.
  void* (*openInput)(char const* path, int32_t channels, int32_t resolution);
  // Frees the decoder: 1 when libFLAC reported damage in the frames read (lost sync, a bad frame, a
  // CRC mismatch), else 0.
  int32_t (*closeInput)(void* decoder);
  // Interleaved little-endian frames (8 bits unsigned, 16, packed 24 or 32 bits signed), at most
  // frames and maxBytes; 0 at the end, negative on failure.
  int32_t (*read)(void* decoder, void* buffer, uint32_t frames, double* progress, int32_t maxBytes);
  // An encoder for the properties' channels, rate and resolution (8, 16 or 24), writing the comments
  // (null or a null-terminated list of "name=value" strings) as one VORBIS_COMMENT block; or null. A
  // METADATA_BLOCK_PICTURE comment (its name in any case; a PICTURE block's data in base64) becomes a
  // PICTURE block instead, each in its own; one that does not decode is left out.
  void* (*openOutput)(char const* path, void const* properties, int32_t level, char const* const* comments);
  // Finishes the file (total: the frames written, -1 after a failure) and frees the encoder.
  void (*closeOutput)(void* encoder, int64_t total, int64_t* dataBytes, void* errorText);
  // Encodes frames of interleaved 32-bit integers holding 24-bit values; written, when given,
  // receives the frames taken. False on failure.
  bool (*write)(void* encoder, void const* samples, uint32_t frames, uint32_t* written, uint64_t* reserved,
                void* errorText);
};

extern "C"
{
  // Null *table: initialises the wrapper and stores its table there (left null when it cannot). A
  // set *table: ends the wrapper and sets it to null.
  typedef void (*TInitOrEndFlacWrapper)(TFlacWrapperFunctions const** table);
}

// The table itself, for the library's export and for code linking the wrapper statically.
TFlacWrapperFunctions const& GetFlacWrapperFunctions();
