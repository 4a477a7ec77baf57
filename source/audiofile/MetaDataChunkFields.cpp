/*
 * Converts the data of bext, cart and INFO chunks between raw bytes and editable values, and
 * builds UMIDs. The bext and cart images stay byte arrays read and written at fixed offsets, so
 * bytes without an accessor survive a round trip. A reader copies the fixed part and a separate
 * call fetches the text behind it; the matching Make function joins the two again. Only the two
 * time reference functions take a whole meta-data block and look up the chunk themselves. UMIDs
 * are made from a settings object, by default the one shared by the process.
 */
#include "source/audiofile/MetaDataChunkFields.h"

#include "core/files/TTaggedInputStream.h"
#include "core/files/TTaggedOutputStream.h"
#include "source/audiofile/MetaDataBlock.h"
#include "source/audiofile/RiffChunk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// ---- bext ----

uint64_t TBextRecord::TimeReference() const
{
  return Riff::ReadU64(bytes + 338);
}

void TBextRecord::SetTimeReference(uint64_t value)
{
  Riff::WriteU64(bytes + 338, value);
}

uint16_t TBextRecord::Version() const
{
  return Riff::ReadU16(bytes + 346);
}

void TBextRecord::SetVersion(uint16_t version)
{
  Riff::WriteU16(bytes + 346, version);
}

// The five values lie two bytes apart, so index 4 reads bytes 420 and 421. The index is not
// checked. The cast restores the sign: 0xFFFF reads as -1.
int16_t TBextRecord::Loudness(int index) const
{
  return int16_t(Riff::ReadU16(bytes + 412 + 2 * index));
}

void TBextRecord::SetLoudness(int index, int16_t value)
{
  Riff::WriteU16(bytes + 412 + 2 * index, uint16_t(value));
}

void DefaultBextRecord(TBextRecord& record)
{
  std::memset(record.bytes, 0, sizeof record.bytes);
  record.SetVersion(2);
  // 0x7FFF marks a loudness value as not set, and BextHasLoudness skips it.
  for (int i = 0; i < 5; ++i)
    record.SetLoudness(i, 0x7FFF);
}

// There is no partial copy: 601 bytes give the plain defaults, and bytes from 602 on are left to
// GetCodingHistory.
void ReadBextRecord(QByteArray const& data, TBextRecord& record)
{
  if (data.size() < TBextRecord::kSize)
    DefaultBextRecord(record);
  else
    std::memcpy(record.bytes, data.constData(), TBextRecord::kSize);
}

QByteArray MakeBextData(TBextRecord const& record, QByteArray const& codingHistory)
{
  QByteArray data(record.bytes, TBextRecord::kSize);
  data.append(codingHistory);
  // RIFF data is padded to an even length: 602 bytes plus a history of 5 make 607, stored as 608.
  // GetCodingHistory cuts at the first zero, so the pad never shows up in the text.
  if (data.size() & 1)
    data.append('\0');
  return data;
}

QByteArray GetCodingHistory(QByteArray const& data)
{
  if (data.size() <= TBextRecord::kSize)
    return {};
  QByteArray history = data.mid(TBextRecord::kSize);
  int const zero = history.indexOf('\0');
  return zero >= 0 ? history.left(zero) : history;
}

// Both 0 and 0x7FFF count as not set, so an all-zero record and a default one report no loudness.
// The version is not consulted.
bool BextHasLoudness(TBextRecord const& record)
{
  for (int i = 0; i < 5; ++i)
    if (record.Loudness(i) != 0 && record.Loudness(i) != 0x7FFF)
      return true;
  return false;
}

int64_t GetBextTimeReference(QByteArray const& block)
{
  if (block.isEmpty())
    return -1;
  QByteArray const data = FindMetaDataChunk(block, "bext");
  if (data.isEmpty())
    return -1;
  // A chunk too short for a record still counts as present and gives 0, while -1 means there is no
  // chunk data.
  if (data.size() < TBextRecord::kSize)
    return 0;
  TBextRecord record;
  ReadBextRecord(data, record);
  return int64_t(record.TimeReference());
}

// Returns true only if the block was changed. A missing chunk reads as the default record with
// time 0, so setting 0 adds nothing, while setting 48000 creates a bext chunk.
bool SetBextTimeReference(QByteArray& block, int64_t value)
{
  QByteArray const data = FindMetaDataChunk(block, "bext");
  TBextRecord record;
  ReadBextRecord(data, record);
  if (record.TimeReference() == uint64_t(value))
    return false;
  record.SetTimeReference(uint64_t(value));
  // The record holds only the first 602 bytes, so the coding history must be carried over from the
  // old data or it would be lost.
  SetMetaDataChunk(MakeBextData(record, GetCodingHistory(data)), block, "bext");
  return true;
}

// ---- cart ----

TCartChunk::TCartChunk()
{
  std::memset(bytes, 0, sizeof bytes);
  QDateTime const now = QDateTime::currentDateTime();
  // The text is exactly as wide as its field: 452 + 10 = 462, where the start time begins. That
  // leaves no room for a terminating zero, so readers must go by the width.
  CopyToFixedField(now.toString(QStringLiteral("yyyy-MM-dd")), bytes + kStartDate, 10);
  CopyToFixedField(now.toString(QStringLiteral("hh:mm:ss")), bytes + kStartTime, 8);
  CopyToFixedField(QByteArray("2099-12-31"), bytes + kEndDate, 10);
  CopyToFixedField(QByteArray("23:59:59"), bytes + kEndTime, 8);
}

int32_t TCartChunk::LevelReference() const
{
  return int32_t(Riff::ReadU32(bytes + kLevelReference));
}

void TCartChunk::SetLevelReference(int32_t value)
{
  Riff::WriteU32(bytes + kLevelReference, uint32_t(value));
}

void TCartChunk::SetTimer(int index, QByteArray const& usage, uint32_t value)
{
  // A timer takes 8 bytes, usage first: timer 2 starts at 684 + 16 = 700 and its value at 704. The
  // index is not checked.
  char* timer = bytes + kTimers + 8 * index;
  CopyToFixedField(usage, timer, 4);
  Riff::WriteU32(timer + 4, value);
}

QByteArray TCartChunk::TimerUsage(int index) const
{
  return QByteArray(bytes + kTimers + 8 * index, 4);
}

uint32_t TCartChunk::TimerValue(int index) const
{
  return Riff::ReadU32(bytes + kTimers + 8 * index + 4);
}

void GetCartChunk(QByteArray const& data, TCartChunk& image)
{
  if (data.size() < TCartChunk::kSize)
    image = TCartChunk();
  else
    std::memcpy(image.bytes, data.constData(), TCartChunk::kSize);
}

QByteArray MakeCartData(TCartChunk const& image, QByteArray const& tagText)
{
  QByteArray data(image.bytes, TCartChunk::kSize);
  data.append(tagText);
  if (data.size() & 1)
    data.append('\0');
  return data;
}

QByteArray GetCartTagText(QByteArray const& data)
{
  if (data.size() <= TCartChunk::kSize)
    return {};
  QByteArray text = data.mid(TCartChunk::kSize);
  int const zero = text.indexOf('\0');
  return zero >= 0 ? text.left(zero) : text;
}

bool IsCartEmpty(TCartChunk const& image)
{
  for (int i = 0; i < TCartChunk::kSize; ++i)
  {
    // Version, dates, times and level reference (bytes 0-3, 452-487 and 680-683) do not count as
    // content. A freshly constructed image is therefore empty although its dates are set.
    bool const kept = i < 4 || (i >= TCartChunk::kStartDate && i < TCartChunk::kProducerAppId) ||
                      (i >= TCartChunk::kLevelReference && i < TCartChunk::kTimers);
    if (!kept && image.bytes[i])
      return false;
  }
  return true;
}

// ---- INFO ----

void ReadInfoSubChunks(QByteArray const& data, QList<QPair<QByteArray, QByteArray>>& subChunks)
{
  int64_t offset = 0;
  int64_t const end = data.size();
  while (offset + 8 <= end)
  {
    QByteArray const id = data.mid(int(offset), 4);
    uint32_t const size = Riff::ReadU32(data.constData() + offset + 4);
    // An entry that does not fit ends the list: nothing beyond the data is read.
    if (int64_t(size) > end - offset - 8)
      break;
    subChunks.append(qMakePair(id, data.mid(int(offset + 8), int(size))));
    // Entries start at even distances: a size of 5 advances by 8 + 6 = 14. A last entry without
    // its pad byte is still taken, as the offset then merely passes the end.
    offset += 8 + ((int64_t(size) + 1) & ~int64_t(1));
  }
}

void ParseInfoList(QByteArray const& data, QMap<QByteArray, QByteArray>& entries)
{
  QList<QPair<QByteArray, QByteArray>> subChunks;
  ReadInfoSubChunks(data, subChunks);
  for (auto const& subChunk : subChunks)
  {
    QByteArray text = subChunk.second;
    int const zero = text.indexOf('\0');
    if (zero >= 0)
      text.truncate(zero);
    // If an id occurs twice the later text wins. The map is not cleared first, so ids it already
    // held stay.
    entries.insert(subChunk.first, text);
  }
}

QByteArray BuildInfoList(QMap<QByteArray, QByteArray> const& entries)
{
  QByteArray data;
  for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
  {
    if (it.value().isEmpty())
      continue;
    // Ids are forced to four characters, since readers step over a fixed 8-byte header: "AB" is
    // stored with two spaces behind it.
    QByteArray id = it.key().left(4);
    id.append(QByteArray(4 - id.size(), ' '));
    data.append(id);
    // The size counts the terminating zero but not the pad: "Rock" gives 5, followed by 6 bytes.
    uint32_t const size = uint32_t(it.value().size() + 1);
    Riff::AppendU32(data, size);
    data.append(it.value());
    data.append('\0');
    if (size & 1)
      data.append('\0');
  }
  return data;
}

// ---- UMID ----

TUmidSettings::TUmidSettings() : dateTime(QDateTime::currentDateTime()) {}

// The tags must match those in RestoreState. The instance is widened so that values above the
// signed 32-bit range stay positive. dateTime is not stored.
void TUmidSettings::WriteState(TTaggedOutputStream& stream, char const* section, int index) const
{
  TTaggedOutputStream::TScopedGroup const group(stream, section, index);
  stream.SetValue(int(altitude), "alt");
  stream.SetValue(longitude, "lon");
  stream.SetValue(latitude, "lat");
  stream.SetValue(countryCode.constData(), "cou");
  stream.SetValue(organisationCode.constData(), "org");
  stream.SetValue(userCode.constData(), "ori");
  stream.SetValue(static_cast<long long>(instance), "ins");
  stream.SetValue(extended, "sig");
}

bool TUmidSettings::RestoreState(TTaggedInputStream& stream, char const* section, int index)
{
  TTaggedInputStream::TScopedGroup const group(stream, section, index);
  // Without the group all members keep their values; with it, all but dateTime are assigned.
  if (!group.Exists())
    return false;
  altitude = stream.GetValue(0, "alt");
  longitude = stream.GetValue(0.0, "lon");
  latitude = stream.GetValue(0.0, "lat");
  countryCode = stream.GetValueBS("", "cou");
  organisationCode = stream.GetValueBS("", "org");
  userCode = stream.GetValueBS("", "ori");
  instance = uint32_t(stream.GetValue(0LL, "ins"));
  extended = stream.GetValue(false, "sig");
  return true;
}

TUmidSettings& GetUmidSettings()
{
  static TUmidSettings settings;
  return settings;
}

namespace
{
// Eight BCD digits, the least significant pair first.
void WriteBcd8(uint8_t* at, uint64_t value)
{
  // The value 12345678 becomes the bytes 78 56 34 12 in hex; digits beyond the eighth are dropped.
  for (int i = 0; i < 4; ++i)
  {
    unsigned const pair = unsigned(value % 100);
    value /= 100;
    at[i] = uint8_t((pair / 10) << 4 | (pair % 10));
  }
}

int64_t RoundHalfAway(double value)
{
  return int64_t(value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5));
}

void WriteCode(uint8_t* at, QByteArray code)
{
  code = code.left(4);
  code.append(QByteArray(4 - code.size(), ' '));
  std::memcpy(at, code.constData(), 4);
}
} // namespace

QByteArray GenerateUmid(TUmidSettings const& settings, QUuid const* materialNumber)
{
  static uint8_t const label[12] = {0x06, 0x0A, 0x2B, 0x34, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x02, 0x21};
  uint8_t u[64] = {};
  std::memcpy(u, label, 12);
  // This is the count of bytes that follow: 13 + 0x13 = 32 and 13 + 0x33 = 64.
  u[12] = settings.extended ? 0x33 : 0x13;
  // Only the low 24 bits of the instance are stored, lowest byte first.
  u[13] = uint8_t(settings.instance);
  u[14] = uint8_t(settings.instance >> 8);
  u[15] = uint8_t(settings.instance >> 16);
  QUuid const uuid = materialNumber ? *materialNumber : QUuid::createUuid();
  QByteArray const rfc = uuid.toRfc4122();
  std::memcpy(u + 16, rfc.constData(), 16);
  if (settings.extended)
  {
    QDateTime const when = settings.dateTime;
    // Milliseconds times 48 count samples at 48 kHz since midnight. A full day gives 4147200000,
    // which fits 32 bits only unsigned.
    Riff::WriteU32(u + 32, uint32_t(uint64_t(when.time().msecsSinceStartOfDay()) * 48));
    // Turns the Julian day into the modified one: 2000-01-01 is 2451545, hence 51544, stored as
    // the BCD bytes 44 15 05. Earlier days than day 0 are stored as 0.
    int64_t const mjd = when.date().toJulianDay() - 2400001;
    uint64_t value = uint64_t(std::max<int64_t>(mjd, 0));
    for (int i = 0; i < 3; ++i)
    {
      unsigned const pair = unsigned(value % 100);
      value /= 100;
      u[36 + i] = uint8_t((pair / 10) << 4 | (pair % 10));
    }
    u[39] = 0x80;
    WriteBcd8(u + 40, uint64_t(std::max(settings.altitude, 0)));
    // Degrees are kept to five decimals: 13.40495 becomes 1340495 and is stored as 95 04 34 01.
    int64_t longitude = RoundHalfAway(settings.longitude * 100000);
    if (longitude < 0)
      longitude += 18000000;
    WriteBcd8(u + 44, uint64_t(std::max<int64_t>(longitude, 0)));
    int64_t latitude = RoundHalfAway(settings.latitude * 100000);
    if (latitude < 0)
      latitude += 9000000;
    WriteBcd8(u + 48, uint64_t(std::max<int64_t>(latitude, 0)));
    WriteCode(u + 52, settings.countryCode);
    WriteCode(u + 56, settings.organisationCode);
    WriteCode(u + 60, settings.userCode);
  }
  return QByteArray(reinterpret_cast<char const*>(u), settings.extended ? 64 : 32);
}

QByteArray GenerateUmid(QUuid const* materialNumber)
{
  return GenerateUmid(GetUmidSettings(), materialNumber);
}
