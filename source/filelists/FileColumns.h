// The columns that the file browser and the recently used files share: 0 "Name", 1 "Size", 2 "Type",
// 3 "Date Modified", 4 "Sample Rate", 5 "Bits", 6 "Bit Rate", 7 "Length", 8 "Channels", with their
// titles, tool tips, alignments and the texts of the audio cells, all from one file-information
// record. Main thread (the file-information cache has no lock).
#pragma once

#include <QString>
#include <QVariant>

#include <cstdint>

class QFileInfo;
class TFileInfoRecord;

enum : int
{
  EFileColumnName = 0,
  EFileColumnSize = 1,
  EFileColumnType = 2,
  EFileColumnDate = 3,
  EFileColumnSampleRate = 4,
  EFileColumnBits = 5,
  EFileColumnBitRate = 6,
  EFileColumnLength = 7,
  EFileColumnChannels = 8,
  EFileColumnCount = 9
};

// The item-data role of the audio columns' sort values (FileInfoColumnSortValue).
constexpr int kFileSortRole = Qt::UserRole + 16;

// Audio files (1), audio montages (2) and clip files (64).
bool IsAudioDocType(int docType);

// The same from a record already at hand; suffix is the file's extension (column 2).
QString FileInfoColumnTextOf(TFileInfoRecord const& record, QString const& suffix, int column);
// The value columns 4-8 sort by: -1 for an empty cell (so it comes first ascending); bits by size
// with a float format after the integer one of the same size; the length in microseconds.
int64_t FileInfoColumnSortValue(TFileInfoRecord const& record, int column);

// Qt::AlignRight (2) for columns 4-7, Qt::AlignHCenter | Qt::AlignVCenter (132) for 8, else left (1).
int FileInfoColumnAlignment(int column);
// Translated title and tool tip of columns 0-8; empty for any other column.
QString FileColumnTitle(int column);
QString FileColumnToolTip(int column);
