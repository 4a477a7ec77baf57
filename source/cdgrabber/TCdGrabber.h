// The CD data of an import window: the description of the disc (tracks with their sectors, ISRC and
// CD-Text), the track names the user sees and edits, the track files of the folder form (pseudo
// names for a disc), and the drive record of the access table in use. Main thread; an import task
// takes its own copy of the description.
#pragma once

#include "core/files/TFileName.h"
#include "source/cdgrabber/CdTrackReader.h"

#include <QList>
#include <QStringList>

#include <cstdint>

class TCdAudioDisc;

// CD-Text fields are at most 160 bytes of UTF-8.
constexpr int kCdTextBytes = 161;

struct TCdTrackDescription
{
  int32_t startSector = 0;
  int32_t endSector = 0; // the track's last sector
  char isrc[16] = {};
  char title[kCdTextBytes] = {};
  char performer[kCdTextBytes] = {};
  char songwriter[kCdTextBytes] = {};
  char composer[kCdTextBytes] = {};
  char arranger[kCdTextBytes] = {};
  char message[kCdTextBytes] = {};
};

struct TCdDescription
{
  int32_t trackCount = 0;
  char discTitle[kCdTextBytes] = {};
  TCdTrackDescription tracks[kCdMaxTracks];
};

class TCdGrabber
{
public:
  TCdDescription description;
  QStringList trackNames;
  QList<TFileName> trackFiles;
  TCdDriveRecord drive;

  // The description of an opened disc (at most 100 tracks), its names (the CD-Text title, else
  // "Track N" with the translated word) and pseudo track files "N Title.aiff" in the folder form.
  void DescribeDisc(TCdAudioDisc const& disc, TFileName const& source);
  // The folder form: the files numbered by their titles become the tracks in ascending order (at most
  // 99), each measured in whole sectors from the end of the one before; a file that cannot be read
  // keeps a cleared record and its previous name.
  void DescribeFolder(QList<TFileName> const& files);
};

// The note on an image's tracks that are not listed (empty when every track is): one line per
// track, naming it and why.
QString CdLeftOutTracksNote(TCdAudioDisc const& disc);

// The track number a folder file's title begins with (the text before its first space, read from
// its leading digits); 0 when there is none, it is not positive or it has more than nine digits.
int CdTrackFileNumber(QString const& title);
// The numbered files in ascending order of their numbers (each goes right after the last one of a
// smaller number, so equal numbers come in the reverse of the listing's order);
// files without a number are left out.
QList<TFileName> OrderCdTrackFiles(QList<TFileName> const& files);
