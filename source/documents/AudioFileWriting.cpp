/*
 * Writes the head of an audio file before its samples exist and corrects the sizes in it once they
 * do. CreateAudioFile picks the stored sample format, writes the header for the file type and
 * notes in a TStreamedFileHeader where the sizes sit. The caller then appends the samples and
 * passes that same record to FinishStreamedFileHeader, which patches the sizes in place. The sync
 * functions come after that, when the data or a rename has to survive a power loss.
 * BuildEmptyFileImage stands apart and builds a complete Wave head in memory.
 */
#include "source/documents/AudioFileWriting.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AiffFile.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/RiffChunk.h"
#include "source/audiofile/TAudioFile.h"
#include "source/audiofile/TAudioFileFormatConfig.h"
#include "source/audiofile/WaveFile.h"
#include "source/documents/TWave.h"
#include "source/documents/WaveMarkerFile.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace
{
constexpr int64_t kHeaderPage = 4096;

// Shifts instead of copying the integer, so the result does not depend on the machine's byte
// order: 24 becomes the bytes 00 00 00 18.
void PutBigEndian32(char* at, uint32_t value)
{
  at[0] = char(value >> 24);
  at[1] = char(value >> 16);
  at[2] = char(value >> 8);
  at[3] = char(value);
}

QString UnsupportedAuFormatText()
{
  return QCoreApplication::translate("QFile", "The sample format cannot be stored in an AU file.");
}

// Creates (or empties) the file.
void CreateEmptyFile(TFileName const& name)
{
  TFile file(name, TFile::kReadWrite | TFile::kCreate);
  file.Close();
}
// A plain PCM record without extension: the 16-byte form the header writer makes is the one read.
bool IsPlainPcmRecord(QByteArray const& record)
{
  return record.size() >= 16 && Riff::ReadU16(record.constData()) == 1 &&
         (record.size() < 18 || Riff::ReadU16(record.constData() + 16) == 0);
}
} // namespace

int32_t AuEncodingOf(int32_t formatFlags)
{
  // The byte order flags are masked out of the value and of each label alike, so a little-endian
  // Int16 still yields 3. StoredPatternOf sees to the byte order itself.
  switch (formatFlags & ~(EFormatLittleEndian | EFormatBigEndian))
  {
  case EFormatMuLaw8 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 1;
  case EFormatALaw8 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 27;
  case EFormatSigned8 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 2;
  case EFormatInt16 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 3;
  case EFormatInt24 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 4;
  case EFormatInt32 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 5;
  case EFormatFloat32 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 6;
  case EFormatFloat64 & ~(EFormatLittleEndian | EFormatBigEndian):
    return 7;
  default:
    return 0;
  }
}

QByteArray BuildAuHeader(TSamplePattern const& pattern, int64_t dataBytes)
{
  int32_t const encoding = AuEncodingOf(pattern.m_formatFlags);
  // Refused before any byte is built, so CreateAudioFile has no AU file on disk yet when this
  // throws.
  if (encoding == 0 || pattern.m_channelCount < 1)
    TExceptionThrower(false).SetAndThrow(UnsupportedAuFormatText());
  QByteArray header(24, '\0');
  std::memcpy(header.data(), ".snd", 4);
  PutBigEndian32(header.data() + 4, 24);
  // 0xFFFFFFFF is the mark for an unknown size, so the largest size that can be stored is
  // 0xFFFFFFFE; a negative or larger count becomes the mark.
  PutBigEndian32(header.data() + 8,
                 dataBytes < 0 || dataBytes > 0xFFFFFFFEll ? 0xFFFFFFFFu : uint32_t(dataBytes));
  PutBigEndian32(header.data() + 12, uint32_t(encoding));
  PutBigEndian32(header.data() + 16, uint32_t(pattern.m_sampleRate));
  PutBigEndian32(header.data() + 20, uint32_t(pattern.m_channelCount));
  return header;
}

TSamplePattern StoredPatternOf(int32_t fileType, TSamplePattern const& pattern)
{
  TSamplePattern stored = pattern;
  stored.m_interleaved = true;
  int32_t const bits = pattern.GetSignedBitCount();
  bool const plain = (pattern.m_formatFlags & (EFormatMuLaw | EFormatALaw | EFormat8Bit)) == 0;
  // 8-bit and companded samples return here with only the interleaving changed, because setting a
  // format from the bit count would replace their coding.
  if (!plain)
    return stored;
  bool const bigEndian = fileType == EFileTypeAu || fileType == EFileTypeRawBig || fileType == EFileTypeAiff;
  if (fileType == EFileTypeWave || fileType == EFileTypeRawLittle || fileType == EFileTypeRawBig ||
      fileType == EFileTypeAu)
    stored.SetBitFormatFromBits(bits, bigEndian ? 2 : 1);
  return stored;
}

// Works in a fixed order: the sampler record, the folder, the stored pattern, then the header on
// disk for the file type. The object is held by a unique_ptr until the end, so an exception frees
// it; on success it passes to the caller, who must delete it.
TAudioFile* CreateAudioFile(TFileName const& name, TAudioFileFormatConfig const& format,
                            TSamplePattern const& pattern, TMetaDataChunkList* sourceChunks,
                            QByteArray const& metaDataBlock, QByteArray const& headerBytes, int64_t& frames,
                            QByteArray const* waveFormatRecord, TWave const* document,
                            TFrameRange const* loopRange, TStreamedFileHeader& header,
                            std::function<bool(QByteArray&)> const* variables)
{
  // A record reused from an earlier file must not keep its old positions, or the finishing step
  // would patch the wrong bytes.
  header = TStreamedFileHeader();
  header.fileType = format.m_fileType;
  if (document)
  {
    // Scales the loop positions when the file gets another rate than the document: 48000 written
    // at 96000 gives 2.0. A document without a rate keeps 1.0, which also avoids a division by
    // zero.
    float const ratio = document->m_sampleRate > 0 && pattern.m_sampleRate != document->m_sampleRate
                            ? float(double(pattern.m_sampleRate) / document->m_sampleRate)
                            : 1.0f;
    header.sampler = BuildSamplerRecord(*document, loopRange, ratio);
  }
  TFile::EnsurePath(name.GetPath(), ECanThrow);
  TSamplePattern const stored = StoredPatternOf(format.m_fileType, pattern);
  auto file = std::make_unique<TAudioFile>(nullptr, format.m_fileType, format.m_formatKind, stored);
  try
  {
    switch (format.m_fileType)
    {
    case EFileTypeRawLittle:
    case EFileTypeRawBig:
    case EFileTypeMpeg2:
    case EFileTypeMpeg3:
      CreateEmptyFile(name);
      file->SetDataOffset(0);
      file->SetLength(frames);
      break;
    case EFileTypeWave:
    {
      // A ready-made head is written as it is, and the other meta-data arguments are then ignored.
      // It must end with the size field of its "data" chunk, since the samples follow directly:
      // with 44 bytes, the data starts at 44 and the size to patch sits at 40.
      if (!headerBytes.isEmpty())
      {
        TFile::SaveFile(name, headerBytes.constData(), unsigned(headerBytes.size()), nullptr, false, false);
        header.wave.dataOffset = headerBytes.size();
        header.wave.dataSizePosition = headerBytes.size() - 4;
        header.wave.blockAlign = stored.GetBytesPerFrame();
        file->SetDataOffset(headerBytes.size());
        file->SetLength(frames);
        break;
      }
      TMetaDataChunkList headerChunks;
      TWaveHeaderOptions options;
      options.riff64 = g_audioFileOptions.riff64;
      // With no expected frame count the header is written for 0 frames and flagged as open-ended.
      options.lengthUnknown = frames <= 0;
      if (waveFormatRecord)
        options.formatRecord = *waveFormatRecord;
      // A file in its source's own sample format gets the source's "fmt " as read (an extensible one
      // with its channel mask) and its chunks where the source had them.
      bool const keeps = sourceChunks && !waveFormatRecord && !sourceChunks->m_order.isEmpty() &&
                         WaveFormatRecordFits(sourceChunks->m_formatRecord, stored);
      // Written back into the caller's list in both cases, so a true left from an earlier file
      // cannot survive.
      if (sourceChunks)
        sourceChunks->m_keepsLayout = keeps;
      // A plain PCM record is left to the header writer, which makes the same 16 bytes; anything
      // longer or of another coding has to be carried over as read.
      if (keeps && !IsPlainPcmRecord(sourceChunks->m_formatRecord))
        options.formatRecord = sourceChunks->m_formatRecord;
      // In mode 0 the list of header chunks stays empty, and neither padding nor a frame count
      // chunk is asked for.
      if (format.m_metaDataMode != 0)
      {
        // A format that handles meta-data may align the samples ("PadAudioFiles").
        options.paddingAllowed = true;
        TMetaDataChunkList noChunks;
        TAudioFileFormatConfig copy(format);
        PrepareWaveMetaDataChunks(copy, headerChunks, sourceChunks ? *sourceChunks : noChunks, variables,
                                  true, metaDataBlock);
        // Must follow the preparation, as it arranges the chunks that step has put into the list.
        if (keeps)
          PlaceChunksAsInSource(headerChunks, *sourceChunks, format.m_options);
        // Compressed data needs its frame count; plain PCM does not.
        options.wantFact = format.m_formatKind != EFileTypeWave;
      }
      WriteWaveHeader(name, headerChunks, stored, std::max<int64_t>(frames, 0), options, header.wave);
      // Reads the new header back to fill the object. The file holds no samples yet, so the offset
      // and length are then set from the layout and the expected frames.
      ReadWaveFile(*file, name, waveFormatRecord == nullptr, false, false);
      file->SetDataOffset(header.wave.dataOffset);
      file->SetLength(frames);
      break;
    }
    case EFileTypeAiff:
    {
      TMetaDataChunkList noChunks;
      // The AIFF count is kept within 0 to 0x7FFFFFFF: 3000000000 expected frames become
      // 2147483647. The caller gets the limited number back through frames.
      int32_t aiffFrames = int32_t(std::min<int64_t>(std::max<int64_t>(frames, 0), 0x7FFFFFFF));
      WriteAiffHeaderFile(name, stored, sourceChunks ? *sourceChunks : noChunks, aiffFrames,
                          header.sampler.data());
      ReadAiffFile(*file, name);
      frames = aiffFrames;
      break;
    }
    case EFileTypeAu:
    {
      // Without an expected length the size is passed as -1 and stored as unknown; 1000 frames of
      // 16-bit stereo give 4000.
      QByteArray const bytes = BuildAuHeader(stored, frames > 0 ? stored.FramesToBytes(frames) : -1);
      TFile::SaveFile(name, bytes.constData(), unsigned(bytes.size()), nullptr, false, false);
      // The offset at which BuildAuHeader puts the data size. Left at -1, FinishAuHeader would do
      // nothing.
      header.dataSizePosition = 8;
      file->SetDataOffset(bytes.size());
      file->SetLength(frames);
      break;
    }
    default:
      CreateEmptyFile(name);
      file->SetDataOffset(0);
      file->SetLength(frames);
      frames = stored.FramesToBytes(frames);
      break;
    }
    // Set after the switch, so the stored pattern and the requested type hold whatever the header
    // readers put into the object.
    static_cast<TSamplePattern&>(*file) = stored;
    file->SetFileTypeAndKind(format.m_fileType, format.m_formatKind);
  }
  catch (...)
  {
    // Deleting must not throw, or it would replace the exception that is passed on below.
    TFile::Delete(name, ENoException, TFile::EKeepReadOnly);
    throw;
  }
  return file.release();
}

bool FinishAuHeader(TFile& disk, int64_t dataSizePosition, uint64_t dataBytes)
{
  if (dataSizePosition < 0)
    return true;
  // The samples may still be on their way to the disk; the page read below must already contain
  // them, because it is written back whole.
  disk.WaitEndOfCacheWriting();
  // Rounds the end of the size field up to a full page: for position 8 that is (12 + 4095) / 4096
  // * 4096 = 4096. A shorter file is read only up to its end, so the rewrite never makes it
  // longer.
  int64_t const region = (dataSizePosition + 4 + kHeaderPage - 1) / kHeaderPage * kHeaderPage;
  int64_t const size = disk.GetSize();
  int64_t const count = std::min(region, size);
  // The file ends before or inside the size field, so there is nothing to patch.
  if (count < dataSizePosition + 4)
    return false;
  QByteArray bytes(int(count), '\0');
  disk.Seek(0, TFile::ESeekBegin, ECanThrow);
  disk.ReadSecure(bytes.data(), int(count), ECanThrow);
  PutBigEndian32(bytes.data() + dataSizePosition,
                 dataBytes > 0xFFFFFFFEull ? 0xFFFFFFFFu : uint32_t(dataBytes));
  disk.Seek(0, TFile::ESeekBegin, ECanThrow);
  disk.Write(bytes.constData(), unsigned(count));
  return true;
}

// Turns every exception into false, so callers need only the result. The frame count and the
// trailing chunks are used for Wave files alone; types without a header pass straight to the final
// wait.
bool FinishStreamedFileHeader(TAudioFile& file, TFile& disk, TStreamedFileHeader const& header,
                              uint64_t dataBytes, int64_t factFrames, QByteArray const& trailingChunks)
{
  bool result = true;
  try
  {
    switch (header.fileType)
    {
    case EFileTypeAu:
      result = FinishAuHeader(disk, header.dataSizePosition, dataBytes);
      break;
    case EFileTypeAiff:
      // AIFF sizes have 32 bits, so 5000000000 bytes are passed as 4294967295 instead of wrapping
      // round to a small number.
      result = FinishAiffHeader(file, disk, uint32_t(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu)),
                                header.sampler.data());
      break;
    case EFileTypeWave:
      if (header.wave.dataSizePosition >= 0)
        result = FinishWaveHeader(disk, header.wave, dataBytes, factFrames, trailingChunks,
                                  g_audioFileOptions.riff64);
      break;
    default:
      break;
    }
  }
  catch (...)
  {
    result = false;
  }
  try
  {
    // Waits in a try block of its own so that it also runs after a failed patch, and so that a
    // late write error still turns the result to false.
    disk.WaitEndOfCacheWriting();
  }
  catch (...)
  {
    result = false;
  }
  return result;
}

bool SyncFileToDisk(TFileName const& name)
{
  int const fd = ::open(name.qString().toUtf8().constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  // EINVAL means that this kind of file cannot be synced, which counts as success. The result is
  // taken before close, which may change errno.
  bool const ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

bool SyncFolderToDisk(TFileName const& folder)
{
  // O_DIRECTORY makes the open fail when the path names something other than a folder.
  int const fd = ::open(folder.qString().toUtf8().constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0)
    return false;
  bool const ok = ::fsync(fd) == 0 || errno == EINVAL;
  ::close(fd);
  return ok;
}

QByteArray BuildEmptyFileImage(TWave& document, TSamplePattern const& pattern, Riff::Chunk const* extra)
{
  TSamplePattern stored = StoredPatternOf(EFileTypeWave, pattern);
  int const channels = std::max(1, stored.m_channelCount);
  // The block size and byte rate follow from this: 24-bit stereo has 2 * 3 = 6 bytes per frame,
  // and 288000 bytes per second at 48000. At least one channel is assumed, so the block size
  // cannot become 0 through the channel count.
  int const frameBytes = channels * WaveBytesPerSample(stored.m_formatFlags);
  QByteArray format;
  // The format tags of the Wave standard: 3 for floating point, 1 for integer PCM.
  Riff::AppendU16(format, (stored.m_formatFlags & EFormatFloat) ? 3 : 1);
  Riff::AppendU16(format, uint16_t(channels));
  Riff::AppendU32(format, uint32_t(stored.m_sampleRate));
  Riff::AppendU32(format, uint32_t(stored.m_sampleRate) * uint32_t(frameBytes));
  Riff::AppendU16(format, uint16_t(frameBytes));
  Riff::AppendU16(format, uint16_t(WaveBitsFromFlags(stored.m_formatFlags)));
  QByteArray body = "WAVE" + ChunkBytes(Riff::FourCC("fmt "), format);
  if (TAudioFile* file = document.GetAudioFile(0))
  {
    // Chunks read from another kind of file mean nothing in a Wave head.
    if (file->GetChunkList().m_fileType == EFileTypeWave)
      for (Riff::Chunk const* chunk : file->GetChunkList())
        if (chunk->id != Riff::FourCC("pgmk"))
          body.append(ChunkToBytes(chunk));
  }
  // No loop range and a ratio of 1, so the loop markers of the whole document count, at their own
  // positions. A null record adds no chunk.
  if (TSamplerSettingsRef const sampler = BuildSamplerRecord(document, nullptr, 1.0f))
    for (QByteArray const& chunk : BuildSamplerChunks(*sampler, stored.m_sampleRate))
      body.append(chunk);
  if (extra)
    body.append(ChunkToBytes(extra));
  // Stays last, so that samples could follow the image directly.
  body.append(ChunkBytes(Riff::FourCC("data"), QByteArray()));
  QByteArray image = "RIFF";
  // The RIFF size leaves out its own 8 bytes and counts from "WAVE" on: with only a 16-byte "fmt "
  // and the empty "data" it is 4 + 24 + 8 = 36.
  Riff::AppendU32(image, uint32_t(body.size()));
  return image + body;
}
