#include "source/filelists/FileColumns.h"

#include "core/runtime/TTimeMetrics.h"
#include "core/text/NumberFormatting.h"
#include "core/text/TimeFormatting.h"
#include "source/documents/FileInfoCache.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace
{
// Hours, minutes and seconds, leaving out zero hours and minutes.
constexpr int kLengthFormat = 449;

char const* const kHeaderComment = "Column header: must be short, abbreviation welcome";

QString Tr(char const* text, char const* comment = nullptr)
{
  return QCoreApplication::translate("TFileSystemModel", text, comment);
}
} // namespace

bool IsAudioDocType(int docType)
{
  return docType == 1 || docType == 2 || docType == 64;
}

QString FileInfoColumnTextOf(TFileInfoRecord const& record, QString const& suffix, int column)
{
  TFileInfoData const& data = record.Get();
  if (data.sampleRate == 0)
    return QString();
  switch (column)
  {
  case EFileColumnType:
    return suffix;
  case EFileColumnSampleRate:
    return QStringFromInt(data.sampleRate, 0, EIntGroupDigits);
  case EFileColumnBits:
    if (data.bitDepth == 0)
      return QString();
    return data.bitDepth < 0 ? QStringFromInt(-data.bitDepth) + QStringLiteral(" F")
                             : QStringFromInt(data.bitDepth);
  case EFileColumnBitRate:
    return data.bitRate == 0 ? QString() : QStringFromInt(data.bitRate);
  case EFileColumnLength:
    return data.frames == 0 ? QString()
                            : QStringFromTime(static_cast<long long>(data.frames), kLengthFormat,
                                              TTimeMetrics(data.sampleRate), 0);
  case EFileColumnChannels:
    return data.channels == 0 ? QString() : QStringFromInt(data.channels);
  default:
    return QString();
  }
}

QString FileInfoColumnText(QFileInfo const& file, int column)
{
  if (column != EFileColumnType && (column < EFileColumnSampleRate || column > EFileColumnChannels))
    return QString();
  return FileInfoColumnTextOf(LookUpFileInfo(file), file.suffix(), column);
}

int64_t FileInfoColumnSortValue(TFileInfoRecord const& record, int column)
{
  TFileInfoData const& data = record.Get();
  if (data.sampleRate == 0)
    return -1;
  int64_t value = 0;
  switch (column)
  {
  case EFileColumnSampleRate:
    value = data.sampleRate;
    break;
  case EFileColumnBits:
    value = data.bitDepth < 0 ? int64_t(-data.bitDepth) * 2 + 1 : int64_t(data.bitDepth) * 2;
    break;
  case EFileColumnBitRate:
    value = data.bitRate;
    break;
  case EFileColumnLength:
    // In time, microseconds: files of different rates compare by what the cells show.
    value =
        data.frames / data.sampleRate * 1000000 + data.frames % data.sampleRate * 1000000 / data.sampleRate;
    break;
  case EFileColumnChannels:
    value = data.channels;
    break;
  default:
    return -1;
  }
  // The cells that show no text sort with the empty ones.
  return value == 0 ? -1 : value;
}

int FileInfoColumnAlignment(int column)
{
  if (column >= EFileColumnSampleRate && column <= EFileColumnLength)
    return Qt::AlignRight;
  if (column == EFileColumnChannels)
    return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft;
}

QString FileColumnTitle(int column)
{
  switch (column)
  {
  case EFileColumnName:
    return Tr("Name");
  case EFileColumnSize:
    return Tr("Size");
  case EFileColumnType:
    return Tr("Type");
  case EFileColumnDate:
    return Tr("Date Modified", kHeaderComment);
  case EFileColumnSampleRate:
    return Tr("Sample Rate", kHeaderComment);
  case EFileColumnBits:
    return Tr("Bits");
  case EFileColumnBitRate:
    return Tr("Bit Rate", kHeaderComment);
  case EFileColumnLength:
    return Tr("Length");
  case EFileColumnChannels:
    return Tr("Channels");
  default:
    return QString();
  }
}

QString FileColumnToolTip(int column)
{
  switch (column)
  {
  case EFileColumnName:
    return Tr("Name");
  case EFileColumnSize:
    return Tr("Size");
  case EFileColumnType:
    return Tr("Type");
  case EFileColumnDate:
    return Tr("Date Modified");
  case EFileColumnSampleRate:
    return Tr("Sample Rate in Hz");
  case EFileColumnBits:
    return Tr("Bit Depth in Bits");
  case EFileColumnBitRate:
    return Tr("Bit Rate in kbps");
  case EFileColumnLength:
    return Tr("Audio File length");
  case EFileColumnChannels:
    return Tr("Number of Channels");
  default:
    return QString();
  }
}
