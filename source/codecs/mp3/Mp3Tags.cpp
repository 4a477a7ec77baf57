#include "source/codecs/mp3/Mp3Tags.h"

#include "core/files/TFile.h"
#include "core/files/TFileName.h"
#include "core/runtime/TBitStream.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/TAudioFile.h"
#include "source/codecs/Mp3Decoding.h"
#include "source/metadata/id3/Id3Tag.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kScanBlock = 4096;
constexpr int kDecoderBlock = 16384;
constexpr int kTrailerSize = 128;
// The four bytes of a header found at the block's last position.
constexpr int kLookAhead = 3;

// kbit/s by [MPEG-1 or not][layer - 1][index].
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}}};
constexpr int32_t kMpeg1Rates[3] = {44100, 48000, 32000};

bool IsFrameHeaderAt(unsigned char const* b)
{
  return b[0] == 0xFF && (b[1] & 0xE0) == 0xE0 && (b[2] & 0xF0) != 0xF0 && (b[2] & 0x0C) != 0x0C;
}

bool ReadAt(TFile& file, int64_t position, void* buffer, int n)
{
  if (n <= 0)
    return n == 0;
  if (file.Seek(position, TFile::ESeekBegin, ENoException) != position)
    return false;
  int got = -1;
  return file.ReadData(buffer, n, ENoException, &got) && got == n;
}

// Up to min(left, kScanBlock) bytes at the position and the few after them within end; the count of
// the block itself goes to *blockSize.
int ReadScanBlock(TFile& file, int64_t position, int64_t end, std::vector<char>& buffer, int* blockSize)
{
  int64_t const left = end - position;
  *blockSize = int(std::min<int64_t>(left, kScanBlock));
  int const withLookAhead = int(std::min<int64_t>(left, kScanBlock + kLookAhead));
  buffer.resize(size_t(kScanBlock + kLookAhead));
  if (!ReadAt(file, position, buffer.data(), withLookAhead))
    return -1;
  return withLookAhead;
}

// The length of the ID3v2 tag the bytes begin with when it fits in the bytes left, else 0.
int Id3v2TagLength(char const* bytes, int count, int64_t left)
{
  if (count < 13)
    return 0;
  int length = 0;
  if (!ParseId3v2Header(bytes, &length, std::min<int64_t>(left, INT_MAX)) || length <= 0)
    return 0;
  return length;
}

struct TDecoderInfo
{
  int32_t channels = 0;
  int32_t sampleRate = 0;
  int32_t bitRate = 0;
  uint8_t flag = 0;
};

// The stream information of the decoder library over the bytes from the first frame on.
bool AskDecoder(char const* bytes, int count, TDecoderInfo& info)
{
  if (!BindMp3DecoderLibrary())
    return false;
  TMp3DecoderEntries const& library = g_mp3Decoder;
  void* const decoder = library.CreateMp3Decoder();
  if (!decoder)
    return false;
  bool const known = library.InitMp3Info(decoder, reinterpret_cast<uint8_t const*>(bytes), count) != 0;
  if (known)
    library.GetMp3Info(decoder, &info.channels, &info.sampleRate, &info.bitRate, &info.flag);
  // Ended whether or not it took the bytes, or every refused file would leave a decoder behind.
  library.EndMp3Decoder(decoder);
  return known;
}

// Kept byte ranges of a file, first and last inclusive; a range whose last lies below its first is
// empty.
struct TKeptRange
{
  int64_t first = 0;
  int64_t last = -1;
};

void CutFromLast(std::vector<TKeptRange>& ranges, int64_t start, int64_t end)
{
  TKeptRange const whole = ranges.back();
  TKeptRange const before{whole.first, std::min(whole.last, start - 1)};
  TKeptRange const after{std::max(whole.first, end + 1), whole.last};
  if (before.last >= before.first)
  {
    ranges.back() = before;
    if (after.last >= after.first)
      ranges.push_back(after);
  }
  else
    ranges.back() = after;
}

// The first frame header's position, with the ID3v2 tags before it cut out of the kept ranges; -1
// when the file holds none.
int64_t ScanForAudio(TFile& source, int64_t size, std::vector<TKeptRange>& kept)
{
  std::vector<char> buffer;
  int64_t position = 0;
  while (position < size)
  {
    int block = 0;
    int const count = ReadScanBlock(source, position, size, buffer, &block);
    if (count < 0)
      TExceptionThrower(false).SetAndThrow(Mp3UpdateFailedText());
    if (int const tag = Id3v2TagLength(buffer.data(), block, size - position))
    {
      CutFromLast(kept, position, position + tag - 1);
      position += tag;
      continue;
    }
    int const found = FindMpegFrameHeader(buffer.data(), count, block);
    if (found >= 0)
      return position + found;
    position += block;
  }
  return -1;
}
} // namespace

int FindMpegFrameHeader(char const* bytes, int size, int searchEnd)
{
  auto const* b = reinterpret_cast<unsigned char const*>(bytes);
  int const last = std::min(searchEnd, size - 3);
  for (int i = 0; i < last; ++i)
    if (IsFrameHeaderAt(b + i))
      return i;
  return -1;
}

bool ParseMpegFrameHeader(unsigned char const* bytes, TMpegFrameHeader& header)
{
  TInputMemoryBitStreamLR bits(bytes, 32);
  if (bits.GetBits(8) != 255 || bits.GetBits(3) != 7)
    return false;
  header = TMpegFrameHeader();
  if (bytes[1] & 0x08)
    header.version = 1;
  else
    header.version = (bytes[1] & 0x10) ? 2 : 25;
  int const layerBits = (bytes[1] >> 1) & 3;
  header.layer = layerBits == 3 ? 1 : layerBits == 2 ? 2 : 3;
  int const index = bytes[2] >> 4;
  header.bitRate =
      layerBits == 0 ? 0 : kBitRates[header.version == 1 ? 0 : 1][header.layer - 1][index] * 1000;
  int const rateIndex = (bytes[2] >> 2) & 3;
  if (rateIndex < 3)
  {
    header.sampleRate = kMpeg1Rates[rateIndex];
    if (header.version == 2)
      header.sampleRate /= 2;
    else if (header.version == 25)
      header.sampleRate /= 4;
  }
  header.mono = (bytes[3] & 0xC0) == 0xC0;
  return true;
}

void ReadMp3Tags(TAudioFile& file, TFile& source, int64_t start, int64_t size, QList<QByteArray>& tags,
                 int32_t* bitRate, uint8_t* clearedFlag, uint8_t* decoderByte, int64_t* firstFrameOffset,
                 bool askDecoder)
{
  if (clearedFlag)
    *clearedFlag = 0;
  if (decoderByte)
    *decoderByte = 0;
  tags.clear();
  try
  {
    int64_t const fileSize = source.GetSize();
    start = std::max<int64_t>(0, start);
    if (size <= 0)
      size = fileSize;
    // Never past the file, whatever the caller claims.
    int64_t const end = std::min(fileSize, start + std::max<int64_t>(0, size));
    if (size < 4 || end - start < 4)
      return;

    std::vector<char> buffer;
    int64_t position = start;
    int64_t header = -1;
    while (position < end)
    {
      int block = 0;
      int const count = ReadScanBlock(source, position, end, buffer, &block);
      if (count < 0)
        return;
      if (int const tag = Id3v2TagLength(buffer.data(), block, end - position))
      {
        QByteArray bytes(tag, Qt::Uninitialized);
        if (!ReadAt(source, position, bytes.data(), tag))
          return;
        tags.append(bytes);
        position += tag;
        continue;
      }
      int const found = FindMpegFrameHeader(buffer.data(), count, block);
      if (found >= 0)
      {
        header = position + found;
        break;
      }
      position += block;
    }
    if (header < 0)
      return;

    if (firstFrameOffset)
      *firstFrameOffset = header;
    unsigned char headerBytes[4];
    TMpegFrameHeader frame;
    if (!ReadAt(source, header, headerBytes, 4) || !ParseMpegFrameHeader(headerBytes, frame))
      return;
    int32_t channels = frame.mono ? 1 : 2;
    int32_t sampleRate = frame.sampleRate;
    int32_t rate = frame.bitRate;
    if (bitRate)
      *bitRate = rate;

    if (askDecoder)
    {
      int const count = int(std::min<int64_t>(end - header, kDecoderBlock));
      std::vector<char> bytes(size_t(std::max(count, 1)));
      TDecoderInfo info;
      if (ReadAt(source, header, bytes.data(), count) && AskDecoder(bytes.data(), count, info))
      {
        channels = info.channels == 1 ? 1 : 2;
        sampleRate = info.sampleRate;
        rate = info.bitRate;
        if (decoderByte)
          *decoderByte = info.flag;
        if (bitRate)
          *bitRate = rate;
      }
    }

    if (rate != 0 && sampleRate != 0)
    {
      static_cast<TSamplePattern&>(file) = TSamplePattern(EFormatFloat32, channels, true, sampleRate);
      file.SetDataOffset(0);
      file.SetLength(size);
      int const kind = frame.layer == 3 ? EFileTypeMpeg3 : EFileTypeMpeg2;
      file.SetFileTypeAndKind(kind, kind);
    }

    int64_t const trailer = end - kTrailerSize;
    QByteArray bytes(kTrailerSize, Qt::Uninitialized);
    // A record that begins before the first frame lies inside the tags before it, not behind the audio.
    if (trailer > 0 && trailer >= header && ReadAt(source, trailer, bytes.data(), kTrailerSize) &&
        bytes.startsWith("TAG"))
      tags.append(bytes);
  }
  catch (...)
  {
    // Whatever was found so far stands.
  }
}

QString Mp3UpdateFailedText()
{
  return QCoreApplication::translate(
      "QFile", "The MP3 file could not be updated. Maybe it is open in another application.");
}

bool UpdateMp3Tags(TFileName const& name, QByteArray const& metaDataBlock)
{
  QString const refusal = TFile::GetReplaceRefusal(name, true);
  if (!refusal.isEmpty())
  {
    TExceptionThrower(true).SetAndThrow(refusal, EACCES);
    return false;
  }
  TFileName temporary;
  try
  {
    TFile source(name, TFile::kReadOnly);
    int64_t const size = source.GetSize();
    if (size < 4)
      return false;
    std::vector<TKeptRange> kept{{0, size - 1}};
    int64_t const audio = ScanForAudio(source, size, kept);
    if (audio < 0)
      return false;
    char trailer[kTrailerSize];
    if (size - kTrailerSize >= audio && ReadAt(source, size - kTrailerSize, trailer, kTrailerSize) &&
        std::memcmp(trailer, "TAG", 3) == 0)
      CutFromLast(kept, size - kTrailerSize, size - 1);

    // Beside the file a link names, so the rename stays on its volume and the link stays a link.
    TFileName const folder = TFile::GetReplacedName(name).GetPath();
    TFile target;
    // Created exclusively under a fresh name beside the file, so the rename stays on its volume.
    target.Open(folder.IsEmpty() ? TFileName(u".") : folder, TFile::kTempName | TFile::kWriteOnly);
    temporary = target.GetName();
    QByteArray const id3v2 = GetId3Chunk(metaDataBlock);
    if (!id3v2.isEmpty())
      target.Write(id3v2.constData(), unsigned(id3v2.size()));
    for (TKeptRange const& range : kept)
      if (range.last >= range.first)
        target.Write(source, range.first, range.last - range.first + 1);
    QByteArray const id3v1 = GetId3v1Chunk(metaDataBlock);
    if (!id3v1.isEmpty())
      target.Write(id3v1.constData(), unsigned(id3v1.size()));
    target.FlushBuffers();
    int const fd = target.GetHandle();
    TFile::TakeOverAttributes(fd, name);
    if (::fsync(fd) != 0 && errno != EINVAL)
      TExceptionThrower(false).SetAndThrow(Mp3UpdateFailedText());
    target.Close();
    source.Close();
    // One rename replaces the file: until it happens the old file is whole.
    TFile::ReplaceWith(temporary, name, ECanThrow);
    temporary = TFileName();
    return true;
  }
  catch (...)
  {
    if (!temporary.IsEmpty())
      TFile::Delete(temporary, ENoException, TFile::EDeleteReadOnlyToo);
    TExceptionThrower(true).SetAndThrow(Mp3UpdateFailedText());
    return false;
  }
}
