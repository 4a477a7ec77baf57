/*
 * Decodes and encodes FLAC files through libFLAC behind a table of plain functions. Reading goes
 * through a TDecoder: libFLAC's callbacks fill it while OpenDecoder reads the metadata and while
 * Read pulls frames, and Read hands the samples on from its pending buffer. Writing goes through a
 * TEncoder, which owns the libFLAC encoder and its metadata blocks until CloseOutput.
 * GetProperties opens and closes a decoder of its own; the channels and resolution it reports are
 * what OpenInput must be given for the same file. Handles share no state with each other.
 */
#include "platform/flacwrapper/FlacWrapper.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_decoder.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace
{
// The leading fields of the host's codec-module host table (80 bytes; the three function
// pointers before Allocate take Qt values the wrapper never touches).
struct THostView
{
  int32_t versions[4];
  void* fileFunctions[4];
  void* (*Allocate)(int32_t size, int32_t zeroFill);
  void* (*Reallocate)(void* block, int32_t size);
  void (*Free)(void* block);
};
// With 8-byte pointers the four ints take 16 bytes and the four pointers 32, which puts Allocate
// at 48. A changed field or a 32-bit build stops here instead of calling through the wrong slot.
static_assert(offsetof(THostView, Allocate) == 48 && offsetof(THostView, Free) == 64, "host table layout");

// The plain leading fields of the host's file-properties record.
struct TPropertiesView
{
  int32_t channels;
  int32_t sampleRate;
  int64_t dataOffset;
  int64_t dataLength;
  int64_t frameCount;
  int64_t decodedFrames;
  int32_t bitRate;
  int32_t streamInfo1;
  uint8_t reserved[12];
  int32_t streamInfo2;
  int32_t resolution;
  uint32_t flags;
};
static_assert(offsetof(TPropertiesView, frameCount) == 24 && offsetof(TPropertiesView, bitRate) == 40 &&
                  offsetof(TPropertiesView, resolution) == 64 && sizeof(TPropertiesView) == 72,
              "properties layout");

// Rounds a bit depth up to whole bytes: 12 gives 16, 20 gives 24. For depths up to 32 the result
// is at least the input, which keeps the shift in WriteCallback from going negative.
int32_t ResolutionFor(unsigned bits)
{
  return bits <= 8 ? 8 : bits <= 16 ? 16 : bits <= 24 ? 24 : 32;
}

// What the decoder callbacks gather: the stream info, the comments and the decoded samples not yet
// handed out.
struct TDecoder
{
  FLAC__StreamDecoder* flac = nullptr;
  bool haveInfo = false;
  FLAC__StreamMetadata_StreamInfo info{};
  std::vector<std::vector<char>> comments;
  bool keepComments = false;
  bool failed = false;
  // libFLAC met damage while reading frames (lost sync, a bad header, a CRC mismatch): it skips or
  // silences what it cannot decode and goes on, so the decoding itself does not fail.
  bool damaged = false;
  // Delivered samples: interleaved, already shifted to the output resolution.
  std::vector<int32_t> pending;
  // Index of the first sample in pending not yet handed out; Read advances it, and WriteCallback
  // sets it back to 0 once everything before it is consumed.
  size_t pendingAt = 0;
  // Set by OpenDecoder after the metadata is read and before a frame is decoded; WriteCallback and
  // Read rely on both values.
  int32_t channels = 0;
  int32_t resolution = 0;

  ~TDecoder()
  {
    if (flac)
    {
      // Finishing closes the file libFLAC opened; it comes before the delete, while the callbacks'
      // client is still alive.
      FLAC__stream_decoder_finish(flac);
      FLAC__stream_decoder_delete(flac);
    }
  }
};

// Called by libFLAC from within process_single, once for each decoded frame; appends the frame to
// pending, turning the separate channel arrays into interleaved samples.
FLAC__StreamDecoderWriteStatus WriteCallback(FLAC__StreamDecoder const*, FLAC__Frame const* frame,
                                             FLAC__int32 const* const buffer[], void* client)
{
  auto& d = *static_cast<TDecoder*>(client);
  // A frame that disagrees with the stream info (a damaged or chained file) ends the decoding: the
  // host sized its buffers by the stream info.
  if (!d.haveInfo || int32_t(frame->header.channels) != d.channels ||
      frame->header.bits_per_sample != d.info.bits_per_sample)
  {
    d.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  // Moves the file's bits to the top of the output width: 20-bit samples go out as 24-bit, so the
  // shift is 4 and a sample of 1 becomes 16.
  unsigned const shift = unsigned(d.resolution) - d.info.bits_per_sample;
  unsigned const blocksize = frame->header.blocksize;
  // Clearing only when all is consumed keeps unread samples in place; the vector keeps its
  // capacity, so steady reading stops allocating.
  if (d.pendingAt == d.pending.size())
  {
    d.pending.clear();
    d.pendingAt = 0;
  }
  size_t const base = d.pending.size();
  d.pending.resize(base + size_t(blocksize) * size_t(d.channels));
  int32_t* out = d.pending.data() + base;
  // The shift is done on the unsigned value so that negative samples are well defined: -1 shifted
  // by 4 is 0xFFFFFFF0, which is -16 again as a signed number.
  for (unsigned i = 0; i < blocksize; ++i)
    for (int32_t c = 0; c < d.channels; ++c)
      *out++ = int32_t(uint32_t(buffer[c][i]) << shift);
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void AppendBigEndian32(std::vector<FLAC__byte>& bytes, uint32_t value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes.push_back(FLAC__byte(value >> shift));
}

// "METADATA_BLOCK_PICTURE=" and the picture block's data in base64, NUL-terminated; empty for a
// picture without image bytes.
std::vector<char> PictureComment(FLAC__StreamMetadata_Picture const& picture)
{
  if (!picture.data || picture.data_length == 0)
    return {};
  char const* const mime = picture.mime_type ? picture.mime_type : "";
  char const* const description =
      picture.description ? reinterpret_cast<char const*>(picture.description) : "";
  // The field order is that of a FLAC PICTURE block, with 32-bit big-endian numbers and a length
  // before each string; PictureFromBase64 reads the same order back.
  std::vector<FLAC__byte> data;
  AppendBigEndian32(data, uint32_t(picture.type));
  AppendBigEndian32(data, uint32_t(std::strlen(mime)));
  data.insert(data.end(), mime, mime + std::strlen(mime));
  AppendBigEndian32(data, uint32_t(std::strlen(description)));
  data.insert(data.end(), description, description + std::strlen(description));
  AppendBigEndian32(data, picture.width);
  AppendBigEndian32(data, picture.height);
  AppendBigEndian32(data, picture.depth);
  AppendBigEndian32(data, picture.colors);
  AppendBigEndian32(data, picture.data_length);
  data.insert(data.end(), picture.data, picture.data + picture.data_length);
  static char const name[] = "METADATA_BLOCK_PICTURE=";
  static char const digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<char> text(name, name + sizeof(name) - 1);
  // Every started group of three bytes gives four characters, and one more is for the NUL: 4 data
  // bytes need (4 + 2) / 3 * 4 + 1 = 9.
  text.reserve(text.size() + (data.size() + 2) / 3 * 4 + 1);
  for (size_t i = 0; i < data.size(); i += 3)
  {
    size_t const left = data.size() - i;
    // Packs up to three bytes into 24 bits, with zeros for absent ones, and cuts them into four
    // 6-bit digits. A lone last byte 0x4D gives the digits 19 and 16, so the text ends in
    // \"TQ==\".
    uint32_t const group = uint32_t(data[i]) << 16 | (left > 1 ? uint32_t(data[i + 1]) << 8 : 0) |
                           (left > 2 ? uint32_t(data[i + 2]) : 0);
    text.push_back(digits[group >> 18 & 63]);
    text.push_back(digits[group >> 12 & 63]);
    text.push_back(left > 1 ? digits[group >> 6 & 63] : '=');
    text.push_back(left > 2 ? digits[group & 63] : '=');
  }
  text.push_back('\0');
  return text;
}

// Runs during OpenDecoder's metadata pass. The block belongs to libFLAC and is valid only for the
// call, so whatever is kept is copied into the TDecoder.
void MetadataCallback(FLAC__StreamDecoder const*, FLAC__StreamMetadata const* metadata, void* client)
{
  auto& d = *static_cast<TDecoder*>(client);
  if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO)
  {
    d.info = metadata->data.stream_info;
    d.haveInfo = true;
  }
  else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT && d.keepComments)
  {
    FLAC__StreamMetadata_VorbisComment const& block = metadata->data.vorbis_comment;
    for (FLAC__uint32 i = 0; i < block.num_comments; ++i)
    {
      FLAC__StreamMetadata_VorbisComment_Entry const& entry = block.comments[i];
      if (!entry.entry)
        continue;
      // Cut at an embedded NUL: the host's list is of C strings.
      size_t const length = strnlen(reinterpret_cast<char const*>(entry.entry), entry.length);
      // Each entry is stored with its closing NUL, so GetProperties can copy the vector's whole
      // size as a finished C string.
      d.comments.emplace_back(entry.entry, entry.entry + length);
      d.comments.back().push_back('\0');
    }
  }
  else if (metadata->type == FLAC__METADATA_TYPE_PICTURE && d.keepComments)
  {
    // Handed over as the METADATA_BLOCK_PICTURE comment an Ogg file keeps a picture in.
    std::vector<char> text = PictureComment(metadata->data.picture);
    if (!text.empty())
      d.comments.push_back(std::move(text));
  }
}

void ErrorCallback(FLAC__StreamDecoder const*, FLAC__StreamDecoderErrorStatus, void* client)
{
  // Lost sync and bad frames are skipped by libFLAC; the frames that do decode still count, and the
  // reader is told at the close that the file was damaged.
  static_cast<TDecoder*>(client)->damaged = true;
}

// What the host sizes its buffers by: a stream info outside these bounds is damaged.
bool IsSoundInfo(FLAC__StreamMetadata_StreamInfo const& info)
{
  return info.channels >= 1 && info.channels <= FLAC__MAX_CHANNELS && info.bits_per_sample >= 4 &&
         info.bits_per_sample <= 32 && info.sample_rate >= 1 && info.sample_rate <= FLAC__MAX_SAMPLE_RATE &&
         info.max_blocksize >= 16 && info.min_blocksize <= info.max_blocksize &&
         (info.min_framesize == 0 || info.max_framesize == 0 || info.min_framesize <= info.max_framesize);
}

// Opens the file and reads its metadata; null when it is no FLAC file or its stream info is
// damaged.
TDecoder* OpenDecoder(char const* path, bool keepComments)
{
  if (!path)
    return nullptr;
  // From here on one owner holds everything: deleting d on failure also closes and frees whatever
  // part of the libFLAC decoder was set up.
  auto* d = new (std::nothrow) TDecoder;
  if (!d)
    return nullptr;
  d->keepComments = keepComments;
  d->flac = FLAC__stream_decoder_new();
  bool ok = d->flac != nullptr;
  if (ok && keepComments)
  {
    // libFLAC reports only STREAMINFO by default and accepts this choice only before the init
    // call, so both other block types are asked for here.
    FLAC__stream_decoder_set_metadata_respond(d->flac, FLAC__METADATA_TYPE_VORBIS_COMMENT);
    FLAC__stream_decoder_set_metadata_respond(d->flac, FLAC__METADATA_TYPE_PICTURE);
  }
  ok = ok && FLAC__stream_decoder_init_file(d->flac, path, &WriteCallback, &MetadataCallback, &ErrorCallback,
                                            d) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
  // Stops before the first audio frame, so WriteCallback cannot run before channels and resolution
  // are set below.
  ok = ok && FLAC__stream_decoder_process_until_end_of_metadata(d->flac) && d->haveInfo &&
       IsSoundInfo(d->info);
  if (ok)
  {
    // The metadata pass can return true and still leave the decoder in an error state. End of
    // stream is accepted: a file with metadata and no frames opens, and reads as empty.
    FLAC__StreamDecoderState const state = FLAC__stream_decoder_get_state(d->flac);
    ok = state == FLAC__STREAM_DECODER_SEARCH_FOR_FRAME_SYNC || state == FLAC__STREAM_DECODER_READ_FRAME ||
         state == FLAC__STREAM_DECODER_END_OF_STREAM;
  }
  if (!ok)
  {
    delete d;
    return nullptr;
  }
  d->channels = int32_t(d->info.channels);
  d->resolution = ResolutionFor(d->info.bits_per_sample);
  return d;
}

// Reads the metadata only, with no audio decoded. The list pointer is nulled before any check, so
// a refused call leaves the caller with null and not an old value.
bool GetProperties(void const* hostTable, char const* path, void* propertiesRecord, char*** comments)
{
  auto const* host = static_cast<THostView const*>(hostTable);
  if (comments)
    *comments = nullptr;
  if (!host || !host->Allocate || !host->Free || !propertiesRecord)
    return false;
  TDecoder* d = OpenDecoder(path, comments != nullptr);
  if (!d)
    return false;
  auto* properties = static_cast<TPropertiesView*>(propertiesRecord);
  properties->channels = d->channels;
  properties->sampleRate = int32_t(d->info.sample_rate);
  // FLAC stores 0 when the encoder did not know the length, so 0 here can also mean an unknown
  // length.
  properties->frameCount = int64_t(d->info.total_samples);
  properties->dataLength = int64_t(d->info.total_samples);
  properties->resolution = d->resolution;
  bool ok = true;
  if (comments && !d->comments.empty())
  {
    size_t const count = d->comments.size();
    // One extra slot holds the closing null. The list is requested zero-filled, which supplies
    // that null and lets the cleanup below stop at the first string that was not allocated.
    auto** list = static_cast<char**>(host->Allocate(int32_t((count + 1) * sizeof(char*)), 1));
    ok = list != nullptr && count < 0x1000000;
    for (size_t i = 0; ok && i < count; ++i)
    {
      std::vector<char> const& text = d->comments[i];
      list[i] =
          text.size() < 0x7fffffff ? static_cast<char*>(host->Allocate(int32_t(text.size()), 0)) : nullptr;
      if (list[i])
        std::memcpy(list[i], text.data(), text.size());
      else
        ok = false;
    }
    if (ok)
      *comments = list;
    else if (list)
    {
      // The strings were filled in order, so the first null slot marks where allocation failed;
      // the strings go before the list that holds their pointers.
      for (size_t i = 0; i < count && list[i]; ++i)
        host->Free(list[i]);
      host->Free(list);
    }
  }
  delete d;
  return ok;
}

// Gives a handle positioned before the first frame. The format must equal what the file yields,
// since Read works out its byte counts from the decoder and not from the caller.
void* OpenInput(char const* path, int32_t channels, int32_t resolution)
{
  TDecoder* d = OpenDecoder(path, false);
  if (d && (d->channels != channels || d->resolution != resolution))
  {
    delete d;
    return nullptr;
  }
  return d;
}

int32_t CloseInput(void* decoder)
{
  auto* const d = static_cast<TDecoder*>(decoder);
  // Taken before the delete, as the flag lives in the decoder. A null handle answers 0.
  int32_t const damaged = d && d->damaged ? 1 : 0;
  delete d;
  return damaged;
}

// Decodes until enough samples are pending or the file ends, then packs them into the buffer.
// Samples beyond the request stay pending for the next call, so the caller's block size need not
// match the file's.
int32_t Read(void* decoder, void* buffer, uint32_t frames, double*, int32_t maxBytes)
{
  auto* d = static_cast<TDecoder*>(decoder);
  if (!d || !buffer)
    return -1;
  int32_t const sampleBytes = d->resolution / 8;
  int32_t const frameBytes = sampleBytes * d->channels;
  // Only whole frames are delivered: 24-bit stereo takes 6 bytes a frame, so a limit of 1000 bytes
  // allows 166 frames and leaves 4 bytes untouched. A limit of zero or less allows none.
  uint32_t const fit = maxBytes > 0 ? uint32_t(maxBytes / frameBytes) : 0;
  frames = std::min(frames, fit);
  size_t const wanted = size_t(frames) * size_t(d->channels);
  // One step may add no samples, for example when libFLAC skips damage, so the loop tests the
  // pending count anew each time.
  while (d->pending.size() - d->pendingAt < wanted && !d->failed)
  {
    FLAC__StreamDecoderState const state = FLAC__stream_decoder_get_state(d->flac);
    if (state == FLAC__STREAM_DECODER_END_OF_STREAM)
      break;
    // The states numbered after END_OF_STREAM are libFLAC's errors, among them the abort
    // WriteCallback asks for. Once failed is set, no later call decodes again.
    if (state > FLAC__STREAM_DECODER_END_OF_STREAM || !FLAC__stream_decoder_process_single(d->flac))
      d->failed = true;
  }
  size_t const available = std::min(wanted, d->pending.size() - d->pendingAt);
  // Samples decoded before a failure are still delivered; the -1 comes from the following call,
  // when nothing is left.
  if (available == 0 && d->failed)
    return -1;
  int32_t const* from = d->pending.data() + d->pendingAt;
  auto* out = static_cast<uint8_t*>(buffer);
  for (size_t i = 0; i < available; ++i)
  {
    uint32_t const v = uint32_t(from[i]);
    switch (sampleBytes)
    {
    // Turns signed into unsigned by flipping the top bit: -128 becomes 0, 0 becomes 128 and 127
    // becomes 255.
    case 1:
      *out++ = uint8_t((v ^ 0x80u) & 0xff);
      break;
    case 2:
      *out++ = uint8_t(v);
      *out++ = uint8_t(v >> 8);
      break;
    case 3:
      *out++ = uint8_t(v);
      *out++ = uint8_t(v >> 8);
      *out++ = uint8_t(v >> 16);
      break;
    default:
      // Copied as bytes because the caller's buffer may not be aligned for a 32-bit store.
      std::memcpy(out, &v, 4);
      out += 4;
      break;
    }
  }
  d->pendingAt += available;
  // WriteCallback adds whole frames and wanted is a multiple of the channels, so this division
  // leaves no remainder.
  return int32_t(available / size_t(d->channels));
}

// Standard base64 with optional padding; false on any other character.
bool DecodeBase64(char const* text, std::vector<FLAC__byte>& out)
{
  // Each character adds 6 bits and a byte leaves as soon as 8 are held. For \"TQ==\" the values 19
  // and 16 make 0x4D0 with 12 bits; the top 8 give 0x4D and the last 4 are dropped. Older bits
  // running off the top do no harm, as only the lowest ones are read.
  uint32_t accumulator = 0;
  int bits = 0;
  for (char const* c = text; *c && *c != '='; ++c)
  {
    char const ch = *c;
    int value = ch >= 'A' && ch <= 'Z'   ? ch - 'A'
                : ch >= 'a' && ch <= 'z' ? ch - 'a' + 26
                : ch >= '0' && ch <= '9' ? ch - '0' + 52
                : ch == '+'              ? 62
                : ch == '/'              ? 63
                                         : -1;
    if (value < 0)
      return false;
    accumulator = (accumulator << 6) | uint32_t(value);
    bits += 6;
    if (bits >= 8)
    {
      bits -= 8;
      out.push_back(FLAC__byte((accumulator >> bits) & 0xFF));
    }
  }
  return true;
}

uint32_t BigEndian32(FLAC__byte const* bytes)
{
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

// A PICTURE block from its data in base64 (type, MIME type, description, width, height, depth,
// colours, image); null when the data does not hold one.
FLAC__StreamMetadata* PictureFromBase64(char const* text)
{
  std::vector<FLAC__byte> data;
  if (!DecodeBase64(text, data))
    return nullptr;
  size_t at = 0;
  auto const field = [&](uint32_t& value)
  {
    // The position never passes the end, so the subtraction cannot wrap. Comparing the bytes left,
    // here and below, also avoids adding an untrusted length to the position, which could
    // overflow.
    if (data.size() - at < 4)
      return false;
    value = BigEndian32(data.data() + at);
    at += 4;
    return true;
  };
  uint32_t type = 0, mimeLength = 0, descriptionLength = 0, width = 0, height = 0, depth = 0, colours = 0,
           imageLength = 0;
  // FLAC defines the picture types 0 to 20; a higher number is refused before it is cast to the
  // enum.
  if (!field(type) || type > 20 || !field(mimeLength) || data.size() - at < mimeLength)
    return nullptr;
  std::string const mime(reinterpret_cast<char const*>(data.data() + at), mimeLength);
  at += mimeLength;
  if (!field(descriptionLength) || data.size() - at < descriptionLength)
    return nullptr;
  std::vector<FLAC__byte> description(data.begin() + long(at), data.begin() + long(at + descriptionLength));
  // libFLAC takes the description as a C string, so it needs its own terminator.
  description.push_back(0);
  at += descriptionLength;
  if (!field(width) || !field(height) || !field(depth) || !field(colours) || !field(imageLength) ||
      data.size() - at < imageLength || imageLength == 0)
    return nullptr;
  // FLAC allows only printable ASCII in the MIME type. This also rules out an embedded NUL, so
  // c_str() below gives the whole string.
  for (char const c : mime)
    if (c < 0x20 || c > 0x7E)
      return nullptr;
  FLAC__StreamMetadata* picture = FLAC__metadata_object_new(FLAC__METADATA_TYPE_PICTURE);
  if (!picture)
    return nullptr;
  picture->data.picture.type = FLAC__StreamMetadata_Picture_Type(type);
  picture->data.picture.width = width;
  picture->data.picture.height = height;
  picture->data.picture.depth = depth;
  picture->data.picture.colors = colours;
  // The true arguments make libFLAC copy the bytes, as the local buffers end with this function.
  // The setters keep length up to date, and a block header has 24 bits for it, so a block over
  // 16777215 bytes cannot be written.
  bool const ok =
      FLAC__metadata_object_picture_set_mime_type(picture, const_cast<char*>(mime.c_str()), true) &&
      FLAC__metadata_object_picture_set_description(picture, description.data(), true) &&
      FLAC__metadata_object_picture_set_data(picture, data.data() + at, imageLength, true) &&
      picture->length <= (1u << 24) - 1;
  if (!ok)
  {
    FLAC__metadata_object_delete(picture);
    return nullptr;
  }
  return picture;
}

// Whether the comment starts with the name (and its "="), which Vorbis comments compare ignoring
// ASCII case.
bool HasName(char const* comment, char const* name)
{
  for (; *name; ++comment, ++name)
  {
    char const c = *comment >= 'a' && *comment <= 'z' ? char(*comment - 'a' + 'A') : *comment;
    if (c != *name)
      return false;
  }
  return true;
}

// The handle OpenOutput gives out; it owns the libFLAC encoder, the metadata blocks and the
// conversion buffer, which Write reuses from call to call.
struct TEncoder
{
  FLAC__StreamEncoder* flac = nullptr;
  FLAC__StreamMetadata* comments = nullptr;
  std::vector<FLAC__StreamMetadata*> pictures;
  int32_t channels = 0;
  int32_t bits = 0;
  std::vector<FLAC__int32> converted;

  ~TEncoder()
  {
    // The encoder goes first: libFLAC keeps pointers to the metadata blocks and may still use them
    // while it is being finished.
    if (flac)
      FLAC__stream_encoder_delete(flac);
    if (comments)
      FLAC__metadata_object_delete(comments);
    for (FLAC__StreamMetadata* picture : pictures)
      FLAC__metadata_object_delete(picture);
  }
};

// Everything is set before the init call, which opens the file and writes the metadata; libFLAC
// refuses settings after it. A null or empty comment list skips the metadata step.
void* OpenOutput(char const* path, void const* propertiesRecord, int32_t level, char const* const* comments)
{
  auto const* properties = static_cast<TPropertiesView const*>(propertiesRecord);
  if (!path || !properties || properties->channels < 1 ||
      properties->channels > int32_t(FLAC__MAX_CHANNELS) || properties->sampleRate < 1 ||
      properties->sampleRate > int32_t(FLAC__MAX_SAMPLE_RATE))
    return nullptr;
  int32_t const bits = properties->resolution;
  if (bits != 8 && bits != 16 && bits != 24)
    return nullptr;
  auto* e = new (std::nothrow) TEncoder;
  if (!e)
    return nullptr;
  e->channels = properties->channels;
  e->bits = bits;
  e->flac = FLAC__stream_encoder_new();
  bool ok = e->flac != nullptr;
  ok = ok && FLAC__stream_encoder_set_channels(e->flac, unsigned(e->channels)) &&
       FLAC__stream_encoder_set_bits_per_sample(e->flac, unsigned(bits)) &&
       FLAC__stream_encoder_set_sample_rate(e->flac, unsigned(properties->sampleRate)) &&
       FLAC__stream_encoder_set_compression_level(e->flac, unsigned(std::clamp(level, 0, 8)));
  if (ok && comments && comments[0])
  {
    e->comments = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    ok = e->comments != nullptr;
    static char const pictureName[] = "METADATA_BLOCK_PICTURE=";
    // A picture that does not decode is dropped and the loop goes on, while a comment libFLAC will
    // not append fails the whole open.
    for (char const* const* c = comments; ok && *c; ++c)
    {
      if (HasName(*c, pictureName))
      {
        // FLAC keeps pictures in blocks of their own.
        if (FLAC__StreamMetadata* picture = PictureFromBase64(*c + sizeof(pictureName) - 1))
        {
          e->pictures.push_back(picture);
        }
        continue;
      }
      FLAC__StreamMetadata_VorbisComment_Entry entry;
      entry.entry = reinterpret_cast<FLAC__byte*>(const_cast<char*>(*c));
      entry.length = FLAC__uint32(std::strlen(*c));
      // Copied by libFLAC.
      ok = FLAC__metadata_object_vorbiscomment_append_comment(e->comments, entry, true);
    }
    // Only this array of pointers is local; the blocks stay owned by the TEncoder, since libFLAC
    // does not take them over.
    std::vector<FLAC__StreamMetadata*> blocks = {e->comments};
    blocks.insert(blocks.end(), e->pictures.begin(), e->pictures.end());
    ok = ok && FLAC__stream_encoder_set_metadata(e->flac, blocks.data(), unsigned(blocks.size()));
  }
  ok = ok &&
       FLAC__stream_encoder_init_file(e->flac, path, nullptr, nullptr) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  if (!ok)
  {
    delete e;
    return nullptr;
  }
  return e;
}

// A block is encoded whole or the call fails, so written is simply the frame count and the return
// value tells success. An empty block succeeds without reaching libFLAC.
bool Write(void* encoder, void const* samples, uint32_t frames, uint32_t* written, uint64_t*, void*)
{
  auto* e = static_cast<TEncoder*>(encoder);
  if (!e || (frames > 0 && !samples))
    return false;
  if (written)
    *written = frames;
  if (frames == 0)
    return true;
  size_t const count = size_t(frames) * size_t(e->channels);
  FLAC__int32 const* source = static_cast<FLAC__int32 const*>(samples);
  if (e->bits != 24)
  {
    // Rounded to the output's bits, kept in range.
    int const shift = 24 - e->bits;
    int32_t const top = (1 << (e->bits - 1)) - 1;
    e->converted.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
      // Adds half an output step before shifting. For 16 bits the shift is 8: 384 gives (384 +
      // 128) >> 8 = 2, while 8388607 gives 32768 and is clamped to 32767. The sum is made in 64
      // bits so that it cannot overflow.
      int64_t const v = (int64_t(source[i]) + (int64_t(1) << (shift - 1))) >> shift;
      e->converted[i] = FLAC__int32(std::clamp<int64_t>(v, -top - 1, top));
    }
    source = e->converted.data();
  }
  return FLAC__stream_encoder_process_interleaved(e->flac, source, frames);
}

void CloseOutput(void* encoder, int64_t, int64_t*, void*)
{
  auto* e = static_cast<TEncoder*>(encoder);
  if (!e)
    return;
  // Encodes the samples still buffered, completes the stream info and closes the file; it must run
  // while the metadata blocks exist, so before the delete.
  FLAC__stream_encoder_finish(e->flac);
  delete e;
}

// Filled by position, so the order must follow the struct's fields, where closeOutput comes before
// write.
TFlacWrapperFunctions const s_functions = {&GetProperties, &OpenInput,   &CloseInput, &Read,
                                           &OpenOutput,    &CloseOutput, &Write};
} // namespace

TFlacWrapperFunctions const& GetFlacWrapperFunctions()
{
  return s_functions;
}
