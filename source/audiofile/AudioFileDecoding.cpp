/*
 * Opens an audio file either directly or through a copy in the cache folder. OpenAudioFileDecoding
 * classifies the file and picks the way: a shadow copy for a project asset, decoding for formats
 * that cannot be read in place, otherwise the file itself. Both decoding functions hand a read
 * callback and its state to the installed stream writer, which pulls blocks of float samples and
 * produces the cached file; without an installed writer nothing can be decoded. Failures inside
 * travel as exceptions, with a text or silent, and OpenAudioFileDecoding ends them.
 */
#include "source/audiofile/AudioFileDecoding.h"

#include "core/files/TFile.h"
#include "core/files/TFileCacheInfo.h"
#include "core/runtime/TException.h"
#include "platform/ambrel/TempFolders.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/FioPlugins.h"
#include "source/audiofile/SampleConversion.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/WaveFile.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/documents/base/AppLogCategories.h"

#include <QCoreApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
constexpr int kDecodeBlockFrames = 2048;
constexpr int kReadFlags = 0xA022;
constexpr int kAacFormatId = 27;

// The second throw keeps the noreturn promise should SetAndThrow ever come back.
[[noreturn]] void Fail(QString const& text)
{
  TExceptionThrower(false).SetAndThrow(text);
  throw TException();
}

// An exception without a text: the opening fails, but there is nothing to show the user.
[[noreturn]] void FailSilently()
{
  throw TException();
}

// Reads a little-endian value, so the bytes 55 00 give 0x0055. A record too short for the field
// gives 0, which lets callers test optional fields without checking the length first.
uint16_t Read16(QByteArray const& bytes, int at)
{
  if (bytes.size() < at + 2)
    return 0;
  return uint16_t(uint8_t(bytes[at]) | (uint8_t(bytes[at + 1]) << 8));
}

// The state DecodeToCachedFile shares with ReadDecoder through the writer's untyped pointer. It
// lives on that function's stack, so it is valid only during the writer's call.
struct TDecoderReader
{
  TFioPlugin const* module = nullptr;
  void* decoder = nullptr;
  TSamplePattern stream;
  std::vector<char> buffer;
  // Serves the progress fraction only; 0 makes ReadDecoder use the module's own progress value.
  frame_t total = 0;
  // Frames handed over so far. DecodeToCachedFile compares it with the announced count: 40000 of
  // 44100 marks the copy as damaged.
  frame_t done = 0;
  // The decoder failed before any frame, or after frames (then the frames decoded so far are the
  // copy).
  bool failed = false;
  bool damaged = false;
};

// Reads one block from the module and converts it to floats, one buffer per channel. It returns
// the frames delivered, 0 at the end and -1 for a failure before the first frame. An error after
// that also returns 0, so that the writer can finish the copy with what was decoded.
int ReadDecoder(void* data, float* const* buffers, int maxFrames, double* fraction)
{
  auto& reader = *static_cast<TDecoderReader*>(data);
  int const frameBytes = reader.stream.GetBytesPerSample() * reader.stream.m_channelCount;
  // 2048 frames of 16-bit stereo need 2048 * 4 = 8192 bytes. The buffer only grows, so later
  // blocks of the same size allocate nothing.
  size_t const needed = size_t(maxFrames) * size_t(frameBytes);
  if (reader.buffer.size() < needed)
    reader.buffer.resize(needed);
  double progress = 0;
  int32_t const frames = reader.module->Read(reader.decoder, reader.buffer.data(), uint32_t(maxFrames),
                                             &progress, int32_t(needed));
  if (frames < 0 && reader.done == 0)
    reader.failed = true;
  else if (frames < 0)
    reader.damaged = true;
  if (frames <= 0)
    return reader.failed ? -1 : 0;
  // A module that reports more frames than were asked for must not make the conversion run past
  // the writer's buffers.
  int const count = std::min<int>(frames, maxFrames);
  ConvertSamplesToFloat(reader.buffer.data(), 0, reader.stream.m_channelCount, -1, count, buffers, 0, -1,
                        reader.stream.m_formatFlags);
  reader.done += count;
  *fraction = reader.total > 0 ? double(reader.done) / double(reader.total) : progress;
  return count;
}
} // namespace

QString TooManyChannelsText(QString const& fileName, int channels)
{
  return AudioFileText(
             "This audio file has %2 channels: $APP_NAME$ opens audio files of one or two channels. The "
             "file can not be opened.\n\n(%1)")
      .arg(fileName)
      .arg(channels);
}

QString DecodingFailedText()
{
  return AudioFileText("Unknown error. The decoding could not be performed.");
}

QString DamagedDecodingText(QString const& fileName)
{
  return WaveDamagedDataText() + QStringLiteral("\n\n(") + fileName + QLatin1Char(')');
}

QString MpegLayer2Text()
{
  return AudioFileText(
      "You have tried to open a MPEG Layer-2 Audio File. However, $APP_NAME$ could not find a "
      "compatible driver on your system.\nEither there is no MPEG driver installed at all, or the "
      "driver is not capable of decoding this particular format.");
}

// The extension is part of the cache naming: decoded module output asks for "wav", while shadow
// copies and MP3 output pass none.
TFileCacheBuilder GetAudioCacheNamer(char const* extension)
{
  return TFileCacheBuilder(GetTempPathNot(nullptr, true), true, extension, false, false);
}

// Returns an object the caller takes over, or null. The order of the cases matters: assets first,
// then whole-file decoding, then compressed Wave data, and last direct access. Until the final
// release the object belongs to the unique_ptr, so an exception on the way destroys it.
TAudioFile* OpenAudioFileDecoding(QObject* parent, TFileName const& name, TFileName const* peakName,
                                  bool warn, TSamplePattern const* headerless, frame_t length, int openType,
                                  bool buildPeaks, bool createWithoutClassification, bool noDecoding,
                                  bool checkProjectAsset, THeaderlessBounds const& bounds)
{
  auto file = std::make_unique<TAudioFile>(headerless);
  try
  {
    if (openType == EOpenCachedCopy)
    {
      file->SetDecodedCopy(true);
      qCInfo(LogAudioFileFormat()) << "Cached file:" << name.qString();
    }
    // The bytes are not examined here: format and length are the caller's, and the samples start
    // at offset 0.
    if (createWithoutClassification)
    {
      if (headerless)
        static_cast<TSamplePattern&>(*file) = *headerless;
      file->SetFileTypeAndKind(EFileTypeNone, EFileTypeNone);
      file->SetDataOffset(0);
      file->SetLength(length);
    }
    else
      file->Open(name, warn, headerless, false, nullptr, bounds);

    // A copy, not a reference, because the record is still needed for decoding after the object
    // has been destroyed.
    TAudioFileType const type = file->GetTypeRecord();
    TFioPlugin const* module = type.properties.module ? type.properties.module : nullptr;
    if (!module && type.type != EFileTypeWave && type.type != EFileTypeAiff && type.type > EFileTypeRawBig)
      module = FindFioPlugin(type.type);
    QByteArray const record = file->GetWaveFormatRecord();
    // Compressed audio inside a Wave file has its own path below, although its kind names a module.
    bool const compressedInWave =
        file->GetFileType() == EFileTypeWave && !record.isEmpty() && !IsSupportedWaveFormat(record);
    bool const needsDecoding =
        module && !compressedInWave && !module->SupportsDirectAccess(type.properties.resolution);
    // Decoding already gives a separate copy, so such an asset needs no shadow. Compressed Wave
    // data in an asset does come this way: the file is copied first, and the reopening then
    // decodes the copy.
    bool const isAsset = checkProjectAsset && !needsDecoding && file->IsProjectAsset();
    int const channels = file->m_channelCount;

    if (isAsset)
    {
      file.reset();
      return ReopenOrCreateShadowCopy(parent, name, peakName, warn, headerless, length, openType, buildPeaks,
                                      createWithoutClassification, noDecoding, bounds);
    }
    if (needsDecoding)
    {
      file.reset();
      if (noDecoding)
        return nullptr;
      if (channels > 2)
        Fail(TooManyChannelsText(name.qString(), channels));
      bool damaged = false;
      // Damage does not stop the opening: the copy with the frames that could be decoded is
      // returned, and the user is told only when warnings are wanted.
      TAudioFile* const decoded = DecodeToCachedFile(parent, name, type, nullptr, buildPeaks, 1, &damaged);
      if (damaged && warn)
        ShowMalformedHeaderWarning();
      return decoded;
    }
    if (compressedInWave)
    {
      // Compressed audio inside a Wave container.
      if (noDecoding)
        return nullptr;
      if (file->GetLength() <= 0)
        Fail(DecodingFailedText());
      if (channels > 2)
        Fail(TooManyChannelsText(name.qString(), channels));
      uint16_t const tag = Read16(record, 0);
      // Tag 0x0050 reaches the MP3 decoder only when the field at byte 18 is 4. With another
      // value, or a record too short to hold the field, it ends in the Layer-2 text below.
      if (tag == 0x0055 || (tag == 0x0050 && Read16(record, 18) == 4))
      {
        // Chunks and metadata are taken out before the object goes, and are put on the decoded
        // copy afterwards.
        TMetaDataChunkList chunks;
        chunks.TakeAllFrom(file->GetChunkList());
        QByteArray const metaData = file->GetMetaDataBlock();
        // DecodeMp3FileToCache takes only the channel count and sample rate from this pattern; its
        // output is float whatever the format here.
        TSamplePattern const pattern(EFormatInt16, channels, true, file->m_sampleRate);
        file.reset();
        TAudioFile* decoded = DecodeMp3FileToCache(parent, name, pattern, nullptr, buildPeaks);
        if (!decoded)
          FailSilently();
        decoded->GetChunkList().TakeAllFrom(chunks);
        // The type stays Wave and the kind names the coding, so the copy still tells what the
        // source was.
        decoded->SetFileTypeAndKind(EFileTypeWave, EFileTypeMpeg3, FindFioPlugin(EFileTypeMpeg3));
        decoded->SetMetaDataBlock(metaData);
        return decoded;
      }
      if (tag == 0x1610)
      {
        TFioPlugin const* aac = FindFioPlugin(kAacFormatId);
        if (!aac || !aac->GetProperties)
          Fail(UnrecognizedFormatText(name.qString()));
        TAudioFileType aacType(EFileTypeWave, kAacFormatId);
        aacType.properties.module = aac;
        aacType.properties.dataOffset = file->GetDataOffset();
        // Tells the module which bytes of the container hold the stream: data of 1000 bytes at
        // offset 44 give the range 44 to 1044. waveFormat points into `record`, which must
        // therefore outlive the GetProperties call; it does not depend on the file object.
        TFIO_SourceRange range;
        range.start = file->GetDataOffset();
        range.end = file->GetDataOffset() + file->GetLength();
        range.containerFrames = file->GetSampleCount();
        range.waveFormat = record.constData();
        QByteArray const metaData = file->GetMetaDataBlock();
        file.reset();
        {
          // The inner block closes this handle before DecodeToCachedFile opens the file again.
          TFioInputHandle const disk(name.qString());
          if (!disk.get() || aac->GetProperties(disk.get(), &aacType.properties, &range) != 0)
            FailSilently();
        }
        bool damaged = false;
        // Needs no null check: DecodeToCachedFile throws when it has no copy to return.
        TAudioFile* decoded = DecodeToCachedFile(parent, name, aacType, nullptr, buildPeaks, 1, &damaged);
        decoded->SetFileTypeAndKind(EFileTypeWave, kAacFormatId, aac);
        decoded->SetMetaDataBlock(metaData);
        if (damaged && warn)
          ShowMalformedHeaderWarning();
        return decoded;
      }
      if (!warn)
        FailSilently();
      Fail(tag == 0x0050 ? MpegLayer2Text() : UnrecognizedFormatText(name.qString()));
    }
    // The file can be read as it is. A temporary file is opened so that it is deleted on closing.
    file->OpenDiskFile(name, kReadFlags | (openType == EOpenTemporary ? TFile::kDeleteOnCloseAlways : 0));
    if (openType == EOpenTemporary)
      file->SetTemporary(true);
    if (peakName && !peakName->IsEmpty())
      file->LoadOrBuildPeaks(nullptr, -1, 0, peakName, nullptr, openType == EOpenTemporary, false, nullptr);
    return file.release();
  }
  catch (TException const& exception)
  {
    file.reset();
    // The text is passed on only when warnings are wanted; otherwise the null result is the only
    // sign of the failure.
    if (warn && exception.HasMessage())
      TExceptionThrower(true).SetAndThrow(exception);
    return nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
}

// Opens a copy of the file from the cache folder, refreshing it first when needed. The unnamed
// parameter is the caller's open type, which gives way to EOpenCachedCopy.
TAudioFile* ReopenOrCreateShadowCopy(QObject* parent, TFileName const& name, TFileName const* peakName,
                                     bool warn, TSamplePattern const* headerless, frame_t length, int,
                                     bool buildPeaks, bool createWithoutClassification, bool noDecoding,
                                     THeaderlessBounds const& bounds)
{
  qCInfo(LogExchange()) << "ReopenOrCreateShadowCopy" << name.qString();
  TFileName const shadow = GetAudioCacheNamer(nullptr).GetEncodedFileName(TFileCacheInfo(name, true));
  if (shadow.IsEmpty())
    return nullptr;
  qCInfo(LogExchange()) << "Cached File:" << shadow.qString();
  QDateTime const shadowTime = TFile::Exist(shadow) ? TFile::GetModifDateTime(shadow) : QDateTime();
  QDateTime const sourceTime = TFile::GetModifDateTime(name);
  // A shadow as old as its source counts as current. One from 10:00 for a source changed at 10:05
  // is copied again, as is one whose time, or whose source's time, cannot be read.
  if (!shadowTime.isValid() || !sourceTime.isValid() || shadowTime < sourceTime)
  {
    // Copied beside the target and renamed over it: a half-made copy never carries the shadow name.
    if (!TFile::Copy(name, shadow, TFile::EDeleteReadOnlyToo, ENoException))
      return nullptr;
  }
  // The asset check is off for this second opening; with it on, the copy could be sent here again.
  return OpenAudioFileDecoding(parent, shadow, peakName, warn, headerless, length, EOpenCachedCopy,
                               buildPeaks, createWithoutClassification, noDecoding, false, bounds);
}

namespace
{
// Set by InstallDecodedStreamWriter and read by both decoding functions. While it is null, module
// decoding fails silently and MP3 decoding returns null.
TDecodedStreamWriter s_decodedStreamWriter = nullptr;
} // namespace

void InstallDecodedStreamWriter(TDecodedStreamWriter writer)
{
  s_decodedStreamWriter = writer;
}

// Decodes a whole file through its module, into outputName when given and otherwise into the
// cache. It returns a copy the caller takes over, or throws; it never returns null. `damaged` is
// cleared at the start and set only when a copy is returned.
TAudioFile* DecodeToCachedFile(QObject* parent, TFileName const& name, TAudioFileType const& type,
                               TFileName const* outputName, bool buildPeaks, int writerOption, bool* damaged)
{
  qCInfo(LogAudioFileFormat()) << "Decode File:" << name.qString();
  if (damaged)
    *damaged = false;
  // The kind is tried before the type, because for compressed audio in a Wave file the type names
  // only the container.
  TFioPlugin const* module = type.properties.module ? type.properties.module : FindFioPlugin(type.kind);
  if (!module)
    module = FindFioPlugin(type.type);
  if (!module || !module->OpenInput || !module->Read)
    Fail(DecodingFailedText());
  // The module gets its own copy, so the stream format and lengths taken from `type` below do not
  // depend on what OpenInput does with it.
  TFIO_FileProperties properties = type.properties;
  std::unique_ptr<TFioInputHandle> disk;
  // Holds the name for modules that open by name; the handle points into it, so it must live as
  // long as the decoder.
  QByteArray const utf8 = name.qString().toUtf8();
  void* handle = nullptr;
  if (module->OpensByName())
    handle = const_cast<char*>(utf8.constData());
  else
  {
    // Modules read through the host's own handles only.
    disk = std::make_unique<TFioInputHandle>(name.qString());
    handle = disk->get();
    if (!handle)
      FailSilently();
  }
  TDecoderReader reader;
  reader.module = module;
  reader.decoder = module->OpenInput(handle, &properties, 0);
  // A decoder that exists and refuses the data met a damaged file: the user is told which.
  if (!reader.decoder)
    Fail(DamagedDecodingText(name.qString()));
  int32_t const bits = type.properties.resolution ? type.properties.resolution : 16;
  // A missing channel count is taken as mono, which keeps the frame size above zero.
  int const channels = std::max(1, type.properties.channels);
  TSamplePattern stream(WaveFlagsFromBits(bits), channels, true, type.properties.sampleRate);
  if (bits == -32 && (module->resolutionMask & 0x40))
    stream.m_interleaved = false;
  reader.stream = stream;
  reader.total = type.properties.frameCount ? type.properties.frameCount : type.properties.dataLength;

  TAudioFileFormatConfig const config(stream, 0);
  TFileCacheInfo const entry(name, true);
  TFileCacheBuilder const namer = GetAudioCacheNamer("wav");
  TAudioFile* produced = nullptr;
  // The target is either outputName or the cache entry with its namer, never both. Peaks are
  // requested here for mono streams only.
  bool const written =
      s_decodedStreamWriter &&
      s_decodedStreamWriter(parent, QCoreApplication::translate("QFile", "Decoding audio data"), stream,
                            &ReadDecoder, &reader, outputName, outputName ? nullptr : &entry,
                            outputName ? nullptr : &namer, config, buildPeaks && channels < 2, writerOption,
                            kDecodeBlockFrames, &produced);
  // The decoder is closed before the result is judged, since closing can report errors too: a
  // negative value fails the decoding, a positive one marks the copy as damaged.
  int32_t const closed = module->CloseInput ? module->CloseInput(reader.decoder) : 0;
  // Takes over what the writer produced, so the failures below delete it.
  std::unique_ptr<TAudioFile> copy(produced);
  // Nothing decoded is no document: the decoder failed, reported an error at its end, or gave no
  // frame. A copy that stopped on its own before the end (a cancel, a failed write) stays silent.
  if (reader.failed || closed < 0 || (written && copy && copy->GetLength() <= 0))
    Fail(DamagedDecodingText(name.qString()));
  if (!written || !copy)
    FailSilently();
  // A stream that announced its exact length and gave fewer frames stopped at damage.
  if (damaged)
    *damaged =
        reader.damaged || closed > 0 ||
        (type.properties.frameCount > 0 && reader.done > 0 && reader.done < type.properties.frameCount);
  produced = copy.release();
  TAudioFileType& record = produced->GetTypeRecord();
  // Saved first, because the assignment replaces the whole type record. The copy's own metadata
  // wins, and the source's fill in when it has none.
  QByteArray const metaData = produced->GetMetaDataBlock();
  record = type;
  record.properties.metaData = metaData.isEmpty() ? type.properties.metaData : metaData;
  produced->SetDecodedCopy(true);
  if (produced->GetFile())
    qCInfo(LogAudioFileFormat()) << "Decoded File:" << produced->GetFileName().qString();
  return produced;
}

namespace
{
constexpr int kMp3InputBlock = 8192;
// The decoder's output limit in floats, not frames: 1152 stereo frames or 2304 mono ones.
constexpr int kMp3DecodeSamples = 2304;
// Passes in which the decoder took and gave nothing while bytes were left before the decoding counts
// as failed: such a decoder would otherwise be fed the same bytes for ever.
constexpr int kMp3IdlePasses = 3;

// State kept between calls of ReadMp3Stream. Bytes wait in `input` from inputOffset on, inputLeft
// of them; decoded frames wait in `pending` from pendingIndex on, pendingFrames of them.
struct TMp3StreamReader
{
  TFile* file = nullptr;
  void* decoder = nullptr;
  int64_t size = 0;
  int64_t readPosition = 0;
  bool atEnd = false;
  bool initialised = false;
  bool finished = false;
  int channels = 1;
  std::vector<uint8_t> input = std::vector<uint8_t>(kMp3InputBlock);
  int inputLeft = 0;
  int inputOffset = 0;
  std::vector<float> decoded = std::vector<float>(kMp3DecodeSamples);
  std::vector<float> pending = std::vector<float>(kMp3DecodeSamples);
  int pendingFrames = 0;
  int pendingIndex = 0;
  int idlePasses = 0;
};

// Decodes until at least one frame is waiting or the stream is finished, then hands out at most
// maxFrames. It returns 0 at the end and -1 when reading or decoding fails.
int ReadMp3Stream(void* data, float* const* buffers, int maxFrames, double* fraction)
{
  auto& reader = *static_cast<TMp3StreamReader*>(data);
  while (reader.pendingFrames == 0 && !reader.finished)
  {
    bool fed = false;
    // A block is read only when the last one is used up, so no leftover bytes have to be moved. A
    // short read marks the end: 20000 bytes come as 8192, 8192 and 3616. A file of exactly 8192
    // bytes needs a second, empty read to show its end.
    if (!reader.atEnd && reader.inputLeft == 0)
    {
      int got = -1;
      if (reader.file->Seek(reader.readPosition, TFile::ESeekBegin, ENoException) != reader.readPosition ||
          !reader.file->ReadData(reader.input.data(), kMp3InputBlock, ENoException, &got) || got < 0)
        return -1;
      reader.atEnd = got < kMp3InputBlock;
      reader.readPosition += got;
      reader.inputLeft = got;
      reader.inputOffset = 0;
      fed = got > 0;
    }
    if (!reader.initialised)
    {
      // Looks at the first block only and takes nothing from it: decoding starts at offset 0 of
      // the same bytes.
      if (!g_mp3Decoder.InitMp3Info(reader.decoder, reader.input.data(), reader.inputLeft))
        return -1;
      reader.initialised = true;
    }
    if (reader.atEnd)
      g_mp3Decoder.SignalMp3Eof(reader.decoder);
    int32_t consumed = 0;
    int32_t produced = 0;
    if (g_mp3Decoder.DecodeMp3Frame(reader.decoder, reader.input.data() + reader.inputOffset,
                                    reader.inputLeft, &consumed, reader.decoded.data(), kMp3DecodeSamples,
                                    &produced) < 0)
      return -1;
    // The decoder's counts move the offsets and size the copy below, so they are held within the
    // two buffers.
    consumed = std::clamp(consumed, 0, reader.inputLeft);
    produced = std::clamp(produced, 0, kMp3DecodeSamples);
    reader.inputLeft -= consumed;
    reader.inputOffset += consumed;
    int const frames = produced / reader.channels;
    if (frames > 0)
    {
      std::copy(reader.decoded.begin(), reader.decoded.begin() + frames * reader.channels,
                reader.pending.begin());
      reader.pendingFrames = frames;
      reader.pendingIndex = 0;
    }
    // The end of the input is not enough: the decoder may still hold frames, so the stream
    // finishes only when a pass after the last byte gives none.
    if (frames == 0 && reader.inputLeft == 0 && reader.atEnd)
      reader.finished = true;
    else if (frames == 0 && consumed == 0 && !fed)
    {
      // A pass that has just read new bytes does not count as idle. A decoder stuck on a fresh
      // block therefore fails on its fourth pass over it.
      if (++reader.idlePasses >= kMp3IdlePasses)
      {
        qCWarning(LogAudioFileFormat())
            << "MP3 decoding made no progress at byte" << reader.readPosition - reader.inputLeft;
        return -1;
      }
    }
    else
      reader.idlePasses = 0;
  }
  // Progress follows the bytes read, so it can run ahead of the frames delivered by up to one
  // input block.
  if (fraction)
    *fraction = reader.size > 0 ? double(reader.readPosition) / double(reader.size) : 1.0;
  // Frames that do not fit stay for the next call: with 1152 waiting and room for 1000, 152 remain
  // and pendingIndex becomes 1000.
  int const n = std::min(maxFrames, reader.pendingFrames);
  float const* from = reader.pending.data() + size_t(reader.pendingIndex) * size_t(reader.channels);
  for (int frame = 0; frame < n; ++frame)
    for (int c = 0; c < reader.channels; ++c)
      buffers[c][frame] = from[frame * reader.channels + c];
  reader.pendingFrames -= n;
  reader.pendingIndex = reader.pendingFrames > 0 ? reader.pendingIndex + n : 0;
  return n;
}
} // namespace

// Decodes an MP3 stream to a float file, for one or two channels and a positive sample rate. Most
// failures return null, but a TException from the file layer or the writer is passed on to the
// caller.
TAudioFile* DecodeMp3FileToCache(QObject* parent, TFileName const& name, TSamplePattern const& pattern,
                                 TFileName const* outputName, bool buildPeaks)
{
  if (pattern.m_channelCount < 1 || pattern.m_channelCount > 2 || pattern.m_sampleRate <= 0)
    return nullptr;
  // Has to succeed before g_mp3Decoder is used.
  if (!BindMp3DecoderLibrary())
    return nullptr;
  TMp3StreamReader reader;
  reader.decoder = g_mp3Decoder.CreateMp3Decoder();
  if (!reader.decoder)
    return nullptr;
  TAudioFile* produced = nullptr;
  struct TEnd
  {
    TMp3StreamReader& reader;
    // Also a decoder that never took the stream (a cached copy that was current): nothing leaks.
    ~TEnd() { g_mp3Decoder.EndMp3Decoder(reader.decoder); }
  } const end{reader};
  try
  {
    TFile source(name, kReadFlags | TFile::kSectorBuffer);
    // The pointer is good only inside this block, which covers the writer's whole run.
    reader.file = &source;
    reader.size = source.GetSize();
    reader.channels = pattern.m_channelCount;
    TSamplePattern const output(EFormatFloat32, pattern.m_channelCount, true, pattern.m_sampleRate);
    TAudioFileFormatConfig const config(output, 0);
    TFileCacheInfo const entry(name, true);
    TFileCacheBuilder const namer = GetAudioCacheNamer(nullptr);
    bool const written = s_decodedStreamWriter &&
                         s_decodedStreamWriter(parent, QCoreApplication::translate("QFile", "Decoding file"),
                                               output, &ReadMp3Stream, &reader, outputName,
                                               outputName ? nullptr : &entry, outputName ? nullptr : &namer,
                                               config, buildPeaks, 1, kMp3DecodeSamples, &produced);
    if (!written)
    {
      delete produced;
      return nullptr;
    }
  }
  catch (TException const&)
  {
    // The unfinished product is deleted before the exception goes on, so that its text can still
    // reach the user through OpenAudioFileDecoding.
    delete produced;
    throw;
  }
  catch (...)
  {
    delete produced;
    return nullptr;
  }
  if (produced)
    produced->SetDecodedCopy(true);
  return produced;
}

// Opens without warnings, so a failure shows only as null. A project asset is opened through its
// shadow copy.
TAudioFile* OpenWrittenAudioFile(QObject* parent, TFileName const& name, TFileName const* peakName,
                                 TSamplePattern const* headerless, frame_t length, int openType,
                                 TSamplerSettingsRef const& sampler)
{
  if (name.IsEmpty())
    return nullptr;
  TAudioFile* const file = OpenAudioFileDecoding(parent, name, peakName, false, headerless, length, openType,
                                                 true, false, false, true);
  if (file)
    file->SetSamplerSettings(sampler);
  return file;
}
