/*
 * Reads and writes MP3 through the function tables of the decoder and encoder libraries. On input,
 * Mp3GetProperties reads the tags and sets dataOffset and dataLength, from which Mp3OpenInput
 * takes the byte span that Mp3Read decodes piece by piece. On output, Mp3OpenOutput writes the
 * ID3v2 tag and prepares one of two encoders, Mp3Write appends encoded bytes at a running
 * position, and Mp3CloseOutput goes back to fill in the header frame and the ReplayGain values.
 * Input files are opened again by the name behind the host's handle, while output goes through the
 * host's WriteFile.
 */
#include "source/codecs/mp3/Mp3Module.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "platform/fendrel/FendrelVector.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/WaveFile.h"
#include "source/codecs/CodecDialogs.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/codecs/Mp3EncoderBinding.h"
#include "source/codecs/mp3/Mp3Tags.h"
#include "source/metadata/id3/Id3ReplayGain.h"
#include "source/metadata/id3/Id3Tag.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
constexpr uint32_t kFlags = TFioPluginDescriptor::ECanRead | TFioPluginDescriptor::ECanWrite |
                            TFioPluginDescriptor::EMarkerFile | TFioPluginDescriptor::EEncoder |
                            TFioPluginDescriptor::ELossy;
static_assert(kFlags == 0x2C03, "the module's capabilities");
constexpr int kDecodeAttempts = 3;
// Input goes to the decoder in pieces of this size: a frame that fails costs no more than its piece.
constexpr int kFeedBytes = 2048;

FIO_THostInfo MakeInitialHost()
{
  FIO_THostInfo host;
  host.language = 31; // English, until the host hands its table over
  return host;
}

// Shared by the callbacks of the module. The functions taken from it are tested for null before
// use, so a call ahead of InitMp3Plugin fails instead of crashing.
FIO_THostInfo s_host = MakeInitialHost();
TFioPlugin* s_plugin = nullptr;

TMp3EncoderSettings const& Defaults()
{
  static TMp3EncoderSettings const defaults;
  return defaults;
}

// Writes at an explicit position, which lets the header frame and the tags be written over later.
// 0 is success, also for an empty piece; a missing host function counts as a failed write.
int32_t HostWrite(TMp3EncoderState const& state, int64_t position, void const* data, int32_t size)
{
  if (size <= 0)
    return 0;
  if (!s_host.WriteFile)
    return -1;
  return s_host.WriteFile(state.streamer, position, data, uint32_t(size));
}

// Makes room for at least the needed count and never shrinks. If realloc fails, the old buffer and
// capacity stay valid and still belong to the state. The added part is zeroed; T must be a plain
// type, since realloc moves raw bytes.
template<typename T> bool Grow(T*& buffer, int32_t& capacity, int32_t needed)
{
  if (needed <= capacity)
    return true;
  auto* grown = static_cast<T*>(std::realloc(buffer, size_t(needed) * sizeof(T)));
  if (!grown)
    return false;
  std::memset(grown + capacity, 0, size_t(needed - capacity) * sizeof(T));
  buffer = grown;
  capacity = needed;
  return true;
}

// Each encoder has to be closed by the library that opened it. Clearing the pointer makes a second
// call harmless, which Mp3CloseOutput needs: it closes early, and FreeEncoderState closes again.
void CloseEncoder(TMp3EncoderState& state)
{
  if (!state.encoder)
    return;
  if (state.encoderKind == KMp3EncoderLame)
  {
    if (Mp3EncoderOps.close[KMp3EncoderLame])
      Mp3EncoderOps.close[KMp3EncoderLame](state.encoder);
  }
  else if (g_mpfhEncoder.Mp3EncClose2)
    g_mpfhEncoder.Mp3EncClose2(state.encoder);
  state.encoder = nullptr;
}

void FreeEncoderState(TMp3EncoderState* state)
{
  if (!state)
    return;
  CloseEncoder(*state);
  // These buffers come from calloc and realloc, so they go back through free, while the state
  // itself came from new.
  std::free(state->output);
  std::free(state->samples16);
  std::free(state->floats);
  delete state;
}

void SetProgress(TMp3DecoderState const& state, double* progress)
{
  // Measured in file bytes taken in, not in frames delivered: start 1000, total 4000 and position
  // 3000 give 0.5. It can reach 1.0 while decoded frames are still waiting. An empty span counts
  // as finished.
  if (progress)
    *progress = state.total > 0 ? double(state.position - state.start) / double(state.total) : 1.0;
}

// The file behind a host handle, opened by its name: the tag reader and the decoder read files.
std::unique_ptr<TFile> OpenHostFile(void* handle)
{
  if (!handle || !s_host.GetFileName)
    return nullptr;
  QString const name = s_host.GetFileName(handle);
  if (name.isEmpty())
    return nullptr;
  // The file constructor reports failure by exception; callers here expect a null pointer.
  try
  {
    return std::make_unique<TFile>(TFileName(name), TFile::kReadOnly);
  }
  catch (TException const&)
  {
    return nullptr;
  }
}

bool ReadInput(TMp3DecoderState& state, int count)
{
  if (!state.file || state.file->Seek(state.position, TFile::ESeekBegin, ENoException) != state.position)
    return false;
  int got = -1;
  // A short read is a failure. Mp3Read asks for no more than the remaining bytes of the span, so
  // fewer bytes mean that the file is shorter than its properties said.
  return state.file->ReadData(state.input, count, ENoException, &got) && got == count;
}

// The bytes of the frame whose header this is, or 0 when the header gives none (free format).
int64_t MpegFrameBytes(unsigned char const* bytes)
{
  TMpegFrameHeader header;
  if (!ParseMpegFrameHeader(bytes, header) || header.bitRate <= 0 || header.sampleRate <= 0)
    return 0;
  // The padding bit sits in bit 1 of the third header byte. It adds one slot: four bytes in layer
  // 1, one byte in the others.
  int64_t const padding = (bytes[2] >> 1) & 1;
  if (header.layer == 1)
    return (12 * int64_t(header.bitRate) / header.sampleRate + padding) * 4;
  // 144 is 1152 samples divided by 8 bits, and 72 is the same for frames of 576 samples. At 128000
  // bit/s and 44100 Hz an MPEG-1 layer 3 frame has 144 * 128000 / 44100 = 417 bytes, or 418 with
  // padding.
  int64_t const factor = header.layer == 3 && header.version != 1 ? 72 : 144;
  return factor * header.bitRate / header.sampleRate + padding;
}

// The chain of frames from the first one runs past the end of the data: the file was cut inside a
// frame. The walk stops without an answer at bytes that are no frame (a trailing tag, damage).
bool LastFrameIsCut(TFile& file, int64_t start, int64_t end)
{
  unsigned char header[4];
  // Hops from header to header without reading the audio between them. With frames of 417 bytes
  // and an end at 1000, the walk visits 0, 417 and 834; the last frame would end at 1251, so it is
  // cut.
  for (int64_t at = start; at + 4 <= end;)
  {
    int got = -1;
    if (file.Seek(at, TFile::ESeekBegin, ENoException) != at ||
        !file.ReadData(header, 4, ENoException, &got) || got != 4)
      return false;
    int64_t const bytes = MpegFrameBytes(header);
    // A size that does not reach past the header is no usable frame, and a size of 0 would keep
    // the loop in place.
    if (bytes <= 4)
      return false;
    if (at + bytes > end)
      return true;
    at += bytes;
  }
  return false;
}

bool ReadBytesAt(TFile& file, int64_t at, unsigned char* bytes, int count)
{
  int got = -1;
  return file.Seek(at, TFile::ESeekBegin, ENoException) == at &&
         file.ReadData(bytes, count, ENoException, &got) && got == count;
}

uint32_t BigEndian32(unsigned char const* bytes)
{
  // Each byte is widened before its shift; as a plain int, a first byte of 128 or more would run
  // into the sign bit.
  return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// Frames of one rate after which a stream without a Xing or VBRI frame counts as constant.
constexpr int64_t kConstantRateFrames = 1000;

// The audio bytes over the length, in bit/s, rounded; 0 without a length.
int32_t BitRateOf(int64_t bytes, int64_t frames, int samplesPerFrame, int32_t sampleRate)
{
  if (bytes <= 0 || frames <= 0 || samplesPerFrame <= 0 || sampleRate <= 0)
    return 0;
  // 1000 frames of 1152 samples at 44100 Hz last about 26.12 s, so 417959 bytes give 128000 bit/s
  // after rounding.
  double const seconds = double(frames) * samplesPerFrame / sampleRate;
  return int32_t(std::lround(double(bytes) * 8.0 / seconds));
}

// The bit rate of the stream from its first frame (at start) to end: the first frame's rate for a
// constant rate, the average (audio bytes over length) for a variable one, whose first frame's rate
// says nothing of the rest. A Xing or VBRI frame at the start holds the frame count and byte count;
// without one the frames are walked.
int32_t StreamBitRate(TFile& file, int64_t start, int64_t end, int32_t firstFrameRate)
{
  unsigned char first[64];
  TMpegFrameHeader header;
  // 64 bytes cover the furthest field read below. A stream too short for that, or one without a
  // valid first header, keeps the rate the caller found.
  if (end - start < int64_t(sizeof(first)) || !ReadBytesAt(file, start, first, int(sizeof(first))) ||
      !ParseMpegFrameHeader(first, header) || header.sampleRate <= 0)
    return firstFrameRate;
  int const samplesPerFrame = header.layer == 1 ? 384 : header.layer == 3 && header.version != 1 ? 576 : 1152;
  // A Xing or Info mark stands behind the side information, whose size depends on version and
  // channel mode. For MPEG-1 stereo that is byte 4 + 32 = 36, for MPEG-1 mono byte 21.
  int const sideInfo = header.version == 1 ? (header.mono ? 17 : 32) : (header.mono ? 9 : 17);
  unsigned char const* xing = first + 4 + sideInfo;
  // "Info" marks a constant rate, so the first frame already has the answer.
  if (std::memcmp(xing, "Info", 4) == 0)
    return firstFrameRate;
  if (std::memcmp(xing, "Xing", 4) == 0)
  {
    uint32_t const flags = BigEndian32(xing + 4);
    unsigned char const* field = xing + 8;
    int64_t frames = 0;
    // The fields are packed: each is there only if its flag is set, so the byte count moves up by
    // four when the frame count is missing. Without a byte count the whole span is used.
    if (flags & 1)
    {
      frames = BigEndian32(field);
      field += 4;
    }
    int64_t const bytes = (flags & 2) ? int64_t(BigEndian32(field)) : end - start;
    // A rate of 0 means that the header lacked a usable count; the frames are then walked as if
    // there were no header.
    if (int32_t const rate = BitRateOf(bytes, frames, samplesPerFrame, header.sampleRate))
      return rate;
  }
  else if (std::memcmp(first + 36, "VBRI", 4) == 0)
  {
    if (int32_t const rate =
            BitRateOf(BigEndian32(first + 46), BigEndian32(first + 50), samplesPerFrame, header.sampleRate))
      return rate;
  }
  // No frame that says: the frames themselves, as far as they chain.
  int64_t frames = 0;
  int64_t at = start;
  bool variable = false;
  unsigned char bytes[4];
  while (at + 4 <= end && ReadBytesAt(file, at, bytes, 4))
  {
    TMpegFrameHeader frame;
    int64_t const size = MpegFrameBytes(bytes);
    // The walk ends at the first bytes that are no complete frame, so a trailing tag or a cut last
    // frame enters neither the bytes nor the frame count.
    if (size <= 4 || at + size > end || !ParseMpegFrameHeader(bytes, frame))
      break;
    variable = variable || frame.bitRate != header.bitRate;
    ++frames;
    at += size;
    // A variable rate shows within its first frames; a long constant one is not read through.
    if (!variable && frames >= kConstantRateFrames)
      return firstFrameRate;
  }
  if (!variable)
    return firstFrameRate;
  // The average covers only the part that was walked, so bytes and frames belong together.
  int32_t const rate = BitRateOf(at - start, frames, samplesPerFrame, header.sampleRate);
  return rate > 0 ? rate : firstFrameRate;
}

// The ReplayGain placeholders of the ID3v2 tag written at the start of the file get the task's values;
// the values keep their widths, so the tag is rewritten over its own bytes.
void PatchReplayGain(TMp3EncoderState const& state)
{
  // Without a task that asks for ReplayGain the tag stays as Mp3OpenOutput wrote it.
  IFioOutputTask const* task = state.task;
  if (!task || !task->WantsReplayGain())
    return;
  TLoudnessMeasurement const loudness = task->GetLoudness();
  TMetaDataWriteInfo info;
  InitMetaDataWriteInfo(info);
  info.integratedLoudness = loudness.values[0];
  info.loudnessRange = loudness.values[1];
  info.replayGainLoudness = loudness.values[2];
  info.maxMomentaryLoudness = loudness.values[3];
  info.maxShortTermLoudness = loudness.values[4];
  info.maxTruePeak = loudness.values[5];
  QString const name = task->GetOutputFileName();
  // Only a file with the "mp3" extension is patched: the rewrite goes to position 0, where another
  // kind of file has its own header.
  if (!HasLoudnessValues(info) || QFileInfo(name).suffix().compare("mp3", Qt::CaseInsensitive) != 0)
    return;
  QByteArray joined;
  try
  {
    // The tag is read back from the file already written, so this runs after the encoder's last
    // bytes are out. If it cannot be read, the placeholders stay and the output still succeeds.
    TFile written(TFileName(name), TFile::kReadOnly);
    TAudioFile scratch;
    QList<QByteArray> tags;
    ReadMp3Tags(scratch, written, 0, 0, tags, nullptr, nullptr, nullptr, nullptr, false);
    for (QByteArray const& tag : tags)
      joined += tag;
  }
  catch (TException const&)
  {
    return;
  }
  QByteArray tag = CollectId3v2Tags(joined);
  if (tag.isEmpty())
    return;
  WriteReplayGainFrames(tag, info.replayGainLoudness, info.maxTruePeak);
  HostWrite(state, 0, tag.constData(), tag.size());
}
} // namespace

TMp3EncoderSettings TMp3EncoderSettings::FromBlock(QByteArray const& block)
{
  TMp3EncoderSettings settings;
  // Only a block of exactly the struct's size is taken over; any other, an empty one included,
  // gives the default settings. Every reader of the settings here relies on that fallback.
  if (block.size() == int(sizeof(TMp3EncoderSettings)))
    std::memcpy(&settings, block.constData(), sizeof(settings));
  return settings;
}

QByteArray TMp3EncoderSettings::ToBlock() const
{
  return QByteArray(reinterpret_cast<char const*>(this), int(sizeof(*this)));
}

QString Mp3EncoderMissingText()
{
  return QCoreApplication::translate("QFile", "The MP3 encoder library could not be loaded.");
}

void RegisterMp3Plugin()
{
  // Registered again once the registry was emptied (the pointer kept is then stale).
  if (!s_plugin || FindFioPlugin(EFileTypeMpeg3) != s_plugin)
    s_plugin = RegisterFioPlugin(&InitMp3Plugin);
}

int32_t InitMp3Plugin(int32_t index, FIO_THostInfo const* host, TFioPluginDescriptor* descriptor)
{
  // There is one module, at index 0. A null host is allowed and leaves the earlier table in place.
  if (index != 0 || !descriptor)
    return 0;
  if (host)
    s_host = *host;
  descriptor->flags = kFlags;
  descriptor->resolutionMask = 0;
  descriptor->inputCode = 32;
  descriptor->formatId = EFileTypeMpeg3;
  descriptor->key = QByteArrayLiteral("mp3");
  descriptor->name = QStringLiteral("MPEG-1 Layer 3 (MP3)");
  descriptor->shortName = QStringLiteral("MP3");
  descriptor->openExtensions = QStringLiteral("mp3");
  descriptor->saveExtensions = descriptor->openExtensions;
  descriptor->defaultExtension = QStringLiteral("mp3");
  descriptor->description = QStringLiteral("MPEG-1 Layer 3 (MP3)");
  descriptor->Adjust = &Mp3AdjustFormat;
  descriptor->Probe = &Mp3Probe;
  descriptor->GetProperties = &Mp3GetProperties;
  descriptor->Settings = &Mp3Settings;
  descriptor->Query = &Mp3EstimateRatio;
  descriptor->EditMetaData = &Mp3MetaData;
  descriptor->OpenInput = &Mp3OpenInput;
  descriptor->Read = &Mp3Read;
  descriptor->CloseInput = &Mp3CloseInput;
  descriptor->OpenOutput = &Mp3OpenOutput;
  descriptor->Write = &Mp3Write;
  descriptor->CloseOutput = &Mp3CloseOutput;
  descriptor->MakeWaveFormat = &Mp3WaveFormat;
  return 1;
}

// Decides by the extension alone, in any letter case; the file's content is not looked at.
int32_t Mp3Probe(void*, void const*, uint32_t, char const* extension)
{
  return extension && QByteArray(extension).compare("mp3", Qt::CaseInsensitive) == 0 ? 1 : 0;
}

int32_t Mp3GetProperties(void* handle, TFIO_FileProperties* properties, TFIO_SourceRange const* range)
{
  std::unique_ptr<TFile> const source = OpenHostFile(handle);
  if (!source || !properties)
    return -1;
  // A range describes MP3 data inside another file. A negative start is raised to 0, and an end
  // not past the start gives limit 0, which means up to the end of the file.
  int64_t const start = range ? std::max<int64_t>(0, range->start) : 0;
  int64_t const limit = range && range->end > start ? range->end - start : 0;
  TAudioFile scratch;
  QList<QByteArray> tags;
  int32_t bitRate = 0;
  uint8_t cleared = 0;
  uint8_t decoderByte = 0;
  int64_t firstFrame = 0;
  int64_t fileSize = 0;
  try
  {
    fileSize = source->GetSize();
  }
  catch (TException const&)
  {
    return -1;
  }
  ReadMp3Tags(scratch, *source, start, limit, tags, &bitRate, &cleared, &decoderByte, &firstFrame, true);
  // The tag reader leaves channel count and sample rate in scratch. If they are not usable, no
  // MPEG stream was found and the file is refused.
  if ((scratch.m_channelCount != 1 && scratch.m_channelCount != 2) || scratch.m_sampleRate <= 0)
    return -1;

  // The audio ends where the ID3v1 trailer begins.
  int64_t const audioEnd =
      (limit > 0 ? start + limit : fileSize) -
      (!tags.isEmpty() && tags.last().size() == TId3v1Tag::kSize && tags.last().startsWith("TAG")
           ? TId3v1Tag::kSize
           : 0);
  bitRate = StreamBitRate(*source, firstFrame, audioEnd, bitRate);

  properties->channels = scratch.m_channelCount;
  properties->sampleRate = scratch.m_sampleRate;
  properties->dataOffset = firstFrame;
  // An end position in the file, not a size: Mp3OpenInput subtracts dataOffset from it.
  properties->dataLength = limit > 0 ? start + limit : fileSize;
  properties->frameCount = 0;
  // A container's own frame count is exact and wins. Otherwise the length is estimated from size
  // and bit rate: 4000000 bytes at 128000 bit/s are 250 s, or 11025000 frames at 44100 Hz.
  if (range && range->containerFrames > 0)
    properties->decodedFrames = range->containerFrames;
  else
    properties->decodedFrames = bitRate > 0 ? fileSize * scratch.m_sampleRate * 8 / bitRate : 0;
  properties->bitRate = bitRate;
  properties->streamInfo1 = decoderByte;
  properties->streamInfo2 = 2;
  // Negative 32 goes with the four bytes per sample that Mp3Read delivers.
  properties->resolution = -32;
  properties->encoderSettings.clear();
  properties->metaData.clear();
  properties->extraData.clear();

  if (!tags.isEmpty())
  {
    QByteArray id3v1;
    QByteArray id3v2;
    // An ID3v1 record is known by its fixed size and "TAG" at its start. ID3v2 tags may occur
    // several times and are joined in file order into one chunk.
    for (QByteArray const& tag : tags)
    {
      if (tag.size() == TId3v1Tag::kSize && tag.startsWith("TAG"))
        id3v1 = tag;
      else if (tag.size() >= 4 && ParseId3v2Header(tag.constData(), nullptr, tag.size()))
        id3v2 += tag;
    }
    QByteArray block;
    SetMetaDataChunk(id3v2, block, "id3 ");
    SetMetaDataChunk(id3v1, block, "id31");
    properties->metaData = block;
    // The old texts go first, so a file with only an ID3v2 tag does not keep those of an earlier
    // file.
    for (QByteArray& text : properties->tagTexts)
      text.clear();
    if (!id3v1.isEmpty())
    {
      struct
      {
        int offset;
        int width;
        int field;
      } const fields[] = {
          {TId3v1Tag::kTitle, 30, 0}, {TId3v1Tag::kArtist, 30, 1}, {TId3v1Tag::kComment, 30, 5}};
      // A field that starts with a zero byte is empty and leaves its text cleared.
      for (auto const& f : fields)
        if (id3v1[f.offset] != '\0')
          properties->tagTexts[f.field] = Id3v1FieldToBytes(id3v1.constData() + f.offset, f.width);
    }
  }
  return 0;
}

void* Mp3OpenInput(void* handle, TFIO_FileProperties* properties, int32_t)
{
  if (!properties || properties->channels < 1 || properties->channels > 2 || !BindMp3DecoderLibrary())
    return nullptr;
  // Held by a unique_ptr until the end, so each early return below frees the state and the open
  // file.
  auto state = std::make_unique<TMp3DecoderState>();
  state->file = OpenHostFile(handle);
  if (!state->file)
    return nullptr;
  state->start = properties->dataOffset;
  // With dataOffset 4096 and dataLength 1004096 there are 1000000 bytes to decode. An end before
  // the start gives an empty span instead of a negative count.
  state->total = std::max<int64_t>(0, properties->dataLength - properties->dataOffset);
  state->remaining = state->total;
  state->position = state->start;
  state->channels = properties->channels;
  state->bytesPerFrame = state->channels * 4;
  state->decoder = g_mp3Decoder.CreateMp3Decoder();
  if (!state->decoder)
    return nullptr;
  return state.release();
}

// Returns the number of frames delivered, which may be fewer than asked for, 0 at the end and -1
// on failure. The loop decodes only while no finished frames are waiting, so one decoded block can
// serve several calls.
int32_t Mp3Read(void* opaque, void* out, uint32_t frames, double* progress, int32_t maxBytes)
{
  auto* state = static_cast<TMp3DecoderState*>(opaque);
  if (!state || !out)
    return -1;
  int attempts = 0;
  while (state->pendingFrames == 0)
  {
    // The buffer is refilled only when it is used up, because new data overwrites it from the
    // start. A positive maxBytes limits the bytes taken from the file at once, not the output.
    if (state->inputLeft == 0 && state->remaining > 0)
    {
      int64_t limit = TMp3DecoderState::kInputBytes;
      if (maxBytes > 0)
        limit = std::min<int64_t>(limit, maxBytes);
      int const count = int(std::min(state->remaining, limit));
      if (!ReadInput(*state, count))
      {
        SetProgress(*state, progress);
        return -1;
      }
      state->position += count;
      state->remaining -= count;
      state->inputLeft = count;
      state->inputIndex = 0;
      // Sent as soon as the last bytes are in the buffer. The loop goes on with empty input
      // afterwards, so the decoder can hand out what it still holds.
      if (state->remaining == 0)
        g_mp3Decoder.SignalMp3Eof(state->decoder);
    }
    if (!state->initialised)
    {
      if (!g_mp3Decoder.InitMp3Info(state->decoder, state->input + state->inputIndex, state->inputLeft))
      {
        // Past a failed frame the next piece may hold no frame either: it goes too.
        if (!state->damaged)
          return -1;
        int const skipped = std::min(state->inputLeft, kFeedBytes);
        state->inputIndex += skipped;
        state->inputLeft -= skipped;
        if (state->inputLeft == 0 && state->remaining == 0)
        {
          SetProgress(*state, progress);
          return 0;
        }
        continue;
      }
      state->initialised = true;
    }
    int32_t consumed = 0;
    int32_t produced = 0;
    int32_t const result = g_mp3Decoder.DecodeMp3Frame(
        state->decoder, state->input + state->inputIndex, std::min(state->inputLeft, kFeedBytes), &consumed,
        state->decoded, TMp3DecoderState::kDecodeSamples, &produced);
    if (result < 0)
    {
      // A frame that fails costs the piece fed with it: a new decoder finds the next frame in the
      // input that follows, as the library does past bytes that hold no frame.
      state->damaged = true;
      // At least one feed piece is dropped if the decoder does not say how much it took; without
      // that the new decoder would meet the same bytes again.
      int const skipped = std::min(state->inputLeft, consumed > 0 ? consumed : kFeedBytes);
      state->inputIndex += skipped;
      state->inputLeft -= skipped;
      g_mp3Decoder.EndMp3Decoder(state->decoder);
      state->decoder = g_mp3Decoder.CreateMp3Decoder();
      state->initialised = false;
      // If no new decoder could be made, the read fails. The null pointer left in the state is why
      // Mp3CloseInput tests it. If the input is used up too, this is the normal end.
      if (!state->decoder || (state->inputLeft == 0 && state->remaining == 0))
      {
        SetProgress(*state, progress);
        return state->decoder ? 0 : -1;
      }
      continue;
    }
    // The library's counts are limited before they are used, so they can move neither the input
    // index past the buffer nor the copy past the decoded samples.
    consumed = std::clamp(consumed, 0, state->inputLeft);
    produced = std::clamp(produced, 0, TMp3DecoderState::kDecodeSamples);
    // Samples of all channels become frames: 2304 stereo samples are 1152 frames.
    int32_t const got = produced / state->channels;
    if (got > 0)
    {
      std::memcpy(state->delivery, state->decoded, size_t(got) * size_t(state->bytesPerFrame));
      state->pendingFrames = got;
      state->readIndex = 0;
    }
    state->inputIndex += consumed;
    state->inputLeft -= consumed;
    // Input taken without output yet is progress; a decoder that takes nothing and gives nothing is
    // asked a few times only.
    if (got == 0 && consumed == 0 && ++attempts >= kDecodeAttempts)
    {
      // The walk over the file's frames is done once, at the true end of the input. Its result is
      // not returned here but comes out of Mp3CloseInput.
      if (state->remaining == 0 && state->inputLeft == 0 && !state->endChecked)
      {
        state->endChecked = true;
        if (LastFrameIsCut(*state->file, state->start, state->start + state->total))
          state->damaged = true;
      }
      SetProgress(*state, progress);
      return 0;
    }
  }
  // With 1152 frames waiting and 1000 asked for, 1000 are delivered and readIndex moves to 1000;
  // the next call returns the other 152 without decoding.
  int32_t const n = std::min<int32_t>(int32_t(std::min<uint32_t>(frames, INT32_MAX)), state->pendingFrames);
  std::memcpy(out, state->delivery + size_t(state->readIndex) * size_t(state->channels),
              size_t(n) * size_t(state->bytesPerFrame));
  state->pendingFrames -= n;
  state->readIndex = state->pendingFrames > 0 ? state->readIndex + n : 0;
  SetProgress(*state, progress);
  return n;
}

int32_t Mp3CloseInput(void* opaque)
{
  auto* state = static_cast<TMp3DecoderState*>(opaque);
  if (!state)
    return 0;
  // Ended also when it never took the stream information: the decoder library releases any instance.
  if (g_mp3Decoder.EndMp3Decoder && state->decoder)
    g_mp3Decoder.EndMp3Decoder(state->decoder);
  // Taken before the state is deleted. 1 tells the host that a frame failed or the last one was
  // cut, even though the reads went through.
  bool const damaged = state->damaged;
  delete state;
  return damaged ? 1 : 0;
}

void* Mp3OpenOutput(void* streamer, TFIO_FileProperties* properties, QString* errorText, void* hostTask)
{
  if (!properties)
    return nullptr;
  if (!BindMp3EncoderLibrary())
  {
    if (errorText)
      *errorText = Mp3EncoderMissingText();
    return nullptr;
  }
  TMp3EncoderSettings const settings = TMp3EncoderSettings::FromBlock(properties->encoderSettings);
  // The caller's properties receive the bit rate the encoder is asked for, before anything is
  // opened.
  properties->bitRate = settings.bitRate;
  auto* state = new TMp3EncoderState;
  try
  {
    state->streamer = streamer;
    state->properties = properties;
    // The task is not owned. Mp3CloseOutput still asks it for loudness and file name, so it has to
    // live until then.
    state->task = static_cast<IFioOutputTask const*>(hostTask);
    // Any encoder number other than the Lame one selects the second encoder.
    state->encoderKind = settings.encoder == KMp3EncoderLame ? KMp3EncoderLame : KMp3EncoderMpfh;
    state->constantBitRate = settings.constantBitRate;
    state->normalFrames = uint8_t(settings.normalFrames != 0);
    state->id3v1 = GetId3v1Chunk(properties->metaData);
    state->id3v2 = GetId3Chunk(properties->metaData);
    int32_t sampleRate = properties->sampleRate;
    int32_t channels = properties->channels;
    bool const lame = state->encoderKind == KMp3EncoderLame;
    // 0 stands for a constant rate, so a quality left in the settings has no effect while that is
    // chosen.
    int32_t const vbrQuality = settings.constantBitRate ? 0 : settings.vbrQuality;
    // Inside a Wave file the container holds the length; a constant-rate stream there stays as it
    // always was, without a header frame.
    bool const omitHeader = vbrQuality == 0 && (properties->flags & TFIO_FileProperties::EInsideWave) != 0;
    if (lame)
    {
      if (Mp3EncoderOps.open[KMp3EncoderLame])
        state->encoder = Mp3EncoderOps.open[KMp3EncoderLame](sampleRate, channels, settings.quality, 0);
    }
    else if (g_mpfhEncoder.Mp3EncOpen2)
    {
      state->encoder =
          g_mpfhEncoder.Mp3EncOpen2(sampleRate, settings.bitRate, channels, settings.quality, vbrQuality);
      if (state->encoder && omitHeader && g_mpfhEncoder.Mp3EncOmitVbrHeader2)
        g_mpfhEncoder.Mp3EncOmitVbrHeader2(state->encoder);
    }
    if (!state->encoder)
    {
      if (errorText)
        *errorText = Mp3EncoderMissingText();
      FreeEncoderState(state);
      return nullptr;
    }
    int32_t outputSize = 0;
    if (lame)
    {
      // The options are set through the encoder's own record and then handed over with the format.
      // All of it, the omitted header included, comes before finishInit, which gives the size of
      // the output buffer.
      TMp3EncoderOptions* options = Mp3EncoderOps.options[KMp3EncoderLame](state->encoder);
      state->lameOptions = options;
      options->quality = settings.quality;
      options->intensityStereo = settings.intensityStereo;
      options->stereoOption2 = settings.stereoOption2;
      options->stereoOption3 = settings.stereoOption3;
      options->unused = 0;
      options->checksum = settings.checksum;
      options->spareMode = settings.spareMode;
      options->privateBit = settings.privateBit;
      options->copyright = settings.copyright;
      options->original = settings.original;
      TMp3EncoderFormat format;
      format.sampleRate = sampleRate;
      format.stereoMode = settings.stereoMode;
      format.channels = 2;
      format.bitRate = settings.constantBitRate ? settings.bitRate : 0;
      format.vbrQuality = vbrQuality;
      if (Mp3EncoderOps.setFlags[KMp3EncoderLame](state->encoder, options, state->normalFrames) == 0 ||
          Mp3EncoderOps.setFormat[KMp3EncoderLame](state->encoder, &format) == 0)
      {
        FreeEncoderState(state);
        return nullptr;
      }
      if (omitHeader)
        LameEncoderOmitVbrHeader(state->encoder);
      outputSize = Mp3EncoderOps.finishInit[KMp3EncoderLame](state->encoder);
    }
    else
    {
      int32_t const asked = channels;
      // The encoder may change rate and channel count through these pointers. The result goes back
      // into the properties, so the caller has to deliver samples in the format found there after
      // the open call.
      outputSize = g_mpfhEncoder.Mp3FinalizeInitEncoding2
                       ? g_mpfhEncoder.Mp3FinalizeInitEncoding2(state->encoder, &sampleRate, &channels)
                       : 0;
      if (asked == 6)
        channels = 6;
      properties->channels = channels;
      properties->sampleRate = sampleRate;
    }
    // Four bytes for each float sample. Computed from the properties only now, since the branch
    // above may have changed the channel count.
    state->bytesPerFrame = properties->channels * 4;
    if (outputSize <= 0)
    {
      FreeEncoderState(state);
      return nullptr;
    }
    // Rounds up to whole 4096-byte pages: 7200 bytes become 8192, and 4096 stay 4096. The encoder
    // is still told the unrounded size.
    int32_t const rounded = (outputSize + 4095) / 4096 * 4096;
    state->output = static_cast<uint8_t*>(std::calloc(size_t(rounded), 1));
    if (!state->output)
    {
      FreeEncoderState(state);
      return nullptr;
    }
    state->outputSize = outputSize;
    state->position = state->start = properties->dataOffset;
    // The tag has to come before the first audio byte, so it is written during the open call. It
    // moves the position but does not count into state->written.
    if (!state->id3v2.isEmpty())
    {
      if (HostWrite(*state, state->position, state->id3v2.constData(), state->id3v2.size()) != 0)
      {
        FreeEncoderState(state);
        return nullptr;
      }
      state->position += state->id3v2.size();
    }
    // Mp3CloseOutput writes the finished header frame over the first one at this place.
    state->audioStart = state->position;
    return state;
  }
  catch (TException const&)
  {
    // The state is freed on both paths; a TException goes on to the caller, anything else becomes
    // a null handle.
    FreeEncoderState(state);
    throw;
  }
  catch (...)
  {
    FreeEncoderState(state);
    return nullptr;
  }
}

int32_t Mp3Write(void* opaque, void const* samples, uint32_t frames, uint32_t* framesTaken, uint64_t*,
                 QString*)
{
  auto* state = static_cast<TMp3EncoderState*>(opaque);
  if (!state || !state->encoder)
    return -1;
  // framesTaken selects the mode. With it, the given frames are encoded and an empty call does
  // nothing; without it, the call also drains the encoder, which has to happen before
  // Mp3CloseOutput.
  if (framesTaken && frames == 0)
  {
    *framesTaken = 0;
    return 0;
  }
  auto const* input = static_cast<uint8_t const*>(samples);
  int64_t left = samples ? int64_t(frames) * state->bytesPerFrame : 0;
  bool const lame = state->encoderKind == KMp3EncoderLame;
  for (;;)
  {
    bool const drain = !framesTaken && left == 0;
    // Limits one pass to whole 4-byte samples and to a byte count that fits in 32 bits; the loop
    // takes the rest in further passes.
    int32_t const bytes = int32_t(std::min<int64_t>(left, INT32_MAX / 2 / 4 * 4));
    int32_t consumed = 0;
    int32_t produced = 0;
    if (lame)
    {
      // This encoder takes 16-bit samples and counts in bytes. 9216 float bytes are 2304 samples
      // and 4608 bytes here; a consumed count of 4608 is doubled to move the float input on by
      // 9216.
      int32_t const count = bytes / 4;
      if (!Grow(state->samples16, state->samples16Capacity, std::max(count, 1)))
        return -1;
      VectorFloatToInt16(reinterpret_cast<float const*>(input), state->samples16, count);
      int32_t consumed16 = 0;
      produced = Mp3EncoderOps.encode[KMp3EncoderLame](state->encoder, state->samples16, count * 2,
                                                       &consumed16, state->output, state->outputSize);
      consumed = consumed16 * 2;
    }
    else
    {
      int32_t const count = bytes / 4;
      if (!Grow(state->floats, state->floatsCapacity, std::max(count, 1)))
        return -1;
      // While draining there may be no input at all, so the copy is skipped; the encoder still
      // gets a valid buffer, because Grow was asked for at least one element.
      if (count > 0)
        std::memcpy(state->floats, input, size_t(count) * 4);
      int32_t consumedSamples = 0;
      produced = g_mpfhEncoder.Mp3EncEncode2(state->encoder, state->floats, count, &consumedSamples,
                                             state->output, state->outputSize);
      consumed = consumedSamples * 4;
    }
    if (produced < 0)
      return -1;
    produced = std::min(produced, state->outputSize);
    if (produced > 0)
    {
      if (HostWrite(*state, state->position, state->output, produced) != 0)
        return -1;
      // position is the place in the file, written the number of encoded bytes. They differ by the
      // start offset and the ID3v2 tag.
      state->position += produced;
      state->written += produced;
    }
    // The encoder is called with empty input until it gives nothing more.
    if (drain && produced == 0)
      break;
    consumed = std::clamp(consumed, 0, bytes);
    // An encoder that takes nothing and gives nothing would hold the loop for ever.
    if (!drain && consumed == 0 && produced == 0)
      return -1;
    input += consumed;
    left -= consumed;
    if (framesTaken && left <= 0)
      break;
  }
  if (framesTaken)
    *framesTaken = frames;
  return 0;
}

// Frees the handle on every path, failures included, so it must not be used or closed again. With
// no frames written, header, trailer and ReplayGain are left out and dataBytes stays 0.
int32_t Mp3CloseOutput(void* opaque, int64_t totalFrames, int64_t* dataBytes, QString*)
{
  auto* state = static_cast<TMp3EncoderState*>(opaque);
  if (!state)
    return -1;
  if (dataBytes)
    *dataBytes = 0;
  if (totalFrames > 0)
  {
    // The first frame was written empty for the VBR or Info header; after the drain the encoder has it.
    if (state->encoder)
    {
      int32_t header = 0;
      if (state->encoderKind == KMp3EncoderLame)
      {
        if (Mp3EncoderOps.vbrHeader[KMp3EncoderLame])
          header = Mp3EncoderOps.vbrHeader[KMp3EncoderLame](state->encoder, state->output, state->outputSize);
      }
      else if (g_mpfhEncoder.Mp3EncGetVbrHeader2)
        header = g_mpfhEncoder.Mp3EncGetVbrHeader2(state->encoder, state->output, state->outputSize);
      header = std::min(header, state->outputSize);
      // The header may only replace bytes that were really written; a larger one would run past
      // the encoded data.
      if (header > 0 && header <= state->written &&
          HostWrite(*state, state->audioStart, state->output, header) != 0)
      {
        FreeEncoderState(state);
        return -1;
      }
    }
    // The ID3v1 record goes behind the last audio byte. It counts into dataBytes, unlike the ID3v2
    // tag at the start.
    if (state->id3v1.size() == TId3v1Tag::kSize)
    {
      if (HostWrite(*state, state->position, state->id3v1.constData(), TId3v1Tag::kSize) != 0)
      {
        FreeEncoderState(state);
        return -1;
      }
      state->position += TId3v1Tag::kSize;
      state->written += TId3v1Tag::kSize;
    }
    if (dataBytes)
      *dataBytes = state->written;
  }
  CloseEncoder(*state);
  if (totalFrames > 0)
    PatchReplayGain(*state);
  FreeEncoderState(state);
  return 0;
}

void* Mp3WaveFormat(TFIO_FileProperties const* properties)
{
  if (!properties || !s_host.Allocate)
    return nullptr;
  auto* record = static_cast<uint8_t*>(s_host.Allocate(40, 1));
  if (!record)
    return nullptr;
  // The bytes not set below, at 14, 28 and from 32 to 39, stay zero.
  std::memset(record, 0, 40);
  TMp3EncoderSettings const settings = TMp3EncoderSettings::FromBlock(properties->encoderSettings);
  // Values are stored byte by byte with the lowest first, so the record is the same on any
  // processor.
  auto const put16 = [record](int at, uint32_t value)
  {
    record[at] = uint8_t(value & 0xFF);
    record[at + 1] = uint8_t((value >> 8) & 0xFF);
  };
  auto const put32 = [&put16](int at, uint32_t value)
  {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
  };
  int32_t const rate = properties->sampleRate;
  int32_t const channels = properties->channels;
  put16(0, 80);
  put16(2, uint32_t(channels));
  put32(4, uint32_t(rate));
  put32(8, uint32_t(settings.bitRate / 8));
  // At 128000 bit/s and 44100 Hz this stores 417, the size of an unpadded frame. A variable rate
  // has no fixed size and stores 1, as does a missing sample rate, which would otherwise divide by
  // zero.
  put16(12, settings.vbrQuality != 0 || rate <= 0 ? 1 : uint32_t(int64_t(settings.bitRate) * 144 / rate));
  put16(16, 22);
  put16(18, 4);
  put32(20, uint32_t(settings.bitRate));
  put16(24, channels == 1 ? 8 : settings.stereoMode == 3 ? 2 : settings.stereoMode == 4 ? 4 : 1);
  put16(26, channels == 2 && settings.intensityStereo ? 15 : 0);
  put16(30, 0x10 | (settings.copyright ? 0x02 : 0) | (settings.original ? 0x04 : 0) |
                (settings.checksum ? 0x08 : 0) | (settings.privateBit ? 0x01 : 0));
  return record;
}

// Mode 1 replaces a block of the wrong size with the defaults, mode 2 describes a valid block, for
// example "Lame Encoder - CBR 128 kbps", and any other mode runs the dialog. -1 means that nothing
// was changed.
int32_t Mp3Settings(uint64_t windowId, TFIO_FileProperties* properties, int32_t mode, QString* text)
{
  if (!properties)
    return -1;
  bool const valid = properties->encoderSettings.size() == int(sizeof(TMp3EncoderSettings));
  if (mode == 1)
  {
    if (!valid)
      properties->encoderSettings = Defaults().ToBlock();
    return 0;
  }
  if (mode == 2)
  {
    if (valid && text)
    {
      TMp3EncoderSettings const settings = TMp3EncoderSettings::FromBlock(properties->encoderSettings);
      QString description = settings.encoder == KMp3EncoderLame ? QStringLiteral("Lame Encoder - ")
                                                                : QStringLiteral("mpfh Encoder - ");
      if (settings.constantBitRate)
        description += QCoreApplication::translate("QFile", "CBR %1 kbps").arg(settings.bitRate / 1000);
      else
        description += QStringLiteral("VBR");
      *text = description;
    }
    return 0;
  }
  auto const run = CodecDialogs().runMp3EncodingDialog;
  if (!run)
    return -1;
  // The dialog needs a usable format, so an unset resolution counts as 16 bits and a missing
  // channel count as one channel.
  int32_t const resolution = properties->resolution ? properties->resolution : 16;
  TSamplePattern const format(WaveFlagsFromBits(resolution), std::max(1, properties->channels), true,
                              properties->sampleRate);
  QByteArray const current = valid ? properties->encoderSettings : Defaults().ToBlock();
  // The dialog writes to a separate result, so cancelling leaves the stored block alone.
  QByteArray result;
  if (!run(quintptr(windowId), format, &current, &result))
    return -1;
  properties->encoderSettings = result;
  return 0;
}

double Mp3EstimateRatio(int32_t mode, TFIO_FileProperties const* properties)
{
  if (mode != 0 || !properties || properties->encoderSettings.size() != int(sizeof(TMp3EncoderSettings)) ||
      properties->sampleRate <= 0 || properties->channels <= 0)
    return 0.0;
  TMp3EncoderSettings const settings = TMp3EncoderSettings::FromBlock(properties->encoderSettings);
  // The sign of the resolution does not matter for the size: -32 gives 4 bytes. Less than 8 bits
  // gives 0, which must not reach the division below.
  int const bytesPerSample = properties->resolution ? std::abs(properties->resolution) / 8 : 2;
  if (bytesPerSample <= 0)
    return 0.0;
  // Encoded bytes per second over source bytes per second: 128000 bit/s against 16-bit stereo at
  // 44100 Hz is 16000 / 176400, about 0.09.
  return settings.bitRate * 0.125 / (double(properties->sampleRate) * bytesPerSample * properties->channels);
}

// Returns 1 when the format can stay and 0 when something was changed. 4 channels become 2, while
// 1, 2 and 6 stay; a rate missing from the list, such as 96000, becomes 44100.
int32_t Mp3AdjustFormat(int32_t* sampleRate, int32_t* channels)
{
  bool changed = false;
  if (channels && *channels >= 3 && *channels != 6)
  {
    *channels = 2;
    changed = true;
  }
  if (sampleRate)
  {
    static constexpr int32_t kRates[] = {16000, 22050, 24000, 32000, 44100, 48000};
    if (std::find(std::begin(kRates), std::end(kRates), *sampleRate) == std::end(kRates))
    {
      *sampleRate = 44100;
      return 0;
    }
  }
  return changed ? 0 : 1;
}
