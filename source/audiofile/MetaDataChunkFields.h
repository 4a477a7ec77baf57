// The inner layout of the meta-data chunks: the broadcast extension record ("bext"), the cart image
// ("cart"), the INFO list and the UMID with its settings, and the fixed-width text
// fields they share. Plain values; short chunks read as the defaults, never past their bytes.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUuid>

#include "source/metadata/id3/FixedTextFields.h"

#include <cstdint>

class TTaggedInputStream;
class TTaggedOutputStream;

struct TBextRecord
{
  static constexpr int kSize = 602;
  char bytes[kSize];

  char* Description() { return bytes; }
  char* Originator() { return bytes + 256; }
  char* OriginatorReference() { return bytes + 288; }
  char* OriginationDate() { return bytes + 320; }
  char* OriginationTime() { return bytes + 330; }
  uint64_t TimeReference() const;
  void SetTimeReference(uint64_t value);
  uint16_t Version() const;
  void SetVersion(uint16_t version);
  uint8_t* Umid() { return reinterpret_cast<uint8_t*>(bytes + 348); }
  // 0 loudness value, 1 range, 2 true peak, 3 momentary, 4 short-term.
  int16_t Loudness(int index) const;
  void SetLoudness(int index, int16_t value);
};
void DefaultBextRecord(TBextRecord& record);
void ReadBextRecord(QByteArray const& data, TBextRecord& record);
QByteArray MakeBextData(TBextRecord const& record, QByteArray const& codingHistory);
QByteArray GetCodingHistory(QByteArray const& data);
bool BextHasLoudness(TBextRecord const& record);
int64_t GetBextTimeReference(QByteArray const& block);
bool SetBextTimeReference(QByteArray& block, int64_t value);

struct TCartChunk
{
  static constexpr int kSize = 2048;
  // The default image: dates and times set, everything else zero.
  TCartChunk();
  char bytes[kSize];

  char* Field(int offset) { return bytes + offset; }
  int32_t LevelReference() const;
  void SetLevelReference(int32_t value);
  // Timer i (0..7): usage (4 characters) and value.
  void SetTimer(int index, QByteArray const& usage, uint32_t value);
  QByteArray TimerUsage(int index) const;
  uint32_t TimerValue(int index) const;

  // Field offsets and widths.
  enum : int
  {
    kVersion = 0,
    kTitle = 4,
    kArtist = 68,
    kCutId = 132,
    kClientId = 196,
    kCategory = 260,
    kClassification = 324,
    kOutCue = 388,
    kStartDate = 452,
    kStartTime = 462,
    kEndDate = 470,
    kEndTime = 480,
    kProducerAppId = 488,
    kProducerAppVersion = 552,
    kUserDefined = 616,
    kLevelReference = 680,
    kTimers = 684,
    kUrl = 1024
  };
};
void GetCartChunk(QByteArray const& data, TCartChunk& image);
QByteArray MakeCartData(TCartChunk const& image, QByteArray const& tagText);
QByteArray GetCartTagText(QByteArray const& data);
bool IsCartEmpty(TCartChunk const& image);

// INFO entries by id, each value up to its first zero byte. Entries whose header or size reach past
// the data end the reading.
void ParseInfoList(QByteArray const& data, QMap<QByteArray, QByteArray>& entries);
// The same entries in the order of the data, each with its data as read.
void ReadInfoSubChunks(QByteArray const& data, QList<QPair<QByteArray, QByteArray>>& subChunks);
QByteArray BuildInfoList(QMap<QByteArray, QByteArray> const& entries);

// The process-wide settings the UMIDs are made from.
class TUmidSettings
{
public:
  TUmidSettings();
  void WriteState(TTaggedOutputStream& stream, char const* section, int index) const;
  bool RestoreState(TTaggedInputStream& stream, char const* section, int index);

  int32_t altitude = 0;
  double longitude = 0;
  double latitude = 0;
  QByteArray countryCode;
  QByteArray organisationCode;
  QByteArray userCode;
  QDateTime dateTime;
  uint32_t instance = 0;
  bool extended = false;
};
TUmidSettings& GetUmidSettings();
// 32 bytes (64 with the extended flag); a new UUID when none is given.
QByteArray GenerateUmid(TUmidSettings const& settings, QUuid const* materialNumber = nullptr);
QByteArray GenerateUmid(QUuid const* materialNumber = nullptr);
