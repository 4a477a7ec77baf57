/*
 * Reads and writes the chunk structure of RIFF and RF64 Wave files. For reading, ParseWaveChunks
 * resets the result, lets TWalker go through the chunks once, and then gathers descriptive chunks
 * into one meta-data block; failures leave as exceptions. For writing, BuildWaveHeader lays out
 * everything up to the first sample and records the positions of the size fields in a
 * TWaveHeaderLayout. FinishWaveHeader needs that same layout once the samples are written, to
 * patch the sizes and, where room was reserved, to turn the file into RF64.
 */
#include "source/audiofile/WaveFile.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/AudioFileOptions.h"
#include "source/audiofile/FilesBeingWritten.h"
#include "source/audiofile/SampleRateMenu.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using Riff::FourCC;

constexpr uint32_t kRiff = FourCC("RIFF");
constexpr uint32_t kRf64 = FourCC("RF64");
constexpr uint32_t kList = FourCC("LIST");
constexpr uint32_t kData = FourCC("data");
constexpr uint32_t kFmt = FourCC("fmt ");
constexpr uint32_t kFact = FourCC("fact");
constexpr uint32_t kDs64 = FourCC("ds64");
constexpr uint32_t kJunk = FourCC("JUNK");
constexpr uint32_t kPad = FourCC("PAD ");

// Chunks above this are never loaded.
constexpr uint32_t kLargestChunk = 104857600;
// The room of a "ds64" chunk without a table: RIFF size, data size, sample count, table length.
constexpr int kDs64Size = 28;

unsigned char const kGuidTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Marked noreturn because PcmLayout ends with a call of it instead of a return value.
[[noreturn]] void Refuse(QString const& text, unsigned code = 0)
{
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()), code);
}

uint32_t GuidCode(uint8_t const* record, int size)
{
  // Sub-format at 24; only the standard tail makes it one of ours.
  if (size < 40 || std::memcmp(record + 28, kGuidTail, 12) != 0)
    return 0xFFFFFFFF;
  return Riff::ReadU32(record + 24);
}

// One chunk header. For "RIFF", "RF64" and "LIST", dataOffset points at the list type, which the
// size counts as data.
struct THeader
{
  uint32_t id = 0;
  uint64_t size = 0;
  uint32_t listType = 0;
  int64_t dataOffset = 0;
};

// One pass over the chunks of one file. It keeps references only, so source, options, result and
// name must outlive it. At the start of each round of the loop in Run, m_position stands on a
// chunk header.
class TWalker
{
public:
  TWalker(IWaveByteSource& source, TWaveReadOptions const& options, TWaveReadInfo& info, QString const& name)
      : m_source(source), m_options(options), m_info(info), m_name(name)
  {
  }

  void Run();

private:
  // False at the end of the file.
  bool ReadHeader(THeader& header);
  void ReadFormat(uint8_t const* data, uint32_t size);
  void ReadSampler(Riff::Chunk const& chunk);
  void Warn()
  {
    // Counted even when no message is shown, so the caller can still tell that the header was odd.
    ++m_info.malformedHeaderWarnings;
    // A file still being written claims the length it is to have: no damage to tell of.
    if (!IsFileBeingWritten(m_name))
      ShowMalformedHeaderWarning();
  }
  // Both tests read the result itself. With metaDataOnly ParseWaveChunks does not reset these
  // fields, so they then tell what the caller's record already held.
  bool FormatKnown() const { return m_info.pattern.m_channelCount != 0; }
  // 0 can stand for "none", because sample data follows at least the file's own header.
  bool DataKnown() const { return m_info.dataOffset != 0; }

  IWaveByteSource& m_source;
  TWaveReadOptions const& m_options;
  TWaveReadInfo& m_info;
  QString const& m_name;
  int64_t m_position = 0;
  // From "ds64": the true sizes of the RF64 chunk and of its "data" chunk.
  uint64_t m_ds64RiffSize = 0;
  uint64_t m_ds64DataSize = 0;
  bool m_haveDs64 = false;
};

bool TWalker::ReadHeader(THeader& header)
{
  uint8_t bytes[8];
  int64_t got = m_source.ReadAt(m_position, bytes, 8);
  // An "OSQ " header is passed over with the 48 bytes after it, and the header behind it is read
  // in its place.
  if (got == 8 && Riff::ReadU32(bytes) == FourCC("OSQ "))
  {
    m_position += 8 + 48;
    got = m_source.ReadAt(m_position, bytes, 8);
  }
  if (got < 8)
    return false;
  m_position += 8;
  header.id = Riff::ReadU32(bytes);
  header.size = Riff::ReadU32(bytes + 4);
  // For "RIFF" and "LIST" the data starts with the list type.
  header.dataOffset = m_position;
  header.listType = 0;
  // The position moves past the list type, which for the file's own header leads to the first
  // chunk inside. For a "LIST" chunk Run sets the position anew and so skips the content.
  if (header.id == kRiff || header.id == kRf64 || header.id == kList)
  {
    uint8_t type[4] = {0, 0, 0, 0};
    m_source.ReadAt(m_position, type, 4);
    header.listType = Riff::ReadU32(type);
    m_position += 4;
  }
  return true;
}

// Checks each chunk in a fixed order: the id, the size against the file's declared end, then the
// handling by id. The size is judged before anything is loaded or divided by it.
void TWalker::Run()
{
  THeader top;
  if (!ReadHeader(top))
    Refuse(WaveNotWaveText(), 1);
  m_info.rf64 = top.id == kRf64;
  uint64_t parentSize = top.size;
  if (m_info.rf64)
  {
    // The "ds64" chunk comes first and gives the sizes that do not fit 32 bits.
    uint8_t ds64[8 + kDs64Size];
    // Read without moving m_position, so the loop meets the same chunk again and skips it with the
    // padding chunks.
    if (m_source.ReadAt(m_position, ds64, sizeof ds64) != int64_t(sizeof ds64) ||
        Riff::ReadU32(ds64) != kDs64 || Riff::ReadU32(ds64 + 4) < uint32_t(kDs64Size))
      Refuse(WaveWrongFormatText());
    m_haveDs64 = true;
    m_ds64RiffSize = Riff::ReadU64(ds64 + 8);
    m_ds64DataSize = Riff::ReadU64(ds64 + 16);
    if (top.size == 0xFFFFFFFF)
      parentSize = m_ds64RiffSize;
  }
  // The cap of 2^62 keeps the sum from overflowing when "ds64" gives a huge size. With a RIFF size
  // of 1036 the end is 8 + 1036 = 1044.
  int64_t const parentEnd = top.dataOffset + int64_t(std::min<uint64_t>(parentSize, uint64_t(1) << 62));

  THeader header;
  while (m_position < parentEnd && ReadHeader(header))
  {
    // 1. The id.
    if (!IsPrintableChunkId(header.id))
    {
      // Unreadable bytes after format and samples only end the walk, since the audio can be read
      // without them. Before that point they make the file unreadable.
      if (FormatKnown() && DataKnown())
        break;
      Refuse(WaveDamagedDataText());
    }
    uint64_t size = header.size;
    // In RF64 files 0xFFFFFFFF is a marker, and the true size stands in "ds64". Any other value is
    // taken as it is.
    if (m_haveDs64 && header.id == kData && size == 0xFFFFFFFF)
      size = m_ds64DataSize;
    // 2. The size against the parent.
    int64_t const chunkEnd = header.dataOffset + int64_t(std::min<uint64_t>(size, uint64_t(1) << 62));
    // One warning per chunk, whichever of its ends is wrong.
    bool warned = false;
    if (chunkEnd > parentEnd)
    {
      warned = true;
      if (m_options.strictSizes)
        throw TException();
      // Samples were found but no format, and the declared end is already passed, so there is
      // nothing to read them by.
      if (!FormatKnown() && DataKnown())
        Refuse(WaveDamagedDataText());
      if (FormatKnown() && DataKnown())
      {
        // Some writers store a RIFF size that is 8 too small. With 1028 stored instead of 1036,
        // the end is taken as 1036, and a last chunk ending at 1044 is still accepted with a
        // warning. Any other overrun ends the walk and keeps what was read.
        if (chunkEnd != parentEnd + 8)
          break;
        Warn();
      }
      else if (chunkEnd == parentEnd + 12 || header.id == kData)
        Warn();
      else
        Refuse(WaveDamagedDataText());
    }
    // Chunks start at even offsets: one of 5 bytes is followed by a pad byte, and the next begins
    // 6 bytes on. The test below stops a huge size from sending the walk backwards.
    int64_t const next = header.dataOffset + int64_t((size + 1) & ~uint64_t(1));
    if (next < header.dataOffset)
      Refuse(WaveDamagedDataText());

    // 3-4. By id.
    uint32_t const id = header.id;
    if (id == kPad || id == kJunk || id == FourCC("levl") || id == FourCC("DGDA") || id == kDs64)
    {
      m_position = next;
      continue;
    }
    // The order is noted for all chunks that get here, including those not kept in the list, such
    // as "fmt " and "data".
    if (id != kFact)
      m_info.chunks.m_order.append(ChunkOrderKey(id, header.listType));
    if (id == kData)
    {
      if (!m_options.metaDataOnly)
      {
        // The frame count needs the channel count and the sample size, so "fmt " must come before
        // "data". This also keeps the division below from dividing by 0.
        if (!FormatKnown())
          Refuse(WaveWrongFormatText());
        uint64_t present = size;
        int64_t const fileSize = m_source.GetSize();
        // Example: 1000 bytes declared at offset 44 in a file of 544 bytes leave 500 present,
        // which is 125 frames of 16-bit stereo.
        if (m_options.checkDataEnd && chunkEnd > fileSize)
        {
          present = uint64_t(std::max<int64_t>(0, fileSize - header.dataOffset));
          if (!warned)
            Warn();
        }
        uint64_t const bytesPerSample =
            uint64_t(std::max(1, WaveBytesPerSample(m_info.pattern.m_formatFlags)));
        uint64_t const frames = present / uint64_t(m_info.pattern.m_channelCount) / bytesPerSample;
        m_info.length = int64_t(frames);
        uint16_t const tag =
            m_info.formatRecord.size() >= 2 ? Riff::ReadU16(m_info.formatRecord.constData()) : 1;
        // For coded formats whose record the caller asked for, the length is in bytes, because
        // frames cannot be derived from the size. Otherwise the frames also serve as sample count,
        // unless an earlier "fact" gave one.
        if (m_options.wantFormatRecord && tag != 1 && tag != 3 && tag != 6 && tag != 7 && tag != 0xFFFE)
          m_info.length = int64_t(present);
        else if (m_info.sampleCount == 0)
          m_info.sampleCount = int64_t(frames);
        m_info.dataOffset = header.dataOffset;
        // The 32-bit size field sits directly before the data.
        m_info.dataSizePosition = header.dataOffset - 4;
      }
      m_position = next;
      continue;
    }
    if (id == kFact)
    {
      // A short "fact" says nothing.
      uint8_t value[4];
      if (size >= 4 && m_source.ReadAt(header.dataOffset, value, 4) == 4)
        m_info.sampleCount = int32_t(Riff::ReadU32(value));
      m_position = next;
      continue;
    }
    // A chunk above the limit is skipped and leaves only its key in the order. An empty one is
    // kept as an empty chunk, except for the three ids that are evaluated here instead of stored.
    if (size == 0 || size > kLargestChunk)
    {
      if (size == 0 && id != kFmt && id != FourCC("inst") && id != FourCC("smpl"))
        m_info.chunks.Append(new Riff::Chunk(id, 0, header.listType));
      m_position = next;
      continue;
    }
    // Only the position is noted in addition; the chunk is still loaded and kept like others.
    if (m_options.wantId3Position && (id == FourCC("id3 ") || id == FourCC("ID3 ") || id == FourCC("ID32")))
      m_info.id3Position = header.dataOffset;
    // Never more than the file holds: a chunk cut by the end of the file keeps what is there.
    int64_t const available = std::max<int64_t>(0, m_source.GetSize() - header.dataOffset);
    if (available == 0)
      Refuse(WaveDamagedDataText());
    auto chunk = std::make_unique<Riff::Chunk>(id, uint32_t(std::min<int64_t>(int64_t(size), available)),
                                               header.listType);
    uint8_t* data = chunk->AllocateData();
    // The pad byte of an odd chunk is read along with it, so the buffer must hold the size rounded
    // up to even. BuildHeaderBytes later writes this very byte back.
    int64_t const even = (int64_t(chunk->size) + 1) & ~int64_t(1);
    int64_t const got = m_source.ReadAt(header.dataOffset, data, std::min(even, available));
    if (got <= 0)
      Refuse(WaveDamagedDataText());
    // Sampler and format chunks are evaluated and then freed with the unique_ptr. The other chunks
    // pass into the ownership of the list.
    if (id == FourCC("inst") || id == FourCC("smpl"))
      ReadSampler(*chunk);
    else if (id == kFmt)
    {
      if (!m_options.metaDataOnly)
        ReadFormat(data, chunk->size);
    }
    else
      m_info.chunks.Append(chunk.release());
    m_position = next;
  }
}

// "inst" and "smpl" may come in either order, and each adds its fields to what the other left. The
// record is cloned and replaced, because the old one may be shared with other readers.
void TWalker::ReadSampler(Riff::Chunk const& chunk)
{
  uint8_t const* data = chunk.data;
  if (chunk.id == FourCC("inst"))
  {
    // Bytes 0 and 1, note and fine tuning, are not used here: both values are taken from "smpl".
    if (chunk.size < 7)
      return;
    auto settings = m_info.sampler ? m_info.sampler->Clone() : QSharedPointer<TSamplerSettings>::create();
    settings->gain = int8_t(data[2]);
    settings->lowNote = data[3];
    settings->highNote = data[4];
    settings->lowVelocity = data[5];
    settings->highVelocity = data[6];
    m_info.sampler = settings;
    return;
  }
  if (chunk.size < 36)
    return;
  auto settings = m_info.sampler ? m_info.sampler->Clone() : QSharedPointer<TSamplerSettings>::create();
  settings->unityNote = int8_t(data[12]);
  // The fraction divides a semitone into 2^32 parts, so 42949672 of them make one cent. The
  // threshold is 51 times that number: from 51 cents up the next note is taken with a negative
  // tuning. Note 60 with 75 cents becomes note 61 with -25.
  uint32_t const fraction = Riff::ReadU32(data + 16);
  settings->fineTune = int32_t(fraction / 42949672u);
  if (fraction >= 0x828F5BF8u)
  {
    settings->unityNote += 1;
    settings->fineTune -= 100;
  }
  // The declared count is not relied on: it is limited to the two loops the settings hold and to
  // the 24-byte records that fit. A chunk of 60 bytes that declares 3 loops gives (60 - 36) / 24 =
  // 1.
  int32_t const declared = int32_t(Riff::ReadU32(data + 28));
  int64_t const fitting = (int64_t(chunk.size) - 36) / 24;
  int const loops = int(std::min<int64_t>({int64_t(std::max(declared, 0)), 2, fitting}));
  for (int i = 0; i < loops; ++i)
  {
    uint8_t const* record = data + 36 + 24 * i;
    TSamplerLoop& loop = settings->loops[i];
    loop.playMode = 1;
    loop.start = Riff::ReadU32(record + 8);
    // The file stores the last frame of the loop, while the settings hold the one after it: 99
    // becomes 100.
    loop.end = uint32_t(Riff::ReadU32(record + 12) + 1u);
    // A play count of 0 loops for ever (-1); huge counts are cut to what the field holds.
    uint32_t const playCount = Riff::ReadU32(record + 20);
    loop.repeat = playCount == 0 ? -1 : int32_t(std::min<uint32_t>(playCount - 1, 0x7FFFFFFF));
  }
  m_info.sampler = settings;
}

// The bytes each sample occupies, by the block align. A block align that cannot hold the samples
// (none, less than a packed frame, or no whole number of bytes per channel) is a broken field: the
// samples are taken as packed, as other readers take them, and broken is set.
int32_t ContainerBytes(uint8_t const* r, uint16_t channels, int32_t packed, bool& broken)
{
  uint16_t const blockAlign = Riff::ReadU16(r + 12);
  // ReadFormat has refused 0 channels before this point, so the division is defined. For 16-bit
  // stereo a block align of 4 gives 2 bytes, while one of 3 sets broken and gives the packed 2.
  if (blockAlign == 0 || blockAlign % channels != 0 || blockAlign / channels < packed)
  {
    broken = true;
    return packed;
  }
  return blockAlign / channels;
}

// The bits of an extensible record's samples: wBitsPerSample is the container, wValidBitsPerSample
// (0: all of it) the depth, left-justified in it.
int32_t ValidBits(uint8_t const* r)
{
  int32_t const container = Riff::ReadU16(r + 14);
  int32_t const valid = Riff::ReadU16(r + 18);
  // Only whole-byte containers that can hold the depth pass. A container of 32 with 24 valid bits
  // gives 24, and with 0 valid bits it gives 32.
  if (valid > container || container % 8 != 0)
    Refuse(WaveDamagedDataText());
  return valid == 0 ? container : valid;
}

// A container larger than the samples is laid out only for 24 bits in 4 bytes; any other is refused
// rather than read as packed samples.
int32_t PcmLayout(uint8_t const* r, uint16_t tag, uint16_t channels, bool& broken)
{
  int32_t const bits = Riff::ReadU16(r + 14);
  int32_t const depth = tag == 0xFFFE ? ValidBits(r) : bits;
  int32_t const packed = (depth + 7) / 8;
  // For an extensible record the fallback is the declared container, not the packed depth. With 24
  // valid bits in 32 and a stereo block align of 8, depth is 24, packed is 3 and container is 4.
  int32_t const container = ContainerBytes(r, channels, tag == 0xFFFE ? bits / 8 : packed, broken);
  if (depth > 32 || (tag == 0xFFFE && container * 8 != bits))
    Refuse(WaveDamagedDataText());
  if (container == packed)
    return WaveFlagsFromBits(depth);
  // 24 bits in 4-byte containers, as recorders write them: the top three bytes hold the sample.
  if (container == 4 && depth > 16)
    return EFormatInt24In32Left;
  Refuse(WaveDamagedDataText());
}

int32_t FloatLayout(uint8_t const* r, uint16_t tag, uint16_t channels, bool& broken)
{
  int32_t const bits = Riff::ReadU16(r + 14);
  // Called only for its checks, which refuse impossible valid bits; the depth of a float is its
  // container.
  if (tag == 0xFFFE)
    ValidBits(r);
  if ((bits != 32 && bits != 64) || ContainerBytes(r, channels, bits / 8, broken) != bits / 8)
    Refuse(WaveDamagedDataText());
  // The negative sign asks for a floating-point format.
  return WaveFlagsFromBits(-bits);
}

void TWalker::ReadFormat(uint8_t const* data, uint32_t size)
{
  if (size < 16)
    Refuse(WaveDamagedDataText());
  QByteArray record(reinterpret_cast<char const*>(data), int(size));
  // A plain 16-byte record has no field for the extension size. The zeros let it be read as 0.
  if (record.size() < 18)
    record.append(QByteArray(18 - record.size(), '\0'));
  auto const* r = reinterpret_cast<uint8_t const*>(record.constData());
  uint16_t const tag = Riff::ReadU16(r);
  if (tag == 0xFFFE && size < 40)
    Refuse(WaveDamagedDataText());
  if (m_options.checkFormat && !IsSupportedWaveFormat(record))
    Refuse(WaveUnsupportedFormatText());
  uint16_t const channels = Riff::ReadU16(r + 2);
  // Our own multichannel files must reopen; the documents decide what they show.
  if (channels < 1 || channels > 64)
    Refuse(UnrecognizedFormatText(m_name));
  uint32_t const rate = Riff::ReadU32(r + 4);
  if (rate == 0 || rate > uint32_t(kLargestSampleRate))
    Refuse(WaveDamagedDataText());
  TSamplePattern& pattern = m_info.pattern;
  // From here on FormatKnown is true, which lets "data" be evaluated.
  pattern.SetNumChannels(channels, -1, 0);
  pattern.SetSampleRate(int32_t(rate));
  int32_t const bits = Riff::ReadU16(r + 14);
  uint32_t const sub = tag == 0xFFFE ? GuidCode(r, record.size()) : 0;

  int32_t flags = 0;
  int32_t kind = 3;
  bool broken = false;
  // The coded tags are matched before the test for 0 bits, since compressed formats often store no
  // sample width. The order of this chain therefore matters.
  if (tag == 0x0002)
    flags = 0x8105, kind = 18;
  else if (tag == 0x0006)
    flags = 0x2180, kind = 17;
  else if (tag == 0x0007)
    flags = 0x2140, kind = 15;
  else if (tag == 0x0017)
    flags = 0x8105, kind = 20;
  else if (tag == 0x0050)
  {
    // The layer lies behind the 18 common bytes, so a shorter record counts as layer 0 and is
    // refused. Value 4 leads to the same kind as tag 0x0055.
    uint16_t const layer = size >= 20 ? Riff::ReadU16(r + 18) : 0;
    if (layer == 1 || layer == 2)
      flags = 0x8105, kind = 7;
    else if (layer == 4)
      flags = 0x8105, kind = 8;
    else
      Refuse(UnrecognizedFormatText(m_name));
  }
  else if (tag == 0x0055)
    flags = 0x8105, kind = 8;
  else if (tag == 0x1610)
    flags = 0x8105, kind = 27;
  else if (tag == 0xFFFE && sub == 7)
    flags = 0x2140, kind = 15;
  else if (tag == 0xFFFE && sub == 6)
    flags = 0x2180, kind = 17;
  else if (tag == 0xFFFE && sub == 2)
    flags = 0x8105, kind = 18;
  else if (bits == 0)
    Refuse(UnrecognizedFormatText(m_name));
  else if (tag == 0x0001 || (tag == 0xFFFE && sub == 1))
  {
    // Samples narrower than a byte are no layout the program reads: refused at once, before a block
    // align that cannot hold them either is warned about.
    if ((tag == 0xFFFE ? ValidBits(r) : bits) < 8)
      Refuse(UnrecognizedFormatText(m_name));
    flags = PcmLayout(r, tag, channels, broken);
  }
  else if (tag == 0x0003 || (tag == 0xFFFE && sub == 3))
    flags = FloatLayout(r, tag, channels, broken);
  else
    flags = WaveFlagsFromBits(-bits);
  // A-law and mu-law samples take one byte each, so a wider container cannot be read as such.
  if ((flags == EFormatALaw8 || flags == EFormatMuLaw8) && ContainerBytes(r, channels, 1, broken) != 1)
    Refuse(WaveDamagedDataText());
  // The warning waits until the layout is accepted, so a refused file does not bring up two
  // messages.
  if (broken)
    Warn();
  pattern.m_formatFlags = flags;
  pattern.NormalizeBitFormat();
  m_info.kind = kind;
  if (m_options.wantFormatRecord)
    m_info.formatRecord = record;
  else
    m_info.formatRecord = record.left(2); // the tag, for the length rule of "data"
}

// Moves or copies descriptive chunks into one block of bytes, in file order. Moved chunks leave
// the list; "cart" and the ID3 chunks stay in it as well and so exist in both places.
void BuildMetaDataBlock(TWaveReadInfo& info)
{
  QByteArray block;
  for (Riff::Chunk* chunk = info.chunks.GetHead(); chunk;)
  {
    // Fetched before the chunk may be deleted, as its link is gone afterwards.
    Riff::Chunk* const next = TMetaDataChunkList::GetNext(chunk);
    uint32_t const id = chunk->id;
    // The data of a loaded "LIST" starts with its 4-byte type, so at least 5 bytes are needed for
    // any content.
    bool const info_ =
        id == kList && chunk->size >= 5 && chunk->data && Riff::ReadU32(chunk->data) == FourCC("INFO");
    bool const moved = info_ || id == FourCC("bext") || id == FourCC("MD5 ") || id == FourCC("iXML") ||
                       id == FourCC("axml") || id == FourCC("aXML");
    bool const copied =
        id == FourCC("cart") || id == FourCC("id3 ") || id == FourCC("ID3 ") || id == FourCC("ID32");
    if (moved || copied)
      block.append(ChunkToBytes(chunk));
    if (moved)
      info.chunks.Delete(chunk);
    chunk = next;
  }
  info.metaDataBlock = block;
}
} // namespace

// Gives fewer bytes than asked for at the end of the memory and 0 outside it; the walker takes a
// short header as the end of the file.
int64_t TMemoryWaveSource::ReadAt(int64_t pos, void* dst, int64_t n)
{
  if (pos < 0 || pos >= m_size || n <= 0)
    return 0;
  int64_t const count = std::min(n, m_size - pos);
  std::memcpy(dst, m_data + pos, size_t(count));
  return count;
}

QString WaveNotWaveText()
{
  return AudioFileText(
      "This seems to be a RIFF file, but not a WAVE file. It does not contain any audio data.");
}

QString WaveWrongFormatText()
{
  return AudioFileText(
      "There seems to be something wrong with the format of this WAVE file. It can not be opened. "
      "Most probably, the application that created this file is responsible. For security "
      "reasons, $APP_NAME$ will not open a file that is not perfectly formatted.");
}

QString WaveDamagedDataText()
{
  return AudioFileText(
      "This Audio File seems to contain corrupted or damaged data. It can not be opened. Most "
      "probably, the application that created this file is responsible. For security reasons, "
      "$APP_NAME$ will not open a file that is not perfectly formatted.");
}

QString WaveUnsupportedFormatText()
{
  return AudioFileText("This file format cannot be opened by $APP_NAME$.");
}

QString WaveMalformedHeaderText()
{
  return AudioFileText(
      "This file has an invalid setting in its header. The application that created this file is "
      "probably responsible for this. $APP_NAME$ will try to open the file anyway.");
}

void ShowMalformedHeaderWarning()
{
  TAudioFileHost const& host = GetAudioFileHost();
  // Stays silent when the option is off or the host has set no message function.
  if (g_audioFileOptions.WarnOnMalformedHeader && host.exclamation)
    host.exclamation(WaveMalformedHeaderText(), "RiffError");
}

QString UnrecognizedFormatText(QString const& fileName)
{
  return AudioFileText(
             "This audio format is not recognized by $APP_NAME$. The file can not be opened.\n\n(%1)")
      .arg(fileName);
}

QString WaveFileTooLargeText()
{
  return AudioFileText(
      "The file has become too large: it is not possible to write files larger than 4 Gigabytes!");
}

void ParseWaveChunks(IWaveByteSource& source, TWaveReadOptions const& options, TWaveReadInfo& info,
                     QString const& fileName)
{
  info.sampler.reset();
  info.id3Position = -1;
  info.formatRecord.clear();
  info.chunks.DeleteAll();
  info.chunks.m_fileType = 3;
  info.malformedHeaderWarnings = 0;
  // With metaDataOnly the caller's format, length and data position remain, so the meta-data of an
  // opened file can be read again into the same record.
  if (!options.metaDataOnly)
  {
    info.pattern.m_channelCount = 0;
    info.pattern.m_channelMask = 0;
    info.dataOffset = 0;
    info.fileType = 3;
    info.kind = 3;
  }
  try
  {
    TWalker(source, options, info, fileName).Run();
    BuildMetaDataBlock(info);
  }
  catch (...)
  {
    // Drops the chunks and sampler settings collected so far, so a failed read does not pass them
    // off as those of a whole file.
    info.chunks.DeleteAll();
    info.sampler.reset();
    throw;
  }
  // Until here the record held the tag for the length rule of "data", even though the caller did
  // not ask for it.
  if (!options.wantFormatRecord)
    info.formatRecord.clear();
  // The walk also ends normally when a chunk is absent, so a file without "fmt " or "data" is
  // found out only here.
  if (!options.metaDataOnly && (info.pattern.m_channelCount == 0 || info.dataOffset == 0))
  {
    info.chunks.DeleteAll();
    info.sampler.reset();
    Refuse(WaveWrongFormatText());
  }
}

TFileWaveSource::TFileWaveSource(TFile& file) : m_file(file), m_size(file.GetSize()) {}

int64_t TFileWaveSource::ReadAt(int64_t pos, void* dst, int64_t n)
{
  if (pos < 0 || pos >= m_size || n <= 0)
    return 0;
  n = std::min(n, m_size - pos);
  // Seeks before every read, so the calls do not depend on each other's position. Errors come back
  // as 0 bytes, not as exceptions; the size is the one found on construction.
  if (m_file.Seek(pos, TFile::ESeekBegin, ENoException) != pos)
    return 0;
  int got = -1;
  m_file.ReadData(dst, int(std::min<int64_t>(n, std::numeric_limits<int>::max())), ENoException, &got);
  return std::max(got, 0);
}

void ReadWaveInfo(TFileName const& name, TWaveReadOptions const& options, TWaveReadInfo& info)
{
  TFile file(name, TFile::kReadOnly);
  file.SetCacheUnitSize(16384);
  TFileWaveSource source(file);
  ParseWaveChunks(source, options, info, name.qString());
}

// The bits reported are those of the container: an extensible record of 24 valid bits in 32 gives
// 32. They stay 0 for a refused record.
bool IsSupportedWaveFormat(QByteArray const& formatRecord, int32_t* bitsOut)
{
  if (bitsOut)
    *bitsOut = 0;
  if (formatRecord.size() < 16)
    return false;
  auto const* r = reinterpret_cast<uint8_t const*>(formatRecord.constData());
  uint16_t const tag = Riff::ReadU16(r);
  int32_t const bits = Riff::ReadU16(r + 14);
  // 32-bit integer and 64-bit float are written here, so they are read in place too.
  bool const pcmBits = bits == 8 || bits == 16 || bits == 20 || bits == 24 || bits == 32;
  bool const floatBits = bits == 32 || bits == 64;
  bool ok = false;
  if (tag == 1)
    ok = pcmBits;
  else if (tag == 3)
    ok = floatBits;
  else if (tag == 6 || tag == 7)
    ok = bits == 8;
  else if (tag == 0xFFFE)
  {
    uint32_t const sub = GuidCode(r, formatRecord.size());
    ok = (sub == 1 && pcmBits) || (sub == 3 && floatBits) || sub == 6 || sub == 7;
  }
  if (ok && bitsOut)
    *bitsOut = bits;
  return ok;
}

QByteArray CopyWaveFormatEx(QByteArray const& formatRecord)
{
  if (formatRecord.size() < 18)
    return formatRecord.isEmpty() ? QByteArray() : formatRecord + QByteArray(18 - formatRecord.size(), '\0');
  // Bytes beyond the declared extension are dropped: a 50-byte record that declares 22 is cut to
  // 40. A declaration larger than the record keeps all of it.
  int const extension = Riff::ReadU16(formatRecord.constData() + 16);
  return formatRecord.left(std::min(formatRecord.size(), 18 + extension));
}

int32_t WaveBitsFromFlags(int32_t flags)
{
  return BitsFromFormatFlags(flags);
}

int32_t WaveBytesPerSample(int32_t flags)
{
  // 24 bits in a 4-byte container count as 4 here, while 20 packed bits give (20 + 7) / 8 = 3. The
  // special value is ruled out before its bits are tested as flags.
  if (flags != EFormatNoResolution && (flags & EFormatContainer4))
    return 4;
  return (BitsFromFormatFlags(flags) + 7) / 8;
}

int32_t WaveFlagsFromBits(int32_t bits)
{
  return MakeBitFormatFlags(bits, EFormatLittleEndian);
}

namespace
{
// Each bit names one speaker, and the number of bits equals the number of channels: 0x3F is front
// left, right and centre, low frequency, back left and right. 0 assigns no positions.
uint32_t ChannelMaskFor(int channels)
{
  switch (channels)
  {
  case 1:
    return 0x4;
  case 2:
    return 0x3;
  case 3:
    return 0x7;
  case 4:
    return 0x33;
  case 5:
    return 0x37;
  case 6:
    return 0x3F;
  case 8:
    return 0xFF;
  default:
    return 0;
  }
}

QByteArray MakeFormatRecord(TSamplePattern const& pattern, bool plainFormatOnly)
{
  int32_t const flags = pattern.m_formatFlags;
  bool const isFloat = (flags & 0x10) != 0;
  bool const isALaw = flags == 0x2180;
  bool const isMuLaw = flags == 0x2140;
  int32_t const bytesPerSample = WaveBytesPerSample(flags);
  int32_t const bits = WaveBitsFromFlags(flags);
  // Samples narrower than their container need the valid bits of the extensible form, whatever the
  // channel count: plain PCM declares no padding.
  bool const padded = !isFloat && bits != 8 * bytesPerSample && bits > 8;
  bool const extensible = (pattern.m_channelCount > 2 && !plainFormatOnly) || padded;
  // For 16-bit stereo at 44100 this is the 16-byte form with 176400 bytes per second and a block
  // align of 4.
  int const size = extensible ? 40 : (isFloat || isALaw || isMuLaw) ? 18 : 16;
  uint8_t r[40] = {};
  uint16_t const code = isFloat ? 3 : isMuLaw ? 7 : isALaw ? 6 : 1;
  Riff::WriteU16(r, extensible ? 0xFFFE : code);
  Riff::WriteU16(r + 2, uint16_t(pattern.m_channelCount));
  Riff::WriteU32(r + 4, uint32_t(pattern.m_sampleRate));
  Riff::WriteU32(r + 8, uint32_t(bytesPerSample) * uint32_t(pattern.m_sampleRate) *
                            uint32_t(pattern.m_channelCount));
  Riff::WriteU16(r + 12, uint16_t(bytesPerSample * pattern.m_channelCount));
  Riff::WriteU16(r + 14, uint16_t(extensible ? 8 * bytesPerSample : bits));
  if (size >= 18)
    Riff::WriteU16(r + 16, uint16_t(size - 18));
  if (extensible)
  {
    // Valid bits 0 makes other readers refuse the file.
    Riff::WriteU16(r + 18, uint16_t(bits));
    Riff::WriteU32(r + 20, ChannelMaskFor(pattern.m_channelCount));
    Riff::WriteU32(r + 24, code);
    std::memcpy(r + 28, kGuidTail, 12);
  }
  return QByteArray(reinterpret_cast<char const*>(r), size);
}

// Tag (or the extensible form's sub-format), channels, rate, block align, container and valid bits.
std::array<uint32_t, 6> SampleFormatOf(QByteArray const& record)
{
  // The record must have at least 16 bytes; WaveFormatRecordFits checks that. Plain and extensible
  // records of the same samples give equal arrays, so they can be compared by value.
  auto const* r = reinterpret_cast<uint8_t const*>(record.constData());
  uint32_t code = Riff::ReadU16(r);
  uint32_t const container = Riff::ReadU16(r + 14);
  uint32_t valid = container;
  if (code == 0xFFFE)
  {
    // An extension that is too short gives code 0, which WaveFormatRecordFits refuses.
    code = record.size() >= 40 && Riff::ReadU16(r + 16) >= 22 ? Riff::ReadU16(r + 24) : 0;
    if (code && Riff::ReadU16(r + 18))
      valid = Riff::ReadU16(r + 18);
  }
  return {code, Riff::ReadU16(r + 2), Riff::ReadU32(r + 4), Riff::ReadU16(r + 12), container, valid};
}
void AppendChunk(QByteArray& header, uint32_t id, QByteArray const& data)
{
  Riff::AppendU32(header, id);
  // An odd chunk keeps its odd size; the pad byte follows it, uncounted, as RIFF readers expect.
  Riff::AppendU32(header, uint32_t(data.size()));
  header.append(data);
  if (data.size() & 1)
    header.append('\0');
}

void WriteAt(TFile& file, int64_t pos, void const* data, unsigned n)
{
  file.Seek(pos, TFile::ESeekBegin, ECanThrow);
  file.Write(data, n);
}

void WriteU32At(TFile& file, int64_t pos, uint32_t value)
{
  uint8_t bytes[4];
  Riff::WriteU32(bytes, value);
  WriteAt(file, pos, bytes, 4);
}
} // namespace

// Tells whether a given record describes the very samples that the pattern would write. Only the
// six values are compared, so a different channel mask or record size does not matter.
bool WaveFormatRecordFits(QByteArray const& formatRecord, TSamplePattern const& pattern)
{
  if (formatRecord.size() < 16)
    return false;
  std::array<uint32_t, 6> const read = SampleFormatOf(formatRecord);
  if (read[0] != 1 && read[0] != 3 && read[0] != 6 && read[0] != 7)
    return false;
  return read == SampleFormatOf(MakeFormatRecord(pattern, false));
}

namespace
{
QByteArray BuildHeaderBytes(TMetaDataChunkList const& chunks, TSamplePattern const& pattern, int64_t frames,
                            TWaveHeaderOptions const& options, bool rf64, TWaveHeaderLayout& layout)
{
  // Cleared first because BuildWaveHeader may call this twice with the same layout, and a position
  // left at 0 means that the field is not there.
  layout = TWaveHeaderLayout();
  int32_t const bytesPerSample = std::max(1, WaveBytesPerSample(pattern.m_formatFlags));
  int32_t const channels = std::max(1, pattern.m_channelCount);
  layout.blockAlign = bytesPerSample * channels;
  uint64_t const dataSize = uint64_t(std::max<int64_t>(frames, 0)) * uint64_t(layout.blockAlign);
  layout.rf64 = rf64;

  QByteArray header;
  header.reserve(16384);
  header.append(layout.rf64 ? "RF64" : "RIFF", 4);
  Riff::AppendU32(header, 0);
  header.append("WAVE", 4);
  // With an unknown length, a "JUNK" chunk of the same size holds the place. FinishWaveHeader can
  // then make it "ds64" without moving samples. It must come first, because the reader looks for
  // "ds64" right after "WAVE".
  if (layout.rf64 || (options.riff64 && options.lengthUnknown))
  {
    Riff::AppendU32(header, layout.rf64 ? kDs64 : kJunk);
    Riff::AppendU32(header, kDs64Size);
    layout.ds64Position = header.size();
    header.append(QByteArray(kDs64Size, '\0'));
  }
  QByteArray const format = options.formatRecord.isEmpty()
                                ? MakeFormatRecord(pattern, options.plainFormatOnly)
                                : CopyWaveFormatEx(options.formatRecord);
  AppendChunk(header, kFmt, format);
  if (options.wantFact)
  {
    Riff::AppendU32(header, kFact);
    Riff::AppendU32(header, 4);
    layout.factPosition = header.size();
    Riff::AppendU32(header, uint32_t(std::min<int64_t>(std::max<int64_t>(frames, 0), 0xFFFFFFFF)));
  }
  for (Riff::Chunk const* chunk : chunks)
  {
    QByteArray data = chunk->DataBytes();
    // Puts the list type in front when the chunk's data does not start with it; chunks loaded by
    // TWalker already contain it.
    if (chunk->id == kList && chunk->listType &&
        (data.size() < 4 || Riff::ReadU32(data.constData()) != chunk->listType))
    {
      QByteArray typed;
      Riff::AppendU32(typed, chunk->listType);
      data.prepend(typed);
    }
    AppendChunk(header, chunk->id, data);
    // Restores the pad byte read from the source file in place of the zero. This applies only when
    // the data is the chunk's own, without a type put in front.
    if ((data.size() & 1) && chunk->data && data.size() == int(chunk->size))
      header[header.size() - 1] = char(chunk->data[chunk->size]);
  }

  // Pads so that the samples start at a multiple of 4096. An odd sample size or channel count
  // multiplies the unit: 24-bit stereo gives 12288, a multiple of the 3 bytes as well.
  int64_t unit = g_audioFileOptions.PadAudioFiles && options.paddingAllowed ? 4096 : 0;
  if (bytesPerSample == 1)
    unit = 0;
  if (unit)
  {
    if (bytesPerSample & 1)
      unit *= bytesPerSample;
    if (channels & 1)
      unit *= channels;
    int64_t const p = header.size();
    if ((p + 8) % unit != 0)
    {
      // The 16 bytes are the headers of "PAD " and "data". At p = 36 with a unit of 4096, x is
      // 4044, and the samples start at 36 + 8 + 4044 + 8 = 4096.
      int64_t x = (unit - (p + 16) % unit) % unit;
      Riff::AppendU32(header, kPad);
      Riff::AppendU32(header, uint32_t(x));
      header.append(QByteArray(int(x), '\0'));
    }
  }
  Riff::AppendU32(header, kData);
  layout.dataSizePosition = header.size();
  Riff::AppendU32(header, layout.rf64 ? 0xFFFFFFFF : uint32_t(std::min<uint64_t>(dataSize, 0xFFFFFFFF)));
  layout.dataOffset = header.size();
  layout.endOfData = layout.dataOffset + int64_t((dataSize + 1) & ~uint64_t(1));

  // The RIFF size leaves out the 8 bytes of the id and of the size field itself.
  uint64_t const riffSize = uint64_t(layout.endOfData) - 8;
  // The pointer is taken after the last append, since appending may move the buffer.
  auto* h = reinterpret_cast<uint8_t*>(header.data());
  if (layout.rf64)
  {
    Riff::WriteU32(h + 4, 0xFFFFFFFF);
    Riff::WriteU64(h + layout.ds64Position, riffSize);
    Riff::WriteU64(h + layout.ds64Position + 8, dataSize);
    Riff::WriteU64(h + layout.ds64Position + 16, uint64_t(std::max<int64_t>(frames, 0)));
  }
  else
    Riff::WriteU32(h + 4, uint32_t(std::min<uint64_t>(riffSize, 0xFFFFFFFF)));
  return header;
}
} // namespace

QByteArray BuildWaveHeader(TMetaDataChunkList& headerChunks, TSamplePattern const& pattern, int64_t frames,
                           TWaveHeaderOptions const& options, TWaveHeaderLayout& layout)
{
  TMetaDataChunkList chunks;
  // The caller's list gives up its chunks, so they cannot be used for a second header.
  chunks.TakeAllFrom(headerChunks);
  QByteArray header = BuildHeaderBytes(chunks, pattern, frames, options, false, layout);
  // A known length of 4 GiB or more needs RF64 from the start.
  if (options.riff64 && uint64_t(layout.endOfData) > 0xFFFFFFFFull)
    header = BuildHeaderBytes(chunks, pattern, frames, options, true, layout);
  return header;
}

void WriteWaveHeader(TFileName const& name, TMetaDataChunkList& headerChunks, TSamplePattern const& pattern,
                     int64_t frames, TWaveHeaderOptions const& options, TWaveHeaderLayout& layout)
{
  QByteArray const header = BuildWaveHeader(headerChunks, pattern, frames, options, layout);
  TFile file(name, TFile::kCreate | TFile::kReadWrite);
  try
  {
    file.Write(header.constData(), unsigned(header.size()));
    file.Close();
  }
  catch (...)
  {
    // Removes the partly written file. An error from closing is swallowed so that the caller gets
    // the message below; failing to open the file is outside this block and keeps its own
    // exception.
    file.SetDeleteOnClose();
    try
    {
      file.Close();
    }
    catch (...)
    {
    }
    Refuse(
        AudioFileText("An error occurred! A data chunk could not be created when saving to disk! Try saving "
                      "to another drive or partition."),
        262);
  }
}

bool FinishWaveHeader(TFile& file, TWaveHeaderLayout const& layout, uint64_t dataSize, int64_t factLength,
                      QByteArray const& trailingChunks, bool riff64)
{
  // The sample data still in the cache must be on its way out before the size is read and the
  // fields are patched.
  file.WaitEndOfCacheWriting();
  int64_t const dataEnd = layout.dataOffset + int64_t(dataSize);
  int64_t const paddedEnd = dataEnd + int64_t(dataSize & 1);
  uint64_t const withTrailing = uint64_t(paddedEnd) + uint64_t(trailingChunks.size());
  // RF64 needs the place reserved in front; position 0 means that the header was built without it.
  bool const canBe64 = riff64 && layout.ds64Position > 0;
  bool const fits32 = withTrailing <= 0xFFFFFFFFull && dataSize <= 0xFFFFFFFFull;
  bool const dataFits32 = uint64_t(paddedEnd) <= 0xFFFFFFFFull && dataSize <= 0xFFFFFFFFull;
  bool ok = true;

  // Readers lose what follows odd data without its pad byte.
  if (dataSize & 1)
  {
    char const zero = 0;
    WriteAt(file, dataEnd, &zero, 1);
  }
  int64_t end = paddedEnd;
  // Chunks that would push a plain RIFF file over the limit are left out, which makes the call
  // fail while the samples stay readable.
  if (!trailingChunks.isEmpty() && (fits32 || canBe64))
  {
    WriteAt(file, paddedEnd, trailingChunks.constData(), unsigned(trailingChunks.size()));
    end += trailingChunks.size();
  }
  else if (!trailingChunks.isEmpty())
    ok = false;
  // Cuts off what an earlier, longer state of the file left behind the new end.
  if (file.GetSize() > end)
    file.SetSize(end);

  // RF64 is used only when the sizes demand it. A file that stayed small keeps its "JUNK" chunk,
  // and one begun as RF64 remains so.
  bool const as64 = !(fits32 || (!ok && dataFits32)) && canBe64;
  if (as64 || layout.rf64)
  {
    uint8_t ds64[8 + kDs64Size];
    Riff::WriteU32(ds64, kDs64);
    Riff::WriteU32(ds64 + 4, kDs64Size);
    Riff::WriteU64(ds64 + 8, uint64_t(end) - 8);
    Riff::WriteU64(ds64 + 16, dataSize);
    uint64_t const frames = layout.blockAlign > 0 ? dataSize / uint64_t(layout.blockAlign) : 0;
    Riff::WriteU64(ds64 + 24, factLength > 0 ? uint64_t(factLength) : frames);
    Riff::WriteU32(ds64 + 32, 0);
    WriteAt(file, 0, "RF64", 4);
    WriteU32At(file, 4, 0xFFFFFFFF);
    // Starts 8 bytes before the reserved content, so the id and size of the "JUNK" chunk are
    // overwritten too.
    WriteAt(file, layout.ds64Position - 8, ds64, sizeof ds64);
    WriteU32At(file, layout.dataSizePosition, 0xFFFFFFFF);
    if (layout.factPosition > 0)
      WriteU32At(file, layout.factPosition, uint32_t(std::min<uint64_t>(frames, 0xFFFFFFFF)));
  }
  else
  {
    // The sizes are capped at the largest 32-bit value, and the call fails after the header has
    // been written.
    if (uint64_t(end) > 0xFFFFFFFFull || dataSize > 0xFFFFFFFFull)
      ok = false;
    WriteU32At(file, 4, uint32_t(std::min<uint64_t>(uint64_t(end) - 8, 0xFFFFFFFF)));
    WriteU32At(file, layout.dataSizePosition, uint32_t(std::min<uint64_t>(dataSize, 0xFFFFFFFF)));
    if (factLength > 0 && layout.factPosition > 0)
      WriteU32At(file, layout.factPosition, uint32_t(std::min<int64_t>(factLength, 0xFFFFFFFF)));
  }
  file.FlushBuffers();
  // The failure is raised last, when the fields are patched and flushed, so the header on disk is
  // complete by then.
  if (!ok)
    TExceptionThrower(true).SetAndThrow(WaveFileTooLargeText());
  return ok;
}

QList<QByteArray> BuildSamplerChunks(TSamplerSettings const& settings, int32_t sampleRate)
{
  int32_t note = settings.unityNote;
  int32_t fine = settings.fineTune;
  // The file knows only upward fractions of a semitone, so note 61 with -25 is written as note 60
  // with 75 cents. ReadSampler turns this back.
  if (fine < 0)
  {
    note = std::max(0, note - 1);
    fine += 100;
  }
  QByteArray smpl;
  int count = 0;
  for (TSamplerLoop const& loop : settings.loops)
    count += loop.start >= 0 ? 1 : 0;
  Riff::AppendU32(smpl, 0);
  Riff::AppendU32(smpl, 0);
  // The sample period in whole nanoseconds: 22675 at 44100 Hz. A rate of 0 is replaced, since it
  // would divide by 0.
  Riff::AppendU32(smpl, uint32_t(int32_t(1000000000) / (sampleRate ? sampleRate : 44100)));
  Riff::AppendU32(smpl, uint32_t(note));
  Riff::AppendU32(smpl, uint32_t(fine) * 42949672u);
  Riff::AppendU32(smpl, 0);
  Riff::AppendU32(smpl, 0);
  Riff::AppendU32(smpl, uint32_t(count));
  Riff::AppendU32(smpl, 0);
  for (TSamplerLoop const& loop : settings.loops)
  {
    // Absent loops are left out here as in the count above; the two must agree, because readers
    // derive the number of records from that count.
    if (loop.start < 0)
      continue;
    Riff::AppendU32(smpl, 0);
    Riff::AppendU32(smpl, 0);
    Riff::AppendU32(smpl, uint32_t(loop.start));
    // Back to the last frame inside the loop: an end of 100 is written as 99.
    Riff::AppendU32(smpl, uint32_t(loop.end - 1));
    Riff::AppendU32(smpl, 0);
    // An endless loop, held as -1, is written as 0.
    Riff::AppendU32(smpl, uint32_t(std::max(loop.repeat, 0)));
  }
  char const inst[7] = {char(note),
                        char(fine),
                        char(settings.gain),
                        char(settings.lowNote),
                        char(settings.highNote),
                        char(settings.lowVelocity),
                        char(settings.highVelocity)};
  return {ChunkBytes(FourCC("smpl"), smpl), ChunkBytes(FourCC("inst"), QByteArray(inst, 7))};
}
