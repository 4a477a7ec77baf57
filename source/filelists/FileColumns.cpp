/*
 * Turns a file-information record and a column number into cell text, a sort number or an
 * alignment, and a column number alone into translated header texts. Cell text and sort number
 * come from separate switches over the same columns, and both treat a sample rate of 0 as a record
 * without audio information. Where a cell stays empty the sort number is -1, so a change to one
 * switch needs the matching change in the other.
 */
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

// Used as the disambiguation in translate(), which is part of the lookup key: rewording it
// detaches the titles that use it from their existing translations.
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
  // This covers the type column too, so without audio information not even the suffix is shown.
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
    // A negative depth marks a float format: -32 shows as "32 F", 24 as "24".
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
    // Doubling leaves an odd slot for the float format just above the integer one: 24 gives 48, 32
    // gives 64 and -32 gives 65.
    value = data.bitDepth < 0 ? int64_t(-data.bitDepth) * 2 + 1 : int64_t(data.bitDepth) * 2;
    break;
  case EFileColumnBitRate:
    value = data.bitRate;
    break;
  // Whole seconds and the remaining frames are scaled apart, which keeps the products smaller than
  // frames * 1000000. For example, 66150 frames at 44100 Hz give 1000000 + 22050 * 1000000 / 44100
  // = 1500000.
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
  // The range test relies on the audio columns from sample rate to length having consecutive
  // numbers.
  if (column >= EFileColumnSampleRate && column <= EFileColumnLength)
    return Qt::AlignRight;
  if (column == EFileColumnChannels)
    return Qt::AlignHCenter | Qt::AlignVCenter;
  return Qt::AlignLeft;
}

namespace
{
// The table of these is indexed directly by column number, so its rows must stay in the order of
// the EFileColumn values. A null comment means a lookup without disambiguation.
struct TColumnTexts
{
  char const* title;
  char const* comment;
  char const* toolTip;
};

// QT_TRANSLATE_NOOP keeps the texts visible to the translation tools.
TColumnTexts const kColumnTexts[EFileColumnCount] = {
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Name"), nullptr, QT_TRANSLATE_NOOP("TFileSystemModel", "Name")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Size"), nullptr, QT_TRANSLATE_NOOP("TFileSystemModel", "Size")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Type"), nullptr, QT_TRANSLATE_NOOP("TFileSystemModel", "Type")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Date Modified"), kHeaderComment,
     QT_TRANSLATE_NOOP("TFileSystemModel", "Date Modified")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Sample Rate"), kHeaderComment,
     QT_TRANSLATE_NOOP("TFileSystemModel", "Sample Rate in Hz")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Bits"), nullptr,
     QT_TRANSLATE_NOOP("TFileSystemModel", "Bit Depth in Bits")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Bit Rate"), kHeaderComment,
     QT_TRANSLATE_NOOP("TFileSystemModel", "Bit Rate in kbps")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Length"), nullptr,
     QT_TRANSLATE_NOOP("TFileSystemModel", "Audio File length")},
    {QT_TRANSLATE_NOOP("TFileSystemModel", "Channels"), nullptr,
     QT_TRANSLATE_NOOP("TFileSystemModel", "Number of Channels")},
};
} // namespace

QString FileColumnTitle(int column)
{
  if (column < 0 || column >= EFileColumnCount)
    return QString();
  return Tr(kColumnTexts[column].title, kColumnTexts[column].comment);
}

QString FileColumnToolTip(int column)
{
  if (column < 0 || column >= EFileColumnCount)
    return QString();
  // A tool tip text that is also a title shares its translation.
  TColumnTexts const& texts = kColumnTexts[column];
  // "Date Modified" is both title and tip, so the tip needs the title's comment to find the same
  // translation; "Sample Rate in Hz" differs from its title and is looked up without one.
  bool const sameAsTitle = qstrcmp(texts.title, texts.toolTip) == 0;
  return Tr(texts.toolTip, sameAsTitle ? texts.comment : nullptr);
}
