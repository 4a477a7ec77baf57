/*
 * Reads and writes the headers of AIFF and AIFC files, whose numbers are big-endian. For reading,
 * a walker goes through the chunks once, fills a TAiffReadInfo, and resolves the instrument's
 * marker ids at the end; ReadAiffFile then moves the result into the audio file. For writing,
 * BuildAiffHeader makes everything up to the first sample in memory, and the result either starts
 * a new file or replaces the header of a file whose samples are already written. Replacing works
 * only while the header keeps its length. Files and formats that cannot be handled end in an
 * exception thrown by Refuse.
 */
#include "source/audiofile/AiffFile.h"

#include "core/files/TFile.h"
#include "core/files/TStream.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileHost.h"
#include "source/audiofile/AudioFileLog.h"
#include "source/audiofile/AudioFileTexts.h"
#include "source/audiofile/FilesBeingWritten.h"
#include "source/audiofile/TAudioFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
using Riff::FourCC;

constexpr uint32_t kComm = FourCC("COMM");
constexpr uint32_t kSsnd = FourCC("SSND");
constexpr uint32_t kInst = FourCC("INST");
constexpr uint32_t kMark = FourCC("MARK");
constexpr uint32_t kDgda = FourCC("DGDA");
constexpr uint32_t kAiff = FourCC("AIFF");
constexpr uint32_t kAifc = FourCC("AIFC");

// Chunks above this are not kept.
constexpr int64_t kLargestKeptChunk = 1000000;
// FinishAiffHeader aligns its buffer to this and rounds its read and write up to a multiple of it.
constexpr int kPage = 4096;

[[noreturn]] void Refuse(QString const& text)
{
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()));
}

uint16_t Be16(uint8_t const* b)
{
  return uint16_t(b[0] << 8 | b[1]);
}
// Each byte is widened before the shift: as a signed int, a first byte of 0x80 or more would not
// fit when moved up by 24 bits.
uint32_t Be32(uint8_t const* b)
{
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}
void PutBe16(QByteArray& out, uint16_t v)
{
  out.append(char(v >> 8)).append(char(v));
}
void PutBe32(QByteArray& out, uint32_t v)
{
  out.append(char(v >> 24)).append(char(v >> 16)).append(char(v >> 8)).append(char(v));
}
void PutId(QByteArray& out, uint32_t id)
{
  out.append(Riff::IdText(id));
}
// Count byte, characters, zero pad to an even total.
void PutPascalString(QByteArray& out, QByteArray text)
{
  // The count byte can hold no more than 255.
  text.truncate(255);
  out.append(char(uint8_t(text.size())));
  out.append(text);
  // The count byte is part of the even total: 21 characters make 22 bytes and need no pad, while
  // an empty text becomes two zero bytes.
  if ((text.size() + 1) % 2)
    out.append('\0');
}

// 0 stays 0 and 2 becomes 3; every other value, negative ones included, becomes 1.
int32_t LoopMode(int16_t playMode)
{
  if (playMode == 0)
    return 0;
  return playMode == 2 ? 3 : 1;
}

// Serves one parse. It keeps references to the source, the result and the name, so all three must
// outlive it. Run drives the other methods.
class TAiffWalker
{
public:
  TAiffWalker(IWaveByteSource& source, TAiffReadInfo& info, QString const& name, bool checkDataEnd)
      : m_source(source), m_info(info), m_name(name), m_checkDataEnd(checkDataEnd)
  {
  }
  void Run();

private:
  // size: the declared size; usable: the bytes of it that the file holds.
  void ReadComm(uint8_t const* data, int64_t size, int64_t usable);
  void ReadInst(uint8_t const* data, int64_t size);
  void ApplyMarkers();

  IWaveByteSource& m_source;
  TAiffReadInfo& m_info;
  QString const& m_name;
  // When false, a sample chunk reaching past the file's end is accepted and the frame count
  // declared in COMM stands.
  bool m_checkDataEnd;
  bool m_rateReplaced = false;
  // Stays changeable here until ApplyMarkers has filled in the loops; Run then hands it out as
  // const.
  QSharedPointer<TSamplerSettings> m_instrument;
};

void TAiffWalker::Run()
{
  uint8_t head[12];
  // The head is the FORM id, its size and the form type. The size is not looked at: the walk below
  // is bounded by what the source can deliver.
  if (m_source.ReadAt(0, head, 12) != 12)
    Refuse(DamagedDataText());
  uint32_t const formType = Riff::IdFromBytes(reinterpret_cast<char const*>(head + 8));
  if (Riff::IdFromBytes(reinterpret_cast<char const*>(head)) != FourCC("FORM") ||
      (formType != kAiff && formType != kAifc))
    Refuse(WrongAiffFormatText());
  m_info.formType = formType;
  m_info.chunks.m_fileType = kAiffChunkListKind;

  int64_t const fileSize = m_source.GetSize();
  int64_t position = 12;
  bool haveComm = false;
  bool haveSsnd = false;
  bool cut = false;
  for (;;)
  {
    uint8_t header[8];
    // Fewer than eight bytes left is the normal end of the walk, but only once both COMM and SSND
    // were seen. With COMM alone the file has no data; without COMM it counts as damaged.
    if (m_source.ReadAt(position, header, 8) < 8)
    {
      if (haveComm && haveSsnd)
        break;
      Refuse(haveComm ? NoDataText() : DamagedDataText());
    }
    char const* idBytes = reinterpret_cast<char const*>(header);
    uint32_t const size = Be32(header + 4);
    // Sizes are signed in AIFF; what cannot be one is not a chunk. Bytes after a complete file are
    // ignored either way.
    if (!IsPrintableChunkId(idBytes) || size >= 0x80000000u)
    {
      if (haveComm && haveSsnd)
        break;
      Refuse(DamagedDataText());
    }
    uint32_t const id = Riff::IdFromBytes(idBytes);
    int64_t const dataStart = position + 8;
    // Chunks start at even distances: a size of 5 occupies 6 bytes. The sum is done in 64 bits so
    // that a large size cannot wrap.
    int64_t const padded = (int64_t(size) + 1) & ~int64_t(1);
    // Moved on before the chunk is handled, so that each continue below leads to the next chunk.
    position = dataStart + padded;

    if (id == kSsnd)
    {
      uint8_t fields[8];
      if (size < 8 || m_source.ReadAt(dataStart, fields, 8) < 8)
        Refuse(DamagedDataText());
      // SSND begins with two 32-bit fields, offset and block size; the samples start offset bytes
      // after them. With the chunk's data at 46 and offset 0, the first sample is at 54.
      int32_t const offset = int32_t(Be32(fields));
      int64_t const start = dataStart + 8 + int64_t(offset);
      // A start exactly at the end of the file is allowed: that is a file without samples yet.
      if (offset < 0 || start > fileSize)
        Refuse(DamagedDataText());
      m_info.dataOffset = start;
      haveSsnd = true;
      // Compares the declared size without its pad byte, so a file that lacks only the pad is not
      // taken as cut.
      cut = m_checkDataEnd && dataStart + int64_t(size) > fileSize;
      continue;
    }
    // Skipped chunks do not reach the kept list, so they are absent when a header is built from
    // it. The limit also covers COMM and INST, but not SSND, which was handled above.
    if (id == kDgda || padded > kLargestKeptChunk)
      continue;

    // Owned here until release passes it to the list. COMM and INST are freed after decoding, as
    // BuildAiffHeader makes them anew, and an exception frees the chunk too.
    auto chunk = std::make_unique<Aiff::Chunk>(id, size, formType);
    uint8_t* data = chunk->AllocateData();
    int64_t const got = std::max<int64_t>(m_source.ReadAt(dataStart, data, padded), 0);
    // The buffer is zeroed, so a short read leaves a zero byte after the bytes read.
    int64_t const usable = std::min<int64_t>(size, got);
    if (id == kComm)
    {
      ReadComm(data, size, usable);
      haveComm = true;
    }
    else if (id == kInst)
      ReadInst(data, usable);
    else
      m_info.chunks.Append(chunk.release());
  }
  // Has to wait for the end of the walk, since COMM may follow SSND and gives the frame size. With
  // 1000 bytes in the file, samples from 54 and 4 bytes per frame, at most 946 / 4 = 236 frames
  // remain.
  if (cut)
  {
    int64_t const frame = m_info.pattern.GetBytesPerFrame();
    if (frame > 0)
      m_info.frames = std::min(m_info.frames, (fileSize - m_info.dataOffset) / frame);
  }
  // MARK and INST may come in either order, so ids are matched only when both can have been read.
  ApplyMarkers();
  m_info.instrument = m_instrument.constCast<TSamplerSettings const>();
  // Told once the file is known to open, one notice for whatever was tolerated.
  m_info.malformedHeaderWarnings = int(cut) + int(m_rateReplaced);
  // A file still being written claims the length it is to have: no damage to tell of.
  if (m_info.malformedHeaderWarnings > 0 && !IsFileBeingWritten(m_name))
    ShowMalformedHeaderWarning();
}

void TAiffWalker::ReadComm(uint8_t const* data, int64_t size, int64_t usable)
{
  // The fixed fields take 18 bytes and the compression type 4 more. The compression name after
  // them is not used, so a chunk cut inside that name still passes.
  if (size < 18 || usable < std::min<int64_t>(size, 22))
    Refuse(DamagedDataText());
  int16_t const channels = int16_t(Be16(data));
  int32_t const frames = int32_t(Be32(data + 2));
  int16_t const sampleSize = int16_t(Be16(data + 6));

  int32_t flags = 0;
  bool pcm = true;
  int32_t order = EFormatBigEndian;
  // The chunk's size, not the form type, decides whether there is a compression type. Shorter
  // chunks are read as big-endian PCM.
  if (size >= 22)
  {
    // Lower case makes the comparison accept both "FL32" and "fl32".
    QByteArray const type = QByteArray(reinterpret_cast<char const*>(data + 18), 4).toLower();
    if (type == "none" || type == "twos" || type == "in24" || type == "enon")
      order = EFormatBigEndian;
    else if (type == "sowt")
      order = EFormatLittleEndian;
    else if (type == "fl32")
      pcm = false, flags = EFormatFloat32BE;
    else if (type == "fl64")
      pcm = false, flags = EFormatFloat64BE;
    else if (type == "ulaw")
      pcm = false, flags = EFormatMuLaw8;
    else if (type == "alaw")
      pcm = false, flags = EFormatALaw8;
    else
      Refuse(UnrecognizedFormatText(m_name));
  }
  if (channels <= 0)
    Refuse(UnrecognizedFormatText(m_name));
  // The rest of the system needs one or two channels.
  if (channels > 2)
    Refuse(AiffTooManyChannelsText());
  if (pcm)
  {
    if (sampleSize < 1 || sampleSize > 32)
      Refuse(UnrecognizedFormatText(m_name));
    flags = MakeBitFormatFlags(sampleSize, order);
  }
  // The 44100 only fills the place until the real rate is decoded below.
  TSamplePattern pattern(flags, channels, true, 44100);
  int32_t const bits = pattern.m_bitsPerSample;
  // Tests the width the pattern derived from the flags, not the sample size in the file; 64 bits
  // pass only as big-endian float.
  if (bits != 8 && bits != 16 && bits != 20 && bits != 24 && bits != 32 && flags != EFormatFloat64BE)
    Refuse(UnrecognizedFormatText(m_name));
  if (frames < 0)
    Refuse(DamagedDataText());

  // Cleared because a later COMM chunk replaces the values of an earlier one, its rate included.
  m_rateReplaced = false;
  uint8_t rateBytes[10];
  std::memcpy(rateBytes, data + 8, 10);
  // The range test runs on the decoded value: an integer cut of a huge or infinite rate is undefined.
  double rate = DecodeExtended80(rateBytes);
  if (!(rate >= 1000 && rate <= 384000))
  {
    // Repairs a rate whose two exponent bytes were exchanged: 44100 starts with 40 0E, so 0E 40 is
    // turned round and decoded again. A rate repaired this way raises no warning.
    if (rateBytes[0] != 0x40 && rateBytes[1] == 0x40)
    {
      std::swap(rateBytes[0], rateBytes[1]);
      rate = DecodeExtended80(rateBytes);
    }
    // Opened all the same, at a rate nobody chose: the user is told.
    if (!(rate >= 1000 && rate <= 384000))
    {
      rate = 44100;
      m_rateReplaced = true;
    }
  }
  pattern.SetSampleRate(int32_t(rate));
  m_info.pattern = pattern;
  m_info.frames = frames;
}

void TAiffWalker::ReadInst(uint8_t const* data, int64_t size)
{
  if (size < 20)
    Refuse(DamagedDataText());
  auto settings = QSharedPointer<TSamplerSettings>::create();
  auto const s8 = [data](int i) { return int32_t(int8_t(data[i])); };
  settings->unityNote = s8(0);
  settings->fineTune = s8(1);
  settings->lowNote = s8(2);
  settings->highNote = s8(3);
  settings->lowVelocity = s8(4);
  settings->highVelocity = s8(5);
  settings->gain = int8_t(data[6]);
  // The two loops take six bytes each, from offsets 8 and 14, which is why the chunk must have 20
  // bytes. The ids stay unresolved until ApplyMarkers.
  for (int i = 0; i < 2; ++i)
  {
    uint8_t const* loop = data + 8 + 6 * i;
    settings->loops[i].playMode = LoopMode(int16_t(Be16(loop)));
    settings->loops[i].beginMarkerId = int16_t(Be16(loop + 2));
    settings->loops[i].endMarkerId = int16_t(Be16(loop + 4));
  }
  m_instrument = settings;
}

// Turns the marker ids of the loops into frame positions and texts, using the first non-empty MARK
// chunk that was kept.
void TAiffWalker::ApplyMarkers()
{
  if (!m_instrument)
    return;
  Riff::Chunk const* mark = nullptr;
  for (Riff::Chunk const* chunk : m_info.chunks)
    if (chunk->id == kMark && chunk->data && chunk->size > 0)
    {
      mark = chunk;
      break;
    }
  // The loops are known by marker ids alone, so without markers the whole instrument is dropped.
  if (!mark)
  {
    m_instrument.reset();
    return;
  }
  uint8_t const* data = mark->data;
  int64_t const size = mark->size;
  if (size < 2)
    Refuse(DamagedDataText());
  // Signed, so a count of 0x8000 or more is negative and reads no markers.
  int16_t const count = int16_t(Be16(data));
  int64_t at = 2;
  for (int i = 0; i < count; ++i)
  {
    // Never past the chunk: the fixed fields, then the name's characters.
    if (at + 7 > size || at + 7 + data[at + 6] > size)
      Refuse(DamagedDataText());
    int32_t const id = int16_t(Be16(data + at));
    int64_t const frame = int32_t(Be32(data + at + 2));
    int const length = data[at + 6];
    QByteArray name(reinterpret_cast<char const*>(data + at + 7), length);
    int const zero = name.indexOf('\0');
    if (zero >= 0)
      name.truncate(zero);
    // Skips id and position (6 bytes), then the count byte, the characters and the pad: a name of
    // 3 characters advances by 6 + 4 = 10, one of 4 by 6 + 6 = 12.
    at += 6 + ((length + 2) & ~1);

    TSamplerLoop* loops = m_instrument->loops;
    // A marker goes to the first slot in this order whose id matches, and to no other. The text of
    // a begin marker becomes the loop's name, that of an end marker its comment; BuildAiffHeader
    // writes them back the same way.
    struct
    {
      TSamplerLoop* loop;
      bool begin;
    } const targets[4] = {{&loops[0], true}, {&loops[0], false}, {&loops[1], true}, {&loops[1], false}};
    for (auto const& slot : targets)
    {
      if (id != (slot.begin ? slot.loop->beginMarkerId : slot.loop->endMarkerId))
        continue;
      if (slot.begin)
      {
        slot.loop->start = frame;
        slot.loop->name = QString::fromUtf8(name);
      }
      else
      {
        slot.loop->end = frame;
        slot.loop->comment = QString::fromUtf8(name);
      }
      break;
    }
  }
}

// What COMM has to declare. The type is null unless aifc is set, so it may be read only then.
struct TCompression
{
  bool aifc = false;
  char const* type = nullptr;
  char const* name = "";
  int16_t sampleSize = 0;
};

// The order of the tests matters: the two big-endian float formats are matched exactly first, so
// that the general float test after them refuses every other float format.
TCompression ChooseCompression(TSamplePattern const& pattern)
{
  int32_t const flags = pattern.m_formatFlags;
  int16_t const bits = int16_t(pattern.m_bitsPerSample);
  if (flags == EFormatFloat32BE)
    return {true, "fl32", "32-bit Floating Point", 32};
  if (flags == EFormatFloat64BE)
    return {true, "fl64", "64-bit Floating Point", 64};
  if (flags & EFormatFloat)
    Refuse(UnrecognizedFormatText(QString()));
  // What a plain AIFF header cannot declare goes into an AIFC one, as other programs write it.
  if (flags & EFormatMuLaw)
    return {true, "ulaw", "", 8};
  if (flags & EFormatALaw)
    return {true, "alaw", "", 8};
  if (flags & (EFormatLittleEndian | EFormatUnsigned))
    return {true, "sowt", "", bits};
  return {false, nullptr, "", bits};
}
} // namespace

QString AiffFileTooLargeText()
{
  return AudioFileText(
      "The file has become too large: it is not possible to write files larger than 2 Gigabytes!");
}

// Writes the 80-bit extended format: a sign bit, 15 exponent bits with a bias of 16383, and a
// 64-bit mantissa whose leading 1 is stored. 44100 becomes 40 0E AC 44 and six zero bytes.
void EncodeExtended80(double value, uint8_t bytes[10])
{
  std::memset(bytes, 0, 10);
  if (value == 0)
    return;
  bool const negative = std::signbit(value);
  double const magnitude = std::fabs(value);
  uint8_t const sign = negative ? 0x80 : 0;
  // Infinity and NaN are both stored as the largest exponent with an empty mantissa, which
  // DecodeExtended80 reads as infinity.
  if (std::isinf(magnitude) || std::isnan(magnitude))
  {
    bytes[0] = uint8_t(sign | 0x7F);
    bytes[1] = 0xFF;
    return;
  }
  int exponent = 0;
  double const fraction = std::frexp(magnitude, &exponent);
  if (exponent > 16384)
  {
    bytes[0] = uint8_t(sign | 0x7F);
    bytes[1] = 0xFF;
    return;
  }
  // frexp gives a fraction from 0.5 up to 1, one power of two below the format's leading 1, hence
  // 16382 and not 16383. For 44100 the exponent is 16, and 16 + 16382 = 0x400E.
  int biased = exponent + 16382;
  double mantissa = fraction;
  if (biased < 0)
  {
    mantissa = std::ldexp(mantissa, biased);
    biased = 0;
  }
  // The mantissa is cut into two 32-bit halves: the first 32 bits, then what remains after taking
  // them away.
  double const highPart = std::floor(std::ldexp(mantissa, 32));
  double const lowPart = std::floor(std::ldexp(std::ldexp(mantissa, 32) - highPart, 32));
  uint32_t const high = uint32_t(highPart);
  uint32_t const low = uint32_t(lowPart);
  bytes[0] = uint8_t(sign | (biased >> 8));
  bytes[1] = uint8_t(biased);
  for (int i = 0; i < 4; ++i)
  {
    bytes[2 + i] = uint8_t(high >> (24 - 8 * i));
    bytes[6 + i] = uint8_t(low >> (24 - 8 * i));
  }
}

// Sums the two mantissa halves, each scaled by the exponent. For 44100 the high half is 0xAC440000
// and the power 16398 - 16383 - 31 = -16, which gives 44100 again. The largest exponent gives
// infinity whatever the mantissa, and ReadComm's range test then rejects it.
double DecodeExtended80(uint8_t const bytes[10])
{
  bool const negative = (bytes[0] & 0x80) != 0;
  int const exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
  uint32_t const high = Be32(bytes + 2);
  uint32_t const low = Be32(bytes + 6);
  double value = 0;
  if (exponent == 0 && high == 0 && low == 0)
    value = 0;
  else if (exponent == 0x7FFF)
    value = std::numeric_limits<double>::infinity();
  else
    value = std::ldexp(double(high), exponent - 16383 - 31) + std::ldexp(double(low), exponent - 16383 - 63);
  return negative ? -value : value;
}

void ParseAiffChunks(IWaveByteSource& source, TAiffReadInfo& info, QString const& fileName, bool checkDataEnd)
{
  // Run sets this only at its very end, so a failed parse must not leave an older count behind.
  info.malformedHeaderWarnings = 0;
  try
  {
    TAiffWalker(source, info, fileName, checkDataEnd).Run();
  }
  catch (...)
  {
    info.chunks.DeleteAll();
    info.instrument.reset();
    throw;
  }
}

// Parses into a local result first: the file's pattern, sample count and data offset change only
// after the whole header was accepted. On failure its chunk list and sampler settings are left
// empty and the exception goes on to the caller.
void ReadAiffFile(TAudioFile& file, TFileName const& name, bool checkDataEnd)
{
  TMetaDataChunkList& list = file.GetChunkList();
  if (list.m_fileType != kAiffChunkListKind)
    list.DeleteAll();
  list.m_fileType = kAiffChunkListKind;
  file.SetSamplerSettings({});
  try
  {
    TAiffReadInfo info;
    {
      TFile disk(name, TFile::kReadOnly);
      TFileWaveSource source(disk);
      ParseAiffChunks(source, info, name.qString(), checkDataEnd);
    }
    // Assigns only the sample pattern part of the audio file.
    static_cast<TSamplePattern&>(file) = info.pattern;
    file.SetSampleCount(info.frames);
    file.SetDataOffset(info.dataOffset);
    file.SetFileTypeAndKind(EFileTypeAiff, EFileTypeAiff);
    list.TakeAllFrom(info.chunks);
    file.SetSamplerSettings(info.instrument);
  }
  catch (...)
  {
    list.DeleteAll();
    file.SetSamplerSettings({});
    throw;
  }
}

QString AiffTooManyChannelsText()
{
  return AudioFileText("AIFF files of more than two channels cannot be read or written by $APP_NAME$.");
}

// Builds the header up to the first sample. frames works both ways: it comes in as the number of
// sample frames and goes out as the size in bytes of the complete file. 1000 frames of 16-bit
// stereo without further chunks give a header of 54 bytes and return 4054.
QByteArray BuildAiffHeader(TSamplePattern const& pattern, TMetaDataChunkList const& chunks, int32_t& frames,
                           TSamplerSettings const* instrument)
{
  // Refused before a file exists: a header the reader would refuse is no file the user can use.
  if (pattern.m_channelCount > 2)
    Refuse(AiffTooManyChannelsText());
  TCompression const compression = ChooseCompression(pattern);
  int64_t const frameCount = std::max<int32_t>(frames, 0);

  QByteArray out;
  out.reserve(10240);
  out.append("FORM");
  // Holds the place of the FORM size, which is filled in at the end when the total is known.
  PutBe32(out, 0);
  out.append(compression.aifc ? "AIFC" : "AIFF");

  // Made before COMM is written because its length is part of that chunk's size: 18 + 4 + 2 = 24
  // for an empty name.
  QByteArray name;
  if (compression.aifc)
    PutPascalString(name, compression.name);
  out.append("COMM");
  PutBe32(out, uint32_t(18 + (compression.aifc ? 4 + name.size() : 0)));
  PutBe16(out, uint16_t(pattern.m_channelCount));
  PutBe32(out, uint32_t(frameCount));
  PutBe16(out, uint16_t(compression.sampleSize));
  uint8_t rate[10];
  EncodeExtended80(double(pattern.m_sampleRate), rate);
  out.append(reinterpret_cast<char const*>(rate), 10);
  if (compression.aifc)
  {
    out.append(compression.type, 4);
    out.append(name);
  }

  if (chunks.m_fileType == kAiffChunkListKind)
    for (Riff::Chunk const* chunk : chunks)
    {
      // With an instrument, both chunks are written anew below; keeping the old ones would put
      // them in the file twice.
      if (instrument && (chunk->id == kMark || chunk->id == kInst))
        continue;
      PutId(out, chunk->id);
      PutBe32(out, chunk->size);
      if (chunk->data)
        out.append(reinterpret_cast<char const*>(chunk->data), int(chunk->size));
      else
        out.append(int(chunk->size), '\0');
      // The pad byte is not counted in the chunk's size.
      if (chunk->size % 2)
        out.append('\0');
    }

  if (instrument)
  {
    // A copy, because marker ids are given out here and INST below must refer to the same ids as
    // MARK.
    TSamplerSettings settings = *instrument;
    QByteArray markers;
    int16_t count = 0;
    int16_t nextId = 1;
    for (TSamplerLoop& loop : settings.loops)
    {
      // A negative start marks a loop without a position; no markers are written for it. Used
      // loops get ids in pairs, 1 and 2, then 3 and 4.
      if (loop.start < 0)
        continue;
      loop.beginMarkerId = nextId;
      loop.endMarkerId = nextId + 1;
      PutBe16(markers, uint16_t(nextId));
      PutBe32(markers, uint32_t(int32_t(loop.start)));
      PutPascalString(markers, loop.name.toUtf8());
      PutBe16(markers, uint16_t(nextId + 1));
      PutBe32(markers, uint32_t(int32_t(loop.end)));
      PutPascalString(markers, loop.comment.toUtf8());
      nextId = int16_t(nextId + 2);
      count = int16_t(count + 2);
    }
    out.append("MARK");
    PutBe32(out, uint32_t(2 + markers.size()));
    PutBe16(out, uint16_t(count));
    out.append(markers);

    out.append("INST");
    PutBe32(out, 20);
    for (int32_t value : {settings.unityNote, settings.fineTune, settings.lowNote, settings.highNote,
                          settings.lowVelocity, settings.highVelocity, int32_t(settings.gain), 0})
      out.append(char(int8_t(value)));
    for (TSamplerLoop const& loop : settings.loops)
    {
      PutBe16(out, loop.beginMarkerId >= 0 ? 1 : 0);
      PutBe16(out, uint16_t(loop.beginMarkerId));
      PutBe16(out, uint16_t(loop.endMarkerId));
    }
  }

  int64_t const dataBytes = int64_t(pattern.GetBytesPerSample()) * frameCount * pattern.m_channelCount;
  // The 16 bytes are the SSND id, its size, offset and block size. The pad after odd sample data
  // counts here and in the FORM size, but not in the SSND size.
  int64_t const total = out.size() + 16 + ((dataBytes + 1) & ~int64_t(1));
  // Sizes are signed 32-bit numbers in AIFF.
  if (total - 8 >= (int64_t(1) << 31))
    Refuse(AiffFileTooLargeText());
  out.append("SSND");
  PutBe32(out, uint32_t(dataBytes + 8));
  PutBe32(out, 0);
  PutBe32(out, 0);
  uint32_t const formSize = uint32_t(total - 8);
  for (int i = 0; i < 4; ++i)
    out[4 + i] = char(formSize >> (24 - 8 * i));
  frames = int32_t(total);
  return out;
}

void WriteAiffHeaderFile(TFileName const& name, TSamplePattern const& pattern,
                         TMetaDataChunkList const& chunks, int32_t& frames,
                         TSamplerSettings const* instrument)
{
  // Built before the file is created, so a refused format or length leaves the disk untouched.
  QByteArray const header = BuildAiffHeader(pattern, chunks, frames, instrument);
  TFile file(name, TFile::kCreate | TFile::kReadWrite);
  try
  {
    file.Write(header.constData(), unsigned(header.size()));
    file.Close();
  }
  catch (...)
  {
    // A file with half a header is removed on closing. A second failure while closing is swallowed
    // so that the caller gets the first one.
    file.SetDeleteOnClose();
    try
    {
      file.Close();
    }
    catch (...)
    {
    }
    throw;
  }
}

// Rewrites the header in place once the number of sample bytes is known. Returns false, with
// nothing written, when the new header would not end exactly where the samples begin.
bool FinishAiffHeader(TAudioFile& file, TFile& disk, uint32_t dataBytes, TSamplerSettings const* instrument)
{
  int32_t const bytesPerFrame = file.GetBytesPerFrame();
  int64_t const frames = bytesPerFrame > 0 ? int64_t(dataBytes) / bytesPerFrame : 0;
  if (frames > std::numeric_limits<int32_t>::max())
    Refuse(AiffFileTooLargeText());
  // A separate variable, since BuildAiffHeader overwrites it with the file size.
  int32_t count = int32_t(frames);
  QByteArray const header = BuildAiffHeader(file, file.GetChunkList(), count, instrument);
  // A header of another length would overwrite samples or leave a gap before them.
  if (header.size() != file.GetDataOffset())
    return false;

  int const n = (header.size() + kPage - 1) / kPage * kPage;
  // One page more than needed, so that n bytes still fit after the start is moved up to a page
  // boundary.
  std::vector<char> buffer(size_t(n) + kPage);
  char* page = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(buffer.data()) + kPage - 1) &
                                       ~uintptr_t(kPage - 1));
  disk.WaitEndOfCacheWriting();
  disk.Seek(0, TFile::ESeekBegin, ECanThrow);
  int got = -1;
  // The whole block is read first because it also holds the first samples: with a header of 54
  // bytes, the other 4042 of 4096 must go back unchanged. A file shorter than the block is
  // expected, and got tells how much there was.
  disk.ReadData(page, n, ENoException, &got);
  got = std::max(got, 0);
  std::memcpy(page, header.constData(), size_t(header.size()));
  disk.Seek(0, TFile::ESeekBegin, ECanThrow);
  disk.Write(page, unsigned(n));
  int64_t const end = header.size() + int64_t(dataBytes);
  // Writing the full block lengthens a shorter file, so it is cut back: one of 1054 bytes grows to
  // 4096 and returns to 1054. The pad test below relies on this size.
  if (got < n)
    disk.SetSize(std::max<int64_t>(got, header.size()));
  // The FORM size counts the pad byte after odd sample data; a file that ends at its last sample gets it.
  if (dataBytes % 2 && disk.GetSize() == end)
  {
    char const zero = 0;
    disk.Seek(end, TFile::ESeekBegin, ECanThrow);
    disk.Write(&zero, 1);
  }
  return true;
}
