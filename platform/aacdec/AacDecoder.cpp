/*
 * Reads AAC audio through the host's file callbacks and hands it out as interleaved floats, with
 * FFmpeg doing the demuxing and decoding. One TDecoder carries the state of an opened file.
 * OpenContainer fills it either from a Wave header parsed here or from FFmpeg's demuxer, and the
 * wave flag then decides the path in the later steps. AAC_Decode pulls: when its pending samples
 * run out it calls DecodeMore, which feeds packets to the codec until TakeFrame has stored a
 * frame. A decoder from AAC_InitDecoding must go to AAC_EndDecoding, while AAC_GetFileProperties
 * opens and closes its own.
 */
#include "platform/aacdec/AacDecoder.h"

#include "platform/aacdec/Mp4Atoms.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
int const kIoBuffer = 65536;

// The host file as an FFmpeg stream: reads never ask for bytes past the end, as the host's read
// fails a short read whole.
struct TSource
{
  TAacFileAccess access;
  int64_t size = 0;
  // FFmpeg's read cursor, moved only by ReadPacket and Seek. The Wave code and the tag reader pass
  // absolute positions to the host and leave it alone.
  int64_t position = 0;
};

int ReadPacket(void* opaque, uint8_t* buffer, int wanted)
{
  auto* source = static_cast<TSource*>(opaque);
  int64_t const left = source->size - source->position;
  if (left <= 0)
    return AVERROR_EOF;
  // With 100000 bytes in the file and the cursor at 65536, a request for 65536 bytes is cut to
  // 34464.
  auto const n = int(std::min<int64_t>(wanted, left));
  if (source->access.read(source->access.file, source->position, buffer, uint32_t(n)) != 0)
    return AVERROR(EIO);
  source->position += n;
  return n;
}

int64_t Seek(void* opaque, int64_t offset, int whence)
{
  auto* source = static_cast<TSource*>(opaque);
  // A size query must answer without moving the cursor.
  if (whence & AVSEEK_SIZE)
    return source->size;
  int64_t target = offset;
  switch (whence & ~AVSEEK_FORCE)
  {
  case SEEK_SET:
    break;
  case SEEK_CUR:
    target += source->position;
    break;
  case SEEK_END:
    target += source->size;
    break;
  default:
    return -1;
  }
  // The end itself is a valid target; the next read there reports the end of the file.
  if (target < 0 || target > source->size)
    return -1;
  source->position = target;
  return target;
}

// FFmpeg's I/O context keeps a pointer to the source member, so an opened decoder must stay at its
// address and must not be copied.
struct TDecoder
{
  TSource source;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  // Index of the chosen AAC stream, -1 until one is found.
  int stream = -1;
  int channels = 0;
  int64_t totalFrames = 0;
  int64_t delivered = 0;
  // flushed means the codec was told that no more packets come; ended means it has no more frames
  // to give. Samples may still be pending after ended is set.
  bool flushed = false;
  bool ended = false;
  // AAC inside a Wave file: the data chunk goes to the decoder as one packet, as its frames carry
  // no boundaries the Wave demuxer could split them at.
  bool wave = false;
  bool waveSent = false;
  int64_t waveData = 0;
  int64_t waveBytes = 0;
  TAacStreamProperties waveProperties;
  std::vector<uint8_t> waveConfig;
  // Decoded frames not handed out yet, interleaved.
  std::vector<float> pending;
  // Counts floats, not frames.
  size_t pendingAt = 0;

  ~TDecoder()
  {
    // Also runs on half-opened decoders, as these calls accept null members. The format context
    // goes before the I/O context it reads through. The buffer is freed through io because FFmpeg
    // may have replaced the one first passed in, and avio_context_free leaves it to the caller.
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
    if (io)
      av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

bool IsAac(AVCodecID id)
{
  return id == AV_CODEC_ID_AAC || id == AV_CODEC_ID_AAC_LATM;
}

uint32_t Le32(uint8_t const* p)
{
  // Each byte is widened first, as shifting a promoted int left by 24 could run into its sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(uint8_t const* p)
{
  return uint16_t(p[0] | p[1] << 8);
}

// A Wave file whose format tag is 0x1610: its data chunk, stream values and decoder configuration.
// Every chunk size is checked against the file; a data chunk claiming more is cut at the file's end.
bool OpenWave(TDecoder& decoder)
{
  TSource const& source = decoder.source;
  uint8_t head[12];
  if (source.size < 12 || source.access.read(source.access.file, 0, head, 12) != 0 ||
      std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
    return false;
  std::vector<uint8_t> format;
  int64_t frames = 0;
  int64_t at = 12;
  while (at + 8 <= source.size)
  {
    uint8_t chunk[8];
    if (source.access.read(source.access.file, at, chunk, 8) != 0)
      return false;
    int64_t const size = Le32(chunk + 4);
    int64_t const body = at + 8;
    if (std::memcmp(chunk, "data", 4) == 0)
    {
      decoder.waveData = body;
      // In a file of 1000 bytes with the data beginning at 60, a claim of 4294967295 bytes becomes
      // 940.
      decoder.waveBytes = std::min(size, source.size - body);
      // The walk stops here, so the "fmt " and "fact" chunks count only when they come before the
      // data.
      break;
    }
    if (size > source.size - body)
      return false;
    // A format chunk outside these sizes is stepped over, and without another one the check after
    // the loop refuses the file.
    if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16 && size <= 4096)
    {
      format.resize(size_t(size));
      if (source.access.read(source.access.file, body, format.data(), uint32_t(size)) != 0)
        return false;
    }
    else if (std::memcmp(chunk, "fact", 4) == 0 && size >= 4)
    {
      uint8_t count[4];
      if (source.access.read(source.access.file, body, count, 4) != 0)
        return false;
      frames = Le32(count);
    }
    // Chunks are padded to an even length: a body at 20 with 5 bytes puts the next header at 26.
    // Each step moves at least 8 bytes on, so the loop ends.
    at = body + size + (size & 1);
  }
  if (format.size() < 16 || Le16(format.data()) != 0x1610 || decoder.waveBytes <= 0)
    return false;
  // The extension's stated length is cut to what the chunk holds. A 40-byte chunk stating 50 gives
  // 22, which leaves 10 bytes of configuration after the 12-byte record head.
  size_t const extra =
      format.size() >= 18 ? std::min<size_t>(Le16(format.data() + 16), format.size() - 18) : 0;
  uint8_t const* config = format.data() + 18;
  size_t configBytes = extra;
  // A full MPEG-HEAAC record: payload type (0 raw, 1 ADTS) and 10 more bytes before the
  // AudioSpecificConfig; a shorter one is the AudioSpecificConfig alone.
  if (extra >= 12)
  {
    if (Le16(config) > 1)
      return false;
    config += 12;
    configBytes -= 12;
  }
  decoder.waveConfig.assign(config, config + configBytes);
  decoder.waveProperties.channels = Le16(format.data() + 2);
  decoder.waveProperties.sampleRate = int32_t(std::min<uint32_t>(Le32(format.data() + 4), INT32_MAX));
  // The header holds bytes per second; the product is formed in 64 bits and capped before it is
  // narrowed.
  decoder.waveProperties.bitRate =
      int32_t(std::min<uint64_t>(uint64_t(Le32(format.data() + 8)) * 8, INT32_MAX));
  decoder.waveProperties.frames = frames;
  // AAC carries at most 48 channels; a larger claim would only size the buffers.
  decoder.wave = decoder.waveProperties.channels > 0 && decoder.waveProperties.channels <= 48 &&
                 decoder.waveProperties.sampleRate > 0;
  // There is no demuxer to number the streams, so SendWaveData stamps its packet with this index
  // and DecodeMore accepts it.
  if (decoder.wave)
    decoder.stream = 0;
  return decoder.wave;
}

// Opens the container and finds its first AAC stream; false leaves nothing open.
bool OpenContainer(TDecoder& decoder, TAacFileAccess const& access)
{
  if (!access.read || !access.size)
    return false;
  decoder.source.access = access;
  decoder.source.size = access.size(access.file);
  if (decoder.source.size <= 0)
    return false;
  // On this path io and format stay null, so later code must test wave before it touches format.
  if (OpenWave(decoder))
    return true;
  auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBuffer));
  if (!buffer)
    return false;
  decoder.io = avio_alloc_context(buffer, kIoBuffer, 0, &decoder.source, &ReadPacket, nullptr, &Seek);
  if (!decoder.io)
  {
    // The buffer belongs to the I/O context only once that exists; until then it must be freed
    // here.
    av_free(buffer);
    return false;
  }
  decoder.format = avformat_alloc_context();
  if (!decoder.format)
    return false;
  decoder.format->pb = decoder.io;
  // Keeps FFmpeg from closing the I/O context, which ~TDecoder frees.
  decoder.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the containers AAC comes in: FFmpeg's other demuxers would parse any outside file, and some
  // size their buffers by what the file claims.
  AVDictionary* options = nullptr;
  av_dict_set(&options, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2,aac,loas", 0);
  int const opened = avformat_open_input(&decoder.format, nullptr, nullptr, &options);
  // The open call leaves the entries it did not use in the dictionary, which stays ours to free.
  av_dict_free(&options);
  if (opened < 0)
  {
    decoder.format = nullptr; // freed by the failed open
    return false;
  }
  if (avformat_find_stream_info(decoder.format, nullptr) < 0)
    return false;
  for (unsigned i = 0; i < decoder.format->nb_streams; ++i)
  {
    AVCodecParameters const* parameters = decoder.format->streams[i]->codecpar;
    if (parameters->codec_type == AVMEDIA_TYPE_AUDIO && IsAac(parameters->codec_id))
    {
      decoder.stream = int(i);
      break;
    }
  }
  return decoder.stream >= 0;
}

TAacStreamProperties PropertiesOf(TDecoder const& decoder)
{
  if (decoder.wave)
    return decoder.waveProperties;
  TAacStreamProperties properties;
  AVStream const* stream = decoder.format->streams[decoder.stream];
  AVCodecParameters const* parameters = stream->codecpar;
  properties.channels = parameters->ch_layout.nb_channels;
  properties.sampleRate = parameters->sample_rate;
  properties.bitRate = int32_t(std::min<int64_t>(parameters->bit_rate, INT32_MAX));
  // The stream's own duration is preferred and converted from its time base: 90000 ticks of
  // 1/90000 s at 48000 Hz are 48000 frames. The container's duration, in microseconds, is the
  // fallback: 2500000 gives 120000 frames. With neither, frames stays 0.
  if (stream->duration > 0 && stream->duration != AV_NOPTS_VALUE)
    properties.frames =
        av_rescale_q(stream->duration, stream->time_base, AVRational{1, parameters->sample_rate});
  else if (decoder.format->duration > 0)
    properties.frames = av_rescale(decoder.format->duration, parameters->sample_rate, AV_TIME_BASE);
  return properties;
}

// Interleaves the frame's samples behind what is pending.
void TakeFrame(TDecoder& decoder)
{
  AVFrame const* frame = decoder.frame;
  int const channels = decoder.channels;
  int const frames = frame->nb_samples;
  size_t const at = decoder.pending.size();
  decoder.pending.resize(at + size_t(frames) * size_t(channels));
  float* to = decoder.pending.data() + at;
  auto const format = AVSampleFormat(frame->format);
  int const frameChannels = std::min(channels, frame->ch_layout.nb_channels);
  for (int c = 0; c < channels; ++c)
    for (int i = 0; i < frames; ++i)
    {
      // Stays 0, so silence, for an output channel the frame lacks and for a sample format not
      // handled below. 16-bit samples are scaled by 32768: 16384 becomes 0.5 and -32768 becomes
      // -1.
      float value = 0;
      if (c < frameChannels)
      {
        if (format == AV_SAMPLE_FMT_FLTP)
          value = reinterpret_cast<float const*>(frame->extended_data[c])[i];
        else if (format == AV_SAMPLE_FMT_FLT)
          value =
              reinterpret_cast<float const*>(frame->extended_data[0])[size_t(i) * size_t(frameChannels) + c];
        else if (format == AV_SAMPLE_FMT_S16P)
          value = float(reinterpret_cast<int16_t const*>(frame->extended_data[c])[i]) / 32768.0f;
        else if (format == AV_SAMPLE_FMT_S16)
          value = float(reinterpret_cast<int16_t const*>(
                      frame->extended_data[0])[size_t(i) * size_t(frameChannels) + c]) /
                  32768.0f;
      }
      to[size_t(i) * size_t(channels) + size_t(c)] = value;
    }
}

// The Wave file's data chunk as the one packet of its stream, once; then the end.
int SendWaveData(TDecoder& decoder)
{
  // The packet's size plus FFmpeg's padding must fit an int. A larger chunk is reported as the
  // end, like a second call.
  if (decoder.waveSent || decoder.waveBytes > INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)
    return AVERROR_EOF;
  // Set before the allocation and the read, so a failure of either is not tried again.
  decoder.waveSent = true;
  if (av_new_packet(decoder.packet, int(decoder.waveBytes)) < 0)
    return AVERROR(ENOMEM);
  TSource const& source = decoder.source;
  if (source.access.read(source.access.file, decoder.waveData, decoder.packet->data,
                         uint32_t(decoder.waveBytes)) != 0)
  {
    av_packet_unref(decoder.packet);
    return AVERROR(EIO);
  }
  decoder.packet->stream_index = decoder.stream;
  return 0;
}

// Decodes until frames are pending or the stream ended; false on an error.
bool DecodeMore(TDecoder& decoder)
{
  while (!decoder.ended)
  {
    // Frames are asked for before new input is sent, because one packet can hold many frames,
    // above all the single Wave packet.
    int const received = avcodec_receive_frame(decoder.codec, decoder.frame);
    if (received == 0)
    {
      TakeFrame(decoder);
      av_frame_unref(decoder.frame);
      return true;
    }
    if (received == AVERROR_EOF)
    {
      decoder.ended = true;
      return true;
    }
    if (received != AVERROR(EAGAIN))
      return false;
    // A flushed codec takes no more input, so a further request for it must end the loop.
    if (decoder.flushed)
    {
      decoder.ended = true;
      return true;
    }
    int const read = decoder.wave ? SendWaveData(decoder) : av_read_frame(decoder.format, decoder.packet);
    if (read < 0)
    {
      // A read error is treated like the end of the file. The null packet makes the codec release
      // the frames it still holds, and the next passes collect them.
      decoder.flushed = true;
      avcodec_send_packet(decoder.codec, nullptr);
      continue;
    }
    if (decoder.packet->stream_index == decoder.stream)
    {
      int const sent = avcodec_send_packet(decoder.codec, decoder.packet);
      // A damaged packet is skipped, as the ffmpeg tool does.
      if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA)
      {
        av_packet_unref(decoder.packet);
        return false;
      }
    }
    av_packet_unref(decoder.packet);
  }
  return true;
}
bool ConfigureWaveCodec(TDecoder& decoder)
{
  // Does for a Wave file what avcodec_parameters_to_context does for a container, so it must run
  // before avcodec_open2.
  AVCodecContext* codec = decoder.codec;
  codec->sample_rate = decoder.waveProperties.sampleRate;
  av_channel_layout_default(&codec->ch_layout, decoder.waveProperties.channels);
  if (decoder.waveConfig.empty())
    return true;
  size_t const bytes = decoder.waveConfig.size();
  // FFmpeg frees the extradata with the codec context, so it must come from FFmpeg's allocator; it
  // also requires zeroed padding behind the bytes.
  codec->extradata = static_cast<uint8_t*>(av_mallocz(bytes + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!codec->extradata)
    return false;
  std::memcpy(codec->extradata, decoder.waveConfig.data(), bytes);
  codec->extradata_size = int(bytes);
  return true;
}
} // namespace

bool AAC_GetFileProperties(TAacFileAccess const& access, TAacStreamProperties* properties, TAacTags* tags)
{
  av_log_set_level(AV_LOG_QUIET);
  TDecoder decoder;
  if (!properties || !OpenContainer(decoder, access))
    return false;
  *properties = PropertiesOf(decoder);
  // The caller's properties have already been overwritten when this fails.
  if (properties->channels <= 0 || properties->sampleRate <= 0)
    return false;
  // Wave files get no tags, and the caller's earlier ones must not remain.
  if (tags)
    tags->clear();
  if (tags && !decoder.wave)
  {
    // Turns the host's 0 for success into the true that the atom reader expects.
    TMp4Reader const read = [&access](int64_t position, void* buffer, uint32_t size)
    { return access.read(access.file, position, buffer, size) == 0; };
    *tags = ReadMp4Items(read, decoder.source.size);
  }
  return true;
}

// The access struct is copied, but the host's file must stay open until AAC_EndDecoding. Every
// failure deletes the decoder, which releases whatever was opened so far.
void* AAC_InitDecoding(TAacFileAccess const& access, TAacStreamProperties const* properties)
{
  av_log_set_level(AV_LOG_QUIET);
  auto* decoder = new TDecoder;
  if (!OpenContainer(*decoder, access))
  {
    delete decoder;
    return nullptr;
  }
  // Null stands for the Wave path from here on.
  AVCodecParameters const* parameters =
      decoder->wave ? nullptr : decoder->format->streams[decoder->stream]->codecpar;
  AVCodec const* codec = avcodec_find_decoder(parameters ? parameters->codec_id : AV_CODEC_ID_AAC);
  decoder->codec = codec ? avcodec_alloc_context3(codec) : nullptr;
  decoder->packet = av_packet_alloc();
  decoder->frame = av_frame_alloc();
  bool configured = decoder->codec && decoder->packet && decoder->frame;
  if (configured && parameters)
    configured = avcodec_parameters_to_context(decoder->codec, parameters) >= 0;
  else if (configured)
    configured = ConfigureWaveCodec(*decoder);
  if (!configured || avcodec_open2(decoder->codec, codec, nullptr) < 0)
  {
    delete decoder;
    return nullptr;
  }
  TAacStreamProperties const own = PropertiesOf(*decoder);
  // A positive channel count from the caller wins over the stream's. It fixes the layout of
  // pending and of the output, so the caller's buffer must be sized by it.
  decoder->channels = properties && properties->channels > 0 ? properties->channels : own.channels;
  decoder->totalFrames = own.frames;
  if (decoder->channels <= 0)
  {
    delete decoder;
    return nullptr;
  }
  return decoder;
}

int32_t AAC_Decode(void* opened, void* out, uint32_t frames, double* progress, int32_t maxBytes)
{
  auto* decoder = static_cast<TDecoder*>(opened);
  if (!decoder || !out)
    return -1;
  size_t const frameBytes = size_t(decoder->channels) * sizeof(float);
  // Only whole frames are handed out: in stereo a frame takes 8 bytes, so 4100 bytes hold 512
  // frames.
  if (maxBytes > 0)
    frames = std::min<uint32_t>(frames, uint32_t(size_t(maxBytes) / frameBytes));
  auto* to = static_cast<float*>(out);
  uint32_t done = 0;
  while (done < frames)
  {
    // With 2048 floats pending and 512 of them used, stereo has 768 frames left.
    size_t const available = (decoder->pending.size() - decoder->pendingAt) / size_t(decoder->channels);
    if (available == 0)
    {
      decoder->pending.clear();
      decoder->pendingAt = 0;
      if (decoder->ended)
        break;
      // Frames already copied are returned before an error is; -1 comes only from a call that has
      // nothing to give.
      if (!DecodeMore(*decoder))
        return done > 0 ? int32_t(done) : -1;
      continue;
    }
    size_t const n = std::min<size_t>(available, frames - done);
    std::memcpy(to + size_t(done) * size_t(decoder->channels), decoder->pending.data() + decoder->pendingAt,
                n * frameBytes);
    decoder->pendingAt += n * size_t(decoder->channels);
    done += uint32_t(n);
  }
  decoder->delivered += done;
  // 1 is reported only when the codec has ended and nothing is pending. Before that it is the
  // share delivered, 48000 of 192000 frames giving 0.25, capped as the container may state too few
  // frames, or 0 when the total is unknown.
  if (progress)
    *progress = decoder->ended && decoder->pendingAt >= decoder->pending.size() ? 1.0
                : decoder->totalFrames > 0
                    ? std::min(1.0, double(decoder->delivered) / double(decoder->totalFrames))
                    : 0.0;
  return int32_t(done);
}

void AAC_EndDecoding(void* decoder)
{
  // The cast is needed for ~TDecoder to run; null is allowed, as delete ignores it.
  delete static_cast<TDecoder*>(decoder);
}
