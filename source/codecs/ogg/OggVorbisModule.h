// The built-in Ogg Vorbis codec module: it recognises ".ogg" files, reads their headers and comments,
// decodes them to interleaved 16-bit PCM for the registry's decode-once path and encodes the output
// task's planar float blocks, all through libogg and libvorbis bound at run time. Each decoder and
// encoder belongs to one thread at a time; the module's other state is read-only after start-up.
#pragma once

#include "source/AudioEngine/TSampleFifo.h"
#include "source/audiofile/FioInterface.h"
#include "source/codecs/ogg/OggVorbisLibraries.h"

#include <cstdint>

// One opened input, made by open-input and freed by close-input.
struct TOggVorbisDecoder
{
  void* file = nullptr; // the host's file object
  int64_t consumed = 0; // bytes of the file handed to the sync state
  int64_t fileSize = 0;
  // Decoded frames not yet delivered: first is the fill, second the read position.
  TSampleFifo fifo;
  ogg_sync_state sync{};
  ogg_stream_state stream{};
  ogg_page page{};
  ogg_packet packet{};
  vorbis_info info{};
  vorbis_comment comment{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  bool endOfStream = false;
};

// One opened output, made by open-output (which has written the header pages) and freed by
// close-output.
struct TOggVorbisEncoder
{
  vorbis_info info{};
  vorbis_dsp_state dsp{};
  vorbis_block block{};
  ogg_stream_state stream{};
  ogg_page page{};
  ogg_packet packet{};
  vorbis_comment comment{};
  bool endOfStream = false;
  void* output = nullptr; // the host's output streamer
  int32_t channels = 0;
  int64_t position = 0; // where the next page goes
};

// Registers the module (after MP3, before FLAC). Returns 0.
int RegisterOggVorbisPlugin();
// The module's init function: fills the descriptor for index 0 and gives 1; any other index gives 0.
int32_t InitOggVorbisPlugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor);

// Reads the three header packets from the start of the decoder's file; with properties, also stores
// the comments, channels, rate, nominal bit rate and resolution 16 in them. False for anything that
// is not a complete Ogg Vorbis header, without hanging on short or damaged data. The libraries must
// be bound.
bool ReadOggVorbisHeaders(TOggVorbisDecoder* decoder, TFIO_FileProperties* properties);
