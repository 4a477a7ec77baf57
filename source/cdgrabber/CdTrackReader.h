// The audio CD track reader: the records an import task hands to it (the track table, the reading
// context, the track files) and the reading itself, which hands every track's sectors block by block
// to a consumer (saving or playback), trims the digital silence at the track ends and repeats a track
// as the Ultra-Safe check asks. Runs on the import task's thread; the access table is filled on the
// main thread before any task starts.
#pragma once

#include "core/files/TFileName.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <string>

class TAudioFileFormatConfig;
struct TCdDescription;
struct TCdReadContext;
struct TCdTrackTable;

// CD units: a sector is 588 stereo frames of 16-bit little-endian samples at 44100 Hz.
constexpr int kCdSectorBytes = 2352;
constexpr int kCdSectorFrames = 588;
constexpr int kCdSectorsPerSecond = 75;
constexpr int kCdBlockSectors = 27;
constexpr int kCdBlockBytes = kCdBlockSectors * kCdSectorBytes;
constexpr int kCdMaxTracks = 100;

// The operations through which the window and the import task reach the CD. Init opens the source
// the window names (a folder needs no opening: no context, code 0) and gives the access layer's
// text of a failure in driverMessage; Exit closes what Init opened.
struct TCdAccessFunctions
{
  void* (*Init)(TFileName const& source, int* errorCode, std::string* driverMessage) = nullptr;
  void (*Exit)(void* accessContext) = nullptr;
  void* unused[4] = {};
  int (*ReadTracks)(TCdTrackTable* table, TCdReadContext* context, TCdDescription const* cd) = nullptr;
};

// The window's drive record: the access table in use and what its Init gave.
struct TCdDriveRecord
{
  TCdAccessFunctions const* access = nullptr;
  void* accessContext = nullptr;
  std::string openMessage; // the access layer's text when Init failed (UTF-8)
};

// One entry of a track table; sectorCount counts the preroll and postroll sectors.
struct TCdTrackRange
{
  int32_t startSector = 0;
  int32_t sectorCount = 0;
  int32_t trackIndex = 0;
  int32_t isLastTrack = 0;
  int32_t prerollSectors = 0;
  int32_t postrollSectors = 0;
};

// The sector ranges one task reads; the per-entry arrays are indexed by the entry's position.
struct TCdTrackTable
{
  int32_t trackCount = 0;
  int32_t totalSectors = 0;
  TCdTrackRange tracks[kCdMaxTracks];
  char destinationFolder[1024] = {};
  char currentOutputName[1034] = {};
  int32_t framesDelivered[kCdMaxTracks] = {};
  int32_t leadingTrimmed[kCdMaxTracks] = {};
  int32_t trailingTrimmed[kCdMaxTracks] = {};
  TCdReadContext* context = nullptr;
};

// The track files of one read, index = trackIndex, and the sector inside each file where every
// entry's reading begins.
struct TCdTrackFiles
{
  QList<TFileName> names;
  int32_t fileStartSector = 0;
};

// Progress states handed to reportProgress.
enum : int
{
  ECdProgressBlock = 1,
  ECdProgressOpened = 3,
  ECdProgressLastBlock = 4
};

// The consumer's operations and the state of one read.
struct TCdReadContext
{
  TCdDriveRecord accessData;
  int errorCode = 0;
  char driverMessage[1004] = {};
  void* userData = nullptr;
  int trimSilence = 1;
  int (*isCancelled)(void* userData) = nullptr;
  void (*reportProgress)(void* userData, int entryIndex, int sectorsDoneInEntry, int sectorsDoneOverall,
                         int64_t timeMs, int state) = nullptr;
  void* (*openTrack)(TCdTrackTable* table, TCdReadContext* context, int entryIndex) = nullptr;
  int (*writeSectors)(TCdTrackTable* table, void* handle, uint8_t const* sectors, int sectorCount) = nullptr;
  int (*closeTrack)(TCdTrackTable* table, TCdReadContext* context, void* handle, int isLastEntry,
                    int failed) = nullptr;
  TCdTrackFiles* trackFiles = nullptr;
  TAudioFileFormatConfig* formatConfig = nullptr;
  int ultraSafe = 0;
  std::atomic<int> stableRuns{0};
  std::atomic<int> attempt{0};
  int repeatEntry = 0;
  int secured = 0;
  uint32_t referenceCrc = 0;
  TCdDescription* cdDescription = nullptr;
  QStringList const* trackNames = nullptr;
};

// The folder form's table: Init and Exit do nothing, ReadTracks is ReadCdTrackSectors.
TCdAccessFunctions const& FolderCdAccessFunctions();
// The disc form's table: Init opens a CD device node or a ".cue" image (15 when it cannot; the context
// is the opened disc), Exit closes it, ReadTracks is ReadCdDiscSectors.
TCdAccessFunctions const& DiscCdAccessFunctions();
// Makes the given table (the folder form's when null) the one in use and runs its Init on the
// source; the code Init gives (0 when it opened, 15 when it could not).
int InstallCdAccessFunctions(TCdAccessFunctions const* access = nullptr, TFileName const& source = {});
// The table in use and what its Init gave.
TCdDriveRecord const& CurrentCdDrive();
// Runs Exit of the table in use, once per Init.
void ShutDownCdAccess();

// Reads every entry of the table through the context's operations from the track files; the CD
// description is not used. Returns the context's errorCode: 0, 14, 17 or 22.
int ReadCdTrackSectors(TCdTrackTable* table, TCdReadContext* context, TCdDescription const* cd);

// Reads every entry of the table from the disc that the context's drive record holds, from each
// entry's startSector on (sectors before the disc's start or past its end are silence). Returns 0,
// 14, 15 (no disc), 16 (a sector could not be read), 17 or 22.
int ReadCdDiscSectors(TCdTrackTable* table, TCdReadContext* context, TCdDescription const* cd);

// The Ultra-Safe decision of the closing of a reading with that checksum at that level (agreeing
// reads required): sets repeatEntry, secured, stableRuns and referenceCrc; discard is set when a
// saving reading differed. Returns 0 (with code 22) when the readings keep differing: after level
// failed saving readings, or after 10 × level securing readings.
int DecideUltraSafeReading(TCdReadContext& context, uint32_t crc, int level, bool* discard);

// The message of an error code (empty for codes without one); outputName fills code 18's %1, the
// driver's text is appended when there is one.
QString CdImportErrorMessage(int errorCode, char const* driverMessage, char const* outputName);
// Beeps through the given call when "AudioOnEndImp" is on and shows the message of the code through
// the core's warn-user callback. Main thread.
void ReportCdImportError(TCdTrackTable const& table, TCdReadContext const& context, void (*beep)());
// The same for a source that its Init could not open: code 15 with the drive's openMessage as the
// driver's text.
void ReportCdOpenError(TCdDriveRecord const& drive, int errorCode, void (*beep)());
