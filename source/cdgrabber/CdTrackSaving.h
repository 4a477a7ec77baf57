// Saving CD tracks as audio files: the save operations that the track reader calls on the import
// task's thread (one output file per entry, the sectors converted to float and written through the
// output task, the Ultra-Safe decisions at the close), and the naming of saved tracks and the
// renumbering of track names, which run on the main thread.
#pragma once

#include "core/files/TFileName.h"
#include "core/runtime/TThread.h"
#include "core/runtime/TThreadEvent.h"
#include "core/runtime/TextEncodings.h"
#include "source/AudioEngine/TSampleFifo.h"
#include "source/audiofile/RiffChunk.h"
#include "source/cdgrabber/CdTrackReader.h"
#include "source/cdgrabber/TCdGrabber.h"

#include <QList>
#include <QPointer>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QObject;
class TAudioFileFormatConfig;
class TFileOutputTask;

// The handle of the save operations: one per reading of an entry.
struct TCdTrackSaveState
{
  TCdTrackSaveState();
  ~TCdTrackSaveState();

  int32_t framesWritten = 0;
  bool failed = false;
  // Two float channels, 4096 frames at first, grown once to the block size.
  TSampleFifo conversion;
  // The meta-data chunks the output task appends after the samples; lives as long as the output.
  TMetaDataChunkList chunks;
  // None while an Ultra-Safe securing reading only checksums.
  std::unique_ptr<TFileOutputTask> output;
  int entryIndex = 0;
  TOfficialCrc32 checksum;
};

// The output file of an entry: the entry's track name made one valid file-name element (a name that
// holds "/" or ".." stays inside the folder), with the extension, in the destination folder.
TFileName MakeCdTrackFileName(TFileName const& destinationFolder, QStringList const& trackNames, int index,
                              QString const& extension);

// Rewrites every name with its track number through the format (" %s", "_%s", " (%s)", "%s ", "%s_",
// "(%s) "), at the start or at the end; numbers the names all begin (or all end) with are removed
// first, so that numbering again replaces them.
void NumberCdTrackNames(QStringList& trackNames, char const* format, bool atStart);

// The save operations (openTrack, writeSectors, closeTrack of the reading context). The context's
// formatConfig is the output format; trackNames name the files; the settings "ConvertToAttr",
// "CreatePeakFile" and "ParanLev" are read.
void* OpenTrackForSaving(TCdTrackTable* table, TCdReadContext* context, int entryIndex);
int WriteSectorsToFile(TCdTrackTable* table, void* state, uint8_t const* sectors, int sectorCount);
// Completes or discards the entry's file; 0 ends the read: when the readings keep differing (22) and
// when completing a finished file fails (which deleted it), so that the read ends with 14 instead of
// reporting success for a file that is gone. A completed file is handed to the progress dialog (the
// context's userData, a QObject) by a queued "_OpenWave"(file name, isLastEntry).
int CloseSavedTrack(TCdTrackTable* table, TCdReadContext* context, void* state, int isLastEntry, int failed);
// Installs the three save operations in the context.
void InstallCdSaveOperations(TCdReadContext& context);

// One save (kind 0) or one played track (kind 1) on its own thread "TImportTrackTask": reads the
// track table through the access table of its reading context and tells the progress dialog the end
// ("_Success" or "_Fail", queued), then sets doneEvent. Everything is set up on the main thread before
// the thread starts; the main thread deletes the task after doneEvent.
class TImportTrackTask : public TThread
{
public:
  enum EKind : int
  {
    ESave = 0,
    EPlay = 1
  };
  // Owns the configuration (none for playback). Kind 0 installs the save operations; the playback
  // operations come with the CD playback buffer.
  TImportTrackTask(TAudioFileFormatConfig* config, int kind);
  ~TImportTrackTask() override;

  int MainLoop() override;

  TThreadEvent doneEvent;
  TCdTrackTable trackTable;
  QStringList const* trackNames = nullptr;
  TCdReadContext readContext;
  TCdDescription cdDescription;
  int32_t rangeStartSector = 0;
  bool succeeded = false;
  // The window's track files, copied when the task is set up.
  QList<TFileName> trackFiles;
  // The progress dialog that hears of the end (may be missing).
  QPointer<QObject> dialog;
};

// The entries of a save (steps of the save flow): rows in list order give their track indexes, a
// row of the same track as the one before is skipped. With exactly one track the range (frames
// into the track) applies: its start and length in sectors, the length at most the track's; preroll
// and postroll (milliseconds) apply to whole tracks only, never before a track that starts before
// them and never after the disc's last track. Returns the number of entries; rangeStartSector gets
// the range's start.
int FillCdTrackTable(TCdTrackTable& table, TCdDescription const& cd, QList<int> const& rowTracks,
                     int64_t rangeStartFrames, int64_t rangeLengthFrames, int prerollMs, int postrollMs,
                     int32_t* rangeStartSector);
