/*
 * Checks an AU header and carries its values into an audio file object. ReadAuFile opens the disk
 * file and ParseAuHeader reads the header through a byte source, filling the info only once the
 * header has been accepted. The object is changed after parsing has succeeded and the disk file is
 * closed again, so a refused file leaves the object as it was.
 */
#include "source/audiofile/AuFile.h"

#include "core/files/TFile.h"
#include "core/runtime/TException.h"
#include "source/audiofile/AudioFileTexts.h"
#include "source/audiofile/AudioFileTypes.h"
#include "source/audiofile/SampleRateMenu.h"
#include "source/audiofile/TAudioFile.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kHeaderSize = 24;
constexpr uint32_t kSizeUnknown = 0xFFFFFFFF;

[[noreturn]] void Refuse(QString const& text)
{
  throw TException(reinterpret_cast<char16_t const*>(text.utf16()));
}

uint32_t Be32(uint8_t const* b)
{
  // Each byte is widened before the shift, as a top byte of 0x80 or more would not fit a signed
  // int. The bytes 00 00 AC 44 give 44100.
  return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}
} // namespace

bool IsAuHeader(char const* bytes, int64_t size)
{
  return size >= 4 && std::memcmp(bytes, ".snd", 4) == 0;
}

int32_t AuFormatFlagsOf(int32_t encoding)
{
  switch (encoding)
  {
  case 1:
    return EFormatMuLaw8;
  case 2:
    return EFormatSigned8;
  case 3:
    return EFormatInt16BE;
  case 4:
    return EFormatInt24BE;
  case 5:
    return EFormatInt32BE;
  case 6:
    return EFormatFloat32BE;
  case 7:
    return EFormatFloat64BE;
  case 27:
    return EFormatALaw8;
  default:
    return 0;
  }
}

void ParseAuHeader(IWaveByteSource& source, TAuReadInfo& info, QString const& fileName)
{
  uint8_t header[kHeaderSize];
  if (source.ReadAt(0, header, kHeaderSize) != kHeaderSize ||
      !IsAuHeader(reinterpret_cast<char const*>(header), kHeaderSize))
    Refuse(DamagedDataText());
  uint32_t const offset = Be32(header + 4);
  uint32_t const size = Be32(header + 8);
  int32_t const encoding = int32_t(Be32(header + 12));
  uint32_t const rate = Be32(header + 16);
  uint32_t const channels = Be32(header + 20);
  int64_t const fileSize = source.GetSize();
  // An offset equal to the file size passes and gives a file of zero frames. The rate is bounded
  // here, before it is cast to int32_t below.
  if (offset < uint32_t(kHeaderSize) || int64_t(offset) > fileSize || rate == 0 ||
      rate > uint32_t(kLargestSampleRate) || channels == 0)
    Refuse(DamagedDataText());
  int32_t const flags = AuFormatFlagsOf(encoding);
  if (flags == 0 || channels > 64)
    Refuse(UnrecognizedFormatText(fileName));

  TSamplePattern pattern(flags, int32_t(channels), true, int32_t(rate));
  // A size past the end is a file cut short: the whole frames that are there count.
  int64_t const available = fileSize - int64_t(offset);
  // With offset 24, a file of 1027 bytes has 1003 available; a stated size of 4000 is cut to that,
  // and 16-bit stereo at 4 bytes a frame gives 250 whole frames. The unknown size has its own
  // case, since taken as a number it would cut data beyond 4 GB.
  int64_t const bytes = size == kSizeUnknown ? available : std::min<int64_t>(size, available);
  info.pattern = pattern;
  info.dataOffset = offset;
  info.frames = bytes / pattern.GetBytesPerFrame();
  info.encoding = encoding;
}

void ReadAuFile(TAudioFile& file, TFileName const& name)
{
  TAuReadInfo info;
  {
    TFile disk(name, TFile::kReadOnly);
    TFileWaveSource source(disk);
    ParseAuHeader(source, info, name.qString());
  }
  file.GetChunkList().DeleteAll();
  file.SetSamplerSettings({});
  static_cast<TSamplePattern&>(file) = info.pattern;
  // The kind names the coding a save in place writes again: 8 bits of kind 5 are µ-law, so A-law and
  // linear 8-bit files take the kinds whose 8 bits they are.
  int32_t kind = EFileTypeAu;
  if (info.pattern.m_formatFlags == EFormatALaw8)
    kind = EFileTypeALaw;
  else if (info.pattern.m_formatFlags == EFormatSigned8)
    kind = EFileTypeBigEndianPcm;
  file.SetFileTypeAndKind(EFileTypeAu, kind);
  file.SetDataOffset(info.dataOffset);
  file.SetSampleCount(info.frames);
}
